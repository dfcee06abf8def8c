// Speed of the catalogue at 1k, 10k and 100k records (the keystroke view at
// 1M too): load, first view, keystroke view (warm, against the uncached
// reference), add and bare save, add and view, and the save of the shared
// catalogue with a version kept.
// In-process figures of the catalogue alone: what the window adds (grid,
// tree, repaint) is in bench_window, the real program in bench/real_window.sh.
#include "BenchLocale.h"
#include "BenchTiming.h"
#include "CatalogueGenerator.h"
#include "ReferenceCatalogueView.h"
#include <catalogue/CatalogueCollator.h>
#include <catalogue/CatalogueView.h>
#include <catalogue/ScoreList.h>
#include <catalogue/VersionRotation.h>
#include <core/HeapReuse.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One catalogue file per size and order, written once for all benchmarks.
class Catalogues {
public:
    static const QString&
    FolderFor(int records,
              CatalogueGenerator::Order order = CatalogueGenerator::Order::AsGenerated) {
        static std::map<std::pair<int, CatalogueGenerator::Order>, std::unique_ptr<QTemporaryDir>>
            folders;
        auto& folder = folders[{records, order}];
        if (!folder) {
            folder = std::make_unique<QTemporaryDir>();
            CatalogueGenerator(1).WriteCatalogue(folder->path(), records, order);
        }
        static QString path;
        path = folder->path();
        return path;
    }
};

std::unique_ptr<ScoreList>
Loaded(int records, CatalogueGenerator::Order order = CatalogueGenerator::Order::AsGenerated) {
    auto list = std::make_unique<ScoreList>(Catalogues::FolderFor(records, order));
    list->LoadOrCreateCatalogue();
    return list;
}

// Figures for the closing summary, by record count.
std::map<int, double> keystrokeMedianMs;
std::map<int, double> referenceMs;
std::map<int, double> commitMedianMs;

void BM_Load(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    Catalogues::FolderFor(records);
    for (auto _ : state) {
        ScoreList list(Catalogues::FolderFor(records));
        list.LoadOrCreateCatalogue();
        benchmark::DoNotOptimize(list.Count());
    }
}

// The view of a catalogue just loaded: its lines in no order (written by
// another tool), or as the program saves them (sorted, the record added
// last at the end), which the first sort need not key (warm, in-process).
void FirstView(benchmark::State& state, CatalogueGenerator::Order order) {
    const int records = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto list = Loaded(records, order);
        state.ResumeTiming();
        const CatalogueView view = ComputeCatalogueView(*list, false, 0, {});
        benchmark::DoNotOptimize(view.Rows.size());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

void BM_FirstView(benchmark::State& state) {
    FirstView(state, CatalogueGenerator::Order::AsGenerated);
}

void BM_FirstViewOfSavedOrder(benchmark::State& state) {
    FirstView(state, CatalogueGenerator::Order::AsSaved);
}

// The view for one keystroke in the artist filter: another filter, the
// catalogue unchanged and its keys and rows cached (warm, in-process).
void BM_KeystrokeView_Warm(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    auto list = Loaded(records);
    ComputeCatalogueView(*list, false, 0, {});
    const QList<QByteArray> filters = CatalogueGenerator(2).ArtistFilters(64);
    std::vector<double> times;
    qsizetype rows = 0;
    int next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const CatalogueView view =
            ComputeCatalogueView(*list, false, 0, filters[next++ % filters.size()]);
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        rows += view.Rows.size();
    }
    keystrokeMedianMs[records] = Median(times);
    state.counters["median_ms"] = Median(times);
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(times.size());
}

// The view once nothing is left in the filter. Every record is a row, and
// the view shares the cached rows whole, so this times that sharing only
// (near zero); filling the grid and the tree with them is in bench_window.
void BM_ViewSharingCachedRows(benchmark::State& state) {
    auto list = Loaded(static_cast<int>(state.range(0)));
    ComputeCatalogueView(*list, false, 0, "A");
    for (auto _ : state) {
        const CatalogueView view = ComputeCatalogueView(*list, false, 0, {});
        benchmark::DoNotOptimize(view.Rows.size());
    }
}

// The straightforward computation: decode and collate two lines on every comparison.
void BM_ReferenceView(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    auto list = Loaded(records);
    const ReferenceCatalogueView reference;
    const QList<QByteArray> filters = CatalogueGenerator(2).ArtistFilters(64);
    std::vector<double> times;
    int next = 0;
    for (auto _ : state) {
        QList<QByteArray> lines = list->Lines();
        const auto start = std::chrono::steady_clock::now();
        const CatalogueView view =
            reference.Compute(lines, false, 0, filters[next++ % filters.size()]);
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        benchmark::DoNotOptimize(view.Rows.size());
    }
    referenceMs[records] = Median(times);
    state.counters["median_ms"] = Median(times);
}

// Add one record, then write the whole catalogue: the bare save, without
// the re-read, the version and the refresh of the window's add-save.
void BM_AddAndBareSave(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    CatalogueGenerator generator(3);
    ScoreList list(folder.path());
    for (const QByteArray& line : generator.Lines(records))
        list.Add(line);
    ComputeCatalogueView(list, false, 0, {});
    for (auto _ : state) {
        list.Add(generator.NextRecordLine());
        list.SaveCatalogue();
    }
}

// One save as the window makes it, the catalogue shared with other writers:
// the file is checked for changes made elsewhere (read and hashed, since the
// previous save of the loop is too recent for its status alone to tell),
// what it held is kept as a version (a second name for the replaced file on
// this file system; the oldest version removed), and the catalogue with one
// more record replaces it.
void BM_CommitWithVersion(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    CatalogueGenerator(1).WriteCatalogue(folder.path(), records);
    ScoreList list(folder.path());
    list.LoadOrCreateCatalogue();
    CatalogueGenerator generator(5);
    auto add = [&] {
        CatalogueChange change;
        change.kind = CatalogueChange::Kind::Add;
        change.newLine = generator.NextRecordLine();
        return change;
    };
    // The folder of versions full already, as after a while of work: every
    // save also removes one.
    for (int i = 0; i < VersionRotation::kNewest; ++i)
        list.Commit(add());
    std::vector<double> times;
    for (auto _ : state) {
        const CatalogueChange change = add();
        const auto start = std::chrono::steady_clock::now();
        const CommitOutcome outcome = list.Commit(change);
        times.push_back(MillisecondsSince(start));
        if (outcome.tookInChanges || !outcome.versionProblem.isEmpty()) {
            state.SkipWithError("the save took in changes or kept no version");
            break;
        }
    }
    commitMedianMs[records] = Median(times);
    state.counters["median_ms"] = Median(times);
    state.counters["versions"] = static_cast<double>(list.KeptVersions().List().size());
}

// One edit as the window makes it: add a record, then refresh the view (the
// catalogue is sorted and its view rebuilt; the cached line keys are reused).
void BM_AddView(benchmark::State& state) {
    auto list = Loaded(static_cast<int>(state.range(0)));
    ComputeCatalogueView(*list, false, 0, {});
    CatalogueGenerator generator(4);
    for (auto _ : state) {
        list->Add(generator.NextRecordLine());
        const CatalogueView view = ComputeCatalogueView(*list, false, 0, {});
        benchmark::DoNotOptimize(view.Rows.size());
    }
}

// Two record lines of the given length, alike but for their last letter,
// compared: the whole keys are made. The time should grow with the length,
// not with its square.
void BM_LongLineCompare(benchmark::State& state) {
    const qsizetype length = state.range(0);
    QByteArray a = "0,\"" + QByteArray(length, 'a');
    QByteArray b = a;
    a += "x\",\"t\",/p,";
    b += "y\",\"t\",/p,";
    for (auto _ : state) {
        CatalogueCollator collator; // no keys kept from the last round
        benchmark::DoNotOptimize(collator.Compare(a, b));
    }
    state.SetComplexityN(length);
}
// A catalogue of a few huge lines (three records of the given length, alike
// but for their ends), loaded and viewed (sort, rows, tree) in a fresh list:
// the time should follow the file's size.
void BM_HugeLinesLoadAndView(benchmark::State& state) {
    const qsizetype length = state.range(0);
    QTemporaryDir folder;
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("楽譜一覧.csv")));
        file.open(QIODevice::WriteOnly);
        for (const char end : {'c', 'a', 'b'})
            file.write("0,\"" + QByteArray(length, 'x') + end + "\",\"t\",/p,m\r\n");
    }
    for (auto _ : state) {
        ScoreList list(folder.path());
        list.LoadOrCreateCatalogue();
        benchmark::DoNotOptimize(ComputeCatalogueView(list, false, 0, {}).Rows.size());
    }
    state.SetComplexityN(length);
}
BENCHMARK(BM_HugeLinesLoadAndView)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_LongLineCompare)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstView)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstViewOfSavedOrder)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeView_Warm)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewSharingCachedRows)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceView)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndBareSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitWithVersion)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddView)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    UseBenchLocale();
    // As the program does at its start.
    HeapReuse::Configure();
    QCoreApplication app(argc, argv);
    std::printf("collation locale: %s\n", qPrintable(QLocale::system().name()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [records, keystroke] : keystrokeMedianMs) {
        if (!referenceMs.count(records))
            continue;
        // No ratio: the reference is the tests' correctness check, not what
        // another program would do.
        std::printf(
            "%6d records: keystroke view (warm) median %.3f ms (uncached reference view %.1f ms)\n",
            records, keystroke, referenceMs[records]);
    }
    for (const auto& [records, commit] : commitMedianMs)
        std::printf("%6d records: add-save with a version kept, median %.1f ms\n", records, commit);
    return 0;
}
