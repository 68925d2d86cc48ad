// The program's notice of a statement that waits for a database file another program holds, on a
// real X display (the one the test command starts, QIV_TEST_DISPLAY): what the user does meanwhile
// waits for the statement, as every other event does.

#include "app/Startup.h"
#include "tests/app/TestDisplay_helper.h"
#include "tests/data/HeldWriteLock_helper.h"
#include "tests/data/SqliteShell_helper.h"

#include "platform/data/SqlConnection.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>


using qiv::data::SqlConnection;

namespace {

// The program's connection to a new database file with one empty table t.
std::shared_ptr<SqlConnection> withTable(const QString &database)
{
    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(qiv::test::sqliteTarget(database));
    sql->execCommand(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    return sql;
}

} // namespace

class tst_BusyWaitNotice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clickWhileAStatementWaitsRunsAfterIt();
    void keysTypedWhileAStatementWaitsDoNotAnswerItsBox();
};

void tst_BusyWaitNotice::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("the sqlite3 shell or xdotool is not installed (scripts/deps.sh installs them)");
    qiv::app::installProgramServices();
}

// The user clicks a command (新建节点, say) just as a write starts that another program makes
// wait: the click is not run inside the waiting write, where it would start the next command in
// the middle of this one, but right after it.
void tst_BusyWaitNotice::clickWhileAStatementWaitsRunsAfterIt()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    const std::shared_ptr<SqlConnection> sql = withTable(database);
    QWidget window;
    window.setGeometry(100, 100, 240, 120);
    auto *command = new QPushButton(QStringLiteral("新建节点"), &window);
    command->setGeometry(20, 20, 200, 80);
    int clicks = 0;
    connect(command, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);

    qiv::test::HeldWriteLock other(database, 1, 1500);
    QVERIFY(other.held());
    // The click is with the display before the write starts; nothing takes events in between.
    const QPoint at = command->mapToGlobal(command->rect().center());
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                QStringLiteral("click"), QStringLiteral("1")}),
             0);
    QTest::qSleep(300);
    sql->execCommand(QStringLiteral("INSERT INTO t VALUES (1)"));
    const int clicksDuringTheWrite = clicks;
    QTRY_COMPARE(clicks, 1);
    QCOMPARE(clicksDuringTheWrite, 0);
    QCOMPARE(qiv::test::sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("1"));
}

// The user types a name and Enter while a write waits for the file another program holds, longer
// than the program waits: the write fails, and its box stays on screen until the user answers it.
// What was typed meanwhile neither answers it nor lands in it.
void tst_BusyWaitNotice::keysTypedWhileAStatementWaitsDoNotAnswerItsBox()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    const std::shared_ptr<SqlConnection> sql = withTable(database);
    QWidget window;
    window.setGeometry(100, 100, 320, 120);
    auto *name = new QLineEdit(&window);
    name->setGeometry(20, 20, 280, 40);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);
    const QPoint at = name->mapToGlobal(name->rect().center());
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}),
             0);

    qiv::test::HeldWriteLock other(database);
    QVERIFY(other.held());
    // Typed a second into the wait by a program of its own (the program takes no events
    // meanwhile), and Enter again the moment the box has the focus, as a fast typist goes on.
    window.setWindowTitle(QStringLiteral("名称"));
    const QString boxTitle = QGuiApplication::applicationDisplayName();
    QVERIFY(QProcess::startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("sleep 1; xdotool type --delay 20 jiaku; xdotool key Return; n=0; "
                        "until [ \"$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = '%1' ] || [ $n -gt 1000 ]; "
                        "do n=$((n+1)); sleep 0.01; done; xdotool key Return")
             .arg(boxTitle)}));
    bool shown = false;
    QString boxText;
    QTimer::singleShot(0, this, [&] {
        // Looked at a while after the box came up, then answered as the user would.
        QTimer::singleShot(1500, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            shown = box && box->isVisible();
            if (box) {
                boxText = box->text();
                box->done(0);
            }
        });
    });
    const bool written = qiv::ui::guarded(&window, [&] { sql->execCommand(QStringLiteral("INSERT INTO t VALUES (1)")); });
    QVERIFY(!written);
    QVERIFY2(shown, "the box was answered by keys typed before it showed");
    QVERIFY2(boxText.contains(database), qPrintable(boxText));
    QCOMPARE(name->text(), QString());
    other.release();
}

int main(int argc, char **argv)
{
    if (!qiv::test::useTestDisplay())
        return 1;
    QApplication app(argc, argv);
    tst_BusyWaitNotice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_BusyWaitNotice.moc"
