#pragma once

#include "platform/data/SchemaDialect.h"
#include "platform/data/SchemaRunner.h"
#include "platform/data/SqlConnection.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

namespace qiv::data {

// Runs the schema manager's statements on a database, written for it by SchemaDialect, and reads
// its catalogue. A column change keeps the rows, the other columns, the defaults and the indexes:
// on SQLite it rebuilds the table inside one transaction, on PostgreSQL it alters the column in
// place. Values are converted row by row before anything is written, so a row that cannot be
// converted stops the change with a message that names it, and nothing is left half done.
class SqlSchemaRunner : public SchemaRunner
{
public:
    explicit SqlSchemaRunner(std::shared_ptr<SqlConnection> connection);

    const SchemaDialect &dialect() const { return m_dialect; }
    SqlConnection &connection() const { return *m_db; }

    void run(const SchemaStatement &statement) override;
    bool hasRows(const QString &table) override;
    qint64 rowCount(const QString &table) override;
    bool tableExists(const QString &table) override;
    // PostgreSQL: the table's oid, found through the search path; SQLite: "schema.table" in
    // lower case, the schema being the prefix when it names an attached database, else the first
    // database holding the table in SQLite's own order (temp, main, the attached ones).
    QString tableKey(const QString &table) override;
    bool columnExists(const QString &table, const QString &column) override;
    std::optional<SchemaIndex> indexOn(const QString &table, const QString &column) override;
    void begin() override { m_db->begin(); }
    void commit() override { m_db->commit(); }
    void rollback() override { m_db->rollback(); }

    // The catalogue as the manager shows it, each list sorted: the tables (without the
    // database's own), the views, the procedures and functions (none on SQLite), a table's
    // columns in their order and its index names.
    QStringList tables();
    QStringList views();
    QStringList procedures();
    QList<ColumnInfo> columns(const QString &table);
    QStringList indexes(const QString &table);

private:
    // A new table's name that reads as another table's (in other letter case or width, with
    // letters of another script drawn alike) is refused.
    void refuseLookAlikeTable(const QString &table);
    // A column whose name is another's of the same table, or looks like it ("GrоupName" with a
    // Cyrillic "о" beside "GroupName"), is refused.
    static void refuseLookAlikeColumn(const QString &column, const QStringList &others);

    struct RebuildColumn
    {
        QString name;
        QString declared;
        bool notNull = false;
        QString defaultSql; // as the database keeps it; empty for none
        int keyPosition = 0;
        bool added = false;
    };
    using Updates = QList<QPair<QVariant, QVariant>>; // row (rowid or ctid) -> value to bind

    void addColumn(const SchemaStatement &statement);
    void alterColumn(const SchemaStatement &statement);
    // Raises the message for the first row whose column is null, before the column is made to
    // refuse nulls.
    void checkNoNulls(const QString &table, const QString &column);
    // The rows of the table with their row id, first column and the column's value, in the
    // order the messages count them.
    struct StoredRow
    {
        QVariant rowId;
        QVariant first;
        QVariant value;
    };
    QList<StoredRow> storedRows(const QString &table, const QString &column, QString *firstColumn);
    // SQLite: a new table with the columns that modify leaves, the rows copied (and the values of
    // updateColumn replaced by what convert gives for the copy), the old table dropped, the new
    // one renamed and the indexes made again; one transaction.
    void rebuildSqlite(const QString &table, const std::function<void(QList<RebuildColumn> &)> &modify,
                       const QString &updateColumn = QString(),
                       const std::function<Updates(const QString &)> &convert = {});
    // The first column of every row of a select.
    QStringList firstColumn(const QString &sql);
    QString rowMessage(int position, const QString &firstColumn, const StoredRow &row) const;

    std::shared_ptr<SqlConnection> m_db;
    SchemaDialect m_dialect;
};

} // namespace qiv::data
