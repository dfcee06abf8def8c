#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

// The lines one state of the catalogue's list lost and gained against an
// earlier state. An edit copies the lines it keeps rather than rewriting
// them, so a kept line shares its data with the earlier list: walking both
// lists in step and comparing data addresses finds the few changed lines
// without hashing or reading the hundred thousand others. The earlier list
// must still hold its lines, so that no other line can have the address one
// of them had.
class LinesDiff {
public:
    // Nothing when the lists differ in more than maxChanges lines, or when
    // kept lines changed their order (a sort, a switch of encoding): the
    // caller then reads the later list whole.
    static std::optional<LinesDiff> Between(const QList<QByteArray>& before,
                                            const QList<QByteArray>& after, qsizetype maxChanges);

    // Positions in the earlier list, ascending.
    const std::vector<qint32>& Removed() const { return removed_; }
    // Positions in the later list, ascending.
    const std::vector<qint32>& Added() const { return added_; }
    // Where the line at position before of the earlier list stands in the
    // later one; -1 when it was removed.
    qint32 Renumbered(qint32 before) const;
    // Where the k-th line kept (counted from 0, in order) stands in the
    // earlier list and in the later one.
    qint32 KeptBefore(qint32 k) const { return Skipping(removed_, k); }
    qint32 KeptAfter(qint32 k) const { return Skipping(added_, k); }

private:
    // The k-th position that is none of skipped (ascending).
    static qint32 Skipping(const std::vector<qint32>& skipped, qint32 k);

    std::vector<qint32> removed_;
    std::vector<qint32> added_;
};
