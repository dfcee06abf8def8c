// One of two writers of the same catalogue at once, for the two-writer test.
//
//   sync_driver <folder> <name> <rounds>
//
// Prints "ready", waits for a line on its input (so that both start
// together), then each round adds "<name>-<round>"; every third round it
// changes one of its own lines and every fifth deletes its oldest one, each
// change a Commit against whatever the other writer left in the file. A
// failed save is not tried again: it would hide a lost record. At the end it
// prints "keep <line>" for each of its lines that must be in the file once,
// "gone <line>" for each that must not, and "taken-in <count>"; any fault
// goes to stderr and the exit status is 1.
#include <catalogue/ScoreList.h>
#include <core/Exception.h>

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

namespace {

int Fail(const QString& what) {
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
    return 1;
}

// What the round's changes must have left: each of its lines exactly once,
// none of the lines it removed.
QString CheckOwnLines(const ScoreList& list, const QList<QByteArray>& live,
                      const QList<QByteArray>& gone) {
    for (const QByteArray& line : live) {
        const qsizetype count = list.Lines().count(line);
        if (count != 1)
            return QStringLiteral("%1 stands %2 times").arg(QString::fromLatin1(line)).arg(count);
    }
    for (const QByteArray& line : gone) {
        if (list.Lines().contains(line))
            return QStringLiteral("%1 is back").arg(QString::fromLatin1(line));
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: sync_driver <folder> <name> <rounds>\n", stderr);
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray name(argv[2]);
    const int rounds = std::atoi(argv[3]);

    ScoreList list(folder);
    QList<QByteArray> live; // its own lines now, oldest first
    QList<QByteArray> gone; // its own lines deleted or changed away
    int takenIn = 0;
    int commits = 0;
    try {
        list.LoadOrCreateCatalogue();
        std::puts("ready");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);

        auto commit = [&](const CatalogueChange& change) -> QString {
            ++commits;
            const CommitOutcome outcome = list.Commit(change);
            if (outcome.tookInChanges)
                ++takenIn;
            if (outcome.conflict)
                return QStringLiteral("a conflict over its own line %1")
                    .arg(QString::fromLatin1(change.oldLine));
            if (!outcome.versionProblem.isEmpty())
                return outcome.versionProblem;
            return {};
        };
        auto change = [&](CatalogueChange::Kind kind, const QByteArray& oldLine,
                          const QByteArray& newLine) {
            CatalogueChange c;
            c.kind = kind;
            c.oldLine = oldLine;
            c.newLine = newLine;
            c.indexHint = int(list.Lines().indexOf(oldLine));
            return c;
        };

        for (int round = 0; round < rounds; ++round) {
            const QByteArray added = name + '-' + QByteArray::number(round);
            QString problem = commit(change(CatalogueChange::Kind::Add, {}, added));
            live.append(added);
            if (problem.isEmpty() && round % 3 == 2) {
                const QByteArray old = live[live.size() / 2];
                const QByteArray changed = old + '~' + QByteArray::number(round);
                problem = commit(change(CatalogueChange::Kind::Replace, old, changed));
                live[live.size() / 2] = changed;
                gone.append(old);
            }
            if (problem.isEmpty() && round % 5 == 4) {
                const QByteArray old = live.takeFirst();
                problem = commit(change(CatalogueChange::Kind::Delete, old, {}));
                gone.append(old);
            }
            if (problem.isEmpty())
                problem = CheckOwnLines(list, live, gone);
            if (!problem.isEmpty())
                return Fail(QStringLiteral("round %1: %2").arg(round).arg(problem));
            // A pause between rounds, short next to a user's but long enough
            // for the other writer to get the lock: saves back to back
            // without end would only show that a polling waiter can starve.
            std::this_thread::sleep_for(
                std::chrono::microseconds(QRandomGenerator::global()->bounded(1000, 10000)));
        }
    } catch (const Exception& e) {
        return Fail(QStringLiteral("commit %1: %2").arg(commits).arg(e.Message()));
    } catch (const std::exception& e) {
        return Fail(
            QStringLiteral("commit %1: %2").arg(commits).arg(QString::fromLocal8Bit(e.what())));
    }
    for (const QByteArray& line : live)
        std::printf("keep %s\n", line.constData());
    for (const QByteArray& line : gone)
        std::printf("gone %s\n", line.constData());
    std::printf("taken-in %d\n", takenIn);
    return 0;
}
