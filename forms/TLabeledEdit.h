#pragma once

#include "TControl.h"

#include <QColor>
#include <QLineEdit>

class QLabel;

enum class TEditCharCase { ecNormal, ecUpperCase };

// A one-line text box with its caption label at its left. Assigning the text
// it already holds does nothing; any other assignment raises OnChange before
// it returns. Typing raises OnChange through the application's Dispatch.
class TLabeledEdit : public QLineEdit, public TControl {
    Q_OBJECT
public:
    explicit TLabeledEdit(QWidget* parent);

    QString Text() const { return text(); }
    void SetText(const QString& text);
    QLabel* EditLabel() const { return label_; }
    void SetLabelCaption(const QString& caption);
    void SetCharCase(TEditCharCase charCase);
    void SetColor(const QColor& color);
    QColor Color() const;

    TNotifyEvent OnChange;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void PlaceLabel();
    QLabel* label_;
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
};
