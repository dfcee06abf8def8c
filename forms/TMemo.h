#pragma once

#include "TControl.h"

#include <QPlainTextEdit>

// A several-line text box with word wrap and no scroll bars.
class TMemo : public QPlainTextEdit, public TControl {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);

protected:
    QWidget* MouseTarget() const override { return viewport(); }
};
