// The step editor's boxes on a real X display (the one the test command starts, QIV_TEST_DISPLAY):
// each opens over the editor, also when Qt's idea of where the editor stands went wrong, as a
// window manager's notice handled while its new frame still stood at the screen's corner leaves it.

#include "tests/app/TestDisplay_helper.h"
#include "tests/users/UsersFixture_helper.h"

#include "users/TfrmSetLink.h"

#include "core/GlobalState.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <xcb/xcb.h>

using qiv::test::UsersFixture;

namespace {

// Tells Qt, as a window manager does, that the window stands at 0,0, where it does not.
void claimWindowAtCorner(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    xcb_configure_notify_event_t notice{};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = xcb_window_t(window->winId());
    notice.window = notice.event;
    notice.width = uint16_t(window->width());
    notice.height = uint16_t(window->height());
    xcb_send_event(x11->connection(), false, notice.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&notice));
    xcb_flush(x11->connection());
}

} // namespace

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
    QTest::newRow("empty number") << QString() << QStringLiteral("审批") << QStringLiteral("4;")
                                  << QStringLiteral("请给所编辑的环节指定一个步骤编号。");
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("审批") << QStringLiteral("4;")
                       << QStringLiteral("0不是一个有效的步骤编号。");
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
    dialog.move(400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect shown(dialog.windowHandle()->position(), dialog.size());
    QCOMPARE(shown.topLeft(), QPoint(400, 300));
    claimWindowAtCorner(&dialog);
    QTRY_COMPARE(dialog.windowHandle()->position(), QPoint(0, 0));

    dialog.edtStep->setText(step);
    QRect boxPlace;
    QString boxText;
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
    QVERIFY2(shown.contains(boxPlace.center()),
             qPrintable(QStringLiteral("the box opened at %1,%2, the editor stands at %3,%4")
                            .arg(boxPlace.x())
                            .arg(boxPlace.y())
                            .arg(shown.x())
                            .arg(shown.y())));
}

int main(int argc, char **argv)
{
    if (!qiv::test::useTestDisplay())
        return 1;
    QApplication app(argc, argv);
    tst_TfrmSetLinkOnDisplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TfrmSetLinkOnDisplay.moc"
