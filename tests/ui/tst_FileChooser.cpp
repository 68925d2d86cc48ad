/*
 * Checks that a dialog meant for choosing a file to read offers no way to change files, and that
 * the choice comes back to the caller. The dialogs block while open, so each test first hands
 * onModal() the work to do inside and then opens the dialog. A save dialog goes through the same
 * probe as a counter-example: there every change must be possible.
 */
#include "platform/ui/FileChooser.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/ui/FileDialogProbe_helper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

using qiv::test::FileDialogReach;
using qiv::test::onModal;
using qiv::test::tryToChangeFiles;

class tst_FileChooser : public QObject
{
    Q_OBJECT
private slots:
    void aChooserToReadChangesNoFile_data();
    void aChooserToReadChangesNoFile();
    void theFileChosenComesBack();
};

namespace {

// Six bytes are expected because each of the two characters takes three bytes in UTF-8.
bool makeFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("报表") == 6;
}

} // namespace

void tst_FileChooser::aChooserToReadChangesNoFile_data()
{
    // road selects how the dialog is made: through the function that shows it, or as an object set
    // up by the test.
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("mayChange");
    // A save dialog keeps its own menu: it shows that the probe reaches what a person could.
    QTest::newRow("保存对话框") << QStringLiteral("save") << true;
    QTest::newRow("chooseFileToRead") << QStringLiteral("read") << false;
    QTest::newRow("makeReadOnlyChooser") << QStringLiteral("object") << false;
}

void tst_FileChooser::aChooserToReadChangesNoFile()
{
    QFETCH(QString, road);
    QFETCH(bool, mayChange);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("月报.qrp"));
    QVERIFY(makeFile(file));
    FileDialogReach reach;
    // Must come before the dialog opens, since neither call below returns until it is closed.
    onModal<QFileDialog>([&](QFileDialog *dialog) {
        reach = tryToChangeFiles(dialog, file);
        // The probe leaves the dialog open; without this the test would hang.
        dialog->reject();
    });
    if (road == QLatin1String("read")) {
        // A dismissed dialog gives an empty path.
        QVERIFY(qiv::ui::chooseFileToRead(nullptr, QStringLiteral("请选择报表文件"), dir.path()).isEmpty());
    } else {
        QFileDialog dialog(nullptr, QStringLiteral("请选择报表文件"), dir.path());
        // The probe works on Qt's own widgets, which a native dialog does not have.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (road == QLatin1String("save"))
            dialog.setAcceptMode(QFileDialog::AcceptSave);
        else
            qiv::ui::makeReadOnlyChooser(dialog);
        dialog.exec();
    }
    QCOMPARE(reach.deleteOffered, mayChange);
    QCOMPARE(reach.renameOffered, mayChange);
    QCOMPARE(reach.newFolderOffered, mayChange);
    // In the save row the file must really be gone, so a probe that merely saw the menu would
    // fail.
    QCOMPARE(reach.deleted, mayChange);
}

void tst_FileChooser::theFileChosenComesBack()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("月报.qrp"));
    QVERIFY(makeFile(file));
    // Goes in as the filter to start with, the second of the two offered, and comes out as the one
    // last used.
    QString filter = QStringLiteral("所有文件 (*)");
    onModal<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("所有文件 (*)"));
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("月报.qrp"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const QString chosen = qiv::ui::chooseFileToRead(nullptr, QStringLiteral("打开"), dir.path(),
                                                     QStringLiteral("报表文件 (*.qrp);;所有文件 (*)"), &filter);
    // Canonical paths are compared because the temporary folder may be reached through a link.
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    QCOMPARE(filter, QStringLiteral("所有文件 (*)"));
}

QTEST_MAIN(tst_FileChooser)
#include "tst_FileChooser.moc"
