#include "KanjiReadings.h"

#include <mecab.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace {

// The dictionary, loaded once for the whole run (a load on each of the
// threads that read catalogues would cost more than the readings). A tagger
// keeps the state of its parse: one per thread, from the shared model.
MeCab::Model* Model() {
    static MeCab::Model* const model = MeCab::createModel("-Oyomi");
    return model;
}

MeCab::Tagger* Tagger() {
    thread_local std::unique_ptr<MeCab::Tagger> tagger(Model() ? Model()->createTagger() : nullptr);
    return tagger.get();
}

// How many runs were read since the dictionary's pages were last given
// back: a single reading touches hundreds of its pages, and a few hundred
// readings most of what a catalogue's names need; the pages read again
// after a release are minor faults, cheap beside the readings.
std::atomic<int> readSinceRelease{0};
constexpr int kReleaseEvery = 64;

// The readings of the runs read so far, shared by the threads.
struct KnownRuns {
    std::shared_mutex lock;
    QHash<QString, QString> readings;
};
KnownRuns& Known() {
    static KnownRuns known;
    return known;
}

bool IsKanji(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || u == u'々' ||
           (u >= 0xF900 && u <= 0xFAFF) || c.isSurrogate();
}

bool IsHiragana(QChar c) {
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

} // namespace

bool KanjiReadings::HasKanji(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), IsKanji);
}

QString KanjiReadings::OfRuns(QStringView text, QChar separator) {
    KnownRuns& known = Known();
    QString readings;
    for (qsizetype i = 0; i < text.size();) {
        if (!IsKanji(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && IsKanji(text[end]))
            ++end;
        while (end < text.size() && IsHiragana(text[end]))
            ++end;
        const QString run = text.mid(i, end - i).toString();
        QString reading;
        bool found = false;
        {
            const std::shared_lock shared(known.lock);
            const auto it = known.readings.constFind(run);
            if (it != known.readings.cend()) {
                reading = *it;
                found = true;
            }
        }
        if (!found) {
            reading = Of(run);
            if (++readSinceRelease % kReleaseEvery == 0)
                KanjiReadings::ReleaseDictionary();
            const std::unique_lock only(known.lock);
            // Bounded: a catalogue's vocabulary fits many times over.
            if (known.readings.size() >= 262144)
                known.readings.clear();
            known.readings.insert(run, reading);
        }
        if (!reading.isEmpty())
            readings += reading + separator;
        i = end;
    }
    return readings;
}

QString KanjiReadings::Of(const QString& text) {
    if (!HasKanji(text))
        return {};
    MeCab::Tagger* tagger = Tagger();
    if (!tagger)
        return {};
    const QByteArray utf8 = text.toUtf8();
    const char* parsed = tagger->parse(utf8.constData(), size_t(utf8.size()));
    return parsed ? QString::fromUtf8(parsed).trimmed() : QString();
}

void KanjiReadings::ReleaseDictionary() {
    // The dictionary's files are mapped read-only: their pages can be
    // dropped and read back from the file at any time. Their ranges are
    // found once; the maps name the folder with its links resolved
    // (Debian's is an alternatives link).
    static const std::vector<std::pair<quintptr, quintptr>> ranges = [] {
        std::vector<std::pair<quintptr, quintptr>> found;
        MeCab::Model* model = Model();
        if (!model || !model->dictionary_info())
            return found;
        const QByteArray folder = QFileInfo(QFile::decodeName(model->dictionary_info()->filename))
                                      .canonicalPath()
                                      .toLocal8Bit();
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (folder.isEmpty() || !maps.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            // "start-end perms offset dev inode path"
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 6 || !fields[5].startsWith(folder + '/') || fields[1].contains('w'))
                continue;
            const QList<QByteArray> range = fields[0].split('-');
            bool ok = false;
            const quintptr start = range.value(0).toULongLong(&ok, 16);
            const quintptr end = ok ? range.value(1).toULongLong(&ok, 16) : 0;
            if (ok && end > start)
                found.emplace_back(start, end);
        }
        return found;
    }();
    for (const auto& [start, end] : ranges)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}
