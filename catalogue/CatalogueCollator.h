#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QLocale>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The catalogue comparison: the collation of the locale's CollationLocale
// (Japanese for a C locale), letter case ignored, over whole lines, ordering
// exactly as QCollator::compare for that locale does.
// Sort keys are computed once per distinct line and reused across sorts;
// keys of lines no longer sorted are dropped.
class CatalogueCollator {
public:
    explicit CatalogueCollator(const QLocale& locale = QLocale::system());
    ~CatalogueCollator();
    CatalogueCollator(const CatalogueCollator&) = delete;
    CatalogueCollator& operator=(const CatalogueCollator&) = delete;

    // <0, 0, >0 as a sorts before, with, after b.
    int Compare(const QByteArray& a, const QByteArray& b);
    // Whether Compare would give 0, keying neither text: for texts compared
    // once (the artist names of the tree), which the cache of the lines'
    // keys must not fill up with.
    bool Equal(QByteArrayView a, QByteArrayView b);
    // The whole sort key of a text, nothing of it kept: keys compare byte by
    // byte (as std::string does) exactly as their texts compare.
    std::string SortKey(QByteArrayView text);
    // Ascending, not stable. Returns true when the order changed.
    bool Sort(QList<QByteArray>& lines);
    // The positions of lines in ascending order, the lines left as they are.
    QList<qsizetype> Order(const QList<QByteArray>& lines);
    // The positions of count texts in ascending order, for texts sorted once:
    // nothing of them is kept. writeText(i, out) puts text i into out (a
    // buffer reused between calls); it is called from two threads at once,
    // and may be asked for the same text more than once.
    using TextWriter = std::function<void(qsizetype, QByteArray&)>;
    QList<qsizetype> OrderOnce(qsizetype count, const TextWriter& writeText);
    // The same order for texts derived from lines of the list the last Sort
    // left (text i from line lineOf[i] of lines, which must still share that
    // list's data; otherwise this is OrderOnce): their key beginnings are
    // kept with their lines' keys, so after a small change only the changed
    // lines' texts are keyed and the rest is merged in the order of the last
    // call.
    QList<qsizetype> OrderDerived(const QList<QByteArray>& lines, const std::vector<qint32>& lineOf,
                                  const TextWriter& writeText);
    // Starts keying, on a second thread, the text derived from each line the
    // last Sort left (writeLine(line, out) writes it; false: that line has
    // none) while the caller goes on with work that does not use this
    // collator: the next OrderDerived takes over what is left. Only the
    // first sort since loading is keyed ahead, when OrderDerived would key
    // every line's text anyway; any other call of this collator but Equal
    // and SortKey abandons it. writeLine is called from two threads.
    using LineTextWriter = std::function<bool(const QByteArray&, QByteArray&)>;
    void KeyDerivedAhead(const LineTextWriter& writeLine);

    // The encoding of the texts compared (Shift-JIS until told otherwise);
    // a change drops every key kept.
    void SetEncoding(TextEncoding encoding);

    qsizetype CachedKeyCount() const;

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};
