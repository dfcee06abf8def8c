/*
 * Turns a folder scan into a preview of record lines, and the accepted part of that preview into
 * catalogue changes. Each file in the scan's main list ends up in one place: already catalogued,
 * refused with a reason, or accepted with its line. The encoding read from the catalogued paths is
 * used for every path and line and travels with the changes.
 */
#include "BatchImport.h"

#include "CataloguedPaths.h"
#include "ScanControl.h"
#include "ScoreExtensions.h"
#include "ScoreFileRecord.h"
#include "ScoreFileScan.h"
#include "TextCodec.h"
#include <core/EEncodingError.h>
#include <core/Exception.h>

#include <QHash>

#include <algorithm>

QList<CatalogueChange> ImportPreview::Changes() const {
    QList<CatalogueChange> changes;
    changes.reserve(Lines.size());
    for (const QByteArray& line : Lines)
        changes.append({CatalogueChange::Kind::Add, {}, line, -1, true, Encoding});
    return changes;
}

ImportPreview BatchImport::Preview(const QString& root, const ScoreExtensions& extensions,
                                   const CataloguedPaths& catalogued, ScanControl& control,
                                   const FolderMapping& mapping) {
    const ScannedFiles scan = ScoreFileScan::Run(
        root, [&extensions](const QString& name) { return extensions.Matches(name); }, control);
    ImportPreview preview;
    preview.Encoding = catalogued.Encoding();
    if (scan.Cancelled) {
        preview.Cancelled = true;
        return preview;
    }
    preview.UnreadableFolders = scan.UnreadableFolders;
    for (const QString& path : scan.NotUtf8)
        preview.Refused.append(
            {path, QStringLiteral("名前が UTF-8 で書かれていないため登録できません")});
    // Two names Shift-JIS spells alike (～ and the WAVE DASH) would store one
    // path twice: the first file in path order gets it.
    QHash<QByteArray, QString> adding;
    for (const QString& path : scan.Files) {
        // The fresh preview drops everything gathered so far. Its initialiser is positional: five
        // empty lists, then Cancelled, so the order of the struct's fields matters here.
        if (control.Cancelled())
            return ImportPreview{{}, {}, {}, {}, {}, true};
        // The try sits inside the loop, so a file that throws is refused alone and the rest go on.
        try {
            const QByteArray stored =
                ScoreFileRecord::StoredPath(path, catalogued.Encoding(), mapping);
            if (catalogued.ContainsStored(stored)) {
                preview.Catalogued.append(path);
                continue;
            }
            // Built before the stored path is claimed below: if this throws, a later file with the
            // same stored path can still be added.
            const QByteArray line = ScoreFileRecord::Line(path, catalogued.Encoding(), mapping);
            if (const auto twin = adding.constFind(stored); twin != adding.cend()) {
                preview.Refused.append(
                    {path,
                     QStringLiteral("%1 と同じパスとして保存されるため登録できません").arg(*twin)});
                continue;
            }
            adding.insert(stored, path);
            preview.Lines.append(line);
            preview.Paths.append(path);
        } catch (const EEncodingError& e) {
            // Only this exception names the character at fault, which decides whether UTF-8 would
            // help.
            preview.Refused.append({path, e.Message(), TextCodec::Utf8CanHold(e.Character())});
        } catch (const Exception& e) {
            preview.Refused.append({path, e.Message()});
        }
    }
    // Names that are not UTF-8 were appended first, so the two groups are merged by path here.
    std::sort(preview.Refused.begin(), preview.Refused.end(),
              [](const ImportRefusal& a, const ImportRefusal& b) { return a.Path < b.Path; });
    return preview;
}
