#pragma once

#include <QString>

// The desktop's real modal dialogs behind the Environment hooks.
class MessageDialogs {
public:
    // "確認" with a question icon, Yes default, No on Esc; only Yes returns true.
    static bool Confirm(const QString& message);
    static void Error(const QString& caption, const QString& message);
    static void Inform(const QString& caption, const QString& message);
    // A modal list of rows with a button to take the chosen one; the row,
    // or -1 when the user cancels.
    static int ChooseRow(const QString& title, const QString& prompt, const QStringList& headers,
                         const QList<QStringList>& rows);
};
