/*
 * Keeps the process-wide current cell and signals when it changes or is destroyed.
 */
#include "core/CurrentCell.h"

#include "core/TCustomDBCell.h"

namespace qiv::core {

TCustomDBCell *CurrentCell::cell() const
{
    return m_cell;
}

void CurrentCell::setCell(TCustomDBCell *cell)
{
    if (m_cell == cell)
        return;
    // Without this, destroying the previous cell later would clear the newer one.
    disconnect(m_destroyed);
    m_cell = cell;
    if (cell)
        m_destroyed = connect(cell, &QObject::destroyed, this, [this] {
            m_cell = nullptr;
            emit changed(nullptr);
        });
    emit changed(cell);
}

CurrentCell &currentCell()
{
    static CurrentCell owner;
    return owner;
}

} // namespace qiv::core
