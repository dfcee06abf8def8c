#include "VersionName.h"

namespace {

const QString kExtension = QStringLiteral(".csv");
const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss");
constexpr int kTimeLength = 15; // YYYYMMDD-HHMMSS

QString SequenceSuffix(int sequence) {
    if (sequence <= 0)
        return {};
    const QString digits = QString::number(sequence);
    if (digits.size() == 1)
        return QLatin1Char('_') + digits;
    return QLatin1Char('_') + QChar(char16_t(u'a' + (digits.size() - 2))) + digits;
}

std::optional<int> ParseSequence(QStringView suffix) {
    if (suffix.isEmpty())
        return 0;
    if (suffix.size() < 2 || suffix[0] != u'_')
        return std::nullopt;
    QStringView digits = suffix.mid(1);
    if (digits[0] >= u'a' && digits[0] <= u'z') {
        const qsizetype length = digits[0].unicode() - u'a' + 2;
        digits = digits.mid(1);
        if (digits.size() != length)
            return std::nullopt;
    } else if (digits.size() != 1) {
        return std::nullopt;
    }
    if (digits[0] == u'0')
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int sequence = digits.toInt(&ok);
    return ok ? std::optional<int>(sequence) : std::nullopt;
}

} // namespace

VersionName::VersionName(QString stem) : stem_(std::move(stem)) {}

QString VersionName::Format(const QDateTime& time, int sequence) const {
    return stem_ + QLatin1Char('-') + time.toString(kTimeFormat) + SequenceSuffix(sequence) +
           kExtension;
}

std::optional<VersionName::Parsed> VersionName::Parse(const QString& name) const {
    const qsizetype prefix = stem_.size() + 1;
    if (!name.startsWith(stem_ + QLatin1Char('-')) || !name.endsWith(kExtension) ||
        name.size() < prefix + kTimeLength + kExtension.size())
        return std::nullopt;
    const QString timeText = name.mid(prefix, kTimeLength);
    for (qsizetype i = 0; i < timeText.size(); ++i) {
        const QChar c = timeText[i];
        if (i == 8 ? c != u'-' : (c < u'0' || c > u'9'))
            return std::nullopt;
    }
    const QDateTime time = QDateTime::fromString(timeText, kTimeFormat);
    if (!time.isValid())
        return std::nullopt;
    const QStringView suffix = QStringView(name).mid(
        prefix + kTimeLength, name.size() - prefix - kTimeLength - kExtension.size());
    const std::optional<int> sequence = ParseSequence(suffix);
    if (!sequence)
        return std::nullopt;
    // Only the name this time and sequence give: one spelling per version.
    if (Format(time, *sequence) != name)
        return std::nullopt;
    return Parsed{time, *sequence};
}

bool VersionName::IsTemporary(const QString& name) const {
    // AtomicFile names a save's temporary ".<name>.saving-XXXXXX".
    return name.startsWith(QLatin1Char('.') + stem_ + QLatin1Char('-')) &&
           name.contains(kExtension + QStringLiteral(".saving-"));
}
