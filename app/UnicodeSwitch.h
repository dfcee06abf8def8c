#pragma once

#include <core/TextEncoding.h>

#include <QString>

class EEncodingError;
class ScoreList;

// The way out when a name has a character Shift-JIS cannot hold (Björk,
// Beyoncé): the user may switch the catalogue and the settings file to
// UTF-8. The original Windows program cannot read them afterwards, so it is
// asked, never done silently; the Shift-JIS files stay beside them.
class UnicodeSwitch {
public:
    // Whether switching would let the refused text be stored: the character
    // is one UTF-8 holds, and one of the files is still Shift-JIS.
    static bool Mends(const EEncodingError& refusal, TextEncoding catalogue, TextEncoding settings);
    // The question put to the user, after the refusal's own message.
    static QString Question(const EEncodingError& refusal);
    // Switches the catalogue (taking in what was changed elsewhere), then the
    // settings file; each keeps its Shift-JIS bytes as ShiftJisCopy::PathOf
    // it. A catalogue this list holds in UTF-8 already is left alone, so a
    // switch whose settings file failed is finished by running it again.
    // Returns what the status bar says. Before either file changes, throws
    // EFCreateError or EIniFileException for a file, or the copy of one,
    // that cannot be written, and what ScoreList::SwitchToUtf8 throws; after
    // the catalogue switched, an Exception that says so and why the settings
    // file did not.
    static QString Run(ScoreList& list, const QString& settingsPath);
};
