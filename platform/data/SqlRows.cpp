#include "platform/data/SqlRows.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/PgCursor.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Values.h"

#include <sqlite3.h>

#include <limits>

namespace qiv::data {

SqlRows::SqlRows(QSqlQuery query) : m_query(std::move(query)) {}

SqlRows::SqlRows(sqlite3_stmt *statement) : m_statement(statement) {}

SqlRows::SqlRows(std::unique_ptr<PgCursor> cursor) : m_cursor(std::move(cursor)) {}

SqlRows::SqlRows(SqlRows &&other) noexcept
    : m_query(std::move(other.m_query)), m_statement(other.m_statement), m_cursor(std::move(other.m_cursor)),
      m_finished(other.m_finished)
{
    other.m_statement = nullptr;
}

bool SqlRows::finished() const
{
    return m_finished || (m_cursor && m_cursor->finished());
}

SqlRows::~SqlRows()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

void SqlRows::finish()
{
    m_finished = true;
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    } else if (m_cursor) {
        m_cursor->finish();
    } else {
        m_query.finish();
    }
}

bool SqlRows::next()
{
    if (m_finished)
        return false;
    if (m_cursor)
        return m_cursor->next();
    if (!m_statement)
        return m_query.next();
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement))));
}

bool SqlRows::isNull(int column) const
{
    if (m_cursor)
        return m_cursor->isNull(column);
    if (!m_statement)
        return m_query.isNull(column);
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QVariant SqlRows::value(int column) const
{
    if (m_cursor)
        return m_cursor->value(column);
    if (!m_statement)
        return m_query.value(column);
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
    }
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(m_statement, column);
        return QVariant(QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(m_statement, column)));
    }
    default:
        return QVariant();
    }
}

QVariant SqlRows::value(int column, TFieldType type) const
{
    if (!m_statement)
        return fromDatabase(value(column), type);
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qlonglong n = sqlite3_column_int64(m_statement, column);
        switch (type) {
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return QVariant(int(n));
            return QVariant(n);
        case ftLargeint: case ftUnknown: case ftVariant:
            return QVariant(n);
        default:
            break;
        }
        break;
    }
    case SQLITE_FLOAT:
        switch (type) {
        case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftUnknown: case ftVariant:
            return QVariant(sqlite3_column_double(m_statement, column));
        default:
            break;
        }
        break;
    case SQLITE_TEXT:
        switch (type) {
        case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftFmtMemo: case ftGuid:
        case ftUnknown: case ftVariant: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
        }
        case ftDate: {
            // A date is short ASCII text; anything else takes the general way.
            const auto *text = sqlite3_column_text(m_statement, column);
            const int size = sqlite3_column_bytes(m_statement, column);
            char16_t wide[16];
            if (size > int(std::size(wide)))
                break;
            for (int i = 0; i < size; ++i) {
                if (text[i] >= 0x80)
                    return fromDatabase(value(column), type);
                wide[i] = text[i];
            }
            const QDate date = parseDate(QStringView(wide, size));
            if (date.isValid())
                return QVariant(date);
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    return fromDatabase(value(column), type);
}

} // namespace qiv::data
