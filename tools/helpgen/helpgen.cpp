// helpgen: turns the user guide (HTML in Qt's rich-text subset) into the A4 PDF
// that ships beside the program. Run with QT_QPA_PLATFORM=offscreen.
//
//   helpgen <guide.html> <output.pdf>
//
// Pictures in the guide are loaded relative to the guide's folder.

#include "GuideDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>

#include <cstdio>
#include <stdexcept>

namespace {

const char* const kFamily = "IPAPGothic";
const char* const kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
// Qt turns CSS lengths (margins, paddings, picture sizes) into 96-dpi pixels;
// laying out at that resolution keeps them in proportion to the text.
constexpr int kDpi = 96;
constexpr qreal kBodyPointSize = 10.5;
constexpr qreal kFooterPointSize = 8.5;
constexpr qreal kCutOverlap = 2; // 96-dpi pixels

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// The PDF must carry the Japanese font itself; a silent fallback to another
// family would print tofu boxes or a font the reader may not have.
QString japaneseFamily() {
    const QString family = QString::fromLatin1(kFamily);
    if (QFontDatabase::families().contains(family))
        return family;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family))
        return family;
    fail(QStringLiteral("font %1 not found (install fonts-ipafont-gothic)").arg(family));
}

QString readGuide(const QString& path) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(source.readAll());
}

void writePdf(const QString& sourcePath, const QString& pdfPath) {
    const QString html = readGuide(sourcePath);
    const QString family = japaneseFamily();

    QPdfWriter writer(pdfPath);
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 18, 20, 15), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("Fretmara helpgen"));

    GuideDocument doc;
    // Point sizes in the guide must mean printer points, not screen pixels.
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(sourcePath).absoluteFilePath()));
    QFont body(family);
    body.setPointSizeF(kBodyPointSize);
    // Unhinted metrics: hinting rounds the line height below the outlines that
    // the PDF draws, and glyph tops would then peek over a page cut.
    body.setHintingPreference(QFont::PreferNoHinting);
    doc.setDefaultFont(body);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    const QString title = doc.metaInformation(QTextDocument::DocumentTitle);
    writer.setTitle(title);

    // The page body leaves room at the bottom for the footer line.
    QFont footerFont(family);
    footerFont.setPointSizeF(kFooterPointSize);
    const QFontMetricsF footerMetrics(footerFont, &writer);
    const qreal footerHeight = footerMetrics.height() * 2.5;
    const QSizeF area(writer.width(), writer.height());
    const QSizeF bodySize(area.width(), area.height() - footerHeight);
    doc.setTextWidth(bodySize.width());
    const QList<qreal> starts = doc.pageStarts(bodySize.height());
    const int pages = int(starts.size());

    QPainter painter;
    if (!painter.begin(&writer))
        fail(QStringLiteral("cannot write %1").arg(pdfPath));
    // Table borders straddle the body's edges: let them reach into the margin.
    const qreal bleed = kDpi / 25.4 * 3;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        // Glyph outlines may rise a little above their line box: each page
        // begins a hair above its cut so that no line top peeks over the page
        // before or is shaved off this one.
        const qreal top = starts.at(page) - (page > 0 ? kCutOverlap : 0);
        const qreal bottom =
            page + 1 < pages ? starts.at(page + 1) - kCutOverlap : top + bodySize.height();
        const QRectF clip(-bleed, top, bodySize.width() + 2 * bleed, bottom - top);
        painter.translate(0, -top);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(QColor(0x70, 0x70, 0x70));
        const qreal lineY = area.height() - footerMetrics.height() * 1.6;
        painter.drawLine(QPointF(0, lineY), QPointF(area.width(), lineY));
        const QRectF footer(0, lineY, area.width(), area.height() - lineY);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, title);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
    }
    if (!painter.end())
        fail(QStringLiteral("cannot finish %1").arg(pdfPath));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: helpgen <guide.html> <output.pdf>\n");
        return 2;
    }
    try {
        writePdf(args.at(1), args.at(2));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "helpgen: %s\n", e.what());
        QFile::remove(args.at(2)); // never leave a half-written guide behind
        return 1;
    }
    return 0;
}
