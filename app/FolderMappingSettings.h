#pragma once

#include <catalogue/FolderMapping.h>
#include <core/TextEncoding.h>

#include <QString>

// The Windows folders mapped to folders of this computer, kept in the
// settings file beside the program ("[windows.<computer>]", one "folderN"
// key a pair). The Windows program reads a settings file of its own, so the
// mapping never disturbs it, and each computer keeps its own even when a
// sync tool carries the file to another.
class FolderMappingSettings {
public:
    // The pairs the file holds; none when there is no file. Keys that are
    // not a pair are passed over.
    static FolderMapping Read(const QString& settingsPath);
    // Refuses what the file cannot hold (a name its encoding cannot, a line
    // break, a value too long to read back) before anything is written, as
    // IniFile::WriteString does.
    static void Check(const FolderMapping& mapping, TextEncoding encoding);
    // Writes the pairs in place of those the file held.
    static void Write(const QString& settingsPath, const FolderMapping& mapping,
                      TextEncoding encoding);
};
