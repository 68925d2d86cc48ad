/*
 * Joins a node payload to a Qt tree item and picks its picture through the view that shows it.
 * Parent and Item cast Qt's items back to this type, so a missing or foreign item gives nullptr.
 */
#include "core/TAdvDBNode.h"

#include <QtWidgets/QTreeWidget>

TAdvDBNode::TAdvDBNode(const QString &Caption) : QTreeWidgetItem(QStringList{Caption}, QTreeWidgetItem::UserType)
{
    setFlags(flags() | Qt::ItemIsEditable);
}

TAdvDBNode::~TAdvDBNode()
{
    // The children and their cells go first, while this node is still whole.
    qDeleteAll(takeChildren());
}

TAdvDBNode *TAdvDBNode::Parent() const
{
    return dynamic_cast<TAdvDBNode *>(QTreeWidgetItem::parent());
}

TAdvDBNode *TAdvDBNode::Item(int Index) const
{
    return dynamic_cast<TAdvDBNode *>(child(Index));
}

bool TAdvDBNode::HasAsParent(const TAdvDBNode *Node) const
{
    // The walk starts at the parent, so a node does not count as its own ancestor.
    for (const QTreeWidgetItem *up = QTreeWidgetItem::parent(); up; up = up->parent()) {
        if (up == Node)
            return true;
    }
    return false;
}

void TAdvDBNode::Assign(const TAdvDBNode &Source)
{
    setText(0, Source.text(0));
    m_imageIndex = Source.m_imageIndex;
    m_selectedIndex = Source.m_selectedIndex;
    assignPayload(Source);
}

QVariant TAdvDBNode::data(int column, int role) const
{
    if (role == Qt::DecorationRole && column == 0) {
        // In no tree, or in a view that is not a NodeImages, the item's own stored icon is used.
        if (const auto *view = dynamic_cast<const qiv::core::NodeImages *>(treeWidget()))
            return view->imageOf(isSelected() ? m_selectedIndex : m_imageIndex);
    }
    return QTreeWidgetItem::data(column, role);
}
