#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QVariant>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <memory>

struct sqlite3_stmt;

namespace qiv::data {

class PgCursor;

// The rows of an executed select, read forward once. For SQLite the rows come straight from the
// library (the reading of a dataset's blocks is most of a table scan, and Qt's general result
// layer doubles it: bench/bench_dataset); otherwise, and when column details are needed, they
// come through QSqlQuery, or page by page from a PostgreSQL cursor. Values: integers as
// qlonglong, floats as double, text as QString, BLOBs as QByteArray (other drivers: as Qt
// delivers them).
class SqlRows
{
public:
    explicit SqlRows(QSqlQuery query);
    explicit SqlRows(sqlite3_stmt *statement); // takes ownership
    explicit SqlRows(std::unique_ptr<PgCursor> cursor);
    SqlRows(SqlRows &&other) noexcept;
    SqlRows &operator=(SqlRows &&other) = delete;
    ~SqlRows();

    bool next();
    // Ends the reading now (the statement is freed); finished() tells the reader afterwards.
    void finish();
    bool finished() const;
    bool isNull(int column) const;
    QVariant value(int column) const;
    // The value as fromDatabase(value(column), type) gives it; what SQLite keeps in the type's own
    // form (integers, floats, text, ISO dates) is made straight from the statement, without the
    // raw value in between, since every column of every record read passes here.
    QVariant value(int column, TFieldType type) const;
    // Only for rows read through QSqlQuery.
    bool isSelect() const { return m_query.isSelect(); }
    QSqlRecord record() const { return m_query.record(); }

private:
    QSqlQuery m_query;
    sqlite3_stmt *m_statement = nullptr;
    std::unique_ptr<PgCursor> m_cursor;
    bool m_finished = false;
};

} // namespace qiv::data
