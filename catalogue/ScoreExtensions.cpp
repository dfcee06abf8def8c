/*
 * Brings extensions into one normal form and tests file names against them. Defaults and the
 * pieces Parse splits off both go through the constructor, which puts each entry in list_ for
 * order and in set_ for lookup. Text joins with a comma and blank, both separators to Parse, so a
 * parsed list survives the round trip.
 */
#include "ScoreExtensions.h"

#include <QRegularExpression>

QStringList ScoreExtensions::Defaults() {
    return {QStringLiteral("pdf"),  QStringLiteral("gp"),       QStringLiteral("gp3"),
            QStringLiteral("gp4"),  QStringLiteral("gp5"),      QStringLiteral("gpx"),
            QStringLiteral("gp7"),  QStringLiteral("tg"),       QStringLiteral("ptb"),
            QStringLiteral("txt"),  QStringLiteral("png"),      QStringLiteral("jpg"),
            QStringLiteral("jpeg"), QStringLiteral("musicxml"), QStringLiteral("mxl"),
            QStringLiteral("mid")};
}

ScoreExtensions::ScoreExtensions(const QStringList& extensions) {
    for (const QString& given : extensions) {
        QString extension = given.trimmed();
        // Matches looks up what follows the dot, so "..PDF" must become "pdf".
        while (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        extension = extension.toLower();
        // An empty entry would make Matches accept names ending in a dot, such as "song.".
        if (extension.isEmpty() || set_.contains(extension))
            continue;
        set_.insert(extension);
        list_.append(extension);
    }
}

ScoreExtensions ScoreExtensions::Parse(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,、\\s]+"));
    return ScoreExtensions(text.split(separators, Qt::SkipEmptyParts));
}

QString ScoreExtensions::Text() const {
    return list_.join(QStringLiteral(", "));
}

bool ScoreExtensions::Matches(QStringView fileName) const {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // Most names are ASCII; lower-casing them needs no allocation beyond the
    // short extension itself.
    return set_.contains(fileName.sliced(dot + 1).toString().toLower());
}
