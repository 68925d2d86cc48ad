/*
 * Describes a database by name, driver and parameters, and turns that into the ConnectionTarget a
 * connection is opened with. Names are kept unique through the global DatabaseRegistry, which has
 * to follow each rename and the destruction of the object. Transactions are handed to the
 * underlying SQL connection.
 */
#include "platform/data/TDatabase.h"

#include "platform/data/DataMessages.h"
#include "platform/data/DatabaseParams.h"
#include "platform/data/DatabaseRegistry.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"

using namespace qiv::data;

TDatabase::TDatabase(QObject *AOwner) : TCustomConnection(AOwner) {}

TDatabase::~TDatabase()
{
    DatabaseRegistry::global().remove(this);
}

void TDatabase::SetDatabaseName(const QString &name)
{
    // Setting the current name again is accepted even while connected, as this test comes first.
    if (name == m_databaseName)
        return;
    if (Connected())
        throw EDatabaseError(QStringLiteral("数据库已经连接，不能改名"));
    // Checked before the old entry is removed, so a duplicate name raises with the existing
    // registration intact.
    ValidateName(name);
    DatabaseRegistry::global().remove(this);
    DatabaseRegistry::global().add(this, name);
    m_databaseName = name;
}

void TDatabase::SetDriverName(const QString &name)
{
    if (Connected())
        Close();
    m_driverName = name;
    // Driver and alias exclude each other: a non-empty value for one clears the other, while an
    // empty value leaves the other as it is.
    if (!name.isEmpty())
        m_aliasName.clear();
}

void TDatabase::SetAliasName(const QString &name)
{
    if (Connected())
        Close();
    m_aliasName = name;
    if (!name.isEmpty())
        m_driverName.clear();
}

QString TDatabase::paramValue(const QString &name) const
{
    return qiv::data::paramValue(m_params, name).trimmed();
}

ConnectionTarget TDatabase::target()
{
    // Case and outer spaces do not matter: " sqlite3 " becomes "SQLITE3" and selects SQLite below.
    const QString driver = m_driverName.trimmed().toUpper();
    // An alias alone cannot be resolved. With neither alias nor driver, the code runs on to the
    // unknown driver error at the end.
    if (driver.isEmpty() && !m_aliasName.isEmpty())
        throw EDatabaseError(msg::odbcNotSupported(m_aliasName));
    if (driver.contains(QLatin1String("ODBC")))
        throw EDatabaseError(msg::odbcNotSupported(m_databaseName.isEmpty() ? m_driverName : m_databaseName));
    ConnectionTarget t;
    if (driver == QLatin1String("SQLITE") || driver == QLatin1String("SQLITE3") || driver == QLatin1String("QSQLITE")
        || driver == QLatin1String("MSACCESS") || driver == QLatin1String("STANDARD")) {
        t.driver = SqlDriver::SQLite;
        t.database = paramValue(QStringLiteral("DATABASE NAME"));
        // PATH counts only when DATABASE NAME is missing or blank.
        if (t.database.isEmpty())
            t.database = paramValue(QStringLiteral("PATH"));
        if (t.database.isEmpty())
            throw EDatabaseError(QStringLiteral("数据库“%1”没有指定数据库文件").arg(m_databaseName));
        return t;
    }
    if (driver == QLatin1String("POSTGRESQL") || driver == QLatin1String("POSTGRES") || driver == QLatin1String("PGSQL")
        || driver == QLatin1String("QPSQL")) {
        t.driver = SqlDriver::PostgreSQL;
        t.host = paramValue(QStringLiteral("SERVER NAME"));
        if (t.host.isEmpty())
            t.host = paramValue(QStringLiteral("HOST NAME"));
        // toInt gives 0 for a missing or non-numeric port.
        t.port = paramValue(QStringLiteral("PORT")).toInt();
        t.database = paramValue(QStringLiteral("DATABASE NAME"));
        t.user = paramValue(QStringLiteral("USER NAME"));
        t.password = paramValue(QStringLiteral("PASSWORD"));
        return t;
    }
    throw EDatabaseError(msg::unknownDriver(m_driverName));
}

void TDatabase::DoLogin(ConnectionTarget &target)
{
    if (!OnLogin)
        return;
    // The handler gets the current credentials as name=value lines, which are read back after it
    // returns; if a line is gone, the target keeps its value.
    QStringList login{QStringLiteral("USER NAME=") + target.user, QStringLiteral("PASSWORD=") + target.password};
    OnLogin(this, login);
    for (const QString &line : login) {
        // Splits at the first equals sign only, so "PASSWORD=a=b" yields "a=b". The name is
        // trimmed, the value is not.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq).trimmed();
        if (name.compare(QLatin1String("USER NAME"), Qt::CaseInsensitive) == 0)
            target.user = line.mid(eq + 1);
        else if (name.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0)
            target.password = line.mid(eq + 1);
    }
}

void TDatabase::StartTransaction()
{
    sqlConnection()->begin();
}

void TDatabase::Commit()
{
    sqlConnection()->commit();
}

void TDatabase::Rollback()
{
    sqlConnection()->rollback();
}

bool TDatabase::InTransaction()
{
    // The Connected() test comes first, so a closed database answers false without asking for its
    // SQL connection.
    return Connected() && sqlConnection()->transactionDepth() > 0;
}

void TDatabase::CloseDatasets()
{
    // Runs backwards so that a dataset leaving the list as it closes does not shift those still to
    // be visited.
    for (int i = DataSetCount() - 1; i >= 0; --i)
        DataSets(i)->Close();
}

void TDatabase::ValidateName(const QString &Name) const
{
    // Finding this same object under the name is no conflict.
    if (TDatabase *other = DatabaseRegistry::global().find(Name); other && other != this)
        throw EDatabaseError(QStringLiteral("数据库名“%1”重复").arg(Name));
}
