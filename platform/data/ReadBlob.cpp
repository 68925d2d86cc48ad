#include "platform/data/ReadBlob.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/PgStatement.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqliteErrorText.h"
#include "platform/data/SqliteHandle.h"

#include <algorithm>
#include <cstring>

namespace qiv::data {

namespace {

// PostgreSQL's slices: a thirty-second of the value, so that a compressed value, which the
// server inflates up to each slice's end, is inflated some sixteen times over rather than once a
// slice of a few kilobytes; never smaller than this.
constexpr qint64 kSmallestSlice = 64 * 1024;
constexpr qint64 kSlices = 32;

// A blob handle on a SQLite row, closed when it goes; null when the row or its value is not there.
class SqliteBlob
{
public:
    SqliteBlob(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId)
        : m_db(sqliteHandle(connection.database()))
    {
        if (!m_db) {
            m_failure = QStringLiteral("没有打开的 SQLite 数据库");
            return;
        }
        if (sqlite3_blob_open(m_db, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowId, 0, &m_blob) != SQLITE_OK) {
            m_failure = sqliteErrorText(m_db);
            if (m_blob)
                sqlite3_blob_close(m_blob);
            m_blob = nullptr;
        }
    }
    ~SqliteBlob()
    {
        if (m_blob)
            sqlite3_blob_close(m_blob);
    }
    SqliteBlob(const SqliteBlob &) = delete;
    SqliteBlob &operator=(const SqliteBlob &) = delete;

    sqlite3_blob *handle() const { return m_blob; }
    // Why there is no handle.
    QString failure() const { return m_failure; }
    // Reads length bytes from at into data; raises EDatabaseError when SQLite cannot.
    void read(char *data, qint64 length, qint64 at) const
    {
        if (sqlite3_blob_read(m_blob, data, int(length), int(at)) != SQLITE_OK)
            throw EDatabaseError(sqliteErrorText(m_db));
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_blob *m_blob = nullptr;
    QString m_failure;
};

QByteArray readSqlite(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId)
{
    const SqliteBlob blob(connection, table, column, rowId);
    if (!blob.handle())
        throw EDatabaseError(blob.failure());
    QByteArray value(sqlite3_blob_bytes(blob.handle()), Qt::Uninitialized);
    blob.read(value.data(), value.size(), 0);
    return value;
}

QByteArray readPg(SqlConnection &connection, const QString &table, const QString &column, const QString &keyColumn,
                  qint64 key, qint64 length)
{
    // Each slice arrives as its bytes and goes straight to its place: through Qt's driver it
    // came as text of twice its size, was decoded into a copy and copied again, and what each
    // slice left in the allocator's heap stayed behind the value.
    const QByteArray sql = QStringLiteral("SELECT substring(%1 FROM $1 FOR $2) FROM %2 WHERE %3 = $3")
                               .arg(connection.quote(column), connection.quote(table), connection.quote(keyColumn))
                               .toUtf8();
    const qint64 slice = std::max(kSmallestSlice, length / kSlices + 1);
    QByteArray value;
    value.reserve(qsizetype(length));
    while (value.size() < length) {
        const PgStatement piece(connection.database(), sql, {value.size() + 1, std::min(slice, length - value.size()), key}, true);
        // The row changed under the reader: it was not held.
        if (piece.rows() != 1 || piece.isNull(0, 0) || piece.size(0, 0) == 0 || value.size() + piece.size(0, 0) > length)
            throw EDatabaseError(QStringLiteral("读取表 %1 的 %2 时，这一行被改动了").arg(table, column));
        value.append(piece.data(0, 0), piece.size(0, 0));
    }
    return value;
}

} // namespace

bool sqliteBlobHolds(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId, const QByteArray &value)
{
    // A null value or a row that is not there has no handle; the condition decides for those.
    const QVariant length = connection.scalar(
        QStringLiteral("SELECT length(%1) FROM %2 WHERE rowid = ?").arg(connection.quote(column), connection.quote(table)), {rowId});
    if (length.isNull() || length.toLongLong() != value.size())
        return false;
    if (value.isEmpty())
        return true;
    const SqliteBlob blob(connection, table, column, rowId);
    if (!blob.handle())
        return false;
    QByteArray slice(qsizetype(std::min<qint64>(kSmallestSlice, value.size())), Qt::Uninitialized);
    for (qsizetype at = 0; at < value.size(); at += slice.size()) {
        const qsizetype bytes = std::min(slice.size(), value.size() - at);
        blob.read(slice.data(), bytes, at);
        if (std::memcmp(slice.constData(), value.constData() + at, size_t(bytes)) != 0)
            return false;
    }
    return true;
}

std::optional<QByteArray> readBlob(SqlConnection &connection, const QString &table, const QString &column,
                                   const QString &keyColumn, qint64 key)
{
    const QVariant length = connection.scalar(QStringLiteral("SELECT length(%1) FROM %2 WHERE %3 = ?")
                                                  .arg(connection.quote(column), connection.quote(table), connection.quote(keyColumn)),
                                              {key});
    if (length.isNull())
        return std::nullopt;
    if (length.toLongLong() == 0)
        return QByteArray("");
    if (connection.driver() == SqlDriver::SQLite)
        return readSqlite(connection, table, column, key);
    return readPg(connection, table, column, keyColumn, key, length.toLongLong());
}

} // namespace qiv::data
