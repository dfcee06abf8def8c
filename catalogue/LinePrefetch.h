#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>

// Sorted lines point all over the bytes of the file they were read from, so
// a pass over them in order waits on memory at nearly every line. Asking
// for the bytes of a line some steps ahead lets those waits overlap: at a
// million lines it makes such a pass several times faster.
class LinePrefetch {
public:
    // How many lines ahead: enough to cover a memory access while the lines
    // between are handled.
    static constexpr qsizetype kAhead = 16;

    // Asks for the bytes of lines[i + kAhead], when there is such a line.
    static void Ahead(const QList<QByteArray>& lines, qsizetype i) {
        const qsizetype j = i + kAhead;
        if (j >= lines.size())
            return;
        const QByteArray& line = lines.at(j);
        const char* bytes = line.constData();
        const qsizetype size = std::min<qsizetype>(line.size(), kBytes);
        for (qsizetype at = 0; at < size; at += kCacheLine)
            __builtin_prefetch(bytes + at);
    }

private:
    static constexpr qsizetype kCacheLine = 64;
    // The first bytes are enough: a line's fields lie there but for long memos.
    static constexpr qsizetype kBytes = 192;
};
