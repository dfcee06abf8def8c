// One computer sharing the catalogue through a sync tool, for the test with
// the real sync engine: it saves what it is told and, between commands,
// looks at the folder every 100 ms as the window does (takes in a changed
// catalogue, applies again its own lost changes, merges conflict copies).
//
//   sync_peer <folder> <computer>
//
// Commands on its input, one per line, fields separated by a TAB; one
// answer line each:
//   add <line>              -> ok | error <message>
//   change <old> <new>      -> ok | ok conflict | error <message>
//   delete <line>           -> ok | ok conflict | error <message>
//   settle                  -> ok <changes applied again> <copies merged>
//   lines                   -> "line <text>" for each line, then "end"
//   quit
// What it does by itself goes to stderr.
#include <catalogue/ScoreList.h>
#include <catalogue/TextCodec.h>
#include <core/EFCreateError.h>
#include <core/Exception.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

struct Peer {
    ScoreList list;
    QString name;
    int reapplied = 0;
    int merged = 0;

    Peer(const QString& folder, const QString& computer) : list(folder), name(computer) {
        list.Journal().SetComputer(computer);
        list.KeptVersions().SetComputer(computer);
    }

    // What the window does when the folder changed under it.
    void Look(bool always) {
        if (!always && !list.ChangedOnDisk() && !list.HasConflictCopies())
            return;
        try {
            const ReconcileOutcome outcome = list.Reconcile();
            reapplied += outcome.reapplied;
            merged += outcome.copiesMerged;
            if (outcome.tookInChanges || outcome.reapplied || outcome.copiesMerged)
                std::fprintf(stderr,
                             "%s: took in %d, applied again %d, merged %d copies (+%d -%d)%s\n",
                             qPrintable(name), int(outcome.tookInChanges), outcome.reapplied,
                             outcome.copiesMerged, outcome.copyAdded, outcome.copyRemoved,
                             qPrintable(outcome.problem));
        } catch (const EFCreateError&) {
            // Another save of this computer holds the file: the next look.
        }
    }

    QByteArray Line(const QByteArray& utf8) const {
        return TextCodec(list.Encoding()).Encode(QString::fromUtf8(utf8));
    }

    QByteArray Save(CatalogueChange::Kind kind, const QByteArray& oldText,
                    const QByteArray& newText) {
        CatalogueChange change;
        change.kind = kind;
        if (kind != CatalogueChange::Kind::Add) {
            change.oldLine = Line(oldText);
            change.indexHint = int(list.Lines().indexOf(change.oldLine));
        }
        if (kind != CatalogueChange::Kind::Delete)
            change.newLine = Line(newText);
        const CommitOutcome outcome = list.Commit(change);
        if (!outcome.journalProblem.isEmpty())
            return "error\t" + outcome.journalProblem.toUtf8();
        return outcome.conflict ? "ok\tconflict" : "ok";
    }

    QByteArray Run(const QList<QByteArray>& words) {
        const QByteArray& what = words.front();
        if (what == "add" && words.size() == 2)
            return Save(CatalogueChange::Kind::Add, {}, words[1]);
        if (what == "change" && words.size() == 3)
            return Save(CatalogueChange::Kind::Replace, words[1], words[2]);
        if (what == "delete" && words.size() == 2)
            return Save(CatalogueChange::Kind::Delete, words[1], {});
        if (what == "settle") {
            const int before = reapplied;
            const int mergedBefore = merged;
            Look(true);
            return "ok\t" + QByteArray::number(reapplied - before) + '\t' +
                   QByteArray::number(merged - mergedBefore);
        }
        if (what == "lines") {
            QByteArray out;
            const TextCodec codec(list.Encoding());
            for (const QByteArray& line : list.Lines())
                out += "line\t" + codec.Decode(line).toUtf8() + '\n';
            return out + "end";
        }
        return "error\tunknown command";
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: sync_peer <folder> <computer>\n", stderr);
        return 64;
    }
    Peer peer(QString::fromLocal8Bit(argv[1]), QString::fromLatin1(argv[2]));
    try {
        peer.list.LoadOrCreateCatalogue();
        peer.Look(true);
    } catch (const Exception& e) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(e.Message()));
        return 1;
    }
    QByteArray pending;
    for (;;) {
        qsizetype end;
        while ((end = pending.indexOf('\n')) < 0) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (::poll(&input, 1, 100) <= 0) {
                try {
                    peer.Look(false);
                } catch (const Exception& e) {
                    std::fprintf(stderr, "%s: look failed: %s\n", qPrintable(peer.name),
                                 qPrintable(e.Message()));
                }
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                return 0;
            pending.append(buffer, got);
        }
        const QByteArray command = pending.left(end);
        pending.remove(0, end + 1);
        const QList<QByteArray> words = command.split('\t');
        if (words.front() == "quit")
            return 0;
        QByteArray answer;
        try {
            answer = peer.Run(words);
        } catch (const Exception& e) {
            answer = "error\t" + e.Message().toUtf8();
        }
        answer += '\n';
        std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
        std::fflush(stdout);
    }
}
