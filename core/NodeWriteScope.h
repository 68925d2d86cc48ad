#pragma once

#include <QtCore/QPointer>

#include <functional>

class TDataSet;

namespace qiv::core {

// One write of a node view to its node table: marks the view busy, unless its caller already did,
// and closes the bound table for the write. When the scope ends, also because a step failed, the
// table is opened again if it was open and the busy mark the scope set is cleared, so a failed
// write leaves the view and its table as it found them.
class NodeWriteScope
{
public:
    // setBusy writes the view's busy state; busy is its state now.
    NodeWriteScope(TDataSet *table, bool busy, std::function<void(bool)> setBusy);
    ~NodeWriteScope();
    NodeWriteScope(const NodeWriteScope &) = delete;
    NodeWriteScope &operator=(const NodeWriteScope &) = delete;

    // Ends the write: reopens the table and clears the mark; a failure to reopen is raised here,
    // where the destructor of a failed write can only leave it behind the first error.
    void finish();

private:
    void restore();

    QPointer<TDataSet> m_table;
    std::function<void(bool)> m_setBusy;
    bool m_setMark = false;
    bool m_reopen = false;
    bool m_done = false;
};

} // namespace qiv::core
