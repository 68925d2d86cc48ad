/*
 * Creates a SQLite file with a node table and opens it in two ways: exec, scalar and count use the
 * fixture's own database connection, while openTable goes through a connection string to the same
 * file. Tests can thus change or check rows behind the back of the data set a tree is bound to.
 */
#include "tests/controls/NodeTreeFixture_helper.h"

#include "controls/TCustomSQLDBTreeView.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"

namespace qiv::test {

NodeTreeFixture::NodeTreeFixture() : m_dir(std::make_unique<QTemporaryDir>()), m_database(std::make_unique<TDatabase>())
{
    m_file = m_dir->filePath(QStringLiteral("tree.db"));
    m_database->SetLoginPrompt(false);
    m_database->SetDriverName(QStringLiteral("SQLITE"));
    m_database->SetParams({QStringLiteral("DATABASE NAME=") + m_file});
    m_database->SetDatabaseName(QStringLiteral("treetest"));
    m_database->Open();
    exec(QStringLiteral("CREATE TABLE nodes (nid INTEGER PRIMARY KEY, pid INTEGER, caption VARCHAR(50), kind INTEGER, "
                        "blob BLOB, upd VARCHAR(5), lvl INTEGER)"));
}

// Defaulted here, where TDatabase is a complete type, as unique_ptr needs to delete it. The
// database is destroyed before the folder its file lies in.
NodeTreeFixture::~NodeTreeFixture() = default;

QString NodeTreeFixture::connectionString() const
{
    return QStringLiteral("Provider=SQLite;Data Source=") + m_file;
}

void NodeTreeFixture::exec(const QString &sql, const QVariantList &values)
{
    m_database->sqlConnection()->execCommand(sql, values);
}

QVariant NodeTreeFixture::scalar(const QString &sql, const QVariantList &values)
{
    return m_database->sqlConnection()->scalar(sql, values);
}

int NodeTreeFixture::count(const QString &where)
{
    // An empty condition counts all rows.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM nodes") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

TADOTable *NodeTreeFixture::openTable(const QString &table, QObject *owner)
{
    auto *dataSet = new TADOTable(owner);
    dataSet->SetConnectionString(connectionString());
    dataSet->SetTableName(table);
    // As a child of the table, the source is deleted with it, and sourceFor can find it.
    auto *source = new TDataSource(dataSet);
    source->SetDataSet(dataSet);
    dataSet->Open();
    return dataSet;
}

TDataSource *NodeTreeFixture::sourceFor(TADOTable *table)
{
    return table->findChild<TDataSource *>();
}

void NodeTreeFixture::bindSqlTree(TCustomSQLDBTreeView &tree, TDataSource *source, const QString &id)
{
    tree.SetFieldDataID(id);
    tree.SetFieldParent(QStringLiteral("pid"));
    tree.SetFieldDisplay(QStringLiteral("caption"));
    tree.SetFieldType(QStringLiteral("kind"));
    tree.SetFieldCell(QStringLiteral("blob"));
    tree.SetFieldIsButton(QStringLiteral("upd"));
    // Set last, so the tree knows its columns by the time it gets data.
    tree.SetDataSource(source);
}

} // namespace qiv::test
