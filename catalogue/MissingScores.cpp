#include "MissingScores.h"

#include "RecordLine.h"
#include "ScanControl.h"
#include "TextCodec.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>

namespace {

// How many lines pass between two looks at the control: often enough for a
// prompt cancel, seldom enough to cost nothing.
constexpr int kLinesPerCheck = 256;

} // namespace

MissingScoresCheck MissingScores::Find(const QList<QByteArray>& lines, const PathResolver& resolve,
                                       ScanControl& control, TextEncoding encoding) {
    MissingScoresCheck check;
    control.AddTotal(static_cast<int>(lines.size()));
    std::array<QByteArray, 5> fields;
    const TextCodec codec(encoding);
    int reported = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (i % kLinesPerCheck == 0) {
            control.Advance(i - reported);
            reported = i;
            if (control.Cancelled()) {
                check.Cancelled = true;
                return check;
            }
        }
        if (!ReadRecordFields(lines[i], fields) || fields[3].isEmpty())
            continue;
        ++check.Checked;
        const QString path = codec.Decode(fields[3]);
        // Most paths name their file as read: one look at the disk. Only a
        // path that does not is handed to the resolver for its other spelling.
        if (QFileInfo(path).isFile())
            continue;
        if (resolve) {
            const QString onDisk = resolve(path);
            if (onDisk != path && QFileInfo(onDisk).isFile())
                continue;
        }
        check.Records.append({i, lines[i], fields[3], path, encoding});
        control.AddFound();
    }
    control.Advance(static_cast<int>(lines.size()) - reported);
    return check;
}

QList<MissingFolder> MissingScores::Folders(const QList<MissingRecord>& records) {
    QHash<QString, MissingFolder> folders;
    for (const MissingRecord& record : records) {
        qsizetype slash = record.Path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        QString folder = record.Path.left(slash);
        ++folders[folder].Here;
        for (;;) {
            ++folders[folder].Beneath;
            slash = folder.lastIndexOf(QLatin1Char('/'));
            if (slash <= 0)
                break;
            folder.truncate(slash);
        }
    }
    QList<MissingFolder> list;
    list.reserve(folders.size());
    for (auto it = folders.cbegin(); it != folders.cend(); ++it)
        list.append({it.key(), it->Here, it->Beneath});
    std::sort(list.begin(), list.end(),
              [](const MissingFolder& a, const MissingFolder& b) { return a.Folder < b.Folder; });
    return list;
}
