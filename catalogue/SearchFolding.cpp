#include "SearchFolding.h"

#include <QRegularExpression>

#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

constexpr char16_t kKatakanaFirst = u'\u30A1'; // ァ
constexpr char16_t kKatakanaLast = u'\u30F6';  // ヶ
constexpr char16_t kToHiragana = 0x60;

// Small kana and their large forms.
constexpr std::pair<char16_t, char16_t> kSmall[] = {
    {u'ぁ', u'あ'}, {u'ぃ', u'い'}, {u'ぅ', u'う'}, {u'ぇ', u'え'}, {u'ぉ', u'お'},
    {u'ゃ', u'や'}, {u'ゅ', u'ゆ'}, {u'ょ', u'よ'}, {u'ゎ', u'わ'}, {u'ゕ', u'か'},
    {u'ゖ', u'け'}, {u'ぢ', u'じ'}, {u'づ', u'ず'},
};

QString Folded(const QString& text) {
    QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u >= kKatakanaFirst && u <= kKatakanaLast)
            c = QChar(char16_t(u - kToHiragana));
    }
    return folded;
}

// ICU's transliterators are not thread-safe: one per thread, made once.
icu::Transliterator* LatinToHiragana() {
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Latin-Hiragana", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return transliterator.get();
}

} // namespace

namespace {

// The long-vowel mark and small "tsu" left out, small kana as large.
QString WithoutMarks(const QString& folded) {
    QString kana;
    kana.reserve(folded.size());
    for (const QChar c : folded) {
        const char16_t u = c.unicode();
        if (u == u'ー' || u == u'っ')
            continue;
        char16_t large = u;
        for (const auto& [small, to] : kSmall) {
            if (u == small)
                large = to;
        }
        kana.append(QChar(large));
    }
    return kana;
}

} // namespace

QString SearchFolding::Kana(const QString& text) {
    return WithoutMarks(Folded(text));
}

QString SearchFolding::Loose(const QString& text) {
    const QString decomposed = Folded(text).normalized(QString::NormalizationForm_D);
    QString loose;
    loose.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const char16_t u = c.unicode();
        // The combining voiced and semi-voiced sound marks.
        if (u == 0x3099 || u == 0x309A)
            continue;
        // ず and づ sound alike, so do じ and ぢ: without their marks, す
        // and つ, し and ち.
        loose.append(u == u'つ' ? QChar(u'す') : u == u'ち' ? QChar(u'し') : c);
    }
    return WithoutMarks(loose.normalized(QString::NormalizationForm_C));
}

QString SearchFolding::FromRomaji(const QString& text) {
    static const QRegularExpression latin(QStringLiteral("^[a-z0-9 ]*[a-z][a-z0-9 ]*$"));
    QString romaji = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    if (!latin.match(romaji).hasMatch())
        return {};
    // Kunrei spellings as Hepburn, which the transliterator reads.
    static const std::pair<QRegularExpression, QString> kunrei[] = {
        {QRegularExpression(QStringLiteral("sy([auo])")), QStringLiteral("sh\\1")},
        {QRegularExpression(QStringLiteral("ty([auo])")), QStringLiteral("ch\\1")},
        {QRegularExpression(QStringLiteral("zy([auo])")), QStringLiteral("j\\1")},
        {QRegularExpression(QStringLiteral("si")), QStringLiteral("shi")},
        {QRegularExpression(QStringLiteral("ti")), QStringLiteral("chi")},
        {QRegularExpression(QStringLiteral("tu")), QStringLiteral("tsu")},
        {QRegularExpression(QStringLiteral("(?<![sc])hu")), QStringLiteral("fu")},
        {QRegularExpression(QStringLiteral("zi")), QStringLiteral("ji")},
    };
    for (const auto& [pattern, hepburn] : kunrei)
        romaji.replace(pattern, hepburn);
    // Consonants at the end are a syllable still being typed ("robins"):
    // the kana before them are what can be matched.
    static const QRegularExpression unfinished(QStringLiteral("[b-df-hj-mp-tv-z]+$"));
    romaji.remove(unfinished);
    icu::Transliterator* transliterator = LatinToHiragana();
    if (!transliterator)
        return {};
    icu::UnicodeString converted(false, reinterpret_cast<const UChar*>(romaji.utf16()),
                                 int32_t(romaji.size()));
    converted = icu::UnicodeString(converted); // writable copy
    transliterator->transliterate(converted);
    const QString hiragana(reinterpret_cast<const QChar*>(converted.getBuffer()),
                           converted.length());
    return Kana(hiragana);
}
