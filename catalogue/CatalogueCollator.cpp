#include "CatalogueCollator.h"

#include "LinePrefetch.h"
#include "LinesDiff.h"
#include "TextCodec.h"
#include <core/AheadWork.h>
#include <core/CollationLocale.h>
#include <core/HeapReuse.h>
#include <core/SplitWork.h>

#include <QHash>
#include <QString>

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Below this many new texts a second thread costs more than it saves.
constexpr size_t kParallelThreshold = 2048;
// Below this many items one thread sorts them.
constexpr size_t kParallelSortThreshold = 1 << 15;
// Texts keyed ahead are taken this many at a time by either thread.
constexpr size_t kAheadChunk = 512;

// How much of each sort key is kept. Lines almost always differ within
// their first few characters, so the rest of a key is made only for the
// few lines whose first bytes tie; that saves most of the collation work
// and memory of a large catalogue.
constexpr int kPrefixBytes = 40;

// Up to this many lines added since the last sort are placed one by one;
// more (a folder imported) are sorted and merged in.
constexpr qsizetype kPlacedOneByOne = 64;

// The length of an entry whose key is not made yet. A catalogue is saved in
// order but for the lines edited last, so the first sort after loading
// keys none of the lines already in order: each is keyed when a sort first
// compares it.
constexpr quint8 kUnkeyed = 0xFF;

// Makes the elements of a vector as a plain array's are made: growing it
// leaves the new bytes as they are rather than zeroing them, so that room
// for keys is only touched, and only costs memory, once keys are written.
template <typename T> struct UninitializedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitializedAllocator<U>; };
    T* allocate(size_t n) {
        T* block = std::allocator<T>::allocate(n);
        HeapReuse::PreferLargePages(block, n * sizeof(T));
        return block;
    }
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
// The beginnings of keys, kPrefixBytes a slot; a slot is read only once its
// key is written.
using KeyBytes = std::vector<quint8, UninitializedAllocator<quint8>>;

int CompareBytes(const quint8* a, size_t aSize, const quint8* b, size_t bSize) {
    const int c = std::memcmp(a, b, std::min(aSize, bSize));
    if (c != 0)
        return c;
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

// Makes the sort keys of lines, as QCollator for the locale with case
// ignored would collate them. ICU collators keep state: one per thread.
class KeyMaker {
public:
    // The locale is a collation locale (never C: see CollationLocale).
    KeyMaker(const QLocale& locale, TextEncoding encoding) : codec_(encoding) {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
        collator_ = ucol_open(name.constData(), &status);
        if (U_FAILURE(status)) {
            collator_ = nullptr;
            return;
        }
        // The attributes QCollator sets for a case-insensitive comparison.
        const std::array<std::pair<UColAttribute, UColAttributeValue>, 4> attributes{{
            {UCOL_NORMALIZATION_MODE, UCOL_ON},
            {UCOL_STRENGTH, UCOL_SECONDARY},
            {UCOL_NUMERIC_COLLATION, UCOL_OFF},
            {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE},
        }};
        for (const auto& [attribute, value] : attributes) {
            status = U_ZERO_ERROR;
            ucol_setAttribute(collator_, attribute, value, &status);
        }
    }
    ~KeyMaker() {
        if (collator_)
            ucol_close(collator_);
    }
    KeyMaker(const KeyMaker&) = delete;
    KeyMaker& operator=(const KeyMaker&) = delete;

    void SetEncoding(TextEncoding encoding) { codec_ = TextCodec(encoding); }

    // Writes the first bytes of the line's key, at most kPrefixBytes, and
    // returns how many; when that is kPrefixBytes, more may follow.
    int Prefix(QByteArrayView line, quint8* out) {
        codec_.DecodeInto(line, text_);
        // QCollator puts an empty text before every other text, even one
        // of characters the collation ignores: its key is empty.
        if (text_.empty())
            return 0;
        if (!collator_) {
            const QByteArray key = FoldedUtf8(text_);
            const int n = static_cast<int>(std::min<qsizetype>(key.size(), kPrefixBytes));
            std::memcpy(out, key.constData(), static_cast<size_t>(n));
            return n;
        }
        UCharIterator iterator;
        uiter_setString(&iterator, reinterpret_cast<const UChar*>(text_.data()),
                        static_cast<int32_t>(text_.size()));
        uint32_t state[2] = {0, 0};
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n =
            ucol_nextSortKeyPart(collator_, &iterator, state, out, kPrefixBytes, &status);
        return U_FAILURE(status) ? 0 : n;
    }

    // The whole key; the prefix above is its beginning.
    std::string Whole(QByteArrayView line) {
        codec_.DecodeInto(line, text_);
        if (text_.empty())
            return {};
        if (!collator_)
            return FoldedUtf8(text_).toStdString();
        // One call for the whole key: taking it in parts restarts the text
        // for every part, which costs the square of its length (minutes for
        // a line of a megabyte). These keys order texts exactly as the parts
        // do, and they are only compared with each other, after prefixes
        // that tie.
        const auto* source = reinterpret_cast<const UChar*>(text_.data());
        const auto length = static_cast<int32_t>(text_.size());
        std::string key(static_cast<size_t>(std::min<int32_t>(length, 1 << 20)) * 2 + 16, '\0');
        int32_t n =
            ucol_getSortKey(collator_, source, length, reinterpret_cast<uint8_t*>(key.data()),
                            static_cast<int32_t>(key.size()));
        if (n > static_cast<int32_t>(key.size())) {
            key.resize(static_cast<size_t>(n));
            n = ucol_getSortKey(collator_, source, length, reinterpret_cast<uint8_t*>(key.data()),
                                static_cast<int32_t>(key.size()));
        }
        // The length counts the terminating zero, which is no part of the order.
        key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
        return key;
    }

    // Walks lines from..to-1 (decoding each once): a line that sorts
    // before the last line not put aside is put aside into misplaced. Stops
    // with false once more than limit are. lastKept is the last line kept.
    bool PutAsideMisplaced(const QList<QByteArray>& lines, size_t from, size_t to, size_t limit,
                           std::vector<qint32>& misplaced, size_t& lastKept) {
        lastKept = from;
        codec_.DecodeInto(lines[static_cast<qsizetype>(from)], text_);
        for (size_t i = from + 1; i < to; ++i) {
            codec_.DecodeInto(lines[static_cast<qsizetype>(i)], other_);
            if (CollateDecoded() > 0) {
                misplaced.push_back(static_cast<qint32>(i));
                if (misplaced.size() > limit)
                    return false;
                continue;
            }
            text_.swap(other_);
            lastKept = i;
        }
        return true;
    }

    // <0, 0, >0 as line a sorts before, with, after line b, as their keys do.
    int Collate(QByteArrayView a, QByteArrayView b) {
        codec_.DecodeInto(a, text_);
        codec_.DecodeInto(b, other_);
        return CollateDecoded();
    }

    // Whether the keys of the two texts are equal, without making them:
    // the collation stops at the first difference.
    bool Equal(QByteArrayView a, QByteArrayView b) { return Collate(a, b) == 0; }

private:
    // text_ against other_, as their keys compare.
    int CollateDecoded() {
        // The empty text's key is empty (see Prefix): before every other.
        if (text_.empty() || other_.empty())
            return (text_.empty() ? 0 : 1) - (other_.empty() ? 0 : 1);
        if (!collator_) {
            const QByteArray a = FoldedUtf8(text_);
            const QByteArray b = FoldedUtf8(other_);
            return CompareBytes(
                reinterpret_cast<const quint8*>(a.constData()), static_cast<size_t>(a.size()),
                reinterpret_cast<const quint8*>(b.constData()), static_cast<size_t>(b.size()));
        }
        // ICU orders texts exactly as it orders their sort keys.
        return ucol_strcoll(collator_, reinterpret_cast<const UChar*>(text_.data()),
                            static_cast<int32_t>(text_.size()),
                            reinterpret_cast<const UChar*>(other_.data()),
                            static_cast<int32_t>(other_.size()));
    }

    // Without a collator (ICU could not open one) texts order by code point
    // with letters case-folded: the order of the folded text's UTF-8 bytes.
    static QByteArray FoldedUtf8(const std::u16string& text) {
        return QStringView(text.data(), static_cast<qsizetype>(text.size()))
            .toString()
            .toCaseFolded()
            .toUtf8();
    }

    TextCodec codec_;
    UCollator* collator_ = nullptr;
    std::u16string text_;  // the last decoded text, its buffer reused
    std::u16string other_; // the second text of Equal
};

// One text to be sorted: the beginning of its key and where it stood.
struct SortItem {
    std::array<quint8, kPrefixBytes> key;
    quint8 length;
    qint32 position;
};

// count items, in large pages when they fill megabytes.
std::vector<SortItem> MakeSortItems(size_t count) {
    std::vector<SortItem> items;
    HeapReuse::ReserveLarge(items, count);
    items.resize(count);
    return items;
}

bool PrefixLess(const SortItem& a, const SortItem& b) {
    return CompareBytes(a.key.data(), a.length, b.key.data(), b.length) < 0;
}

using SortItemIt = std::vector<SortItem>::iterator;

// Sorts first..last by less, which orders as PrefixLess does but for items
// with whole prefixes alike, which it tells apart by their whole keys. A
// large range is sorted on two cores: split around a sampled middle prefix,
// each side sorted by prefix alone (the whole keys are made and cached by
// one thread only), then each run of alike whole prefixes sorted by less.
template <typename Less> void SortRange(SortItemIt first, SortItemIt last, Less less) {
    const auto count = static_cast<size_t>(last - first);
    if (count < kParallelSortThreshold) {
        std::sort(first, last, less);
        return;
    }
    std::array<SortItem, 63> sample;
    for (size_t s = 0; s < sample.size(); ++s)
        sample[s] = first[static_cast<ptrdiff_t>(count / sample.size() * s)];
    const auto middle = sample.begin() + sample.size() / 2;
    std::nth_element(sample.begin(), middle, sample.end(), PrefixLess);
    const SortItem pivot = *middle;
    const SortItemIt split = std::partition(
        first, last, [&pivot](const SortItem& item) { return PrefixLess(item, pivot); });
    const std::array<std::pair<SortItemIt, SortItemIt>, SplitWork::kParts> sides{
        {{first, split}, {split, last}}};
    SplitWork::Run(sides.size(), 0, [&sides](size_t, size_t from, size_t to) {
        for (size_t side = from; side < to; ++side)
            std::sort(sides[side].first, sides[side].second, PrefixLess);
    });
    for (SortItemIt run = first; run != last;) {
        SortItemIt end = run + 1;
        if (run->length == kPrefixBytes) {
            while (end != last && !PrefixLess(*run, *end))
                ++end;
            if (end - run > 1)
                std::sort(run, end, less);
        }
        run = end;
    }
}

// Sorts items ascending; wholeKeyOf(position) gives the whole key of a text
// whose prefix ties with another's. A list whose first part is already in
// order (a sorted list with lines appended) only has its tail sorted and
// merged in.
template <typename WholeKeyOf> void SortItems(std::vector<SortItem>& items, WholeKeyOf wholeKeyOf) {
    const auto less = [&wholeKeyOf](const SortItem& a, const SortItem& b) {
        const int c = CompareBytes(a.key.data(), a.length, b.key.data(), b.length);
        if (c != 0 || a.length < kPrefixBytes)
            return c < 0;
        const std::string& wholeA = wholeKeyOf(a.position);
        const std::string& wholeB = wholeKeyOf(b.position);
        return CompareBytes(reinterpret_cast<const quint8*>(wholeA.data()), wholeA.size(),
                            reinterpret_cast<const quint8*>(wholeB.data()), wholeB.size()) < 0;
    };
    size_t sortedPrefix = 1;
    while (sortedPrefix < items.size() && !less(items[sortedPrefix], items[sortedPrefix - 1]))
        ++sortedPrefix;
    if (sortedPrefix < items.size()) {
        SortRange(items.begin() + static_cast<ptrdiff_t>(sortedPrefix), items.end(), less);
        std::inplace_merge(items.begin(), items.begin() + static_cast<ptrdiff_t>(sortedPrefix),
                           items.end(), less);
    }
}

QList<qsizetype> PositionsOf(const std::vector<SortItem>& items) {
    QList<qsizetype> order;
    order.reserve(static_cast<qsizetype>(items.size()));
    for (const SortItem& item : items)
        order.append(item.position);
    return order;
}

} // namespace

struct CatalogueCollator::Cache {
    using TextWriter = CatalogueCollator::TextWriter;
    using LineTextWriter = CatalogueCollator::LineTextWriter;

    explicit Cache(const QLocale& loc) : locale(loc), maker(loc, encoding) {}

    // Keys of one encoding's bytes mean nothing for the other's.
    void SetEncoding(TextEncoding to) {
        if (to == encoding)
            return;
        encoding = to;
        Clear();
        maker.SetEncoding(encoding);
        if (workerMaker)
            workerMaker->SetEncoding(encoding);
    }

    // Runs work(maker, from, to) over 0..count, on two threads when the
    // count is large, each with a collator of its own; the helper's is
    // opened by the helper, the first time it is needed.
    template <typename Work> void ForRange(size_t count, Work work) {
        SplitWork::Run(count, kParallelThreshold,
                       [&](size_t part, size_t from, size_t to) { work(MakerOf(part), from, to); });
    }

    KeyMaker& MakerOf(size_t part) {
        if (part == 0)
            return maker;
        if (!workerMaker)
            workerMaker = std::make_unique<KeyMaker>(locale, encoding);
        return *workerMaker;
    }

    // Keys the derived texts of the lines the last sort left on a helper
    // thread, meanwhile the caller reads the rows. Only after the first sort
    // since loading (each line then has an entry of its own, and none has a
    // derived key), when the derived sort would key them all anyway.
    void KeyDerivedAhead(const LineTextWriter& writeLine) {
        derivedAhead.reset();
        if (unindexedLines.isEmpty() || lastSorted.isEmpty() ||
            lastEntries.size() != static_cast<size_t>(lastSorted.size()))
            return;
        // Keyed in the order of the entries, which is the order of the lines
        // as they were read: the lines' bytes and the key slots are then
        // walked through memory in order, not all over it as the sorted
        // lines would walk them.
        derivedAhead = std::make_unique<AheadWork>(
            static_cast<size_t>(unindexedLines.size()), kAheadChunk,
            [this, writeLine](size_t part, size_t from, size_t to) {
                KeyMaker& with = MakerOf(part);
                QByteArray text;
                for (size_t entry = from; entry < to; ++entry) {
                    // An entry is claimed before it is keyed: the derived
                    // sort may key what is left meanwhile.
                    std::atomic_ref<qint16> length(derivedLengths[entry]);
                    qint16 unkeyed = -1;
                    if (!length.compare_exchange_strong(unkeyed, -2, std::memory_order_relaxed))
                        continue;
                    try {
                        const QByteArray& line = unindexedLines.at(static_cast<qsizetype>(entry));
                        length.store(writeLine(line, text)
                                         ? static_cast<qint16>(with.Prefix(
                                               text, DerivedOf(static_cast<qint32>(entry))))
                                         : qint16{-1},
                                     std::memory_order_relaxed);
                    } catch (...) {
                        length.store(-1, std::memory_order_relaxed);
                        throw;
                    }
                }
            });
    }

    // Waits for the keying ahead; what it left undone (after a failure) is
    // keyed by the derived sort as it keys any text without a key.
    void FinishAhead() {
        if (!derivedAhead)
            return;
        try {
            derivedAhead->Finish();
        } catch (...) {
        }
        derivedAhead.reset();
    }

    // The cache entry of every line, keying the lines not yet cached.
    std::vector<qint32> EntriesOf(const QList<QByteArray>& lines) {
        try {
            return KeyEntriesOf(lines);
        } catch (...) {
            // Entries made before the failure have no keys: no later sort may
            // find them.
            Clear();
            throw;
        }
    }

    std::vector<qint32> KeyEntriesOf(const QList<QByteArray>& lines) {
        std::vector<qint32> entries;
        entries.reserve(static_cast<size_t>(lines.size()));
        std::vector<qsizetype> missing; // positions of lines that got a new entry
        if (prefixLengths.empty()) {
            // Nothing cached yet (the first sort after loading): every line
            // gets the entry of its position, and finding entries by line
            // waits until a later sort needs it.
            for (qsizetype i = 0; i < lines.size(); ++i) {
                entries.push_back(static_cast<qint32>(i));
                missing.push_back(i);
            }
            prefixLengths.resize(entries.size());
            unindexedLines = lines;
        } else {
            // The lines the last sort left are known by their data, which
            // that list still holds (so no other line can have its address):
            // after an edit, walking both lists finds their entries without
            // hashing the lines. Only the others are looked up.
            const bool walk = lastEntries.size() == static_cast<size_t>(lastSorted.size());
            const auto same = [this, &lines](qsizetype i, qsizetype j) {
                return j < lastSorted.size() && lines[i].constData() == lastSorted[j].constData() &&
                       lines[i].size() == lastSorted[j].size();
            };
            qsizetype j = 0;
            bool indexed = false;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (walk && (same(i, j) || same(i, ++j))) { // ++j: a line deleted there
                    entries.push_back(lastEntries[static_cast<size_t>(j++)]);
                    KeyLater(entries.back(), i, missing);
                    continue;
                }
                if (!indexed) {
                    IndexEntries();
                    entryOf.reserve(entryOf.size() + lines.size());
                    indexed = true;
                }
                auto it = entryOf.find(lines[i]);
                if (it == entryOf.end()) {
                    it = entryOf.insert(lines[i], static_cast<qint32>(prefixLengths.size()));
                    prefixLengths.push_back(0);
                    missing.push_back(i);
                }
                entries.push_back(it.value());
                KeyLater(entries.back(), i, missing);
            }
        }
        SizeEntries(prefixLengths.size());
        ForRange(missing.size(), [&](KeyMaker& with, size_t from, size_t to) {
            for (size_t m = from; m < to; ++m) {
                const qint32 entry = entries[static_cast<size_t>(missing[m])];
                prefixLengths[static_cast<size_t>(entry)] =
                    static_cast<quint8>(with.Prefix(lines[missing[m]], PrefixOf(entry)));
            }
        });
        return entries;
    }

    // Puts line i, of entry, among the lines to key when its entry has no
    // key yet; it is marked keyed, so that a line of the same entry further
    // on is not keyed twice.
    void KeyLater(qint32 entry, qsizetype i, std::vector<qsizetype>& missing) {
        if (prefixLengths[static_cast<size_t>(entry)] != kUnkeyed)
            return;
        prefixLengths[static_cast<size_t>(entry)] = 0;
        missing.push_back(i);
    }

    // Keys the entry of line now if that was left for later.
    void Key(qint32 entry, const QByteArray& line) {
        quint8& length = prefixLengths[static_cast<size_t>(entry)];
        if (length == kUnkeyed)
            length = static_cast<quint8>(maker.Prefix(line, PrefixOf(entry)));
    }

    // The first sort after loading, of lines in order but for at most
    // kPlacedOneByOne of them: the lines in order become what the last sort
    // left, none of them keyed, and the others are to be placed among them
    // as an edit's lines are. False when the lines are out of
    // order in more places: they are then sorted whole.
    bool TakeInOrder(const QList<QByteArray>& lines) {
        const auto count = static_cast<size_t>(lines.size());
        const auto limit = static_cast<size_t>(kPlacedOneByOne);
        std::array<std::vector<qint32>, SplitWork::kParts> misplaced;
        std::array<size_t, SplitWork::kParts> lastKept{};
        std::array<bool, SplitWork::kParts> few{true, true};
        size_t secondHalf = 0; // where the second half begins, when there is one
        ForRange(count, [&](KeyMaker& with, size_t from, size_t to) {
            const size_t part = from == 0 ? 0 : 1;
            if (part == 1)
                secondHalf = from;
            few[part] =
                with.PutAsideMisplaced(lines, from, to, limit, misplaced[part], lastKept[part]);
        });
        if (!few[0] || !few[1] || misplaced[0].size() + misplaced[1].size() > limit)
            return false;
        // Two halves each in order are in order together when the first's
        // last line kept sorts no later than the second's first.
        if (secondHalf > 0 && maker.Collate(lines[static_cast<qsizetype>(lastKept[0])],
                                            lines[static_cast<qsizetype>(secondHalf)]) > 0)
            return false;
        std::vector<qint32> aside = std::move(misplaced[0]);
        aside.insert(aside.end(), misplaced[1].begin(), misplaced[1].end());
        QList<QByteArray> inOrder;
        if (aside.empty()) {
            inOrder = lines;
        } else {
            HeapReuse::ReserveLarge(inOrder, static_cast<size_t>(lines.size()) - aside.size());
            size_t a = 0;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (a < aside.size() && aside[a] == i)
                    ++a;
                else
                    inOrder.append(lines[i]);
            }
        }
        prefixLengths.assign(static_cast<size_t>(inOrder.size()), kUnkeyed);
        SizeEntries(prefixLengths.size());
        unindexedLines = inOrder;
        lastEntries.resize(prefixLengths.size());
        for (size_t k = 0; k < lastEntries.size(); ++k)
            lastEntries[k] = static_cast<qint32>(k);
        lastSorted = inOrder;
        return true;
    }

    // Makes room for the keys of count entries. The arrays are reserved with
    // a quarter to spare: room not yet used is never touched and costs no
    // memory, and an edit's new keys then fit without the megabytes of
    // both key arrays being copied into new ones.
    void SizeEntries(size_t count) {
        const size_t bytes = count * kPrefixBytes;
        if (prefixBytes.capacity() < bytes) {
            prefixBytes.reserve(bytes + bytes / 4);
            derivedBytes.reserve(bytes + bytes / 4);
            derivedLengths.reserve(count + count / 4);
        }
        prefixBytes.resize(bytes);
        derivedLengths.resize(count, -1);
        derivedBytes.resize(bytes);
    }

    void Clear() {
        entryOf = {};
        unindexedLines = {};
        prefixBytes = {};
        prefixLengths = {};
        wholeKeys = {};
        lastSorted = {};
        lastEntries = {};
        derivedBytes = {};
        derivedLengths = {};
        lastDerivedOrder = {};
    }

    // Makes the entries of the first sort findable by their lines.
    void IndexEntries() {
        if (unindexedLines.isEmpty())
            return;
        entryOf.reserve(entryOf.size() + unindexedLines.size());
        for (qsizetype i = 0; i < unindexedLines.size(); ++i)
            entryOf.insert(unindexedLines[i], static_cast<qint32>(i)); // repeats key alike
        unindexedLines = {};
    }

    quint8* PrefixOf(qint32 entry) {
        return prefixBytes.data() + static_cast<size_t>(entry) * kPrefixBytes;
    }

    quint8* DerivedOf(qint32 entry) {
        return derivedBytes.data() + static_cast<size_t>(entry) * kPrefixBytes;
    }

    const std::string& WholeKey(qint32 entry, const QByteArray& line) {
        auto it = wholeKeys.find(entry);
        if (it == wholeKeys.end())
            it = wholeKeys.emplace(entry, maker.Whole(line)).first;
        return it->second;
    }

    int Compare(const QByteArray& a, const QByteArray& b) {
        const std::vector<qint32> entries = EntriesOf({a, b});
        const size_t lengthA = prefixLengths[static_cast<size_t>(entries[0])];
        const size_t lengthB = prefixLengths[static_cast<size_t>(entries[1])];
        const int c = CompareBytes(PrefixOf(entries[0]), lengthA, PrefixOf(entries[1]), lengthB);
        if (c != 0 || lengthA < kPrefixBytes)
            return c;
        const std::string& wholeA = WholeKey(entries[0], a);
        const std::string& wholeB = WholeKey(entries[1], b);
        return CompareBytes(reinterpret_cast<const quint8*>(wholeA.data()), wholeA.size(),
                            reinterpret_cast<const quint8*>(wholeB.data()), wholeB.size());
    }

    // Keeps the cache from growing with every edit: once it holds clearly more
    // keys than lines, only the keys of the current lines are kept.
    // Returns the new entry of each old one (-1: dropped), or nothing when
    // every entry stays as it was.
    std::vector<qint32> Prune(const QList<QByteArray>& lines) {
        if (static_cast<qsizetype>(prefixLengths.size()) <= lines.size() + lines.size() / 2 + 64)
            return {};
        IndexEntries();
        QHash<QByteArray, qint32> keptEntryOf;
        keptEntryOf.reserve(lines.size());
        KeyBytes keptBytes;
        std::vector<quint8> keptLengths;
        KeyBytes keptDerivedBytes;
        std::vector<qint16> keptDerivedLengths;
        std::vector<qint32> remap(prefixLengths.size(), -1);
        std::unordered_map<qint32, std::string> keptWholeKeys;
        for (const QByteArray& line : lines) {
            const auto old = entryOf.constFind(line);
            if (old == entryOf.cend() || keptEntryOf.contains(line))
                continue;
            const auto entry = static_cast<qint32>(keptLengths.size());
            keptEntryOf.insert(line, entry);
            keptLengths.push_back(prefixLengths[static_cast<size_t>(old.value())]);
            const quint8* bytes = PrefixOf(old.value());
            keptBytes.insert(keptBytes.end(), bytes, bytes + kPrefixBytes);
            const auto whole = wholeKeys.find(old.value());
            if (whole != wholeKeys.end())
                keptWholeKeys.emplace(entry, std::move(whole->second));
            keptDerivedLengths.push_back(derivedLengths[static_cast<size_t>(old.value())]);
            const quint8* derived = DerivedOf(old.value());
            keptDerivedBytes.insert(keptDerivedBytes.end(), derived, derived + kPrefixBytes);
            remap[static_cast<size_t>(old.value())] = entry;
        }
        entryOf.swap(keptEntryOf);
        prefixBytes.swap(keptBytes);
        prefixLengths.swap(keptLengths);
        wholeKeys.swap(keptWholeKeys);
        derivedBytes.swap(keptDerivedBytes);
        derivedLengths.swap(keptDerivedLengths);
        // What the last sorts left is told by entries: those of lines no
        // longer kept make it useless.
        bool lastSortedKept = true;
        for (qint32& entry : lastEntries) {
            entry = remap[static_cast<size_t>(entry)];
            lastSortedKept = lastSortedKept && entry >= 0;
        }
        if (!lastSortedKept) {
            lastSorted = {};
            lastEntries = {};
        }
        std::vector<qint32> keptOrder;
        keptOrder.reserve(lastDerivedOrder.size());
        for (const qint32 entry : lastDerivedOrder) {
            if (remap[static_cast<size_t>(entry)] >= 0)
                keptOrder.push_back(remap[static_cast<size_t>(entry)]);
        }
        lastDerivedOrder.swap(keptOrder);
        return remap;
    }

    // entriesOut, when given, gets the entry of each line (as the cache
    // holds them after the sort).
    QList<qsizetype> Order(const QList<QByteArray>& lines,
                           std::vector<qint32>* entriesOut = nullptr) {
        std::vector<qint32> entries = EntriesOf(lines);
        std::vector<SortItem> items = MakeSortItems(entries.size());
        for (size_t i = 0; i < items.size(); ++i) {
            std::memcpy(items[i].key.data(), PrefixOf(entries[i]), kPrefixBytes);
            items[i].length = prefixLengths[static_cast<size_t>(entries[i])];
            items[i].position = static_cast<qint32>(i);
        }
        SortItems(items, [&](qint32 position) -> const std::string& {
            return WholeKey(entries[static_cast<size_t>(position)], lines[position]);
        });
        const std::vector<qint32> remap = Prune(lines);
        if (entriesOut) {
            for (qint32& entry : entries) {
                if (!remap.empty())
                    entry = remap[static_cast<size_t>(entry)];
            }
            *entriesOut = std::move(entries);
        }
        return PositionsOf(items);
    }

    // Whether the line of entry a sorts before that of entry b.
    bool Less(qint32 a, const QByteArray& lineA, qint32 b, const QByteArray& lineB) {
        Key(a, lineA);
        Key(b, lineB);
        const size_t lengthA = prefixLengths[static_cast<size_t>(a)];
        const size_t lengthB = prefixLengths[static_cast<size_t>(b)];
        const int c = CompareBytes(PrefixOf(a), lengthA, PrefixOf(b), lengthB);
        if (c != 0 || lengthA < kPrefixBytes)
            return c < 0;
        const std::string& wholeA = WholeKey(a, lineA);
        const std::string& wholeB = WholeKey(b, lineB);
        return CompareBytes(reinterpret_cast<const quint8*>(wholeA.data()), wholeA.size(),
                            reinterpret_cast<const quint8*>(wholeB.data()), wholeB.size()) < 0;
    }

    void KeyAdded(const QList<QByteArray>& lines, const std::vector<qint32>& added,
                  std::vector<qint32>& addedEntries) {
        for (const qint32 i : added) {
            const QByteArray& line = lines[i];
            auto it = unindexedLines.isEmpty() ? entryOf.find(line) : entryOf.end();
            if (it == entryOf.end()) {
                const auto entry = static_cast<qint32>(prefixLengths.size());
                prefixLengths.push_back(0);
                SizeEntries(prefixLengths.size());
                prefixLengths.back() = static_cast<quint8>(maker.Prefix(line, PrefixOf(entry)));
                it = entryOf.insert(line, entry);
            }
            addedEntries.push_back(it.value());
        }
    }

    // Sorts lines that the last sort left sorted but for the few lines of
    // diff added since: those are keyed and placed by binary search among the
    // others, after the lines they tie with, as a merge would put them.
    // Returns whether the order changed.
    bool SortEdited(QList<QByteArray>& lines, const LinesDiff& diff) {
        const std::vector<qint32>& added = diff.Added();
        const std::vector<qint32>& removed = diff.Removed();
        // The lines kept, in the order the last sort left them, are told by
        // the few lines added and removed rather than listed: a list of a
        // million would be made (and its pages faulted in) for every edit.
        const auto keptEntry = [&](size_t k) {
            return lastEntries[static_cast<size_t>(diff.KeptBefore(static_cast<qint32>(k)))];
        };
        const auto keptLine = [&](size_t k) {
            return lines[diff.KeptAfter(static_cast<qint32>(k))];
        };
        const size_t keptCount = lastEntries.size() - removed.size();
        // The new lines' keys: a line known already (an undo, a copy) keeps
        // its entry once the lines are indexed; the first edit after loading
        // does not index them all for a few lines.
        std::vector<qint32> addedEntries;
        try {
            KeyAdded(lines, added, addedEntries);
        } catch (...) {
            // An entry made without its key must not be found by a later sort.
            Clear();
            throw;
        }
        std::vector<size_t> addedOrder(added.size());
        for (size_t k = 0; k < addedOrder.size(); ++k)
            addedOrder[k] = k;
        std::stable_sort(addedOrder.begin(), addedOrder.end(), [&](size_t x, size_t y) {
            return Less(addedEntries[x], lines[added[x]], addedEntries[y], lines[added[y]]);
        });
        // Added line t of that order goes before the first line kept that
        // sorts after it, after the t added lines before it.
        std::vector<qint32> targets(addedOrder.size());
        size_t low = 0;
        for (size_t t = 0; t < addedOrder.size(); ++t) {
            const size_t x = addedOrder[t];
            size_t high = keptCount;
            while (low < high) {
                const size_t middle = low + (high - low) / 2;
                if (Less(addedEntries[x], lines[added[x]], keptEntry(middle), keptLine(middle)))
                    high = middle;
                else
                    low = middle + 1;
            }
            targets[t] = static_cast<qint32>(low + t);
        }
        bool changed = false;
        for (size_t t = 0; t < addedOrder.size() && !changed; ++t)
            changed = targets[t] != added[addedOrder[t]];
        if (changed) {
            // Moved within the list: the lines kept are neither copied nor
            // counted again.
            QList<QByteArray> moving;
            for (const size_t x : addedOrder)
                moving.append(lines[added[x]]);
            for (auto x = added.size(); x-- > 0;)
                lines.remove(added[x]);
            for (qsizetype t = 0; t < moving.size(); ++t)
                lines.insert(targets[static_cast<size_t>(t)], std::move(moving[t]));
        }
        // The entries follow the lines in place: the removed ones go, the
        // added ones go in where their lines went.
        try {
            size_t kept = 0;
            for (size_t j = 0, d = 0; j < lastEntries.size(); ++j) {
                if (d < removed.size() && static_cast<size_t>(removed[d]) == j) {
                    ++d;
                    continue;
                }
                lastEntries[kept++] = lastEntries[j];
            }
            lastEntries.resize(kept);
            for (size_t t = 0; t < targets.size(); ++t)
                lastEntries.insert(lastEntries.begin() + targets[t], addedEntries[addedOrder[t]]);
        } catch (...) {
            Clear();
            throw;
        }
        lastSorted = lines;
        Prune(lines);
        return changed;
    }

    QList<qsizetype> OrderDerived(const QList<QByteArray>& lines, const std::vector<qint32>& lineOf,
                                  const TextWriter& writeText) {
        if (lines.isEmpty() || lines.constData() != lastSorted.constData() ||
            lines.size() != lastSorted.size() || lastEntries.size() != size_t(lines.size()))
            return OrderOnce(static_cast<qsizetype>(lineOf.size()), writeText);
        const size_t count = lineOf.size();
        std::vector<qint32> entries(count);
        std::vector<size_t> missing; // texts whose lines have no derived key yet
        for (size_t i = 0; i < count; ++i) {
            const qint32 entry = lastEntries[static_cast<size_t>(lineOf[i])];
            entries[i] = entry;
            if (derivedLengths[static_cast<size_t>(entry)] == -1) {
                derivedLengths[static_cast<size_t>(entry)] = -2; // keyed once, below
                missing.push_back(i);
            }
        }
        try {
            ForRange(missing.size(), [&](KeyMaker& with, size_t from, size_t to) {
                QByteArray text;
                for (size_t m = from; m < to; ++m) {
                    const qint32 entry = entries[missing[m]];
                    writeText(static_cast<qsizetype>(missing[m]), text);
                    derivedLengths[static_cast<size_t>(entry)] =
                        static_cast<qint16>(with.Prefix(text, DerivedOf(entry)));
                }
            });
        } catch (...) {
            for (const size_t m : missing) {
                if (derivedLengths[static_cast<size_t>(entries[m])] < 0)
                    derivedLengths[static_cast<size_t>(entries[m])] = -1;
            }
            throw;
        }
        // The texts in the order the last derived sort left their entries,
        // the others after them: the sort then only merges the new ones in.
        std::vector<qint32> firstText(derivedLengths.size(), -1);
        std::vector<qint32> nextText(count, -1);
        for (size_t i = count; i-- > 0;) {
            nextText[i] = firstText[static_cast<size_t>(entries[i])];
            firstText[static_cast<size_t>(entries[i])] = static_cast<qint32>(i);
        }
        std::vector<SortItem> items;
        HeapReuse::ReserveLarge(items, count);
        std::vector<bool> placed(count, false);
        const auto place = [&](size_t i) {
            SortItem item;
            std::memcpy(item.key.data(), DerivedOf(entries[i]), kPrefixBytes);
            item.length = static_cast<quint8>(derivedLengths[static_cast<size_t>(entries[i])]);
            item.position = static_cast<qint32>(i);
            items.push_back(item);
            placed[i] = true;
        };
        for (const qint32 entry : lastDerivedOrder) {
            const qint32 i = firstText[static_cast<size_t>(entry)];
            if (i < 0)
                continue;
            firstText[static_cast<size_t>(entry)] = nextText[static_cast<size_t>(i)];
            place(static_cast<size_t>(i));
        }
        for (size_t i = 0; i < count; ++i) {
            if (!placed[i])
                place(i);
        }
        SortWrittenTexts(items, writeText);
        lastDerivedOrder.clear();
        lastDerivedOrder.reserve(count);
        for (const SortItem& item : items)
            lastDerivedOrder.push_back(entries[static_cast<size_t>(item.position)]);
        return PositionsOf(items);
    }

    // Sorts items of texts that writeText gives: the whole keys of texts
    // whose prefixes tie are made when needed, and kept for this sort only.
    void SortWrittenTexts(std::vector<SortItem>& items, const TextWriter& writeText) {
        std::unordered_map<qint32, std::string> whole;
        SortItems(items, [&](qint32 position) -> const std::string& {
            auto it = whole.find(position);
            if (it == whole.end()) {
                QByteArray text;
                writeText(position, text);
                it = whole.emplace(position, maker.Whole(text)).first;
            }
            return it->second;
        });
    }

    QList<qsizetype> OrderOnce(qsizetype count, const TextWriter& writeText) {
        std::vector<SortItem> items = MakeSortItems(static_cast<size_t>(count));
        ForRange(items.size(), [&](KeyMaker& with, size_t from, size_t to) {
            QByteArray text;
            for (size_t i = from; i < to; ++i) {
                writeText(static_cast<qsizetype>(i), text);
                items[i].length = static_cast<quint8>(with.Prefix(text, items[i].key.data()));
                items[i].position = static_cast<qint32>(i);
            }
        });
        SortWrittenTexts(items, writeText);
        return PositionsOf(items);
    }

    QLocale locale;
    TextEncoding encoding = TextEncoding::ShiftJis;
    KeyMaker maker;
    std::unique_ptr<KeyMaker> workerMaker;
    // Per distinct line an entry: the first kPrefixBytes bytes of its key
    // (one fixed slot each) and their count, and for the few lines whose
    // prefix tied with another's, the whole key.
    QHash<QByteArray, qint32> entryOf;
    // The lines of the first sort, whose entries are their positions, until
    // they are put in entryOf.
    QList<QByteArray> unindexedLines;
    KeyBytes prefixBytes;
    std::vector<quint8> prefixLengths;
    std::unordered_map<qint32, std::string> wholeKeys;
    // The list as the last Sort left it; while the caller's list still shares
    // its data, nothing was changed and there is nothing to do.
    QList<QByteArray> lastSorted;
    // The entries of lastSorted's lines, in its order.
    std::vector<qint32> lastEntries;
    // Per entry, the beginning of the key of the text derived from its line
    // (the tree's artist-first line) and its length, -1 while not keyed.
    KeyBytes derivedBytes;
    std::vector<qint16> derivedLengths;
    // The entries in the order the last derived sort left them.
    std::vector<qint32> lastDerivedOrder;
    // The derived texts being keyed ahead; declared last, so that it stops
    // before the keys it writes are gone.
    std::unique_ptr<AheadWork> derivedAhead;
};

CatalogueCollator::CatalogueCollator(const QLocale& locale)
    : cache_(std::make_unique<Cache>(CollationLocale(locale))) {}

CatalogueCollator::~CatalogueCollator() = default;

int CatalogueCollator::Compare(const QByteArray& a, const QByteArray& b) {
    cache_->derivedAhead.reset();
    return cache_->Compare(a, b);
}

bool CatalogueCollator::Equal(QByteArrayView a, QByteArrayView b) {
    return cache_->maker.Equal(a, b);
}

std::string CatalogueCollator::SortKey(QByteArrayView text) {
    return cache_->maker.Whole(text);
}

bool CatalogueCollator::Sort(QList<QByteArray>& lines) {
    cache_->derivedAhead.reset();
    if (lines.size() < 2)
        return false;
    if (lines.constData() == cache_->lastSorted.constData() &&
        lines.size() == cache_->lastSorted.size())
        return false;
    // After an edit, the few lines it added are placed among the others.
    if (!cache_->lastSorted.isEmpty() &&
        cache_->lastEntries.size() == static_cast<size_t>(cache_->lastSorted.size())) {
        if (const std::optional<LinesDiff> diff =
                LinesDiff::Between(cache_->lastSorted, lines, kPlacedOneByOne))
            return cache_->SortEdited(lines, *diff);
    }
    if (cache_->prefixLengths.empty() && cache_->TakeInOrder(lines)) {
        if (lines.constData() == cache_->lastSorted.constData())
            return false;
        if (const std::optional<LinesDiff> diff =
                LinesDiff::Between(cache_->lastSorted, lines, kPlacedOneByOne))
            return cache_->SortEdited(lines, *diff);
        cache_->Clear();
    }
    std::vector<qint32> entries;
    const QList<qsizetype> order = cache_->Order(lines, &entries);
    bool changed = false;
    for (qsizetype i = 0; i < order.size() && !changed; ++i)
        changed = order[i] != i;
    if (changed) {
        QList<QByteArray> sorted;
        HeapReuse::ReserveLarge(sorted, static_cast<size_t>(lines.size()));
        // The lines are taken all over the list: each one asked for as far
        // ahead as the passes over the lines' bytes ask for theirs.
        for (qsizetype k = 0; k < order.size(); ++k) {
            if (k + LinePrefetch::kAhead < order.size())
                __builtin_prefetch(lines.constData() + order[k + LinePrefetch::kAhead]);
            sorted.append(lines.at(order[k]));
        }
        lines = std::move(sorted);
    }
    cache_->lastEntries.resize(entries.size());
    for (size_t k = 0; k < entries.size(); ++k)
        cache_->lastEntries[k] = entries[static_cast<size_t>(order[static_cast<qsizetype>(k)])];
    cache_->lastSorted = lines;
    return changed;
}

QList<qsizetype> CatalogueCollator::Order(const QList<QByteArray>& lines) {
    cache_->derivedAhead.reset();
    return cache_->Order(lines);
}

QList<qsizetype> CatalogueCollator::OrderOnce(qsizetype count, const TextWriter& writeText) {
    cache_->derivedAhead.reset();
    return cache_->OrderOnce(count, writeText);
}

QList<qsizetype> CatalogueCollator::OrderDerived(const QList<QByteArray>& lines,
                                                 const std::vector<qint32>& lineOf,
                                                 const TextWriter& writeText) {
    cache_->FinishAhead();
    return cache_->OrderDerived(lines, lineOf, writeText);
}

void CatalogueCollator::KeyDerivedAhead(const LineTextWriter& writeLine) {
    cache_->KeyDerivedAhead(writeLine);
}

void CatalogueCollator::SetEncoding(TextEncoding encoding) {
    cache_->derivedAhead.reset();
    cache_->SetEncoding(encoding);
}

qsizetype CatalogueCollator::CachedKeyCount() const {
    return static_cast<qsizetype>(cache_->prefixLengths.size());
}
