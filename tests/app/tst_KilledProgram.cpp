#include "app/Startup.h"
#include "tests/app/ProgramRun_helper.h"
#include "tests/TestPaths.h"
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
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <csignal>
#include <cstdio>
#include <functional>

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

private:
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
    TRegistry::setStoreFolder(QDir(folder).filePath(QStringLiteral("registry")));
    logInAsAdministrator(true);
    Startup program(QDir(folder).filePath(QStringLiteral("qiv")));
    QVERIFY(program.start());
    TfmMain &w = *program.mainWindow();
    w.resize(1000, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&w));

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
    QFile program(dir.filePath(QStringLiteral("qiv")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    QDir().mkpath(dir.filePath(QStringLiteral("bde")));
    QFile::copy(qiv::test::sourcePath(QStringLiteral("resources/bde/borland.rdf")), dir.filePath(QStringLiteral("bde/borland.rdf")));
    QFile::copy(qiv::test::sourcePath(QStringLiteral("resources/qiv.InI")), dir.filePath(QStringLiteral("qiv.InI")));
    QFile::setPermissions(dir.filePath(QStringLiteral("qiv.InI")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFolder), dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-nocrashhandler"), QStringLiteral("madeNodesSurviveAKill:") + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(child.waitForStarted());
    QString made;
    QByteArray output;
    for (int waited = 0; made.isEmpty() && waited < 120; ++waited) {
        if (!child.waitForReadyRead(1000) && child.state() != QProcess::Running)
            break;
        output += child.readAllStandardOutput();
        for (const QByteArray &line : output.split('\n'))
            if (line.startsWith("MADE "))
                made = QString::fromLatin1(line);
    }
    QVERIFY2(!made.isEmpty(), qPrintable(QString::fromLocal8Bit(output + child.readAllStandardError())));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QStringList ids = made.split(QLatin1Char(' '));
    const int folderId = ids.value(1).toInt();
    const int entryId = ids.value(2).toInt();

    // The next start shows both nodes with their names.
    TRegistry::setStoreFolder(dir.filePath(QStringLiteral("registry")));
    logInAsAdministrator(false);
    Startup again(dir.filePath(QStringLiteral("qiv")));
    QVERIFY(again.start());
    TfmMain &w = *again.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TAdvDBNode *folderNode = w.AdvDBTreeView1->FindNode(folderId);
    QVERIFY2(folderNode, "the folder made before the kill is gone");
    QCOMPARE(folderNode->text(0).trimmed(), QStringLiteral("客户"));
    emit w.AdvDBTreeView1->itemClicked(folderNode, 0);
    TAdvDBItem *entry = w.AdvDBListView1->FindItem(entryId);
    QVERIFY2(entry, "the entry node made before the kill is gone");
    w.close();
}

QTEST_MAIN(tst_KilledProgram)
#include "tst_KilledProgram.moc"
