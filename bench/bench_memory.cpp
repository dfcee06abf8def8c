// Peak memory of a process that loads and views a catalogue (100k records
// unless a count is given). The catalogue is written by a child process, so
// the generator's memory does not count.
#include "BenchLocale.h"
#include "CatalogueGenerator.h"
#include <catalogue/CatalogueView.h>
#include <catalogue/ScoreList.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    UseBenchLocale();
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir folder;
    const pid_t child = fork();
    if (child == 0) {
        CatalogueGenerator(1).WriteCatalogue(folder.path(), records);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "writing the catalogue failed\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    const long before = PeakKilobytes();
    ScoreList list(folder.path());
    list.LoadOrCreateCatalogue();
    const CatalogueView first = ComputeCatalogueView(list, false, 0, {});
    const CatalogueView typed = ComputeCatalogueView(list, false, 0, "A");
    std::printf(
        "%d records (%lld lines, %lld rows, %lld groups): peak memory %.1f MB "
        "(%.1f MB before loading)\n",
        records, static_cast<long long>(list.Count()), static_cast<long long>(first.Rows.size()),
        static_cast<long long>(first.Groups.size()), PeakKilobytes() / 1024.0, before / 1024.0);
    return typed.Rows.size() <= first.Rows.size() ? 0 : 1;
}
