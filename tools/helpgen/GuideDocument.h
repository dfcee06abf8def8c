#pragma once

#include <QList>
#include <QTextDocument>

#include <utility>

// The user guide as one long laid-out text that is cut into pages: it loads
// its pictures itself and chooses page cuts that split no line, no table row
// and no heading from the text it introduces.
class GuideDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

    // The top of every page, in document coordinates, for pages of the given
    // height. Lay the document out with setTextWidth() first.
    QList<qreal> pageStarts(qreal pageHeight) const;

protected:
    // A picture that cannot be loaded stops the build instead of leaving a
    // hole in the guide; SVG pictures are rendered large enough for print.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // Where a page may start, and the stretches where it must not: from a
    // heading or a table header down to the end of what it introduces.
    struct Cuts {
        QList<qreal> allowed;
        QList<std::pair<qreal, qreal>> kept;
    };
    Cuts cuts() const;
    qreal lineTop(const QTextBlock& block, int line) const;
    qreal introducedBottom(const QTextBlock& after) const;
};
