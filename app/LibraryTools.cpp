/*
 * Runs the long jobs on the catalogue that need the user's word: importing a folder of scores,
 * checking that the recorded files exist, and relinking or mapping those that are missing. A scan
 * runs under RunWithProgress with a ScanControl, its findings are shown in a list, and a button
 * decides what follows. The check leads on to the two relinking jobs and the Windows mapping,
 * which work on its missing records. The catalogue is only read here: changes go out through
 * save_, and folder pairs through map_.
 */
#include "LibraryTools.h"

#include <catalogue/BatchImport.h>
#include <catalogue/CataloguedPaths.h>
#include <catalogue/MissingScores.h>
#include <catalogue/NameRelink.h>
#include <catalogue/PrefixRelink.h>
#include <catalogue/RecordLine.h>
#include <catalogue/Relink.h>
#include <catalogue/ScanControl.h>
#include <catalogue/ScoreExtensions.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ScoreLocation.h>
#include <catalogue/StoredPath.h>
#include <catalogue/TextCodec.h>
#include <core/Exception.h>
#include <forms/TApplication.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

QString Count(qsizetype n) {
    return QLocale(QLocale::Japanese).toString(n);
}

// A start that is empty, gone or a file rather than a folder gives way to the home folder.
QString StartFolder(const QString& start) {
    return start.isEmpty() || !QFileInfo(start).isDir() ? QDir::homePath() : start;
}

// The fields of a missing record for a row: artist, title (as typed, without
// the blank the record appends) and the stored path.
QStringList RecordRow(const MissingRecord& record) {
    // A line that cannot be parsed leaves these fields empty, so the row shows blank names but
    // still the path.
    ScoreRecord fields;
    if (const std::optional<ScoreRecord> read = TryParseRecordLine(record.Line))
        fields = *read;
    // Uses the encoding kept with the record, which belongs to the bytes of its line.
    const TextCodec codec(record.Encoding);
    return {codec.Decode(fields.Artist).trimmed(), codec.Decode(fields.Title).trimmed(),
            record.Path};
}

} // namespace

LibraryTools::LibraryTools(ScoreList& list, Saver save, const ScoreLocation& location,
                           FolderMapper map)
    : list_(list), save_(std::move(save)), location_(location), map_(std::move(map)) {}

// The function returned holds a reference to the location, not a copy, so it must not outlive it.
MissingScores::PathResolver LibraryTools::Resolver() const {
    return [&location = location_](const QString& stored) { return location.Local(stored); };
}

// The scan only sorts the files into new, refused and already catalogued; nothing reaches save_
// until the user presses the button in the list.
void LibraryTools::ImportFolder(const QString& start) {
    const QString root =
        Application().ChooseFolder(QStringLiteral("一括登録するフォルダー"), StartFolder(start));
    if (root.isEmpty())
        return;
    const ScoreExtensions extensions;
    const CataloguedPaths catalogued(list_.Lines(), list_.Encoding());
    // Shared by the three functions below: the scan counts into it, the progress text reads the
    // counts, and a stop cancels through it. Like the preview it lives on this stack frame, so the
    // worker must be done when RunWithProgress returns.
    ScanControl control;
    ImportPreview preview;
    Application().RunWithProgress(
        QStringLiteral("一括登録"),
        [&] {
            preview =
                BatchImport::Preview(root, extensions, catalogued, control, location_.Mapping());
        },
        [&] {
            return QStringLiteral("%1 の下の楽譜ファイルを探しています…\n%2 個のフォルダーを見て、"
                                  "楽譜ファイルが %3 個見つかりました")
                .arg(root, Count(control.Done()), Count(control.Found()));
        },
        [&] { control.Cancel(); });
    // A stop pressed as the scan ended still stops: the user asked for it,
    // whether or not the worker saw it in time.
    if (preview.Cancelled || control.Cancelled())
        return;

    QList<QStringList> rows;
    for (qsizetype i = 0; i < preview.Paths.size(); ++i)
        rows << QStringList{QStringLiteral("追加"), preview.Paths[i], QString()};
    for (const ImportRefusal& refusal : std::as_const(preview.Refused))
        rows << QStringList{QStringLiteral("登録できない"), refusal.Path, refusal.Reason};
    for (const QString& folder : std::as_const(preview.UnreadableFolders))
        rows << QStringList{QStringLiteral("読めないフォルダー"), folder, QString()};
    for (const QString& path : std::as_const(preview.Catalogued))
        rows << QStringList{QStringLiteral("登録済み"), path, QString()};
    // All values go into one arg call, which fills the places in a single pass. A folder named
    // "50%2" is therefore shown as it is; chained calls would replace the %2 inside it.
    QString prompt =
        QStringLiteral("%1 の下の楽譜ファイル：追加 %2 件、登録済み %3 件、登録できない %4 件。\n"
                       "新しい記録は、フォルダー名をアーティスト、ファイル名を曲名として、"
                       "分類「未着手」で登録します。\n対象の拡張子：%5")
            .arg(root, Count(preview.Lines.size()), Count(preview.Catalogued.size()),
                 Count(preview.Refused.size()), extensions.Text());
    // Counts the refused files that a UTF-8 list would hold. With 5 refused and 2 of them so
    // marked, the hint names 2; with none it is left out.
    const auto forUtf8 = std::count_if(preview.Refused.cbegin(), preview.Refused.cend(),
                                       [](const ImportRefusal& r) { return r.Utf8WouldHold; });
    if (forUtf8 > 0)
        prompt +=
            QStringLiteral("\nShift-JIS で表せない文字を含む %1 件は、楽譜一覧を Unicode (UTF-8) "
                           "に切り替えると登録できます（ヘルプの「Unicode の楽譜一覧」）。")
                .arg(Count(forUtf8));
    // With nothing to add there is no button, and the list can only be read and closed.
    QStringList buttons;
    if (!preview.Lines.isEmpty())
        buttons << QStringLiteral("%1 件を登録する(&A)").arg(Count(preview.Lines.size()));
    const ListChoice choice = Application().ShowList(
        {QStringLiteral("一括登録"),
         prompt,
         {QStringLiteral("状態"), QStringLiteral("ファイル"), QStringLiteral("理由")},
         rows,
         buttons});
    if (choice.button != 0)
        return;
    // Another copy may add some of these files while the user looks the list
    // over: the save leaves out each file the catalogue has by then.
    save_(preview.Changes(),
          QStringLiteral("%1 件の楽譜を登録しました").arg(Count(preview.Lines.size())));
}

void LibraryTools::CheckScores(const QString& start) {
    // The worker reads its own copy (shared data, no bytes copied).
    const QList<QByteArray> lines = list_.Lines();
    // Taken together with the lines, since the bytes must be read in the encoding they were stored
    // in.
    const TextEncoding encoding = list_.Encoding();
    ScanControl control;
    MissingScoresCheck check;
    Application().RunWithProgress(
        QStringLiteral("楽譜の確認"),
        [&] { check = MissingScores::Find(lines, Resolver(), control, encoding); },
        [&] {
            return QStringLiteral("楽譜ファイルを確かめています… %1 / %2 件\n"
                                  "見つからない楽譜：%3 件")
                .arg(Count(control.Done()), Count(lines.size()), Count(control.Found()));
        },
        [&] { control.Cancel(); });
    if (check.Cancelled || control.Cancelled())
        return;
    // With nothing missing a message takes the place of the list. Past this point check.Records
    // has at least one entry, which the choice of a record below relies on.
    if (check.Records.isEmpty()) {
        Application().Inform(
            QStringLiteral("%1 件の記録を確かめました。楽譜ファイルはすべてあります")
                .arg(Count(check.Checked)));
        return;
    }
    QList<QStringList> rows;
    rows.reserve(check.Records.size());
    for (const MissingRecord& record : std::as_const(check.Records))
        rows << RecordRow(record);
    // The first record with a Windows path. The iterator is used again after the list closes, so
    // check.Records must not change in between.
    const auto fromWindows =
        std::find_if(check.Records.cbegin(), check.Records.cend(),
                     [](const MissingRecord& r) { return StoredPath::IsWindows(r.Path); });
    QString prompt =
        QStringLiteral(
            "楽譜ファイルが見つからない記録：%1 件（%2 件を確認）。\n"
            "フォルダーを移動したときは、その中の記録を選んで「移動先のフォルダーを指定…」を"
            "押してください。同じ場所にあるファイルにまとめてつなぎ直します。\n"
            "「名前で探す…」は、選んだフォルダーの下から同じ名前のファイルを探します。")
            .arg(Count(check.Records.size()), Count(check.Checked));
    // A button's place in this list is the number tested below: 0 for the folder, 1 for the name,
    // 2 for sharing with Windows.
    QStringList buttons{QStringLiteral("移動先のフォルダーを指定(&M)…"),
                        QStringLiteral("名前で探す(&N)…")};
    // The third button is offered only when a Windows record exists, which is what makes
    // *fromWindows valid when button 2 comes back.
    if (fromWindows != check.Records.cend()) {
        prompt += QStringLiteral(
            "\nWindows のパス（D:\\… など）の記録は、どちらでもこのパソコンのパスに書き換えます。"
            "Windows の元のプログラムと楽譜一覧を共有し続けるときは、記録を選んで「Windows と"
            "共有…」を押し、このパソコンのどのフォルダーにあたるかを指定してください。"
            "記録は変えずに開けるようになります。");
        buttons << QStringLiteral("Windows と共有(&W)…");
    }
    const ListChoice choice =
        Application().ShowList({QStringLiteral("楽譜の確認"),
                                prompt,
                                {QStringLiteral("アーティスト"), QStringLiteral("曲名"),
                                 QStringLiteral("登録されているパス")},
                                rows,
                                buttons});
    // Rows were added in the order of the records, so a row number is an index here. A row of -1
    // becomes 0, the first record. value() returns a copy, which the const reference keeps alive.
    const MissingRecord& chosen = check.Records.value(qMax(choice.row, 0));
    if (choice.button == 0)
        RelinkByFolder(check.Records, chosen, start);
    else if (choice.button == 1)
        RelinkByName(check.Records, start);
    else if (choice.button == 2)
        // A record of a Linux path chosen: the first from Windows stands for it.
        ShareWithWindows(check.Records, StoredPath::IsWindows(chosen.Path) ? chosen : *fromWindows,
                         start);
}

namespace {

// Shows what relinking would change and, on the user's word, saves it.
void ReviewRelink(const QString& prompt, const QList<RelinkProposal>& proposals,
                  const QList<RelinkRefusal>& refused, const QList<MissingRecord>& stillMissing,
                  const LibraryTools::Saver& save) {
    QList<QStringList> rows;
    for (const RelinkProposal& p : proposals)
        rows << QStringList{QStringLiteral("つなぎ直す"), p.OldPath, p.NewPath};
    for (const RelinkRefusal& r : refused)
        rows << QStringList{QStringLiteral("保存できない"), r.Record.Path,
                            r.NewPath + QStringLiteral("（") + r.Reason + QStringLiteral("）")};
    for (const MissingRecord& m : stillMissing)
        rows << QStringList{QStringLiteral("見つからない"), m.Path, QString()};
    QStringList buttons;
    // Without a proposal there is no button, and the list only reports.
    if (!proposals.isEmpty())
        buttons << QStringLiteral("%1 件をつなぎ直す(&R)").arg(Count(proposals.size()));
    const ListChoice choice =
        Application().ShowList({QStringLiteral("楽譜の確認"),
                                prompt,
                                {QStringLiteral("状態"), QStringLiteral("登録されているパス"),
                                 QStringLiteral("新しいパス")},
                                rows,
                                buttons});
    if (choice.button != 0)
        return;
    // Built from the proposals alone, once the user has agreed; refused and missing records stay
    // as they are.
    save(Relink::Changes(proposals),
         QStringLiteral("%1 件の楽譜をつなぎ直しました").arg(Count(proposals.size())));
}

} // namespace

// Finds which old folder the picked one stands for. Callers tell three answers apart: nullopt when
// the user closed the question, an empty string when no candidate was found, and otherwise the old
// folder.
std::optional<QString> LibraryTools::FolderFound(const QList<MissingRecord>& missing,
                                                 const MissingRecord& chosen, const QString& here,
                                                 const QString& question) {
    const QList<MovedFolderCandidate> candidates =
        PrefixRelink::MovedFolders(chosen, missing, here, Resolver());
    // A single candidate needs no question. None gives an empty string rather than nullopt, so
    // that the caller can still report that nothing was found.
    if (candidates.size() <= 1)
        return candidates.isEmpty() ? QString() : candidates.front().OldFolder;
    QList<QStringList> rows;
    for (const MovedFolderCandidate& candidate : candidates)
        rows << QStringList{candidate.OldFolder + QStringLiteral(" → ") + here, candidate.Example};
    const int picked = Application().ChooseRow(
        QStringLiteral("移動したフォルダー"),
        question.arg(here) +
            QStringLiteral("どれとしても同じ数の楽譜が見つかるため、決められません。"
                           "わからないときは「閉じる」を押すと、何も変えません。"),
        {QStringLiteral("移動前 → 移動先"), QStringLiteral("見つかった楽譜の例")}, rows,
        QStringLiteral("このフォルダーにする(&U)"));
    if (picked < 0)
        return std::nullopt;
    return candidates[picked].OldFolder;
}

// Uses the chosen record as the clue to a move, then plans for the whole list of missing records,
// so that others moved with it can be relinked in the same review.
void LibraryTools::RelinkByFolder(const QList<MissingRecord>& missing, const MissingRecord& chosen,
                                  const QString& start) {
    const QString newFolder = Application().ChooseFolder(
        QStringLiteral("%1 の移動先のフォルダー").arg(StoredPath::Folder(chosen.Path)),
        StartFolder(start));
    if (newFolder.isEmpty())
        return;
    // The folder picked may be the new place of the record's own folder or
    // of one above it: the records found tell which, else the user. When
    // none is found, the review says so of the record's own folder.
    const std::optional<QString> found = FolderFound(
        missing, chosen, newFolder, QStringLiteral("%1 に移動したのはどのフォルダーですか。"));
    if (!found)
        return;
    // For a record in /old/jazz and /new picked, an answer of /old is planned as /old to /new; an
    // empty answer is planned as /old/jazz to /new.
    const QString oldFolder = found->isEmpty() ? StoredPath::Folder(chosen.Path) : *found;
    ScanControl control;
    PrefixRelinkPlan plan;
    Application().RunWithProgress(
        QStringLiteral("楽譜の確認"),
        [&] { plan = PrefixRelink::Plan(missing, oldFolder, newFolder, Resolver(), control); },
        [&] {
            return QStringLiteral("%1 の下を確かめています… 見つかった楽譜：%2 件")
                .arg(newFolder, Count(control.Found()));
        },
        [&] { control.Cancel(); });
    if (plan.Cancelled || control.Cancelled())
        return;
    ReviewRelink(QStringLiteral("%1 → %2\n見つかった楽譜：%3 件、まだ見つからない楽譜：%4 件、"
                                "新しいパスを保存できない楽譜：%5 件")
                     .arg(oldFolder, newFolder, Count(plan.Proposals.size()),
                          Count(plan.StillMissing.size()), Count(plan.Refused.size())),
                 plan.Proposals, plan.Refused, plan.StillMissing, save_);
}

// Searches by file name below one folder. The plan settles what it can; names with several files
// and files with several records are put to the user, and the answers join the rest in one review.
void LibraryTools::RelinkByName(const QList<MissingRecord>& missing, const QString& start) {
    const QString folder = Application().ChooseFolder(
        QStringLiteral("見つからない楽譜を探すフォルダー"), StartFolder(start));
    if (folder.isEmpty())
        return;
    ScanControl control;
    NameRelinkPlan plan;
    Application().RunWithProgress(
        QStringLiteral("楽譜の確認"), [&] { plan = NameRelink::Plan(missing, folder, control); },
        [&] {
            return QStringLiteral("%1 の下を探しています… %2 個のフォルダーを見て、"
                                  "同じ名前のファイルが %3 個見つかりました")
                .arg(folder, Count(control.Done()), Count(control.Found()));
        },
        [&] { control.Cancel(); });
    if (plan.Cancelled || control.Cancelled())
        return;
    // Copies that grow with the user's answers, so the counts in the review include them.
    QList<RelinkProposal> proposals = plan.Proposals;
    QList<RelinkRefusal> refused = plan.Refused;
    QList<MissingRecord> stillMissing = plan.StillMissing;
    // Adds one answer to the proposals. If Propose throws, the record joins the refused with the
    // message, and the questions for the other records go on.
    const auto link = [&](const MissingRecord& record, const QString& path) {
        try {
            proposals << Relink::Propose(record, path);
        } catch (const Exception& e) {
            refused << RelinkRefusal{record, path, e.Message()};
        }
    };
    // A name found more than once: the user says which file it is. A file
    // picked for one record is not offered for the next.
    QSet<QString> picked;
    for (const AmbiguousRecord& ambiguous : std::as_const(plan.Ambiguous)) {
        // Say two records both match x/a.pdf and y/a.pdf. Once the first has taken x/a.pdf, the
        // second is offered y/a.pdf alone, and the user is still asked.
        QList<NameCandidate> offered;
        for (const NameCandidate& candidate : ambiguous.Candidates) {
            if (!picked.contains(candidate.Path))
                offered << candidate;
        }
        QList<QStringList> rows;
        for (const NameCandidate& candidate : std::as_const(offered))
            rows << QStringList{candidate.Path,
                                QLocale(QLocale::Japanese).formattedDataSize(candidate.Size)};
        // When earlier answers have taken all the candidates there is nothing to ask, and -1
        // counts as a closed question.
        const int chosen =
            offered.isEmpty()
                ? -1
                : Application().ChooseRow(
                      QStringLiteral("同じ名前のファイルがあります"),
                      QStringLiteral("%1 の楽譜はどれですか。わからないときは「閉じる」を押すと、"
                                     "この記録はそのままにします。")
                          .arg(ambiguous.Record.Path),
                      {QStringLiteral("ファイル"), QStringLiteral("大きさ")}, rows,
                      QStringLiteral("このファイルにする(&U)"));
        if (chosen < 0) {
            stillMissing << ambiguous.Record;
            continue;
        }
        // The number is an index into offered, not into ambiguous.Candidates, which may be longer.
        // The file counts as taken even if link then refuses the path.
        picked.insert(offered[chosen].Path);
        link(ambiguous.Record, offered[chosen].Path);
    }
    // One file that several records' names lead to: the user says whose it
    // is; the others stay missing.
    for (const ContestedFile& contested : std::as_const(plan.Contested)) {
        QList<QStringList> rows;
        for (const MissingRecord& record : contested.Records)
            rows << RecordRow(record);
        const int chosen = Application().ChooseRow(
            QStringLiteral("同じ名前の記録があります"),
            QStringLiteral("%1 はどの記録の楽譜ですか。わからないときは「閉じる」を押すと、"
                           "これらの記録はそのままにします。")
                .arg(contested.File.Path),
            {QStringLiteral("アーティスト"), QStringLiteral("曲名"),
             QStringLiteral("登録されているパス")},
            rows, QStringLiteral("この記録にする(&U)"));
        // A closed question gives a negative number, which equals no index, so all these records
        // stay missing. Otherwise one is linked and the rest stay missing.
        for (qsizetype i = 0; i < contested.Records.size(); ++i) {
            if (i == chosen)
                link(contested.Records[i], contested.File.Path);
            else
                stillMissing << contested.Records[i];
        }
    }
    ReviewRelink(QStringLiteral("%1 の下で、見つかった楽譜：%2 件、まだ見つからない楽譜：%3 件、"
                                "新しいパスを保存できない楽譜：%4 件")
                     .arg(folder, Count(proposals.size()), Count(stillMissing.size()),
                          Count(refused.size())),
                 proposals, refused, stillMissing, save_);
}

// Maps a Windows folder to one on this computer instead of rewriting paths: save_ is not called,
// and the records keep the paths the Windows program reads.
void LibraryTools::ShareWithWindows(const QList<MissingRecord>& missing,
                                    const MissingRecord& chosen, const QString& start) {
    // Serves only the wording of the dialogs. The folder that gets mapped is the one FolderFound
    // returns, which may be another.
    const QString windowsFolder = StoredPath::Folder(chosen.Path);
    const QString here = Application().ChooseFolder(
        QStringLiteral("%1 にあたる、このパソコンのフォルダー").arg(windowsFolder),
        StartFolder(start));
    if (here.isEmpty())
        return;
    // As a moved folder: the files found under the folder picked tell which
    // Windows folder it holds.
    const std::optional<QString> windows = FolderFound(
        missing, chosen, here, QStringLiteral("%1 にあたるのは、Windows のどのフォルダーですか。"));
    if (!windows)
        return;
    // Unlike RelinkByFolder, this does not fall back on the record's own folder: a pair is made
    // only when files found under the picked folder support it.
    if (windows->isEmpty()) {
        Application().Inform(QStringLiteral("%1 の下に、%2 の下の楽譜が見つかりません。"
                                            "何も変えていません")
                                 .arg(here, windowsFolder));
        return;
    }
    // The local folder is passed on absolute and tidied, so /home/a/../b/ becomes /home/b.
    map_(*windows, QDir::cleanPath(QDir(here).absolutePath()));
}
