/*
 * A tree item that stores its picture as an index and lets the tree holding it supply the image
 * whenever it is asked for.
 */
#include "core/TAdvDBItem.h"

#include <QtWidgets/QTreeWidget>

TAdvDBItem::TAdvDBItem(const QString &Caption) : QTreeWidgetItem(QStringList{Caption}, QTreeWidgetItem::UserType)
{
    setFlags(flags() | Qt::ItemIsEditable);
}

TAdvDBItem::~TAdvDBItem() = default;

void TAdvDBItem::Assign(const TAdvDBItem &Source)
{
    setText(0, Source.text(0));
    setText(1, Source.text(1));
    m_imageIndex = Source.m_imageIndex;
    assignPayload(Source);
}

QVariant TAdvDBItem::data(int column, int role) const
{
    if (role == Qt::DecorationRole && column == 0) {
        // An item outside a tree, or in one that is no NodeImages, falls back to its ordinary
        // decoration data.
        if (const auto *view = dynamic_cast<const qiv::core::NodeImages *>(treeWidget()))
            return view->imageOf(m_imageIndex);
    }
    return QTreeWidgetItem::data(column, role);
}
