#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/Qt>
#include <QtGui/QImage>

class QTreeWidget;
class QTreeWidgetItem;

// The items of list views and the nodes of tree views as layouts keep them: the binary value
// "Items.Data" of the VCL's form resources. The picture numbers live with each view item under
// the roles below, so the views, their scripts, the designer's item editors and the layouts all
// read the same numbers.
namespace qiv::controls {

constexpr int ImageIndexRole = Qt::UserRole + 11;
constexpr int StateIndexRole = Qt::UserRole + 12;
constexpr int SelectedIndexRole = Qt::UserRole + 13;
constexpr int OverlayIndexRole = Qt::UserRole + 14;
constexpr int SubItemImagesRole = Qt::UserRole + 15; // QList<int>, one per sub-item
// How many sub-items a row has, so empty ones at the end are kept.
constexpr int SubItemCountRole = Qt::UserRole + 16;

// A node's state picture left of its picture, either alone when the other is null.
QImage sideBySide(const QImage &state, const QImage &picture);

// The number kept under the role, -1 when none is.
int itemNumber(const QTreeWidgetItem *item, int role);
QList<int> subItemImages(const QTreeWidgetItem *item);
void setSubItemImages(QTreeWidgetItem *item, const QList<int> &images);

// One item of a list view: its caption, pictures and the texts of its further columns.
struct ListItemData
{
    QString Caption;
    int ImageIndex = -1;
    int StateIndex = -1;
    QStringList SubItems;
    int OverlayIndex = -1;
    QList<int> SubItemImages;
    bool operator==(const ListItemData &) const = default;
};

// One node of a tree view, with its children.
struct TreeNodeData
{
    QString Text;
    int ImageIndex = -1;
    int SelectedIndex = -1;
    int StateIndex = -1;
    QList<TreeNodeData> Children;
    int OverlayIndex = -1;
    bool operator==(const TreeNodeData &) const = default;
};

QList<ListItemData> listItems(const QTreeWidget *view);
void setListItems(QTreeWidget *view, const QList<ListItemData> &items);
QList<TreeNodeData> treeNodes(const QTreeWidget *tree);
void setTreeNodes(QTreeWidget *tree, const QList<TreeNodeData> &nodes);

// List view: a 32-bit total size and item count, per item its image, state and overlay numbers,
// sub-item count, a data word (0) and caption and sub-items as short strings (a length byte and
// at most 255 bytes, cut on a character boundary), then the sub-items' image numbers.
QByteArray listItemsData(const QTreeWidget *view);
// Replaces the view's items; raises EReadError for damaged data and then changes nothing.
void setListItemsData(QTreeWidget *view, QByteArrayView data);

// Tree view: the number of top-level nodes, then each node depth first: a 32-bit record size,
// its image, selected, state and overlay numbers, a data word (0), its child count and its text
// as a short string.
QByteArray treeNodesData(const QTreeWidget *tree);
void setTreeNodesData(QTreeWidget *tree, QByteArrayView data);

} // namespace qiv::controls
