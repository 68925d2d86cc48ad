#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVariantList>

class QSqlDatabase;
struct pg_result;

namespace qiv::data {

struct PgClient;

// A statement run on a connection of Qt's driver for PostgreSQL with the protocol's own parameters
// ($1, $2, ...), which Qt cannot bind to some statements (DECLARE): bytes are bound as they are,
// not as the text of some eight times their size that Qt's driver writes of them, and a row's
// values come in the protocol's binary form when binaryRows, so that a bytea arrives as its bytes
// rather than as text of twice its size. Values bind as they bind through Qt's driver.
class PgStatement
{
public:
    // Raises EDatabaseError in the server's words when it fails, or when the connection is none
    // of PostgreSQL's or its client library cannot be found.
    PgStatement(const QSqlDatabase &db, const QByteArray &sql, const QVariantList &values, bool binaryRows = false);
    ~PgStatement();
    PgStatement(const PgStatement &) = delete;
    PgStatement &operator=(const PgStatement &) = delete;

    int rows() const;
    bool isNull(int row, int column) const;
    // The value's bytes, valid while the statement is.
    const char *data(int row, int column) const;
    int size(int row, int column) const;

private:
    const PgClient *m_pq = nullptr;
    pg_result *m_result = nullptr;
};

} // namespace qiv::data
