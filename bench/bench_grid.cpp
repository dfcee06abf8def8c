// Speed of the list grid and the artist tree at the catalogue's largest size:
// replacing every row of the grid, painting it scrolled anywhere, and
// rebuilding the tree, on the offscreen platform.
#include "OffscreenBenchmarks.h"
#include <catalogue/CataloguedPaths.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/TFileListBox.h>
#include <forms/TStringGrid.h>
#include <forms/TTreeView.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QList<GridRow> MakeRows(int count) {
    QList<GridRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        GridRow row;
        row[0] = QByteArray::number(i % 5);
        // Shift-JIS artist and title, as the catalogue holds them.
        row[1] = QByteArray("\x83\x58\x83\x73\x83\x62\x83\x63") + QByteArray::number(i / 20) + ' ';
        row[2] = QByteArray("\x82\xa0\x82\xa2") + QByteArray::number(i) + ' ';
        row[3] = "/home/user/scores/" + QByteArray::number(i) + ".pdf";
        row[4] = "memo";
        row[5] = QByteArray::number(i);
        row[6] = QByteArray("\x97\xfb");
        rows.append(std::move(row));
    }
    return rows;
}

// A grid set up as the window sets up its list, shown offscreen.
std::unique_ptr<TStringGrid> ListGrid() {
    auto grid = std::make_unique<TStringGrid>(nullptr);
    grid->resize(471, 236);
    grid->SetDefaultRowHeight(16);
    grid->SetFixedColor(QColor(166, 202, 240));
    grid->SetDecoder(&ShiftJisCodec::Decode);
    grid->SetColCount(7);
    grid->SetRowCount(2);
    grid->SetFixedCols(2);
    const int widths[] = {0, 100, 100, 0, 200, 0, 27};
    for (int c = 0; c < 7; ++c) {
        grid->SetCells(c, 0, "header");
        grid->SetColWidths(c, widths[c]);
    }
    grid->show();
    QApplication::processEvents();
    return grid;
}

// The list part of a refresh: empty the rows, shrink to one, write the view.
void BM_GridReplaceAllRows(benchmark::State& state) {
    const QList<GridRow> rows = MakeRows(int(state.range(0)));
    auto grid = ListGrid();
    grid->AssignRows(1, rows);
    for (auto _ : state) {
        grid->ClearRows();
        grid->SetRowCount(2);
        grid->AssignRows(1, rows);
        QApplication::processEvents();
    }
    state.counters["rows"] = double(grid->RowCount() - 1);
}
BENCHMARK(BM_GridReplaceAllRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One frame of the grid scrolled to a new place in 100,000 rows.
void BM_GridPaintScrolled(benchmark::State& state) {
    auto grid = ListGrid();
    grid->AssignRows(1, MakeRows(100000));
    QScrollBar* bar = grid->verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = (position + 7919) % bar->maximum();
        bar->setValue(position);
        grid->viewport()->repaint();
    }
}
BENCHMARK(BM_GridPaintScrolled)->Unit(benchmark::kMicrosecond);

// The tree part of a refresh: rebuild collapsed inside the update bracket.
void BM_TreeRebuild(benchmark::State& state) {
    const int artists = int(state.range(0));
    const int titles = int(state.range(1));
    QList<QByteArray> artistTexts;
    QList<QByteArray> titleTexts;
    for (int a = 0; a < artists; ++a)
        artistTexts.append(QByteArray("\x83\x58\x83\x73") + QByteArray::number(a) + ' ');
    for (int t = 0; t < titles; ++t)
        titleTexts.append(QByteArray("\x82\xa0") + QByteArray::number(t) + ' ');
    TTreeView tree(nullptr);
    tree.SetDecoder(&ShiftJisCodec::Decode);
    tree.resize(197, 435);
    tree.show();
    QApplication::processEvents();
    for (auto _ : state) {
        tree.BeginUpdate();
        tree.Clear();
        int title = 0;
        for (int a = 0; a < artists; ++a) {
            const int top = tree.AddTop(artistTexts[a]);
            for (int t = 0; t < titles / artists; ++t)
                tree.AddChild(top, titleTexts[title++]);
        }
        tree.EndUpdate();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TreeRebuild)->Args({5000, 100000})->Args({500, 10000})->Unit(benchmark::kMillisecond);

// Reading a folder of 5,000 score files into the board's file list, with the
// files a 100,000-record catalogue holds marked (every tenth file) and
// without marks, as the list did before it marked anything.
void BM_FileListFolder(benchmark::State& state) {
    const bool marked = state.range(0) != 0;
    QTemporaryDir folder;
    QList<QByteArray> lines;
    for (int i = 0; i < 5000; ++i) {
        const QString path =
            folder.filePath(QStringLiteral("曲 %1.pdf").arg(i, 4, 10, QLatin1Char('0')));
        QFile(path).open(QIODevice::WriteOnly);
        if (i % 10 == 0)
            lines << "0,\"A \",\"t \"," + ShiftJisCodec::Encode(path) + ",";
    }
    while (lines.size() < 100000)
        lines << "0,\"A \",\"t \",/elsewhere/" + QByteArray::number(lines.size()) + ".pdf,";
    const CataloguedPaths catalogued(lines);
    TFileListBox list(nullptr);
    list.resize(223, 310);
    list.show();
    if (marked)
        list.SetCatalogueMark(
            [&catalogued](const QString& path) { return catalogued.Contains(path); });
    QApplication::processEvents();
    for (auto _ : state) {
        list.SetDirectory(QDir::rootPath()); // away, so that the next line reads it again
        list.SetDirectory(folder.path());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FileListFolder)->ArgName("marked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks(argc, argv);
}
