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

private:
    std::vector<qint32> removed_;
    std::vector<qint32> added_;
};
