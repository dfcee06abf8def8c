#include "ArtistFilter.h"

#include <core/TextBytes.h>

#include <QChar>

#include <algorithm>
#include <array>

namespace {

// A head holds this many folded bytes above a byte of their count.
constexpr qsizetype kHeadBytes = 3;

// Bytes a to z count as A to Z, one byte at a time: the filter knows nothing
// of double-byte characters, so a second byte in that range folds as well.
unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x61 && u <= 0x7A) ? static_cast<unsigned char>(u - 0x20) : u;
}

// The first filter.size() bytes of the artist equal the filter, letters
// folded; a shorter artist never matches.
bool ShiftJisStartsWith(QByteArrayView artist, QByteArrayView filter) {
    if (artist.size() < filter.size())
        return false;
    for (qsizetype i = 0; i < filter.size(); ++i) {
        if (Fold(artist[i]) != Fold(filter[i]))
            return false;
    }
    return true;
}

// The code point at pos, pos moved past it. A byte that starts no
// well-formed character stands for itself, apart from every character.
char32_t NextCodePoint(QByteArrayView text, qsizetype& pos) {
    const qsizetype length = TextBytes::CharLength(TextEncoding::Utf8, text, pos);
    const auto lead = static_cast<unsigned char>(text[pos]);
    char32_t u = 0;
    if (length == 1) {
        u = lead < 0x80 ? lead : 0x110000 + lead;
    } else {
        u = lead & (0x7F >> length);
        for (qsizetype i = 1; i < length; ++i)
            u = (u << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    pos += length;
    return u;
}

char32_t CaseFolded(char32_t u) {
    return u < 0x110000 ? QChar::toCaseFolded(u) : u;
}

// The artist begins with as many characters as the filter holds, equal but
// for case (Unicode case folding, so "björk" finds "Björk").
bool Utf8StartsWith(QByteArrayView artist, QByteArrayView filter) {
    qsizetype a = 0;
    qsizetype f = 0;
    while (f < filter.size()) {
        if (a >= artist.size())
            return false;
        const auto ab = static_cast<unsigned char>(artist[a]);
        const auto fb = static_cast<unsigned char>(filter[f]);
        if (ab < 0x80 && fb < 0x80) {
            // Most names are ASCII: no decoding for them.
            if (Fold(static_cast<char>(ab)) != Fold(static_cast<char>(fb)))
                return false;
            ++a;
            ++f;
            continue;
        }
        if (CaseFolded(NextCodePoint(artist, a)) != CaseFolded(NextCodePoint(filter, f)))
            return false;
    }
    return true;
}

// The first bytes of a text as the filter compares them, at most a head
// and one more character: enough to tell whether a filter fits in a head.
class FoldedStart {
public:
    FoldedStart(QByteArrayView text, TextEncoding encoding) {
        if (encoding == TextEncoding::Utf8) {
            for (qsizetype pos = 0; pos < text.size() && size_ <= kHeadBytes;)
                AppendCode(CaseFolded(NextCodePoint(text, pos)));
        } else {
            for (qsizetype i = 0; i < text.size() && size_ <= kHeadBytes; ++i)
                Append(Fold(text[i]));
        }
    }
    // Whether the text folds to no more bytes than a head holds.
    bool FitsHead() const { return size_ <= kHeadBytes; }
    // The head: the first bytes, high first, above a byte of their count.
    quint32 Head() const {
        const qsizetype count = std::min(kHeadBytes, size_);
        quint32 head = 0;
        for (qsizetype i = 0; i < kHeadBytes; ++i)
            head = (head << 8) | (i < count ? bytes_[static_cast<size_t>(i)] : 0u);
        return (head << 8) | static_cast<quint32>(count);
    }
    qsizetype HeadCount() const { return std::min(kHeadBytes, size_); }

private:
    void Append(char32_t b) {
        bytes_[static_cast<size_t>(size_++)] = static_cast<unsigned char>(b);
    }
    // UTF-8 for a code point, 0xFF and the byte itself for a byte that starts
    // no character. 0xFF starts no UTF-8 sequence, so no code is the start of
    // another, and one text's codes start another's exactly when its
    // characters start the other's.
    void AppendCode(char32_t u) {
        if (u < 0x80) {
            Append(u);
        } else if (u < 0x800) {
            Append(0xC0 | (u >> 6));
            Append(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            Append(0xE0 | (u >> 12));
            Append(0x80 | ((u >> 6) & 0x3F));
            Append(0x80 | (u & 0x3F));
        } else if (u < 0x110000) {
            Append(0xF0 | (u >> 18));
            Append(0x80 | ((u >> 12) & 0x3F));
            Append(0x80 | ((u >> 6) & 0x3F));
            Append(0x80 | (u & 0x3F));
        } else {
            Append(0xFF);
            Append(u - 0x110000);
        }
    }

    // A head's bytes and a last character of up to four.
    std::array<unsigned char, kHeadBytes + 4> bytes_{};
    qsizetype size_ = 0;
};

} // namespace

ArtistFilter::ArtistFilter(QByteArrayView filter, TextEncoding encoding)
    : filter_(filter.toByteArray()), encoding_(encoding) {
    const FoldedStart folded(filter, encoding);
    headValue_ = folded.Head();
    headCount_ = static_cast<quint32>(folded.HeadCount());
    for (qsizetype i = 0; i < folded.HeadCount(); ++i)
        headMask_ |= 0xFFu << (8 * (kHeadBytes - i));
    headDecides_ = folded.FitsHead();
}

quint32 ArtistFilter::Head(QByteArrayView artist, TextEncoding encoding) {
    return FoldedStart(artist, encoding).Head();
}

bool ArtistFilter::Passes(QByteArrayView artist) const {
    return encoding_ == TextEncoding::Utf8 ? Utf8StartsWith(artist, filter_)
                                           : ShiftJisStartsWith(artist, filter_);
}
