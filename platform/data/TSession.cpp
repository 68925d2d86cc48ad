/*
 * Keeps the named aliases and drivers read from a settings file and hands out databases by name.
 * The constructor takes the built-in drivers first and the file's entries over them; later changes
 * stay in memory until SaveConfigFile writes them back. OpenDatabase looks in the global
 * DatabaseRegistry before it builds a database from an alias. Databases built that way are
 * remembered in m_made and belong to the session, while others from the registry are only found,
 * opened or closed. Alias and driver names are stored in upper case, so lookups ignore case.
 */
#include "platform/data/TSession.h"

#include "platform/data/DatabaseParams.h"
#include "platform/data/DatabaseRegistry.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/text/HeldPart.h"
#include "platform/text/TIniFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtSql/QSqlQuery>

using namespace qiv::data;

namespace {

QString &configPath()
{
    static QString path;
    return path;
}

// A section named "ALIAS:SALES" describes the alias SALES; its driver is kept under kDriverKey
// beside the parameters.
const QString kAliasSection = QStringLiteral("ALIAS:");
const QString kDriverSection = QStringLiteral("DRIVER:");
const QString kDriverKey = QStringLiteral("DRIVER");

// The drivers every session knows, with the parameters a database object of each reads.
QMap<QString, QStringList> builtInDrivers()
{
    return {
        {QStringLiteral("SQLITE"), {QStringLiteral("DATABASE NAME="), QStringLiteral("PATH=")}},
        {QStringLiteral("POSTGRESQL"),
         {QStringLiteral("SERVER NAME="), QStringLiteral("PORT=5432"), QStringLiteral("DATABASE NAME="),
          QStringLiteral("USER NAME="), QStringLiteral("PASSWORD=")}},
    };
}

// Gives the section back as "key=value" lines; skip names the key to leave out, so that an alias's
// driver does not appear among its parameters.
QStringList sectionLines(const TIniFile &ini, const QString &section, const QString &skip)
{
    QStringList lines;
    for (const QString &key : ini.ReadSection(section))
        if (key.compare(skip, Qt::CaseInsensitive) != 0)
            lines << key + QLatin1Char('=') + ini.ReadString(section, key, QString());
    return lines;
}

} // namespace

TSession::TSession(QObject *AOwner) : QObject(AOwner), m_drivers(builtInDrivers())
{
    // Runs after m_drivers holds the built-in drivers, so a section in the file replaces the
    // built-in list of the same name.
    load();
}

TSession::~TSession()
{
    // Only databases made from aliases in databaseOf are in m_made; others in the registry are not
    // this session's to free.
    qDeleteAll(m_made);
}

TSession *TSession::global()
{
    static TSession *session = [] {
        auto *s = new TSession;
        s->SetSessionName(QStringLiteral("Default"));
        s->m_active = true;
        qiv::text::markHeldPart(s);
        return s;
    }();
    return session;
}

// A session loads in its constructor, so the path must be set before the first call of global() to
// count for the default session.
void TSession::setConfigFile(const QString &path) { configPath() = path; }

QString TSession::configFile()
{
    if (configPath().isEmpty())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("sessions.cfg"));
    return configPath();
}

void TSession::load()
{
    const QString file = configFile();
    // No file yet is not an error: the session starts with the built-in drivers and no aliases.
    if (!QFileInfo::exists(file))
        return;
    const TIniFile ini(file);
    for (const QString &section : ini.ReadSections()) {
        if (section.startsWith(kAliasSection, Qt::CaseInsensitive))
            m_aliases.insert(section.mid(kAliasSection.size()).toUpper(),
                             {ini.ReadString(section, kDriverKey, QString()), sectionLines(ini, section, kDriverKey)});
        else if (section.startsWith(kDriverSection, Qt::CaseInsensitive))
            m_drivers.insert(section.mid(kDriverSection.size()).toUpper(), sectionLines(ini, section, QString()));
    }
}

void TSession::SaveConfigFile()
{
    const QString file = configFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    TIniFile ini(file);
    // Old alias and driver sections go first; otherwise deleted aliases and removed parameters
    // would come back at the next load. Other sections are kept.
    for (const QString &section : ini.ReadSections())
        if (section.startsWith(kAliasSection, Qt::CaseInsensitive) || section.startsWith(kDriverSection, Qt::CaseInsensitive))
            ini.EraseSection(section);
    const auto writeLines = [&ini](const QString &section, const QStringList &lines) {
        for (const QString &line : lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Needs a name before the "=": "PORT=5432" is written, "PORT" and "=5432" are passed
            // over.
            if (eq > 0)
                ini.WriteString(section, line.left(eq).trimmed(), line.mid(eq + 1));
        }
    };
    for (auto it = m_aliases.cbegin(); it != m_aliases.cend(); ++it) {
        const QString section = kAliasSection + it.key();
        ini.WriteString(section, kDriverKey, it->driver);
        writeLines(section, it->params);
    }
    const QMap<QString, QStringList> builtIn = builtInDrivers();
    // A built-in driver is written only if its list was changed, so an untouched one keeps
    // following builtInDrivers().
    for (auto it = m_drivers.cbegin(); it != m_drivers.cend(); ++it)
        if (builtIn.value(it.key()) != *it)
            writeLines(kDriverSection + it.key(), *it);
}

void TSession::SetActive(bool value)
{
    if (value == m_active)
        return;
    // Set before the handler runs: a handler that calls OpenDatabase finds the session active and
    // does not start it again.
    m_active = value;
    if (value) {
        if (OnStartup)
            OnStartup(this);
        return;
    }
    // Closed but kept in m_made, so they can be opened again.
    for (TDatabase *db : m_made)
        db->Close();
}

// Counts the whole registry, including databases this session did not make.
int TSession::DatabaseCount() const { return int(DatabaseRegistry::global().names().size()); }

TDatabase *TSession::Databases(int Index) const
{
    QStringList names = DatabaseRegistry::global().names();
    // Sorted so that an index means the same database on each call, as long as the registry's
    // names do not change.
    names.sort(Qt::CaseInsensitive);
    if (Index < 0 || Index >= names.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return DatabaseRegistry::global().find(names.at(Index));
}

TDatabase *TSession::FindDatabase(const QString &DatabaseName) const
{
    return DatabaseRegistry::global().find(DatabaseName);
}

TDatabase *TSession::databaseOf(const QString &name)
{
    // A registered database hides an alias of the same name.
    if (TDatabase *db = FindDatabase(name))
        return db;
    const auto alias = m_aliases.constFind(name.toUpper());
    if (alias == m_aliases.cend())
        throw EDatabaseError(QStringLiteral("未知的数据库：") + name);
    // Has no QObject parent; m_made is what keeps it for the destructor or CloseDatabase to
    // delete.
    auto *db = new TDatabase;
    db->SetDatabaseName(name);
    db->SetDriverName(alias->driver);
    db->SetParams(alias->params);
    db->SetLoginPrompt(false);
    m_made << db;
    return db;
}

TDatabase *TSession::OpenDatabase(const QString &DatabaseName)
{
    // Comes before the lookup, so an alias added while the session opens is found.
    if (!m_active)
        Open();
    TDatabase *db = databaseOf(DatabaseName);
    db->Open();
    return db;
}

void TSession::CloseDatabase(TDatabase *Database)
{
    if (!Database)
        return;
    Database->Close();
    // removeOne both asks whether the session made this database and takes it out, so the
    // destructor does not delete it twice. With m_keepConnections set the database stays, closed;
    // otherwise one made here is gone and the caller's pointer must not be used again.
    if (!m_keepConnections && m_made.removeOne(Database))
        delete Database;
}

void TSession::DropConnections()
{
    for (const QString &name : DatabaseRegistry::global().names()) {
        TDatabase *db = DatabaseRegistry::global().find(name);
        if (db && db->Connected() && db->DataSetCount() == 0)
            db->Close();
    }
}

void TSession::AddAlias(const QString &Name, const QString &Driver, const QStringList &List)
{
    const QString key = Name.trimmed().toUpper();
    if (key.isEmpty())
        throw EDatabaseError(QStringLiteral("别名不能为空"));
    if (m_aliases.contains(key))
        throw EDatabaseError(QStringLiteral("别名已经存在：") + Name);
    m_aliases.insert(key, {Driver.trimmed().toUpper(), List});
}

void TSession::AddStandardAlias(const QString &Name, const QString &Path, const QString &DefaultDriver)
{
    Q_UNUSED(DefaultDriver);
    // A standard alias names a folder of tables; here the folder holds one database file.
    AddAlias(Name, QStringLiteral("STANDARD"), {QStringLiteral("PATH=") + Path});
}

void TSession::ModifyAlias(const QString &Name, const QStringList &List)
{
    const auto it = m_aliases.find(Name.toUpper());
    if (it == m_aliases.end())
        throw EDatabaseError(QStringLiteral("未知的别名：") + Name);
    // Merges line by line: with PATH=/a and PORT=1 stored, the lines "path=/b" and "USER=x" give
    // path=/b, PORT=1, USER=x. Parameters not named in List stay.
    for (const QString &line : List) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        bool replaced = false;
        for (QString &own : it->params)
            if (own.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                own = line;
                replaced = true;
            }
        if (!replaced)
            it->params << line;
    }
}

void TSession::DeleteAlias(const QString &Name)
{
    if (!m_aliases.remove(Name.toUpper()))
        throw EDatabaseError(QStringLiteral("未知的别名：") + Name);
}

bool TSession::IsAlias(const QString &Name) const { return m_aliases.contains(Name.toUpper()); }

QStringList TSession::GetAliasNames() const { return m_aliases.keys(); }

QStringList TSession::GetAliasParams(const QString &AliasName) const
{
    const auto it = m_aliases.constFind(AliasName.toUpper());
    if (it == m_aliases.cend())
        throw EDatabaseError(QStringLiteral("未知的别名：") + AliasName);
    return it->params;
}

QString TSession::GetAliasDriverName(const QString &AliasName) const
{
    const auto it = m_aliases.constFind(AliasName.toUpper());
    if (it == m_aliases.cend())
        throw EDatabaseError(QStringLiteral("未知的别名：") + AliasName);
    return it->driver;
}

QStringList TSession::GetDatabaseNames() const
{
    QStringList names = GetAliasNames();
    // An alias SALES and a registered database Sales appear once, under the alias's spelling.
    for (const QString &name : DatabaseRegistry::global().names())
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

void TSession::AddDriver(const QString &Name, const QStringList &List)
{
    const QString key = Name.trimmed().toUpper();
    if (key.isEmpty() || m_drivers.contains(key))
        throw EDatabaseError(QStringLiteral("驱动程序已经存在：") + Name);
    m_drivers.insert(key, List);
}

void TSession::ModifyDriver(const QString &Name, const QStringList &List)
{
    if (!m_drivers.contains(Name.toUpper()))
        throw EDatabaseError(QStringLiteral("未知的驱动程序：") + Name);
    // Replaces the whole list, unlike ModifyAlias; parameters missing from List are gone.
    m_drivers[Name.toUpper()] = List;
}

void TSession::DeleteDriver(const QString &Name)
{
    // A deleted built-in would be back in the next session, since the constructor starts from
    // builtInDrivers().
    if (builtInDrivers().contains(Name.toUpper()))
        throw EDatabaseError(QStringLiteral("不能删除内置的驱动程序：") + Name);
    if (!m_drivers.remove(Name.toUpper()))
        throw EDatabaseError(QStringLiteral("未知的驱动程序：") + Name);
}

QStringList TSession::GetDriverNames() const { return m_drivers.keys(); }

QStringList TSession::GetDriverParams(const QString &DriverName) const
{
    const auto it = m_drivers.constFind(DriverName.toUpper());
    if (it == m_drivers.cend())
        throw EDatabaseError(QStringLiteral("未知的驱动程序：") + DriverName);
    return *it;
}

QStringList TSession::GetConfigParams(const QString &Path, const QString &Section) const
{
    Q_UNUSED(Section);
    // Both slashes separate and empty parts drop out: "\DATABASES\sales" gives DATABASES and
    // sales, which leads to GetAliasParams("sales").
    const QStringList parts = QString(Path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() == 2 && parts.at(0).compare(QLatin1String("DRIVERS"), Qt::CaseInsensitive) == 0)
        return GetDriverParams(parts.at(1));
    if (parts.size() == 2 && parts.at(0).compare(QLatin1String("DATABASES"), Qt::CaseInsensitive) == 0)
        return GetAliasParams(parts.at(1));
    throw EDatabaseError(QStringLiteral("无效的配置路径：") + Path);
}

QStringList TSession::GetTableNames(const QString &DatabaseName, const QString &Pattern, bool Extensions, bool SystemTables)
{
    Q_UNUSED(Extensions);
    TDatabase *db = OpenDatabase(DatabaseName);
    QStringList names = db->sqlConnection()->tableNames(SystemTables);
    const QString pattern = Pattern.trimmed();
    // An empty pattern and "*" keep all names. Otherwise the expression is anchored and ignores
    // case, so "cust*" keeps Customers but not OldCust.
    if (!pattern.isEmpty() && pattern != QLatin1String("*")) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        names = names.filter(re);
    }
    return names;
}

QStringList TSession::GetStoredProcNames(const QString &DatabaseName)
{
    TDatabase *db = OpenDatabase(DatabaseName);
    // Held here so the connection lives until the query has been read.
    const std::shared_ptr<SqlConnection> sql = db->sqlConnection();
    QStringList names;
    if (sql->driver() != SqlDriver::PostgreSQL)
        return names; // SQLite keeps no procedures
    QSqlQuery q = sql->exec(QStringLiteral("SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                           "WHERE n.nspname = current_schema() ORDER BY p.proname"));
    // PostgreSQL lists overloaded functions once per signature, so a name can come up several
    // times; it is kept once.
    while (q.next())
        if (!names.contains(q.value(0).toString()))
            names << q.value(0).toString();
    return names;
}

void TSession::AddPassword(const QString &Password)
{
    // Held in memory only: SaveConfigFile writes aliases and drivers, not passwords.
    if (!Password.isEmpty() && !m_passwords.contains(Password))
        m_passwords << Password;
}

void TSession::RemovePassword(const QString &Password) { m_passwords.removeAll(Password); }

bool TSession::GetPassword()
{
    // Without a handler the answer is no.
    bool carryOn = false;
    if (OnPassword)
        OnPassword(this, carryOn);
    return carryOn;
}
