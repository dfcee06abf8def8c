/*
 * Lets the user resize a docked control by dragging the bar beside it. A press records the global
 * start point and lays a line over the splitter, and moves shift only that line. The release turns
 * the distance into a size, sets it on the neighbour and has the parent's DockLayout dock again.
 * The visible line also marks that a drag is running.
 */
#include "TSplitter.h"

#include "DockLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

// The line that follows the pointer while a splitter is dragged: a hatched
// bar the width of the splitter, drawn over whatever lies beneath.
class SplitterLine : public QWidget {
public:
    explicit SplitterLine(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }
};

TSplitter::TSplitter(QWidget* parent) : QWidget(parent), TControl(this) {
    setAutoFillBackground(true);
}

void TSplitter::SetColor(const QColor& color) {
    SetPaletteColor(QPalette::Window, color);
}

QColor TSplitter::Color() const {
    return PaletteColor(QPalette::Window);
}

bool TSplitter::Vertical() const {
    return Align() == TAlign::alLeft || Align() == TAlign::alRight;
}

TControl* TSplitter::Neighbour() const {
    QWidget* parent = parentWidget();
    return parent ? DockLayout::Of(parent)->Before(this) : nullptr;
}

int TSplitter::SizeAfterDrag(int delta) const {
    TControl* neighbour = Neighbour();
    if (!neighbour)
        return 0;
    const bool vertical = Vertical();
    const int current = vertical ? neighbour->Width() : neighbour->Height();
    const bool grows = Align() == TAlign::alLeft || Align() == TAlign::alTop;
    // From 200, a delta of 50 gives 250 with left or top alignment, 150 otherwise.
    int size = current + (grows ? delta : -delta);
    // Room: what the parent has, less every other control docked on this axis.
    const QRect client = parentWidget()->contentsRect();
    const int others = DockLayout::Of(parentWidget())
                           ->TakenAlong(vertical ? Qt::Horizontal : Qt::Vertical, neighbour);
    // With a client width of 600 and 100 taken by others, room is 470, so a size of 500 becomes
    // 470.
    const int room = (vertical ? client.width() : client.height()) - others - MinSize();
    size = std::min(size, room);
    // The cap comes first, so a room of 30 or less also closes the neighbour; 31 stays 31.
    return size <= MinSize() ? 0 : size;
}

int TSplitter::Offset(const QPoint& global) const {
    const QPoint d = global - pressedAt_;
    return Vertical() ? d.x() : d.y();
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt_ = event->globalPosition().toPoint();
    if (!line_)
        line_ = new SplitterLine(parentWidget());
    line_->setGeometry(geometry());
    line_->show();
    line_->raise();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!line_ || !line_->isVisible())
        return;
    const int d = Offset(event->globalPosition().toPoint());
    // Measured from the splitter's unmoved geometry, so offsets do not add up from one move to the
    // next.
    line_->setGeometry(geometry().translated(Vertical() ? d : 0, Vertical() ? 0 : d));
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!line_ || !line_->isVisible())
        return;
    line_->hide();
    if (TControl* neighbour = Neighbour()) {
        const int size = SizeAfterDrag(Offset(event->globalPosition().toPoint()));
        Vertical() ? neighbour->SetWidth(size) : neighbour->SetHeight(size);
        DockLayout::Of(parentWidget())->DockNow();
    }
}
