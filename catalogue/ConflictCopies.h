#pragma once

#include "CatalogueChange.h"
#include "CatalogueVersions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The copies of the catalogue that a sync tool keeps beside it when two
// computers changed it at once ("楽譜一覧.sync-conflict-….csv"), and what
// each changed. A copy is merged three ways: what it changed against the
// version both sides last shared is brought into the catalogue as it is
// now. Lines are compared by their text, so a copy in the other encoding
// merges as well.
class ConflictCopies {
public:
    explicit ConflictCopies(const QString& cataloguePath);

    // The conflict copies of the catalogue beside it, oldest first.
    QStringList Find() const;

    struct Merge {
        QList<CatalogueChange> changes; // Add and Delete, in the catalogue's encoding
        int added = 0;
        int removed = 0;
    };
    // What copy changed against base, as changes to current: a line the
    // copy added that current lacks is added, a line the copy removed that
    // current still holds is deleted, each as many times as the copy did.
    // Without a base, only lines the copy holds and current lacks are
    // added. Texts that accounted says another mechanism looks after are
    // left out.
    static Merge Changes(const std::optional<QStringList>& base, const QStringList& copy,
                         const QStringList& current, TextEncoding encoding,
                         const std::function<bool(const QString&)>& accounted);
    // The lines of a catalogue file by their text; nothing when it cannot be
    // read.
    static std::optional<QStringList> TextsOf(const QString& path);
    // The version closest to the copy (fewest lines apart) among those kept
    // no later than it was written: the state both sides last shared. The
    // newest of equally close ones.
    static std::optional<QStringList> BaseFor(const QString& copyPath,
                                              const QList<CatalogueVersions::Entry>& versions);

private:
    QString folder_;
    QString name_;
};
