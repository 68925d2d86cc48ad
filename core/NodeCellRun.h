#pragma once

#include <QtCore/QString>

class QWidget;
class TAdvCell;
class TCustomDBCell;

namespace qiv::core {

// What the person logged in may do with a node, on every road that runs one by its id (the node
// views, the menu, quick buttons, scripts and formulas): nothing with a hidden node (as if it did
// not exist), only browse a browse-only one. The administrator, and everyone before a login, may
// do everything.
enum class NodeAccess { Full, BrowseOnly, Hidden };
NodeAccess nodeAccess(int nodeId);

// Makes the cell's run read-only, or not: the cell remembers it for the datasets its form opens
// later (the details of a master/detail form), and its own dataset switches now. A closed dataset
// takes the switch; an open one is reopened read-only when it must be, and otherwise keeps what
// it was opened with. Only an entry cell's dataset (table and query-entry cells) is made writable
// again; a query result is never made live by this.
void setCellRunReadOnly(TCustomDBCell &cell, bool readOnly);

// Makes a node's cell ready for its run form, as every road runs it: false, and nothing shown,
// for a node hidden from the person; a data cell gets the database it runs on, and its run is
// read-only when readOnly asks for it or the person may only browse the node. False, after
// telling the user (message context context), when an entry node's form template names no form.
// nodeId is 0 for a cell that belongs to no node.
bool prepareCellRun(TAdvCell &cell, int nodeId, const QString &nodeCaption, bool readOnly,
                    const QString &databaseName, QWidget *parent, const QString &context);

} // namespace qiv::core
