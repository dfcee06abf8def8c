#pragma once

#include <QByteArrayView>

// How the catalogue and the settings file hold their texts. A file without a
// byte-order mark is Shift-JIS (code page 932), as the original program
// writes it; a file the user switched to Unicode starts with the UTF-8 mark,
// so each file says what it is.
enum class TextEncoding { ShiftJis, Utf8 };

class TextEncodingMark {
public:
    static constexpr QByteArrayView kUtf8 = "\xEF\xBB\xBF";

    // The encoding a file's bytes declare.
    static TextEncoding Of(QByteArrayView fileBytes) {
        return fileBytes.startsWith(kUtf8) ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    }
    // The file's bytes after its mark.
    static QByteArrayView Body(QByteArrayView fileBytes) {
        return Of(fileBytes) == TextEncoding::Utf8 ? fileBytes.sliced(kUtf8.size()) : fileBytes;
    }
    // What a file in the encoding starts with.
    static QByteArrayView For(TextEncoding encoding) {
        return encoding == TextEncoding::Utf8 ? kUtf8 : QByteArrayView();
    }
};
