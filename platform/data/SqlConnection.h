#pragma once

#include "platform/data/SqlDialect.h"
#include "platform/data/SqlRows.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qiv::data {

class PgReader;

// Where a connection goes: a SQLite file, or a PostgreSQL database on a server.
struct ConnectionTarget
{
    SqlDriver driver = SqlDriver::SQLite;
    QString database; // SQLite: the file path; PostgreSQL: the database name
    QString host;
    int port = 0;
    QString user;
    QString password;

    // Two targets that reach the same database share one connection (same file, same server and
    // database and user); the password takes no part.
    QString key() const;
};

struct ColumnInfo
{
    QString name;
    ColumnType type;
    bool notNull = false;
    bool hasDefault = false;
    bool autoIncrement = false;
};

struct TableInfo
{
    QString name;
    QList<ColumnInfo> columns;
    QStringList keyColumns; // the primary key; for SQLite "rowid" unless the table has none
    bool exists = false;

    const ColumnInfo *column(const QString &name) const;
};

// One open database connection with the SQL rules every part of the system follows: values are
// bound, never pasted into the text; one statement per execution; failures raise EDatabaseError
// with the database's own text; nested transactions become savepoints, so that a failed write
// inside a caller's transaction undoes only itself (PostgreSQL would otherwise refuse every later
// statement of that transaction).
// Every object that works on the same database shares one SqlConnection (see acquire), so that
// they see each other's uncommitted writes and never lock each other out.
class SqlConnection
{
public:
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // The open connection to the target, shared with everyone who holds it; opened on first use.
    // Raises EDatabaseError with the driver's text when it cannot be opened.
    static std::shared_ptr<SqlConnection> acquire(const ConnectionTarget &target);
    // A connection of its own to the target, shared with nobody, with the session's SET statements
    // (settings, see sessionSettings) run on it first: for work on a thread of its own, which opens,
    // uses and destroys it on that thread. It does not switch the SQLite file's journal mode: the
    // program's shared connection does; whichever of the program's connections ends last puts the
    // file back into the rollback journal's mode.
    static std::unique_ptr<SqlConnection> openPrivate(const ConnectionTarget &target, const QStringList &settings = {});
    // The SET statements this session ran (PostgreSQL: the search path and the like), so that a
    // private connection sees the tables this one sees.
    const QStringList &sessionSettings() const { return m_settings; }

    SqlDriver driver() const { return m_target.driver; }
    const ConnectionTarget &target() const { return m_target; }
    QSqlDatabase database() const;
    QString quote(const QString &identifier) const { return quoteIdentifier(identifier, driver()); }
    // What follows a text column in an ORDER BY or a comparison so that Chinese text orders by
    // pinyin (" COLLATE ..."; see ChineseCollation); empty where the database offers no such order
    // (a PostgreSQL server built without ICU).
    QString textCollation() const;

    // Prepares, binds the values in order to the "?" of the text and executes one statement.
    // forwardOnly queries do not keep the rows they have passed.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}, bool forwardOnly = true);
    // The same for a statement that returns no rows; the number of rows it changed.
    int execCommand(const QString &sql, const QVariantList &values = {});
    // A select whose rows are read once, forward; the fast road for reading records (see SqlRows).
    SqlRows select(const QString &sql, const QVariantList &values = {});
    // The first column of the first row, or a null.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // Rows read a page at a time from one statement that stays open between pages. Every write on
    // the connection (and every transaction boundary) first finishes the kept statements, so no
    // write meets an open read; their readers find them finished() and start a new one.
    std::shared_ptr<SqlRows> keep(SqlRows rows);
    // The rows of a select, read forward from one statement that stays open while other
    // statements run on the connection, so a million rows are read once, not page after page from
    // the start: SQLite keeps the statement, PostgreSQL reads a cursor on a second connection (see
    // PgReader); like a kept statement, the next write on this connection ends it. Null when the
    // rows must be read with a statement of their own each time: inside a PostgreSQL transaction
    // (the second connection would not see its writes), or when the second connection cannot read
    // them (a temporary table of this one).
    std::shared_ptr<SqlRows> openCursor(const QString &sql, const QVariantList &values = {});
    // Counts the writes and transaction boundaries on the connection: a reader that saw another
    // value before knows that rows may have come, gone or moved since.
    qint64 writeEpoch() const { return m_writeEpoch; }

    int transactionDepth() const { return m_depth; }
    // Counts the rollbacks (of transactions and of savepoints): a writer that saw another value
    // when it wrote knows that its write may have been undone since.
    qint64 undoEpoch() const { return m_undoEpoch; }
    void begin();
    void commit();
    void rollback();

    // Columns and key of a table or view, read from the database's catalogue and kept until a
    // statement changes the schema.
    const TableInfo &tableInfo(const QString &table);
    QStringList tableNames(bool systemTables = false);
    // The indexes of a table, and the columns of an index in their order.
    QStringList indexNames(const QString &table);
    QStringList indexColumns(const QString &index);

    // Raises the failure of a statement on the database: EDatabaseBusy, with a text that names the
    // SQLite file and what to do, where another program held the file longer than the connection
    // waits for it; else EDatabaseError with the database's own text.
    // A key value another record holds is said in the user's words (nativeCode: the database's
    // own code of the failure, where the driver gives one).
    [[noreturn]] static void raise(const QSqlDatabase &db, const QString &text, const QString &nativeCode = QString());
    // Called on the program's main thread when a statement there starts to wait for a SQLite file
    // that another program holds (with the file), so that the user sees the program wait.
    static void setBusyWaitNotice(std::function<void(const QString &file)> notice);

    // Statements executed so far on this connection (a test hook to see what a call cost).
    qint64 statementCount() const { return m_statements; }

private:
    explicit SqlConnection(ConnectionTarget target);
    void open(bool shared = true);
    // Puts the SQLite file into write-ahead logging, or raises EDatabaseError saying why it cannot.
    void enterWriteAheadLog(QSqlDatabase &db);
    TableInfo readTableInfo(const QString &table);
    // Before a statement or transaction step that may change rows.
    void beforeWrite();

    ConnectionTarget m_target;
    QString m_name; // the QSqlDatabase connection name
    int m_depth = 0;
    qint64 m_statements = 0;
    QHash<QString, TableInfo> m_tables; // by lower-cased table name
    std::vector<std::weak_ptr<SqlRows>> m_kept;
    std::shared_ptr<PgReader> m_reader; // PostgreSQL: the cursors' connection, opened on first use
    QStringList m_settings;             // PostgreSQL: the session's SET statements, for the reader
    qint64 m_writeEpoch = 0;
    qint64 m_undoEpoch = 0;
    QString m_useKey;       // SQLite: the file's key among the program's connections to it
    bool m_counted = false; // SQLite: counted among them (see ~SqlConnection)
    bool m_chineseOrder = false; // the Chinese collation is there (see textCollation)
    // The last statement that failed, kept until its transaction is rolled back: a PostgreSQL
    // statement can only be freed once the failed transaction is over.
    std::optional<QSqlQuery> m_failed;
};

} // namespace qiv::data
