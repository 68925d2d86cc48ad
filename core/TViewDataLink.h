#pragma once

#include "platform/data/TDataLink.h"

namespace qiv::core {

// What a node view must answer to the link that follows its node table.
class NodeTableView
{
public:
    virtual ~NodeTableView() = default;
    // The view's busy state: while it is set the view ignores its table's openings and closings.
    virtual bool Changing() const = 0;
    // The table has opened or is about to be written back: load the rows again.
    virtual void tableOpened() = 0;
    // The table has closed: remember the selection and show nothing.
    virtual void tableClosed() = 0;
};

} // namespace qiv::core

// The data link of a node view: one per view, made with the view, without data source until the
// view is bound. It reloads the view when the node table opens or a record is about to be
// written back, and empties it when the table closes, unless the view is busy writing.
class TViewDataLink : public TDataLink
{
public:
    explicit TViewDataLink(qiv::core::NodeTableView *view);

protected:
    void ActiveChanged() override;
    void UpdateData() override;

private:
    qiv::core::NodeTableView *m_view;
};
