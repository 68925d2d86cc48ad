/*
 * Ties a cell to its node by the cell's Parent: attachCell sets it, and the destructor frees only
 * a cell that still names this payload.
 */
#include "core/NodePayload.h"

#include "core/TAdvCell.h"

#include <memory>

namespace qiv::core {

NodePayload::NodePayload() = default;

NodePayload::~NodePayload()
{
    if (m_cell && m_cell->Parent() == this) {
        TAdvCell *cell = m_cell;
        cell->SetParent(nullptr);
        delete cell;
    }
}

void NodePayload::attachCell(TAdvCell *cell)
{
    if (m_cell == cell)
        return;
    // A cell held before would otherwise be lost, still naming this payload as its parent.
    std::unique_ptr<TAdvCell> replaced;
    if (m_cell && m_cell->Parent() == this) {
        m_cell->SetParent(nullptr);
        // Freed on return, after the new cell is in place.
        replaced.reset(m_cell);
    }
    m_cell = cell;
    if (!cell)
        return;
    cell->SetParent(this);
    cell->SetLinked(true);
}

void NodePayload::assignPayload(const NodePayload &other)
{
    m_nodeId = other.m_nodeId;
    m_nodeType = other.m_nodeType;
    // Parent is left alone, so this payload refers to the cell without freeing it later.
    m_cell = other.m_cell;
    m_info = other.m_info;
    m_storedCaption = other.m_storedCaption;
}

} // namespace qiv::core
