#include "UnicodeSwitch.h"

#include <catalogue/ScoreList.h>
#include <catalogue/TextCodec.h>
#include <core/EEncodingError.h>
#include <settings/IniFile.h>

#include <QDir>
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
    const QString catalogueCopy = CopyPath(list.CataloguePath());
    list.SwitchToUtf8(catalogueCopy);
    ::IniFile(settingsPath).SwitchToUtf8(&TextCodec::ShiftJisToUtf8, CopyPath(settingsPath));
    return QStringLiteral("楽譜一覧を Unicode (UTF-8) に切り替えました。Shift-JIS の楽譜一覧は %1 "
                          "に残してあります")
        .arg(QFileInfo(catalogueCopy).fileName());
}

QString UnicodeSwitch::CopyPath(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString name = suffix.isEmpty() ? base + QStringLiteral(".sjis")
                                          : base + QStringLiteral(".sjis.") + suffix;
    return info.dir().filePath(name);
}
