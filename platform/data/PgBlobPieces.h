#pragma once

#include "platform/data/BlobOutput.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

namespace qiv::data {

class SqlConnection;

// Sends a value for a bytea column to a PostgreSQL server in pieces as it is written, so that
// neither the whole value nor the text Qt's driver makes of a bound value (hexadecimal, some
// eight times the value while the statement is built) is held: each piece is bound on its own as
// its bytes and kept in a temporary table of the session, and a statement takes the value whole with joined()
// where it would bind it. The value is written from position 0 onward.
class PgBlobPieces : public BlobOutput
{
public:
    // Starts a value; what an earlier value left of its pieces goes. EDatabaseError when the
    // connection cannot keep pieces (another driver).
    explicit PgBlobPieces(SqlConnection &connection);

    // write makes the value on the device, and what is still buffered is sent after it. A piece
    // the server refuses raises EDatabaseError; what write raises goes on.
    static void write(SqlConnection &connection, const std::function<void(QIODevice &)> &write);
    // The value sent, as an expression in place of a bound value.
    static QString joined();
    // Removes the pieces once the statement that took them has run.
    static void clear(SqlConnection &connection);

protected:
    qint64 writeData(const char *data, qint64 length) override;
    void finish() override;

private:
    bool send(const QByteArray &piece);

    SqlConnection &m_connection;
    int m_sent = 0;
    QByteArray m_buffer;
};

} // namespace qiv::data
