// Random sessions of a user at the window, with other writers changing the
// catalogue under it: another copy of the program adding, changing and
// deleting records, a sync tool renaming a file over it, a switch to UTF-8,
// a restore. After every step the file and the editor are compared with a
// small model of what the user saved and sees: every record saved is in the
// file exactly once, nothing the user did not save appears, nothing deleted
// comes back, the file is valid in its encoding, and the editor shows what
// the user left in it.
//
// A short run is part of the test suite. FRETMARA_SESSION_SECONDS runs seeds
// one after another for that long (make soak); FRETMARA_SESSION_SEED and
// FRETMARA_SESSION_STEPS replay one session; with FRETMARA_SESSION_KEEP_GOING
// a session tells each difference and goes on.
#include "FormFixture.h"
#include "SessionModel.h"
#include "TestFiles.h"

#include <app/UnicodeSwitch.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScoreFileRecord.h>
#include <catalogue/ScoreList.h>
#include <catalogue/TextCodec.h>
#include <core/Exception.h>
#include <forms/TBitBtn.h>
#include <forms/TCheckBox.h>
#include <forms/TComboBox.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TSpeedButton.h>
#include <forms/TStaticText.h>
#include <forms/TStringGrid.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QStringDecoder>
#include <QtTest>

#include <random>

using Record = SessionModel::Record;

namespace {

// Latin and Japanese names that Shift-JIS can all hold, so a record built from them alone never
// needs UTF-8. The filter letters in Filter match the start of some of them.
const QStringList kArtists = {"Alpha", "Beta", "スピッツ", "米津玄師", "Sigur"};
const QStringList kTitles = {"One", "ロビンソン", "Two", "チェリー"};
const QStringList kMemos = {"", "capo 2", "カポ2", "x"};
// The "ö" is the one text here that NeedsUnicode looks for; typing it is how a save comes to meet
// the offer of UTF-8.
const QStringList kTyped = {"a", "ロ", "ö", "x2", "B"};

// The fallback serves both for a variable that is not set and for one that is no number.
int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

QByteArray Encoded(const Record& r, TextEncoding encoding) {
    // BuildRecordLine puts the closing blank after artist and title itself, so it is cut off here
    // first: "Alpha " goes in as "Alpha" and is stored as "Alpha " again, not with two blanks.
    const TextCodec codec(encoding);
    // The artist and title as stored already end in their blank.
    return BuildRecordLine(r[0].toInt(), codec.Encode(r[1].chopped(1)),
                           codec.Encode(r[2].chopped(1)), codec.Encode(r[3]), codec.Encode(r[4]));
}

// Text as a user enters it: Latin letters from the keyboard, anything else
// committed by the input method.
void TypeInto(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // Each character is committed on its own and sendEvent returns only after it is
            // handled, so the widget has the whole text when TypeInto returns.
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QCoreApplication::sendEvent(widget, &commit);
        }
    }
}

Record Decoded(const QByteArray& line, TextEncoding encoding) {
    // A line that does not parse gives an empty record. It prints as "[]" and so shows up as a
    // difference in the comparison of the file.
    const std::optional<ScoreRecord> fields = TryParseRecordLine(line);
    if (!fields)
        return {};
    const TextCodec codec(encoding);
    return {codec.Decode(fields->Category), codec.Decode(fields->Artist),
            codec.Decode(fields->Title), codec.Decode(fields->ScorePath),
            codec.Decode(fields->Memo)};
}

// Sorted, so that two lists compare equal whatever their order, while duplicates still count: a
// record stored twice gives two texts and does not match a model that holds it once.
QStringList Texts(QList<Record> records) {
    QStringList out;
    for (const Record& r : records)
        out << SessionModel::Text(r);
    out.sort();
    return out;
}

// Plays three parts at once: the user at the window, a second ScoreList on the same folder as the
// other copy, and the model. An action changes the real side and the model inside one Do, and
// Check then reads the real side afresh.
class Session {
public:
    // All choices come from rng_, so the seed decides the session as far as timing lets it.
    Session(quint32 seed) : rng_(seed), seed_(seed) {}

    // Order matters: the score files, the catalogue and the settings must be on disk before
    // CreateShown, since the window starts from them. The model takes over the window's first
    // selection last.
    void Start() {
        const QString scores = QDir(fx_.Folder()).filePath(QStringLiteral("scores"));
        TestFiles::MakeTree(scores,
                            {"Alpha/", "Alpha/One.pdf", "スピッツ/", "スピッツ/ロビンソン.pdf"});
        // Scores a folder import finds, and the file that records of the
        // missing "/nonexistent/a.pdf" are found again by its name.
        importRoot_ = QDir(fx_.Folder()).filePath(QStringLiteral("import"));
        TestFiles::MakeTree(importRoot_, {"Alpha/", "Alpha/Song.pdf", "スピッツ/",
                                          "スピッツ/Hana.pdf", "Beta/", "Beta/Three.pdf"});
        relinkRoot_ = QDir(fx_.Folder()).filePath(QStringLiteral("moved"));
        QDir().mkpath(relinkRoot_);
        TestFiles::MakeTree(relinkRoot_, {"a.pdf"});
        // An empty path, two files that exist and two that do not, so the editor meets both the
        // plain path and the not-found text.
        paths_ = {QString(), scores + QStringLiteral("/Alpha/One.pdf"),
                  scores + QStringLiteral("/スピッツ/ロビンソン.pdf"),
                  QStringLiteral("/nonexistent/a.pdf"),
                  QStringLiteral("/nonexistent/スピッツ/チェリー.pdf")};
        QList<QStringList> first;
        for (int i = 0; i < 6; ++i) {
            // WriteRecords encodes as Shift-JIS, so the first records must do without "ö".
            const Record r = RandomRecord(false);
            // The fixture adds the closing blanks to artist and title; the model keeps the record
            // with them, as stored.
            first << QStringList{r[0], r[1].chopped(1), r[2].chopped(1), r[3], r[4]};
            m_.catalogue << r;
        }
        fx_.WriteRecords(first);
        fx_.WriteDefaultFolder(fx_.Folder());
        f_ = &fx_.CreateShown();
        other_ = std::make_unique<ScoreList>(fx_.Folder());
        other_->LoadOrCreateCatalogue();
        AfterRefresh();
    }

    // One random step and the comparison after it; false with why on a
    // difference.
    bool Step(int step, QString* why) {
        // The bounds are cumulative percentages: 0 to 13 clicks a row (14 in 100), 14 to 19 starts
        // a new record (6), 20 to 39 types (20). A step that finds nothing to do, such as a save
        // with its button disabled, still goes through Check.
        const int pick = Roll(100);
        if (pick < 14)
            ClickRow();
        else if (pick < 20)
            Do("新規追加", [&] {
                QTest::mouseClick(f_->SpeedButton2, Qt::LeftButton);
                m_.NewRecord();
            });
        else if (pick < 40)
            Type();
        else if (pick < 48)
            AddSave();
        else if (pick < 56)
            ChangeSave();
        else if (pick < 62)
            Delete();
        else if (pick < 70)
            Filter();
        else if (pick < 74)
            CategoryFilter();
        else if (pick < 80)
            OtherAdd();
        else if (pick < 85)
            OtherChangeOrDelete();
        else if (pick < 89)
            RenamedOver();
        else if (pick < 91)
            OtherSwitch();
        else if (pick < 94)
            OtherRestore();
        else if (pick < 95)
            ToggleSettingsReadOnly();
        else if (pick < 97)
            Import();
        else if (pick < 99)
            RelinkByName();
        else
            Do("待つ", [&] { Settle(true); });
        return Check(step, why);
    }

    // The last 25 actions, or all of them while there are fewer.
    QString Log() const { return log_.mid(qMax<qsizetype>(0, log_.size() - 25)).join('\n'); }

private:
    // The distribution includes both ends, so n - 1 is the largest result: Roll(6) gives 0 to 5. n
    // must be at least 1. The standard leaves the distribution's algorithm open, so a seed replays
    // the same picks only with the same standard library.
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Coin() { return Roll(2) == 0; }
    // The list must not be empty. The result refers into the list, so it lives no longer than the
    // list does.
    template <typename T> const T& Any(const QList<T>& list) {
        return list[Roll(int(list.size()))];
    }

    template <typename F> void Do(const QString& what, F&& action) {
        // Logged before it runs, so the action that breaks something is the last line of the
        // report.
        log_ << what;
        action();
    }

    Record RandomRecord(bool unicode) {
        QString artist = Any(kArtists);
        // Coin is drawn only when unicode is set; half of those records get the "ö". Callers pass
        // true only once the model is in UTF-8, as the other writers store the record without any
        // offer to switch.
        if (unicode && Coin())
            artist += QStringLiteral("ö");
        // Braces evaluate their values from left to right, which keeps the order of the draws
        // fixed for a seed.
        return {QString::number(Roll(5)), artist + ' ', Any(kTitles) + ' ', Any(paths_),
                Any(kMemos)};
    }

    Record GridRecord(int row) const {
        // The cells are bytes in the encoding of the window's own list. After another copy's
        // switch the window may still hold the old one, so the model's encoding would be wrong
        // here.
        const TextCodec codec(f_->ScoreList->Encoding());
        Record r;
        for (int col = 0; col < 5; ++col)
            r << codec.Decode(f_->StringGrid1->Cells(col, row));
        return r;
    }

    // The mode is read off the add button: enabled means a new record, disabled means a change.
    SessionModel::Editor Shown() const {
        return {f_->ComboBox1->ItemIndex(), f_->LabeledEdit1->Text(), f_->LabeledEdit2->Text(),
                f_->StaticText1->Caption(), f_->Memo1->Text(),        f_->BitBtn1->isEnabled()};
    }

    // What the window's refresh leaves in the editor.
    void AfterRefresh() {
        // Count is the whole catalogue, the grid only the filtered view. An empty catalogue turns
        // to a new record, a view with rows loads its first one, and a view without rows, say
        // under the filter "X", leaves the fields alone and only ends add mode.
        if (f_->ScoreList->Count() == 0)
            m_.NewRecord();
        else if (!f_->StringGrid1->Cells(0, 1).isEmpty())
            m_.Load(GridRecord(1));
        else
            m_.KeepInChangeMode();
    }

    void ClickRow() {
        // Row 0 of the grid is not a record, so it is left out of the count and the picks start at
        // 1.
        const int rows = f_->StringGrid1->RowCount() - 1;
        const int r = 1 + Roll(rows);
        Do(QStringLiteral("行 %1 をクリック").arg(r), [&] {
            TStringGrid* g = f_->StringGrid1;
            // The item model has no row for the grid's row 0, so grid row r is model row r - 1.
            // The row is scrolled into view first because the click needs a place inside the
            // viewport.
            const QModelIndex index = g->model()->index(r - 1, 2);
            static_cast<QAbstractItemView*>(g)->scrollTo(index);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
            // A click on a blank row loads nothing, and the model keeps what it has.
            if (!g->Cells(0, r).isEmpty())
                m_.Load(GridRecord(r));
        });
    }

    // Text typed at the end of a name field, and what the model expects it to hold.
    void TypeAtEnd(const QString& what, TLabeledEdit* field, const QString& text,
                   QString& expected) {
        // The cursor goes to the end without selecting, so the text is appended and replaces
        // nothing. expected is a field of m_.shown; the baseline stays as it was, and that
        // difference is what makes Typing true.
        Do(what + text, [&] {
            field->end(false);
            TypeInto(field, text);
            expected += text;
        });
    }

    void Type() {
        const QString text = Any(kTyped);
        switch (Roll(4)) {
        case 0:
            TypeAtEnd("アーティストに ", f_->LabeledEdit1, text, m_.shown.artist);
            break;
        case 1:
            TypeAtEnd("曲名に ", f_->LabeledEdit2, text, m_.shown.title);
            break;
        case 2:
            Do("メモに " + text, [&] {
                f_->Memo1->moveCursor(QTextCursor::End);
                TypeInto(f_->Memo1, text);
                m_.shown.memo += text;
            });
            break;
        default: {
            // The pick may be the category already shown; then nothing differs from the baseline
            // and the step does not count as typing.
            const int category = Roll(5);
            Do(QStringLiteral("分類 %1").arg(category), [&] {
                f_->ComboBox1->SetItemIndex(category);
                m_.shown.category = category;
            });
        }
        }
    }

    // The offer to switch to UTF-8 that a save of record meets; false when
    // the save goes no further.
    bool SwitchForSave(const Record& record, bool answer) {
        // Only the model is moved here; the window has had its click already. A record with "ö" in
        // a Shift-JIS catalogue goes one of three ways: declined, nothing changes; accepted with
        // the settings file read-only, one error is expected and the save ends; accepted
        // otherwise, the model turns to UTF-8 and the save goes on.
        if (!SessionModel::NeedsUnicode(record) || m_.encoding == TextEncoding::Utf8)
            return true;
        if (!answer)
            return false;
        if (!m_.CanSwitch()) {
            ++errors_;
            return false;
        }
        m_.Switched();
        return true;
    }

    static bool Blank(const QString& s) { return s.trimmed().isEmpty(); }

    // Presses a save button, the offer of UTF-8 answered at random; the
    // record it stores, or none when the save goes no further.
    std::optional<Record> PressSave(TBitBtn* button) {
        // The answer is drawn and logged even if no question comes, and it must be in place before
        // the click, because the question is asked while the click is handled.
        const bool answer = Coin();
        log_.last() += QStringLiteral(" (%1)").arg(answer);
        fx_.answers = {answer};
        // Built from the model's fields, not read from the widgets, so a window that stores
        // something else than it was given is noticed.
        const Record record = m_.FromEditor();
        QTest::mouseClick(button, Qt::LeftButton);
        // The blank check has to come first. A save without artist or title ends before the offer,
        // so SwitchForSave must not run and change the encoding or count an error.
        if (Blank(m_.shown.artist) || Blank(m_.shown.title) || !SwitchForSave(record, answer))
            return std::nullopt;
        return record;
    }

    void AddSave() {
        if (!f_->BitBtn1->isEnabled())
            return;
        Do("追加保存", [&] {
            const std::optional<Record> record = PressSave(f_->BitBtn1);
            if (!record)
                return;
            m_.catalogue << *record;
            // The stored record is not the loaded one. If the refresh finds a row it loads that;
            // if the filter hides everything, the editor is in change mode with nothing loaded,
            // and the next ChangeSave counts an error for it.
            m_.loaded.reset();
            m_.deletedHere = false;
            AfterRefresh();
        });
    }

    void ChangeSave() {
        if (!f_->BitBtn2->isEnabled())
            return;
        Do("変更保存", [&] {
            const std::optional<Record> saved = PressSave(f_->BitBtn2);
            if (!saved)
                return;
            const Record& record = *saved;
            // Change mode without a loaded record has nothing to replace: an error box is expected
            // and the catalogue stays as it is.
            if (!m_.loaded) {
                ++errors_;
                return;
            }
            // PressSave has run by now, so an accepted offer has switched the encoding although
            // the record itself is refused.
            if (m_.deletedHere) {
                // Refused; what was typed stays, ready to be stored as new.
                m_.shown.add = true;
                return;
            }
            // Another writer may have changed or deleted the loaded record meanwhile. Then there
            // is nothing to remove and the save only adds: loaded with memo "x", changed elsewhere
            // to "x*", saved as "xa", the file ends with both "x*" and "xa".
            if (m_.Holds(*m_.loaded))
                m_.Remove(*m_.loaded);
            m_.catalogue << record;
            // Set before the refresh, because a view without rows loads nothing: the saved record
            // then stays the loaded one and the editor no longer counts as typed in.
            m_.loaded = record;
            m_.baseline = m_.shown;
            AfterRefresh();
        });
    }

    void Delete() {
        const int r = f_->StringGrid1->Row();
        // Yes in two cases out of three.
        const bool answer = Roll(3) != 0;
        Do(QStringLiteral("行 %1 を削除 (%2)").arg(r).arg(answer), [&] {
            fx_.answers = {answer};
            // Row and record are read before the click; after the deletion the grid is refreshed
            // and the same row may hold another record.
            const bool blank = f_->StringGrid1->Cells(0, r).isEmpty();
            const Record record = blank ? Record() : GridRecord(r);
            f_->Delete1->Click();
            if (!answer)
                return;
            // Confirming the deletion of a blank row is expected to bring up an error box and
            // change nothing.
            if (blank) {
                ++errors_;
                return;
            }
            m_.Remove(record);
            // Remove takes out one record only. While an equal one is left in the catalogue, the
            // loaded record still exists there, and a later change may replace it.
            if (m_.loaded && *m_.loaded == record && !m_.Holds(record))
                m_.deletedHere = true;
            AfterRefresh();
        });
    }

    void Filter() {
        TLabeledEdit* filter = f_->LabeledEdit3;
        const int pick = Roll(6);
        if (pick == 0) {
            Do("アーティスト検索取消", [&] {
                QTest::mouseClick(f_->SpeedButton4, Qt::LeftButton);
                AfterRefresh();
            });
        } else if (pick == 1) {
            // Backspace in an empty field changes no text, so no refresh could be expected from
            // it.
            if (filter->text().isEmpty())
                return;
            Do("絞り込みを一字消す", [&] {
                filter->end(false);
                QTest::keyClick(filter, Qt::Key_Backspace);
                AfterRefresh();
            });
        } else {
            // One letter each, so one change of the filter and one refresh. The letter is copied,
            // as the temporary list is gone after this statement.
            const QString letter = Any(QStringList{"A", "B", "S", "X", "ス"});
            Do("絞り込みに " + letter, [&] {
                filter->end(false);
                TypeInto(filter, letter);
                AfterRefresh();
            });
        }
    }

    void CategoryFilter() {
        if (Coin()) {
            Do("分類選択", [&] {
                f_->CheckBox1->click();
                AfterRefresh();
            });
        } else {
            Do("分類の絞り込みを次へ", [&] {
                const int before = f_->ComboBox2->currentIndex();
                // The last category is 4, where Down would have nowhere to go. From there the step
                // goes up, so it makes a move in either case.
                QTest::keyClick(f_->ComboBox2, before == 4 ? Qt::Key_Up : Qt::Key_Down);
                // The category takes part in the filter only while the box is checked; otherwise a
                // new choice leaves the list and the editor alone.
                if (f_->CheckBox1->Checked())
                    AfterRefresh();
            });
        }
    }

    // Another copy of the program, or a sync tool: the window learns of it
    // when it is idle, now or after a later step.
    void Settle(bool always = false) {
        // In 3 cases of 10 the window is left behind on purpose, so that the next steps meet a
        // catalogue it has not read yet.
        if (!always && Roll(10) < 3)
            return;
        QElapsedTimer wait;
        wait.start();
        QTest::qWait(5);
        // Waiting runs the event loop, which is when the window can reload. After five seconds the
        // wait just ends; Check leaves the rows out while the window is still behind.
        while (f_->ScoreList->ChangedOnDisk() && wait.elapsed() < 5000)
            QTest::qWait(10);
        AdoptReloadedRecord();
    }

    void OtherAdd() {
        // Reloaded first so that the record is encoded as the file is now, not as this copy last
        // saw it.
        other_->Reload();
        const Record record = RandomRecord(m_.encoding == TextEncoding::Utf8);
        Do("別のコピーが追加 " + SessionModel::Text(record), [&] {
            other_->Commit({CatalogueChange::Kind::Add, {}, Encoded(record, other_->Encoding())});
            m_.catalogue << record;
            Settle();
        });
    }

    void OtherChangeOrDelete() {
        other_->Reload();
        if (other_->Count() == 0)
            return;
        const int at = Roll(other_->Count());
        // The line and its index are taken right after the reload, so the commit names the record
        // as the file has it.
        const QByteArray line = other_->Get(at);
        const Record old = Decoded(line, other_->Encoding());
        if (Coin()) {
            Record changed = old;
            // The star makes the record differ from the one the window may have loaded, which is
            // how a later ChangeSave finds its record gone.
            changed[4] += QStringLiteral("*");
            Do("別のコピーが変更 " + SessionModel::Text(old), [&] {
                other_->Commit({CatalogueChange::Kind::Replace, line,
                                Encoded(changed, other_->Encoding()), at});
                m_.Remove(old);
                m_.catalogue << changed;
                Settle();
            });
        } else {
            Do("別のコピーが削除 " + SessionModel::Text(old), [&] {
                other_->Commit({CatalogueChange::Kind::Delete, line, {}, at});
                m_.Remove(old);
                Settle();
            });
        }
    }

    // A sync tool writes a new file and renames it over the catalogue.
    void RenamedOver() {
        const Record record = RandomRecord(m_.encoding == TextEncoding::Utf8);
        Do("同期ツールが置き換え " + SessionModel::Text(record), [&] {
            QByteArray bytes = fx_.ReadCatalogue();
            // The byte order mark at the start tells the encoding. It is taken from the bytes just
            // read, so the added line matches the rest of the file.
            const TextEncoding encoding =
                bytes.startsWith("\xEF\xBB\xBF") ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
            bytes += Encoded(record, encoding) + "\r\n";
            fx_.ReplaceCatalogueElsewhere(bytes);
            m_.catalogue << record;
            Settle();
        });
    }

    void OtherSwitch() {
        if (m_.encoding == TextEncoding::Utf8)
            return;
        Do("別のコピーが UTF-8 に切り替え", [&] {
            // The outcome is not taken from the exception: CanSwitch says what should have
            // happened, and the next Check compares the file's encoding with that.
            try {
                UnicodeSwitch::Run(*other_, fx_.SettingsFilePath());
            } catch (const Exception&) {
            }
            if (m_.CanSwitch())
                m_.Switched();
            Settle();
        });
    }

    void OtherRestore() {
        const QList<CatalogueVersion> versions = other_->Versions();
        if (versions.isEmpty())
            return;
        const CatalogueVersion& version = Any(versions);
        Do("別のコピーが復元 " + version.Path.section('/', -1), [&] {
            QFile file(version.Path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            other_->Restore(version.Path);
            // The model keeps no old versions, so it takes its records and encoding from the
            // restored file through a fresh list. settingsUtf8 stays as it was: once the settings
            // are converted, a later switch back to UTF-8 no longer depends on them being
            // writable.
            ScoreList probe(fx_.Folder());
            probe.LoadOrCreateCatalogue();
            m_.catalogue.clear();
            for (const QByteArray& line : probe.Lines())
                m_.catalogue << Decoded(line, probe.Encoding());
            m_.encoding = probe.Encoding();
            Settle();
        });
    }

    void ToggleSettingsReadOnly() {
        // Flipped before the text and the permissions are chosen, as both describe the new state.
        // CanSwitch reads the same flag.
        m_.settingsWritable = !m_.settingsWritable;
        Do(m_.settingsWritable ? "設定ファイルを書き込み可に" : "設定ファイルを読み取り専用に",
           [&] {
               QFile::setPermissions(fx_.SettingsFilePath(),
                                     m_.settingsWritable
                                         ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                         : QFile::ReadOwner | QFile::ReadGroup);
           });
    }

    // 一括登録 of a folder. While the user looks the preview over, another
    // copy may add one of its files, and the window reloads meanwhile: the
    // import stores each file once.
    void Import() {
        const bool othersAdd = Coin();
        Do(QStringLiteral("一括登録 (別のコピーも追加: %1)").arg(othersAdd), [&] {
            QStringList candidates;
            bool registered = false;
            fx_.folders = {importRoot_};
            // Runs inside the click on Import1, while the preview is open. It refers to locals of
            // this function, so it is taken off again before they go.
            fx_.whileListShown = [&](const ListRequest& request) {
                for (const QStringList& row : request.rows)
                    if (row.value(0) == QStringLiteral("追加"))
                        candidates << row.value(1);
                // A list without buttons offers nothing to confirm; it is answered with -1 and no
                // candidate is expected in the catalogue.
                registered = !request.buttons.isEmpty();
                fx_.choices = {ListChoice{registered ? 0 : -1, -1}};
                if (othersAdd && !candidates.isEmpty()) {
                    other_->Reload();
                    const QByteArray line =
                        ScoreFileRecord::Line(Any(candidates), other_->Encoding());
                    other_->Commit({CatalogueChange::Kind::Add, {}, line});
                    // Entered at once, so the loop after the import finds its path held and does
                    // not expect it a second time.
                    m_.catalogue << Decoded(line, other_->Encoding());
                    Settle(true);
                }
            };
            f_->Import1->Click();
            fx_.whileListShown = nullptr;
            fx_.choices.clear();
            for (const QString& path : std::as_const(candidates)) {
                // The decoded text is the same in either encoding, so the line is made and read as
                // UTF-8 whatever the file uses. The editor is not touched: an import is expected
                // to leave it as it is.
                if (registered && !HoldsPath(path))
                    m_.catalogue << Decoded(ScoreFileRecord::Line(path, TextEncoding::Utf8),
                                            TextEncoding::Utf8);
            }
        });
    }

    bool HoldsPath(const QString& path) const {
        return std::any_of(m_.catalogue.cbegin(), m_.catalogue.cend(),
                           [&](const Record& r) { return r[3] == path; });
    }

    // 楽譜の確認 → 名前で探す over the folder that holds "a.pdf": the one
    // record of that name is linked to it; several are asked about, and the
    // user leaves them as they are.
    void RelinkByName() {
        Do("楽譜の確認 → 名前で探す", [&] {
            // Checked on an idle window: the records it checks are the file's.
            Settle(true);
            fx_.folders = {relinkRoot_};
            bool saved = false;
            // Called for each list the check brings up, and told apart by its buttons. The choice
            // is set anew each time, so an answer meant for one list is not given to the next.
            fx_.whileListShown = [&](const ListRequest& request) {
                if (request.buttons.size() == 2) { // the missing records: by name
                    fx_.choices = {ListChoice{1, -1}};
                } else if (request.buttons.value(0).contains(QStringLiteral("つなぎ直す"))) {
                    fx_.choices = {ListChoice{0, -1}};
                    saved = true;
                } else { // which file, or which record: not known, left alone
                    fx_.choices = {ListChoice{-1, -1}};
                }
            };
            f_->Check1->Click();
            fx_.whileListShown = nullptr;
            fx_.choices.clear();
            const QString file = relinkRoot_ + QStringLiteral("/a.pdf");
            // Positions rather than a first match, because the number of records with this path
            // decides the outcome.
            QList<qsizetype> named;
            for (qsizetype i = 0; i < m_.catalogue.size(); ++i)
                if (m_.catalogue[i][3] == QStringLiteral("/nonexistent/a.pdf"))
                    named << i;
            // Linked only when the user stored it, exactly one record has the missing path and no
            // record has the found file yet. After one success HoldsPath is true, so a later run
            // expects no further link.
            if (saved && named.size() == 1 && !HoldsPath(file))
                m_.catalogue[named[0]][3] = file;
        });
    }

    // A reload may load another record when the editor held nothing typed
    // and its record is gone: the user loses nothing, so any record of the
    // catalogue will do.
    void AdoptReloadedRecord() {
        const SessionModel::Editor now = Shown();
        // In these cases a change in the editor is a real difference, and the model is left alone
        // for Check to report: a new record, typed text, or a loaded record that is still in the
        // catalogue.
        if (now == m_.shown || m_.shown.add || m_.Typing() || (m_.loaded && m_.Holds(*m_.loaded)))
            return;
        if (now.add && m_.catalogue.isEmpty()) {
            m_.NewRecord();
            return;
        }
        for (const Record& r : std::as_const(m_.catalogue)) {
            // The record must look exactly like the editor, not-found text included. If none does,
            // the model stays as it was and Check fails.
            if (!now.add && SessionModel::ShownFor(r) == now) {
                m_.Load(r);
                return;
            }
        }
    }

    // The checks go from the file outwards: valid bytes, encoding, records, errors, editor, rows.
    // The first difference ends the comparison for this step, since the later ones would mostly
    // follow from it.
    bool Check(int step, QString* why) {
        const QString where = QStringLiteral("seed %1, step %2: ").arg(seed_).arg(step);
        const QByteArray bytes = fx_.ReadCatalogue();
        const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
        if (utf8) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            (void)decoder.decode(bytes);
            if (decoder.hasError())
                return Fail(why, where + "the UTF-8 catalogue holds bytes that are not UTF-8");
        } else {
            try {
                // Converted only for the exception it throws on bytes that are not Shift-JIS; the
                // result is dropped.
                TextCodec::ShiftJisToUtf8(bytes);
            } catch (const Exception&) {
                return Fail(why,
                            where + "the Shift-JIS catalogue holds bytes that are not Shift-JIS");
            }
        }
        if ((utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis) != m_.encoding)
            return Fail(
                why, where + QStringLiteral("the catalogue is %1, expected %2")
                                 .arg(utf8 ? "UTF-8" : "Shift-JIS", utf8 ? "Shift-JIS" : "UTF-8"));
        // A fresh list reads the file itself, so neither the window nor the other copy can hide
        // what is stored.
        ScoreList probe(fx_.Folder());
        probe.LoadOrCreateCatalogue();
        QList<Record> inFile;
        for (const QByteArray& line : probe.Lines())
            inFile << Decoded(line, probe.Encoding());
        if (Texts(inFile) != Texts(m_.catalogue))
            return Fail(why, where + QStringLiteral("the file holds\n  %1\nexpected\n  %2")
                                         .arg(Texts(inFile).join("\n  "),
                                              Texts(m_.catalogue).join("\n  ")));
        // Both numbers run over the whole session, so an error box too many and one that failed to
        // appear are both noticed.
        if (fx_.errors.size() != errors_)
            return Fail(why, where + QStringLiteral("errors shown: %1, expected %2: %3")
                                         .arg(fx_.errors.size())
                                         .arg(errors_)
                                         .arg(fx_.errors.join(" / ")));
        // A reload may also have happened during the step itself, outside Settle, as soon as
        // events were handled.
        AdoptReloadedRecord();
        if (Shown() != m_.shown)
            return Fail(
                why, where + QStringLiteral("the editor shows %1, expected %2")
                                 .arg(SessionModel::Text(Shown()), SessionModel::Text(m_.shown)));
        // While the file has changed and the window has not read it, its rows are rightly the old
        // ones and are not compared.
        if (!f_->ScoreList->ChangedOnDisk()) {
            QList<Record> rows;
            for (int r = 1; r < f_->StringGrid1->RowCount(); ++r)
                if (!f_->StringGrid1->Cells(0, r).isEmpty())
                    rows << GridRecord(r);
            // The model has no filter of its own, so the settings are read from the window and
            // applied to the model's records.
            const QList<Record> expected = m_.Filtered(
                f_->CheckBox1->Checked(), f_->ComboBox2->ItemIndex(), f_->LabeledEdit3->Text());
            if (Texts(rows) != Texts(expected))
                return Fail(
                    why, where + QStringLiteral("the list shows\n  %1\nexpected\n  %2")
                                     .arg(Texts(rows).join("\n  "), Texts(expected).join("\n  ")));
        }
        return true;
    }

    // Returns what Step is to return: false ends the session, true goes on. With an empty list the
    // index is -1, for which value gives an empty string.
    bool Fail(QString* why, const QString& text) {
        *why = text + QStringLiteral("\nlast error: %1\nlast information: %2\nlast question: %3")
                          .arg(fx_.errors.value(fx_.errors.size() - 1),
                               fx_.informed.value(fx_.informed.size() - 1),
                               fx_.questions.value(fx_.questions.size() - 1));
        if (!keepGoing_)
            return false;
        // Looking for every kind of difference a build has: each is told,
        // then the model takes what the window and the file hold, and the
        // session goes on.
        qWarning("%s\nlast steps:\n%s\n", qPrintable(text), qPrintable(Log()));
        // The next report then lists only what was done after this one.
        log_.clear();
        Resync();
        return true;
    }

    void Resync() {
        ScoreList probe(fx_.Folder());
        probe.LoadOrCreateCatalogue();
        m_.catalogue.clear();
        for (const QByteArray& line : probe.Lines())
            m_.catalogue << Decoded(line, probe.Encoding());
        m_.encoding = probe.Encoding();
        // The error boxes counted so far are accepted; only new ones count from here.
        errors_ = int(fx_.errors.size());
        const SessionModel::Editor now = Shown();
        if (now == m_.shown)
            return;
        for (const Record& r : std::as_const(m_.catalogue)) {
            if (!now.add && SessionModel::ShownFor(r) == now) {
                m_.Load(r);
                return;
            }
        }
        // No record looks like the editor, so its fields are taken as they stand. With the
        // baseline equal to them, nothing counts as typed.
        m_.shown = m_.baseline = now;
    }

    // Declared first, so destroyed last: the window and the folder belong to it, and other_ works
    // in that folder.
    FormFixture fx_;
    // Not owned; valid from Start until the fixture goes.
    TForm1* f_ = nullptr;
    std::unique_ptr<ScoreList> other_;
    SessionModel m_;
    std::mt19937 rng_;
    quint32 seed_;
    QStringList paths_;
    QString importRoot_;
    QString relinkRoot_;
    QStringList log_;
    // How many error boxes the session should have brought up so far.
    int errors_ = 0;
    // It is enough that the variable is set; its value does not matter, so "0" turns this on too.
    bool keepGoing_ = qEnvironmentVariableIsSet("FRETMARA_SESSION_KEEP_GOING");
};

} // namespace

class tst_EditorSessions : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before randomSessions and then calls that once for each row.
    void randomSessions_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        const int steps = EnvInt("FRETMARA_SESSION_STEPS", 500);
        // Seed 0 can be replayed as well; only an unset, unreadable or negative value leads to the
        // fixed seeds. A difference beyond step 500 needs the number of steps raised too.
        if (const int seed = EnvInt("FRETMARA_SESSION_SEED", -1); seed >= 0) {
            QTest::newRow("replay") << quint32(seed) << steps;
            return;
        }
        // The type of the seed must be that of the column, quint32, or the row is rejected.
        for (quint32 seed = 1; seed <= 6; ++seed)
            QTest::addRow("seed %u", seed) << seed << steps;
    }
    void randomSessions() {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        RunSession(seed, steps);
    }

    // The long run: seeds one after another until the time is up.
    void soak() {
        const int seconds = EnvInt("FRETMARA_SESSION_SECONDS", 0);
        if (seconds <= 0)
            QSKIP("FRETMARA_SESSION_SECONDS not set");
        QElapsedTimer clock;
        clock.start();
        quint32 seed = quint32(EnvInt("FRETMARA_SESSION_FIRST_SEED", 1000));
        int sessions = 0;
        // The time is looked at between sessions, so the last one runs to its end. 1000LL makes
        // the product 64 bits wide; as an int it would overflow from 2147484 seconds on.
        while (clock.elapsed() < seconds * 1000LL) {
            RunSession(seed++, 2000);
            // QFAIL leaves only RunSession, so the failure has to be asked for here to stop the
            // run at that seed.
            if (QTest::currentTestFailed())
                return;
            ++sessions;
        }
        qInfo("soak: %d sessions of 2000 steps in %lld s, no difference", sessions,
              clock.elapsed() / 1000);
    }

private:
    void RunSession(quint32 seed, int steps) {
        // A new session for each seed: its own folder, window and model, so nothing carries over
        // from the seed before.
        Session session(seed);
        session.Start();
        for (int step = 1; step <= steps; ++step) {
            QString why;
            if (!session.Step(step, &why))
                QFAIL(qPrintable(why + "\nlast steps:\n" + session.Log()));
        }
    }
};

// The moc file included after it is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(tst_EditorSessions)
#include "tst_EditorSessions.moc"
