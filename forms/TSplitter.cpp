#include "TSplitter.h"

#include "AlignArranger.h"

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
    if (!parent)
        return nullptr;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        TControl* c = w && w != this ? TControl::Of(w) : nullptr;
        if (!c || c->Align() != Align() || w->isHidden())
            continue;
        const QRect g = w->geometry();
        const bool touches = (Align() == TAlign::alLeft && g.right() + 1 == x()) ||
                             (Align() == TAlign::alRight && g.left() == x() + width()) ||
                             (Align() == TAlign::alTop && g.bottom() + 1 == y()) ||
                             (Align() == TAlign::alBottom && g.top() == y() + height());
        if (touches)
            return c;
    }
    return nullptr;
}

int TSplitter::SizeAfterDrag(int delta) const {
    TControl* neighbour = Neighbour();
    if (!neighbour)
        return 0;
    const bool vertical = Vertical();
    const int current = vertical ? neighbour->Width() : neighbour->Height();
    const bool grows = Align() == TAlign::alLeft || Align() == TAlign::alTop;
    int size = current + (grows ? delta : -delta);
    // Room: what the parent has, less every other control docked on this axis.
    const QRect client = AlignArranger::ClientRect(parentWidget());
    int others = 0;
    for (QObject* child : parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        TControl* c = w ? TControl::Of(w) : nullptr;
        if (!c || c == neighbour || w->isHidden())
            continue;
        const TAlign a = c->Align();
        if (vertical && (a == TAlign::alLeft || a == TAlign::alRight))
            others += w->width();
        else if (!vertical && (a == TAlign::alTop || a == TAlign::alBottom))
            others += w->height();
    }
    const int room = (vertical ? client.width() : client.height()) - others - MinSize();
    size = std::min(size, room);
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
    line_->setGeometry(geometry().translated(Vertical() ? d : 0, Vertical() ? 0 : d));
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!line_ || !line_->isVisible())
        return;
    line_->hide();
    if (TControl* neighbour = Neighbour()) {
        const int size = SizeAfterDrag(Offset(event->globalPosition().toPoint()));
        Vertical() ? neighbour->SetWidth(size) : neighbour->SetHeight(size);
    }
}
