#include "platform/data/TransactionGuard.h"

#include "platform/data/SqlConnection.h"

namespace qiv::data {

TransactionGuard::TransactionGuard(SqlConnection &connection) : m_connection(connection)
{
    m_connection.begin();
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // Unwinding already carries the error that matters; a failed rollback must not replace it.
    }
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}

} // namespace qiv::data
