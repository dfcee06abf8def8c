// Fretmara's list against a plain Qt peer on the same generated catalogue
// file, on the offscreen platform. The peer: a QStandardItemModel of the
// five decoded fields behind a QSortFilterProxyModel (locale-aware,
// case-insensitive sort by artist; a filter of category and artist
// beginning, case-insensitive) shown in a QTableView. Fretmara: the catalogue
// and its view as the window computes them, the rows put into the window's
// list grid as a refresh puts them. Each side's list is shown and painted
// (processEvents) before the clock stops; neither builds the artist tree.
// Timed:
//   load and first sorted view (fresh, the file cache warm), 5 runs;
//   one keystroke in the artist filter (warm, in-process: the catalogue is
//   loaded and sorted, only the filter changes), from one artist beginning to
//   another, and from one to the empty filter (every row back in the list);
//   one keystroke in the find bar (warm, in-process), words typed letter by
//   letter; the peer filters its artist, title and memo columns with a
//   case-insensitive "contains" (no kana, romaji or readings);
//   the search texts of every record made alone, as the load makes them,
//   against the whole load and first view.
// The peer sorts by the artist alone, Fretmara by the whole record line
// (category, artist, title, ...): if anything the peer has less to do. The
// ratio printed is peer / Fretmara (above 1: Fretmara is faster).
// 1,000,000 records only with FRETMARA_PEER_1M=1 (the peer needs minutes and
// gigabytes there).
#include "BenchLocale.h"
#include "BenchTiming.h"
#include "CatalogueGenerator.h"
#include "OffscreenBenchmarks.h"
#include <app/ViewRowsInGrid.h>
#include <catalogue/CatalogueFile.h>
#include <catalogue/CatalogueView.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScoreList.h>
#include <catalogue/SearchQuery.h>
#include <catalogue/SearchTexts.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/TStringGrid.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One catalogue file per size, written once for all benchmarks.
const QString& FolderFor(int records) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    static std::map<int, QString> paths;
    auto& folder = folders[records];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        CatalogueGenerator(1).WriteCatalogue(folder->path(), records);
        paths[records] = folder->path();
    }
    return paths[records];
}

void CountTimes(benchmark::State& state, const std::vector<double>& times) {
    state.counters["median_ms"] = Median(times);
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
}

// The peer's filter: category (when on) and artist beginning, letter case ignored.
class PeerFilter : public QSortFilterProxyModel {
public:
    void SetFilter(bool categoryOn, int category, const QString& artistPrefix) {
        categoryOn_ = categoryOn;
        category_ = QString::number(category);
        artistPrefix_ = artistPrefix;
        invalidateFilter();
    }
    // The find bar's text: found in the artist, the title or the memo.
    void SetSearch(const QString& text) {
        search_ = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QAbstractItemModel* model = sourceModel();
        if (categoryOn_ && model->index(row, 0, parent).data().toString() != category_)
            return false;
        if (!search_.isEmpty() &&
            !std::any_of(std::begin(kSearched), std::end(kSearched), [&](int column) {
                return model->index(row, column, parent)
                    .data()
                    .toString()
                    .contains(search_, Qt::CaseInsensitive);
            }))
            return false;
        return artistPrefix_.isEmpty() || model->index(row, 1, parent)
                                              .data()
                                              .toString()
                                              .startsWith(artistPrefix_, Qt::CaseInsensitive);
    }

private:
    static constexpr int kSearched[] = {1, 2, 4}; // artist, title, memo
    bool categoryOn_ = false;
    QString category_;
    QString artistPrefix_;
    QString search_;
};

// The peer: the file read and split as the program splits it, each record's
// five fields read as the program reads them and decoded into items.
struct Peer {
    QStandardItemModel model{0, 5};
    PeerFilter proxy;

    explicit Peer(const QString& folder) {
        QFile file(QDir(folder).filePath(QStringLiteral("楽譜一覧.csv")));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the catalogue");
        const QByteArray bytes = file.readAll();
        std::array<QByteArray, 5> fields;
        for (const QByteArray& line : CatalogueFile::SplitLines(bytes)) {
            if (!ReadRecordFields(line, fields))
                continue; // not a record
            QList<QStandardItem*> row;
            row.reserve(5);
            for (const QByteArray& field : fields)
                row.append(new QStandardItem(ShiftJisCodec::Decode(field)));
            model.appendRow(row);
        }
        proxy.setSortLocaleAware(true);
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(&model);
        proxy.sort(1);
    }
};

// The list grid set up as the window sets up its list, shown, empty.
std::unique_ptr<TStringGrid> FretmaraGrid() {
    auto grid = std::make_unique<TStringGrid>(nullptr);
    grid->resize(471, 236);
    grid->SetDefaultRowHeight(16);
    grid->SetDecoder(&ShiftJisCodec::Decode);
    grid->SetColCount(7);
    grid->SetRowCount(2);
    grid->SetFixedCols(2);
    const int widths[] = {0, 100, 100, 0, 200, 0, 27};
    for (int c = 0; c < 7; ++c)
        grid->SetColWidths(c, widths[c]);
    grid->show();
    QApplication::processEvents();
    return grid;
}

// The rows of the view put into the grid as the window's refresh does.
void ShowRows(TStringGrid& grid, const CatalogueView& view) {
    grid.ClearRows();
    grid.SetRowCount(2);
    AssignViewRows(grid, view.Rows);
    grid.SetRow(1);
}

// The peer's table, the same size, shown, empty.
std::unique_ptr<QTableView> PeerTable() {
    auto table = std::make_unique<QTableView>();
    table->resize(471, 236);
    table->verticalHeader()->setDefaultSectionSize(16);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->show();
    QApplication::processEvents();
    return table;
}

std::vector<int> Sizes() {
    std::vector<int> sizes{10000, 100000};
    if (qEnvironmentVariableIntValue("FRETMARA_PEER_1M") == 1)
        sizes.push_back(1000000);
    return sizes;
}

// Medians by benchmark kind and size, for the ratios.
std::map<std::string, std::map<int, double>> fretmaraMs;
std::map<std::string, std::map<int, double>> peerMs;

void BM_Fretmara_LoadFirstView(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const QString& folder = FolderFor(records);
    std::vector<double> times;
    for (auto _ : state) {
        auto grid = FretmaraGrid();
        const auto start = std::chrono::steady_clock::now();
        auto list = std::make_unique<ScoreList>(folder);
        list->LoadOrCreateCatalogue();
        CatalogueView view = ComputeCatalogueView(*list, false, 0, {});
        ShowRows(*grid, view);
        QApplication::processEvents();
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        state.counters["rows"] = grid->RowCount() - 1;
        // Not timed: nobody waits for it.
        grid.reset();
        view = CatalogueView();
        list.reset();
    }
    CountTimes(state, times);
    fretmaraMs["load"][records] = Median(times);
}

void BM_Peer_LoadFirstView(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const QString& folder = FolderFor(records);
    std::vector<double> times;
    for (auto _ : state) {
        auto table = PeerTable();
        const auto start = std::chrono::steady_clock::now();
        auto peer = std::make_unique<Peer>(folder);
        table->setModel(&peer->proxy);
        QApplication::processEvents();
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        state.counters["rows"] = peer->proxy.rowCount();
        // Not timed.
        table.reset();
        peer.reset();
    }
    CountTimes(state, times);
    peerMs["load"][records] = Median(times);
    if (fretmaraMs["load"].count(records))
        state.counters["peer_over_fretmara"] = Median(times) / fretmaraMs["load"][records];
}

// Filters typed: beginnings of real artist names; with range(1) every other
// step empties the filter and only those steps are timed.
QList<QByteArray> Filters() {
    return CatalogueGenerator(2).ArtistFilters(64);
}
std::string KeyKind(bool toEmpty) {
    return toEmpty ? "to_empty" : "prefix";
}

void BM_Fretmara_Keystroke_Warm(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const bool toEmpty = state.range(1) != 0;
    ScoreList list(FolderFor(records));
    list.LoadOrCreateCatalogue();
    auto grid = FretmaraGrid();
    ShowRows(*grid, ComputeCatalogueView(list, false, 0, {}));
    QApplication::processEvents();
    const QList<QByteArray> filters = Filters();
    std::vector<double> times;
    double rows = 0;
    int next = 0;
    for (auto _ : state) {
        const QByteArray prefix = filters[next++ % filters.size()];
        if (toEmpty) {
            ShowRows(*grid, ComputeCatalogueView(list, false, 0, prefix));
            QApplication::processEvents();
        }
        const auto start = std::chrono::steady_clock::now();
        ShowRows(*grid, ComputeCatalogueView(list, false, 0, toEmpty ? QByteArray() : prefix));
        QApplication::processEvents();
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        rows += grid->RowCount() - 1;
    }
    CountTimes(state, times);
    state.counters["rows"] = rows / static_cast<double>(times.size());
    fretmaraMs[KeyKind(toEmpty)][records] = Median(times);
}

void BM_Peer_Keystroke_Warm(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const bool toEmpty = state.range(1) != 0;
    Peer peer(FolderFor(records));
    auto table = PeerTable();
    table->setModel(&peer.proxy);
    QApplication::processEvents();
    const QList<QByteArray> filters = Filters();
    std::vector<double> times;
    double rows = 0;
    int next = 0;
    for (auto _ : state) {
        const QString prefix = ShiftJisCodec::Decode(filters[next++ % filters.size()]);
        if (toEmpty) {
            peer.proxy.SetFilter(false, 0, prefix);
            QApplication::processEvents();
        }
        const auto start = std::chrono::steady_clock::now();
        peer.proxy.SetFilter(false, 0, toEmpty ? QString() : prefix);
        QApplication::processEvents();
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        rows += peer.proxy.rowCount();
    }
    CountTimes(state, times);
    state.counters["rows"] = rows / static_cast<double>(times.size());
    peerMs[KeyKind(toEmpty)][records] = Median(times);
    if (fretmaraMs[KeyKind(toEmpty)].count(records))
        state.counters["peer_over_fretmara"] =
            Median(times) / fretmaraMs[KeyKind(toEmpty)][records];
}

// Words typed into the find bar letter by letter (as an input method
// commits them): a katakana word, a title word by its reading in romaji, a
// memo word, and two words.
QStringList SearchSteps() {
    QStringList steps;
    for (const QString& word : {QStringLiteral("ドリーム"), QStringLiteral("yozora"),
                                QStringLiteral("capo"), QStringLiteral("ブルー 桜")}) {
        for (qsizetype n = 1; n <= word.size(); ++n)
            steps.append(word.left(n));
    }
    return steps;
}

// Times each step typed into a list that is shown: show(text) filters and
// repaints, and returns the rows shown.
template <typename Show>
void TimeSearchSteps(benchmark::State& state, const std::string& side, Show show) {
    const int records = static_cast<int>(state.range(0));
    const QStringList steps = SearchSteps();
    std::vector<double> times;
    double rows = 0;
    int next = 0;
    for (auto _ : state) {
        const QString typed = steps[next++ % steps.size()];
        const auto start = std::chrono::steady_clock::now();
        rows += show(typed);
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    CountTimes(state, times);
    state.counters["rows"] = rows / static_cast<double>(times.size());
    (side == "peer" ? peerMs : fretmaraMs)["search"][records] = Median(times);
    if (side == "peer" && fretmaraMs["search"].count(records))
        state.counters["peer_over_fretmara"] = Median(times) / fretmaraMs["search"][records];
}

void BM_Fretmara_Search_Warm(benchmark::State& state) {
    ScoreList list(FolderFor(static_cast<int>(state.range(0))));
    list.LoadOrCreateCatalogue();
    auto grid = FretmaraGrid();
    ShowRows(*grid, ComputeCatalogueView(list, false, 0, {}));
    QApplication::processEvents();
    TimeSearchSteps(state, "fretmara", [&](const QString& typed) {
        ShowRows(*grid, ComputeCatalogueView(list, false, 0, {}, SearchQuery(typed, false)));
        QApplication::processEvents();
        return grid->RowCount() - 1;
    });
}

void BM_Peer_Search_Warm(benchmark::State& state) {
    Peer peer(FolderFor(static_cast<int>(state.range(0))));
    auto table = PeerTable();
    table->setModel(&peer.proxy);
    QApplication::processEvents();
    TimeSearchSteps(state, "peer", [&](const QString& typed) {
        peer.proxy.SetSearch(typed);
        QApplication::processEvents();
        return peer.proxy.rowCount();
    });
}

// The search texts alone, made on one thread as the load makes them beside
// the first view: their share of the load, and the memory they hold.
void BM_Fretmara_SearchKeys(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    ScoreList list(FolderFor(records));
    list.LoadOrCreateCatalogue();
    const CatalogueView view = ComputeCatalogueView(list, false, 0, {});
    const QList<ListRow>& rows = view.Rows.All();
    std::vector<double> times;
    double bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const SearchTexts keys = SearchTexts::OfRows(rows, TextEncoding::ShiftJis);
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        bytes = double(keys.Bytes());
    }
    CountTimes(state, times);
    state.counters["MB"] = bytes / 1e6;
    fretmaraMs["search_keys"][records] = Median(times);
    if (fretmaraMs["load"].count(records))
        state.counters["share_of_load_without"] =
            Median(times) / (fretmaraMs["load"][records] - Median(times));
}

void Register() {
    for (const int n : Sizes()) {
        // Big sizes take seconds per load: fewer repetitions would not be a median.
        const int keys = n >= 1000000 ? 5 : 20;
        benchmark::RegisterBenchmark("BM_Fretmara_LoadFirstView", BM_Fretmara_LoadFirstView)
            ->Arg(n)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Peer_LoadFirstView", BM_Peer_LoadFirstView)
            ->Arg(n)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Fretmara_SearchKeys", BM_Fretmara_SearchKeys)
            ->Arg(n)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Fretmara_Search_Warm", BM_Fretmara_Search_Warm)
            ->Arg(n)
            ->Iterations(keys * 2)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Peer_Search_Warm", BM_Peer_Search_Warm)
            ->Arg(n)
            ->Iterations(keys * 2)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        for (const int toEmpty : {0, 1}) {
            benchmark::RegisterBenchmark("BM_Fretmara_Keystroke_Warm", BM_Fretmara_Keystroke_Warm)
                ->ArgNames({"records", "toEmpty"})
                ->Args({n, toEmpty})
                ->Iterations(keys)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_Peer_Keystroke_Warm", BM_Peer_Keystroke_Warm)
                ->ArgNames({"records", "toEmpty"})
                ->Args({n, toEmpty})
                ->Iterations(keys)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    UseBenchLocale();
    Register();
    const int result = RunOffscreenBenchmarks(argc, argv);
    if (result != 0)
        return result;
    std::printf("collation locale: %s\n", qPrintable(QLocale::system().name()));
    std::printf("\nmedians, ms: Fretmara / plain Qt peer (ratio peer / Fretmara)\n");
    const std::map<std::string, const char*> names{
        {"load", "load and first sorted list shown"},
        {"prefix", "keystroke to another artist beginning, warm"},
        {"to_empty", "keystroke to the empty filter, warm"},
        {"search", "find bar keystroke, warm"}};
    for (const auto& [kind, name] : names) {
        for (const auto& [records, fretmara] : fretmaraMs[kind]) {
            if (!peerMs[kind].count(records))
                continue;
            const double peer = peerMs[kind][records];
            std::printf("%8d records, %-46s %9.2f / %9.2f  (%.1fx)\n", records, name, fretmara,
                        peer, peer / fretmara);
        }
    }
    return 0;
}
