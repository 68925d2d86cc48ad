#include "platform/data/ReadBlob.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/PgStatement.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqliteErrorText.h"
#include "platform/data/SqliteHandle.h"

#include <algorithm>

namespace qiv::data {

namespace {

// PostgreSQL's slices: a thirty-second of the value, so that a compressed value, which the
// server inflates up to each slice's end, is inflated some sixteen times over rather than once a
// slice of a few kilobytes; never smaller than this.
constexpr qint64 kSmallestSlice = 64 * 1024;
constexpr qint64 kSlices = 32;

QByteArray readSqlite(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId)
{
    sqlite3 *db = sqliteHandle(connection.database());
    sqlite3_blob *blob = nullptr;
    if (!db || sqlite3_blob_open(db, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowId, 0, &blob) != SQLITE_OK) {
        const QString reason = db ? sqliteErrorText(db) : QStringLiteral("没有打开的 SQLite 数据库");
        if (blob)
            sqlite3_blob_close(blob);
        throw EDatabaseError(reason);
    }
    QByteArray value(sqlite3_blob_bytes(blob), Qt::Uninitialized);
    const int read = sqlite3_blob_read(blob, value.data(), int(value.size()), 0);
    const QString reason = read == SQLITE_OK ? QString() : sqliteErrorText(db);
    sqlite3_blob_close(blob);
    if (read != SQLITE_OK)
        throw EDatabaseError(reason);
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
