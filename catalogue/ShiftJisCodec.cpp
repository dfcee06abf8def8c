#include "ShiftJisCodec.h"

// Placeholder until the code page 932 tables land.
QString ShiftJisCodec::Decode(QByteArrayView bytes) { return QString::fromLatin1(bytes); }
QByteArray ShiftJisCodec::Encode(const QString& text) { return text.toLatin1(); }
QByteArray ShiftJisCodec::EncodeLossy(const QString& text) { return text.toLatin1(); }
