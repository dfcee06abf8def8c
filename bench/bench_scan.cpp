// Adding a folder of scores and checking the catalogue's score files: the
// import preview of 10,000 files in 500 folders, the missing-scores check of
// 100,000 records (nine in ten of whose files exist), and the set of
// catalogued paths the preview and the file lists ask.
#include "BenchLocale.h"
#include "CatalogueGenerator.h"
#include <catalogue/BatchImport.h>
#include <catalogue/CataloguedPaths.h>
#include <catalogue/MissingScores.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScanControl.h>
#include <catalogue/ScoreExtensions.h>
#include <catalogue/ScoreFileRecord.h>
#include <catalogue/ScoreFileScan.h>
#include <catalogue/ScoreLocation.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/HeapReuse.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Times folder walks, import previews, path lookups and missing-file checks against data it first
// builds in temporary folders. Two fixtures hold that data, each made on its first Get(): one is a
// tree of score files, the other a catalogue whose files mostly exist. The benchmarks fetch their
// fixtures and inputs before their loops, so making them never enters a figure. Each pass times
// one call with its own QElapsedTimer and hands the milliseconds to Note, which keeps the best per
// name in a shared map. main prints that map after the benchmarks have run.
constexpr int kFolders = 500;
// The labels given to Note spell out the products of these constants as fixed text, such as 10,000
// files for 500 * 20, so a change here needs the labels changed too.
constexpr int kFilesPerFolder = 20;
constexpr int kCatalogueRecords = 100000;

// Opening for writing creates the file, or empties one that is there, and the QFile closes it on
// return. The parent folder must exist already, so callers run mkpath first.
bool MakeEmptyFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// 500 artist folders of 20 files each: mostly scores (PDF, Guitar Pro, text
// tabs, scans), a few other files; Japanese and Latin names. Made once.
class ScoreTree {
public:
    // Built by the first benchmark that asks, so a run filtered to others never pays for it. The
    // static lives until the process exits, when its QTemporaryDir removes the files.
    static const ScoreTree& Get() {
        static const ScoreTree tree;
        return tree;
    }
    QString Root() const { return dir_.path(); }
    const QStringList& ScorePaths() const { return scores_; }

private:
    ScoreTree() {
        static const QStringList kNames{"夜空の歌",       "Blue Highway", "桜のワルツ",
                                        "Midnight Train", "風を越えて",   "River Song",
                                        "ブルース",       "Morning Light"};
        static const QStringList kExtensions{".pdf", ".pdf", ".gp5", ".GP5", ".txt",
                                             ".png", ".pdf", ".gpx", ".doc", ".mp3"};
        QElapsedTimer timer;
        timer.start();
        const QStringList artists = CatalogueGenerator(7).Artists();
        for (int folder = 0; folder < kFolders; ++folder) {
            // Needs at least kFolders names from Artists(), and distinct ones: mkpath also
            // succeeds on an existing folder, so a repeated name would merge two folders.
            const QString path = dir_.path() + '/' + artists[folder];
            if (!QDir().mkpath(path))
                qFatal("cannot make %s", qPrintable(path));
            for (int file = 0; file < kFilesPerFolder; ++file) {
                // The file number keeps names apart within a folder, as the eight titles repeat
                // after eight files. Twenty files go through the ten extensions twice, and the 7
                // only shifts where a folder starts. Folder 3, file 4 takes title (3 + 4) % 8 = 7
                // and extension (21 + 4) % 10 = 5, giving "Morning Light 4.png".
                const QString name = QStringLiteral("%1 %2%3").arg(
                    kNames[(folder + file) % kNames.size()], QString::number(file),
                    kExtensions[(folder * 7 + file) % kExtensions.size()]);
                const QString filePath = path + '/' + name;
                if (!MakeEmptyFile(filePath))
                    qFatal("cannot make %s", qPrintable(filePath));
                // The same default ScoreExtensions filter the walk in BM_ScoreFileScan, so the
                // length of this list is the count that walk has to reach.
                if (ScoreExtensions().Matches(name))
                    scores_.append(filePath);
            }
        }
        std::printf("score tree: %d files in %d folders, %lld of them scores, made in %lld ms\n",
                    kFolders * kFilesPerFolder, kFolders, static_cast<long long>(scores_.size()),
                    static_cast<long long>(timer.elapsed()));
    }

    QTemporaryDir dir_;
    QStringList scores_;
};

// The generated catalogue of 100,000 records, and one in five of the tree's
// scores already catalogued.
QList<QByteArray> CatalogueWithSomeOfTheTree() {
    QList<QByteArray> lines = CatalogueGenerator(1).Lines(kCatalogueRecords);
    const QStringList& scores = ScoreTree::Get().ScorePaths();
    // Takes scores 0, 5, 10 and so on. Their lines go after the generated ones, so the result is
    // in no overall sorted order.
    for (qsizetype i = 0; i < scores.size(); i += 5)
        lines.append(ScoreFileRecord::Line(scores[i]));
    return lines;
}

// The generated catalogue with its paths moved into a folder of its own, in
// which the file of every record but each tenth exists. Made once.
class CheckedCatalogue {
public:
    static const CheckedCatalogue& Get() {
        static const CheckedCatalogue catalogue;
        return catalogue;
    }
    const QList<QByteArray>& Lines() const { return lines_; }
    int Missing() const { return missing_; }

private:
    CheckedCatalogue() {
        QElapsedTimer timer;
        timer.start();
        const QString generated = QStringLiteral("/home/guitar/Scores");
        std::array<QByteArray, 5> fields;
        int record = 0;
        for (QByteArray& line : CatalogueGenerator(1).Lines(kCatalogueRecords)) {
            // A line that is not a record stays in the list as it is, but does not count towards
            // the one in ten left without a file.
            if (!ReadRecordFields(line, fields)) {
                lines_.append(line);
                continue;
            }
            // Cuts the generated root by length alone, so every record's path has to begin with
            // it. The rest keeps its leading slash: "/home/guitar/Scores/A/x.pdf" becomes the
            // temporary folder followed by "/A/x.pdf".
            const QString path =
                dir_.path() + ShiftJisCodec::Decode(fields[3]).mid(generated.size());
            line = *ReplaceScorePath(line, ShiftJisCodec::Encode(path));
            lines_.append(line);
            // Records 0, 10, 20 and so on get no file, which makes 10,000 of 100,000. The count
            // holds only while no other record names the same path, since that one would create
            // the file.
            if (record++ % 10 == 0) {
                ++missing_;
                continue;
            }
            const QString folder = path.left(path.lastIndexOf('/'));
            if (!QDir().mkpath(folder) || !MakeEmptyFile(path))
                qFatal("cannot make %s", qPrintable(path));
        }
        std::printf("checked catalogue: %d records, %d files missing, made in %lld ms\n", record,
                    missing_, static_cast<long long>(timer.elapsed()));
    }

    QTemporaryDir dir_;
    QList<QByteArray> lines_;
    int missing_ = 0;
};

// Best time in milliseconds by label. Labels must differ between benchmarks, or two of them would
// share one minimum.
std::map<std::string, double> figuresMs;

void Note(benchmark::State& state, const std::string& name, double ms) {
    // The right side is evaluated before figuresMs[name] on the left adds an entry, so a first
    // call finds none and uses ms itself. Otherwise the new entry's 0.0 would win every minimum.
    // Times of 12, 9 and 11 leave 9 here, while the counter below shows the last, 11.
    figuresMs[name] = std::min(figuresMs.count(name) ? figuresMs[name] : ms, ms);
    state.counters["ms"] = ms;
}

void BM_ScoreFileScan(benchmark::State& state) {
    const ScoreTree& tree = ScoreTree::Get();
    const ScoreExtensions extensions;
    for (auto _ : state) {
        ScanControl control;
        QElapsedTimer timer;
        timer.start();
        const ScannedFiles scan = ScoreFileScan::Run(
            tree.Root(), [&](const QString& name) { return extensions.Matches(name); }, control);
        Note(state, "walk of 10,000 files", timer.nsecsElapsed() / 1e6);
        // Compares counts only, not the paths themselves. The time has been noted by then, so a
        // failed pass still leaves a figure.
        if (scan.Files.size() != tree.ScorePaths().size())
            state.SkipWithError("the walk missed files");
    }
}

void BM_ImportPreview(benchmark::State& state) {
    const ScoreTree& tree = ScoreTree::Get();
    // Built once outside the loop, so the preview's figure leaves out the cost of the set, which
    // BM_CataloguedPathsBuild measures.
    const CataloguedPaths catalogued(CatalogueWithSomeOfTheTree());
    for (auto _ : state) {
        ScanControl control;
        QElapsedTimer timer;
        timer.start();
        const ImportPreview preview =
            BatchImport::Preview(tree.Root(), ScoreExtensions(), catalogued, control);
        Note(state, "import preview of 10,000 files in 500 folders", timer.nsecsElapsed() / 1e6);
        state.counters["to_add"] = static_cast<double>(preview.Lines.size());
        state.counters["catalogued"] = static_cast<double>(preview.Catalogued.size());
        state.counters["refused"] = static_cast<double>(preview.Refused.size());
    }
}

// What a refresh pays for the marks in the file lists and for the preview.
void BM_CataloguedPathsBuild(benchmark::State& state) {
    const QList<QByteArray> lines = CatalogueGenerator(1).Lines(kCatalogueRecords);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const CataloguedPaths paths(lines);
        Note(state, "set of catalogued paths, 100,000 records", timer.nsecsElapsed() / 1e6);
        // Keeps the compiler from dropping a set nothing else reads. The set is destroyed after
        // Note, so freeing it is not in the noted figure.
        benchmark::DoNotOptimize(&paths);
    }
}

// A folder of 5,000 files looked up in that set, as a file list marks them.
void BM_CataloguedPathsLookup(benchmark::State& state) {
    const CataloguedPaths paths(CatalogueWithSomeOfTheTree());
    QStringList names;
    for (int i = 0; i < 5000; ++i)
        names.append(QStringLiteral("/home/guitar/Scores/山田太郎/夜空の歌 %1.pdf").arg(i));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        int found = 0;
        for (const QString& name : names)
            found += paths.Contains(name) ? 1 : 0;
        Note(state, "5,000 file names looked up in the set", timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(found);
    }
}

// What the window's check resolves paths with (no folders mapped).
QString LocalPath(const QString& stored) {
    // Static, so the calls made for the paths share one location instead of building one each.
    static const ScoreLocation location;
    return location.Local(stored);
}

void BM_MissingScores(benchmark::State& state) {
    const CheckedCatalogue& catalogue = CheckedCatalogue::Get();
    for (auto _ : state) {
        ScanControl control;
        QElapsedTimer timer;
        timer.start();
        const MissingScoresCheck check = MissingScores::Find(catalogue.Lines(), LocalPath, control);
        Note(state, "missing-scores check of 100,000 records", timer.nsecsElapsed() / 1e6);
        // The fixture counted the files it left out while building, which gives an expected result
        // independent of the code being timed.
        if (check.Records.size() != catalogue.Missing())
            state.SkipWithError("the check miscounted");
        state.counters["missing"] = static_cast<double>(check.Records.size());
    }
}

void BM_MissingFolders(benchmark::State& state) {
    const CheckedCatalogue& catalogue = CheckedCatalogue::Get();
    ScanControl control;
    // The search runs once, untimed; only the grouping of its records by folder is measured.
    const QList<MissingRecord> missing =
        MissingScores::Find(catalogue.Lines(), LocalPath, control).Records;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<MissingFolder> folders = MissingScores::Folders(missing);
        Note(state, "folders of 10,000 missing records", timer.nsecsElapsed() / 1e6);
        state.counters["folders"] = static_cast<double>(folders.size());
    }
}

// Fixed pass counts stop the library from choosing its own. Its time column covers the whole loop
// body, including checks and clean-up, so the "ms" counter is the narrower figure.
BENCHMARK(BM_ScoreFileScan)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPreview)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CataloguedPathsBuild)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CataloguedPathsLookup)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissingScores)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissingFolders)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    UseBenchLocale();
    // As the program does at its start.
    HeapReuse::Configure();
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argc and argv. Nothing reports the arguments left over,
    // so a mistyped one passes silently.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs in alphabetical order of the labels, not in the order run, and lists only benchmarks
    // that noted a time.
    for (const auto& [name, ms] : figuresMs)
        std::printf("%s: best %.1f ms\n", name.c_str(), ms);
    return 0;
}
