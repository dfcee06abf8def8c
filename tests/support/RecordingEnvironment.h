#pragma once

#include <forms/Environment.h>

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

// The desktop's services for a window or a control under test: every shell
// open, confirmation question and error box is recorded instead of shown or
// launched; the questions are answered from a script ("No" when it runs out).
class RecordingEnvironment {
public:
    // The services, for the program folder given (empty for a lone control).
    Environment Services(const QString& programFolder = {});
    // Makes the services the application's.
    void Install();

    QList<QUrl> opened;
    // The working folder each open was given (empty: the program's own).
    QStringList openedIn;
    QStringList questions;
    QList<bool> answers;
    QStringList errors;
    QStringList informed;
    // Each list shown, as its rows, and each request whole; answered from
    // choices (closed, when it runs out).
    QList<QList<QStringList>> lists;
    QList<ListRequest> requests;
    QList<ListChoice> choices;
    // Runs while a list is shown, as the user looks it over.
    std::function<void(const ListRequest&)> whileListShown;
    // Each folder chooser's title; answered from folders (cancelled, empty,
    // when it runs out).
    QStringList folderTitles;
    QStringList folders;
    // Each progress box's title. The wait spins until the work is done; with
    // cancelWaits set, the box's stop button is pressed at once.
    QStringList waits;
    bool cancelWaits = false;
};
