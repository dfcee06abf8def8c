// A child process for the save fault tests: it saves, holds the save lock or
// saves under a file size limit, so that the test can kill it or watch it fail.
#include "CatalogueFile.h"
#include "CatalogueLock.h"
#include "Exception.h"
#include "ScoreList.h"
#include "StoreTestSupport.h"

#include <QDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

QString CatalogueIn(const char* folder) {
    return QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("楽譜一覧.csv"));
}

// save <folder> <lines>: saves two different catalogues in turn until killed.
int SaveForever(const char* folder, int count) {
    const QList<QByteArray> a = StoreTest::SampleLines(count, 'A');
    const QList<QByteArray> b = StoreTest::SampleLines(count, 'B');
    CatalogueFile file(CatalogueIn(folder));
    std::puts("saving");
    std::fflush(stdout);
    for (unsigned round = 0;; ++round)
        file.Save(round % 2 ? a : b);
}

// hold <folder>: holds the save lock until its input closes.
int HoldLock(const char* folder) {
    CatalogueLock lock(CatalogueFile(CatalogueIn(folder)).TargetPath());
    if (!lock.TryLock())
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

// limited <folder> <bytes> <lines>: loads, adds lines, saves with the file
// size limited; prints the failure's message.
int SaveLimited(const char* folder, long long limit, int count) {
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
    const rlimit r{rlim_t(limit), rlim_t(limit)};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0)
        return 1;
    try {
        ScoreList list(QString::fromLocal8Bit(folder));
        list.LoadOrCreateCatalogue();
        for (const QByteArray& line : StoreTest::SampleLines(count, 'N'))
            list.Add(line);
        list.SaveCatalogue();
    } catch (const Exception& e) {
        std::fputs(e.what(), stdout);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "save"))
        return SaveForever(argv[2], std::atoi(argv[3]));
    if (argc == 3 && !std::strcmp(argv[1], "hold"))
        return HoldLock(argv[2]);
    if (argc == 5 && !std::strcmp(argv[1], "limited"))
        return SaveLimited(argv[2], std::atoll(argv[3]), std::atoi(argv[4]));
    std::fputs("usage: catalogue_save_helper save|hold|limited <folder> ...\n", stderr);
    return 64;
}
