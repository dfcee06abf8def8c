// The same generated catalogue in both encodings, side by side at 10,000
// and 100,000 records: Shift-JIS as the original program writes it, and
// UTF-8 after the byte-order mark, as after the switch. Load, first view,
// one keystroke in the artist filter (warm, in-process) and one add-save as
// the window commits it (file re-read, version kept).
#include "BenchLocale.h"
#include "BenchTiming.h"
#include "CatalogueGenerator.h"
#include <catalogue/CatalogueView.h>
#include <catalogue/ScoreList.h>
#include <catalogue/TextCodec.h>
#include <catalogue/VersionRotation.h>
#include <core/HeapReuse.h>
#include <core/TextEncoding.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Generated text is Shift-JIS, so only the UTF-8 case converts; filters and new records must pass
// through here too, to match the bytes of the loaded catalogue.
QByteArray InEncoding(const QByteArray& shiftJis, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? TextCodec::ShiftJisToUtf8(shiftJis) : shiftJis;
}

// One catalogue file per size and encoding, written once.
const QString& FolderFor(int records, TextEncoding encoding) {
    static std::map<std::pair<int, TextEncoding>, std::unique_ptr<QTemporaryDir>> folders;
    // A new key yields a null pointer, which is what marks a catalogue as not yet written. Later
    // calls with the same size and encoding find the folder and skip the writing.
    auto& folder = folders[{records, encoding}];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        // The mark must come before the first record. The fixed seed 1 gives both encodings the
        // same records, so their timings differ by encoding and not by content.
        QByteArray bytes = TextEncodingMark::For(encoding).toByteArray();
        for (const QByteArray& line : CatalogueGenerator(1).Lines(records))
            bytes += InEncoding(line, encoding) + "\r\n";
        QFile file(QDir(folder->path()).filePath(QStringLiteral("楽譜一覧.csv")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the catalogue");
    }
    // Every call returns a reference to this one string, and the next call overwrites it. Copy the
    // path if it must outlast a call for another folder.
    static QString path;
    path = folder->path();
    return path;
}

// The second benchmark argument picks the encoding: {10000, 0} is 10,000 Shift-JIS records,
// {10000, 1} the same number in UTF-8.
TextEncoding EncodingOf(const benchmark::State& state) {
    return state.range(1) == 0 ? TextEncoding::ShiftJis : TextEncoding::Utf8;
}

std::unique_ptr<ScoreList> Loaded(int records, TextEncoding encoding) {
    auto list = std::make_unique<ScoreList>(FolderFor(records, encoding));
    list->LoadOrCreateCatalogue();
    // Stops the run if loading settled on the other encoding, since the figures would then carry
    // the wrong label.
    if (list->Encoding() != encoding)
        qFatal("the catalogue was read in the other encoding");
    return list;
}

void Label(benchmark::State& state) {
    state.SetLabel(EncodingOf(state) == TextEncoding::Utf8 ? "UTF-8" : "Shift-JIS");
}

void BM_Load(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const TextEncoding encoding = EncodingOf(state);
    // Writes the catalogue before the loop, so the first round does not time its generation.
    FolderFor(records, encoding);
    for (auto _ : state) {
        ScoreList list(FolderFor(records, encoding));
        list.LoadOrCreateCatalogue();
        benchmark::DoNotOptimize(list.Count());
    }
    Label(state);
}

void BM_FirstView(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Each round needs a fresh list, because a list already viewed would no longer give a
        // first view. Loading it stays off the clock.
        state.PauseTiming();
        auto list = Loaded(records, EncodingOf(state));
        state.ResumeTiming();
        const CatalogueView view = ComputeCatalogueView(*list, false, 0, {});
        benchmark::DoNotOptimize(view.Rows.size());
        state.PauseTiming();
        // Frees the list while the clock is stopped, so its destruction is not counted as part of
        // the view.
        list.reset();
        state.ResumeTiming();
    }
    Label(state);
}

// Warm: the catalogue loaded and viewed once, then another filter per call.
void BM_KeystrokeViewWarm(benchmark::State& state) {
    const TextEncoding encoding = EncodingOf(state);
    auto list = Loaded(static_cast<int>(state.range(0)), encoding);
    // The result is dropped; the call is there so that the timed views start warm.
    ComputeCatalogueView(*list, false, 0, {});
    QList<QByteArray> filters;
    for (const QByteArray& filter : CatalogueGenerator(2).ArtistFilters(64))
        filters << InEncoding(filter, encoding);
    std::vector<double> times;
    qsizetype rows = 0;
    int next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const CatalogueView view =
            ComputeCatalogueView(*list, false, 0, filters[next++ % filters.size()]);
        const double ms = MillisecondsSince(start);
        // Manual time is given in seconds: 2.5 ms is passed as 0.0025. Bookkeeping and the view's
        // destruction fall outside it.
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        rows += view.Rows.size();
    }
    state.counters["median_ms"] = Median(times);
    // Mean rows per keystroke, for instance 300 rows over 4 rounds gives 75.
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(times.size());
    Label(state);
}

// One add-save as the window commits it, the versions folder full.
void BM_CommitWithVersion(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const TextEncoding encoding = EncodingOf(state);
    // Commits change the catalogue, so they work on a private copy and leave the shared one at its
    // stated size for the other benchmarks.
    QTemporaryDir folder;
    QFile::copy(QDir(FolderFor(records, encoding)).filePath(QStringLiteral("楽譜一覧.csv")),
                QDir(folder.path()).filePath(QStringLiteral("楽譜一覧.csv")));
    ScoreList list(folder.path());
    list.LoadOrCreateCatalogue();
    CatalogueGenerator generator(5);
    // Each call draws the next record from the generator, so successive commits add successive
    // records. The middle member stays empty.
    const auto add = [&] {
        return CatalogueChange{
            CatalogueChange::Kind::Add, {}, InEncoding(generator.NextRecordLine(), encoding)};
    };
    for (int i = 0; i < VersionRotation::kNewest; ++i)
        list.Commit(add());
    std::vector<double> times;
    for (auto _ : state) {
        // Built before the clock starts, so median_ms leaves out generating and converting the
        // record; the library's own loop time includes it.
        const CatalogueChange change = add();
        const auto start = std::chrono::steady_clock::now();
        list.Commit(change);
        times.push_back(MillisecondsSince(start));
    }
    state.counters["median_ms"] = Median(times);
    Label(state);
}

// Registers each size with both encodings, in the argument order EncodingOf expects: size first,
// then encoding.
void Sizes(benchmark::internal::Benchmark* b) {
    for (const int records : {10000, 100000})
        for (const int encoding : {0, 1})
            b->Args({records, encoding});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_FirstView)->Apply(Sizes);
// UseManualTime makes the library report the times passed to SetIterationTime instead of its own
// loop measurement.
BENCHMARK(BM_KeystrokeViewWarm)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_CommitWithVersion)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    UseBenchLocale();
    // As the program does at its start.
    HeapReuse::Configure();
    QCoreApplication app(argc, argv);
    // Printed with the results because LC_ALL can replace the Japanese default, and collation cost
    // depends on the locale.
    std::printf("collation locale: %s\n", qPrintable(QLocale::system().name()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
