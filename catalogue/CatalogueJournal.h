#pragma once

#include "CatalogueChange.h"
#include "JournalFile.h"

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The journals of the computers that share the catalogue through a sync
// tool, in "<stem>.journal/" beside it. A sync tool that meets two changed
// copies of one file keeps one of them, so each computer writes only a file
// of its own: the changes it saved, which it applies again when a catalogue
// that arrives lacks them, and how far it has seen every other computer's
// changes, so that each can drop what all have seen.
//
// Only the computer that saved a change ever applies it again, so two
// computers never act on one change. A change counts as followed once
// another change (of any computer) took its result away; it is then never
// applied again, so nothing deleted comes back.
//
// Every call is made under the catalogue's save lock, which keeps the other
// copies of the program on this computer out of the own journal.
class CatalogueJournal {
public:
    // A computer whose journal has not changed for this long no longer
    // counts: a computer given up must not keep the others' journals.
    static constexpr int kStaleDays = 90;
    // The most changes the own journal keeps, the oldest dropped first.
    static constexpr qsizetype kMaxEntries = 20000;
    // How old a conflict copy may get before any computer merges it, not
    // only the one whose turn it is.
    static constexpr qint64 kCopyTurnMs = 10 * 60 * 1000;

    explicit CatalogueJournal(const QString& cataloguePath);

    // Tests play several computers, at times of their choosing.
    void SetComputer(QString computer) { computer_ = std::move(computer); }
    void SetClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
    const QString& Computer() const { return computer_; }
    QString PathOf(const QString& computer) const;

    // Reads every computer's journal again.
    void Read();
    // The other computers that keep a journal (not stale).
    QStringList Others() const { return others_.keys(); }
    // The own journal as it stands in memory.
    const JournalFile& Own() const { return own_; }

    // Adds changes this computer saved (their lines in encoding). Nothing
    // is kept while no other computer keeps a journal: no other writer can
    // lose them then.
    void Add(const QList<CatalogueChange>& saved, TextEncoding encoding);
    // Compares the journals with lines, the catalogue as this computer
    // holds it now (in encoding): returns the own changes that lines lack
    // and no change followed, to be applied again; notes how far lines hold
    // the others' changes; drops the own changes that another change
    // followed or every other computer has seen.
    QList<CatalogueChange> Reconcile(const QList<QByteArray>& lines, TextEncoding encoding);
    // Whether a change in some journal made or removed a line of this text:
    // its computer looks after it, and nobody else must.
    bool Accounts(const QString& text) const;
    // Whether this computer merges a conflict copy of that age: the one of
    // the lowest name among those keeping journals, or any once the copy has
    // waited kCopyTurnMs.
    bool MergesCopy(qint64 copyAgeMs) const;
    // Writes the own journal when it differs from what the file holds, or
    // there is none. Returns why it could not be written, for the user;
    // empty when it was.
    QString Write();

private:
    struct Ref {
        QString computer;
        qint64 number = 0;
        qint64 timeMs = 0;
    };
    void Index();
    // Whether a later change took the entry's result away; only the other
    // computers' changes count when othersOnly.
    bool Followed(const QString& computer, const JournalFile::Entry& entry,
                  bool othersOnly = false) const;
    // The line a lost change of a line should replace: the line its own
    // earlier changes started from, where lines still hold that.
    QString Origin(const JournalFile::Entry& entry,
                   const std::function<bool(const QString&)>& holds) const;
    bool SeenByAll(qint64 number) const;

    QString folder_;
    QString computer_;
    std::function<qint64()> nowMs_;
    JournalFile own_;
    QByteArray ownOnDisk_;
    bool ownExists_ = false;
    QMap<QString, JournalFile> others_;
    // The changes of every journal by the text they removed and made.
    QHash<QString, QList<Ref>> removed_;
    QHash<QString, QList<Ref>> made_;
};
