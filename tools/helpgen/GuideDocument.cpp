#include "GuideDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace {

// Side of the square an SVG picture is rasterised to before it is scaled down
// to its size in the guide; large enough to stay sharp when printed.
constexpr int kSvgRasterSize = 128;

QTextTable* tableOf(const QTextBlock& block) {
    return QTextCursor(block).currentTable();
}

QTextBlock firstBlockOf(const QTextTableCell& cell) {
    return cell.firstCursorPosition().block();
}

} // namespace

QVariant GuideDocument::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource)
        return QTextDocument::loadResource(type, name);
    const QString path = baseUrl().resolved(name).toLocalFile();
    QImageReader reader(path);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        reader.setScaledSize(QSize(kSvgRasterSize, kSvgRasterSize));
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(QStringLiteral("cannot load picture %1: %2")
                                     .arg(path, reader.errorString())
                                     .toStdString());
    return image;
}

qreal GuideDocument::lineTop(const QTextBlock& block, int line) const {
    const QRectF rect = documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return rect.top();
    return rect.top() + layout->lineAt(std::min(line, layout->lineCount() - 1)).y();
}

// How far a heading or a table header must share its page with what follows:
// the second line of the next paragraph, or the first data row of a table.
qreal GuideDocument::introducedBottom(const QTextBlock& after) const {
    QTextBlock block = after;
    if (QTextTable* table = tableOf(after))
        block = firstBlockOf(table->cellAt(std::min(1, table->rows() - 1), 0));
    const QRectF rect = documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    if (tableOf(block) || !layout || layout->lineCount() < 2)
        return rect.bottom();
    const QTextLine second = layout->lineAt(1);
    return rect.top() + second.y() + second.height();
}

GuideDocument::Cuts GuideDocument::cuts() const {
    Cuts result;
    QTextTable* lastTable = nullptr;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        QTextTable* table = tableOf(block);
        if (table) {
            // Rows are never split: a page may start only above a row's top border.
            if (table == lastTable)
                continue;
            lastTable = table;
            const QTextTableFormat format = table->format();
            const qreal above = format.cellPadding() + format.border() + format.cellSpacing();
            for (int row = 0; row < table->rows(); ++row) {
                qreal top = lineTop(firstBlockOf(table->cellAt(row, 0)), 0);
                for (int column = 1; column < table->columns(); ++column)
                    top = std::min(top, lineTop(firstBlockOf(table->cellAt(row, column)), 0));
                result.allowed.append(top - above);
                if (row == 0 && table->rows() > 1)
                    result.kept.append({top - above, introducedBottom(block)});
            }
            // Just below the table: the text after it may start the next page.
            result.allowed.append(documentLayout()->frameBoundingRect(table).bottom());
            continue;
        }
        lastTable = nullptr;
        // The empty block that follows every table sits over the table's
        // bottom border; a cut there would carry the border to the next page.
        if (block.length() <= 1)
            continue;
        const QTextLayout* layout = block.layout();
        const int lines = layout ? std::max(1, layout->lineCount()) : 1;
        for (int line = 0; line < lines; ++line)
            result.allowed.append(lineTop(block, line));
        if (block.blockFormat().headingLevel() > 0 && block.next().isValid())
            result.kept.append({lineTop(block, 0), introducedBottom(block.next())});
    }
    return result;
}

QList<qreal> GuideDocument::pageStarts(qreal pageHeight) const {
    const Cuts candidates = cuts();
    const auto strands = [&](qreal y) {
        return std::any_of(candidates.kept.begin(), candidates.kept.end(),
                           [y](const auto& kept) { return kept.first < y && y < kept.second; });
    };
    const qreal end = documentLayout()->documentSize().height();
    QList<qreal> starts{0};
    while (end - starts.last() > pageHeight) {
        const qreal start = starts.last();
        const qreal limit = start + pageHeight;
        qreal best = start;
        for (const qreal y : candidates.allowed) {
            if (y > best && y <= limit && !strands(y))
                best = y;
        }
        // Nothing fits (a row taller than a page): cut through it.
        starts.append(best > start + 1 ? best : limit);
    }
    return starts;
}
