#pragma once

#include <QString>

// The desktop's real modal dialogs behind the Environment hooks.
class MessageDialogs {
public:
    // "確認" with a question icon, Yes default, No on Esc; only Yes returns true.
    static bool Confirm(const QString& message);
    static void Error(const QString& caption, const QString& message);
};
