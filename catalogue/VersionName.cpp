#include "VersionName.h"

#include "SyncConflictName.h"

#include <core/ComputerId.h>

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

QString VersionName::Format(const QDateTime& time, int sequence, const QString& computer) const {
    return stem_ + QLatin1Char('-') + time.toString(kTimeFormat) + SequenceSuffix(sequence) +
           (computer.isEmpty() ? QString() : QLatin1Char('-') + computer) + kExtension;
}

std::optional<VersionName::Parsed> VersionName::Parse(const QString& name) const {
    // A sync tool's copy of a version, kept when two computers wrote one
    // name: a version of the same time.
    if (const std::optional<QString> original = SyncConflictName::Original(name))
        return Parse(*original);
    const qsizetype prefix = stem_.size() + 1;
    if (!name.startsWith(stem_ + QLatin1Char('-')) || !name.endsWith(kExtension) ||
        name.size() < prefix + kTimeLength + kExtension.size())
        return std::nullopt;
    const QStringView timeText = QStringView(name).mid(prefix, kTimeLength);
    for (qsizetype i = 0; i < timeText.size(); ++i) {
        const QChar c = timeText[i];
        if (i == 8 ? c != u'-' : (c < u'0' || c > u'9'))
            return std::nullopt;
    }
    // Read digit by digit: every save lists the versions twice, and the
    // general parser of dates and times took most of the time that costs.
    const auto number = [&timeText](qsizetype at, qsizetype length) {
        int value = 0;
        for (qsizetype i = at; i < at + length; ++i)
            value = value * 10 + (timeText[i].unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime clock(number(9, 2), number(11, 2), number(13, 2));
    const QDateTime time(date, clock);
    // A date or time that does not exist (a 31st of a short month, a local
    // time skipped by a change of clocks) is no version's name.
    if (!date.isValid() || !clock.isValid() || !time.isValid() || time.date() != date ||
        time.time() != clock)
        return std::nullopt;
    QStringView suffix = QStringView(name).mid(
        prefix + kTimeLength, name.size() - prefix - kTimeLength - kExtension.size());
    QString computer;
    const qsizetype dash = suffix.lastIndexOf(u'-');
    if (dash >= 0) {
        if (!ComputerId::IsId(suffix.sliced(dash + 1)))
            return std::nullopt;
        computer = suffix.sliced(dash + 1).toString();
        suffix.truncate(dash);
    }
    const std::optional<int> sequence = ParseSequence(suffix);
    // Only the name this time and sequence give: one spelling per version.
    if (!sequence || SequenceSuffix(*sequence) != suffix)
        return std::nullopt;
    return Parsed{time, *sequence, computer};
}

bool VersionName::IsTemporary(const QString& name) const {
    // AtomicFile names a save's temporary ".<name>.saving-XXXXXX".
    return name.startsWith(QLatin1Char('.') + stem_ + QLatin1Char('-')) &&
           name.contains(kExtension + QStringLiteral(".saving-"));
}
