#include "CatalogueCollator.h"

#include "ShiftJisCodec.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Below this many new lines a second thread costs more than it saves.
constexpr qsizetype kParallelThreshold = 2048;

QCollator MakeCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

struct CatalogueCollator::Cache {
    explicit Cache(const QLocale& loc)
        : locale(loc), collator(MakeCollator(loc)),
          // Qt's sort keys for the C locale are plain UTF-8 and ignore the
          // case setting, so the text is case-folded before keying there.
          foldFirst(loc.language() == QLocale::C) {}

    QCollatorSortKey MakeKey(const QCollator& with, const QByteArray& line) const {
        QString text = ShiftJisCodec::Decode(line);
        if (foldFirst)
            text = text.toCaseFolded();
        return with.sortKey(text);
    }

    const QCollatorSortKey& KeyOf(const QByteArray& line) {
        auto it = keys.find(line);
        if (it == keys.end())
            it = keys.emplace(line, MakeKey(collator, line));
        return it.value();
    }

    // Computes the keys of every line not yet cached, on two threads when many are new.
    void AddMissingKeys(const QList<QByteArray>& lines) {
        // A line held twice is keyed twice; rare, and cheaper than a second hash.
        std::vector<QByteArray> missing;
        for (const QByteArray& line : lines) {
            if (!keys.contains(line))
                missing.push_back(line);
        }
        if (missing.empty())
            return;
        std::vector<std::optional<QCollatorSortKey>> made(missing.size());
        const auto makeRange = [this, &missing, &made](const QCollator& with, size_t from,
                                                       size_t to) {
            for (size_t i = from; i < to; ++i)
                made[i].emplace(MakeKey(with, missing[i]));
        };
        const size_t half = missing.size() / 2;
        if (static_cast<qsizetype>(missing.size()) >= kParallelThreshold &&
            std::thread::hardware_concurrency() >= 2) {
            // ICU collators are not shared between threads: the helper has its own.
            if (!workerCollator)
                workerCollator.emplace(MakeCollator(locale));
            std::thread helper(makeRange, std::cref(*workerCollator), half, missing.size());
            makeRange(collator, 0, half);
            helper.join();
        } else {
            makeRange(collator, 0, missing.size());
        }
        keys.reserve(keys.size() + static_cast<qsizetype>(missing.size()));
        for (size_t i = 0; i < missing.size(); ++i)
            keys.emplace(missing[i], std::move(*made[i]));
    }

    // Keeps the cache from growing with every edit: once it holds clearly more
    // keys than lines, only the keys of the current lines are kept.
    void Prune(const QList<QByteArray>& lines) {
        if (keys.size() <= lines.size() + lines.size() / 2 + 64)
            return;
        QHash<QByteArray, QCollatorSortKey> kept;
        kept.reserve(lines.size());
        for (const QByteArray& line : lines) {
            const auto it = keys.constFind(line);
            if (it != keys.cend())
                kept.emplace(line, it.value());
        }
        keys.swap(kept);
    }

    QList<qsizetype> Order(const QList<QByteArray>& lines) {
        AddMissingKeys(lines);
        std::vector<const QCollatorSortKey*> keyOf;
        keyOf.reserve(lines.size());
        for (const QByteArray& line : lines)
            keyOf.push_back(&keys.constFind(line).value());
        QList<qsizetype> order(lines.size());
        for (qsizetype i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto less = [&keyOf](qsizetype a, qsizetype b) {
            return keyOf[a]->compare(*keyOf[b]) < 0;
        };
        // A list that was sorted and then got a line appended only needs its
        // tail sorted and merged in.
        qsizetype sortedPrefix = 1;
        while (sortedPrefix < order.size() && !less(sortedPrefix, sortedPrefix - 1))
            ++sortedPrefix;
        if (sortedPrefix < order.size()) {
            std::sort(order.begin() + sortedPrefix, order.end(), less);
            std::inplace_merge(order.begin(), order.begin() + sortedPrefix, order.end(), less);
        }
        Prune(lines);
        return order;
    }

    QLocale locale;
    QCollator collator;
    std::optional<QCollator> workerCollator;
    bool foldFirst;
    QHash<QByteArray, QCollatorSortKey> keys;
    // The list as the last Sort left it; while the caller's list still shares
    // its data, nothing was changed and there is nothing to do.
    QList<QByteArray> lastSorted;
};

CatalogueCollator::CatalogueCollator(const QLocale& locale)
    : cache_(std::make_unique<Cache>(locale)) {}

CatalogueCollator::~CatalogueCollator() = default;

int CatalogueCollator::Compare(const QByteArray& a, const QByteArray& b) {
    const QCollatorSortKey keyA = cache_->KeyOf(a);
    return keyA.compare(cache_->KeyOf(b));
}

bool CatalogueCollator::Sort(QList<QByteArray>& lines) {
    if (lines.size() < 2)
        return false;
    if (lines.constData() == cache_->lastSorted.constData() &&
        lines.size() == cache_->lastSorted.size())
        return false;
    const QList<qsizetype> order = cache_->Order(lines);
    bool changed = false;
    for (qsizetype i = 0; i < order.size() && !changed; ++i)
        changed = order[i] != i;
    if (changed) {
        QList<QByteArray> sorted;
        sorted.reserve(lines.size());
        for (const qsizetype i : order)
            sorted.append(lines.at(i));
        lines = std::move(sorted);
    }
    cache_->lastSorted = lines;
    return changed;
}

QList<qsizetype> CatalogueCollator::Order(const QList<QByteArray>& lines) {
    return cache_->Order(lines);
}

qsizetype CatalogueCollator::CachedKeyCount() const {
    return cache_->keys.size();
}
