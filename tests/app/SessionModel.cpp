/*
 * Predicts what the editor shows for a stored record and what a save of the editor stores, without
 * asking the window. ShownFor and FromEditor are opposite directions: one drops the blank that
 * ends artist and title, the other puts it back. Load and NewRecord set shown and baseline
 * together, so later typing is the difference between them.
 */
#include "SessionModel.h"

#include <QFileInfo>

const QString SessionModel::kAddModePrompt =
    QStringLiteral("右ファイル一覧からダブルクリックで楽譜を選択→");
const QString SessionModel::kNotFound = QStringLiteral("ファイルが見つからない");

namespace {
QString WithoutAppendedBlank(const QString& stored) {
    return stored.endsWith(QLatin1Char(' ')) ? stored.chopped(1) : stored;
}
} // namespace

SessionModel::Record SessionModel::FromEditor() const {
    // The not-found text stands in for a path whose file is missing. A save keeps the path the
    // record was loaded with: "/nonexistent/a.pdf" is stored again, not the text.
    const QString path = shown.path == kNotFound && loaded ? loaded->at(3) : shown.path;
    return {QString::number(shown.category), shown.artist + QLatin1Char(' '),
            shown.title + QLatin1Char(' '), path, shown.memo};
}

SessionModel::Editor SessionModel::ShownFor(const Record& record) {
    Editor e;
    e.category = record[0].toInt();
    // A category outside 0 to 4 selects nothing, which is -1.
    if (e.category < 0 || e.category > 4)
        e.category = -1;
    e.artist = WithoutAppendedBlank(record[1]);
    e.title = WithoutAppendedBlank(record[2]);
    e.path = record[3].isEmpty() || QFileInfo(record[3]).isFile() ? record[3] : kNotFound;
    e.memo = record[4];
    return e;
}

bool SessionModel::NeedsUnicode(const Record& record) {
    return record.join(QString()).contains(QChar(u'ö'));
}

void SessionModel::Load(const Record& record) {
    shown = ShownFor(record);
    baseline = shown;
    loaded = record;
    deletedHere = false;
}

void SessionModel::NewRecord() {
    shown = Editor{3, {}, {}, kAddModePrompt, {}, true};
    baseline = shown;
    loaded.reset();
    deletedHere = false;
}

QList<SessionModel::Record> SessionModel::Filtered(bool byCategory, int category,
                                                   const QString& artistPrefix) const {
    QList<Record> out;
    for (const Record& r : catalogue) {
        if (byCategory && r[0].toInt() != category)
            continue;
        // An empty prefix lets every artist through.
        if (!r[1].startsWith(artistPrefix, Qt::CaseInsensitive))
            continue;
        out << r;
    }
    return out;
}

QString SessionModel::Text(const Record& record) {
    return QLatin1Char('[') + record.join(QLatin1Char('|')) + QLatin1Char(']');
}

QString SessionModel::Text(const Editor& e) {
    return QStringLiteral("{%1 %2|%3|%4|%5|%6}")
        .arg(e.add ? QStringLiteral("add") : QStringLiteral("change"))
        .arg(e.category)
        .arg(e.artist, e.title, e.path, e.memo);
}
