/*
 * Streams a value into an existing blob cell through SQLite's incremental blob handle, which can
 * overwrite bytes but not change the cell's size. writeData gathers small adjoining pieces in
 * m_buffer, flushBuffer hands them to writeAt, and finish writes the rest and closes the handle. A
 * failure inside writeData is kept in m_failure and returned as -1; finish turns it into an
 * exception.
 */
#include "platform/data/SqliteBlobOutput.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqliteErrorText.h"
#include "platform/data/SqliteHandle.h"

#include <algorithm>

namespace qiv::data {

namespace {

// What is gathered before it goes to the row's pages: TWriter writes a value a few bytes at a time.
constexpr qsizetype kPiece = 256 * 1024;

} // namespace

SqliteBlobOutput::SqliteBlobOutput(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId)
    : m_db(sqliteHandle(connection.database()))
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("只有 SQLite 数据库能在原处写入数据块"));
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.toUtf8();
    if (sqlite3_blob_open(m_db, "main", tableName.constData(), columnName.constData(), rowId, 1, &m_blob) != SQLITE_OK) {
        // The reason is read at once, before another call on the connection can replace it.
        const QString reason = sqliteErrorText(m_db);
        m_blob = nullptr;
        throw EDatabaseError(reason);
    }
    m_capacity = sqlite3_blob_bytes(m_blob);
    m_buffer.reserve(kPiece);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

SqliteBlobOutput::~SqliteBlobOutput()
{
    // Still open only when finish did not run, for instance after an exception; bytes left in the
    // buffer are then dropped.
    if (m_blob)
        sqlite3_blob_close(m_blob);
}

void SqliteBlobOutput::write(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId,
                             const std::function<void(QIODevice &)> &write)
{
    // The temporary lives to the end of this statement, so its destructor runs even when the
    // callback throws.
    SqliteBlobOutput(connection, table, column, rowId).run(write);
}

qint64 SqliteBlobOutput::writeData(const char *data, qint64 length)
{
    if (!m_failure.isEmpty())
        return -1;
    const qint64 at = pos();
    if (at + length > m_capacity) {
        m_failure = QStringLiteral("写入的数据（%1 字节）超出了行中为它留出的 %2 字节").arg(at + length).arg(m_capacity);
        return -1;
    }
    // The buffer holds one unbroken run. With 262000 bytes gathered, 200 more would pass 262144,
    // so the run goes out first; a seek that leaves a gap or steps back does the same.
    if ((at != m_bufferAt + m_buffer.size() || m_buffer.size() + length > kPiece) && !flushBuffer())
        return -1;
    if (length >= kPiece) {
        // A large piece (an attachment's content) goes straight to the pages, never through the buffer.
        if (!writeAt(data, length, at))
            return -1;
    } else {
        if (m_buffer.isEmpty())
            m_bufferAt = at;
        m_buffer.append(data, length);
    }
    m_reached = std::max(m_reached, at + length);
    return length;
}

bool SqliteBlobOutput::writeAt(const char *data, qint64 length, qint64 at)
{
    // The casts to int lose nothing: writeData admits no range beyond m_capacity, which SQLite
    // itself gives as an int.
    if (sqlite3_blob_write(m_blob, data, int(length), int(at)) == SQLITE_OK)
        return true;
    m_failure = sqliteErrorText(m_db);
    return false;
}

bool SqliteBlobOutput::flushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    if (!writeAt(m_buffer.constData(), m_buffer.size(), m_bufferAt))
        return false;
    m_bufferAt += m_buffer.size();
    // resize(0) keeps the reserved memory for the next run, which clear() would give up.
    m_buffer.resize(0);
    return true;
}

void SqliteBlobOutput::finish()
{
    const bool flushed = flushBuffer();
    close();
    const int closed = sqlite3_blob_close(m_blob);
    // SQLite releases the handle even when closing reports an error, so it is forgotten here to
    // keep the destructor from closing it twice.
    m_blob = nullptr;
    if (!flushed || !m_failure.isEmpty())
        throw EDatabaseError(m_failure);
    if (closed != SQLITE_OK)
        throw EDatabaseError(sqliteErrorText(m_db));
}

} // namespace qiv::data
