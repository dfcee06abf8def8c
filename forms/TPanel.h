#pragma once

#include "TControl.h"

#include <QColor>
#include <QFrame>

enum class TBevel { bvNone, bvLowered, bvRaised };

// A container that docks its aligned children; its outer bevel is one pixel.
class TPanel : public QFrame, public TControl {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);

    void SetBevelOuter(TBevel bevel);
    void SetColor(const QColor& color);
    QColor Color() const;
    void SetCaption(const QString& caption);
    const QString& Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};
