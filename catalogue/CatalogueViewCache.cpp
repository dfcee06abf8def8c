#include "CatalogueViewCache.h"

#include "ArtistFilter.h"
#include "CategoryTable.h"
#include "IntegerText.h"
#include "KanjiReadings.h"
#include "LinePrefetch.h"
#include "LinesDiff.h"
#include "RecordLine.h"
#include "SearchFolding.h"
#include "SearchKey.h"
#include <core/HeapReuse.h>
#include <core/SplitWork.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Up to this many lines added or gone since the last update are edited in
// place; more (a folder imported, a catalogue read again) are read whole,
// which reuses the keys of the records already there.
constexpr qsizetype kPlacedOneByOne = 64;

// Room for count rows and a quarter more: an edit's new rows then fit
// without the megabytes of rows being moved into a block twice their size,
// and room never used is never touched, so it costs no memory.
qsizetype WithRoom(qsizetype count) {
    return count + count / 4;
}

} // namespace

bool CatalogueViewCache::Holds(const QList<QByteArray>& lines, quint64 version,
                               TextEncoding encoding) const {
    return valid_ && version == version_ && encoding == encoding_ &&
           lines.constData() == lines_.constData() && lines.size() == lines_.size();
}

void CatalogueViewCache::Update(const QList<QByteArray>& lines, quint64 version,
                                CatalogueCollator& collator, TextEncoding encoding) {
    if (Holds(lines, version, encoding))
        return;
    // A row's mark is in the encoding it was read in.
    if (!valid_ || encoding != encoding_ || !Apply(lines, collator)) {
        encoding_ = encoding;
        Rebuild(lines, collator);
    }
    lines_ = lines;
    version_ = version;
    valid_ = true;
    recentSearches_.Clear();
}

const QList<qint32>& CatalogueViewCache::SearchMatches(const SearchQuery& search) {
    TakeKeys();
    if (const QList<qint32>* rows = recentSearches_.Find(search))
        return *rows;
    if (search.Paths() && pathKeys_.Size() != keys_.Size()) {
        std::array<SearchTexts, SplitWork::kParts> parts;
        SplitWork::Run(
            static_cast<size_t>(rows_.size()), 1024, [&](size_t part, size_t from, size_t to) {
                for (size_t r = from; r < to; ++r)
                    parts[part].Append(
                        SearchKey::PathOfRow(rows_[static_cast<qsizetype>(r)], encoding_));
            });
        pathKeys_.Clear();
        for (const SearchTexts& part : parts)
            pathKeys_.Append(part);
    }
    // A keystroke that narrows a recent search to a few rows tests only
    // them; any other looks through all the texts at once.
    const QList<qint32>* candidates = recentSearches_.Narrowest(search);
    QList<qint32> matches;
    if (!candidates || static_cast<size_t>(candidates->size()) >= keys_.Size() / 8) {
        matches = search.MatchingRows(keys_, pathKeys_, searchMarks_);
    } else {
        std::array<QList<qint32>, SplitWork::kParts> found;
        const auto count = static_cast<size_t>(candidates->size());
        SplitWork::Run(count, 16384, [&](size_t part, size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                const qint32 row = (*candidates)[static_cast<qsizetype>(i)];
                const auto r = static_cast<size_t>(row);
                if (search.Matches(keys_.At(r),
                                   search.Paths() ? pathKeys_.At(r).fields : QStringView()))
                    found[part].append(row);
            }
        });
        matches = std::move(found[0]);
        matches.append(found[1]);
    }
    return recentSearches_.Add(search, std::move(matches), keys_.Size());
}

bool CatalogueViewCache::ReadRow(const QByteArray& line, qsizetype i, ListRow& row,
                                 std::optional<qint32>& code, quint32& head) {
    if (!ReadRecordFieldsSharing(line, std::span(row).first<5>()))
        return false;
    code = TryParseIntegerText(row[0]);
    head = ArtistFilter::Head(row[1], encoding_);
    row[5] = indexTexts_.Of(i);
    row[6] = code ? CategoryTable::Abbreviation(*code, encoding_) : QByteArray();
    return true;
}

void CatalogueViewCache::MakeRoom(qsizetype count) {
    if (rows_.capacity() >= count)
        return;
    const qsizetype room = WithRoom(count);
    HeapReuse::ReserveLarge(rows_, static_cast<size_t>(room));
    HeapReuse::ReserveLarge(codes_, static_cast<size_t>(room));
    HeapReuse::ReserveLarge(heads_, static_cast<size_t>(room));
    HeapReuse::ReserveLarge(lineOfRow_, static_cast<size_t>(room));
    indexTexts_.Reserve(room);
}

void CatalogueViewCache::Rebuild(const QList<QByteArray>& lines, CatalogueCollator& collator) {
    // The tree's texts are keyed on a second core while the rows are read.
    ArtistTree::KeyAhead(collator);
    rows_ = {};
    codes_.clear();
    heads_.clear();
    if (keysAhead_.valid())
        keysAhead_.wait(); // its rows are about to go; what it made is of no use
    keysAhead_ = {};
    keys_.Clear();
    pathKeys_.Clear();
    lineOfRow_.clear();
    MakeRoom(lines.size());
    ListRow row;
    std::optional<qint32> code;
    quint32 head = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        LinePrefetch::Ahead(lines, i);
        if (!ReadRow(lines[i], i, row, code, head))
            continue;
        rows_.append(std::move(row));
        codes_.push_back(code);
        heads_.push_back(head);
        lineOfRow_.push_back(static_cast<qint32>(i));
    }
    // The search texts on a thread of their own, beside the window's first
    // view: folding and the readings of kanji cost more than reading the
    // rows, and the first view does not need them. The thread reads a
    // shared copy of the rows, which an edit here detaches from; the
    // first search or edit waits for it.
    keysAhead_ = std::async(std::launch::async, [rows = rows_, encoding = encoding_] {
        // Only on time the window leaves over: at start-up it shares two
        // cores with the load and the first view, which the user waits for.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        SearchTexts keys = SearchTexts::OfRows(rows, encoding);
        KanjiReadings::ReleaseDictionary();
        // The rules that read Latin letters as kana are compiled on first
        // use, once for all threads: here rather than on the first Latin
        // letter typed.
        SearchFolding::FromRomaji(QStringLiteral("a"));
        return keys;
    });
    tree_.Build(rows_, lines, lineOfRow_, collator);
}

void CatalogueViewCache::TakeKeys() {
    if (keysAhead_.valid())
        keys_ = keysAhead_.get();
}

bool CatalogueViewCache::Apply(const QList<QByteArray>& lines, CatalogueCollator& collator) {
    TakeKeys();
    const std::optional<LinesDiff> diff = LinesDiff::Between(lines_, lines, kPlacedOneByOne);
    if (!diff)
        return false;
    // Edited in place: the rows of the lines kept stay where they are, only
    // renumbered where their lines moved; only the added lines are read.
    const auto oldRowCount = static_cast<qint32>(rows_.size());
    std::vector<qint32> removedRows;
    for (auto d = diff->Removed().size(); d-- > 0;) {
        const auto at = std::lower_bound(lineOfRow_.begin(), lineOfRow_.end(), diff->Removed()[d]);
        if (at == lineOfRow_.end() || *at != diff->Removed()[d])
            continue;
        const auto r = at - lineOfRow_.begin();
        removedRows.insert(removedRows.begin(), static_cast<qint32>(r));
        rows_.remove(r);
        codes_.erase(codes_.begin() + r);
        heads_.erase(heads_.begin() + r);
        keys_.Erase(static_cast<size_t>(r));
        if (!pathKeys_.IsEmpty())
            pathKeys_.Erase(static_cast<size_t>(r));
        lineOfRow_.erase(at);
    }
    const std::vector<qint32>& added = diff->Added();
    size_t d = 0;
    size_t a = 0;
    for (size_t r = 0; r < lineOfRow_.size(); ++r) {
        const qint32 j = lineOfRow_[r];
        while (d < diff->Removed().size() && diff->Removed()[d] < j)
            ++d;
        auto i = static_cast<qint32>(j - d + a);
        while (a < added.size() && added[a] <= i) {
            ++a;
            ++i;
        }
        if (i != j) {
            lineOfRow_[r] = i;
            rows_[static_cast<qsizetype>(r)][5] = indexTexts_.Of(i);
        }
    }
    MakeRoom(rows_.size() + static_cast<qsizetype>(added.size()));
    std::vector<qint32> addedRows;
    ListRow row;
    std::optional<qint32> code;
    quint32 head = 0;
    for (const qint32 i : added) {
        if (!ReadRow(lines[i], i, row, code, head))
            continue;
        const auto at = std::lower_bound(lineOfRow_.begin(), lineOfRow_.end(), i);
        const auto r = at - lineOfRow_.begin();
        addedRows.push_back(static_cast<qint32>(r));
        lineOfRow_.insert(at, i);
        codes_.insert(codes_.begin() + r, code);
        heads_.insert(heads_.begin() + r, head);
        keys_.Insert(static_cast<size_t>(r), SearchKey::OfRow(row, encoding_));
        if (!pathKeys_.IsEmpty())
            pathKeys_.Insert(static_cast<size_t>(r), SearchKey::PathOfRow(row, encoding_));
        rows_.insert(r, std::move(row));
    }
    // Each earlier row's new number, for the tree.
    std::vector<qint32> rowMap(static_cast<size_t>(oldRowCount), -1);
    qint32 next = 0;
    size_t gone = 0;
    size_t come = 0;
    for (qint32 r = 0; r < oldRowCount; ++r) {
        if (gone < removedRows.size() && removedRows[gone] == r) {
            ++gone;
            continue;
        }
        for (; come < addedRows.size() && addedRows[come] == next; ++come)
            ++next;
        rowMap[static_cast<size_t>(r)] = next++;
    }
    if (!tree_.Update(rows_, rowMap, addedRows, collator))
        tree_.Build(rows_, lines, lineOfRow_, collator);
    return true;
}
