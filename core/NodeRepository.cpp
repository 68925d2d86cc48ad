/*
 * Reads and writes a tree of nodes kept in one table, building its SQL from the column names the
 * caller supplies. Changes that span several statements run in a transaction that writes to a row
 * or holds the table first, so the checks that follow stay true until the commit. A row that is
 * gone raises ENodeError; a row or cell another program changed raises EDesignChanged. Cells
 * travel as compressed streams, and the version that loading leaves on a cell is what saveCell
 * compares. For a checked delete, deletionVersion comes first and deleteAsRead compares against
 * its result.
 */
#include "core/NodeRepository.h"

#include "platform/vcl/CompressStream.h"
#include "core/BranchVersion.h"
#include "core/DatabaseObjects.h"
#include "core/DesignVersion.h"
#include "core/FieldDictionary.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "core/TAdvCell.h"
#include "core/TAdvFiler.h"
#include "core/TCustomDBCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TCustomADODataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TTable.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TransactionGuard.h"
#include "platform/text/LookAlikeNames.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QSet>
#include <QtSql/QSqlRecord>

#include <limits>
#include <vector>

using qiv::data::SqlConnection;
using qiv::data::TransactionGuard;

namespace qiv::core {

namespace {

// Two programs that both find no counter row both insert one; the loser draws again.
constexpr int kCounterAttempts = 3;

QString nodeGone(const QString &display = QString())
{
    if (display.isEmpty())
        return QStringLiteral("节点已不存在。");
    return QStringLiteral("节点“%1”已不存在（可能已被其他程序删除）。").arg(display);
}

QString intoGoneNode(const QString &display)
{
    return QStringLiteral("节点“%1”要放入的节点已不存在（可能已被其他程序删除）。").arg(display);
}

QString moveIntoOwnSubtree()
{
    return QStringLiteral("不能把节点移动到它自己或它的下级节点中。");
}

QString pasteIntoOwnSubtree()
{
    return QStringLiteral("不能把节点粘贴到它自己或它的下级节点中。");
}

// Reads by position, so the order here must match the column list rowColumns builds. A column
// selected as NULL comes out as 0 or an empty string.
NodeRow readRow(const QSqlQuery &query)
{
    NodeRow r;
    r.id = query.value(0).toInt();
    r.parentId = query.value(1).toInt();
    r.display = query.value(2).toString();
    r.type = query.value(3).toInt();
    r.index = query.value(4).toInt();
    r.info = query.value(5).toString();
    r.level = query.value(6).toInt();
    return r;
}

} // namespace

NodeRepository::NodeRepository(QString databaseName, QString table, NodeColumns columns)
    : m_databaseName(std::move(databaseName)), m_table(std::move(table)), m_columns(std::move(columns))
{
}

NodeRepository NodeRepository::ofTable(const TTable &table, const NodeColumns &columns)
{
    return NodeRepository(table.DatabaseName(), table.TableName(), columns);
}

// Takes over the connection of the bound table, and a set m_connection changes more than where the
// SQL runs: copySubtree then draws ids as highest + 1 instead of from the counter, and copying and
// deleting leave the master-detail and dictionary tables alone. A dataset that is neither TTable
// nor TADOTable is refused.
NodeRepository NodeRepository::ofBoundTable(TDataSet &table, const NodeColumns &columns)
{
    if (auto *engineTable = qobject_cast<TTable *>(&table)) {
        NodeRepository repo(engineTable->DatabaseName(), engineTable->TableName(), columns);
        repo.m_connection = engineTable->OpenDatabase()->sqlConnection();
        return repo;
    }
    if (auto *adoTable = qobject_cast<TADOTable *>(&table)) {
        NodeRepository repo(QString(), adoTable->TableName(), columns);
        repo.m_connection = adoTable->sqlConnection();
        return repo;
    }
    throw EDatabaseError(QStringLiteral("节点树只能绑定到数据表：") + table.objectName());
}

// The table name decides: one starting with zv_, in either case, goes with the fixed
// zv_MasterDetail, while others use the table prefixed with the system database name.
QString NodeRepository::masterDetailTable() const
{
    if (m_table.startsWith(QLatin1String("zv_"), Qt::CaseInsensitive))
        return QStringLiteral("zv_MasterDetail");
    return appDatabases().SysDatabaseName + QStringLiteral("_MasterDetail");
}

QString NodeRepository::counterTable() const
{
    return appDatabases().SysDatabaseName + QStringLiteral("_setup");
}

// A bound connection wins over the database name, which ofBoundTable leaves empty for an ADO
// table.
std::shared_ptr<SqlConnection> NodeRepository::connection() const
{
    return m_connection ? m_connection : connectionOf(m_databaseName);
}

QString NodeRepository::rowColumns(SqlConnection &c) const
{
    const NodeColumns &k = m_columns;
    // A column the table lacks is selected as NULL rather than left out, so the list keeps its
    // seven positions and readRow's indexes stay right.
    QStringList list;
    for (const QString *name : {&k.id, &k.parent, &k.display, &k.type, &k.index, &k.info, &k.level})
        list << (name->isEmpty() ? QStringLiteral("NULL") : c.quote(*name));
    return list.join(QStringLiteral(", "));
}

// Only looks at the highest id and reserves nothing, so two programs may get the same number;
// saveRow refuses the second insert. An empty table gives 1.
int NodeRepository::maxIdPlusOne(SqlConnection &c)
{
    const QVariant max = c.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(c.quote(m_columns.id), c.quote(m_table)));
    if (!max.isValid() || max.isNull() || max.toString().isEmpty())
        return 1;
    bool ok = false;
    // The sum is made in 64 bits so the limit can be tested: a highest id of 2147483647 gives
    // 2147483648, which no longer fits an int and raises.
    const qint64 next = max.toLongLong(&ok) + 1;
    if (!ok || next > std::numeric_limits<int>::max())
        throw ENodeError(QStringLiteral("节点编号超出范围：") + max.toString());
    return int(next);
}

int NodeRepository::nextFreeId()
{
    return maxIdPlusOne(*connection());
}

// Returns the quoted name of the dictionary table, or an empty string when its rows must be left
// alone; callers test for that before touching it.
QString NodeRepository::queryDictionaryOn(SqlConnection &c) const
{
    // Query-entry nodes keep their dictionary rows under their node id. The rows follow the node
    // when they live in the node table's database, so they change in the same transaction.
    if (m_connection || appDatabases().QueryDictTableName.isEmpty())
        return QString();
    try {
        // The same connection object is required, since a transaction on c covers only what runs
        // through c.
        if (connectionOf(dictionaryDatabaseName()).get() != &c)
            return QString();
    } catch (const EDatabaseError &) {
        // No dictionary database under that name: there are no rows to keep in step.
        return QString();
    }
    // The name is matched without regard to case but returned as the database spells it, because a
    // quoted name can be case-sensitive.
    for (const QString &name : c.tableNames())
        if (name.compare(appDatabases().QueryDictTableName, Qt::CaseInsensitive) == 0)
            return c.quote(name);
    return QString();
}

// Without read the row is inserted; with it, only the caption, information, kind and parent that
// differ from read are updated. An update leaves the index and level columns as they are; moveRow
// and setLevels write those.
void NodeRepository::saveRow(const NodeRow &row, const std::optional<NodeRow> &read)
{
    const auto c = connection();
    const NodeColumns &k = m_columns;
    const QString t = c->quote(m_table);
    TransactionGuard guard(*c);
    // The stored caption, or only the id when the table keeps no caption.
    const QVariant stored = c->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                          .arg(c->quote(k.display.isEmpty() ? k.id : k.display), t, c->quote(k.id)),
                                      {row.id});
    const bool exists = stored.isValid();
    // A caption that is blank (a folder shown as an empty row), shows as another (a direction
    // override turning "gpj.exe" round into "exe.jpg", a zero-width space) or breaks over lines is
    // refused where it is stored: every tree and list that renames a node writes here. A caption
    // kept as it was stays.
    if (!k.display.isEmpty() && (!exists || stored.toString() != row.display)) {
        const QString problem =
            qiv::text::storedNameProblem(QStringLiteral("节点名称"), row.display, displayLength());
        if (!problem.isEmpty())
            throw ENodeError(problem);
    }
    if (!read) {
        // A new row: an id another program took meanwhile (two trees that drew the same highest
        // id + 1) is refused, never written over.
        if (exists)
            throw ENodeError(QStringLiteral("节点编号%1已被其他节点使用（可能是其他程序刚刚新建的），没有新建节点，请再新建一次。")
                                 .arg(row.id));
        QStringList columns;
        QVariantList values;
        for (const auto &[column, value] : {std::pair<QString, QVariant>{k.parent, row.parentId},
                                            {k.display, row.display},
                                            {k.info, row.info},
                                            {k.type, row.type},
                                            {k.index, row.index},
                                            {k.level, row.level}})
            if (!column.isEmpty()) {
                columns << c->quote(column);
                values << value;
            }
        // One mark more than there are columns, because the id leads the list: six columns need
        // seven marks.
        QStringList marks(columns.size() + 1, QStringLiteral("?"));
        c->execCommand(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                           .arg(t, c->quote(k.id), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                       QVariantList{row.id} + values);
        // Called after the insert, so that holdParent can read the new row's caption for its
        // message if the parent is gone. Its exception leaves before the commit.
        holdParent(*c, row.parentId, row.id);
        guard.commit();
        return;
    }
    // Messages name the node by the caption the view last knew, which the user recognises, rather
    // than by the new one being stored.
    const QString shownAs = read->display.isNull() ? row.display : read->display;
    if (!exists)
        throw ENodeError(nodeGone(shownAs));
    // Only what this store changes is written, each column only while it still holds what the
    // view read (storeRowAsRead): another program's rename since is not undone unseen, and a
    // rename or a move never writes back the caption, information, kind or place read before
    // another program stored them.
    EditedRow edited{m_table, k.id, row.id, {}};
    // edited.columns, set and asRead grow together and must stay in the same order, as the version
    // made from asRead is compared with those columns. Renaming A to B and nothing else gives one
    // column, the new value B and the read value A.
    QList<ColumnValue> set;
    QVariantList asRead;
    const auto change = [&](const QString &column, const QVariant &value, const QVariant &was) {
        if (column.isEmpty() || value == was)
            return;
        edited.columns << column;
        set << ColumnValue{column, value};
        asRead << was;
    };
    // A caption read as null is not compared: it is written over the one stored.
    change(k.display, row.display, read->display.isNull() ? stored : QVariant(read->display));
    change(k.info, row.info, read->info);
    change(k.type, row.type, read->type);
    // The parent counts as moved only when the table has a parent column, and only then are the
    // subtree check and holdParent needed.
    const bool moved = !k.parent.isEmpty() && row.parentId != read->parentId;
    if (moved) {
        // Walks up from the new parent; meeting the row itself on the way means the move would
        // close a ring and cut the branch off from the top level.
        if (row.parentId == row.id || isBelow(*c, row.parentId, row.id))
            throw ENodeError(moveIntoOwnSubtree());
        change(k.parent, row.parentId, read->parentId);
    }
    // Nothing differs from what was read, so the function leaves without a commit, having written
    // nothing.
    if (set.isEmpty())
        return;
    // The version is built from what the view read, not from the value selected above; otherwise a
    // change made by another program before this call would go unnoticed.
    DesignVersion version;
    version.setRead(rowVersion(asRead));
    // A delete that held the table while this update waited took the row away meanwhile.
    if (!storeRowAsRead(*c, edited, set, version, QStringLiteral("节点“%1”").arg(shownAs)))
        throw ENodeError(nodeGone(shownAs));
    // The new parent is held until the move ends, as a new row's is.
    if (moved)
        holdParent(*c, row.parentId, row.id);
    guard.commit();
}

// Worked out once from the built-in schema and kept for the life of the process. It is the Display
// size of the {db}_Cells table whatever table this repository works on, and 0 when the schema
// lacks that table or column.
int NodeRepository::displayLength()
{
    static const int length = [] {
        const PlatformSchema::Table *table = PlatformSchema::builtIn().table(QStringLiteral("{db}_Cells"));
        const PlatformSchema::Column *column = table ? table->column(QStringLiteral("Display")) : nullptr;
        return column ? column->size : 0;
    }();
    return length;
}

// Returns the text together with a version made from the same read, which the caller hands to
// saveInfo. No value means the row is gone, while a NULL column gives an empty text.
std::optional<NodeRepository::StoredInfo> NodeRepository::storedInfo(int id)
{
    const auto c = connection();
    const QString column = m_columns.info;
    QVariant value;
    {
        data::SqlRows rows = c->select(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(c->quote(column), c->quote(m_table), c->quote(m_columns.id)), {id});
        if (!rows.next())
            return std::nullopt;
        value = rows.value(0);
    }
    return StoredInfo{value.toString(), rowVersion({value})};
}

// A false result from storeRowAsRead means the row no longer exists, as in saveRow.
void NodeRepository::saveInfo(int id, const QString &info, DesignVersion &read)
{
    const auto c = connection();
    if (!storeRowAsRead(*c, {m_table, m_columns.id, id, {m_columns.info}}, {{m_columns.info, info}}, read,
                        QStringLiteral("节点的信息")))
        throw ENodeError(nodeGone());
}

// Stores the cell only while the column still holds what the cell was last read from or saved as.
// With plain, the stream is stored uncompressed. No transaction is opened, as the single UPDATE
// both checks and writes.
void NodeRepository::saveCell(int id, TAdvCell &cell, bool plain)
{
    QByteArray blob = cellBlob(cell);
    if (plain)
        blob = qiv::vcl::decompressBytes(blob);
    const auto c = connection();
    const NodeColumns &k = m_columns;
    // A reference, not a copy: the setRead at the end must reach the version the cell itself
    // carries.
    DesignVersion &version = cell.StoredVersion();
    // The write names what the cell was read from in its own WHERE, so nothing another program
    // stored in between is overwritten, whatever the timing.
    QVariantList values{blob, id};
    // The condition stands last in the statement, so its parameters must follow blob and id in
    // values; building it before the id were in the list would bind them to the wrong marks.
    const QString matches = version.sqlCondition(c->quote(k.cell), values);
    const int changed = c->execCommand(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4").arg(c->quote(m_table), c->quote(k.cell), c->quote(k.id), matches), values);
    // No row matched either because the node is gone or because its cell differs. A second read
    // tells the two apart, and in the second case the exception carries the bytes now stored.
    if (changed == 0) {
        const std::optional<QByteArray> stored = storedCell(id);
        // A design whose row has gone (another program deleted the node) would otherwise be lost unseen.
        if (!stored)
            throw ENodeError(nodeGone());
        throw EDesignChanged(designChangedMessage(QStringLiteral("节点的设计")), *stored);
    }
    // The blob just written becomes the version read; without this, the next save of the same cell
    // would take our own store for another program's.
    version.setRead(blob);
}

// The raw column bytes, compressed or not. No value means there is no such row; a row whose cell
// is NULL gives an empty array, and the callers rely on telling these apart.
std::optional<QByteArray> NodeRepository::storedCell(int id)
{
    const auto c = connection();
    QSqlQuery query = c->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(c->quote(m_columns.cell), c->quote(m_table), c->quote(m_columns.id)),
                              {id});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toByteArray();
}

// Brings a held cell up to date by building a new one, never by loading into held. Getting held
// back means there is nothing newer to show; a different pointer is the cell that create made.
TAdvCell *NodeRepository::freshCell(int id, TAdvCell *held, const std::function<TAdvCell *()> &create)
{
    // A design not yet stored is the user's work: it stays, and its store asks about the other's.
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(held); dbCell && dbCell->ISDESIGN())
        return held;
    const std::optional<QByteArray> stored = storedCell(id);
    // Either the row is gone or the held cell already matches the stored bytes, so building
    // another would gain nothing.
    if (!stored || (held && held->StoredVersion().matches(*stored)))
        return held;
    // A cleared cell column does not take the held cell away.
    const QByteArray stream = qiv::vcl::decompressBytes(*stored);
    if (stream.isEmpty() || !create)
        return held;
    TAdvCell *cell = create();
    if (!cell)
        return held;
    loadStream(stream, *cell);
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(cell))
        dbCell->SetCELLID(id);
    // Records the bytes as stored, not the decompressed stream, because saveCell compares against
    // the column itself.
    cell->StoredVersion().setRead(*stored);
    return cell;
}

// No value means the row is gone, an empty array that it holds no cell.
std::optional<QByteArray> NodeRepository::cellStream(int id)
{
    const std::optional<QByteArray> stored = storedCell(id);
    if (!stored)
        return std::nullopt;
    return qiv::vcl::decompressBytes(*stored);
}

// Loads the stored design into cell, or into one from create when cell is null. When the row is
// missing or holds no cell the result is null and a cell passed in stays untouched.
TAdvCell *NodeRepository::loadCell(int id, TAdvCell *cell, const std::function<TAdvCell *()> &create)
{
    const std::optional<QByteArray> stored = storedCell(id);
    const QByteArray stream = stored ? qiv::vcl::decompressBytes(*stored) : QByteArray();
    if (stream.isEmpty())
        return nullptr;
    // Called only once there is a stream to load, so a node without a design makes no cell. If
    // neither cell nor create is given, the result is null.
    if (!cell && create)
        cell = create();
    if (cell) {
        loadStream(stream, *cell);
        cell->StoredVersion().setRead(*stored);
    }
    // A pasted node's stream still carries the id of the node it was copied from; the cell's
    // dictionary rows and its scripts go by the node it belongs to.
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(cell))
        dbCell->SetCELLID(id);
    return cell;
}

std::optional<NodeRow> NodeRepository::row(int id)
{
    const auto c = connection();
    const NodeColumns &k = m_columns;
    QSqlQuery query = c->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(rowColumns(*c), c->quote(m_table), c->quote(k.id)),
                              {id});
    if (!query.next())
        return std::nullopt;
    return readRow(query);
}

QList<NodeRow> NodeRepository::childrenByKind(int parentId)
{
    return children(parentId, NodeOrder::ByKindThenIndex);
}

QList<NodeRow> NodeRepository::children(int parentId, NodeOrder order)
{
    const auto c = connection();
    const NodeColumns &k = m_columns;
    // Rows of equal index are settled by id, so the two index orders are the same on each read.
    // The two caption orders have no such last key, and rows with equal captions may come in
    // either order.
    QString orderBy;
    switch (order) {
    case NodeOrder::ByIndex:
        orderBy = c->quote(k.index) + QStringLiteral(", ") + c->quote(k.id);
        break;
    // Kind 0 is a folder, so folders lead the list, whatever their index.
    case NodeOrder::ByKindThenIndex:
        orderBy = QStringLiteral("%1, %2, %3").arg(c->quote(k.type), c->quote(k.index), c->quote(k.id));
        break;
    case NodeOrder::ByKindThenDisplay:
        orderBy = c->quote(k.type) + QStringLiteral(", ") + c->quote(k.display);
        break;
    case NodeOrder::ByDisplay:
        orderBy = c->quote(k.display);
        break;
    }
    QSqlQuery query = c->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                  .arg(rowColumns(*c), c->quote(m_table), c->quote(k.parent), orderBy),
                              {parentId});
    QList<NodeRow> rows;
    while (query.next())
        rows << readRow(query);
    return rows;
}

// The order runs across the whole table, not parent by parent, so a child can come before its
// parent: a folder of index 0 inside another precedes its parent of index 3. The caller must link
// the rows by parentId itself.
QList<NodeRow> NodeRepository::allRows()
{
    const auto c = connection();
    const NodeColumns &k = m_columns;
    // A table without a kind or an index column (a tree over a table of its own) is ordered by what it has.
    QStringList order;
    for (const QString *name : {&k.type, &k.index, &k.id})
        if (!name->isEmpty())
            order << c->quote(*name);
    QSqlQuery query = c->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(rowColumns(*c), c->quote(m_table), order.join(QStringLiteral(", "))));
    QList<NodeRow> rows;
    while (query.next())
        rows << readRow(query);
    return rows;
}

// Lists the node and everything below it, children before their parent and the node itself last.
// If 1 holds 2 and 3, and 2 holds 4, and the query returns 2 before 3, the result is 3, 4, 2, 1. A
// missing node gives an empty list.
QList<int> NodeRepository::subtreeIds(int id)
{
    const auto c = connection();
    const NodeColumns &k = m_columns;
    if (!c->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(c->quote(k.id), c->quote(m_table)), {id}).isValid())
        return {};
    const QString childrenOf =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(c->quote(k.id), c->quote(m_table), c->quote(k.parent));
    // Post-order with an explicit stack and a visited set: a deep tree must not exhaust the call
    // stack and a ring of parents in the table must not make the walk endless.
    struct Frame
    {
        int id;
        bool expanded;
    };
    std::vector<Frame> pending{{id, false}};
    QSet<int> seen{id};
    QList<int> ids;
    while (!pending.empty()) {
        // A frame is met twice: first to push its children, then, once they have all been popped,
        // to record its own id.
        Frame &top = pending.back();
        if (top.expanded) {
            ids << top.id;
            pending.pop_back();
            continue;
        }
        top.expanded = true;
        // Copied out because push_back below may move the vector's storage and leave top dangling.
        const int parent = top.id;
        QSqlQuery query = c->exec(childrenOf, {parent});
        while (query.next()) {
            const int child = query.value(0).toInt();
            if (!seen.contains(child)) {
                seen.insert(child);
                pending.push_back({child, false});
            }
        }
    }
    return ids;
}

// Passing id 0 places nothing and only rewrites the indexes of the parent's children as 0, 1, 2
// and so on, closing gaps.
void NodeRepository::numberSiblings(SqlConnection &c, int parentId)
{
    placeAmongSiblings(c, 0, parentId, std::nullopt);
}

// Puts the row under parentId and renumbers all children there from 0. The caller must have a
// transaction open, since the lock and the many updates belong together. With children 5, 7, 9,
// placing 9 before 7 first leaves 5, 7, then inserts at position 1: 5, 9, 7 get the indexes 0, 1,
// 2.
void NodeRepository::placeAmongSiblings(SqlConnection &c, int id, int parentId, std::optional<int> beforeId)
{
    const NodeColumns &k = m_columns;
    const QString t = c.quote(m_table);
    if (id != 0)
        holdParent(c, parentId, id);
    // Read to the end before the updates start, so that they cannot disturb the rows being read.
    // The order is by kind first, then index, then id.
    QList<int> order;
    {
        QSqlQuery query = c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4, %5, %1")
                                     .arg(c.quote(k.id), t, c.quote(k.parent), c.quote(k.type), c.quote(k.index)),
                                 {parentId});
        while (query.next())
            order << query.value(0).toInt();
    }
    if (id != 0) {
        // The row may already be among these children, as after insertRow or in a move within one
        // parent, and would otherwise be numbered twice.
        order.removeAll(id);
        // Without beforeId, or when that node is not under this parent, the position is -1 and the
        // row goes to the end.
        const qsizetype at = beforeId ? order.indexOf(*beforeId) : -1;
        order.insert(at < 0 ? order.size() : at, id);
        c.execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t, c.quote(k.parent), c.quote(k.id)),
                      {parentId, id});
    }
    const QString setIndex = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t, c.quote(k.index), c.quote(k.id));
    for (int i = 0; i < order.size(); ++i)
        c.execCommand(setIndex, {i, order.at(i)});
}

// Makes sure the parent exists and keeps it from being deleted until the caller's transaction
// ends, so it must be called inside one. The id names the node being placed and serves only the
// error message.
void NodeRepository::holdParent(SqlConnection &c, int parentId, int id)
{
    const NodeColumns &k = m_columns;
    // The top level is 0 and has no row to hold.
    if (parentId <= 0)
        return;
    // Writing first takes the write lock (SQLite) or the parent's row lock (PostgreSQL): a delete
    // of the parent that starts later waits for this transaction and then finds the row below it,
    // and one under way is waited for and then found to have taken the parent away.
    if (c.execCommand(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3 = ?").arg(c.quote(m_table), c.quote(k.parent), c.quote(k.id)),
                      {parentId})
        > 0)
        return;
    // The message names the node by its caption, or by its number in a table without a caption
    // column.
    const QString display =
        k.display.isEmpty()
            ? QString::number(id)
            : c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(c.quote(k.display), c.quote(m_table), c.quote(k.id)), {id})
                  .toString();
    throw ENodeError(intoGoneNode(display));
}

// Writes seven columns without testing for empty names, so the table must have them all; the level
// is not written. An empty blob is stored as NULL rather than as an empty value.
void NodeRepository::insertRow(const NodeRow &row, std::optional<int> beforeId, const QByteArray &blob)
{
    const auto c = connection();
    const NodeColumns &k = m_columns;
    TransactionGuard guard(*c);
    c->execCommand(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, ?, ?, ?, ?)")
                       .arg(c->quote(m_table), c->quote(k.id), c->quote(k.parent), c->quote(k.display), c->quote(k.info),
                            c->quote(k.type), c->quote(k.index), c->quote(k.cell)),
                   {row.id, row.parentId, row.display, row.info, row.type, row.index,
                    blob.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(blob)});
    // The index inserted above is provisional: this gives the row its place and numbers its
    // siblings. It also holds the parent, raising before the commit if that is gone.
    placeAmongSiblings(*c, row.id, row.parentId, beforeId);
    guard.commit();
}

// Moves a node together with its branch, which follows because the children refer only to its id.
// readParent is where the caller's view showed the node; when given, a node that has since moved
// elsewhere is refused.
void NodeRepository::moveRow(int id, int newParentId, std::optional<int> beforeId, std::optional<int> readParent)
{
    const auto c = connection();
    if (id == newParentId || isBelow(*c, newParentId, id))
        throw ENodeError(moveIntoOwnSubtree());
    TransactionGuard guard(*c);
    if (readParent)
        expectUnder(*c, id, *readParent);
    // Read before the move, since afterwards the old parent is no longer known.
    const std::optional<NodeRow> before = row(id);
    if (!before)
        throw ENodeError(nodeGone());
    placeAmongSiblings(*c, id, newParentId, beforeId);
    // Closes the gap left behind: children 4, 5, 6 without 5 become 4 and 6 with the indexes 0 and
    // 1. Within one parent the renumbering is already done.
    if (before->parentId != newParentId)
        numberSiblings(*c, before->parentId);
    guard.commit();
}

// Writes level to the node and one more for each step below it: starting at 2, its children get 3
// and their children 4. Does nothing for a table without a level column.
void NodeRepository::setLevels(int id, int level)
{
    if (m_columns.level.isEmpty())
        return;
    const auto c = connection();
    const QString t = c->quote(m_table);
    const QString write = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t, c->quote(m_columns.level), c->quote(m_columns.id));
    const QString childrenOf = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(c->quote(m_columns.id), t, c->quote(m_columns.parent));
    TransactionGuard guard(*c);
    QSet<int> seen;
    std::vector<std::pair<int, int>> pending{{id, level}};
    while (!pending.empty()) {
        // Taken by value, because the entry is popped before it is used.
        const auto [row, depth] = pending.back();
        pending.pop_back();
        if (seen.contains(row))
            continue;
        seen.insert(row);
        c->execCommand(write, {depth, row});
        QSqlQuery query = c->exec(childrenOf, {row});
        while (query.next())
            pending.push_back({query.value(0).toInt(), depth + 1});
    }
    guard.commit();
}

// Draws an id from the counter row named after the company. A database error is retried, and the
// one from the last attempt goes to the caller.
int NodeRepository::newNodeId()
{
    const auto c = connection();
    for (int attempt = 1;; ++attempt) {
        try {
            return drawCounter(*c, appSettings().CompanyName);
        } catch (const EDatabaseBusy &) {
            // The file was waited for already: another try would only wait as long again.
            throw;
        } catch (const EDatabaseError &) {
            if (attempt == kCounterAttempts)
                throw;
        }
    }
}

// Takes the next value of the counter, advances it and returns the id composed from it, all in one
// transaction. A counter without a row starts at 0 and is inserted here. An exception on the way
// leaves before the commit.
int NodeRepository::drawCounter(SqlConnection &c, const QString &key)
{
    const QString table = c.quote(counterTable());
    TransactionGuard guard(c);
    // Writing first takes the write lock (SQLite) or the row lock (PostgreSQL) before the value is
    // read, so a second program waits here instead of reading the same value.
    const int found = c.execCommand(QStringLiteral("UPDATE %1 SET lastvalue = lastvalue WHERE key_name = ?").arg(table), {key});
    qint64 current = 0;
    if (found > 0) {
        const QString stored = c.scalar(QStringLiteral("SELECT lastvalue FROM %1 WHERE key_name = ?").arg(table), {key}).toString();
        bool ok = false;
        current = stored.trimmed().toLongLong(&ok);
        // The largest 64-bit value is refused too, since current + 1 is stored below and would
        // overflow.
        if (!ok || current < 0 || current == std::numeric_limits<qint64>::max())
            throw ENodeError(QStringLiteral("节点编号计数器的值无效：") + stored);
    }
    // Joins the digits as text and does not add: company code 12, version 3 and value 45 give
    // 12345. Each further digit of the counter makes the id ten times longer in value, so the int
    // range is tested on every draw.
    const auto compose = [](qint64 value) {
        const QString composed = appSettings().CompanyCode + appSettings().VersionNo + QString::number(value);
        bool ok = false;
        const qint64 id = composed.toLongLong(&ok);
        if (!ok || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
            throw ENodeError(QStringLiteral("节点编号超出范围：") + composed);
        return id;
    };
    // With company code 0, version 0 and a fresh counter, 000 reads as id 0; the value moves on to
    // 1, 001 reads as id 1, and 2 is stored for the next draw.
    qint64 id = compose(current);
    // 0 is the id of the top level, the parent of every top-level row: a node drawn with it would
    // be its own parent, and a fresh counter starts there. The same draw passes over it.
    if (id == 0)
        id = compose(++current);
    // The column keeps the next unused value, not the last one given out.
    const QString next = QString::number(current + 1);
    if (found > 0)
        c.execCommand(QStringLiteral("UPDATE %1 SET lastvalue = ? WHERE key_name = ?").arg(table), {next, key});
    else
        c.execCommand(QStringLiteral("INSERT INTO %1 (key_name, lastvalue) VALUES (?, ?)").arg(table), {key, next});
    guard.commit();
    return int(id);
}

// Checks that the row still lies under parentId and locks it for the rest of the caller's
// transaction, which must be open. A table without a parent column has nothing to check.
void NodeRepository::expectUnder(SqlConnection &c, int id, int parentId)
{
    const NodeColumns &k = m_columns;
    if (k.parent.isEmpty())
        return;
    // Writing first takes the write lock (SQLite) or the row lock (PostgreSQL): no other program
    // moves the row between this check and the change it guards.
    if (c.execCommand(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3 = ? AND %2 = ?").arg(c.quote(m_table), c.quote(k.parent), c.quote(k.id)),
                      {id, parentId})
        > 0)
        return;
    // The update matched nothing, so the row is either gone or elsewhere. If it was read under 4
    // and now lies under 7, the exception carries 7 as the stored state.
    const std::optional<NodeRow> now = row(id);
    if (!now)
        throw ENodeError(nodeGone());
    throw EDesignChanged(designChangedMessage(QStringLiteral("节点“%1”的位置").arg(now->display)), QByteArray::number(now->parentId));
}

// Deletes exactly the given ids and does not look for children; a caller removing a branch must
// list it whole, as subtreeIds does. readParents maps a node to the parent its view showed, and
// one mismatch stops the delete before a row is removed.
void NodeRepository::deleteRows(const QList<int> &ids, const QHash<int, int> &readParents)
{
    if (ids.isEmpty())
        return;
    const auto c = connection();
    TransactionGuard guard(*c);
    for (auto it = readParents.cbegin(); it != readParents.cend(); ++it)
        expectUnder(*c, it.key(), it.value());
    deleteIds(*c, ids);
    guard.commit();
}

// Removes the rows and what hangs on their ids: the master-detail links and, when the dictionary
// shares this connection, its rows. The caller provides the transaction that keeps these together.
void NodeRepository::deleteIds(SqlConnection &c, const QList<int> &ids)
{
    const QString rows = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.quote(m_table), c.quote(m_columns.id));
    for (int id : ids)
        c.execCommand(rows, {id});
    // A bound table stands alone, without links or dictionary rows of its own.
    if (m_connection)
        return;
    const QString links = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                              .arg(c.quote(masterDetailTable()), c.quote(QStringLiteral("tblMasterID")));
    for (int id : ids)
        c.execCommand(links, {id});
    // tablecode holds the id as text, hence the conversion to a string below.
    const QString dict = queryDictionaryOn(c);
    if (!dict.isEmpty())
        for (int id : ids)
            c.execCommand(QStringLiteral("DELETE FROM %1 WHERE tablecode = ?").arg(dict), {QString::number(id)});
}

// Describes each row a delete would take by its parent, caption, kind, information and cell. Index
// and level are left out, so a mere renumbering by another program does not count as a change.
BranchVersion NodeRepository::readDeletion(SqlConnection &c, const QList<int> &branches, const QList<int> &rows,
                                           const QHash<int, int> &shownParents)
{
    const NodeColumns &k = m_columns;
    QStringList columns;
    for (const QString *name : {&k.parent, &k.display, &k.type, &k.info, &k.cell})
        columns << (name->isEmpty() ? QStringLiteral("NULL") : c.quote(*name));
    const QString readRow = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(columns.join(QStringLiteral(", ")), c.quote(m_table), c.quote(k.id));
    // A node can be chosen singly and also lie in a chosen branch; the contains test below enters
    // it once.
    QList<int> ids = rows;
    for (int branch : branches)
        ids << subtreeIds(branch);
    BranchVersion version;
    for (int id : std::as_const(ids)) {
        if (version.contains(id))
            continue;
        QSqlQuery query = c.exec(readRow, {id});
        if (!query.next())
            continue;
        // The parent the user was shown replaces the stored one. If the node has moved since,
        // deleteAsRead, which passes no shown parents, reads a different value and refuses.
        const QVariant parent = shownParents.contains(id) ? QVariant(shownParents.value(id)) : query.value(0);
        // The cell by its digest: what counts is whether another program stored it, not its bytes.
        const QVariant cell = query.value(4).isNull()
                                  ? QVariant()
                                  : QVariant(QCryptographicHash::hash(query.value(4).toByteArray(), QCryptographicHash::Sha256));
        version.add(id, QStringLiteral("节点“%1”").arg(query.value(1).toString()),
                    rowVersion({parent, query.value(1), query.value(2), query.value(3), cell}));
    }
    return version;
}

// The state to hand back to deleteAsRead, through a DesignVersion holding its bytes. It takes no
// lock, so the rows may change until then; that is what the later comparison finds.
BranchVersion NodeRepository::deletionVersion(const QList<int> &branches, const QList<int> &rows, const QHash<int, int> &shownParents)
{
    return readDeletion(*connection(), branches, rows, shownParents);
}

// Deletes the chosen branches and rows only if they still are as deletionVersion described them.
// The table is held before anything is read, so what is compared is also what gets deleted.
void NodeRepository::deleteAsRead(const QList<int> &branches, const QList<int> &rows, const DesignVersion &read)
{
    const auto c = connection();
    TransactionGuard guard(*c);
    holdAgainstOtherWriters(*c, m_table);
    const QString exists = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(c->quote(m_columns.id), c->quote(m_table));
    // A chosen node that is gone is reported as gone; one missing further down a branch shows up
    // as a difference instead.
    for (const QList<int> *chosen : {&branches, &rows})
        for (int id : *chosen)
            if (!c->scalar(exists, {id}).isValid())
                throw ENodeError(nodeGone());
    // The branches are walked afresh, so a child added by another program since makes the
    // comparison fail instead of being deleted unseen.
    const BranchVersion now = readDeletion(*c, branches, rows);
    const QByteArray stored = now.bytes();
    if (!read.matches(stored))
        throw EDesignChanged(designChangedMessage(QStringLiteral("要删除的节点")), stored, false,
                             now.differenceFrom(BranchVersion::fromBytes(read.read())));
    // The ids come from the reading just compared, which includes all rows found below the
    // branches.
    deleteIds(*c, now.ids());
    guard.commit();
}

// Walks from candidate up to the top level. With 9 under 7, 7 under 3 and 3 at the top, 9 is below
// 3, but 3 is not below 9. A node counts as below itself, and a missing row ends the walk with
// false.
bool NodeRepository::isBelow(SqlConnection &c, int candidate, int ancestor)
{
    const QString parentOf = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(c.quote(m_columns.parent), c.quote(m_table), c.quote(m_columns.id));
    // The visited set ends the walk on a table whose parents form a ring.
    QSet<int> seen;
    for (int id = candidate; id != 0 && !seen.contains(id);) {
        if (id == ancestor)
            return true;
        seen.insert(id);
        const QVariant parent = c.scalar(parentOf, {id});
        if (!parent.isValid() || parent.isNull())
            return false;
        id = parent.toInt();
    }
    return false;
}

// Copies a branch under newParentId and returns the id of the new top node. Rows are copied within
// the database by INSERT ... SELECT, so the cell's bytes are taken over unchanged. A topLevel of 0
// or more writes new levels from there down; a negative one keeps those of the source.
int NodeRepository::copySubtree(int newParentId, int oldId, int topLevel)
{
    const auto c = connection();
    const NodeColumns &k = m_columns;
    if (isBelow(*c, newParentId, oldId))
        throw ENodeError(pasteIntoOwnSubtree());
    const QString t = c->quote(m_table);
    // On a bound connection new ids come from the highest id, and no links are copied.
    const bool plain = m_connection != nullptr;
    const bool writeLevels = !k.level.isEmpty() && topLevel >= 0;
    // Columns taken over as they stand. The level is left out when it is written anew, or it would
    // appear twice in the insert.
    QStringList kept;
    for (const QString *name : {&k.display, &k.type, &k.cell, &k.info, &k.index, &k.level})
        if (!name->isEmpty() && !(name == &k.level && writeLevels))
            kept << c->quote(*name);
    // targets and sources must grow in step, and the values bound later follow the same order: new
    // id, new parent, the level if written, then the source id for the WHERE.
    QString targets = c->quote(k.id) + QStringLiteral(", ") + c->quote(k.parent);
    // The typed placeholders let PostgreSQL know what the select list hands to the insert.
    QString sources = QStringLiteral("CAST(? AS INTEGER), CAST(? AS INTEGER)");
    if (writeLevels) {
        targets += QStringLiteral(", ") + c->quote(k.level);
        sources += QStringLiteral(", CAST(? AS INTEGER)");
    }
    for (const QString &column : kept) {
        targets += QStringLiteral(", ") + column;
        sources += QStringLiteral(", ") + column;
    }
    const QString copyRow =
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?").arg(t, targets, sources, c->quote(k.id));
    const QString md = c->quote(masterDetailTable());
    // The position matters: linkColumns[1] is tblMasterID, which the query below filters by and
    // the copy replaces with the new node's id. The link's own ID is not in the list, so the copy
    // does not repeat it.
    QStringList linkColumns;
    for (const char *name : {"tblMasterName", "tblMasterID", "tblDetailName", "tblDetail", "tblDetailIndex", "DetailAlias",
                             "tblLayout"})
        linkColumns << c->quote(QLatin1String(name));
    const QString linkId = c->quote(QStringLiteral("ID"));
    const QString linksOf = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1").arg(linkId, md, linkColumns[1]);
    QStringList linkSource = linkColumns;
    linkSource[1] = QStringLiteral("CAST(? AS INTEGER)");
    const QString copyLink = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?")
                                 .arg(md, linkColumns.join(QStringLiteral(", ")), linkSource.join(QStringLiteral(", ")), linkId);
    const QString childOrder = k.index.isEmpty() ? c->quote(k.id) : c->quote(k.index) + QStringLiteral(", ") + c->quote(k.id);
    const QString childrenOf = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                   .arg(c->quote(k.id), t, c->quote(k.parent), childOrder);
    // Returns a complete list, so no query is still being read while rows are inserted into the
    // same table.
    auto ids = [&](const QString &sql, int value) {
        QList<int> found;
        QSqlQuery query = c->exec(sql, {value});
        while (query.next())
            found << query.value(0).toInt();
        return found;
    };

    const QString dict = queryDictionaryOn(*c);
    TransactionGuard guard(*c);
    holdParent(*c, newParentId, oldId);
    // A work list instead of recursion: a deep tree must not exhaust the call stack. Each source row
    // is copied once, so a ring of parents in the table cannot make the copy endless.
    struct Step
    {
        int newParent;
        int oldId;
        int level;
    };
    std::vector<Step> pending{{newParentId, oldId, topLevel}};
    QSet<int> copied;
    int topId = 0;
    bool first = true;
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        if (copied.contains(step.oldId))
            continue;
        copied.insert(step.oldId);
        // The highest id is looked up again for each row, because the row inserted just before has
        // raised it.
        const int newId = plain ? maxIdPlusOne(*c) : newNodeId();
        QVariantList values{newId, step.newParent};
        if (writeLevels)
            values << step.level;
        values << step.oldId;
        if (c->execCommand(copyRow, values) == 0 && first)
            throw ENodeError(nodeGone());
        // A row just written must never be taken as a source, or the copy would start copying
        // itself.
        copied.insert(newId);
        if (first)
            topId = newId;
        first = false;
        if (!plain)
            for (int link : ids(linksOf, step.oldId))
                c->execCommand(copyLink, {newId, link});
        if (!dict.isEmpty())
            copyDictionaryRows(*c, dict, step.oldId, newId);
        const QList<int> kids = ids(childrenOf, step.oldId);
        // Pushed in reverse because the list is worked from its end: children 5, 6, 7 go in as 7,
        // 6, 5, so 5 and its branch are copied first and ids are drawn in the order shown.
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            pending.push_back({newId, *it, step.level + 1});
    }
    guard.commit();
    return topId;
}

// One transaction around all the copies: if one of them raises, the commit for the whole list is
// not reached.
void NodeRepository::copySubtrees(int newParentId, const QList<int> &oldIds)
{
    const auto c = connection();
    TransactionGuard guard(*c);
    for (int oldId : oldIds)
        copySubtree(newParentId, oldId);
    guard.commit();
}

// Copies the rows with whatever columns the table has, replacing only tablecode, so a column added
// to the dictionary is carried along without a change here.
void NodeRepository::copyDictionaryRows(SqlConnection &c, const QString &dict, int oldId, int newId)
{
    // Read whole before writing: the inserts must not show up in the rows being read.
    QSqlQuery query = c.exec(QStringLiteral("SELECT * FROM %1 WHERE tablecode = ?").arg(dict), {QString::number(oldId)});
    QList<QSqlRecord> rows;
    while (query.next())
        rows << query.record();
    for (const QSqlRecord &r : rows) {
        QStringList columns, marks;
        QVariantList values;
        for (int i = 0; i < r.count(); ++i) {
            columns << c.quote(r.fieldName(i));
            marks << QStringLiteral("?");
            values << (r.fieldName(i).compare(QLatin1String("tablecode"), Qt::CaseInsensitive) == 0
                           ? QVariant(QString::number(newId))
                           : r.value(i));
        }
        c.execCommand(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(dict, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      values);
    }
}

// The form in which a cell is stored: its stream, compressed.
QByteArray NodeRepository::cellBlob(TAdvCell &cell)
{
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer before the buffer is read, so nothing it still holds
        // back is missing from the blob.
        TAdvWriter writer(&plain);
        cell.Store(writer);
    }
    return qiv::vcl::compressBytes(plain.data(), clMax);
}

// Loads a cell from a blob that need not come from a row. It sets neither StoredVersion nor the
// cell's id, unlike loadCell, and returns false for an empty stream with the cell untouched.
bool NodeRepository::readCellBlob(const QByteArray &blob, TAdvCell &cell)
{
    const QByteArray stream = qiv::vcl::decompressBytes(blob);
    if (stream.isEmpty())
        return false;
    loadStream(stream, cell);
    return true;
}

// Expects the stream already decompressed and not empty; callers test both before coming here. The
// buffer is declared before the reader so that it outlives it.
void NodeRepository::loadStream(const QByteArray &stream, TAdvCell &cell)
{
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    TAdvReader reader(&buffer);
    cell.Load(reader);
}

} // namespace qiv::core
