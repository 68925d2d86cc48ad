#include "core/NodeWriteScope.h"

#include "platform/data/TDataSet.h"

namespace qiv::core {

NodeWriteScope::NodeWriteScope(TDataSet *table, bool busy, std::function<void(bool)> setBusy)
    : m_table(table), m_setBusy(std::move(setBusy)), m_setMark(!busy)
{
    if (m_setMark && m_setBusy)
        m_setBusy(true);
    if (m_table && m_table->Active()) {
        m_reopen = true;
        try {
            m_table->Close();
        } catch (...) {
            m_reopen = false;
            restore();
            throw;
        }
    }
}

NodeWriteScope::~NodeWriteScope()
{
    if (m_done)
        return;
    try {
        restore();
    } catch (...) {
        // Unwinding already carries the error that ended the write; the table stays closed and
        // restore has cleared the mark.
    }
}

void NodeWriteScope::finish()
{
    restore();
}

void NodeWriteScope::restore()
{
    m_done = true;
    // The mark goes even when reopening fails: a busy view would ignore its table from then on.
    struct ClearMark
    {
        NodeWriteScope *scope;
        ~ClearMark()
        {
            if (scope->m_setMark && scope->m_setBusy)
                scope->m_setBusy(false);
        }
    } clear{this};
    if (m_reopen && m_table)
        m_table->Open();
}

} // namespace qiv::core
