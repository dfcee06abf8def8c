#pragma once

#include "TControl.h"

#include <QComboBox>

// A drop-down list with an editable text field. ItemIndex is the selected
// item, -1 when the text names none. Only the user's changes raise OnChange.
class TComboBox : public QComboBox, public TControl {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent);

    void SetItems(const QStringList& items);
    int ItemIndex() const;
    // An index outside the items leaves no item selected and an empty text.
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }

    TNotifyEvent OnChange;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
