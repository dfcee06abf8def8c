#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The bytes of a settings file, read and edited the way the private-profile
// functions do: names match ignoring ASCII letter case, the first matching
// section and key win, and an edit touches only the bytes it must.
class IniDocument {
public:
    // bytes: the file's text after its byte-order mark, in encoding.
    explicit IniDocument(QByteArray bytes = {}, TextEncoding encoding = TextEncoding::ShiftJis);

    const QByteArray& bytes() const { return bytes_; }

    // The key's value, trimmed and with one pair of matching quotes removed;
    // nothing when the section or the key is missing.
    std::optional<QByteArray> Value(QByteArrayView section, QByteArrayView key) const;

    // Replaces the key's value in place, or adds the key at the end of its
    // section, or appends the section with the key. New lines end in CR LF.
    // Value gives the value back exactly: one that reading would trim or
    // unquote is written inside double quotes, any other as it is. The
    // caller keeps line breaks out of the names and the value.
    void SetValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

private:
    struct Found;
    Found Find(QByteArrayView section, QByteArrayView key) const;

    QByteArray bytes_;
    TextEncoding encoding_;
};
