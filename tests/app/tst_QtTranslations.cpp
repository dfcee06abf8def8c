// Qt's own texts in Japanese on a system whose language is English, and the
// program running on when the translations are not installed.
#include <app/QtTranslations.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// Runs each text through Qt twice in one process, in English first and then after InstallJapanese,
// so a row fails if either language is wrong. The translator goes into translator_, and cleanup(),
// which Qt Test calls after every data row, takes it out again so that the next row starts in
// English. main must fix the locale variables before it builds the application.
class tst_QtTranslations : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the tests; a failure here skips them all.
    void initTestCase() {
        // Else the Japanese below could come from the system, not the program.
        QVERIFY(QLocale::system().language() != QLocale::Japanese);
    }

    void cleanup() {
        QLocale::setDefault(QLocale::system());
        // Done here because a failed QCOMPARE returns from the test at once. The pointer is null
        // when a test stopped before installing or the install returned null.
        if (translator_) {
            QCoreApplication::removeTranslator(translator_);
            delete translator_;
            translator_ = nullptr;
        }
    }

    void shellViewHeaders_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("name") << 0 << "Name" << QStringLiteral("名前");
        QTest::newRow("size") << 1 << "Size" << QStringLiteral("サイズ");
        QTest::newRow("type") << 2 << "Type" << QStringLiteral("タイプ");
        QTest::newRow("date") << 3 << "Date Modified" << QStringLiteral("更新日");
    }

    void shellViewHeaders() {
        QFETCH(int, section);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        QFileSystemModel model;
        // The header is looked up at each call, so this same model answers in Japanese below.
        QCOMPARE(model.headerData(section, Qt::Horizontal).toString(), english);
        translator_ = QtTranslations::InstallJapanese();
        QVERIFY(translator_);
        QCOMPARE(model.headerData(section, Qt::Horizontal).toString(), japanese);
    }

    // The desktop's names of file types come in the program's language too.
    void fileTypes() {
        QMimeDatabase mime;
        const QMimeType pdf = mime.mimeTypeForName(QStringLiteral("application/pdf"));
        QVERIFY(pdf.isValid());
        QCOMPARE(pdf.comment(), QStringLiteral("PDF document"));
        translator_ = QtTranslations::InstallJapanese();
        // The MIME comment follows the default QLocale, not a translator, which is why cleanup()
        // resets that too.
        QCOMPARE(pdf.comment(), QStringLiteral("PDF ドキュメント"));
    }

    void dialogButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "Cancel"
                                << QStringLiteral("キャンセル");
        // The & marks the shortcut key: Japanese keeps Alt+Y by adding the letter in brackets.
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << "&Yes" << QStringLiteral("はい(&Y)");
        QTest::newRow("no") << int(QDialogButtonBox::No) << "&No" << QStringLiteral("いいえ(&N)");
    }

    void dialogButtons() {
        QFETCH(int, button);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        const auto which = QDialogButtonBox::StandardButton(button);
        QCOMPARE(QDialogButtonBox(which).button(which)->text(), english);
        translator_ = QtTranslations::InstallJapanese();
        QVERIFY(translator_);
        QCOMPARE(QDialogButtonBox(which).button(which)->text(), japanese);
    }

    void missingTranslationsLeaveEnglish() {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // Null is the expected result here, so translator_ stays unset.
        QCOMPARE(QtTranslations::InstallJapanese(empty.path()), nullptr);
        QFileSystemModel model;
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    }

private:
    QTranslator* translator_ = nullptr;
};

int main(int argc, char* argv[]) {
    // An English system: what the program shows must not depend on it.
    qunsetenv("LC_ALL");
    // These outrank LANG, so a Japanese value left in one would defeat the en_US set below.
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANGUAGE");
    qputenv("LANG", "en_US.UTF-8");
    QApplication app(argc, argv);
    tst_QtTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QtTranslations.moc"
