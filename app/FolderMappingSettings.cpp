#include "FolderMappingSettings.h"

#include <catalogue/TextCodec.h>
#include <core/ComputerId.h>
#include <settings/IniFile.h>

namespace {

// Each computer's own: a settings file carried to another computer by a
// sync tool must not map that computer's folders.
QByteArray Section() {
    return "windows." + ComputerId::Current().toLatin1();
}

QByteArray Key(qsizetype i) {
    return "folder" + QByteArray::number(i + 1);
}

// How many keys the pairs take: a removed pair leaves its key empty, so
// that the keys run on unbroken.
qsizetype KeyCount(const IniFile& file) {
    qsizetype n = 0;
    while (file.ValueExists(Section(), Key(n)))
        ++n;
    return n;
}

} // namespace

FolderMapping FolderMappingSettings::Read(const QString& settingsPath) {
    const IniFile file(settingsPath);
    const TextCodec codec(file.Encoding());
    QList<FolderPair> pairs;
    for (qsizetype i = 0, n = KeyCount(file); i < n; ++i) {
        if (const std::optional<FolderPair> pair =
                FolderMapping::FromText(codec.Decode(file.ReadString(Section(), Key(i), {}))))
            pairs << *pair;
    }
    return FolderMapping(pairs);
}

void FolderMappingSettings::Check(const FolderMapping& mapping, TextEncoding encoding) {
    for (const FolderPair& pair : mapping.Pairs())
        IniFile::CheckValue(TextCodec(encoding).Encode(FolderMapping::Text(pair)), encoding);
}

void FolderMappingSettings::Write(const QString& settingsPath, const FolderMapping& mapping,
                                  TextEncoding encoding) {
    Check(mapping, encoding);
    IniFile file(settingsPath);
    const QList<FolderPair>& pairs = mapping.Pairs();
    QList<IniFile::KeyValue> values;
    for (qsizetype i = 0; i < qMax(pairs.size(), KeyCount(file)); ++i)
        values << IniFile::KeyValue{
            Key(i), i < pairs.size() ? TextCodec(encoding).Encode(FolderMapping::Text(pairs[i]))
                                     : QByteArray()};
    file.WriteStrings(Section(), values, encoding);
}
