#pragma once

#include <core/TextEncoding.h>

#include <QByteArrayView>

// One line of a settings file (without its line end), classified the way the
// private-profile functions read it.
class IniLine {
public:
    enum class Kind {
        Blank,   // nothing but blanks
        Comment, // first non-blank character is ";"
        Section, // "[" name "]"; the name runs to the last "]"
        Key,     // name "=" value
        Other,   // any other text: no key, but part of its section
    };

    static IniLine Parse(QByteArrayView content, TextEncoding encoding = TextEncoding::ShiftJis);

    Kind kind() const { return kind_; }
    // The section's or key's name, trimmed of blanks.
    QByteArrayView name() const { return name_; }
    // Where the key's value lies in the line, trimmed of blanks (quotes kept).
    qsizetype valueStart() const { return valueStart_; }
    qsizetype valueEnd() const { return valueEnd_; }

private:
    Kind kind_ = Kind::Blank;
    QByteArrayView name_;
    qsizetype valueStart_ = 0;
    qsizetype valueEnd_ = 0;
};
