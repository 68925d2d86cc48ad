/*
 * Gives a test a database on SQLite or PostgreSQL behind one interface. setUp makes the data and
 * attach joins existing data; both go through openDatabase, which opens the TDatabase and keeps a
 * shared hold on its connection. The SQL helpers run on that connection, so they may be called
 * only after one of the two has returned true. tearDown removes what setUp made and runs before
 * each new start and in the destructor.
 */
#include "tests/data/DataFixture_helper.h"

#include "platform/data/TDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcessEnvironment>
#include <QtTest/QTest>

namespace qiv::test {

void addDriverRows()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

DataFixture::DataFixture() = default;

DataFixture::~DataFixture()
{
    tearDown();
}

bool DataFixture::setUp(const QString &driver, QString *why)
{
    // Must come before m_postgres changes, because tearDown still needs the old value to know
    // whether there is a schema to drop.
    tearDown();
    m_postgres = driver == QLatin1String("postgresql");
    if (!m_postgres) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = m_dir->filePath(QStringLiteral("test.db"));
    }
    if (!openDatabase(driver, why))
        return false;
    if (m_postgres) {
        // For process 4711 and the function readsRows the name is qiv_4711_readsrows. Even with a
        // ten-digit process id it has at most 4 + 10 + 1 + 40 = 55 characters, within PostgreSQL's
        // limit of 63 bytes.
        try {
            // A schema of our own: test programs run side by side on the one test database.
            m_schema = QStringLiteral("qiv_%1_%2").arg(QCoreApplication::applicationPid()).arg(
                QString::fromLatin1(QTest::currentTestFunction()).toLower().left(40));
            // Set before the schema exists, so tearDown also cleans up when one of the next
            // statements fails.
            m_ownsData = true;
            // A process id can come round again, so a schema left by an earlier run may have the
            // same name.
            sql().execCommand(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
            sql().execCommand(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
            sql().execCommand(QStringLiteral("SET search_path TO %1").arg(m_schema));
        } catch (const std::exception &e) {
            *why = QStringLiteral("数据库不可用（%1）：%2").arg(driver, QString::fromUtf8(e.what()));
            // m_keep still holds the connection, which lets the next tearDown drop a schema that
            // was already created.
            m_database.reset();
            return false;
        }
    }
    return true;
}

// m_ownsData stays false after tearDown, so this fixture never drops the schema it joined.
bool DataFixture::attach(const QString &driver, const QString &location, QString *why)
{
    tearDown();
    m_postgres = driver == QLatin1String("postgresql");
    if (!m_postgres)
        m_file = location;
    if (!openDatabase(driver, why))
        return false;
    if (m_postgres) {
        m_schema = location;
        try {
            // The search path belongs to the session, so it has to be set again on this
            // connection.
            sql().execCommand(QStringLiteral("SET search_path TO %1").arg(sql().quote(m_schema)));
        } catch (const std::exception &e) {
            *why = QString::fromUtf8(e.what());
            return false;
        }
    }
    return true;
}

bool DataFixture::openDatabase(const QString &driver, QString *why)
{
    m_database = std::make_unique<TDatabase>();
    m_database->SetLoginPrompt(false);
    if (!m_postgres) {
        m_database->SetDriverName(QStringLiteral("SQLITE"));
        m_database->SetParams({QStringLiteral("DATABASE NAME=") + m_file});
    } else {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString host = env.value(QStringLiteral("QIV_PG_HOST"));
        const QString db = env.value(QStringLiteral("QIV_PG_DB"));
        // Only the host and the database name are required; the port, user and password are passed
        // on even when empty.
        if (host.isEmpty() || db.isEmpty()) {
            *why = QStringLiteral("PostgreSQL 测试数据库没有配置：QIV_PG_HOST/QIV_PG_PORT/QIV_PG_USER/QIV_PG_DB 未设置"
                                  "（先执行 eval \"$(scripts/pg-cluster.sh start)\"）");
            m_database.reset();
            return false;
        }
        m_database->SetDriverName(QStringLiteral("POSTGRESQL"));
        m_database->SetParams({QStringLiteral("SERVER NAME=") + host,
                               QStringLiteral("PORT=") + env.value(QStringLiteral("QIV_PG_PORT")),
                               QStringLiteral("DATABASE NAME=") + db,
                               QStringLiteral("USER NAME=") + env.value(QStringLiteral("QIV_PG_USER")),
                               QStringLiteral("PASSWORD=") + env.value(QStringLiteral("QIV_PG_PASSWORD"))});
    }
    m_database->SetDatabaseName(databaseName());
    try {
        m_database->Open();
        // Taken only after Open has succeeded, so a set m_keep means that there was a working
        // connection.
        m_keep = m_database->sqlConnection();
    } catch (const std::exception &e) {
        *why = QStringLiteral("数据库不可用（%1）：%2").arg(driver, QString::fromUtf8(e.what()));
        m_database.reset();
        return false;
    }
    return true;
}

void DataFixture::tearDown()
{
    if (m_keep && m_postgres && m_ownsData && !m_schema.isEmpty()) {
        // Errors are swallowed because the destructor comes through here, and an exception leaving
        // it would end the program.
        try {
            // After a failed statement PostgreSQL refuses further ones until the transaction is
            // rolled back, and the drop would fail too.
            if (sql().transactionDepth() > 0)
                sql().rollback();
            sql().execCommand(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
        } catch (...) {
        }
    }
    m_schema.clear();
    m_ownsData = false;
    // The database and the connection are let go before the temporary folder that contains the
    // SQLite file is deleted.
    m_database.reset();
    m_keep.reset();
    m_dir.reset();
}

QString DataFixture::connectionString() const
{
    if (!m_postgres)
        return QStringLiteral("Provider=SQLite;Data Source=") + m_file;
    // One arg call with all values replaces the markers in a single pass, so a "%1" inside a
    // password is left alone. On PostgreSQL the database object must exist.
    return QStringLiteral("Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4;Password=%5")
        .arg(m_database->paramValue(QStringLiteral("SERVER NAME")), m_database->paramValue(QStringLiteral("PORT")),
             m_database->paramValue(QStringLiteral("DATABASE NAME")), m_database->paramValue(QStringLiteral("USER NAME")),
             m_database->paramValue(QStringLiteral("PASSWORD")));
}

qiv::data::SqlConnection &DataFixture::sql()
{
    return *m_keep;
}

void DataFixture::exec(const QString &statement, const QVariantList &values)
{
    sql().execCommand(statement, values);
}

QVariant DataFixture::scalar(const QString &statement, const QVariantList &values)
{
    return sql().scalar(statement, values);
}

void DataFixture::recreate(const QString &table, const QString &columns)
{
    // PostgreSQL needs CASCADE to drop a table that other objects depend on; SQLite does not know
    // the word here.
    exec(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(table, m_postgres ? QStringLiteral(" CASCADE") : QString()));
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
}

void DataFixture::fillSequence(const QString &table, const QString &columns, const QString &values, int count)
{
    // The recursion starts at 1 and adds a row while i is below count, so 3 gives 1, 2, 3. The
    // first row comes without a condition, so count must be at least 1.
    exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                        "INSERT INTO %2 (%3) SELECT %4 FROM s")
             .arg(count)
             .arg(table, columns, values));
}

QString DataFixture::autoKey() const
{
    // SQLite accepts AUTOINCREMENT only on a column declared exactly as INTEGER PRIMARY KEY.
    return m_postgres ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString DataFixture::blobType() const
{
    return m_postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
}

} // namespace qiv::test
