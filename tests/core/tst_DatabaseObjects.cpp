/*
 * Checks how database objects are created from an INI file: the main database, the additional ones
 * and the local one, together with the scrambling of login values on disk. A test writes INI
 * sections into a temporary folder, calls one of the Create functions and compares the parameters
 * of the result, or the INI text left behind. Program paths, the registry store and the list of
 * databases are global, so init directs the first two into the folder and cleanup takes the state
 * down again. Tests that play a second program start call FinalizeGlobalState and set ExePath anew
 * before creating again.
 */
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/os/TRegistry.h"
#include "platform/text/Codec.h"
#include "platform/text/TIniFile.h"

#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>

class tst_DatabaseObjects : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scrambleIsSelfInverse_data();
    void scrambleIsSelfInverse();
    void scrambleKeepsHighBits();
    void scrambledBytesMatchExistingIniFiles_data();
    void scrambledBytesMatchExistingIniFiles();
    void keyComesFromTheSettings();
    void plainLoginIsScrambledOnce();
    void scrambledLoginIsReadBack();
    void dataSectionKeysMergeIntoParams();
    void passwordArgumentIsAddedOnce();
    void additionalDatabasesOfExistingSections();
    void odbcSectionNamesItsDataSource();
    void localDatabaseFromItsSection();
    void serverDriverReplacesTheFile();
    void serverNameIsReadAsWritten_data();
    void serverNameIsReadAsWritten();
    void emptyServerPasswordComesFromThePasswordFile_data();
    void emptyServerPasswordComesFromThePasswordFile();

private:
    QString ini() const { return m_dir->filePath(QStringLiteral("qiv.InI")); }
    QString param(TDatabase *db, const QString &name) const;

    // A new folder for each test, holding the INI file, the registry store and the password file,
    // so no setting carries over to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DatabaseObjects::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Keeps registry writes, such as the one in keyComesFromTheSettings, inside the test's folder
    // and away from the user's settings.
    TRegistry::setStoreFolder(m_dir->filePath(QStringLiteral("registry")));
    // Ends in a separator because file names are simply appended to it, as in ExePath + "aq.db".
    appPaths().ExePath = m_dir->path() + QLatin1Char('/');
}

void tst_DatabaseObjects::cleanup()
{
    FinalizeGlobalState();
    // The database objects belong to the application; each test starts without them.
    FreeApplicationDatabases();
    TRegistry::setStoreFolder(QString());
}

// Looks a parameter up among the NAME=value lines without regard to case. The value is everything
// after the first '=', so it may contain further ones.
QString tst_DatabaseObjects::param(TDatabase *db, const QString &name) const
{
    for (const QString &line : db->Params())
        if (line.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0)
            return line.section(QLatin1Char('='), 1);
    // Tells an absent parameter from one that is present but empty, a difference several tests
    // check.
    return QStringLiteral("<none>");
}

void tst_DatabaseObjects::scrambleIsSelfInverse_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("key");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << "sa" << QString();
    // 31 characters against a default key of 18, so the key starts again within the value.
    QTest::newRow("longer than the key") << "a-password-of-thirty-characters" << QString();
    QTest::newRow("own key") << "secret" << "k";
    QTest::newRow("chinese") << "管理员口令" << QString();
    QTest::newRow("chinese, scrambled bytes no text") << "胡军" << QString();
}

// Applying the scrambling twice with the same key must give the value back; one function therefore
// serves for both writing and reading.
void tst_DatabaseObjects::scrambleIsSelfInverse()
{
    QFETCH(QString, value);
    QFETCH(QString, key);
    const QString once = ScrambleIniValue(value, key);
    // Byte count is preserved. The scrambled side needs the byte-keeping conversion, since its
    // bytes need not form valid characters.
    QCOMPARE(qiv::text::toAnsiKeepingBytes(once).size(), qiv::text::toAnsi(value).size());
    QCOMPARE(ScrambleIniValue(once, key), value);
    // Single characters can stay the same ('a' against 'p' is still 'a'), so the value is compared
    // as a whole. An empty one has nothing to change.
    if (!value.isEmpty())
        QVERIFY(once != value);
    // What is written to the INI file reads back the same.
    TIniFile(ini()).WriteString("Login", "PASSWORD", once);
    // Read by a second TIniFile object, so the value comes from the file and not from the memory
    // of the writer.
    QCOMPARE(TIniFile(ini()).ReadString("Login", "PASSWORD", ""), once);
}

void tst_DatabaseObjects::scrambleKeepsHighBits()
{
    // 'K' (0x4B) against the first key byte 'K': low bits cancel, high bits stay.
    QCOMPARE(ScrambleIniValue(QStringLiteral("K"), QString()), QString(QChar(0x40)));
    // "sa" with "Kp": 0x73^0x4B -> 0x78, 0x61^0x70 -> 0x61.
    QCOMPARE(ScrambleIniValue(QStringLiteral("sa"), QString()), QStringLiteral("xa"));
    // The 19th character wraps around to the key's first byte.
    const QString s = ScrambleIniValue(QString(19, QLatin1Char('K')), QString());
    // Index 18 with a key of 18 bytes uses key byte 18 mod 18 = 0, the 'K' again, and gives 0x40
    // like the first character.
    QCOMPARE(s.at(18), QChar(0x40));
}

void tst_DatabaseObjects::scrambledBytesMatchExistingIniFiles_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QByteArray>("scrambled");
    QTest::newRow("ascii") << "sa" << QByteArray::fromHex("7861");
    // The scrambling works on the ANSI bytes, not on characters. The first byte of 张 is 0xD5; its
    // low half 5 combined with the B of 'K' (0x4B) gives E, hence 0xDE, with the high half D kept.
    QTest::newRow("chinese") << "张三" << QByteArray::fromHex("dec5cffe");
    QTest::newRow("longer chinese") << "管理员口令" << QByteArray::fromHex("b2dcc7eed1b6bad8c7e3");
    // 0xFF starts no character: the scrambled value is no text at all.
    QTest::newRow("scrambled bytes no text") << "胡军" << QByteArray::fromHex("b1fab9ff");
}

// Holds the stored format fixed in both directions: bytes as they lie in existing files are read
// back as plain values, and plain values are written as those same bytes. Changing the result of
// the scrambling would lock out existing settings.
void tst_DatabaseObjects::scrambledBytesMatchExistingIniFiles()
{
    QFETCH(QString, plain);
    QFETCH(QByteArray, scrambled);
    QCOMPARE(qiv::text::toAnsiKeepingBytes(ScrambleIniValue(plain, QString())), scrambled);

    // An INI file written by an earlier installation connects with the plain credentials.
    {
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as raw bytes through QFile, so the file holds exactly the expected bytes
        // whatever TIniFile does when it writes.
        f.write("[Login]\r\nUSER NAME=" + scrambled + "\r\nPASSWORD=" + scrambled + "\r\n");
    }
    TDatabase *db = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QCOMPARE(param(db, "USER NAME"), plain);
    QCOMPARE(param(db, "PASSWORD"), plain);
    delete db;
    FinalizeGlobalState();
    // Set anew after FinalizeGlobalState, because the creation that follows builds the default
    // database path from it.
    appPaths().ExePath = m_dir->path() + QLatin1Char('/');

    // Plain credentials are written back as earlier installations wrote them.
    {
        TIniFile f(ini());
        // LOGIN PROMPT=1 marks the login section as plain text still to be scrambled; without it
        // the values would be read as scrambled.
        f.WriteString("数据库", "LOGIN PROMPT", "1");
        f.WriteString("Login", "USER NAME", plain);
    }
    CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QFile f(ini());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The line breaks on both sides make this match the whole line, not a longer value that merely
    // starts with the same bytes.
    QVERIFY(f.readAll().contains("\r\nUSER NAME=" + scrambled + "\r\n"));
}

void tst_DatabaseObjects::keyComesFromTheSettings()
{
    // With no key in the registry store yet, the built-in default applies.
    QCOMPARE(DefaultScrambleKey(), QStringLiteral("Kpw3e7uRvmsTb2nE5x"));
    QCOMPARE(LocalSessionPassword(), QStringLiteral("qmdr"));
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The second argument lets OpenKey create the key, which a new store does not have.
    QVERIFY(reg.OpenKey("\\Software\\Qiv\\Security", true));
    reg.WriteString("CredentialKey", "zz");
    QCOMPARE(DefaultScrambleKey(), QStringLiteral("zz"));
    // Once the setting exists, an empty key argument stands for the configured key and no longer
    // for the built-in one.
    QCOMPARE(ScrambleIniValue("a", QString()), ScrambleIniValue("a", "zz"));
}

// Follows plain login values through two starts. The first uses them as typed, scrambles them in
// the file and turns LOGIN PROMPT from 1 to 0; the second sees the 0 and unscrambles them. Without
// the change to 0 they would be scrambled twice.
void tst_DatabaseObjects::plainLoginIsScrambledOnce()
{
    {
        TIniFile f(ini());
        f.WriteString("数据库", "LOGIN PROMPT", "1");
        f.WriteString("Login", "USER NAME", "admin");
        f.WriteString("Login", "PASSWORD", "pw123");
        f.WriteString("Login", "SERVER NAME", "db.local");
    }
    TDatabase *db = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QCOMPARE(db->DatabaseName(), QStringLiteral("aq"));
    QCOMPARE(db->LoginPrompt(), false);
    QCOMPARE(param(db, "USER NAME"), QStringLiteral("admin"));
    QCOMPARE(param(db, "PASSWORD"), QStringLiteral("pw123"));
    const TIniFile f(ini());
    QCOMPARE(f.ReadString("数据库", "LOGIN PROMPT", ""), QStringLiteral("0"));
    QCOMPARE(f.ReadString("Login", "USER NAME", ""), ScrambleIniValue("admin", ""));
    QCOMPARE(f.ReadString("Login", "PASSWORD", ""), ScrambleIniValue("pw123", ""));
    QCOMPARE(f.ReadString("Login", "SERVER NAME", ""), ScrambleIniValue("db.local", ""));
    // The test wrote no DATABASE NAME. The first start adds the default file beside the program,
    // scrambled like the others.
    QCOMPARE(f.ReadString("Login", "DATABASE NAME", ""), ScrambleIniValue(appPaths().ExePath + "aq.db", ""));

    // The next start reads the scrambled values and connects with the same credentials.
    FinalizeGlobalState();
    delete db;
    appPaths().ExePath = m_dir->path() + QLatin1Char('/');
    TDatabase *again = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QCOMPARE(param(again, "USER NAME"), QStringLiteral("admin"));
    QCOMPARE(param(again, "PASSWORD"), QStringLiteral("pw123"));
    // The plain server name shows that the values were scrambled once: a second pass would have
    // left the text unreadable here.
    QCOMPARE(param(again, "SERVER NAME"), QStringLiteral("db.local"));
}

// Covers settings without a LOGIN PROMPT entry: the login is then read as scrambled, and file and
// driver take their defaults.
void tst_DatabaseObjects::scrambledLoginIsReadBack()
{
    TIniFile(ini()).WriteString("Login", "USER NAME", ScrambleIniValue("张三", ""));
    TDatabase *db = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QCOMPARE(param(db, "USER NAME"), QStringLiteral("张三"));
    QCOMPARE(param(db, "DATABASE NAME"), appPaths().ExePath + QStringLiteral("aq.db"));
    QCOMPARE(db->DriverName(), QStringLiteral("MSACCESS"));
}

// Keys of the data section are laid over the parameters of the login section: a new key is added,
// an existing one replaced, and one with an empty value taken out, as happens to the login's
// password here.
void tst_DatabaseObjects::dataSectionKeysMergeIntoParams()
{
    {
        TIniFile f(ini());
        f.WriteString("数据库", "DATABASE NAME", appPaths().ExePath + "aq.db");
        f.WriteString("数据库", "open mode", "READ ONLY");
        f.WriteString("数据库", "password", "");
        f.WriteString("Login", "PASSWORD", ScrambleIniValue("x", ""));
    }
    TDatabase *db = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QCOMPARE(param(db, "OPEN MODE"), QStringLiteral("READ ONLY"));
    QCOMPARE(param(db, "PASSWORD"), QStringLiteral("<none>")); // an empty value removes it
    QCOMPARE(param(db, "DATABASE NAME"), appPaths().ExePath + QStringLiteral("aq.db"));
}

// The password argument fills in only where no password parameter exists. First the data section's
// empty PASSWORD removes the parameter, so the argument is added. Then that key is deleted, the
// login section's empty parameter remains, and the argument is ignored.
void tst_DatabaseObjects::passwordArgumentIsAddedOnce()
{
    TIniFile(ini()).WriteString("数据库", "PASSWORD", "");
    TDatabase *db = CreateMainDatabase(ini(), QStringLiteral("given"), "数据库", "Login");
    QCOMPARE(param(db, "Password"), QStringLiteral("given"));
    delete db;
    FinalizeGlobalState();
    appPaths().ExePath = m_dir->path() + QLatin1Char('/');
    TIniFile(ini()).DeleteKey("数据库", "PASSWORD");
    TDatabase *other = CreateMainDatabase(ini(), QStringLiteral("ignored"), "数据库", "Login");
    QCOMPARE(param(other, "Password"), QStringLiteral("")); // the login section's (empty) one stays
}

// MaxDBNo is the highest number to look for, not a count. With 3, sections 1 and 3 are taken and
// the absent AdditionDB2 is passed over, so the list has three entries including the main
// database.
void tst_DatabaseObjects::additionalDatabasesOfExistingSections()
{
    {
        TIniFile f(ini());
        f.WriteInteger("MaxDBNo", "No", 3);
        f.WriteString("AdditionDB1", "DB NAME", "sales");
        f.WriteString("AdditionDB1", "DB DRIVER", "SQLITE");
        f.WriteString("AdditionDB1", "DATABASE NAME", "/data/sales.db");
        f.WriteString("AdditionDB3", "DB NAME", "stock");
    }
    TDatabase *main = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QCOMPARE(appDatabases().DatabaseList.size(), 3);
    // The main database comes first, followed by the additional ones in the order of their
    // numbers.
    QCOMPARE(appDatabases().DatabaseList[0]->Database.data(), main);
    QCOMPARE(appDatabases().DatabaseList[0]->SectionName, QStringLiteral("数据库"));
    QCOMPARE(appDatabases().DatabaseList[1]->SectionName, QStringLiteral("AdditionDB1"));
    QCOMPARE(appDatabases().DatabaseList[1]->Database->DatabaseName(), QStringLiteral("sales"));
    QCOMPARE(appDatabases().DatabaseList[1]->Database->DriverName(), QStringLiteral("SQLITE"));
    QCOMPARE(param(appDatabases().DatabaseList[1]->Database, "DATABASE NAME"), QStringLiteral("/data/sales.db"));
    QCOMPARE(appDatabases().DatabaseList[2]->SectionName, QStringLiteral("AdditionDB3"));
    // Section names are matched without regard to case.
    QCOMPARE(GetDatabaseNameOf("additiondb3"), QStringLiteral("stock"));
}

// With IsODBC set, the data source name becomes both the database name and the alias, and DB NAME
// is not used.
void tst_DatabaseObjects::odbcSectionNamesItsDataSource()
{
    {
        TIniFile f(ini());
        f.WriteString("AdditionDB1", "IsODBC", "1");
        f.WriteString("AdditionDB1", "ODBC DSN", "财务");
        f.WriteString("AdditionDB1", "DB NAME", "ignored");
    }
    TDatabase *db = CreateAdditionDatabase(ini(), "AdditionDB1");
    QCOMPARE(db->DatabaseName(), QStringLiteral("财务"));
    QCOMPARE(db->AliasName(), QStringLiteral("财务"));
    QCOMPARE(db->LoginPrompt(), false);
}

// Three cases: a bare file name is placed in the user's folder, an erased section falls back to
// the same default path, and an absolute path is kept as written.
void tst_DatabaseObjects::localDatabaseFromItsSection()
{
    TIniFile(ini()).WriteString("LocalDB", "DATABASE NAME", "local.db");
    TDatabase *db = CreateLocalDatabase(ini(), "LocalDB");
    QCOMPARE(db->DatabaseName(), QStringLiteral("MyLocalDB_PZRADD"));
    QCOMPARE(db->DriverName(), QStringLiteral("STANDARD"));
    // Each user's own copy, in his data folder.
    QCOMPARE(param(db, "DATABASE NAME"), AddPathDelimiter(GetWinDir()) + QStringLiteral("local.db"));
    QCOMPARE(param(db, "PASSWORD"), QStringLiteral("qmdr"));
    QVERIFY(appDatabases().DatabaseList.isEmpty()); // the local database is not listed
    delete db;
    TIniFile(ini()).EraseSection("LocalDB");
    TDatabase *byDefault = CreateLocalDatabase(ini(), "LocalDB");
    QCOMPARE(param(byDefault, "DATABASE NAME"), AddPathDelimiter(GetWinDir()) + QStringLiteral("local.db"));
    delete byDefault;
    TIniFile(ini()).WriteString("LocalDB", "DATABASE NAME", "/srv/本地/local.db");
    TDatabase *named = CreateLocalDatabase(ini(), "LocalDB");
    QCOMPARE(param(named, "DATABASE NAME"), QStringLiteral("/srv/本地/local.db"));
}

// With a server driver, DATABASE NAME comes from SERVER DATABASE and not from the default file
// beside the program. The server name is still read from the login section, scrambled.
void tst_DatabaseObjects::serverDriverReplacesTheFile()
{
    {
        TIniFile f(ini());
        f.WriteString("数据库", "DRIVER NAME", "POSTGRESQL");
        f.WriteString("数据库", "SERVER DATABASE", "office");
        f.WriteString("Login", "SERVER NAME", ScrambleIniValue("pg.local", ""));
    }
    TDatabase *db = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QCOMPARE(db->DriverName(), QStringLiteral("POSTGRESQL"));
    QCOMPARE(param(db, "DATABASE NAME"), QStringLiteral("office"));
    QCOMPARE(param(db, "SERVER NAME"), QStringLiteral("pg.local"));
}

void tst_DatabaseObjects::serverNameIsReadAsWritten_data()
{
    // The login section of settings that ask no login (LOGIN PROMPT=0), as the program writes it
    // (scrambled) or as an administrator types it (plain); the server and user the PostgreSQL
    // database then has, or empty: the setting is refused in words.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("login");
    // Takes UTF-8 so that the Chinese user name survives the conversion from the literal.
    const auto scrambled = [](const char *value) { return ScrambleIniValue(QString::fromUtf8(value), QString()); };
    QTest::newRow("scrambled name") << scrambled("pg.local") << scrambled("张三") << "pg.local" << "张三";
    QTest::newRow("scrambled address") << scrambled("127.0.0.1") << scrambled("admin") << "127.0.0.1" << "admin";
    QTest::newRow("scrambled localhost") << scrambled("localhost") << scrambled("admin") << "localhost" << "admin";
    QTest::newRow("plain address") << "127.0.0.1" << "postgres" << "127.0.0.1" << "postgres";
    QTest::newRow("plain name") << "db.office" << "admin" << "db.office" << "admin";
    // Scrambled, its reading names a server too, which nobody can find.
    QTest::newRow("plain localhost") << "localhost" << "admin" << "localhost" << "admin";
    QTest::newRow("plain IPv6 address") << "::1" << "admin" << "::1" << "admin";
    // An empty expected host marks a setting that must be refused.
    QTest::newRow("two hosts") << "127.0.0.1,7" << "admin" << QString() << QString();
    QTest::newRow("a name with a space") << "db office" << "admin" << QString() << QString();
}

// Checks how the server name is recognised without connecting anywhere: connectionTarget() tells
// which host and user would be used.
void tst_DatabaseObjects::serverNameIsReadAsWritten()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(QString, login);
    {
        TIniFile f(ini());
        f.WriteString("数据库", "DRIVER NAME", "POSTGRESQL");
        f.WriteString("数据库", "LOGIN PROMPT", "0");
        f.WriteString("Login", "SERVER NAME", server);
        f.WriteString("Login", "USER NAME", user);
    }
    if (host.isEmpty()) {
        try {
            CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
            // Reached when no exception came, which means the unusable name was accepted. QFAIL
            // records the failure and returns.
            QFAIL("a server name read neither way was tried");
        } catch (const EDatabaseError &e) {
            // The message has to quote the value as it stands in the file, so that the
            // administrator can find it.
            QVERIFY2(e.Message.contains(QStringLiteral("SERVER NAME 的值“%1”").arg(server)), qPrintable(e.Message));
        }
        // The same setting in the settings of a database file is none of its business.
        TIniFile(ini()).DeleteKey("数据库", "DRIVER NAME");
        // With the driver entry gone this is a file database, so the same server name raises no
        // error and the default file is the target.
        TDatabase *file = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
        QCOMPARE(file->connectionTarget().database, appPaths().ExePath + QStringLiteral("aq.db"));
        return;
    }
    TDatabase *db = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    const qiv::data::ConnectionTarget target = db->connectionTarget();
    QCOMPARE(target.host, host);
    QCOMPARE(target.user, login);
    // Read, the settings stay as they were written.
    QCOMPARE(TIniFile(ini()).ReadString("Login", "SERVER NAME", ""), server);
}

void tst_DatabaseObjects::emptyServerPasswordComesFromThePasswordFile_data()
{
    // One line of a libpq password file, host:port:database:user:password, where * matches
    // anything. The placeholders in braces are filled from the environment when the test runs.
    QTest::addColumn<QString>("fileLine");
    QTest::addColumn<bool>("othersRead");
    QTest::addColumn<bool>("connects");
    QTest::newRow("a file only its owner reads") << "*:*:*:{user}:{password}" << false << true;
    // libpq ignores such a file.
    QTest::newRow("a file others can read") << "*:*:*:{user}:{password}" << true << false;
    QTest::newRow("a wrong password in the file") << "*:*:*:{user}:wrong" << false << false;
    QTest::newRow("no line for the user") << "*:*:*:someone:{password}" << false << false;
}

// Logs in to a real server while the INI keeps the password empty, so the login can succeed only
// if libpq finds the password in the file named by PGPASSFILE.
void tst_DatabaseObjects::emptyServerPasswordComesFromThePasswordFile()
{
    QFETCH(QString, fileLine);
    QFETCH(bool, othersRead);
    QFETCH(bool, connects);
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString host = env.value(QStringLiteral("QIV_PG_HOST"));
    const QString user = env.value(QStringLiteral("QIV_PG_PASS_USER"));
    // Without the test server the test fails instead of being skipped, so a run that never reached
    // a server does not pass for a good one.
    if (host.isEmpty() || user.isEmpty())
        QFAIL("PostgreSQL 测试服务器不可用：QIV_PG_HOST/QIV_PG_PASS_USER 未设置（先执行 eval \"$(scripts/pg-cluster.sh start)\"）");
    // The office's INI names the server and the user, but keeps no password.
    {
        TIniFile f(ini());
        f.WriteString("数据库", "DRIVER NAME", "POSTGRESQL");
        f.WriteString("数据库", "SERVER DATABASE", env.value(QStringLiteral("QIV_PG_DB")));
        f.WriteString("数据库", "PORT", env.value(QStringLiteral("QIV_PG_PORT")));
        f.WriteString("Login", "SERVER NAME", ScrambleIniValue(host, ""));
        f.WriteString("Login", "USER NAME", ScrambleIniValue(user, ""));
        f.WriteString("Login", "PASSWORD", "");
    }
    const QString passFile = m_dir->filePath(QStringLiteral("pgpass"));
    {
        QFile f(passFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QString line = fileLine;
        line.replace(QStringLiteral("{user}"), user).replace(QStringLiteral("{password}"), env.value(QStringLiteral("QIV_PG_PASS_PASSWORD")));
        f.write(line.toUtf8() + '\n');
    }
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // Owner-only access corresponds to mode 0600, which libpq requires. Read access for group and
    // others makes it 0644, and the file is then disregarded.
    QVERIFY(QFile::setPermissions(passFile, othersRead ? ownerOnly | QFile::ReadGroup | QFile::ReadOther : ownerOnly));
    // A null result means the variable was not set, as opposed to set but empty; the restoring
    // code below needs that difference.
    const QByteArray kept = qgetenv("PGPASSFILE");
    // Has to be in place before Open, since libpq looks for the password file when it connects.
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
    TDatabase *db = CreateMainDatabase(ini(), std::nullopt, "数据库", "Login");
    QCOMPARE(param(db, "PASSWORD"), QString());
    QString who;
    // A refused login is the expected outcome in three rows. The exception is swallowed and who
    // stays empty, which the final comparison judges.
    try {
        db->Open();
        who = db->sqlConnection()->scalar(QStringLiteral("SELECT current_user")).toString();
    } catch (const std::exception &) {
    }
    db->Close();
    // The environment belongs to the whole process, so it is put back before the last check, which
    // returns early when it fails.
    if (kept.isNull())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", kept);
    // Asking the server for current_user proves that the login went through as the named user, not
    // merely that Open raised nothing.
    QCOMPARE(who, connects ? user : QString());
}

QTEST_MAIN(tst_DatabaseObjects)
#include "tst_DatabaseObjects.moc"
