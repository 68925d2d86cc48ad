#include "platform/data/PgBlobPieces.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/PgStatement.h"
#include "platform/data/SqlConnection.h"

#include <algorithm>

namespace qiv::data {

namespace {

// A piece small beside any message, large enough that a value of tens of megabytes takes some
// hundreds of statements.
constexpr qsizetype kPiece = 64 * 1024;

} // namespace

PgBlobPieces::PgBlobPieces(SqlConnection &connection) : m_connection(connection)
{
    if (connection.driver() != SqlDriver::PostgreSQL)
        throw EDatabaseError(QStringLiteral("只有 PostgreSQL 数据库能分段送出数据块"));
    // A temporary table lives with the session; one made inside a transaction that was rolled
    // back is gone again.
    if (connection.scalar(QStringLiteral("SELECT to_regclass('pg_temp.qiv_blob_pieces') IS NULL")).toBool())
        connection.execCommand(QStringLiteral("CREATE TEMPORARY TABLE qiv_blob_pieces (Seq integer PRIMARY KEY, Piece bytea NOT NULL)"));
    else
        clear(connection);
    m_buffer.reserve(kPiece);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void PgBlobPieces::write(SqlConnection &connection, const std::function<void(QIODevice &)> &write)
{
    PgBlobPieces(connection).run(write);
}

void PgBlobPieces::finish()
{
    if (m_failure.isEmpty())
        send(m_buffer);
    close();
    if (!m_failure.isEmpty())
        throw EDatabaseError(m_failure);
}

QString PgBlobPieces::joined()
{
    return QStringLiteral("(SELECT COALESCE(string_agg(Piece, ''::bytea ORDER BY Seq), ''::bytea) FROM pg_temp.qiv_blob_pieces)");
}

void PgBlobPieces::clear(SqlConnection &connection)
{
    connection.execCommand(QStringLiteral("DELETE FROM pg_temp.qiv_blob_pieces"));
}

qint64 PgBlobPieces::writeData(const char *data, qint64 length)
{
    if (!m_failure.isEmpty())
        return -1;
    // Pieces are appended: a write goes at the end of what was written.
    if (pos() != m_reached) {
        m_failure = QStringLiteral("分段送出的数据块只能依次写入（位置 %1，已写到 %2）").arg(pos()).arg(m_reached);
        return -1;
    }
    for (qint64 done = 0; done < length;) {
        const qint64 part = std::min<qint64>(length - done, kPiece - m_buffer.size());
        m_buffer.append(data + done, part);
        done += part;
        if (m_buffer.size() == kPiece && !send(m_buffer))
            return -1;
    }
    m_reached += length;
    return length;
}

bool PgBlobPieces::send(const QByteArray &piece)
{
    if (piece.isEmpty())
        return true;
    try {
        // The piece goes as its bytes: bound through Qt's driver it went as text some eight times its size.
        const PgStatement insert(m_connection.database(), "INSERT INTO pg_temp.qiv_blob_pieces (Seq, Piece) VALUES ($1, $2)",
                                 {m_sent, piece});
    } catch (const EDatabaseError &e) {
        m_failure = e.Message;
        return false;
    }
    ++m_sent;
    m_buffer.resize(0);
    return true;
}

} // namespace qiv::data
