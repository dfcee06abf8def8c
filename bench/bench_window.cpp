// Speed of the whole window with a 100,000-record catalogue, on the offscreen
// platform, in one process: the window made and shown (not the process's
// start-up: bench/real_window.sh times that), one keystroke in the artist
// filter (view, grid, row 1 loaded into the editor, tree rebuilt, one
// repaint; warm), scrolling the list from top to bottom a page at a time and
// the add-save (warm).
#include "BenchLocale.h"
#include "BenchTiming.h"
#include "CatalogueGenerator.h"
#include "OffscreenBenchmarks.h"
#include <app/ArtistBranches.h>
#include <app/Unit1.h>
#include <app/ViewRowsInGrid.h>
#include <catalogue/CatalogueView.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/Environment.h>
#include <forms/TBitBtn.h>
#include <forms/TLabeledEdit.h>
#include <forms/TSpeedButton.h>
#include <forms/TStringGrid.h>
#include <forms/TTreeView.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 100000;

// The program folder holding the generated catalogue, written once.
const QString& ProgramFolder() {
    static QTemporaryDir folder;
    static const bool written = [] {
        CatalogueGenerator(1).WriteCatalogue(folder.path(), kRecords);
        return true;
    }();
    Q_UNUSED(written);
    static const QString path = folder.path();
    return path;
}

// Desktop services that do nothing: no dialog, no launched application;
// an error box is printed, as no run should raise one.
Environment BenchEnvironment() {
    Environment env;
    env.ProgramFolder = ProgramFolder();
    env.ExecutablePath = QDir(ProgramFolder()).filePath(QStringLiteral("fretmara"));
    env.ShellOpen = [](const QUrl&, const QString&) {};
    env.Confirm = [](const QString&) { return false; };
    env.ErrorBox = [](const QString&, const QString& message) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
    };
    return env;
}

// CPU time of the whole process (every thread), to tell the program's own
// work from waiting on a machine busy with other jobs.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()))];
}

// Counts the paints of one widget, to prove a measured step really repainted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shows the window and waits until it is on screen and painted once.
void ShowAndWait(TForm1& form) {
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("the window was never exposed");
    QApplication::processEvents();
}

// One shown window, shared by the keystroke and scrolling benchmarks; closed
// in main while the application still exists.
std::unique_ptr<TForm1> sharedWindow;

TForm1& SharedWindow() {
    if (!sharedWindow) {
        sharedWindow = std::make_unique<TForm1>(BenchEnvironment());
        ShowAndWait(*sharedWindow);
    }
    return *sharedWindow;
}

// Figures for the closing summary.
std::map<std::string, double> summary;

// The window made (the catalogue loaded and viewed) and shown, in a process
// that is running already: the first iteration pays for the first window,
// the others are warm.
void BM_WindowShown_InProcess(benchmark::State& state) {
    ProgramFolder();
    std::vector<double> times;
    std::vector<double> firstKeys;
    std::vector<double> secondKeys;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto form = std::make_unique<TForm1>(BenchEnvironment());
        ShowAndWait(*form);
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        state.PauseTiming();
        // The first and second keystrokes in the artist filter after the window shows
        // (not part of the window's time).
        for (std::vector<double>* keys : {&firstKeys, &secondKeys}) {
            const auto typed = std::chrono::steady_clock::now();
            QTest::keyClick(form->LabeledEdit3, keys == &firstKeys ? 't' : 'h');
            QApplication::processEvents();
            keys->push_back(MillisecondsSince(typed));
        }
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    summary["first keystroke after the window shown, median (ms)"] = Median(firstKeys);
    summary["second keystroke after the window shown, median (ms)"] = Median(secondKeys);
    state.counters["first_ms"] = times.front();
    state.counters["median_ms"] = Median(times);
    summary["window made and shown in-process, first (ms)"] = times.front();
    summary["window made and shown in-process, median (ms)"] = Median(times);
}

// One keystroke in the artist filter and everything it sets off, up to the
// repainted window. Each iteration types the letter and takes it back with
// Backspace; range(1) says which of the two is timed: the letter (a one-letter
// filter) or the Backspace (the filter emptied, all rows shown).
void BM_Keystroke_Warm(benchmark::State& state) {
    const char letter = static_cast<char>(state.range(0));
    const bool timeBackspace = state.range(1) != 0;
    TForm1& form = SharedWindow();
    TLabeledEdit* edit = form.LabeledEdit3;
    edit->SetText(QString());
    QApplication::processEvents();
    PaintCounter gridPaints(form.StringGrid1->viewport());
    std::vector<double> times;
    std::vector<double> cpuTimes;
    double rows = 0;
    for (auto _ : state) {
        for (const bool backspace : {false, true}) {
            const double cpuStart = ProcessCpuMs();
            const auto start = std::chrono::steady_clock::now();
            if (backspace)
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, letter);
            QApplication::processEvents();
            const double ms = MillisecondsSince(start);
            if (backspace == timeBackspace) {
                state.SetIterationTime(ms / 1000.0);
                times.push_back(ms);
                cpuTimes.push_back(ProcessCpuMs() - cpuStart);
                rows += form.StringGrid1->RowCount() - 1;
            }
        }
    }
    if (!edit->Text().isEmpty())
        state.SkipWithError("the filter did not return to empty");
    const std::string name = timeBackspace ? std::string("keystroke to an empty filter")
                                           : std::string("keystroke to filter \"") +
                                                 static_cast<char>(std::toupper(letter)) + '"';
    state.counters["median_ms"] = Median(times);
    state.counters["median_cpu_ms"] = Median(cpuTimes);
    state.counters["rows"] = rows / static_cast<double>(times.size());
    state.counters["grid_paints"] =
        static_cast<double>(gridPaints.paints) / static_cast<double>(2 * times.size());
    summary[name + ", median (ms)"] = Median(times);
    summary[name + ", median CPU (ms)"] = Median(cpuTimes);
}

// The same keystroke's work taken apart on the shown window, each part done
// as the refresh does it: the view, the grid's rows, the tree, the repaint.
// range(0) is the letter typed, 0 for the emptied filter; the window's
// filter is set to match first, so each part starts where a keystroke does.
void BM_KeystrokeParts(benchmark::State& state) {
    const QByteArray filter =
        state.range(0) ? QByteArray(1, static_cast<char>(state.range(0))) : QByteArray();
    TForm1& form = SharedWindow();
    form.LabeledEdit3->SetText(ShiftJisCodec::Decode(filter));
    QApplication::processEvents();
    std::map<std::string, std::vector<double>> parts;
    double iteration = 0;
    auto timed = [&parts, &iteration](const char* part, auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const double ms = MillisecondsSince(start);
        parts[part].push_back(ms);
        iteration += ms;
    };
    for (auto _ : state) {
        iteration = 0;
        CatalogueView view;
        timed("view", [&] { view = ComputeCatalogueView(*form.ScoreList, false, 0, filter); });
        timed("grid", [&] {
            form.StringGrid1->ClearRows();
            form.StringGrid1->SetRowCount(2);
            AssignViewRows(*form.StringGrid1, view.Rows);
            form.StringGrid1->SetRow(1);
        });
        timed("tree", [&] {
            form.TreeView1->BeginUpdate();
            form.TreeView1->SetBranches(ArtistBranches(view.Groups));
            form.TreeView1->EndUpdate();
        });
        timed("repaint", [] { QApplication::processEvents(); });
        timed("view_dropped", [&] { view = CatalogueView(); });
        state.SetIterationTime(iteration / 1000.0);
    }
    for (const auto& [part, times] : parts)
        state.counters[part + "_ms"] = Median(times);
}

// The list scrolled from top to bottom a page at a time, each page painted
// before the next; one iteration is one pass, reported per frame.
void BM_ScrollTopToBottom(benchmark::State& state) {
    TForm1& form = SharedWindow();
    form.LabeledEdit3->SetText(QString());
    QApplication::processEvents();
    TStringGrid* grid = form.StringGrid1;
    QScrollBar* bar = grid->verticalScrollBar();
    PaintCounter gridPaints(grid->viewport());
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        bar->setValue(bar->minimum());
        QApplication::processEvents();
        state.ResumeTiming();
        const auto pass = std::chrono::steady_clock::now();
        int passFrames = 0;
        while (bar->value() < bar->maximum()) {
            const auto start = std::chrono::steady_clock::now();
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QApplication::processEvents();
            frames.push_back(MillisecondsSince(start));
            ++passFrames;
        }
        state.SetIterationTime(MillisecondsSince(pass) / 1000.0 / passFrames);
    }
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_frame_ms"] = Median(frames);
    state.counters["p99_frame_ms"] = Percentile(frames, 0.99);
    state.counters["max_frame_ms"] = *std::max_element(frames.begin(), frames.end());
    state.counters["grid_paints"] =
        static_cast<double>(gridPaints.paints) / static_cast<double>(frames.size());
    summary["scroll, median frame (ms)"] = Median(frames);
    summary["scroll, worst frame (ms)"] = *std::max_element(frames.begin(), frames.end());
}

// One add-save as the user makes it on the shown window, from the button's
// click to the repainted grid and tree: the save (the file re-read, a
// version kept, the catalogue written) and the refresh. Each iteration first
// starts a new record (not timed). Runs last: it leaves the artist filter on
// the new records' artist.
void BM_AddSaveToRepaint_Warm(benchmark::State& state) {
    TForm1& form = SharedWindow();
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
        form.LabeledEdit1->SetText(QStringLiteral("ベンチ %1").arg(n));
        form.LabeledEdit2->SetText(QStringLiteral("曲 %1").arg(n++));
        QApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QApplication::processEvents();
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    state.counters["median_ms"] = Median(times);
    summary["add-save, click to repaint (warm), median (ms)"] = Median(times);
    summary["add-save, click to repaint (warm), worst (ms)"] =
        *std::max_element(times.begin(), times.end());
}

BENCHMARK(BM_WindowShown_InProcess)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_Warm)
    ->ArgNames({"letter", "timeBackspace"})
    ->Args({'t', 0})
    ->Args({'a', 0})
    ->Args({'t', 1})
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeParts)
    ->ArgName("letter")
    ->Arg('T')
    ->Arg(0)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTopToBottom)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSaveToRepaint_Warm)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    UseBenchLocale();
    const int result = RunOffscreenBenchmarks(argc, argv, [] { sharedWindow.reset(); });
    if (result != 0)
        return result;
    std::printf("%d records:\n", kRecords);
    for (const auto& [name, ms] : summary)
        std::printf("  %-48s %9.2f\n", name.c_str(), ms);
    return 0;
}
