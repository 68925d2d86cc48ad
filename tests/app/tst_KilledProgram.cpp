#include "app/Startup.h"
#include "tests/app/ProgramRun_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/PgDatabase_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/shell/MainWindow_helper.h"

#include "design-tools/TCellDesignDlg.h"
#include "shell/mainwin/TfmMain.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/TAdvDBNode.h"
#include "core/TAdvDBItem.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/os/TRegistry.h"
#include "platform/text/TIniFile.h"
#include "platform/widgets/vcl/TDialogs.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include <sys/types.h>

using qiv::app::Startup;
using qiv::test::logInAsAdministrator;
using qiv::test::toolButton;
using qiv::test::shownListView;
using qiv::test::visibleEditor;

namespace {

// Set in the child: the program folder it runs in.
const char *const kChildFolder = "QIV_KILLED_PROGRAM_FOLDER";

// Tells the parent, on its own line, that the nodes are made.
void report(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Starts this test program again as the child running the test function (and data row) in the
// folder.
void startChild(QProcess &child, const QString &folder, const char *function)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFolder), folder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QString which = QString::fromLatin1(function);
    if (const char *tag = QTest::currentDataTag())
        which += QLatin1Char(':') + QString::fromLatin1(tag);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-nocrashhandler"), which});
}

// The first line of the child's that starts with the word; empty (and what the child said in
// `said`) when it ended or said nothing of the kind for two minutes.
QString waitForLine(QProcess &child, const QByteArray &word, QByteArray &said)
{
    for (int waited = 0; waited < 120; ++waited) {
        if (!child.waitForReadyRead(1000) && child.state() != QProcess::Running)
            break;
        said += child.readAllStandardOutput();
        for (const QByteArray &line : said.split('\n'))
            if (line.startsWith(word + ' '))
                return QString::fromLatin1(line);
    }
    said += child.readAllStandardError();
    return QString();
}

// The program started in the folder (its first start there, or a later one), the administrator
// logged in and the main window shown; null when it did not come up.
std::unique_ptr<Startup> startProgram(const QString &folder, bool firstStart)
{
    TRegistry::setStoreFolder(QDir(folder).filePath(QStringLiteral("registry")));
    logInAsAdministrator(firstStart);
    auto program = std::make_unique<Startup>(QDir(folder).filePath(QStringLiteral("qiv")));
    if (!program->start())
        return nullptr;
    TfmMain &w = *program->mainWindow();
    w.resize(1000, 700);
    if (!QTest::qWaitForWindowExposed(&w))
        return nullptr;
    return program;
}

// The file dialogs of the program, each opened on the folder: shown until its list holds the
// database's files with their types, then cancelled.
void listFolderInFileDialogs(const QString &folder)
{
    const auto listAndCancel = [folder](QFileDialog *dialog) {
        auto *files = dialog->findChild<QFileSystemModel *>();
        QVERIFY(files);
        const auto listed = [&] {
            const QModelIndex shm = files->index(QDir(folder).filePath(QStringLiteral("aq.db-shm")));
            const QModelIndex db = files->index(QDir(folder).filePath(QStringLiteral("aq.db")));
            return shm.isValid() && db.isValid() && !files->type(shm).isEmpty() && !files->type(db).isEmpty();
        };
        QVERIFY2(QTest::qWaitFor(listed, 20000), "the dialog did not list the database's files");
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    // The dialog component that forms and scripts use.
    qiv::test::onModal<QFileDialog>(listAndCancel);
    TOpenDialog open;
    open.SetInitialDir(folder);
    QVERIFY(!open.Execute());
    // The one-call dialogs of the designers and windows.
    qiv::test::onModal<QFileDialog>(listAndCancel);
    QVERIFY(QFileDialog::getOpenFileName(nullptr, QStringLiteral("打开"), folder).isEmpty());
}

} // namespace

// The program is killed (SIGKILL, as a crash ends it) right after the user made nodes: what the
// program had stored is there at the next start, on the file database and on the server. The
// killed program is this test program started again in the folder, running the program's own
// start-up and main window.
class tst_KilledProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void madeNodesSurviveAKill_data();
    void madeNodesSurviveAKill();

    void committedWorkSurvivesFileDialogsAndAnotherReader();
    void endedProgramLeavesNoLog();

private:
    // The child's part of the test above: makes a folder, lists the program's folder in its file
    // dialogs, waits until the other reader has come and gone, makes a second folder, says so and
    // waits to be killed.
    void listFolderAndMakeMore(const QString &folder);
    // The child's part: makes a folder and an entry node in it, says so, and waits to be killed
    // (with the node's property dialog open when asked).
    void makeNodesAndWait(const QString &folder, bool dialogOpen);
};

void tst_KilledProgram::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qiv::app::installProgramServices();
}

void tst_KilledProgram::cleanup()
{
    // A child ends as the program ends: what the program leaves goes with the application object.
    if (qEnvironmentVariableIsSet(kChildFolder))
        return;
    qiv::test::endProgramState();
    TRegistry::setStoreFolder(QString());
}

void tst_KilledProgram::madeNodesSurviveAKill_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("dialogOpen");
    QTest::newRow("file database, idle") << false << false;
    QTest::newRow("file database, dialog open") << false << true;
    QTest::newRow("server, idle") << true << false;
    QTest::newRow("server, dialog open") << true << true;
}

void tst_KilledProgram::makeNodesAndWait(const QString &folder, bool dialogOpen)
{
    const std::unique_ptr<Startup> program = startProgram(folder, true);
    QVERIFY(program);
    TfmMain &w = *program->mainWindow();

    const int folderId = qiv::test::makeOpenFolder(w, QStringLiteral("客户"));
    QVERIFY(folderId > 0);
    w.NewMenu->actions().first()->trigger();
    const int entryId = w.AdvDBListView1->ActiveID();
    QVERIFY(entryId > 0 && entryId != folderId);
    if (QLineEdit *entryCaption = visibleEditor(shownListView(w)))
        QTest::keyClick(entryCaption, Qt::Key_Escape);
    if (!dialogOpen) {
        report(QStringLiteral("MADE %1 %2").arg(folderId).arg(entryId));
        QApplication::exec();
        return;
    }
    // Killed while a dialog of the node waits for the user.
    qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *) {
        report(QStringLiteral("MADE %1 %2").arg(folderId).arg(entryId));
        QEventLoop().exec();
    });
    w.CustomItem23->trigger();
}

void tst_KilledProgram::madeNodesSurviveAKill()
{
    QFETCH(bool, server);
    QFETCH(bool, dialogOpen);
    if (const QString childFolder = qEnvironmentVariable(kChildFolder); !childFolder.isEmpty()) {
        makeNodesAndWait(childFolder, dialogOpen);
        return;
    }

    QTemporaryDir dir;
    qiv::test::prepareProgramFolder(dir);

    // The server's database of this test's own: the first start makes the platform tables in it.
    std::shared_ptr<qiv::data::SqlConnection> admin;
    const QString office = QStringLiteral("qiv_killed_%1").arg(QCoreApplication::applicationPid());
    const auto dropOffice = qScopeGuard([&] {
        if (admin)
            admin->execCommand(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(office));
    });
    std::unique_ptr<TDatabase> serverDb;
    if (server) {
        serverDb = qiv::test::makePgDatabase(QStringLiteral("killedadmin"));
        if (!serverDb)
            QFAIL(qiv::test::kPgUnavailable);
        admin = serverDb->sqlConnection();
        admin->execCommand(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(office));
        admin->execCommand(QStringLiteral("CREATE DATABASE %1").arg(office));
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        TIniFile f(dir.filePath(QStringLiteral("qiv.InI")));
        f.WriteString("数据库", "DRIVER NAME", "POSTGRESQL");
        f.WriteString("数据库", "SERVER DATABASE", office);
        f.WriteString("数据库", "PORT", env.value(QStringLiteral("QIV_PG_PORT")));
        f.WriteString("Login", "SERVER NAME", ScrambleIniValue(env.value(QStringLiteral("QIV_PG_HOST")), ""));
        f.WriteString("Login", "USER NAME", ScrambleIniValue(env.value(QStringLiteral("QIV_PG_USER")), ""));
    }

    QProcess child;
    startChild(child, dir.path(), "madeNodesSurviveAKill");
    QVERIFY(child.waitForStarted());
    QByteArray output;
    const QString made = waitForLine(child, "MADE", output);
    QVERIFY2(!made.isEmpty(), qPrintable(QString::fromLocal8Bit(output)));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QStringList ids = made.split(QLatin1Char(' '));
    const int folderId = ids.value(1).toInt();
    const int entryId = ids.value(2).toInt();

    // The next start shows both nodes with their names.
    const std::unique_ptr<Startup> again = startProgram(dir.path(), false);
    QVERIFY(again);
    TfmMain &w = *again->mainWindow();
    TAdvDBNode *folderNode = w.AdvDBTreeView1->FindNode(folderId);
    QVERIFY2(folderNode, "the folder made before the kill is gone");
    QCOMPARE(folderNode->text(0).trimmed(), QStringLiteral("客户"));
    emit w.AdvDBTreeView1->itemClicked(folderNode, 0);
    TAdvDBItem *entry = w.AdvDBListView1->FindItem(entryId);
    QVERIFY2(entry, "the entry node made before the kill is gone");
    w.close();
}

void tst_KilledProgram::listFolderAndMakeMore(const QString &folder)
{
    const std::unique_ptr<Startup> program = startProgram(folder, true);
    QVERIFY(program);
    TfmMain &w = *program->mainWindow();
    const int first = qiv::test::makeOpenFolder(w, QStringLiteral("客户"));
    QVERIFY(first > 0);
    listFolderInFileDialogs(folder);
    if (QTest::currentTestFailed())
        return;
    report(QStringLiteral("LISTED %1").arg(first));
    const QString go = QDir(folder).filePath(QStringLiteral("go"));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(go); }, 120000));
    const int second = qiv::test::makeOpenFolder(w, QStringLiteral("供应商"));
    QVERIFY(second > 0);
    report(QStringLiteral("MADE %1 %2").arg(first).arg(second));
    QApplication::exec();
}

// An office opens the program's folder in a file dialog and reads the database with another
// program (the sqlite3 shell) while the program runs; the program is then killed. What it had
// committed before and after is at the next start: the other program found the database held,
// and left the log the program writes into.
void tst_KilledProgram::committedWorkSurvivesFileDialogsAndAnotherReader()
{
    if (const QString childFolder = qEnvironmentVariable(kChildFolder); !childFolder.isEmpty()) {
        listFolderAndMakeMore(childFolder);
        return;
    }
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!shell.isEmpty(), "the sqlite3 shell is not installed (scripts/deps.sh installs it)");
    QTemporaryDir dir;
    qiv::test::prepareProgramFolder(dir);
    QProcess child;
    startChild(child, dir.path(), "committedWorkSurvivesFileDialogsAndAnotherReader");
    QVERIFY(child.waitForStarted());
    const auto killChild = qScopeGuard([&] {
        if (child.state() == QProcess::Running) {
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished(30000);
        }
    });
    QByteArray output;
    QVERIFY2(!waitForLine(child, "LISTED", output).isEmpty(), qPrintable(QString::fromLocal8Bit(output)));

    // Another program reads the database and ends, as the last one out would remove the log.
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    QProcess reader;
    reader.start(shell, {QStringLiteral("-cmd"), QStringLiteral(".timeout 0"), database, QStringLiteral("SELECT count(*) FROM aq_Cells;")});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    QVERIFY2(QFile::exists(database + QStringLiteral("-wal")), "the other program removed the log the program writes into");

    QFile go(dir.filePath(QStringLiteral("go")));
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.close();
    const QString made = waitForLine(child, "MADE", output);
    QVERIFY2(!made.isEmpty(), qPrintable(QString::fromLocal8Bit(output)));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(30000));

    const std::unique_ptr<Startup> again = startProgram(dir.path(), false);
    QVERIFY(again);
    TfmMain &w = *again->mainWindow();
    const QStringList ids = made.split(QLatin1Char(' '));
    TAdvDBNode *first = w.AdvDBTreeView1->FindNode(ids.value(1).toInt());
    QVERIFY2(first, "the folder made before the dialogs is gone");
    QCOMPARE(first->text(0).trimmed(), QStringLiteral("客户"));
    TAdvDBNode *second = w.AdvDBTreeView1->FindNode(ids.value(2).toInt());
    QVERIFY2(second, "the folder made after the other program read the database is gone");
    QCOMPARE(second->text(0).trimmed(), QStringLiteral("供应商"));
    w.close();
}

// The program ended by its user (its main window closed) after work on the file database: the file
// is left in the rollback journal's mode, with no log beside it, so an installation its users may
// only read stays readable. The ended program is this test program started again in the folder,
// running the program's own start-up and ending as the program ends: the main window closed, the
// process-wide state cleared, then the application object and what belongs to it gone.
void tst_KilledProgram::endedProgramLeavesNoLog()
{
    if (const QString childFolder = qEnvironmentVariable(kChildFolder); !childFolder.isEmpty()) {
        TRegistry::setStoreFolder(QDir(childFolder).filePath(QStringLiteral("registry")));
        logInAsAdministrator(true);
        auto *work = new QTimer(qApp);
        work->setInterval(10);
        QObject::connect(work, &QTimer::timeout, work, [work] {
            auto *w = qobject_cast<TfmMain *>(QApplication::activeWindow());
            if (!w || !w->isVisible())
                return;
            work->stop();
            work->deleteLater();
            QVERIFY(qiv::test::makeOpenFolder(*w, QStringLiteral("客户")) > 0);
            w->close();
        });
        work->start();
        QCOMPARE(qiv::app::runStartup(QDir(childFolder).filePath(QStringLiteral("qiv"))), 0);
        return;
    }
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!shell.isEmpty(), "the sqlite3 shell is not installed (scripts/deps.sh installs it)");
    QTemporaryDir dir;
    qiv::test::prepareProgramFolder(dir);
    QProcess child;
    startChild(child, dir.path(), "endedProgramLeavesNoLog");
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError())));
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    QVERIFY(!QFile::exists(database + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(database + QStringLiteral("-shm")));
    // Asked without opening the file for writing: a question that changes nothing.
    QProcess mode;
    mode.start(shell, {QStringLiteral("-readonly"), database, QStringLiteral("PRAGMA journal_mode;")});
    QVERIFY(mode.waitForFinished(30000));
    QCOMPARE(QString::fromLatin1(mode.readAllStandardOutput()).trimmed(), QStringLiteral("delete"));
}

QTEST_MAIN(tst_KilledProgram)
#include "tst_KilledProgram.moc"
