#pragma once

#include <QLocale>

// The locale whose collation orders the catalogue and the folder lists: the
// desktop's, except that a C or POSIX locale (no language at all, common on
// minimal set-ups) collates as Japanese, the program's language. Code-point
// order puts every hiragana before every katakana and full-width letters
// after every kanji, which is no order a user looks for.
QLocale CollationLocale(const QLocale& system = QLocale::system());
