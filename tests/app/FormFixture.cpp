/*
 * Gives one window under test a temporary folder of its own, and writes and reads the files in it.
 * Services receives that folder when the window is built, so a catalogue or settings file must be
 * written before Create if the window is to find it at its start. A fixture file that cannot be
 * written ends the run through qFatal. The static helpers imitate a double-click and turn file
 * bytes or a window's list into values a test can compare.
 */
#include "FormFixture.h"

#include <catalogue/RecordLine.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/CatalogueMark.h>
#include <forms/TApplication.h>
#include <forms/TFileListBox.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>

FormFixture::FormFixture() {
    Application().SetTitle(QStringLiteral("Fretmara"));
}

// The window goes while the folder and the recording base it was built on still exist.
FormFixture::~FormFixture() {
    Destroy();
}

QString FormFixture::CataloguePath() const {
    return QDir(Folder()).filePath(QStringLiteral("楽譜一覧.csv"));
}
QString FormFixture::SettingsFilePath() const {
    return QDir(Folder()).filePath(QStringLiteral("fretmara.ini"));
}

void FormFixture::WriteCatalogue(const QByteArray& bytes) const {
    QFile f(CataloguePath());
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the catalogue fixture");
}

void FormFixture::ReplaceCatalogueElsewhere(const QByteArray& bytes) const {
    const QString temp = QDir(Folder()).filePath(QStringLiteral("other.tmp"));
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the other writer's catalogue");
    // Closing flushes the buffered bytes; without it the rename could put a short file in place.
    f.close();
    if (::rename(QFile::encodeName(temp).constData(),
                 QFile::encodeName(CataloguePath()).constData()) != 0)
        qFatal("cannot rename the other writer's catalogue into place");
}

// A file that cannot be opened reads as empty.
QByteArray FormFixture::ReadCatalogue() const {
    QFile f(CataloguePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FormFixture::WriteDefaultFolder(const QString& folder) const {
    QFile f(SettingsFilePath());
    const QByteArray bytes = "[folder]\r\ndefault=" + ShiftJisCodec::Encode(folder) + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the settings fixture");
}

void FormFixture::WriteRecords(const QList<QStringList>& records) const {
    QByteArray bytes;
    // All five fields are indexed, so each record must have them; a category that is no number
    // becomes 0.
    for (const QStringList& r : records) {
        QList<QByteArray> fields;
        for (const QString& f : r)
            fields << ShiftJisCodec::Encode(f);
        // Stored as the program stores them: artist and title end in one blank.
        bytes +=
            BuildRecordLine(fields[0].toInt(), fields[1], fields[2], fields[3], fields[4]) + "\r\n";
    }
    WriteCatalogue(bytes);
}

TForm1& FormFixture::Create() {
    // On a second call the new window is built before the old one is freed, and earlier references
    // then dangle.
    form_ = std::make_unique<TForm1>(Services(Folder()));
    return *form_;
}

TForm1& FormFixture::CreateShown() {
    TForm1& f = Create();
    f.show();
    f.activateWindow();
    if (!QTest::qWaitForWindowActive(&f))
        qWarning("the window did not become active");
    return f;
}

void FormFixture::DoubleClick(QWidget* target, QPoint at) {
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

void FormFixture::Destroy() {
    form_.reset();
}

QList<QByteArray> FormFixture::SortedLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    // Trimming takes the "\r" that the split at "\n" leaves.
    for (QByteArray& line : lines)
        line = line.trimmed();
    // The piece after the last line end is empty and is no line.
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

QStringList FormFixture::MarkedFiles(const TForm1& form) {
    QStringList out;
    for (int i = 0; i < form.FileListBox1->count(); ++i) {
        const QListWidgetItem* item = form.FileListBox1->item(i);
        if (item->foreground().color() == CatalogueMark::Colour())
            out << item->text();
    }
    return out;
}
