#include "core/DatabaseObjects.h"

#include "core/GlobalState.h"
#include "platform/data/DataMessages.h"
#include "platform/data/DatabaseRegistry.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/DatabaseParams.h"
#include "platform/data/TDatabase.h"
#include "platform/os/TRegistry.h"
#include "platform/text/Codec.h"
#include "platform/text/TIniFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>

#include <memory>

#include <netdb.h>
#include <sys/socket.h>

using qiv::data::paramValue;

namespace {

const QString SecurityKey = QStringLiteral("\\Software\\Qiv\\Security");
const QString MainDatabaseName = QStringLiteral("aq");
const QString LocalDatabaseName = QStringLiteral("MyLocalDB_PZRADD");

QString securitySetting(const QString &name, const QString &defaultValue)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(SecurityKey) && reg.ValueExists(name))
        return reg.ReadString(name);
    return defaultValue;
}

bool hasParam(const QStringList &params, const QString &name)
{
    for (const QString &line : params)
        if (line.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void setParam(QStringList &params, const QString &name, const QString &value)
{
    qiv::core::mergeParams(params, {name + QLatin1Char('=') + value});
}

// A database object belongs to the application object, which frees it at the end of the run.
std::unique_ptr<TDatabase> newDatabase()
{
    return std::make_unique<TDatabase>();
}

TDatabase *adoptByApplication(std::unique_ptr<TDatabase> database)
{
    database->setParent(QCoreApplication::instance());
    return database.release();
}

// A relative file of the local database lies in the data folder.
void anchorRelativeFile(QStringList &params, const QString &name, const QString &folder = qiv::core::dataFolder())
{
    const QString file = paramValue(params, name);
    if (!file.isEmpty() && QFileInfo(file).isRelative() && !folder.isEmpty())
        setParam(params, name, folder + file);
}

TDatabase &databaseNamed(const QString &databaseName)
{
    TDatabase *database = qiv::data::DatabaseRegistry::global().find(databaseName);
    if (!database)
        throw EDatabaseError(qiv::data::msg::unknownDatabase(databaseName));
    return *database;
}

// Whether name can be the server the driver connects to: a host name, an IPv4 or IPv6 address,
// or the folder of a local socket. A list of hosts, a port or anything else is not one server.
bool namesOneServer(const QString &name)
{
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9_](?:[A-Za-z0-9_.-]*[A-Za-z0-9_.])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f.]*:[0-9A-Fa-f.]*:[0-9A-Fa-f:.]*$"));
    static const QRegularExpression socketFolder(QStringLiteral("^/[^,\\x00-\\x1f]*$"));
    return host.match(name).hasMatch() || ipv6.match(name).hasMatch() || socketFolder.match(name).hasMatch();
}

bool resolves(const QString &host)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int failed = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (found)
        freeaddrinfo(found);
    return failed == 0;
}

// How the login section's values are written where it asks no login: scrambled, as the program
// writes them after a login it asked for, or plain, as an administrator types them. The server
// name tells, being the one value whose form can be judged; the user name and password are read
// the same way. Both readings may name a server ("localhost" is "godbiojqr" scrambled): the one
// the system can find is taken, and the program's own form when it finds both or neither.
enum class LoginWriting { Scrambled, Plain, NotUnderstood };

LoginWriting loginWriting(const QString &server)
{
    if (server.isEmpty())
        return LoginWriting::Scrambled;
    const QString unscrambled = ScrambleIniValue(server, QString());
    const bool scrambledNames = namesOneServer(unscrambled);
    const bool plainNames = namesOneServer(server);
    if (scrambledNames && plainNames && !resolves(unscrambled) && resolves(server))
        return LoginWriting::Plain;
    if (scrambledNames)
        return LoginWriting::Scrambled;
    return plainNames ? LoginWriting::Plain : LoginWriting::NotUnderstood;
}

} // namespace

QString DefaultScrambleKey()
{
    return securitySetting(QStringLiteral("CredentialKey"), QStringLiteral("Kpw3e7uRvmsTb2nE5x"));
}

QString LocalSessionPassword()
{
    return securitySetting(QStringLiteral("LocalSessionPassword"), QStringLiteral("qmdr"));
}

QString ScrambleIniValue(const QString &value, const QString &key)
{
    const QByteArray k = qiv::text::toAnsi(key.isEmpty() ? DefaultScrambleKey() : key);
    if (k.isEmpty())
        return value;
    // The bytes of the code-page text are scrambled, as every INI file written so far holds them;
    // the result need not be valid text, which the INI file keeps byte for byte.
    QByteArray bytes = qiv::text::toAnsiKeepingBytes(value);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const auto kb = static_cast<unsigned char>(k[i % k.size()]);
        bytes[i] = char((b & 0xF0) | ((b ^ kb) & 0x0F));
    }
    return qiv::text::fromAnsiKeepingBytes(bytes);
}

namespace qiv::core {

QString dataFolder()
{
    return appPaths().DataPath.isEmpty() ? appPaths().ExePath : appPaths().DataPath;
}

QString resolveIniFileName(const QString &iniFileName)
{
    QString name = iniFileName;
    if (name.isEmpty()) {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        name = exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".INI");
    }
    if (!QFileInfo::exists(name))
        name = AddPathDelimiter(GetWinDir()) + QFileInfo(name).fileName();
    return name;
}

std::shared_ptr<data::SqlConnection> connectionOf(const QString &databaseName)
{
    return databaseNamed(databaseName).sqlConnection();
}

void withConnectionOf(const QString &databaseName, const std::function<void(data::SqlConnection &)> &use)
{
    QPointer<TDatabase> database = &databaseNamed(databaseName);
    const bool openedHere = !database->Connected();
    // Held here, the connection lives through use whatever becomes of the object meanwhile.
    const std::shared_ptr<data::SqlConnection> connection = database->sqlConnection();
    const auto release = [&] {
        if (openedHere && database)
            database->Close();
    };
    try {
        use(*connection);
    } catch (...) {
        release();
        throw;
    }
    release();
}

void mergeParams(QStringList &params, const QStringList &sectionValues)
{
    for (const QString &line : sectionValues) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        qsizetype at = -1;
        for (qsizetype i = 0; i < params.size(); ++i)
            if (params[i].section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
                at = i;
                break;
            }
        if (value.isEmpty()) {
            if (at >= 0)
                params.removeAt(at);
        } else if (at >= 0) {
            params[at] = params[at].section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + value;
        } else {
            params.append(name + QLatin1Char('=') + value);
        }
    }
}

} // namespace qiv::core

void FillMainParams(TDatabase &database, bool loginPrompt, const QString &server, const QString &path,
                    const QString &user, const QString &password)
{
    QStringList params = database.Params();
    if (loginPrompt) {
        params << QStringLiteral("SERVER NAME=") + server << QStringLiteral("DATABASE NAME=") + path
               << QStringLiteral("USER NAME=") + user << QStringLiteral("PASSWORD=") + password;
    } else {
        params << QStringLiteral("SERVER NAME=") + ScrambleIniValue(server, QString())
               << QStringLiteral("DATABASE NAME=") + path
               << QStringLiteral("USER NAME=") + ScrambleIniValue(user, QString())
               << QStringLiteral("PASSWORD=") + ScrambleIniValue(password, QString());
    }
    database.SetParams(params);
}

void WriteScrambledLogin(TDatabase &database, const QString &iniFileName, const QString &dataSection,
                         const QString &loginSection)
{
    TIniFile ini(iniFileName);
    WriteScrambledLogin(database, ini, dataSection, loginSection);
}

void WriteScrambledLogin(TDatabase &database, TIniFile &ini, const QString &dataSection, const QString &loginSection)
{
    const QStringList params = database.Params();
    for (const QString &name : {QStringLiteral("SERVER NAME"), QStringLiteral("DATABASE NAME"),
                               QStringLiteral("USER NAME"), QStringLiteral("PASSWORD")})
        ini.WriteString(loginSection, name, ScrambleIniValue(paramValue(params, name), QString()));
    ini.WriteBool(dataSection, QStringLiteral("LOGIN PROMPT"), false);
}

void SetPasswordParam(TDatabase &database, const std::optional<QString> &password)
{
    if (!password)
        return;
    QStringList params = database.Params();
    if (hasParam(params, QStringLiteral("Password")))
        return;
    params << QStringLiteral("Password=") + *password;
    database.SetParams(params);
}

TDatabase *CreateMainDatabase(const QString &iniFileName, const std::optional<QString> &password,
                              const QString &dataSection, const QString &loginSection)
{
    TIniFile ini(qiv::core::resolveIniFileName(iniFileName));
    return CreateMainDatabase(ini, password, dataSection, loginSection);
}

TDatabase *CreateMainDatabase(TIniFile &ini, const std::optional<QString> &password, const QString &dataSection,
                              const QString &loginSection)
{
    auto database = newDatabase();
    database->SetDatabaseName(MainDatabaseName);
    database->SetDriverName(QStringLiteral("MSACCESS"));
    database->SetLoginPrompt(false);

    const bool loginPrompt = ini.ReadBool(dataSection, QStringLiteral("LOGIN PROMPT"), false);
    const QString user = ini.ReadString(loginSection, QStringLiteral("USER NAME"), QString());
    const QString pass = ini.ReadString(loginSection, QStringLiteral("PASSWORD"), QString());
    const QString server = ini.ReadString(loginSection, QStringLiteral("SERVER NAME"), QString());
    const QString path = qiv::core::dataFolder() + qiv::core::PlatformDatabaseFile;

    // Read as written: a plain server name typed into settings that ask no login is taken as it
    // stands, never unscrambled into hosts nobody named.
    const LoginWriting writing = loginPrompt ? LoginWriting::Plain : loginWriting(server);
    FillMainParams(*database, writing == LoginWriting::Plain, server, path, user, pass);
    if (loginPrompt) {
        WriteScrambledLogin(*database, ini, dataSection, loginSection);
        database->SetLoginPrompt(false);
    }
    QStringList params = database->Params();
    qiv::core::mergeParams(params, ini.ReadSectionValues(dataSection));
    database->SetParams(params);
    SetPasswordParam(*database, password);

    // An office shares one server: the data section may name another driver for the platform
    // database, whose own database name on that server then replaces the file path.
    const QString driver = paramValue(database->Params(), QStringLiteral("DRIVER NAME"));
    if (!driver.isEmpty()) {
        database->SetDriverName(driver);
        QStringList p = database->Params();
        const QString serverDatabase = paramValue(p, QStringLiteral("SERVER DATABASE"));
        setParam(p, QStringLiteral("DATABASE NAME"), serverDatabase.isEmpty() ? MainDatabaseName : serverDatabase);
        database->SetParams(p);
    }
    // A server name read neither way is said at once, in words, rather than tried as hosts.
    if (writing == LoginWriting::NotUnderstood && database->connectionTarget().driver == qiv::data::SqlDriver::PostgreSQL)
        throw EDatabaseError(QStringLiteral("设置文件“%1”的 [%2] 中，SERVER NAME 的值“%3”不是数据库服务器的名称或地址，无法连接。\n"
                                            "请把它改为服务器的名称或 IP 地址（例如 127.0.0.1），然后重新启动程序。")
                                 .arg(ini.FileName(), loginSection, server));

    TDatabase *main = adoptByApplication(std::move(database));
    LoadDatabaseList(ini, dataSection, QStringLiteral("AdditionDB"), main);
    return main;
}

void LoadDatabaseList(const QString &iniFileName, const QString &dataSection, const QString &prefix,
                      TDatabase *mainDatabase)
{
    const TIniFile ini(qiv::core::resolveIniFileName(iniFileName));
    LoadDatabaseList(ini, dataSection, prefix, mainDatabase);
}

void LoadDatabaseList(const TIniFile &ini, const QString &dataSection, const QString &prefix, TDatabase *mainDatabase)
{
    if (mainDatabase)
        appDatabases().DatabaseList.append(new DBRecord{mainDatabase, dataSection});
    const int count = ini.ReadInteger(QStringLiteral("MaxDBNo"), QStringLiteral("No"), 0);
    for (int n = 1; n <= count; ++n) {
        const QString section = prefix + QString::number(n);
        if (ini.SectionExists(section))
            appDatabases().DatabaseList.append(new DBRecord{CreateAdditionDatabase(ini, section), section});
    }
}

TDatabase *CreateAdditionDatabase(const QString &iniFileName, const QString &section)
{
    return CreateAdditionDatabase(TIniFile(qiv::core::resolveIniFileName(iniFileName)), section);
}

TDatabase *CreateAdditionDatabase(const TIniFile &ini, const QString &section)
{
    auto database = newDatabase();
    if (ini.ReadBool(section, QStringLiteral("IsODBC"), false)) {
        const QString dsn = ini.ReadString(section, QStringLiteral("ODBC DSN"), QString());
        database->SetAliasName(dsn);
        database->SetDatabaseName(dsn);
        database->SetLoginPrompt(false);
    } else {
        database->SetDatabaseName(ini.ReadString(section, QStringLiteral("DB NAME"), QString()));
        database->SetDriverName(ini.ReadString(section, QStringLiteral("DB DRIVER"), QString()));
        database->SetLoginPrompt(ini.ReadBool(section, QStringLiteral("LOGIN PROMPT"), false));
    }
    QStringList params = database->Params();
    qiv::core::mergeParams(params, ini.ReadSectionValues(section));
    database->SetParams(params);
    return adoptByApplication(std::move(database));
}

TDatabase *CreateLocalDatabase(const QString &iniFileName, const QString &section)
{
    return CreateLocalDatabase(TIniFile(qiv::core::resolveIniFileName(iniFileName)), section);
}

TDatabase *CreateLocalDatabase(const TIniFile &ini, const QString &section)
{
    auto database = newDatabase();
    database->SetDriverName(QStringLiteral("STANDARD"));
    database->SetDatabaseName(LocalDatabaseName);
    QStringList params = database->Params();
    qiv::core::mergeParams(params, ini.ReadSectionValues(section));
    // The local database holds one person's copies of the node tables, made and refreshed by his
    // own starts: it lies in his own data folder, as every per-user file does. In a folder the
    // accounts of an office share, the first member's file (which only he may read and write)
    // would refuse every other member's copies. A relative name counts from there too; a full
    // path is the administrator's choice.
    if (paramValue(params, QStringLiteral("DATABASE NAME")).isEmpty() && paramValue(params, QStringLiteral("PATH")).isEmpty())
        setParam(params, QStringLiteral("DATABASE NAME"), QStringLiteral("local.db"));
    const QString own = AddPathDelimiter(GetWinDir());
    anchorRelativeFile(params, QStringLiteral("DATABASE NAME"), own);
    anchorRelativeFile(params, QStringLiteral("PATH"), own);
    // The session password opens protected local tables without a prompt; only a server database
    // has such protection here, so it is the password of a local database on a server.
    if (!hasParam(params, QStringLiteral("PASSWORD")))
        params << QStringLiteral("PASSWORD=") + LocalSessionPassword();
    database->SetParams(params);
    return adoptByApplication(std::move(database));
}

void FreeApplicationDatabases()
{
    qDeleteAll(QCoreApplication::instance()->findChildren<TDatabase *>(Qt::FindDirectChildrenOnly));
}
