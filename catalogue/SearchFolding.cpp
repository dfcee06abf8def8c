#include "SearchFolding.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

constexpr char16_t kKatakanaFirst = u'\u30A1'; // ァ
constexpr char16_t kKatakanaLast = u'\u30F6';  // ヶ
constexpr char16_t kToHiragana = 0x60;
constexpr char16_t kHiraganaFirst = u'\u3041'; // ぁ
constexpr char16_t kHiraganaLast = u'\u3096';  // ゖ

// Small kana and their large forms.
constexpr std::pair<char16_t, char16_t> kSmall[] = {
    {u'ぁ', u'あ'}, {u'ぃ', u'い'}, {u'ぅ', u'う'}, {u'ぇ', u'え'}, {u'ぉ', u'お'},
    {u'ゃ', u'や'}, {u'ゅ', u'ゆ'}, {u'ょ', u'よ'}, {u'ゎ', u'わ'}, {u'ゕ', u'か'},
    {u'ゖ', u'け'}, {u'ぢ', u'じ'}, {u'づ', u'ず'},
};

// Characters that width and case folding leave as they are, or only lower
// (ASCII): most of a catalogue, which then skips the general folding.
bool FoldsPlainly(char16_t u) {
    return u < 0x80 || (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) ||
           u == 0x30FC || (u >= 0x4E00 && u <= 0x9FFF);
}

QString Folded(const QString& text) {
    const bool plain =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return FoldsPlainly(c.unicode()); });
    QString folded = plain ? text : text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u >= kKatakanaFirst && u <= kKatakanaLast)
            c = QChar(char16_t(u - kToHiragana));
        else if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return folded;
}

// ICU's transliterators are not thread-safe: one per thread, made once.
icu::Transliterator* LatinToHiragana() {
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Latin-Hiragana", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return transliterator.get();
}

} // namespace

namespace {

// The long-vowel mark and small "tsu" left out, small kana as large.
QString WithoutMarks(const QString& folded) {
    QString kana;
    kana.reserve(folded.size());
    for (const QChar c : folded) {
        const char16_t u = c.unicode();
        if (u == u'ー' || u == u'っ')
            continue;
        char16_t large = u;
        for (const auto& [small, to] : kSmall) {
            if (u == small)
                large = to;
        }
        kana.append(QChar(large));
    }
    return kana;
}

} // namespace

QString SearchFolding::Kana(const QString& text) {
    return WithoutMarks(Folded(text));
}

void SearchFolding::AppendKana(QString& out, QStringView text) {
    if (!std::all_of(text.cbegin(), text.cend(),
                     [](QChar c) { return FoldsPlainly(c.unicode()); })) {
        out += Kana(text.toString());
        return;
    }
    // Folded and WithoutMarks in one pass, for the characters that fold
    // plainly: the most of every catalogue. Written in place: appending
    // character by character cost more than the folding.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    QChar* write = out.data() + start;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + (u'a' - u'A'));
        else if (u >= kKatakanaFirst && u <= kKatakanaLast)
            u = char16_t(u - kToHiragana);
        if (u == u'ー' || u == u'っ')
            continue;
        if (u >= kHiraganaFirst && u <= kHiraganaLast) {
            for (const auto& [small, to] : kSmall) {
                if (u == small)
                    u = to;
            }
        }
        *write++ = QChar(u);
    }
    out.truncate(write - out.constData());
}

QString SearchFolding::Loose(const QString& text) {
    // Each hiragana without its voicing mark, and つ as す, ち as し: made
    // once, since normalizing every reading twice costs more than folding.
    static const std::array<char16_t, kHiraganaLast - kHiraganaFirst + 1> unvoiced = [] {
        std::array<char16_t, kHiraganaLast - kHiraganaFirst + 1> table{};
        for (char16_t u = kHiraganaFirst; u <= kHiraganaLast; ++u) {
            const QString decomposed = QString(QChar(u)).normalized(QString::NormalizationForm_D);
            char16_t base = decomposed.isEmpty() ? u : decomposed[0].unicode();
            if (base == u'つ')
                base = u'す';
            else if (base == u'ち')
                base = u'し';
            table[u - kHiraganaFirst] = base;
        }
        return table;
    }();
    QString loose = Folded(text);
    for (QChar& c : loose) {
        const char16_t u = c.unicode();
        if (u >= kHiraganaFirst && u <= kHiraganaLast)
            c = QChar(unvoiced[u - kHiraganaFirst]);
    }
    return WithoutMarks(loose);
}

QString SearchFolding::FromRomaji(const QString& text) {
    static const QRegularExpression latin(QStringLiteral("^[a-z0-9 ]*[a-z][a-z0-9 ]*$"));
    QString romaji = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    if (!latin.match(romaji).hasMatch())
        return {};
    // Kunrei spellings as Hepburn, which the transliterator reads.
    static const std::pair<QRegularExpression, QString> kunrei[] = {
        {QRegularExpression(QStringLiteral("sy([auo])")), QStringLiteral("sh\\1")},
        {QRegularExpression(QStringLiteral("ty([auo])")), QStringLiteral("ch\\1")},
        {QRegularExpression(QStringLiteral("zy([auo])")), QStringLiteral("j\\1")},
        {QRegularExpression(QStringLiteral("si")), QStringLiteral("shi")},
        {QRegularExpression(QStringLiteral("ti")), QStringLiteral("chi")},
        {QRegularExpression(QStringLiteral("tu")), QStringLiteral("tsu")},
        {QRegularExpression(QStringLiteral("(?<![sc])hu")), QStringLiteral("fu")},
        {QRegularExpression(QStringLiteral("zi")), QStringLiteral("ji")},
    };
    for (const auto& [pattern, hepburn] : kunrei)
        romaji.replace(pattern, hepburn);
    // Consonants at the end are a syllable still being typed ("robins"):
    // the kana before them are what can be matched.
    static const QRegularExpression unfinished(QStringLiteral("[b-df-hj-mp-tv-z]+$"));
    romaji.remove(unfinished);
    icu::Transliterator* transliterator = LatinToHiragana();
    if (!transliterator)
        return {};
    icu::UnicodeString converted(false, reinterpret_cast<const UChar*>(romaji.utf16()),
                                 int32_t(romaji.size()));
    converted = icu::UnicodeString(converted); // writable copy
    transliterator->transliterate(converted);
    const QString hiragana(reinterpret_cast<const QChar*>(converted.getBuffer()),
                           converted.length());
    return Kana(hiragana);
}
