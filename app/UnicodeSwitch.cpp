#include "UnicodeSwitch.h"

#include <catalogue/ScoreList.h>
#include <catalogue/TextCodec.h>
#include <core/AtomicFile.h>
#include <core/EEncodingError.h>
#include <core/EFCreateError.h>
#include <core/Exception.h>
#include <core/ShiftJisCopy.h>
#include <settings/IniFile.h>

#include <QFileInfo>

bool UnicodeSwitch::Mends(const EEncodingError& refusal, TextEncoding catalogue,
                          TextEncoding settings) {
    return TextCodec::Utf8CanHold(refusal.Character()) &&
           (catalogue == TextEncoding::ShiftJis || settings == TextEncoding::ShiftJis);
}

QString UnicodeSwitch::Question(const EEncodingError& refusal) {
    return refusal.Message() +
           QStringLiteral(
               "。\n\n楽譜一覧と設定ファイルを Unicode (UTF-8) に切り替えると保存できます。"
               "切り替えたあとは、元の Windows 版のプログラムではこの楽譜一覧と設定を"
               "読めなくなります。今の Shift-JIS のファイルは「楽譜一覧.sjis.csv」などの"
               "名前で同じフォルダーに残ります（戻し方はヘルプの「Unicode の楽譜一覧」）。"
               "\n\nUnicode (UTF-8) に切り替えますか？");
}

QString UnicodeSwitch::Run(ScoreList& list, const QString& settingsPath) {
    const QString catalogueCopy = ShiftJisCopy::PathOf(list.CataloguePath());
    const QString settingsCopy = ShiftJisCopy::PathOf(settingsPath);
    ::IniFile settings(settingsPath);
    // Both files or neither: what cannot be written is found before either
    // changes. A catalogue switched already (by a switch whose settings file
    // failed, or another copy) is left alone.
    const bool catalogueSwitches = list.Encoding() == TextEncoding::ShiftJis;
    if (catalogueSwitches) {
        for (const QString& path : {list.CataloguePath(), catalogueCopy}) {
            if (AtomicFile(path).Check() != AtomicFile::Failure::None)
                throw EFCreateError(path);
        }
    }
    settings.CheckSwitch(&TextCodec::ShiftJisToUtf8, settingsCopy);

    if (catalogueSwitches)
        list.SwitchToUtf8(catalogueCopy);
    try {
        settings.SwitchToUtf8(&TextCodec::ShiftJisToUtf8, settingsCopy);
    } catch (const Exception& e) {
        if (!catalogueSwitches)
            throw;
        // Past the check only a race or a full disk gets here: the user must
        // know that one file is switched and the other is not, and how to go
        // on from there.
        throw Exception(
            QStringLiteral(
                "楽譜一覧は Unicode (UTF-8) に切り替えましたが、設定ファイル %1 は Shift-JIS "
                "のままです（%2）。保存はまだしていないので、もう一度操作してください。"
                "設定ファイルは、書き込めるようにしてから Unicode の文字を含むフォルダーを"
                "デフォルトフォルダーに指定すると、もう一度切り替えるかたずねます。"
                "楽譜一覧を Shift-JIS に戻すには、「%3」を「%4」に名前を変えて置き換えてください")
                .arg(QFileInfo(settingsPath).fileName(), e.Message(),
                     QFileInfo(catalogueCopy).fileName(),
                     QFileInfo(list.CataloguePath()).fileName()));
    }
    if (!catalogueSwitches)
        return QStringLiteral(
                   "設定ファイルを Unicode (UTF-8) に切り替えました。Shift-JIS の設定ファイルは "
                   "%1 に残してあります")
            .arg(QFileInfo(settingsCopy).fileName());
    return QStringLiteral("楽譜一覧を Unicode (UTF-8) に切り替えました。Shift-JIS の楽譜一覧は %1 "
                          "に残してあります")
        .arg(QFileInfo(catalogueCopy).fileName());
}
