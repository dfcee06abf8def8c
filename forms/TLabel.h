#pragma once

#include "TControl.h"

#include <QLabel>

// A caption; the window also keeps hidden labels as holders of its state.
class TLabel : public QLabel, public TControl {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
};
