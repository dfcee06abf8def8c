#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list shown for the user to look over and act on: rows under column
// headers, with a button for each action and one to close it.
struct ListRequest {
    QString title;
    QString prompt;
    QStringList headers;
    QList<QStringList> rows;
    // The actions, left to right; the first is the default. An action needs
    // a chosen row only when the caller says so by checking ListChoice::row.
    QStringList buttons;
};

// What the user did: the action's index in ListRequest::buttons (-1 when the
// list was closed) and the row chosen then (-1 for none).
struct ListChoice {
    int button = -1;
    int row = -1;
};
