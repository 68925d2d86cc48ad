/*
 * Sets up a platform database on a temporary SQLite file for tests of the node table. NodeTable
 * plants rows, blobs and links and reads them back through SQL or the node repository, while
 * NodeTableFixture offers a table and data source bound to the same kind of database. Both write
 * the global database name, so two of them should not live at the same time: the first to go
 * clears it for the other.
 */
#include "tests/core/NodeTable_helper.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/NodeTableBinding.h"
#include "core/PlatformSchema.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

namespace qiv::test {


namespace {
const QString kSys = QStringLiteral("aq");
const QString kCells = QStringLiteral("aq_Cells");
} // namespace

NodeTable::NodeTable() : m_files(std::make_unique<SqliteDatabases>())
{
    // The global names are set before the schema is built and the counter row written, since that
    // row is keyed by the company name.
    appDatabases().SysDatabaseName = kSys;
    appSettings().CompanyName = QStringLiteral("测试公司");
    appSettings().CompanyCode.clear();
    appSettings().VersionNo.clear();
    m_database = m_files->add(kSys, QStringLiteral("aq.db"));
    core::withConnectionOf(kSys, [](data::SqlConnection &c) {
        core::ensurePlatformSchema(c.database(), kSys);
        // New nodes draw their ids above the fixture's rows.
        c.execCommand(QStringLiteral("INSERT INTO aq_setup (key_name, lastvalue) VALUES (?, '1000')"), {appSettings().CompanyName});
    });
}

NodeTable::~NodeTable()
{
    // The database files go first, while the global name still refers to them; the names are
    // cleared afterwards.
    m_files.reset();
    appDatabases().SysDatabaseName.clear();
    appSettings().CompanyName.clear();
}

core::NodeRepository NodeTable::repository() const
{
    return core::NodeRepository(kSys, kCells);
}

void NodeTable::add(int id, int parent, const QString &display, int type, int index, TAdvCell *cell,
                    const QString &info)
{
    core::NodeRow row;
    row.id = id;
    row.parentId = parent;
    // The program stores no blank caption; a row without one is what an older program left.
    row.display = display.isEmpty() ? QStringLiteral("无名") : display;
    row.type = type;
    row.index = index;
    row.info = info;
    core::NodeRepository repo = repository();
    repo.saveRow(row);
    // The row is saved with a stand-by caption and blanked afterwards by plain SQL, which goes
    // past the repository. For an empty display the stored caption is thus '' and not 无名.
    if (display.isEmpty())
        core::connectionOf(kSys)->execCommand(QStringLiteral("UPDATE aq_Cells SET Display = '' WHERE NodeID = ?"), {id});
    // Planted as it stands: one cell may stand for the stored design of several rows.
    if (cell)
        setBlob(id, core::NodeRepository::cellBlob(*cell));
}

void NodeTable::setBlob(int id, const QByteArray &blob)
{
    core::connectionOf(kSys)->execCommand(QStringLiteral("UPDATE aq_Cells SET CellData = ? WHERE NodeID = ?"), {blob, id});
}

int NodeTable::count(const QString &where)
{
    // The condition is pasted into the statement as SQL text, so it is written without the word
    // WHERE; an empty one counts all rows.
    return core::connectionOf(kSys)
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM aq_Cells") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

void NodeTable::addLink(int master)
{
    core::connectionOf(kSys)->execCommand(
        QStringLiteral("INSERT INTO aq_MasterDetail (tblMasterName, tblMasterID, DetailAlias) VALUES ('m', ?, '明细')"), {master});
}

int NodeTable::links()
{
    return core::connectionOf(kSys)->scalar(QStringLiteral("SELECT COUNT(*) FROM aq_MasterDetail")).toInt();
}

QVariant NodeTable::value(int id, const QString &column)
{
    // A column name cannot be a bound parameter, so it is put into the text, while the id is
    // bound.
    return core::connectionOf(kSys)->scalar(QStringLiteral("SELECT %1 FROM aq_Cells WHERE NodeID = ?").arg(column), {id});
}



NodeTableFixture::NodeTableFixture()
{
    appDatabases().SysDatabaseName = QStringLiteral("aq");
    m_files.add(appDatabases().SysDatabaseName, QStringLiteral("aq.db"));
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
        qiv::core::ensurePlatformSchema(c.database(), appDatabases().SysDatabaseName);
    });
    // The table is named but not opened; a test opens it when it needs to.
    table.SetDatabaseName(appDatabases().SysDatabaseName);
    table.SetTableName(QStringLiteral("aq_Cells"));
    source.SetDataSet(&table);
}

NodeTableFixture::~NodeTableFixture()
{
    // The source lets go of the table before the table closes. The members then go in reverse
    // order, source and table before m_files, so the database outlasts both.
    source.SetDataSet(nullptr);
    table.Close();
    appUser().HiddenNodes.reset();
    appUser().BrowseOnlyNodes.clear();
    appDatabases().SysDatabaseName.clear();
}

} // namespace qiv::test
