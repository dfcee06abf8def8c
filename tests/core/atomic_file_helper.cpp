// A child process for the save fault tests: it saves without end or holds
// the save lock, so that the test can kill it or save against it.
#include <core/AtomicFile.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// save <file> <bytes>: saves two different contents of that size in turn
// until killed.
int SaveForever(const QString& path, qsizetype size) {
    const QByteArray a(size, 'A');
    const QByteArray b(size, 'B');
    std::puts("saving");
    std::fflush(stdout);
    for (unsigned round = 0;; ++round) {
        AtomicFile file(path);
        if (file.Begin() != AtomicFile::Failure::None ||
            file.Commit(round % 2 ? a : b) != AtomicFile::Failure::None)
            return 1;
    }
}

// hold <file>: holds the save lock until its input closes.
int HoldLock(const QString& path) {
    AtomicFile file(path);
    if (file.Begin() != AtomicFile::Failure::None)
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "save"))
        return SaveForever(QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));
    if (argc == 3 && !std::strcmp(argv[1], "hold"))
        return HoldLock(QString::fromLocal8Bit(argv[2]));
    std::fputs("usage: atomic_file_helper save <file> <bytes> | hold <file>\n", stderr);
    return 64;
}
