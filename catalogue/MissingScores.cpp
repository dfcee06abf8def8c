#include "MissingScores.h"

#include "RecordLine.h"
#include "ScanControl.h"
#include "StoredPath.h"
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
        // path that does not, or one from Windows, is handed to the resolver
        // for the file it names here.
        if (StoredPath::IsLinux(path) && QFileInfo(path).isFile())
            continue;
        if (resolve) {
            const QString onDisk = resolve(path);
            if (!onDisk.isEmpty() && onDisk != path && QFileInfo(onDisk).isFile())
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
        const QStringList above = StoredPath::Folders(record.Path);
        if (above.isEmpty())
            continue;
        ++folders[above.front()].Here;
        for (const QString& folder : above)
            ++folders[folder].Beneath;
    }
    QList<MissingFolder> list;
    list.reserve(folders.size());
    for (auto it = folders.cbegin(); it != folders.cend(); ++it)
        list.append({it.key(), it->Here, it->Beneath});
    std::sort(list.begin(), list.end(),
              [](const MissingFolder& a, const MissingFolder& b) { return a.Folder < b.Folder; });
    return list;
}
