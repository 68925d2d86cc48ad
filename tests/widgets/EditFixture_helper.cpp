/*
 * Gives widget tests a fresh SQLite database, reached both by plain SQL and through the data
 * components. The constructor opens it, createEvents or createCities fills it, and openTable finds
 * it by the name "edittest", so a table has to be created before it is opened.
 */
#include "tests/widgets/EditFixture_helper.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TTable.h"


namespace qiv::test {

EditFixture::EditFixture()
    : m_dir(std::make_unique<QTemporaryDir>())
    , m_database(std::make_unique<TDatabase>())
{
    m_database->SetLoginPrompt(false);
    m_database->SetDriverName(QStringLiteral("SQLITE"));
    m_database->SetParams({QStringLiteral("DATABASE NAME=") + m_dir->filePath(QStringLiteral("edit.db"))});
    m_database->SetDatabaseName(QStringLiteral("edittest"));
    m_database->Open();
}

// Defaulted here, where TDatabase is a complete type. Members go in reverse order, so the database
// is destroyed before the folder that holds its file.
EditFixture::~EditFixture() = default;

void EditFixture::exec(const QString &sql, const QVariantList &values)
{
    m_database->sqlConnection()->execCommand(sql, values);
}

QVariant EditFixture::scalar(const QString &sql, const QVariantList &values)
{
    return m_database->sqlConnection()->scalar(sql, values);
}

TTable *EditFixture::openTable(const QString &table, QObject *owner)
{
    auto *t = new TTable(owner);
    t->SetDatabaseName(QStringLiteral("edittest"));
    t->SetTableName(table);
    auto *source = new TDataSource(t);
    // sourceOf finds the source by this name among the table's children; both must use the same
    // one.
    source->setObjectName(QStringLiteral("source"));
    source->SetDataSet(t);
    t->Open();
    return t;
}

TDataSource *EditFixture::sourceOf(TTable *table)
{
    return table->findChild<TDataSource *>(QStringLiteral("source"));
}

void EditFixture::createEvents()
{
    exec(QStringLiteral("CREATE TABLE events (id INTEGER PRIMARY KEY, title VARCHAR(20), happened DATETIME, "
                        "day DATE)"));
    // The third row has NULL dates, for edits that must show an empty value.
    exec(QStringLiteral("INSERT INTO events VALUES (1, 'one', '2004-02-29 10:20:30', '2004-02-29'), "
                        "(2, 'two', '2003-05-07 14:05:09', '2003-05-07'), (3, 'three', NULL, NULL)"));
}

void EditFixture::createCities()
{
    exec(QStringLiteral("CREATE TABLE cities (code VARCHAR(4) PRIMARY KEY, name VARCHAR(20))"));
    exec(QStringLiteral("INSERT INTO cities VALUES ('BJ', '北京'), ('SH', '上海'), ('SZ', '深圳')"));
    exec(QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(20), city VARCHAR(4))"));
    // Wang has no city, which gives lookups a NULL key.
    exec(QStringLiteral("INSERT INTO people VALUES (1, 'Li', 'SH'), (2, 'Wang', NULL)"));
}

} // namespace qiv::test
