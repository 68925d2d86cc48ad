// Dialogs over their owner on a real X display (the one the test command starts, QIV_TEST_DISPLAY):
// a dialog, or a list a click opens, stands over the window it belongs to also when Qt's idea of
// where that window stands went wrong, as a window manager's notice handled while the owner's new
// frame still stood at the screen's corner leaves it (the program's own-caption dialogs opened
// their dialogs and drop-down lists at the corner).

#include "tests/app/TestDisplay_helper.h"

#include "platform/ui/WindowPlacement.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

class tst_WindowPlacementOnDisplay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogOpensOverTheOwnerQtLostTrackOf_data();
    void dialogOpensOverTheOwnerQtLostTrackOf();
};

void tst_WindowPlacementOnDisplay::initTestCase()
{
    qiv::ui::installWindowPlacement();
}

void tst_WindowPlacementOnDisplay::dialogOpensOverTheOwnerQtLostTrackOf_data()
{
    QTest::addColumn<bool>("ownCaption"); // the owner draws its caption itself, with no frame
    QTest::addColumn<QString>("how");
    QTest::newRow("shown over a framed window") << false << QStringLiteral("show");
    QTest::newRow("run over an own-caption dialog") << true << QStringLiteral("exec");
    QTest::newRow("message box over an own-caption dialog") << true << QStringLiteral("box");
    QTest::newRow("list of a combo box clicked in an own-caption dialog") << true << QStringLiteral("list");
}

void tst_WindowPlacementOnDisplay::dialogOpensOverTheOwnerQtLostTrackOf()
{
    QFETCH(bool, ownCaption);
    QFETCH(QString, how);
    QDialog owner;
    if (ownCaption)
        owner.setWindowFlag(Qt::FramelessWindowHint);
    owner.resize(480, 400);
    const QRect shown = qiv::test::showThenClaimCorner(&owner, QPoint(400, 300));
    QVERIFY(!shown.isEmpty());

    QRect opened;
    if (how == QLatin1String("list")) {
        QComboBox combo(&owner);
        combo.addItems({QStringLiteral("浏览编辑"), QStringLiteral("主副表")});
        combo.setGeometry(20, 20, 160, 24);
        combo.show();
        // A click from the window system reaches the native window first, as the user's does.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, combo.geometry().center());
        QTRY_VERIFY(combo.view()->window()->isVisible());
        opened = combo.view()->window()->geometry();
        combo.hidePopup();
    } else if (how == QLatin1String("show")) {
        QDialog dialog(&owner);
        dialog.resize(200, 120);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        opened = dialog.geometry();
    } else {
        QTimer::singleShot(0, &owner, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::activeModalWidget() != &owner);
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QTRY_VERIFY(dialog->isVisible());
            opened = dialog->geometry();
            dialog->done(0);
        });
        if (how == QLatin1String("box")) {
            QMessageBox::information(&owner, QStringLiteral("提示"), QStringLiteral("已保存。"));
        } else {
            QDialog dialog(&owner);
            dialog.resize(200, 120);
            dialog.exec();
        }
    }
    const QString off = qiv::test::notOver(opened, shown);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

int main(int argc, char **argv)
{
    if (!qiv::test::useTestDisplay())
        return 1;
    QApplication app(argc, argv);
    tst_WindowPlacementOnDisplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowPlacementOnDisplay.moc"
