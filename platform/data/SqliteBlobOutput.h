#pragma once

#include "platform/data/BlobOutput.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

struct sqlite3;
struct sqlite3_blob;

namespace qiv::data {

class SqlConnection;

// Writes a value into a blob column of one row of a SQLite database in place: the row holds as
// many zero bytes as the value has (zeroblob), and the value goes into the row's pages a piece at a
// time as it is written, so that neither the whole value nor SQLite's copy of the row is held (a
// value bound whole is copied once more into the row SQLite makes of it). The value is written
// from position 0, with seeks back into what was written allowed; size() is how far it reaches.
class SqliteBlobOutput : public BlobOutput
{
public:
    // Opens the column of the row rowId for writing; EDatabaseError when it cannot (another
    // driver, no such row).
    SqliteBlobOutput(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId);
    ~SqliteBlobOutput() override;

    // write makes the value on the device; what is still buffered is written after it and the
    // blob closed. A value that does not fit the row's zeroblob, or a write the database
    // refuses, raises EDatabaseError; what write raises goes on.
    static void write(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId,
                      const std::function<void(QIODevice &)> &write);

protected:
    qint64 writeData(const char *data, qint64 length) override;
    void finish() override;

private:
    bool flushBuffer();
    bool writeAt(const char *data, qint64 length, qint64 at);

    sqlite3 *m_db = nullptr;
    sqlite3_blob *m_blob = nullptr;
    qint64 m_capacity = 0;
    QByteArray m_buffer;
    qint64 m_bufferAt = 0;
};

} // namespace qiv::data
