#pragma once

#include <QByteArray>
#include <QList>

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
    // Always inlined: as a call, the optimiser takes it for a function
    // without effect (a prefetch changes nothing) and drops it.
    [[gnu::always_inline]] static void Ahead(const QList<QByteArray>& lines, qsizetype i) {
        const qsizetype j = i + kAhead;
        if (j >= lines.size())
            return;
        const QByteArray& line = lines.at(j);
        const char* bytes = line.constData();
        __builtin_prefetch(bytes);
        if (line.size() > kCacheLine)
            __builtin_prefetch(bytes + kCacheLine);
        if (line.size() > 2 * kCacheLine)
            __builtin_prefetch(bytes + 2 * kCacheLine);
    }

private:
    // The first three cache lines of a line are enough: its fields lie
    // there but for long memos.
    static constexpr qsizetype kCacheLine = 64;
};
