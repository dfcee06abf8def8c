#pragma once

#include "TControl.h"

#include <QColor>
#include <QLabel>

// A read-only text box with a soft bevel. Long paths wrap at their separators.
class TStaticText : public QLabel, public TControl {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* parent);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetColor(const QColor& color);
    QColor Color() const;

private:
    QString caption_;
};
