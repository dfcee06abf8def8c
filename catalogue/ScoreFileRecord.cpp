/*
 * Builds a catalogue record from the path of a score file. Line takes the stored path from
 * StoredPath, cuts artist and title out of the path as given, and encodes the parts before joining
 * them. A path that cannot be stored, or a blank artist or title, ends in an exception, so no
 * partial record comes back.
 */
#include "ScoreFileRecord.h"

#include "Blanks.h"
#include "RecordLine.h"
#include "TextCodec.h"
#include <core/EEncodingError.h>
#include <core/ELineBreakError.h>
#include <core/Exception.h>

namespace {

QString LastComponent(const QString& path) {
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/Band/Song.pdf" gives "/Band"; "/Song.pdf" has its slash at 0 and gives "".
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace

QString ScoreFileRecord::Artist(const QString& path) {
    return LastComponent(FolderOf(path));
}

QString ScoreFileRecord::Title(const QString& path) {
    const QString name = LastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

QByteArray ScoreFileRecord::StoredPath(const QString& path, TextEncoding encoding,
                                       const FolderMapping& mapping) {
    // A name that is not UTF-8 reads with U+FFFD in place of its odd bytes;
    // stored, it would name another file.
    if (path.contains(QChar(QChar::ReplacementCharacter)))
        throw Exception(QStringLiteral("名前が UTF-8 で書かれていないため登録できません"));
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        throw ELineBreakError(QStringLiteral("ファイル名やフォルダー名"));
    // A path outside the mapped folders has no Windows form and is stored as given.
    return TextCodec(encoding).Encode(mapping.ToWindows(path).value_or(path));
}

QByteArray ScoreFileRecord::Line(const QString& path, TextEncoding encoding,
                                 const FolderMapping& mapping) {
    // Comes first, so a path that cannot be stored is reported before a blank artist or title.
    const QByteArray stored = StoredPath(path, encoding, mapping);
    const QString artist = Artist(path);
    const QString title = Title(path);
    if (Blanks::IsBlankText(artist))
        throw Exception(QStringLiteral("アーティストになるフォルダー名が空白のため登録できません"));
    if (Blanks::IsBlankText(title))
        throw Exception(QStringLiteral("曲名になるファイル名が空白のため登録できません"));
    const TextCodec codec(encoding);
    return BuildRecordLine(kCategory, codec.Encode(artist), codec.Encode(title), stored,
                           QByteArray());
}
