/*
 * Drives the mail options dialog with mouse and key events and checks the page, text or result
 * that comes of them; a last test asks GetFileIcon for icons by name and size. The dialog tests
 * each build and show their own TfmEMailOption, so no state passes from one to the next. Qt Test
 * runs a slot once for each row its _data slot adds, and QFETCH reads the columns of that row by
 * name.
 */
#include "mail/email/FileIcon.h"
#include "mail/email/TfmEMailOption.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>

// The mail options dialog and the file icons of attachments.
class tst_TfmEMailOption : public QObject
{
    Q_OBJECT

private slots:
    void tabsSwitchThePages();
    void numberEditsTakeOnlyDigits_data();
    void numberEditsTakeOnlyDigits();
    void buttonsEndTheDialog_data();
    void buttonsEndTheDialog();
    void fileIconsBySize_data();
    void fileIconsBySize();
};

void tst_TfmEMailOption::tabsSwitchThePages()
{
    TfmEMailOption dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.TabControl->currentIndex(), 0);
    QVERIFY(dialog.EdtGeneral->isVisible());
    // The order makes each click a real change of page: the dialog starts on 0 and no tab follows
    // itself. Ending on 0 lets the click on tab 1 below be a change again.
    for (int tab : {2, 3, 1, 0}) {
        QTest::mouseClick(dialog.TabControl, Qt::LeftButton, {}, dialog.TabControl->tabRect(tab).center());
        QCOMPARE(dialog.Notebook->currentIndex(), tab);
    }
    QTest::mouseClick(dialog.TabControl, Qt::LeftButton, {}, dialog.TabControl->tabRect(1).center());
    // isVisible() needs the whole chain of parents shown, so this pair proves that the two edits
    // sit on different pages.
    QVERIFY(dialog.EdtRead->isVisible());
    QVERIFY(!dialog.EdtGeneral->isVisible());
}

void tst_TfmEMailOption::numberEditsTakeOnlyDigits_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << QStringLiteral("15") << 15;
    // Of the seven keys only 1 and 2 get through, which leaves the text 12.
    QTest::newRow("letters and signs dropped") << QStringLiteral("1a-+2.x") << 12;
}

void tst_TfmEMailOption::numberEditsTakeOnlyDigits()
{
    QFETCH(QString, keys);
    QFETCH(int, value);
    TfmEMailOption dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.EdtGeneral->value(), 30);
    QLineEdit *edit = dialog.EdtGeneral->findChild<QLineEdit *>();
    QVERIFY(edit);
    dialog.EdtGeneral->setFocus();
    // Without emptying the edit first, the typed digits would join the 30 it starts with.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), QString::number(value));
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Integer division drops the last digit, as Backspace must: 15 and 12 both leave 1. The filter
    // on keys must therefore let editing keys pass.
    QCOMPARE(edit->text(), QString::number(value / 10));
}

void tst_TfmEMailOption::buttonsEndTheDialog_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("确定") << 0 << int(QDialog::Accepted);
    QTest::newRow("取消") << 1 << int(QDialog::Rejected);
}

void tst_TfmEMailOption::buttonsEndTheDialog()
{
    QFETCH(int, button);
    QFETCH(int, result);
    TfmEMailOption dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.BtnApply->isEnabled());
    QTest::mouseClick(button == 0 ? dialog.BtnOK : dialog.BtnCancel, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
}

void tst_TfmEMailOption::fileIconsBySize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onDisk");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    // Kind 0 stands for 32 pixels and kind 1 for 16; a size of 0 means that a null icon is
    // expected.
    QTest::newRow("large, on disk") << QStringLiteral("报表.txt") << true << 0 << 32;
    QTest::newRow("small, on disk") << QStringLiteral("报表.txt") << true << 1 << 16;
    QTest::newRow("small, name only") << QStringLiteral("照片.png") << false << 1 << 16;
    QTest::newRow("unknown kind") << QStringLiteral("报表.txt") << true << 2 << 0;
    QTest::newRow("no name") << QString() << false << 1 << 0;
    QTest::newRow("a name of no known type") << QStringLiteral("附件.qivunknown") << false << 1 << 0;
}

void tst_TfmEMailOption::fileIconsBySize()
{
    QFETCH(QString, name);
    QFETCH(bool, onDisk);
    QFETCH(int, kind);
    QFETCH(int, size);
    QTemporaryDir dir;
    QString path = name;
    // The file is closed at the end of this block, so its content is written out before the icon
    // is asked for.
    if (onDisk) {
        path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QIcon icon = GetFileIcon(path, kind);
    QCOMPARE(icon.isNull(), size == 0);
    if (size > 0)
        QCOMPARE(icon.availableSizes().value(0), QSize(size, size));
}

QTEST_MAIN(tst_TfmEMailOption)
#include "tst_TfmEMailOption.moc"
