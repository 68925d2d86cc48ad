/*
 * Builds a throwaway SQLite database and opens tables on it for widget tests. The constructor
 * opens the database, SQL then goes straight to its connection, and tables reach it by the shared
 * database name.
 */
#include "tests/widgets/NavFixture_helper.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TTable.h"


namespace qiv::test {

NavFixture::NavFixture() : m_dir(std::make_unique<QTemporaryDir>()), m_database(std::make_unique<TDatabase>())
{
    // The file path has to exist before the parameters are built from it, and the parameters
    // before Open.
    m_file = m_dir->filePath(QStringLiteral("nav.db"));
    m_database->SetLoginPrompt(false);
    m_database->SetDriverName(QStringLiteral("SQLITE"));
    m_database->SetParams({QStringLiteral("DATABASE NAME=") + m_file});
    m_database->SetDatabaseName(databaseName());
    m_database->Open();
}

// Members die in reverse order, so the database object goes before the folder that holds its file.
NavFixture::~NavFixture() = default;

QString NavFixture::connectionString() const
{
    return QStringLiteral("Provider=SQLite;Data Source=") + m_file;
}

void NavFixture::exec(const QString &sql, const QVariantList &values)
{
    m_database->sqlConnection()->execCommand(sql, values);
}

QVariant NavFixture::scalar(const QString &sql, const QVariantList &values)
{
    return m_database->sqlConnection()->scalar(sql, values);
}

TTable *NavFixture::openTable(const QString &table, QObject *owner)
{
    auto *dataSet = new TTable(owner);
    dataSet->SetDatabaseName(databaseName());
    dataSet->SetTableName(table);
    dataSet->SetIndexFieldNames(QStringLiteral("id"));
    // The source is a child of the table, so it dies with it and sourceFor can find it through
    // findChild.
    auto *source = new TDataSource(dataSet);
    source->SetDataSet(dataSet);
    dataSet->Open();
    return dataSet;
}

TDataSource *NavFixture::sourceFor(TTable *table)
{
    return table->findChild<TDataSource *>();
}

void NavFixture::createPeople()
{
    exec(QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), "
                        "active BOOLEAN, photo BLOB, notes TEXT)"));
    // Row 4 has an empty city, not NULL, while the NULL cases are in photo and notes.
    exec(QStringLiteral("INSERT INTO people (id, name, city, active, photo, notes) VALUES "
                        "(1, '甲', 'B', 1, NULL, '备注一'), (2, '乙', 'A', 0, NULL, NULL), "
                        "(3, '丙', 'B', 0, NULL, NULL), (4, '丁', '', 1, NULL, NULL)"));
}

} // namespace qiv::test
