// The step editor's boxes on a real X display (the one the test command starts, QIV_TEST_DISPLAY):
// each opens over the editor, also when Qt's idea of where the editor stands went wrong, as a
// window manager's notice handled while its new frame still stood at the screen's corner leaves it.

#include "tests/app/TestDisplay_helper.h"
#include "tests/users/UsersFixture_helper.h"

#include "users/TfrmSetLink.h"

#include "core/GlobalState.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

using qiv::test::UsersFixture;

// Each data row hands the editor one bad field, presses OK and expects one message box, whose text
// and place are both checked.
class tst_TfrmSetLinkOnDisplay : public QObject
{
    Q_OBJECT
private slots:
    void boxOpensOverTheEditorQtLostTrackOf_data();
    void boxOpensOverTheEditorQtLostTrackOf();
};

void tst_TfrmSetLinkOnDisplay::boxOpensOverTheEditorQtLostTrackOf_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("users"); // the step's users, as stored
    QTest::addColumn<QString>("message");
    // Only one field per row is bad, so the message shows which check refused the step. The “4;”
    // names the person with gid 4 that the test adds.
    QTest::newRow("empty number") << QString() << QStringLiteral("审批") << QStringLiteral("4;")
                                  << QStringLiteral("请给所编辑的环节指定一个步骤编号。");
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("审批") << QStringLiteral("4;")
                       << QStringLiteral("0不是一个有效的步骤编号。");
    // Eleven digits, above 2147483647. Unlike the answer to 0, this one also states the permitted
    // range.
    QTest::newRow("overlong") << QStringLiteral("12345678901") << QStringLiteral("审批") << QStringLiteral("4;")
                              << QStringLiteral("“12345678901”不是一个有效的步骤编号：步骤编号应在1到2147483647之间。");
    QTest::newRow("empty name") << QStringLiteral("1") << QString() << QStringLiteral("4;")
                                << QStringLiteral("请给所编辑的环节指定一个名称。");
    QTest::newRow("no users") << QStringLiteral("1") << QStringLiteral("审批") << QString()
                              << QStringLiteral("请给所编辑的环节指定用户。");
}

void tst_TfrmSetLinkOnDisplay::boxOpensOverTheEditorQtLostTrackOf()
{
    QFETCH(QString, step);
    QFETCH(QString, name);
    QFETCH(QString, users);
    QFETCH(QString, message);
    UsersFixture f;
    f.addUser({.gid = 1, .name = QStringLiteral("销售部"), .type = 0, .parent = -1});
    f.addUser({.gid = 4, .name = QStringLiteral("李"), .type = 3, .parent = 1});
    appUser().IsAdmin = true;
    TfrmSetLink dialog;
    TLinkObject link;
    link.LinkName = name;
    link.LinkUser = users;
    dialog.load(link, QStringLiteral("LinkControl1"), {}, QString());
    const QRect shown = qiv::test::showThenClaimCorner(&dialog, QPoint(400, 300));
    QVERIFY(!shown.isEmpty());

    // Set after load(), so that OK reads the row's text and not whatever load() left in the field.
    dialog.edtStep->setText(step);
    QRect boxPlace;
    QString boxText;
    // Armed before the click, because the click returns only once the box has closed. The timer
    // fires in the box's own event loop, copies out place and text while the box is still shown,
    // then ends it with done(0) so that the click can return.
    QTimer::singleShot(0, &dialog, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QTRY_VERIFY(box->isVisible());
        boxPlace = box->geometry();
        boxText = box->text();
        box->done(0);
    });
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    QCOMPARE(boxText, message);
    QVERIFY(dialog.isVisible());
    // An empty answer means the box was over the editor; any other text becomes the failure
    // message.
    const QString off = qiv::test::notOver(boxPlace, shown);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

int main(int argc, char **argv)
{
    // Must come before QApplication, which connects to the display while it is constructed. If it
    // fails, the program ends with 1 and runs no test.
    if (!qiv::test::useTestDisplay())
        return 1;
    QApplication app(argc, argv);
    tst_TfrmSetLinkOnDisplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TfrmSetLinkOnDisplay.moc"
