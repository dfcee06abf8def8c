#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>

// The artist filter: an artist passes when it begins with the filter,
// letters folded, no blanks removed. In Shift-JIS the filter compares byte
// by byte and folds a to z (it knows nothing of double-byte characters); in
// UTF-8 it compares characters, Unicode case folded, and cuts none.
//
// An artist's head (its first bytes folded as the filter folds them, with
// their count, in one word) decides most filters alone, so a keystroke scans
// a flat array of heads instead of visiting every row.
class ArtistFilter {
public:
    ArtistFilter(QByteArrayView filter, TextEncoding encoding);

    static quint32 Head(QByteArrayView artist, TextEncoding encoding);

    // False when the artist of that head cannot pass.
    bool MayPass(quint32 head) const {
        return ((head ^ headValue_) & headMask_) == 0 && (head & 0xFF) >= headCount_;
    }
    // Whether MayPass is the whole answer; if not, Passes is asked as well.
    bool HeadDecides() const { return headDecides_; }
    // The whole rule.
    bool Passes(QByteArrayView artist) const;

private:
    QByteArray filter_;
    TextEncoding encoding_;
    quint32 headValue_ = 0;
    quint32 headMask_ = 0;
    quint32 headCount_ = 0;
    bool headDecides_ = false;
};
