#pragma once

#include "core/TAdvCell.h"

#include <QtCore/QString>

namespace qiv::vcl {
class ClassRegistry;
}

// The kinds of node, the value of a node row's kind column: the caption follows the whole byte,
// the cell class its low seven bits, so a kind with the high bit set keeps its cell but has no
// caption.

// "文件夹", "录入", ... for the kinds 0 to 10; empty for any other value.
QString KindCaption(quint8 kind);
// The cell class of the kind in the process-wide class registry; nil when kind and 127 is above 10
// or the class is not registered.
TCellClass CellClassOfKind(quint8 kind);

namespace qiv::core {

// The same against a given registry.
TCellClass cellClassOfKind(quint8 kind, const vcl::ClassRegistry &registry);

// A new cell for a new node of the kind, without parent (the caller owns it): of the kind's class,
// a user-defined cell knowing which of its kinds it serves, a data cell carrying the node's id.
// Nil for a folder and for a kind without cell class.
TAdvCell *newCellOfKind(quint8 kind, int nodeId);

} // namespace qiv::core
