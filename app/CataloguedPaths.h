#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

class ScoreList;

// Which files on disk the catalogue holds, for the marks in the file lists:
// the stored paths as bytes, gathered once per state of the catalogue, so a
// folder of thousands of files is marked with one lookup per file.
class CataloguedPaths {
public:
    // Whether the catalogue changed since the paths were last gathered.
    bool Stale(const ScoreList& list) const;
    // Whether a record names the file at path, stored as an add-save of that
    // file stores it.
    bool Contains(ScoreList& list, const QString& path);

private:
    quint64 version_ = 0;
    bool gathered_ = false;
    QSet<QByteArray> paths_;
};
