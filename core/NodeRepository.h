#pragma once

#include "core/BranchVersion.h"

#include "platform/text/Exception.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class TAdvCell;
class TDataSet;
class TTable;

namespace qiv::data {
class SqlConnection;
}

// A node operation the table's contents forbid (a paste into the node's own subtree, an id that
// does not fit); the message is for the user and nothing has been written.
QIV_DECLARE_EXCEPTION(ENodeError, Exception)

namespace qiv::core {

class DesignVersion;

// The columns of a node table, under the names the main window binds. A column named empty is
// one the table does not have: it is neither read nor written.
struct NodeColumns
{
    QString id = QStringLiteral("NodeID");
    QString parent = QStringLiteral("ParentID");
    QString display = QStringLiteral("Display");
    QString type = QStringLiteral("NodeType");
    QString index = QStringLiteral("NodeIndex");
    QString cell = QStringLiteral("CellData");
    QString info = QStringLiteral("IsToolButton");
    // The depth of the node (0 at the top), kept by the trees of self-referencing tables.
    QString level;
};

// The order of a node's children.
enum class NodeOrder { ByIndex, ByKindThenIndex, ByKindThenDisplay, ByDisplay };

// One node row without its cell.
struct NodeRow
{
    int id = 0;
    int parentId = 0; // 0 for a node at the top
    QString display;
    int type = 0;
    int index = 0;
    QString info;
    int level = 0;
};

// Every statement on a node table, for the node views and the node functions of the expressions.
// All of them go to the database the table belongs to (its master/detail links and the id counter
// included), bind every value, and run a multi-row change as one transaction: it happens whole or
// not at all. Nothing is cached; each call reads or writes the rows as they are now.
class NodeRepository
{
public:
    NodeRepository(QString databaseName, QString table, NodeColumns columns = {});
    // The repository of the table a view is bound to.
    static NodeRepository ofTable(const TTable &table, const NodeColumns &columns = {});
    // The repository of any table a tree shows (an engine or an ADO table, on its database): a
    // plain one, whose rows have no master/detail links or dictionary rows to keep in step and
    // whose new ids are the highest id + 1. Raises EDatabaseError for another kind of dataset.
    static NodeRepository ofBoundTable(TDataSet &table, const NodeColumns &columns);

    const QString &databaseName() const { return m_databaseName; }
    const QString &table() const { return m_table; }
    // The master/detail links of the table's nodes: the local copy beside the local node table,
    // SysDatabaseName + "_MasterDetail" otherwise.
    QString masterDetailTable() const;
    // The id counters: SysDatabaseName + "_setup".
    QString counterTable() const;

    // Without read, inserts the row (the cell column empty): ENodeError, and nothing written, when
    // a row has its id already (another program's new row is never written over). With read (the
    // row as a view read it), only the caption, kind, information and parent that differ from
    // read's are written, and only while each still holds read's value (a null caption is not
    // compared): EDesignChanged when another program changed one since, ENodeError when it deleted
    // the row; nothing is written then. What another program changed in the other columns stays
    // (a move keeps its rename). A new parent is held as insertRow's is; the row's number among
    // its siblings and its level are moveRow's and setLevels'. A new caption that cannot be a
    // node's name (displayLength) is refused with ENodeError, and so is a new row or a new parent
    // below a parent another program deleted, and a parent at or below the row itself.
    void saveRow(const NodeRow &row, const std::optional<NodeRow> &read = std::nullopt);
    // The most characters a node's caption may have: its column's length.
    static int displayLength();
    // The row's information text as stored now, with its version (what saveInfo compares with);
    // nothing when no row has the id.
    struct StoredInfo
    {
        QString info;
        QByteArray version;
    };
    std::optional<StoredInfo> storedInfo(int id);
    // Writes the information text only while the row still holds what read says (storeRowAsRead):
    // EDesignChanged when another program stored it since, ENodeError when it deleted the row;
    // nothing written then.
    void saveInfo(int id, const QString &info, DesignVersion &read);
    // Writes the cell's stream, compressed unless plain, into the row's cell column, only over the
    // bytes the cell was read from or last stored as (its StoredVersion, then the bytes written):
    // EDesignChanged, and nothing written, when another program stored the cell since; ENodeError
    // when no row has the id.
    void saveCell(int id, TAdvCell &cell, bool plain = false);
    // The row's cell column as stored; nothing when no row has the id.
    std::optional<QByteArray> storedCell(int id);
    // The cell an editor or a run opens: held while it is still what the row holds, or while it
    // holds a design not yet stored (whose store asks about the other's); otherwise the row's cell
    // read into a new cell from create, which the caller then owns. held also when the row is
    // gone or its cell empty.
    TAdvCell *freshCell(int id, TAdvCell *held, const std::function<TAdvCell *()> &create);
    // The row's cell stream, decompressed; empty when the column is; nothing when no row has the id.
    std::optional<QByteArray> cellStream(int id);
    // Reads the row's cell into cell, or into create() when cell is null; the cell read, or null when
    // the row is missing, its stream is empty or create gives nothing. create's cell belongs to
    // whoever create gave it to. A data cell read takes the row's id as its cell id.
    TAdvCell *loadCell(int id, TAdvCell *cell, const std::function<TAdvCell *()> &create);
    std::optional<NodeRow> row(int id);
    // The rows under parentId, by their index (or in the order asked for).
    QList<NodeRow> children(int parentId, NodeOrder order = NodeOrder::ByIndex);
    // The same by kind, then index, so folders come first, as the views and the menu show them.
    QList<NodeRow> childrenByKind(int parentId);
    // Every row of the table without its cell, by kind, then index, so folders come first among
    // their siblings: one read for a whole tree, never touching a cell blob.
    QList<NodeRow> allRows();
    // The id and every id below it in the table, shown by a view or not, each after those of its
    // children; empty when no row has the id.
    QList<int> subtreeIds(int id);

    // Writes a new row under row.parentId before the sibling beforeId (last when none) with the
    // cell blob (none when empty), and numbers the siblings in their order; one transaction.
    // ENodeError, and nothing written, when another program deleted the parent (also while this
    // write waited for its delete): the parent is held until the write ends. So are moveRow's
    // and copySubtree's new parents.
    void insertRow(const NodeRow &row, std::optional<int> beforeId, const QByteArray &blob);
    // Moves the row under newParentId before the sibling beforeId (last when none) and numbers the
    // siblings it left and those it joined; one transaction. ENodeError, and nothing written, when
    // the new parent is the row itself or below it, or the row is gone; EDesignChanged when
    // readParent is given and the row is no longer under it (another program moved it).
    void moveRow(int id, int newParentId, std::optional<int> beforeId, std::optional<int> readParent = std::nullopt);
    // The highest id + 1, or 1 for an empty table.
    int nextFreeId();
    // Writes the level of the row id and of every row below it, its depth from there on, in one
    // transaction: a moved branch keeps levels that agree with where it now stands.
    void setLevels(int id, int level);

    // A new node id: CompanyCode + VersionNo + the counter keyed by CompanyName, as one integer. The
    // counter is read and advanced in one transaction, so two programs never draw the same value; an
    // id that is not a 32-bit integer raises ENodeError and leaves the counter where it was.
    int newNodeId();
    // Deletes the rows, their master/detail links and their query-entry dictionary rows; all or,
    // when a statement fails, none. Each row of readParents (id to the parent a view read it under)
    // must still be there: ENodeError when another program deleted it, EDesignChanged when it
    // moved it, and nothing deleted.
    void deleteRows(const QList<int> &ids, const QHash<int, int> &readParents = {});
    // What a delete of branches (each row with every row below it, shown by a view or not) and of
    // rows (each alone) would remove, as stored now: each row's parent, caption, kind, information
    // and a digest of its cell. shownParents (id to the parent a view shows it under) stands in
    // for the parent read, so that a row another program moved since the view read it differs.
    BranchVersion deletionVersion(const QList<int> &branches, const QList<int> &rows = {},
                                  const QHash<int, int> &shownParents = {});
    // Deletes those rows, their master/detail links and their query-entry dictionary rows, only
    // while they are still what read (deletionVersion's bytes) says, compared in the delete's own
    // transaction: ENodeError when a row of branches or rows is gone; EDesignChanged when another
    // program added a row below, changed, moved or took one away since, its detail naming the
    // first such row and its stored the rows as they are now (what a delete over them expects);
    // nothing deleted then.
    void deleteAsRead(const QList<int> &branches, const QList<int> &rows, const DesignVersion &read);
    // Copies the row oldId, its master/detail links, its query-entry dictionary rows and every row
    // below it (shown or not) under newParentId with new ids, in one transaction; the new id of the
    // copy of oldId. A parent inside the copied subtree raises ENodeError before anything is
    // written. With a level column and topLevel given, the copies get their new depths, topLevel
    // for the copy of oldId.
    int copySubtree(int newParentId, int oldId, int topLevel = -1);
    // copySubtree for each id in turn, all in one transaction: every copy is made or none.
    void copySubtrees(int newParentId, const QList<int> &oldIds);

    // The stored form of a cell: its stream, compressed at the highest level.
    static QByteArray cellBlob(TAdvCell &cell);
    // Loads cell from a stored blob (compressed or, as old rows hold it, plain); false, and the cell
    // untouched, when the blob holds no stream.
    static bool readCellBlob(const QByteArray &blob, TAdvCell &cell);

private:
    std::shared_ptr<data::SqlConnection> connection() const;
    // The columns of a row read, absent ones as NULL, in the order readRow takes them.
    QString rowColumns(data::SqlConnection &c) const;
    int maxIdPlusOne(data::SqlConnection &c);
    int drawCounter(data::SqlConnection &c, const QString &key);
    bool isBelow(data::SqlConnection &c, int candidate, int ancestor);
    // Holds the row parentId against a delete until the transaction open on c ends; ENodeError,
    // naming the row id that was to go below it, when another program deleted it. A parent of 0
    // or below is the top, which no delete takes away.
    void holdParent(data::SqlConnection &c, int parentId, int id);
    // Gives id the parent (held: holdParent) and numbers the parent's rows with id before beforeId
    // (last when none).
    void placeAmongSiblings(data::SqlConnection &c, int id, int parentId, std::optional<int> beforeId);
    void numberSiblings(data::SqlConnection &c, int parentId);
    // Raises as deleteRows says unless the row id is under parentId; locks the row for the change.
    void expectUnder(data::SqlConnection &c, int id, int parentId);
    // The rows, their links and dictionary rows; the caller opens the transaction.
    void deleteIds(data::SqlConnection &c, const QList<int> &ids);
    BranchVersion readDeletion(data::SqlConnection &c, const QList<int> &branches, const QList<int> &rows,
                               const QHash<int, int> &shownParents = {});
    // The quoted query-entry dictionary when it is a table of c's database; empty otherwise.
    QString queryDictionaryOn(data::SqlConnection &c) const;
    static void copyDictionaryRows(data::SqlConnection &c, const QString &dict, int oldId, int newId);
    static void loadStream(const QByteArray &stream, TAdvCell &cell);

    QString m_databaseName;
    QString m_table;
    NodeColumns m_columns;
    // Set for a plain repository: its own connection, no links, ids from the highest id.
    std::shared_ptr<data::SqlConnection> m_connection;
};

} // namespace qiv::core
