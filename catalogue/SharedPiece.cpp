/*
 * Takes a second reference to whole's block and narrows it to the piece, so no bytes are copied.
 */
#include "SharedPiece.h"

#include <utility>

QByteArray SharedPiece::Of(const QByteArray& whole, QByteArrayView piece) {
    QByteArray::DataPointer shared = QByteArray(whole).data_ptr();
    if (piece.isEmpty() || !shared.isMutable())
        return piece.toByteArray();
    shared.ptr = const_cast<char*>(piece.data());
    shared.size = piece.size();
    return QByteArray(std::move(shared));
}
