#include "LinesDiff.h"

#include <algorithm>

namespace {

// How far ahead the walk looks for the next kept line after a mismatch: an
// edit touches a few neighbouring lines at most.
constexpr qsizetype kLookAhead = 32;

} // namespace

std::optional<LinesDiff> LinesDiff::Between(const QList<QByteArray>& before,
                                            const QList<QByteArray>& after, qsizetype maxChanges) {
    if (qAbs(before.size() - after.size()) > maxChanges)
        return std::nullopt;
    const auto same = [&](qsizetype i, qsizetype j) {
        return i < after.size() && j < before.size() &&
               after[i].constData() == before[j].constData() && after[i].size() == before[j].size();
    };
    LinesDiff diff;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < after.size() && j < before.size()) {
        if (same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        // The nearest pair of lines that are the same again: the lines
        // skipped on either side are the ones added and removed.
        qsizetype addedCount = -1;
        qsizetype removedCount = -1;
        for (qsizetype d = 1; d <= kLookAhead && addedCount < 0; ++d) {
            for (qsizetype a = 0; a <= d; ++a) {
                if (same(i + a, j + d - a)) {
                    addedCount = a;
                    removedCount = d - a;
                    break;
                }
            }
        }
        if (addedCount < 0)
            return std::nullopt;
        for (qsizetype k = 0; k < addedCount; ++k)
            diff.added_.push_back(static_cast<qint32>(i + k));
        for (qsizetype k = 0; k < removedCount; ++k)
            diff.removed_.push_back(static_cast<qint32>(j + k));
        i += addedCount;
        j += removedCount;
        if (static_cast<qsizetype>(diff.added_.size() + diff.removed_.size()) > maxChanges)
            return std::nullopt;
    }
    for (; i < after.size(); ++i)
        diff.added_.push_back(static_cast<qint32>(i));
    for (; j < before.size(); ++j)
        diff.removed_.push_back(static_cast<qint32>(j));
    if (static_cast<qsizetype>(diff.added_.size() + diff.removed_.size()) > maxChanges)
        return std::nullopt;
    return diff;
}

qint32 LinesDiff::Renumbered(qint32 before) const {
    const auto gone = std::lower_bound(removed_.begin(), removed_.end(), before);
    if (gone != removed_.end() && *gone == before)
        return -1;
    // The rank of the line among the kept ones; the k-th added line has
    // added_[k] - k kept lines before it, so it comes before this one when
    // that count is the rank or less.
    const auto rank = static_cast<qint32>(before - (gone - removed_.begin()));
    size_t low = 0;
    size_t high = added_.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (added_[middle] - static_cast<qint32>(middle) <= rank)
            low = middle + 1;
        else
            high = middle;
    }
    return rank + static_cast<qint32>(low);
}

qint32 LinesDiff::Skipping(const std::vector<qint32>& skipped, qint32 k) {
    for (const qint32 s : skipped) {
        if (s > k)
            break;
        ++k;
    }
    return k;
}
