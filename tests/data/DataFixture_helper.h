#pragma once

#include "platform/data/SqlConnection.h"

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>

#include <memory>

class TDatabase;

namespace qiv::test {

// Adds the global test data rows "sqlite" and "postgresql" (column "driver"): a conformance suite
// calls it from initTestCase_data(), so every test function runs once on each database.
void addDriverRows();

// A fresh database for one test function: a SQLite file in a temporary folder, or a schema of its
// own in the PostgreSQL test database that scripts/pg-cluster.sh prints (QIV_PG_HOST, QIV_PG_PORT,
// QIV_PG_USER, QIV_PG_DB). The database object is registered as "qivtest".
class DataFixture
{
public:
    DataFixture();
    ~DataFixture();

    // False with the reason when the database cannot be reached (the caller fails the test).
    bool setUp(const QString &driver, QString *why);
    // Opens the database that another fixture set up, found by its location(), without making or
    // dropping anything: a second program on the same data.
    bool attach(const QString &driver, const QString &location, QString *why);
    void tearDown();
    // Where the data is: the SQLite file, or the PostgreSQL schema.
    QString location() const { return m_postgres ? m_schema : m_file; }

    bool isPostgres() const { return m_postgres; }
    TDatabase *database() const { return m_database.get(); }
    QString databaseName() const { return QStringLiteral("qivtest"); }
    // A connection string that reaches the same database through the ADO road.
    QString connectionString() const;
    qiv::data::SqlConnection &sql();

    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Drops the table when it exists and creates it with the given column list.
    void recreate(const QString &table, const QString &columns);
    // Inserts rows 1..count in one statement: columns is the column list, values the select list
    // over the row number i ("i, 'v' || i").
    void fillSequence(const QString &table, const QString &columns, const QString &values, int count);
    // Column type texts that differ between the databases.
    QString autoKey() const;
    QString blobType() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDatabase> m_database;
    // Keeps the connection (and its PostgreSQL search path) while the database object closes.
    std::shared_ptr<qiv::data::SqlConnection> m_keep;
    // Opens the database object on the driver's test database (the SQLite file m_file).
    bool openDatabase(const QString &driver, QString *why);

    QString m_schema;
    QString m_file;
    bool m_postgres = false;
    bool m_ownsData = false; // the schema is dropped at the end
};

} // namespace qiv::test
