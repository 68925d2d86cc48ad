/*
 * Reads the rows of a result one at a time from one of three sources: a raw SQLite statement, a
 * PgCursor or a QSqlQuery. The cursor is used if there is one, then the statement, and the query
 * when both are absent. A caller steps to a row before reading its columns, and what is read from
 * a SQLite statement is copied out, so it outlives the next step. Reading with a field type
 * converts the common SQLite cases directly and leaves the rest to fromDatabase.
 */
#include "platform/data/SqlRows.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/PgCursor.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteErrorText.h"
#include "platform/data/Values.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace qiv::data {

SqlRows::SqlRows(QSqlQuery query) : m_query(std::move(query)) {}

// Takes ownership: the statement is finalized here, by finish() or the destructor, so the caller
// must not finalize it.
SqlRows::SqlRows(sqlite3_stmt *statement) : m_statement(statement) {}

SqlRows::SqlRows(std::unique_ptr<PgCursor> cursor) : m_cursor(std::move(cursor)) {}

SqlRows::SqlRows(SqlRows &&other) noexcept
    : m_query(std::move(other.m_query)), m_statement(other.m_statement), m_cursor(std::move(other.m_cursor)),
      m_finished(other.m_finished)
{
    // Both objects would otherwise finalize the same statement.
    other.m_statement = nullptr;
}

bool SqlRows::finished() const
{
    // For a statement or a query this turns true only through finish(); running out of rows does
    // not set it.
    return m_finished || (m_cursor && m_cursor->finished());
}

SqlRows::~SqlRows()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

void SqlRows::finish()
{
    // With m_statement cleared below, next() would fall through to the empty m_query; this flag
    // stops it first.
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
    sqlite3 *db = sqlite3_db_handle(m_statement);
    // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT, 517,
    // masks to 5, SQLITE_BUSY. So each kind of busy raises EDatabaseBusy, which callers can tell
    // from other errors.
    if ((rc & 0xff) == SQLITE_BUSY)
        throw EDatabaseBusy(msg::databaseBusy(QString::fromUtf8(sqlite3_db_filename(db, "main")), QString::fromUtf8(sqlite3_errmsg(db))));
    throw EDatabaseError(sqliteErrorText(db));
}

bool SqlRows::isNull(int column) const
{
    if (m_cursor)
        return m_cursor->isNull(column);
    if (!m_statement)
        return m_query.isNull(column);
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

namespace {

QString sqliteText(sqlite3_value *value)
{
    // The text is asked for before its size, because the call may convert the value to UTF-8 and
    // the byte count must be that of the converted form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// yyyy-MM-dd, the form dates are written in: read from the bytes; nullopt for any other text.
std::optional<QDate> isoDate(const unsigned char *text, int size)
{
    const auto digit = [text](int i) { return text[i] >= '0' && text[i] <= '9'; };
    const auto number = [text](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (text[i] - '0');
        return n;
    };
    // The size is tested first, so the fixed positions read here and below lie within the text.
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!digit(i))
            return std::nullopt;
    // Digits alone do not make a date: "2024-02-30" gets here and gives an invalid QDate, not
    // nullopt, so the caller also checks isValid().
    return QDate(number(0, 4), number(5, 2), number(8, 2));
}

// A column's value as SQLite keeps it.
QVariant sqliteValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(sqliteText(value));
    case SQLITE_BLOB: {
        const void *blob = sqlite3_value_blob(value);
        // QByteArray copies the bytes, as SQLite's buffer does not last beyond the next step.
        return QVariant(QByteArray(static_cast<const char *>(blob), sqlite3_value_bytes(value)));
    }
    default:
        return QVariant();
    }
}

} // namespace

QVariant SqlRows::value(int column) const
{
    if (m_cursor)
        return m_cursor->value(column);
    if (!m_statement)
        return m_query.value(column);
    return sqliteValue(sqlite3_column_value(m_statement, column));
}

QVariant SqlRows::value(int column, TFieldType type) const
{
    if (!m_statement)
        return fromDatabase(value(column), type);
    // One call per column: each sqlite3_column_* call takes the connection's lock and looks the
    // column up again, and a scan reads every column of every row. The value is read at once, on
    // the connection's own thread, as SQLite asks of the values sqlite3_column_value gives.
    sqlite3_value *v = sqlite3_column_value(m_statement, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qlonglong n = sqlite3_value_int64(v);
        switch (type) {
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
            // SQLite integers have up to 64 bits whatever the column's declared type: 3000000000
            // in an ftInteger field stays a qlonglong instead of being cut to an int.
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
            return QVariant(sqlite3_value_double(v));
        default:
            break;
        }
        break;
    case SQLITE_TEXT:
        switch (type) {
        case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftFmtMemo: case ftGuid:
        case ftUnknown: case ftVariant:
            return QVariant(sqliteText(v));
        case ftDate: {
            const auto *text = sqlite3_value_text(v);
            const int size = sqlite3_value_bytes(v);
            if (const std::optional<QDate> iso = isoDate(text, size); iso && iso->isValid())
                return QVariant(*iso);
            // Another form of date is short ASCII text too; anything else takes the general way.
            char16_t wide[16];
            // Longer text, such as the 19 characters of "2024-03-15 10:20:30", would not fit the
            // buffer; the break leads to the general conversion at the end.
            if (size > int(std::size(wide)))
                break;
            for (int i = 0; i < size; ++i) {
                // Below 0x80 a UTF-8 byte equals its UTF-16 unit, so widening byte by byte is
                // enough. Other text returns from here directly, since a break would leave only
                // the loop.
                if (text[i] >= 0x80)
                    return fromDatabase(sqliteValue(v), type);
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
    // Reached by pairings without a short path, such as an integer stored in an ftFloat field, and
    // by dates that parseDate did not accept.
    return fromDatabase(sqliteValue(v), type);
}

} // namespace qiv::data
