#include "app/Startup.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "core/TTableCell.h"
#include "expr/TVLExpression.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/DatabaseParams.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/ScriptedAnswers.h"
#include "users/TUserLoginDialog.h"
#include "platform/data/TDatabase.h"
#include "platform/os/TRegistry.h"
#include "platform/widgets/db/EntryFormLook.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/TSeSkinEngine.h"
#include "shell/mainwin/TfmMain.h"
#include "tests/TestPaths.h"
#include "tests/core/PgDatabase_helper.h"
#include "tests/text/FileMode_helper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using qiv::app::Startup;

namespace {

// The administrator logs in without a dialog: what the login leaves behind for the administrator.
bool adminLogin(TfmMain &)
{
    appUser().IsAdmin = true;
    qiv::core::setLoggedInUser(0);
    return true;
}

// Acts on the login dialog once it is up; the dialog runs its own modal loop.
void whenLoginShows(std::function<void(TUserLoginDialog &)> act)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto *dialog = qobject_cast<TUserLoginDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
}

// The program folder and its files cannot be written for the life of the object, by anybody: the
// superuser, who may write anywhere, does its file work as an ordinary user meanwhile.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(folder)
    {
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            ::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0444);
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~ReadOnlyFolder()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
        ::chmod(QFile::encodeName(m_folder).constData(), 0755);
        for (const QString &name : QDir(m_folder).entryList(QDir::Files))
            ::chmod(QFile::encodeName(QDir(m_folder).filePath(name)).constData(), 0644);
    }

private:
    QString m_folder;
};

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ownIniWinsOverOthers();
    void firstIniOfTheFolderOtherwise();
    void noIniHaltsSilently();
    void missingKeysTakeDefaults();
    void settingsAreReadIntoTheState();
    void databasePathIsRewrittenEveryStart();
    void firstRunIsTurnedOffOnce();
    void tempFolderFailureRaisesCannotCreate();
    void missingEngineSettingsHaltSilently();
    void databaseObjectsAreBuiltNotOpened();
    void mainWindowComesUpAndClosesCleanly();
    void closingTheMainWindowEndsTheProgramWithOtherWindowsOpen();
    void loginRunsAfterTheMainWindowIsMade();
    void cancelledLoginEndsWithCodeZeroAndNoWindow();
    void loggedInPersonReachesStateAndFunctions();
    void messagingProgramsGetTheNameAsOneArgument_data();
    void messagingProgramsGetTheNameAsOneArgument();
    void messagingProgramsStartOnlyFromTheOwnersSettings_data();
    void messagingProgramsStartOnlyFromTheOwnersSettings();
    void settingsSwappedOrLinkedStartNothing_data();
    void settingsSwappedOrLinkedStartNothing();
    void settingsThroughALinkAreNeitherReadNorWritten_data();
    void settingsThroughALinkAreNeitherReadNorWritten();
    void serverNameNotUnderstoodEndsTheStartWithABox();
    void settingsOthersMayChangeEndTheStart_data();
    void settingsOthersMayChangeEndTheStart();
    void longSettingsAreReadOnce();
    void sharedDataLiesInTheDataFolder();
    void readOnlyProgramFolderStillStarts();
    void aServerDatabaseHoldsTheNodesTablesToo();
    void filesTheProgramMakesAreItsUsersAlone();
    void busyDatabaseIsNamedWithWhatToDo();

private:
    QString exe() const { return m_dir->filePath(QStringLiteral("qiv")); }
    QString ini() const { return m_dir->filePath(QStringLiteral("qiv.InI")); }
    void touch(const QString &name, const QByteArray &bytes = {});

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Startup::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_Startup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    touch(QStringLiteral("qiv"));
    QDir().mkpath(m_dir->filePath(QStringLiteral("bde")));
    QFile::copy(qiv::test::sourcePath(QStringLiteral("resources/bde/borland.rdf")), m_dir->filePath(QStringLiteral("bde/borland.rdf")));
    TRegistry::setStoreFolder(m_dir->filePath(QStringLiteral("registry")));
}

void tst_Startup::cleanup()
{
    FinalizeGlobalState();
    // The database objects belong to the application; every start makes its own.
    FreeApplicationDatabases();
    qiv::expr::functionLibrary().clear();
    TRegistry::setStoreFolder(QString());
}

void tst_Startup::touch(const QString &name, const QByteArray &bytes)
{
    QFile f(m_dir->filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void tst_Startup::ownIniWinsOverOthers()
{
    touch(QStringLiteral("a.ini"));
    touch(QStringLiteral("qiv.InI"));
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QCOMPARE(appPaths().IniFileName, ini());
}

void tst_Startup::firstIniOfTheFolderOtherwise()
{
    touch(QStringLiteral("b.ini"));
    touch(QStringLiteral("A.INI"));
    touch(QStringLiteral("c.txt"));
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QCOMPARE(appPaths().IniFileName, m_dir->filePath(QStringLiteral("A.INI")));
}

void tst_Startup::noIniHaltsSilently()
{
    Startup s(exe(), adminLogin);
    QVERIFY(!s.start());
    QVERIFY(!s.mainWindow());
    QVERIFY(!s.splash());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_Startup::missingKeysTakeDefaults()
{
    touch(QStringLiteral("qiv.InI"));
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QCOMPARE(appPaths().ExePath, m_dir->path() + QLatin1Char('/'));
    QCOMPARE(appPaths().ReportPath, appPaths().ExePath + QStringLiteral("报表/"));
    QCOMPARE(appSettings().PollInterval, 1000);
    QCOMPARE(appSettings().CMNodeType, 9);
    QCOMPARE(appSettings().IsRealTime, false);
    QCOMPARE(appSettings().IsLocalUse, true);
    QCOMPARE(appDatabases().UseADO, true);
    QCOMPARE(appDatabases().UsesLocalDB, true);
    QCOMPARE(appSettings().FirstRun, false);
    QVERIFY(appSettings().CompanyCode.isEmpty());
    QVERIFY(appPaths().TempPath.endsWith(QStringLiteral("temp/!temp")));
    QVERIFY(QDir(appPaths().TempPath).exists());
}

void tst_Startup::settingsAreReadIntoTheState()
{
    {
        TIniFile f(ini());
        f.WriteString("IC", "实时", "1");
        f.WriteString("IC", "时间间隔", "250");
        f.WriteString("IC", "bank", "1");
        f.WriteString("外观", "LableColor", "255");
        f.WriteString("外观", "CMNodeId", "17");
        f.WriteString("外观", "ChangMain", "1");
        f.WriteString("外观", "CMNodeType", "2");
        f.WriteString("消息", "消息客户端路径", "/opt/客户端");
        f.WriteString("消息", "消息发送路径", "/opt/发送");
        f.WriteString("消息", "使用消息", "1");
        f.WriteString("公司", "名称", "总公司");
        f.WriteString("公司", "总公司", "0101");
        f.WriteString("公司", "版本号", "V2");
        f.WriteString("UsesLocalDB", "Uses", "0");
        f.WriteString("UsesLocalDB", "FirstRun", "1");
    }
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QCOMPARE(appSettings().IsRealTime, true);
    QCOMPARE(appSettings().PollInterval, 250);
    QCOMPARE(appSettings().IsBank, true);
    QCOMPARE(qiv::controls::entryLabelColor(), QColor(255, 0, 0));
    QCOMPARE(appSettings().CMNodeId, 17);
    QCOMPARE(appSettings().ChangMain, true);
    QCOMPARE(appSettings().CMNodeType, 2);
    QCOMPARE(appSettings().MsgClientPath, QStringLiteral("/opt/客户端"));
    QCOMPARE(appSettings().MsgSendPath, QStringLiteral("/opt/发送"));
    QCOMPARE(appSettings().UseMessage, QStringLiteral("1"));
    QCOMPARE(appSettings().PollInterval, 250);
    QCOMPARE(appSettings().CompanyCode, QStringLiteral("0101"));
    QCOMPARE(appSettings().VersionNo, QStringLiteral("V2"));
    QCOMPARE(appDatabases().UsesLocalDB, false);
    // Without the local database the first-run flag is neither read nor reset.
    QCOMPARE(TIniFile(ini()).ReadString("UsesLocalDB", "FirstRun", ""), QStringLiteral("1"));
}

void tst_Startup::databasePathIsRewrittenEveryStart()
{
    {
        TIniFile f(ini());
        f.WriteString("数据库", "DATABASE NAME", "C:\\old\\aq.mdb");
        f.WriteString("数据库", "LOGIN PROMPT", "0");
    }
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QCOMPARE(TIniFile(ini()).ReadString("数据库", "DATABASE NAME", ""), m_dir->filePath(QStringLiteral("aq.db")));
    QCOMPARE(appPaths().DBFilePath, m_dir->filePath(QStringLiteral("aq.db")));
    QCOMPARE(TIniFile(ini()).ReadString("数据库", "LOGIN PROMPT", ""), QStringLiteral("0"));
}

void tst_Startup::firstRunIsTurnedOffOnce()
{
    TIniFile(ini()).WriteString("UsesLocalDB", "FirstRun", "1");
    {
        Startup s(exe(), adminLogin);
        QVERIFY(s.start());
        QCOMPARE(appSettings().FirstRun, true);
    }
    QCOMPARE(TIniFile(ini()).ReadBool("UsesLocalDB", "FirstRun", true), false);
    cleanup();
    Startup again(exe(), adminLogin);
    QVERIFY(again.start());
    QCOMPARE(appSettings().FirstRun, false);
}

void tst_Startup::tempFolderFailureRaisesCannotCreate()
{
    touch(QStringLiteral("qiv.InI"));
    touch(QStringLiteral("blocker"));
    // The per-user data folder lies below a plain file, so no folder can be made there.
    QStandardPaths::setTestModeEnabled(false);
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("blocker")).toLocal8Bit());
    Startup s(exe(), adminLogin);
    QString message;
    try {
        s.start();
    } catch (const Exception &e) {
        message = e.Message;
    }
    qputenv("XDG_DATA_HOME", saved);
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(message.startsWith(QStringLiteral("Cannot create") + m_dir->filePath(QStringLiteral("blocker"))));
    QVERIFY(message.endsWith(QStringLiteral("temp/!temp")));
    QVERIFY(!s.mainWindow());
}

void tst_Startup::missingEngineSettingsHaltSilently()
{
    touch(QStringLiteral("qiv.InI"));
    QFile::remove(m_dir->filePath(QStringLiteral("bde/borland.rdf")));
    Startup s(exe(), adminLogin);
    QVERIFY(!s.start());
    QVERIFY(!s.splash());
    QVERIFY(!s.mainWindow());
}

void tst_Startup::databaseObjectsAreBuiltNotOpened()
{
    {
        TIniFile f(ini());
        f.WriteInteger("MaxDBNo", "No", 1);
        f.WriteString("AdditionDB1", "DB NAME", "sales");
    }
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QVERIFY(appDatabases().MainDatabase);
    QCOMPARE(appDatabases().SysDatabaseName, QStringLiteral("aq"));
    QCOMPARE(appDatabases().DictTableName, QStringLiteral("aq_Columns"));
    QCOMPARE(appDatabases().QueryDictTableName, QStringLiteral("aq_Columns1"));
    QVERIFY(qiv::expr::functionLibrary().FindFunction("Copy"));
    QCOMPARE(appDatabases().DatabaseList.size(), 2);
    QCOMPARE(GetDatabaseNameOf("AdditionDB1"), QStringLiteral("sales"));
    QVERIFY(appDatabases().LocalDatabase);
    QCOMPARE(appDatabases().LocalDatabase->DatabaseName(), QStringLiteral("MyLocalDB_PZRADD"));
    QVERIFY(!appDatabases().DatabaseList[1]->Database->Connected());
}

void tst_Startup::mainWindowComesUpAndClosesCleanly()
{
    touch(QStringLiteral("qiv.InI"));
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QVERIFY(!s.splash());
    TfmMain *main = s.mainWindow();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Qiv信息平台"));
    QCOMPARE(appLook().AppSkinEngine.data(), main->SeSkinEngine1);
    QTimer::singleShot(0, main, [main] { main->close(); });
    QCOMPARE(s.exec(), 0);
    QVERIFY(!main->isVisible());
}

void tst_Startup::closingTheMainWindowEndsTheProgramWithOtherWindowsOpen()
{
    touch(QStringLiteral("qiv.InI"));
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    TfmMain *main = s.mainWindow();
    // A node's window opened beside the main window, as a web node's page is.
    QWidget page;
    page.setWindowTitle(QStringLiteral("网页"));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    bool stillRunning = false;
    QTimer::singleShot(0, main, [main] { main->close(); });
    // Without the main window's ending, the loop would wait for the page to be closed by hand.
    QTimer::singleShot(5000, &page, [&] {
        stillRunning = true;
        page.close();
    });
    QCOMPARE(s.exec(), 0);
    QVERIFY(!stillRunning);
    QVERIFY(!page.isVisible());
    QVERIFY(!main->isVisible());
}

void tst_Startup::loginRunsAfterTheMainWindowIsMade()
{
    touch(QStringLiteral("qiv.InI"));
    bool sawWindow = false;
    Startup s(exe(), [&](TfmMain &main) {
        // Made, bound and not yet shown; the splash screen is gone before anyone is asked.
        sawWindow = !main.isVisible() && appLook().AppSkinEngine.data() == main.SeSkinEngine1 && QApplication::topLevelWidgets().size() >= 1;
        for (QWidget *w : QApplication::topLevelWidgets())
            sawWindow = sawWindow && !w->isVisible();
        return adminLogin(main);
    });
    QVERIFY(s.start());
    QVERIFY(sawWindow);
    QVERIFY(s.mainWindow()->isVisible());
    QCOMPARE(qiv::core::loggedInUserId(), 0);
}

void tst_Startup::cancelledLoginEndsWithCodeZeroAndNoWindow()
{
    touch(QStringLiteral("qiv.InI"));
    bool shown = false;
    whenLoginShows([&](TUserLoginDialog &dialog) {
        shown = true;
        QTest::mouseClick(dialog.btnCancel2, Qt::LeftButton);
    });
    QCOMPARE(qiv::app::runStartup(exe()), 0);
    QVERIFY(shown);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QCOMPARE(qiv::core::loggedInUserId(), -1);
}

void tst_Startup::loggedInPersonReachesStateAndFunctions()
{
    touch(QStringLiteral("qiv.InI"));
    TIniFile(ini()).WriteString("UsesLocalDB", "Uses", "0");
    qiv::os::RecordingShell shell;
    Startup s(exe(), [](TfmMain &main) {
        qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
            c.execCommand(QStringLiteral("INSERT INTO User_aq (GID, GroupName, GType, ParentGID, Pswd, GroupFlag) "
                                         "VALUES (41, '王五', 3, -1, 'Secret9', 0)"));
        });
        // Nobody yet: the functions see -1 until the login succeeds.
        TVLExpression before;
        before.SetExpression(QStringLiteral("GetUserID"));
        if (before.GetAsFloat() != -1)
            return false;
        whenLoginShows([](TUserLoginDialog &dialog) {
            dialog.UserName->setCurrentText(QStringLiteral("王五"));
            dialog.UserPswd->setText(QStringLiteral("Secret9"));
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        });
        return ShowLoginDialog(main.SeSkinEngine1, &main, appUser().CurrentUserID);
    });
    QVERIFY(s.start());
    QCOMPARE(appUser().CurrentUserID, 41);
    QCOMPARE(appUser().CurrentUserName, QStringLiteral("王五"));
    QVERIFY(!appUser().IsAdmin);
    TVLExpression id;
    QVERIFY(id.SetExpression(QStringLiteral("GetUserID")));
    QCOMPARE(id.GetAsFloat(), 41.0);
    TVLExpression name;
    QVERIFY(name.SetExpression(QStringLiteral("GetUserName")));
    QCOMPARE(qiv::text::fromAnsi(name.GetAsString()), QStringLiteral("王五"));
    QVERIFY(s.mainWindow()->isVisible());
    // An ordinary user keeps the quick-button bar.
    QVERIFY(s.mainWindow()->ToolBar->isVisible());
    QVERIFY(shell.requests.isEmpty());
}

void tst_Startup::messagingProgramsGetTheNameAsOneArgument_data()
{
    QTest::addColumn<QString>("useMessage");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("senderArguments");
    const QStringList none;
    QTest::newRow("person") << QStringLiteral("1") << QStringLiteral("/opt/客户端") << QStringLiteral("  张 三 ") << QStringList{"/U:张 三", "/t:login"};
    QTest::newRow("administrator") << QStringLiteral("1") << QStringLiteral("/opt/客户端") << QStringLiteral("") << QStringList{"/U:", "/t:login"};
    QTest::newRow("quote and dollar stay inside") << QStringLiteral("1") << QStringLiteral("/opt/客户端") << QStringLiteral("a\" b$(x)") << QStringList{"/U:a\" b$(x)", "/t:login"};
    QTest::newRow("switch not exactly 1") << QStringLiteral("01") << QStringLiteral("/opt/客户端") << QStringLiteral("张三") << none;
    QTest::newRow("no client path") << QStringLiteral("1") << QStringLiteral("") << QStringLiteral("张三") << none;
}

void tst_Startup::messagingProgramsGetTheNameAsOneArgument()
{
    QFETCH(QString, useMessage);
    QFETCH(QString, client);
    QFETCH(QString, name);
    QFETCH(QStringList, senderArguments);
    {
        TIniFile f(ini());
        f.WriteString("消息", "消息客户端路径", client);
        f.WriteString("消息", "消息发送路径", "/opt/发送");
        f.WriteString("消息", "使用消息", useMessage);
    }
    qiv::os::RecordingShell shell;
    Startup s(exe(), [&](TfmMain &main) {
        appUser().CurrentUserName = name;
        return adminLogin(main);
    });
    QVERIFY(s.start());
    if (senderArguments.isEmpty()) {
        QVERIFY(shell.requests.isEmpty());
        return;
    }
    QCOMPARE(shell.requests.size(), 2);
    QCOMPARE(shell.requests[0].file, client);
    QVERIFY(shell.requests[0].arguments.isEmpty() && shell.requests[0].parameters.isEmpty());
    QCOMPARE(shell.requests[0].show, qiv::os::ShowCommand::Hidden);
    QCOMPARE(shell.requests[1].file, QStringLiteral("/opt/发送"));
    QCOMPARE(shell.requests[1].verb, QStringLiteral("open"));
    QCOMPARE(shell.requests[1].arguments, senderArguments);
    QCOMPARE(shell.requests[1].show, qiv::os::ShowCommand::Hidden);
}

void tst_Startup::messagingProgramsStartOnlyFromTheOwnersSettings_data()
{
    QTest::addColumn<bool>("folderIsTheOthers");
    QTest::addColumn<bool>("started");
    // Another member of a shared folder replaced the settings: the replacement is the member's own.
    QTest::newRow("another account's file in the user's folder") << false << false;
    // The administrator who owns the folder wrote them; a member starts the program.
    QTest::newRow("the folder owner's file") << true << true;
}

void tst_Startup::messagingProgramsStartOnlyFromTheOwnersSettings()
{
    QFETCH(bool, folderIsTheOthers);
    QFETCH(bool, started);
    if (::geteuid() != 0)
        QSKIP("giving a file to another account needs the superuser");
    const uid_t other = 65534;
    {
        TIniFile f(ini());
        f.WriteString("消息", "消息客户端路径", "/opt/客户端");
        f.WriteString("消息", "消息发送路径", "/opt/发送");
        f.WriteString("消息", "使用消息", "1");
    }
    const auto giveBack = qScopeGuard([this] { ::chown(QFile::encodeName(m_dir->path()).constData(), 0, 0); });
    qiv::os::RecordingShell shell;
    qiv::ui::ScriptedAnswers answers;
    if (!started)
        answers.answer(QStringLiteral("startup.untrustedSettings"), qiv::ui::IDOK);
    // The file the start reads is the other account's.
    QVERIFY(::chown(QFile::encodeName(ini()).constData(), other, other) == 0);
    if (folderIsTheOthers)
        QVERIFY(::chown(QFile::encodeName(m_dir->path()).constData(), other, other) == 0);
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QCOMPARE(shell.requests.size(), started ? 2 : 0);
    if (started) {
        QVERIFY(answers.asked().isEmpty());
        return;
    }
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("startup.untrustedSettings")});
    const QString told = answers.asked().first().text;
    QVERIFY2(told.contains(ini()) && told.contains(QStringLiteral("nobody")), qPrintable(told));
}

// Ways a member of a shared folder makes the owner's messaging settings start his programs
// as another account, each met where the settings are read: a second name (hard link) of a file
// the owner made and the member may write (a shared report layout); his own file in place of the
// owner's while the start reads it, the owner's put back while the login runs. The settings read
// are the ones judged; what the file is by the time the programs would start changes nothing.
void tst_Startup::settingsSwappedOrLinkedStartNothing_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<QString>("told");
    QTest::newRow("a second name of the owner's writable file") << true << QStringLiteral("硬链接");
    QTest::newRow("the owner's file put back during the login") << false << QStringLiteral("nobody");
}

void tst_Startup::settingsSwappedOrLinkedStartNothing()
{
    QFETCH(bool, hardLink);
    QFETCH(QString, told);
    if (!hardLink && ::geteuid() != 0)
        QSKIP("giving a file to another account needs the superuser");
    const uid_t other = 65534;
    const auto write = [](const QString &name) {
        TIniFile f(name);
        f.WriteString("消息", "消息客户端路径", "/opt/客户端");
        f.WriteString("消息", "消息发送路径", "/opt/发送");
        f.WriteString("消息", "使用消息", "1");
    };
    // The owner's file, one that others may write, elsewhere in the folder.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("报表")));
    const QString layout = m_dir->filePath(QStringLiteral("报表/月报.qrp"));
    write(layout);
    QByteArray layoutBefore;
    {
        QFile f(layout);
        QVERIFY(f.open(QIODevice::ReadOnly));
        layoutBefore = f.readAll();
    }
    const QString owners = m_dir->filePath(QStringLiteral("owners.InI"));
    if (hardLink) {
        QVERIFY(::link(QFile::encodeName(layout).constData(), QFile::encodeName(ini()).constData()) == 0);
    } else {
        write(owners);
        write(ini());
        QVERIFY(::chown(QFile::encodeName(ini()).constData(), other, other) == 0);
    }
    qiv::os::RecordingShell shell;
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("startup.untrustedSettings"), qiv::ui::IDOK);
    bool putBack = hardLink;
    Startup s(exe(), [&](TfmMain &main) {
        if (!hardLink)
            putBack = ::rename(QFile::encodeName(owners).constData(), QFile::encodeName(ini()).constData()) == 0;
        return adminLogin(main);
    });
    QVERIFY(s.start());
    QVERIFY(putBack);
    QCOMPARE(shell.requests.size(), 0);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("startup.untrustedSettings")});
    const QString said = answers.asked().first().text;
    QVERIFY2(said.contains(ini()) && said.contains(told), qPrintable(said));
    // The start wrote nothing through the second name into the owner's other file.
    QFile f(layout);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), layoutBefore);
}

// Settings that are a link to another file (the owner's, another account's private one) are not
// read: the start ends with a box that names the file and says why, and writes nothing into what
// the link names.
void tst_Startup::settingsThroughALinkAreNeitherReadNorWritten_data()
{
    QTest::addColumn<QString>("pointsAt"); // empty: nowhere
    QTest::newRow("link to a file") << QStringLiteral("private.txt");
    QTest::newRow("link to nowhere") << QString();
}

void tst_Startup::settingsThroughALinkAreNeitherReadNorWritten()
{
    QFETCH(QString, pointsAt);
    if (pointsAt.isEmpty()) {
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("不在.InI")), ini()));
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("startup.settingsNotPlain"), qiv::ui::IDOK);
        Startup s(exe(), adminLogin);
        QVERIFY(!s.start());
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("startup.settingsNotPlain")});
        QVERIFY2(answers.asked().first().text.contains(QStringLiteral("符号链接")), qPrintable(answers.asked().first().text));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("不在.InI"))));
        return;
    }
    const QString target = m_dir->filePath(pointsAt);
    {
        TIniFile f(target);
        f.WriteString("消息", "使用消息", "1");
        f.WriteString("消息", "消息客户端路径", "/opt/客户端");
        f.WriteString("消息", "消息发送路径", "/opt/发送");
    }
    QFile original(target);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    QVERIFY(QFile::link(target, ini()));
    qiv::os::RecordingShell shell;
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("startup.settingsNotPlain"), qiv::ui::IDOK);
    Startup s(exe(), adminLogin);
    QVERIFY(!s.start());
    QVERIFY(!s.mainWindow());
    QVERIFY(shell.requests.isEmpty());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("startup.settingsNotPlain")});
    const QString said = answers.asked().first().text;
    QVERIFY2(said.contains(QStringLiteral("“%1”").arg(ini())) && said.contains(QStringLiteral("符号链接")), qPrintable(said));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    QVERIFY(QFileInfo(ini()).isSymLink());
}

// Settings that an account besides their owner may change (the file, or the folder it lies in,
// writable by the group or anyone) name login programs and a database another member may have
// chosen: the start ends with a box that names the file or folder, its mode and the mode the
// README's commands for a shared folder set, and starts nothing. The modes those commands and the
// program itself set start as usual.
// Settings that ask no login name the PostgreSQL server with what is neither a server's name nor
// one scrambled: the start ends with a box that names the value, rather than trying it as hosts.
void tst_Startup::serverNameNotUnderstoodEndsTheStartWithABox()
{
    {
        TIniFile f(ini());
        f.WriteString("数据库", "DRIVER NAME", "POSTGRESQL");
        f.WriteString("数据库", "LOGIN PROMPT", "0");
        f.WriteString("Login", "SERVER NAME", "127.0.0.1,7");
    }
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("startup.databaseSettings"), qiv::ui::IDOK);
    Startup s(exe(), adminLogin);
    QVERIFY(!s.start());
    QVERIFY(!s.mainWindow());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("startup.databaseSettings")});
    const QString said = answers.asked().first().text;
    QVERIFY2(said.contains(QStringLiteral("“127.0.0.1,7”")) && said.contains(QStringLiteral("[Login]")), qPrintable(said));
}

void tst_Startup::settingsOthersMayChangeEndTheStart_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QStringList>("told");
    // What a member may already have written stays after the mode is set back: the box names the
    // sections that start programs or choose the database, to be checked first.
    QTest::newRow("the group may write the file") << 0660 << 0755
                                                  << QStringList{QStringLiteral("0660（rw-rw----）"), QStringLiteral("0640（rw-r-----）"),
                                                                 QStringLiteral("chmod 640"), QStringLiteral("[消息]"),
                                                                 QStringLiteral("[数据库]"), QStringLiteral("[LocalDB]"),
                                                                 QStringLiteral("[AdditionDB1]"), QStringLiteral("先逐一检查")};
    QTest::newRow("anyone may write the file") << 0646 << 0700 << QStringList{QStringLiteral("0646（rw-r--rw-）"), QStringLiteral("0640")};
    QTest::newRow("the group may write the folder")
        << 0640 << 0775 << QStringList{QStringLiteral("文件夹"), QStringLiteral("0775（rwxrwxr-x）"), QStringLiteral("0755（rwxr-xr-x）"),
                                       QStringLiteral("chmod go-w"), QStringLiteral("[消息]"), QStringLiteral("[共享]"),
                                       QStringLiteral("先逐一检查")};
    QTest::newRow("anyone may write the sticky folder")
        << 0600 << 01777 << QStringList{QStringLiteral("1777（rwxrwxrwx）"), QStringLiteral("0755（rwxr-xr-x）")};
    QTest::newRow("as the README's commands leave them") << 0640 << 0755 << QStringList();
    QTest::newRow("as the program makes them") << 0600 << 0700 << QStringList();
}

void tst_Startup::settingsOthersMayChangeEndTheStart()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QStringList, told);
    {
        TIniFile f(ini());
        f.WriteString("消息", "消息客户端路径", "/opt/客户端");
        f.WriteString("消息", "消息发送路径", "/opt/发送");
        f.WriteString("消息", "使用消息", "1");
    }
    const QByteArray folder = QFile::encodeName(m_dir->path());
    const auto giveBack = qScopeGuard([&] { ::chmod(folder.constData(), 0700); });
    QVERIFY(::chmod(QFile::encodeName(ini()).constData(), mode_t(fileMode)) == 0);
    QVERIFY(::chmod(folder.constData(), mode_t(folderMode)) == 0);
    qiv::os::RecordingShell shell;
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("startup.writableSettings"), qiv::ui::IDOK);
    Startup s(exe(), adminLogin);
    const bool started = s.start();
    QCOMPARE(started, told.isEmpty());
    if (started) {
        QVERIFY(answers.asked().isEmpty());
        QCOMPARE(shell.requests.size(), 2);
        return;
    }
    QVERIFY(!s.mainWindow());
    QVERIFY(shell.requests.isEmpty());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("startup.writableSettings")});
    const QString said = answers.asked().first().text;
    QVERIFY2(said.contains(QStringLiteral("“%1”").arg(ini())), qPrintable(said));
    for (const QString &part : std::as_const(told))
        QVERIFY2(said.contains(part), qPrintable(part + QStringLiteral(" / ") + said));
    if (folderMode != 0755 && folderMode != 0700)
        QVERIFY2(said.contains(QStringLiteral("“%1”").arg(m_dir->path())), qPrintable(said));
}

namespace {

// The bytes this process has read from files and pipes so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

// A settings file with a very long line (16 MB): the start reads it once for its settings (and
// once more for the main window's caption), not once for every key.
void tst_Startup::longSettingsAreReadOnce()
{
    const qint64 size = 16 << 20;
    {
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Notes]\r\nlong=");
        f.write(QByteArray(size, 'x'));
        f.write("\r\n[IC]\r\n");
        f.write(qiv::text::toAnsi(QStringLiteral("时间间隔=250\r\n")));
    }
    const qint64 before = bytesRead();
    QVERIFY(before >= 0);
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    const qint64 read = bytesRead() - before;
    QCOMPARE(appSettings().PollInterval, 250);
    QVERIFY2(read < 3 * size, qPrintable(QStringLiteral("%1 bytes read for a file of %2").arg(read).arg(size)));
}

// The INI names a shared data folder: the platform database, the local database's file and the
// report layouts are found there, the program's own files stay beside it.
void tst_Startup::sharedDataLiesInTheDataFolder()
{
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    const QString data = shared.filePath(QStringLiteral("共享数据"));
    QVERIFY(QDir().mkpath(data));
    {
        TIniFile f(ini());
        f.WriteString("共享", "数据文件夹", data);
        f.WriteString("UsesLocalDB", "Uses", "1");
    }
    {
        Startup s(exe(), adminLogin);
        QVERIFY(s.start());
        QCOMPARE(appPaths().DataPath, data + QLatin1Char('/'));
        QCOMPARE(appPaths().DBFilePath, data + QStringLiteral("/aq.db"));
        QCOMPARE(appPaths().ReportPath, data + QStringLiteral("/报表/"));
        QCOMPARE(appPaths().ExePath, m_dir->path() + QLatin1Char('/'));
        QCOMPARE(appDatabases().MainDatabase->sqlConnection()->target().database, data + QStringLiteral("/aq.db"));
        // The local copies of the node tables are each user's own, never in the shared folder.
        QCOMPARE(qiv::data::paramValue(appDatabases().LocalDatabase->Params(), QStringLiteral("DATABASE NAME")),
                 AddPathDelimiter(GetWinDir()) + QStringLiteral("local.db"));
    }
    QVERIFY(QFile::exists(data + QStringLiteral("/aq.db")));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("aq.db"))));
    QCOMPARE(TIniFile(ini()).ReadString("数据库", "DATABASE NAME", ""), data + QStringLiteral("/aq.db"));
}

void tst_Startup::readOnlyProgramFolderStillStarts()
{
    // An installation its user may not change: the platform database was made by whoever installed
    // it. The local copies of the node tables are made beside the program in no case; here they
    // are not used, so that the local box the test answers is only the one the folder could cause.
    touch(QStringLiteral("qiv.InI"));
    TIniFile(ini()).WriteString("UsesLocalDB", "Uses", "0");
    {
        Startup first(exe(), adminLogin);
        QVERIFY(first.start());
    }
    cleanup();
    const QByteArray iniBefore = [&] {
        QFile f(ini());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The user's own folders stay writable for the user the test runs as.
    QTemporaryDir home;
    ::chmod(QFile::encodeName(home.path()).constData(), 0777);
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString registry = home.filePath(QStringLiteral("registry"));
    QDir().mkpath(registry);
    ::chmod(QFile::encodeName(registry).constData(), 0777);
    TRegistry::setStoreFolder(registry);

    bool started = false;
    bool local = true;
    QStringList asked;
    {
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("localTables.failed"), qiv::ui::IDOK);
        ReadOnlyFolder readOnly(m_dir->path());
        QFile probe(m_dir->filePath(QStringLiteral("probe")));
        QVERIFY2(!probe.open(QIODevice::WriteOnly), "the program folder must not be writable here");
        Startup s(exe(), adminLogin);
        started = s.start();
        if (started) {
            local = s.mainWindow()->nodeTablesLocal;
            started = s.mainWindow()->isVisible();
        }
        asked = answers.askedContexts();
    }
    qputenv("HOME", savedHome);
    QVERIFY(started);
    QVERIFY(!local);
    QCOMPARE(asked, QStringList());
    QFile f(ini());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), iniBefore);
}

void tst_Startup::aServerDatabaseHoldsTheNodesTablesToo()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::unique_ptr<TDatabase> server = qiv::test::makePgDatabase(QStringLiteral("serveradmin"));
    if (!server)
        QFAIL(qiv::test::kPgUnavailable);
    // The office's database, of this test's own: the start-up makes the platform tables in it.
    const QString office = QStringLiteral("qiv_office_%1").arg(QCoreApplication::applicationPid());
    const std::shared_ptr<qiv::data::SqlConnection> admin = server->sqlConnection();
    admin->execCommand(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(office));
    admin->execCommand(QStringLiteral("CREATE DATABASE %1").arg(office));
    const auto dropOffice = qScopeGuard([&] {
        admin->execCommand(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(office));
    });
    {
        TIniFile f(ini());
        f.WriteString("数据库", "DRIVER NAME", "POSTGRESQL");
        f.WriteString("数据库", "SERVER DATABASE", office);
        f.WriteString("数据库", "PORT", env.value(QStringLiteral("QIV_PG_PORT")));
        f.WriteString("Login", "SERVER NAME", ScrambleIniValue(env.value(QStringLiteral("QIV_PG_HOST")), ""));
        f.WriteString("Login", "USER NAME", ScrambleIniValue(env.value(QStringLiteral("QIV_PG_USER")), ""));
        f.WriteString("UsesLocalDB", "Uses", "0");
    }
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    const std::shared_ptr<qiv::data::SqlConnection> platform = appDatabases().MainDatabase->sqlConnection();
    QCOMPARE(platform->scalar(QStringLiteral("SELECT current_database()")).toString(), office);
    platform->execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
    platform->execCommand(QStringLiteral("INSERT INTO goods (id, name) VALUES (1, '苹果')"));

    // An entry node's table, read and written where the platform tables are.
    TTableCell cell;
    cell.SetDataSetName(QStringLiteral("goods"));
    cell.OpenDataset();
    TDataSet *goods = cell.DATASET();
    goods->Open();
    QCOMPARE(goods->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("苹果"));
    goods->Append();
    goods->FieldByName(QStringLiteral("id"))->SetAsInteger(2);
    goods->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("香蕉"));
    goods->Post();
    goods->Close();
    QCOMPARE(platform->scalar(QStringLiteral("SELECT name FROM goods WHERE id = 2")).toString(), QStringLiteral("香蕉"));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("aq.db"))));
}

// The platform database holds every password hash and all data; the INI files hold settings and
// credentials. Other accounts of the computer read none of what the program makes.
void tst_Startup::filesTheProgramMakesAreItsUsersAlone()
{
    const qiv::test::ScopedUmask usualMask(022);
    touch(QStringLiteral("qiv.InI"));
    Startup s(exe(), adminLogin);
    QVERIFY(s.start());
    QStringList made;
    for (const char *name : {"aq.db", "aq.db-wal", "aq.db-shm"})
        made << m_dir->filePath(QLatin1String(name));
    made << AddPathDelimiter(GetWinDir()) + QStringLiteral("local.db");
    const QDir registry(m_dir->filePath(QStringLiteral("registry")));
    for (const QString &name : registry.entryList({QStringLiteral("*.ini")}, QDir::Files))
        made << registry.filePath(name);
    QVERIFY2(made.size() > 4, "the start writes the database engine's settings into the registry store");
    for (const QString &file : made) {
        const int mode = qiv::test::fileMode(file);
        QVERIFY2(mode == 0600, qPrintable(QStringLiteral("%1: %2").arg(file).arg(mode, 0, 8)));
    }
    // The INI file the installation put there keeps the mode it was given.
    QCOMPARE(qiv::test::fileMode(ini()), 0644);
}

// Another program holds the platform database's write lock while the program starts: the start
// ends with a message that names the file and says what to do, not with the database's words.
void tst_Startup::busyDatabaseIsNamedWithWhatToDo()
{
    touch(QStringLiteral("qiv.InI"));
    {
        Startup first(exe(), adminLogin);
        QVERIFY(first.start());
    }
    cleanup();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!shell.isEmpty(), "the sqlite3 shell is not installed (scripts/deps.sh installs it)");
    const QString database = m_dir->filePath(QStringLiteral("aq.db"));
    QProcess holder;
    holder.start(shell, {database});
    holder.write("BEGIN IMMEDIATE;\n");
    const auto letGo = qScopeGuard([&holder] {
        holder.write("COMMIT;\n.quit\n");
        holder.closeWriteChannel();
        if (!holder.waitForFinished(30000))
            holder.kill();
    });
    bool held = false;
    for (int i = 0; i < 100 && !held; ++i) {
        QProcess probe;
        probe.start(shell, {QStringLiteral("-cmd"), QStringLiteral(".timeout 0"), database,
                            QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK;")});
        probe.waitForFinished(30000);
        held = probe.exitCode() != 0;
        if (!held)
            QTest::qWait(50);
    }
    QVERIFY(held);

    Startup second(exe(), adminLogin);
    try {
        second.start();
        QFAIL("the program started on a database another program held");
    } catch (const EDatabaseBusy &e) {
        QVERIFY2(e.Message.contains(database) && e.Message.contains(QStringLiteral("请关闭")), qPrintable(e.Message));
    }
}

QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
