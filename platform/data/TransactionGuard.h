#pragma once

namespace qiv::data {

class SqlConnection;

// Writes that belong together: begins a transaction (a savepoint inside a caller's transaction)
// and rolls it back when it goes out of scope uncommitted, so an exception between begin and
// commit undoes every write of the group.
//   TransactionGuard guard(connection); ...writes...; guard.commit();
class TransactionGuard
{
public:
    explicit TransactionGuard(SqlConnection &connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();

private:
    SqlConnection &m_connection;
    bool m_done = false;
};

} // namespace qiv::data
