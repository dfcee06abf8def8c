#pragma once

#include "CatalogueMark.h"

#include <QFileSystemModel>

// The shell list's folders and files with their details in Japanese, the
// program's language, whatever the system's: sizes and dates written the
// Japanese way and a folder's type named as the Japanese desktop names it.
// (The types of files are the desktop's own names, in the language of the
// application's default locale.)
class ShellFileModel : public QFileSystemModel {
    Q_OBJECT
public:
    explicit ShellFileModel(QObject* parent);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Files the test says are catalogued show marked.
    void SetCatalogueMark(CatalogueMark::Test test);
    // Shows the marks anew for the children of parent (after the catalogue
    // changed).
    void Remark(const QModelIndex& parent);

    static QString SizeText(qint64 bytes);
    static QString DateText(const QDateTime& modified);

private:
    bool Marked(const QModelIndex& index) const;

    CatalogueMark::Test marked_;
};
