/*
 * Turns the data link's notifications into reloads or clearings of the view, dropping those that
 * arrive while it reports Changing.
 */
#include "core/TViewDataLink.h"

TViewDataLink::TViewDataLink(qiv::core::NodeTableView *view) : m_view(view) {}

void TViewDataLink::ActiveChanged()
{
    if (m_view->Changing())
        return;
    if (Active())
        m_view->tableOpened();
    else
        m_view->tableClosed();
}

void TViewDataLink::UpdateData()
{
    if (!m_view->Changing() && Active())
        m_view->tableOpened();
}
