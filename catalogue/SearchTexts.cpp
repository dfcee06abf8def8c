#include "SearchTexts.h"

#include <core/SplitWork.h>

#include <array>
#include <bit>
#include <numeric>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

SearchTexts SearchTexts::OfRows(const QList<ListRow>& rows, TextEncoding encoding) {
    SearchTexts texts;
    // About what a record's fields hold: one block, seldom grown.
    texts.Reserve(static_cast<size_t>(rows.size()), rows.size() * 48);
    for (const ListRow& row : rows)
        texts.Append(SearchKey::OfRow(row, encoding));
    return texts;
}

void SearchTexts::Reserve(size_t rows, qsizetype characters) {
    spans_.reserve(rows);
    byStart_.reserve(rows);
    chars_.reserve(characters);
}

void SearchTexts::Clear() {
    chars_ = {};
    spans_ = {};
    byStart_ = {};
    unused_ = 0;
}

size_t SearchTexts::Bytes() const {
    // Room reserved and never written is never given pages.
    return size_t(chars_.size()) * sizeof(QChar) + spans_.size() * sizeof(Span) +
           byStart_.size() * sizeof(quint32);
}

void SearchTexts::Add(QStringView text) {
    Span span;
    span.start = chars_.size();
    span.size = static_cast<quint32>(text.size());
    const qsizetype section = text.indexOf(SearchKey::kSection);
    span.fields = static_cast<quint32>(section < 0 ? text.size() : section);
    chars_.append(text);
    chars_.append(SearchKey::kSection);
    spans_.push_back(span);
}

void SearchTexts::Append(QStringView text) {
    byStart_.push_back(static_cast<quint32>(spans_.size()));
    Add(text);
}

void SearchTexts::Append(const SearchTexts& more) {
    for (const quint32 row : more.byStart_)
        byStart_.push_back(static_cast<quint32>(spans_.size()) + row);
    const qsizetype offset = chars_.size();
    chars_.append(more.chars_);
    for (Span span : more.spans_) {
        span.start += offset;
        spans_.push_back(span);
    }
    unused_ += more.unused_;
}

void SearchTexts::Insert(size_t row, QStringView text) {
    // At the end of the block: an edit never moves the others' characters.
    for (quint32& r : byStart_)
        r += r >= row ? 1 : 0;
    byStart_.push_back(static_cast<quint32>(row));
    Add(text);
    std::rotate(spans_.begin() + static_cast<std::ptrdiff_t>(row), spans_.end() - 1, spans_.end());
}

void SearchTexts::Erase(size_t row) {
    unused_ += spans_[row].size + 1;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(row));
    std::erase(byStart_, static_cast<quint32>(row));
    for (quint32& r : byStart_)
        r -= r > row ? 1 : 0;
    CompactIfSparse();
}

void SearchTexts::CompactIfSparse() {
    if (unused_ < 4096 || unused_ < chars_.size() / 2)
        return;
    QString kept;
    kept.reserve(chars_.size() - unused_);
    for (Span& span : spans_) {
        const qsizetype start = kept.size();
        kept.append(QStringView(chars_).sliced(span.start, span.size + 1));
        span.start = start;
    }
    chars_ = std::move(kept);
    std::iota(byStart_.begin(), byStart_.end(), 0);
    unused_ = 0;
}

namespace {

// The texts sought that are not empty, with their first one or two
// characters.
struct Heads {
    std::array<QStringView, SearchTexts::kMostSought> text{};
    std::array<char16_t, SearchTexts::kMostSought> first{};
    std::array<char16_t, SearchTexts::kMostSought> second{};
    std::array<bool, SearchTexts::kMostSought> single{};
    size_t count = 0;
};

// The first position from at on where one of the texts may start: its
// first two characters there (one, for a text of one). Eight positions at
// a time: most keystrokes look through every text, and a lone first
// letter ("t", "た") is everywhere.
qsizetype FindAny(QStringView block, qsizetype at, const Heads& heads) {
    const char16_t* data = block.utf16();
#ifdef __SSE2__
    __m128i first[SearchTexts::kMostSought];
    __m128i second[SearchTexts::kMostSought];
    for (size_t i = 0; i < heads.count; ++i) {
        first[i] = _mm_set1_epi16(static_cast<short>(heads.first[i]));
        second[i] = _mm_set1_epi16(static_cast<short>(heads.second[i]));
    }
    const __m128i all = _mm_set1_epi16(-1);
    for (; at + 9 <= block.size(); at += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
        __m128i found = _mm_setzero_si128();
        for (size_t i = 0; i < heads.count; ++i) {
            const __m128i then = heads.single[i] ? all : _mm_cmpeq_epi16(next, second[i]);
            found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi16(here, first[i]), then));
        }
        if (const int mask = _mm_movemask_epi8(found))
            return at + std::countr_zero(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; at < block.size(); ++at) {
        for (size_t i = 0; i < heads.count; ++i) {
            if (data[at] == heads.first[i] &&
                (heads.single[i] || (at + 1 < block.size() && data[at + 1] == heads.second[i])))
                return at;
        }
    }
    return -1;
}

} // namespace

void SearchTexts::Mark(std::span<const Sought> sought, std::vector<quint8>& marks) const {
    Heads heads;
    std::array<bool, kMostSought> readings{};
    for (const Sought& s : sought.first(std::min(sought.size(), kMostSought))) {
        if (s.text.isEmpty())
            continue;
        heads.text[heads.count] = s.text;
        readings[heads.count] = s.readings;
        heads.first[heads.count] = s.text[0].unicode();
        heads.single[heads.count] = s.text.size() == 1;
        heads.second[heads.count] = s.text.size() > 1 ? s.text[1].unicode() : 0;
        ++heads.count;
    }
    if (heads.count == 0)
        return;
    // Each part looks through the stretch of the block its rows span: a
    // text found is in the row that starts last before it, when within
    // the section looked for (not in an erased row's left-over text).
    SplitWork::Run(byStart_.size(), 65536, [&](size_t, size_t from, size_t to) {
        if (from == to)
            return;
        const qsizetype end = to < byStart_.size() ? spans_[byStart_[to]].start : chars_.size();
        const QStringView block = QStringView(chars_).first(end);
        const auto holds = [&](qsizetype at, const Span& span) {
            for (size_t i = 0; i < heads.count; ++i) {
                const QStringView text = heads.text[i];
                const qsizetype sectionStart = span.start + (readings[i] ? span.fields + 1 : 0);
                const qsizetype sectionEnd = span.start + (readings[i] ? span.size : span.fields);
                // Compared in place: most texts sought are a few characters.
                if (at >= sectionStart && at + text.size() <= sectionEnd &&
                    std::equal(text.begin(), text.end(), block.begin() + at))
                    return true;
            }
            return false;
        };
        size_t k = from;
        for (qsizetype at = spans_[byStart_[from]].start;;) {
            at = FindAny(block, at, heads);
            if (at < 0)
                return;
            while (k + 1 < to && spans_[byStart_[k + 1]].start <= at)
                ++k;
            if (holds(at, spans_[byStart_[k]])) {
                marks[byStart_[k]] = 1;
                // One mark per row is enough.
                at = k + 1 < to ? spans_[byStart_[k + 1]].start : end;
            } else {
                ++at;
            }
        }
    });
}
