/*
 * Translates between connection strings and the ConnectionTarget that the base class connects to,
 * and passes transactions and table queries on to the shared SqlConnection. The string is the
 * stored form: provider and parts are parsed out of it again whenever they are asked for. target()
 * picks the driver from the provider, gathers the parts under their alternative names, borrows a
 * missing PostgreSQL password, and lastly applies the user and password given to Open.
 */
#include "platform/data/TADOConnection.h"

#include "platform/data/DataMessages.h"
#include "platform/data/DatabaseRegistry.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"

#include <QtCore/QScopedValueRollback>

using namespace qiv::data;

namespace {

// The parts of a connection string: "Name=value" separated by ";", a value may be quoted.
QList<QPair<QString, QString>> parseConnectionString(const QString &text)
{
    // For example, Data Source="a;b.db";Port=5 gives the pairs (Data Source, a;b.db) and (Port,
    // 5): a quoted value may hold semicolons, and the search for the next one starts after the
    // closing quote. Order and duplicates are kept.
    QList<QPair<QString, QString>> parts;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        // Remaining text without "=" holds no part and ends the scan.
        if (eq < 0)
            break;
        const QString name = text.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < text.size() && text[j].isSpace())
            ++j;
        QString value;
        if (j < text.size() && (text[j] == QLatin1Char('"') || text[j] == QLatin1Char('\''))) {
            const QChar quote = text[j];
            const qsizetype close = text.indexOf(quote, j + 1);
            // An unclosed quote takes the rest of the text as its value, and the scan then ends.
            value = text.mid(j + 1, close < 0 ? -1 : close - j - 1);
            j = close < 0 ? text.size() : close + 1;
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? text.size() : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, semi < 0 ? -1 : semi - j).trimmed();
            i = semi < 0 ? text.size() : semi + 1;
        }
        if (!name.isEmpty())
            parts.append({name, value});
    }
    return parts;
}

// A value as a part of a connection string: quoted when it holds what would end or open one.
QString connectionPart(const QString &name, const QString &value)
{
    // Outer spaces also call for quotes, because the parser trims an unquoted value. So a;b.db is
    // written as Data Source="a;b.db", while a.db stays bare.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"'))
                       && !value.startsWith(QLatin1Char('\'')) && value == value.trimmed();
    if (plain)
        return name + QLatin1Char('=') + value;
    // The parser ends a quoted value at the first matching quote and knows no escape, so a value
    // with a double quote inside is wrapped in single ones.
    const QChar quote = value.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return name + QLatin1Char('=') + quote + value + quote;
}

// The password of the database object that reaches the same server, database and user, which the
// settings gave it; empty when no object does.
QString passwordOfDatabaseObject(const ConnectionTarget &target)
{
    const QString key = target.key();
    const DatabaseRegistry &registry = DatabaseRegistry::global();
    // The first match in the order of names() wins. The try sits inside the loop, so one object
    // that raises does not end the search.
    for (const QString &name : registry.names()) {
        TDatabase *database = registry.find(name);
        try {
            const ConnectionTarget other = database->connectionTarget();
            if (other.key() == key && !other.password.isEmpty())
                return other.password;
        } catch (const EDatabaseError &) {
            // An object that cannot be reached has nothing to lend.
        }
    }
    return QString();
}

} // namespace

QString TADOConnection::connectionStringOf(const ConnectionTarget &target)
{
    // The part names written here are among those target() looks for, so the string can be read
    // back.
    QStringList parts;
    if (target.driver == SqlDriver::SQLite) {
        parts << QStringLiteral("Provider=SQLite") << connectionPart(QStringLiteral("Data Source"), target.database);
    } else {
        parts << QStringLiteral("Provider=PostgreSQL") << connectionPart(QStringLiteral("Server"), target.host);
        // A port of zero or less means none was given and is left out.
        if (target.port > 0)
            parts << QStringLiteral("Port=") + QString::number(target.port);
        parts << connectionPart(QStringLiteral("Database"), target.database)
              << connectionPart(QStringLiteral("User ID"), target.user);
    }
    return parts.join(QLatin1Char(';'));
}

TADOConnection::TADOConnection(QObject *AOwner) : TCustomConnection(AOwner) {}

void TADOConnection::SetConnectionString(const QString &value)
{
    // Setting the same string again leaves an open connection open. A different one closes it
    // first, since it was reached through the old string.
    if (value == m_connectionString)
        return;
    if (Connected())
        Close();
    m_connectionString = value;
}

QString TADOConnection::connectionValue(const QString &name) const
{
    // When a name occurs twice, its first part counts.
    for (const auto &part : parseConnectionString(m_connectionString))
        if (part.first.compare(name, Qt::CaseInsensitive) == 0)
            return part.second;
    return QString();
}

QString TADOConnection::Provider() const
{
    return connectionValue(QStringLiteral("Provider"));
}

void TADOConnection::SetProvider(const QString &value)
{
    QStringList parts;
    bool replaced = false;
    for (const auto &part : parseConnectionString(m_connectionString)) {
        if (part.first.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0) {
            parts << QStringLiteral("Provider=") + value;
            replaced = true;
        } else {
            parts << part.first + QLatin1Char('=') + part.second;
        }
    }
    // A string without a provider gets it in front.
    if (!replaced)
        parts.prepend(QStringLiteral("Provider=") + value);
    SetConnectionString(parts.join(QLatin1Char(';')));
}

TObjectStates TADOConnection::State() const
{
    return Connected() ? TObjectStates{stOpen} : TObjectStates{stClosed};
}

ConnectionTarget TADOConnection::target()
{
    const QString provider = Provider().trimmed().toUpper();
    const QString dsn = connectionValue(QStringLiteral("DSN"));
    // This must come before the driver is chosen: a string with just a DSN has an empty provider,
    // which would otherwise pass for SQLite.
    if (provider.startsWith(QLatin1String("MSDASQL")) || !dsn.isEmpty())
        throw EDatabaseError(msg::odbcNotSupported(dsn.isEmpty() ? Provider() : dsn));
    // The first name with a non-empty value wins, so Server=;Host=db gives db.
    const auto first = [this](std::initializer_list<const char *> names) {
        for (const char *n : names) {
            const QString v = connectionValue(QLatin1String(n));
            if (!v.isEmpty())
                return v;
        }
        return QString();
    };
    ConnectionTarget t;
    if (provider.startsWith(QLatin1String("POSTGRES")) || provider.startsWith(QLatin1String("PGSQL"))
        || provider == QLatin1String("QPSQL")) {
        t.driver = SqlDriver::PostgreSQL;
        t.host = first({"Server", "Host", "Data Source"});
        // A missing or non-numeric port becomes 0.
        t.port = first({"Port"}).toInt();
        t.database = first({"Database", "Initial Catalog"});
        if (t.database.isEmpty())
            t.database = m_defaultDatabase;
        t.user = first({"User ID", "UID", "User"});
        t.password = first({"Password", "PWD"});
        // The search compares t's key, so host, port, database and user have to be filled in by
        // now.
        if (t.password.isEmpty())
            t.password = passwordOfDatabaseObject(t);
    } else if (provider.isEmpty() || provider.startsWith(QLatin1String("SQLITE"))
               || provider == QLatin1String("QSQLITE") || provider.startsWith(QLatin1String("MICROSOFT.JET.OLEDB"))
               || provider.startsWith(QLatin1String("MICROSOFT.ACE.OLEDB"))) {
        // An empty provider lands here too. DefaultDatabase is not consulted for SQLite, so a
        // string without a file raises.
        t.driver = SqlDriver::SQLite;
        t.database = first({"Data Source", "Database"});
        if (t.database.isEmpty())
            throw EDatabaseError(QStringLiteral("连接字符串没有指定数据库文件"));
    } else {
        throw EDatabaseError(msg::unknownDriver(Provider()));
    }
    // Applied last, so that the values given to Open replace those of the string as well as a
    // borrowed password, even when they are empty.
    if (m_override) {
        t.user = m_userOverride;
        t.password = m_passwordOverride;
    }
    return t;
}

void TADOConnection::Open(const QString &UserID, const QString &Password)
{
    m_userOverride = UserID;
    m_passwordOverride = Password;
    // The flag falls back to its former value on leaving, also by an exception. The two stored
    // values remain, but target() ignores them while the flag is down.
    const QScopedValueRollback overriding(m_override, true);
    Open();
}

int TADOConnection::BeginTrans()
{
    auto c = sqlConnection();
    c->begin();
    // Read after begin(), so the level just begun is counted.
    return c->transactionDepth();
}

void TADOConnection::CommitTrans()
{
    sqlConnection()->commit();
}

void TADOConnection::RollbackTrans()
{
    sqlConnection()->rollback();
}

bool TADOConnection::InTransaction()
{
    // Connected() is tested first, so a closed connection answers false without sqlConnection()
    // being called.
    return Connected() && sqlConnection()->transactionDepth() > 0;
}

void TADOConnection::GetTableNames(QStringList &List, bool SystemTables)
{
    List = sqlConnection()->tableNames(SystemTables);
}

void TADOConnection::GetFieldNames(const QString &TableName, QStringList &List)
{
    // Cleared before the table is looked up, so no old names remain if that raises.
    List.clear();
    for (const ColumnInfo &c : sqlConnection()->tableInfo(TableName).columns)
        List << c.name;
}
