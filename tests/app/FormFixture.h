#pragma once

#include "RecordingEnvironment.h"
#include <app/Unit1.h>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// A program folder of its own for one window under test, with the desktop
// services recorded: shell opens, confirmation questions (answered from a
// script, "No" when it runs out) and error boxes.
class FormFixture : public RecordingEnvironment {
public:
    FormFixture();
    ~FormFixture();

    QString Folder() const { return dir_.path(); }
    QString CataloguePath() const;
    QString SettingsFilePath() const;
    void WriteCatalogue(const QByteArray& bytes) const;
    // Replaces the catalogue as another writer does (another copy of the
    // program, a sync tool): a new file renamed over it.
    void ReplaceCatalogueElsewhere(const QByteArray& bytes) const;
    QByteArray ReadCatalogue() const;
    // Writes a settings file holding the default folder (a UTF-8 path, stored as Shift-JIS).
    void WriteDefaultFolder(const QString& folder) const;
    // A catalogue file of record lines built from (category, artist, title, path, memo).
    void WriteRecords(const QList<QStringList>& records) const;

    // Creates the window (FormCreate runs); the window is not shown.
    TForm1& Create();
    // Creates the window, shows it and waits until it is the active window.
    TForm1& CreateShown();
    TForm1& Form() const { return *form_; }
    void Destroy();

    // Press, release, double-click, release: what a user's double-click delivers.
    static void DoubleClick(QWidget* target, QPoint at);
    // The lines of a catalogue file, whatever their order (the window keeps
    // the catalogue sorted).
    static QList<QByteArray> SortedLines(const QByteArray& bytes);
    // The files the board's file list marks as catalogued, in its order.
    static QStringList MarkedFiles(const TForm1& form);

private:
    QTemporaryDir dir_;
    std::unique_ptr<TForm1> form_;
};
