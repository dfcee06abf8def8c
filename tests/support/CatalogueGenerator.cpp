/*
 * Makes up score catalogues from one seeded random sequence. The constructor draws a pool of
 * artist names; Lines repeats NextRecordLine and mixes in strays, and WriteCatalogue passes the
 * result through a ScoreList to disk. They all draw from the same random_, and records advance the
 * same serial_, so what a call returns depends on the seed and on the calls made before it.
 * Adding, removing or moving a draw changes what is generated after it.
 */
#include "CatalogueGenerator.h"

#include <catalogue/RecordLine.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>

#include <QSet>

namespace {

const QStringList kFamilyNames{"山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村",
                               "小林", "加藤", "吉田", "山本", "松本", "井上", "木村", "林",
                               "斎藤", "清水", "山口", "森",   "池田", "橋本", "阿部", "石川",
                               "山崎", "中島", "前田", "藤田", "小川", "後藤", "岡田", "長谷川",
                               "村上", "近藤", "石井", "坂本", "遠藤", "青木", "藤井", "西村"};
const QStringList kGivenNames{"太郎", "花子", "一郎", "由美", "健二", "美咲",   "翔太", "さくら",
                              "大輔", "愛",   "拓也", "恵",   "直樹", "真由美", "浩二", "陽子",
                              "誠",   "裕子", "亮",   "香織", "隆",   "明美",   "修",   "久美子",
                              "徹",   "幸子", "剛",   "智子", "学",   "典子",   "聡",   "美穂",
                              "淳",   "優子", "豊",   "静香", "進",   "綾",     "実",   "舞"};
const QStringList kKatakanaWords{"ブルー",     "スカイ",   "ロック",   "ギター",   "ドリーム",
                                 "サンセット", "ムーン",   "スター",   "レッド",   "ホワイト",
                                 "ナイト",     "ファイア", "ストーン", "ウィンド", "シャドウ",
                                 "ライト",     "エコー",   "フラワー", "リバー",   "オーシャン",
                                 "ハート",     "ソウル",   "ゴースト", "クラウン", "タイガー",
                                 "ソニック",   "マジック", "ワールド", "パーティ", "バード"};
const QStringList kFirstNames{
    "John",   "Paul",   "George", "Eric",    "Jimmy",  "Keith",   "David",  "Robert",
    "Stevie", "Mark",   "Joni",   "Bonnie",  "Carlos", "Chet",    "Django", "Wes",
    "Pat",    "Joe",    "Buddy",  "Albert",  "Tommy",  "Lee",     "Nancy",  "Ry",
    "Sonny",  "Johnny", "Neil",   "Bruce",   "Tom",    "Andy",    "Mary",   "Emmylou",
    "Doc",    "Merle",  "Leo",    "Michael", "Steve",  "Richard", "Peter",  "Billy"};
const QStringList kLastNames{
    "Smith",     "Taylor",     "Brown",    "Wilson",   "Clapton", "Page",    "Richards",
    "Gilmour",   "Knopfler",   "Ray",      "Mitchell", "Raitt",   "Santana", "Atkins",
    "Reinhardt", "Montgomery", "Metheny",  "Pass",     "Guy",     "King",    "Emmanuel",
    "Ritenour",  "Wilson",     "Cooder",   "Landreth", "Cash",    "Young",   "Springsteen",
    "Petty",     "Summers",    "Chapin",   "Harris",   "Watson",  "Travis",  "Kottke",
    "Hedges",    "Howe",       "Thompson", "Frampton", "Gibbons"};
const QStringList kBandWords{"Black",   "Silver",   "Electric", "Rolling", "Velvet",
                             "Crimson", "Golden",   "Midnight", "Lonely",  "Wild",
                             "Hearts",  "Stones",   "Riders",   "Kings",   "Brothers",
                             "Wolves",  "Ramblers", "Drifters", "Pilots",  "Saints"};
const QStringList kTitleWordsJa{"夜空", "桜", "海", "風", "雨", "月", "星", "春", "夏",
                                "秋",   "冬", "道", "花", "空", "夢", "涙", "光", "影"};
// The empty tail leaves the title word standing alone.
const QStringList kTitleTailsJa{"の歌",     "に消えて", "を越えて", "の向こう",
                                "のワルツ", "ブルース", "",         "物語"};
const QStringList kTitleWordsEn{
    "Blue",  "Summer", "Highway", "River", "Morning", "Midnight", "Rain", "Heart", "Road",  "Song",
    "Train", "Sky",    "Light",   "Dream", "Fire",    "Wind",     "Moon", "Rose",  "Stone", "Home"};
// One memo holds both double quotes and a comma, which comma-separated text has to quote.
const QStringList kMemos{"capo 2",
                         "カポ3",
                         "Drop D",
                         "半音下げ",
                         "open G",
                         "イントロ難しい",
                         "solo: bar 32",
                         "TAB譜は2ページ目から",
                         "say \"slow\", then fast"};
// Repeated entries weight the pick: three of the six are ".pdf", so about half the paths get it.
const QStringList kExtensions{".pdf", ".pdf", ".pdf", ".gp5", ".txt", ".png"};

} // namespace

CatalogueGenerator::CatalogueGenerator(quint32 seed, int artistCount) : random_(seed) {
    // Holds case-folded names for the comparison, while artists_ keeps the spelling as made.
    QSet<QString> seen;
    // The word lists give at most 4,460 plain names (1,600 from family and given names, 900
    // katakana, 1,560 Latin, 400 bands). That is fewer than the default 5,000 artists, so the loop
    // needs the numbered names below to come to an end.
    while (artists_.size() < artistCount) {
        QString name;
        switch (random_.bounded(5)) {
        case 0:
        case 1:
            name = kFamilyNames[random_.bounded(kFamilyNames.size())] +
                   kGivenNames[random_.bounded(kGivenNames.size())];
            break;
        case 2:
            name = kKatakanaWords[random_.bounded(kKatakanaWords.size())] +
                   kKatakanaWords[random_.bounded(kKatakanaWords.size())];
            break;
        case 3:
            name = kFirstNames[random_.bounded(kFirstNames.size())] + ' ' +
                   kLastNames[random_.bounded(kLastNames.size())];
            break;
        default:
            name = "The " + kBandWords[random_.bounded(kBandWords.size())] + ' ' +
                   kBandWords[random_.bounded(kBandWords.size())];
        }
        // Past the plain combinations, a number tells artists apart.
        if (seen.contains(name.toCaseFolded()))
            name += ' ' + QString::number(artists_.size());
        if (seen.contains(name.toCaseFolded()))
            continue;
        seen.insert(name.toCaseFolded());
        artists_.append(name);
    }
}

// Titles from here may repeat, since the word lists are short; NextRecordLine adds the serial that
// tells them apart.
QString CatalogueGenerator::Title() {
    if (random_.bounded(2) == 0)
        return kTitleWordsJa[random_.bounded(kTitleWordsJa.size())] +
               kTitleTailsJa[random_.bounded(kTitleTailsJa.size())];
    return kTitleWordsEn[random_.bounded(kTitleWordsEn.size())] + ' ' +
           kTitleWordsEn[random_.bounded(kTitleWordsEn.size())];
}

QByteArray CatalogueGenerator::NextRecordLine() {
    const int serial = serial_++;
    // Popular artists have many scores: a skewed pick.
    const double u = random_.generateDouble();
    // generateDouble gives a value from 0 up to but not including 1, so the index stays below the
    // size as long as there is at least one artist. Squaring favours the front of the list: with
    // 5,000 artists, u = 0.5 gives index 1,250, so half the records go to the first quarter of the
    // artists.
    const QString& artist = artists_[static_cast<int>(u * u * artists_.size())];
    // The serial keeps every title, and so every line, distinct.
    const QString title = Title() + QStringLiteral(" %1").arg(serial);
    const QString path = QStringLiteral("/home/guitar/Scores/%1/%2%3")
                             .arg(artist, title, kExtensions[random_.bounded(kExtensions.size())]);
    // About one record in five gets a memo, and only then is the second number drawn, so records
    // don't all use up the same number of draws.
    const QString memo =
        random_.bounded(5) == 0 ? kMemos[random_.bounded(kMemos.size())] : QString();
    // About one record in fifty gets category -1; the others get 0 to 4.
    const qint32 category = random_.bounded(50) == 0 ? -1 : static_cast<qint32>(random_.bounded(5));
    return BuildRecordLine(category, ShiftJisCodec::Encode(artist), ShiftJisCodec::Encode(title),
                           ShiftJisCodec::Encode(path), ShiftJisCodec::Encode(memo));
}

// Returns more than recordCount lines, because the strays come on top of the records.
QList<QByteArray> CatalogueGenerator::Lines(int recordCount) {
    QList<QByteArray> lines;
    // The 8 spare places hold the strays of up to 139,999 records; beyond that the list simply
    // grows.
    lines.reserve(recordCount + 8);
    for (int i = 0; i < recordCount; ++i)
        lines.append(NextRecordLine());
    // A few lines a hand edit left behind: not records, but kept and sorted.
    const int strays = 2 + recordCount / 20000;
    // Strays alternate between an empty line and a "# " line. For 50,000 records there are four:
    // empty, "# 1", empty, "# 3".
    for (int i = 0; i < strays; ++i) {
        // The + 1 lets a stray land after the last line, and keeps the bound above zero when there
        // are no records.
        const int at = static_cast<int>(random_.bounded(lines.size() + 1));
        lines.insert(at, i % 2 == 0 ? QByteArray() : QByteArray("# ") + QByteArray::number(i));
    }
    return lines;
}

// With AsSaved, the sort runs when all lines but the last have been added, so that one, which may
// be a stray, stays at the end. Lines makes at least two strays, so there is a last line even for
// a recordCount of 0.
void CatalogueGenerator::WriteCatalogue(const QString& folder, int recordCount, Order order) {
    ScoreList list(folder);
    const QList<QByteArray> lines = Lines(recordCount);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The program saves the list as its last sort left it, with the
        // record just added at the end.
        if (order == Order::AsSaved && i == lines.size() - 1)
            list.Sort();
        list.Add(lines[i]);
    }
    list.SaveCatalogue();
}

QList<QByteArray> CatalogueGenerator::ArtistFilters(int count) {
    QList<QByteArray> filters;
    for (int i = 0; i < count; ++i) {
        const QByteArray artist = ShiftJisCodec::Encode(artists_[random_.bounded(artists_.size())]);
        // One or two characters typed, as the first keystrokes of a search.
        const bool doubleByte = static_cast<unsigned char>(artist[0]) >= 0x80;
        // Counts bytes, so that a two-byte character is not cut in half: a Japanese name gives 2
        // or 4 bytes, a Latin one 1 or 2.
        const qsizetype length = (doubleByte ? 2 : 1) * (1 + random_.bounded(2));
        QByteArray filter = artist.left(length);
        // Japanese names must keep their bytes, because the second byte of a Shift-JIS pair can
        // look like a capital letter. Lowering 83 47 (エ) would make it 83 67 (ト), another
        // character.
        if (!doubleByte && i % 2 == 1)
            filter = filter.toLower(); // the filter ignores letter case
        filters.append(filter);
    }
    return filters;
}
