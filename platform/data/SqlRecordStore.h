#pragma once

#include "platform/data/RecordSlots.h"
#include "platform/data/RecordStore.h"
#include "platform/data/SortColumn.h"
#include "platform/data/SourceFilter.h"
#include "platform/data/SqlConnection.h"

#include <QtCore/QBitArray>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

namespace qiv::data {

// What a SQL dataset reads: a table (in an order, with conditions) or the rows of a query.
struct SqlSource
{
    enum class Kind { Table, Query };
    using Condition = RecordCondition;

    std::shared_ptr<SqlConnection> connection;
    Kind kind = Kind::Table;
    QString table;           // the table read (Table) or written back to (Query; empty: read-only)
    QStringList order;       // Table: the order columns
    bool descending = false; // Table: read in the reverse of the order (and of the key)
    QList<Condition> conditions; // Table: master/detail equality, range bounds
    QString sql;             // Query: the text with "?" placeholders
    QVariantList params;     // Query: their values
    QList<SortColumn> sort;  // Query: the order its rows are read in (checked against its columns)
    bool readOnly = false;   // refuse writes
    int blockSize = 0;       // rows of the first block (0: the default)
};

// Records from a SQL database, read in blocks as the cursor gets to them, so that opening a table
// of a million rows reads one block. A table is read in blocks that each continue after the last
// row read, in the order of the order columns and the key (each block a statement of its own, run
// to completion); a query is read forward from one statement kept open between its pages (see
// SqlConnection::openCursor). The last record is read from the end without reading what lies
// before it: a table backwards in its order, a query by its count; the records between are read
// when they are needed (see RecordSlots).
// Each record is identified by its key (the SQLite rowid, or the primary key), so bookmarks and
// positions survive inserts and deletes; only a window of records around the ones used keeps its
// values in memory, the others are read again by key when they are needed.
// A query writes back only when it reads one base table (see simpleSelect) whose key it can
// select; any other query is read-only. A filter's condition given to setSourceFilter goes into
// the WHERE clause of every reading and counting.
class SqlRecordStore : public RecordStore, public SourceFilter
{
public:
    explicit SqlRecordStore(SqlSource source);

    void open() override;
    const QList<StoreColumn> &columns() const override { return m_columns; }
    int known() const override { return m_slots.size(); }
    bool complete() const override { return m_complete; }
    bool fetchTo(int index) override;
    bool fetchLast() override;
    Record record(int index) override;
    QVariant identity(int index) override;
    int indexOf(const QVariant &identity) override;
    int count() override;

    bool canModify() const override { return m_readOnlyReason.isEmpty(); }
    QString readOnlyReason() const override { return m_readOnlyReason; }
    int insert(int position, const Record &values, const QBitArray &assigned, const WriteCheck &check) override;
    int update(int index, const Record &original, const Record &values, const QBitArray &changed) override;
    void remove(int index, const Record &original) override;
    std::optional<Record> readAgain(int index, bool keep) override;
    bool holdRecord(int index, const QList<int> &columns, const QVariantList &values) override;
    void reset() override;

    SqlDriver sourceDriver() const override;
    QString sourceColumn(int column) const override;
    void setSourceFilter(const SqlCondition &condition) override;

    // Records whose values are kept in memory at most (the rest are read again when needed).
    static constexpr int kKeptRecords = 8192;

private:
    using Slot = RecordSlots::Slot;
    struct KnownKeys
    {
        std::unordered_set<qint64> integers;
        QSet<QString> others;
        bool contains(const QVariant &key, bool integer, const QString &text) const;
    };
    struct Taken
    {
        int raw = 0;   // rows read from the source
        int taken = 0; // of them, records added
    };

    void openTable();
    // The query's rows in the requested order (sortClause), for every reading of rows.
    QString sortedQuery() const { return filteredQuery() + m_sortClause; }
    void buildSortClause();
    void openQuery();
    // Reads on after the head: to the end, or into the gap up to the tail.
    void fetchBlock();
    void fetchTableBlock(int rows);
    void fetchQueryPage(int rows);
    // Appends the rows of an executed query (key columns first) that pass and are new here to the
    // head, at most limit of them. Rows whose key is in skip are passed over (read, not taken); a
    // row of the tail ends the reading, the gap being used up.
    Taken takeRows(SqlRows &rows, int limit = std::numeric_limits<int>::max(), const KnownKeys *skip = nullptr);
    // Query: the next page after the data changed under the rows read so far: the query from its
    // start, past every row already here.
    void rescanQueryPage(int rows);
    // The query's rows from the row after the head on, read forward from one kept statement.
    std::shared_ptr<SqlRows> queryCursor(qint64 offset);
    // Whether the last records can be read without those before them: the number of records is
    // known to the database (no test of records here) and a query can be read from an offset.
    bool canReadFromTheEnd() const;
    // Reads the block of records before the tail (the last block, first of all).
    void readTailBlock(bool first);
    void readTableTailBlock(int rows, bool first);
    void readQueryTailBlock(int rows, bool first);
    // Reads the records of the gap up to the position, from the nearer end.
    void readGapAt(int position);
    // The gap cannot be read further: its positions are given up (first block of the tail) or
    // kept as empty records (records someone else deleted meanwhile).
    void giveUpGap(bool first);
    Slot holeSlot();
    bool isHole(qint64 slotKey) const;
    // The table's seek conditions: the rows after the head's last (">") or before the tail's first
    // ("<"), in the order of the order columns and the key.
    QString seekCondition(const Record &order, const QVariant &key, const QString &op, bool plainBound,
                          QVariantList &binds) const;
    // The order of the reading (backwards: its reverse), and the comparison that finds the rows
    // after (aheadOp) or before (behindOp) a row in it, for seekCondition.
    QStringList orderTerms(bool backwards) const;
    QString aheadOp() const { return m_source.descending ? QStringLiteral("<") : QStringLiteral(">"); }
    QString behindOp() const { return m_source.descending ? QStringLiteral(">") : QStringLiteral("<"); }
    // An order column as the table's reads name it: text in the Chinese collation.
    QString orderColumn(int column) const;
    QVariant keyOf(const SqlRows &rows) const;
    Record dataOf(const SqlRows &rows) const;
    void rememberFrontier(const Record &data, const QVariant &key, bool tail);
    void evictFarFrom(int index);
    void reload(int index);
    // The row with the key as the source shows it now; an empty record when it is gone.
    Record readBack(const QVariant &key);
    QString keyText(const QVariant &key) const;
    QVariant keyOfSlot(qint64 slotKey) const;
    qint64 slotKey(const QVariant &key);
    QString keyCondition(const QString &qualifier, QVariantList &binds, const QVariant &key) const;
    QString tableSelect() const;
    QString conditionsSql(QVariantList &binds) const;
    QString wrappedQuery() const;
    // The query's rows that meet the source filter, and the values its text binds.
    QString filteredQuery() const;
    QVariantList filteredParams() const;
    // Whether a record read from the source passes (the source filter may have tested it).
    bool passesRead(const Record &record) const;
    QVariant bindValue(const QVariant &value, int column) const;
    int columnIndex(const QString &name) const;
    int firstBlock() const;
    void checkWritable() const;
    // Inside a write's transaction: the columns of the row with the key as stored now, converted
    // as records are read (the other columns null), the row locked until the transaction ends;
    // nothing when it is gone.
    enum class RowLock { Update, Share };
    std::optional<Record> lockedRow(const QVariant &key, const QList<int> &columns, RowLock lock);
    // Inside the write's transaction: reads the row with the key, locked until the transaction
    // ends, and raises msg::changedByOthers when it is gone or one of the columns no longer holds
    // the value of original. Returns the columns' values as read.
    Record checkUnchanged(const QVariant &key, const Record &original, const QList<int> &columns);
    // Places a record just written (inserted, or moved by an update of its order) where the
    // table's order puts it, or at the requested position where that order cannot be told (a
    // query, a test of records here). A record that belongs among those not read yet is left for
    // the reading to reach. Returns its position.
    int placeWritten(const QVariant &key, const Record &data, int requested);
    // After a committed write: the record as the source shows it now, or as written where it
    // cannot be read back (another program holds the file); placed as placeWritten does, or at
    // the requested position where the reads that would tell its place fail. The write is kept
    // whatever these reads answer, so they never report it as failed.
    Record writtenRecord(const QVariant &key, const Record &values);
    int placeCommitted(const QVariant &key, const Record &data, int requested);
    // Opens the gap up to the last record and reads the last block, as a jump to the end does.
    void openGapToTheEnd(int total);
    // After a write of the columns: inside a caller's transaction, what they held before, for the
    // case that a rollback undoes the write (see m_provisional).
    void noteWrite(const QVariant &key, const Record &before, const QList<int> &columns, bool inTransaction);

    SqlSource m_source;
    std::shared_ptr<SqlConnection> m_db;
    QList<StoreColumn> m_columns;
    QStringList m_writeColumns; // per column: the table column it writes to (empty: not written)
    QStringList m_keyColumns;   // the key's columns in the table ("rowid" for SQLite tables)
    QList<int> m_keyData;       // per key column: its position among the data columns, or -1
    QList<int> m_orderData;     // per order column: its position among the data columns
    QString m_readOnlyReason;
    QString m_querySql;         // Query: the text with the key columns put in front
    bool m_queryPaged = true;   // Query: whether the text can be read in pages
    bool m_keyed = false;

    RecordSlots m_slots;
    bool m_integerKeys = true;          // each key is one integer (a rowid, an integer key, an ordinal)
    std::vector<QVariant> m_keyValues;  // the other keys, appended as records are read
    qint64 m_holeKey = 0;               // the key of records gone from the gap (see holeSlot)
    bool m_hasHoleKey = false;
    bool m_complete = false;
    int m_blockRows = 0;
    int m_tailBlockRows = 0;
    QString m_sortClause;   // Query: " ORDER BY ..." of the requested order, or empty
    Record m_lastOrder;     // Table: order values of the head's last row read
    QVariant m_lastKey;     // Table: key of the head's last row read
    bool m_started = false; // Table: a block has been read
    Record m_firstOrder;    // Table: order values of the tail's first row read
    QVariant m_firstKey;    // Table: its key
    bool m_tailStarted = false;
    bool m_tailPastBound = false; // Table: reading back has passed the first order column's values
    KnownKeys m_tailKeys;   // Query: keys of the records of the tail
    qint64 m_rawRows = 0;   // Query: rows read from the query so far
    std::vector<Record> m_pending; // Query: the first page, read by open()
    std::vector<QVariant> m_pendingKeys;
    bool m_hasPending = false;
    // Query: the statement the pages are read from, kept open between pages (reading page after
    // page by offset would read the skipped rows again each time).
    std::shared_ptr<SqlRows> m_cursor;
    qint64 m_readEpoch = 0; // Query: the connection's write epoch when the rows were read
    QSet<QString> m_written; // keys of records written here, so a later block does not add them again
    int m_cachedCount = -1;
    SqlCondition m_filter;  // the part of the dataset's filter the database tests
    // Records written inside a caller's transaction (by key text): the values the written columns
    // had before, and the connection's undo epoch then. After a rollback the user's record still
    // shows the undone write; a column found as it was before is not someone else's change.
    struct Provisional
    {
        Record before;
        QBitArray changed;
        qint64 undoEpoch = 0;
    };
    QHash<QString, Provisional> m_provisional;
};

} // namespace qiv::data
