#pragma once

#include "ListRequest.h"

#include <QString>

#include <functional>

// The desktop's real modal dialogs behind the Environment hooks.
class MessageDialogs {
public:
    // "確認" with a question icon, Yes default, No on Esc; only Yes returns true.
    static bool Confirm(const QString& message);
    static void Error(const QString& caption, const QString& message);
    static void Inform(const QString& caption, const QString& message);
    // A modal list of rows with the request's buttons and one to close it.
    static ListChoice ShowList(const ListRequest& request);
    // The desktop's folder chooser.
    static QString ChooseFolder(const QString& title, const QString& start);
    // A modal progress box with a button to stop the work; see
    // Environment::WaitFor.
    static void WaitFor(const QString& title, const std::function<bool()>& finished,
                        const std::function<QString()>& progress,
                        const std::function<void()>& cancel);
};
