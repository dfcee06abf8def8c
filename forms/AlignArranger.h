#pragma once

#include <QRect>

class QWidget;

// Docks the aligned child controls of a container into its client rectangle:
// top, bottom, left and right controls take their edge in turn (each group in
// order of its designed position), and a client control fills the rest.
class AlignArranger {
public:
    static void Arrange(QWidget* parent, const QRect& client);
    // The parent's client rectangle (inside a frame's bevel).
    static QRect ClientRect(const QWidget* parent);
};
