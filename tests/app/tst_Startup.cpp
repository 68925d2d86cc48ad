#include "app/Startup.h"
#include "core/GlobalState.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/TDatabase.h"
#include "platform/os/TRegistry.h"
#include "platform/text/Exception.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/TSeSkinEngine.h"
#include "shell/TfmMain.h"
#include "tests/TestPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using qiv::app::Startup;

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
    qDeleteAll(qApp->findChildren<TDatabase *>(Qt::FindDirectChildrenOnly));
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
    Startup s(exe());
    QVERIFY(s.start());
    QCOMPARE(IniFileName, ini());
}

void tst_Startup::firstIniOfTheFolderOtherwise()
{
    touch(QStringLiteral("b.ini"));
    touch(QStringLiteral("A.INI"));
    touch(QStringLiteral("c.txt"));
    Startup s(exe());
    QVERIFY(s.start());
    QCOMPARE(IniFileName, m_dir->filePath(QStringLiteral("A.INI")));
}

void tst_Startup::noIniHaltsSilently()
{
    Startup s(exe());
    QVERIFY(!s.start());
    QVERIFY(!s.mainWindow());
    QVERIFY(!s.splash());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_Startup::missingKeysTakeDefaults()
{
    touch(QStringLiteral("qiv.InI"));
    Startup s(exe());
    QVERIFY(s.start());
    QCOMPARE(ExePath, m_dir->path() + QLatin1Char('/'));
    QCOMPARE(ReportPath, ExePath + QStringLiteral("报表/"));
    QCOMPARE(PollInterval, 1000);
    QCOMPARE(CMNodeType, 9);
    QCOMPARE(IsRealTime, false);
    QCOMPARE(IsLocalUse, true);
    QCOMPARE(UseADO, true);
    QCOMPARE(UsesLocalDB, true);
    QCOMPARE(FirstRun, false);
    QVERIFY(CompanyCode.isEmpty());
    QVERIFY(TempPath.endsWith(QStringLiteral("temp/!temp")));
    QVERIFY(QDir(TempPath).exists());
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
    Startup s(exe());
    QVERIFY(s.start());
    QCOMPARE(IsRealTime, true);
    QCOMPARE(PollInterval, 250);
    QCOMPARE(IsBank, true);
    QCOMPARE(LableColor, 255);
    QCOMPARE(CMNodeId, 17);
    QCOMPARE(ChangMain, true);
    QCOMPARE(CMNodeType, 2);
    QCOMPARE(MsgClientPath, QStringLiteral("/opt/客户端"));
    QCOMPARE(MsgSendPath, QStringLiteral("/opt/发送"));
    QCOMPARE(UseMessage, QStringLiteral("1"));
    QCOMPARE(CompanyName, QStringLiteral("总公司"));
    QCOMPARE(CompanyCode, QStringLiteral("0101"));
    QCOMPARE(VersionNo, QStringLiteral("V2"));
    QCOMPARE(UsesLocalDB, false);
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
    Startup s(exe());
    QVERIFY(s.start());
    QCOMPARE(TIniFile(ini()).ReadString("数据库", "DATABASE NAME", ""), m_dir->filePath(QStringLiteral("aq.db")));
    QCOMPARE(DBFilePath, m_dir->filePath(QStringLiteral("aq.db")));
    QCOMPARE(TIniFile(ini()).ReadString("数据库", "LOGIN PROMPT", ""), QStringLiteral("0"));
}

void tst_Startup::firstRunIsTurnedOffOnce()
{
    TIniFile(ini()).WriteString("UsesLocalDB", "FirstRun", "1");
    {
        Startup s(exe());
        QVERIFY(s.start());
        QCOMPARE(FirstRun, true);
    }
    QCOMPARE(TIniFile(ini()).ReadBool("UsesLocalDB", "FirstRun", true), false);
    cleanup();
    Startup again(exe());
    QVERIFY(again.start());
    QCOMPARE(FirstRun, false);
}

void tst_Startup::tempFolderFailureRaisesCannotCreate()
{
    touch(QStringLiteral("qiv.InI"));
    touch(QStringLiteral("blocker"));
    // The per-user data folder lies below a plain file, so no folder can be made there.
    QStandardPaths::setTestModeEnabled(false);
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("blocker")).toLocal8Bit());
    Startup s(exe());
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
    Startup s(exe());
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
    Startup s(exe());
    QVERIFY(s.start());
    QVERIFY(MainDatabase);
    QCOMPARE(SysDatabaseName, QStringLiteral("aq"));
    QCOMPARE(DictTableName, QStringLiteral("aq_Columns"));
    QCOMPARE(QueryDictTableName, QStringLiteral("aq_Columns1"));
    QVERIFY(qiv::expr::functionLibrary().FindFunction("Copy"));
    QCOMPARE(DatabaseList.size(), 2);
    QCOMPARE(GetDatabaseNameOf("AdditionDB1"), QStringLiteral("sales"));
    QVERIFY(LocalDatabase);
    QCOMPARE(LocalDatabase->DatabaseName(), QStringLiteral("MyLocalDB_PZRADD"));
    QVERIFY(!DatabaseList[1]->Database->Connected());
}

void tst_Startup::mainWindowComesUpAndClosesCleanly()
{
    touch(QStringLiteral("qiv.InI"));
    Startup s(exe());
    QVERIFY(s.start());
    QVERIFY(!s.splash());
    TfmMain *main = s.mainWindow();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Qiv信息平台"));
    QCOMPARE(AppSkinEngine.data(), main->SeSkinEngine1);
    QTimer::singleShot(0, main, [main] { main->close(); });
    QCOMPARE(s.exec(), 0);
    QVERIFY(!main->isVisible());
}

QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
