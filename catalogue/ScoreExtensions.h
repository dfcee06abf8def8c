#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// Which files count as scores: those whose name ends in one of a list of
// extensions, compared without regard to case ("Song.PDF" is a pdf).
class ScoreExtensions {
public:
    // Tab and score formats guitarists keep: PDF, Guitar Pro, TuxGuitar,
    // Power Tab, plain-text tabs, scanned pages, MusicXML and MIDI.
    static QStringList Defaults();

    // Extensions with or without their dot, in any case; blanks around them
    // and empty ones are dropped.
    explicit ScoreExtensions(const QStringList& extensions = Defaults());
    // The list as the user types it: extensions separated by commas or blanks.
    static ScoreExtensions Parse(const QString& text);

    // Lower case, without dots, in the order given, each once.
    const QStringList& List() const { return list_; }
    // The list for the user to read and edit: "pdf, gp, gp3".
    QString Text() const;
    bool IsEmpty() const { return list_.isEmpty(); }

    // Whether a file name ends in "." and one of the extensions. A name's
    // extension is what follows its last dot, so "a.b.pdf" is a pdf and
    // "README" has none.
    bool Matches(QStringView fileName) const;

private:
    QStringList list_;
    QSet<QString> set_;
};
