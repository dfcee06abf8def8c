#include "KanjiReadings.h"

#include <mecab.h>

#include <memory>

namespace {

// A tagger keeps the state of its parse: one per thread, made once. The
// dictionary it maps is shared by the kernel.
MeCab::Tagger* Tagger() {
    thread_local std::unique_ptr<MeCab::Tagger> tagger(MeCab::createTagger("-Oyomi"));
    return tagger.get();
}

} // namespace

bool KanjiReadings::HasKanji(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || u == u'々' ||
            (u >= 0xF900 && u <= 0xFAFF) || c.isSurrogate())
            return true;
    }
    return false;
}

QString KanjiReadings::Of(const QString& text) {
    if (!HasKanji(text))
        return {};
    MeCab::Tagger* tagger = Tagger();
    if (!tagger)
        return {};
    const QByteArray utf8 = text.toUtf8();
    const char* parsed = tagger->parse(utf8.constData(), size_t(utf8.size()));
    return parsed ? QString::fromUtf8(parsed).trimmed() : QString();
}
