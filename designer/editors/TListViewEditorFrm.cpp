/*
 * Fills the inherited tree with one top-level node per list item and builds the items anew from
 * those nodes. All fields of an item travel in the node's text and data roles, so setItems and
 * items() must use the same roles and types. EditListViewItems works on this copy and hands it
 * back only after acceptance.
 */
#include "designer/editors/TListViewEditorFrm.h"
#include "platform/ui/QtWork.h"

using qiv::designer::ListItemData;

TListViewEditorFrm::TListViewEditorFrm(QWidget *parent) : TTreeViewEditFrm(parent, true)
{
    setObjectName(QStringLiteral("ListViewEditorFrm"));
}

void TListViewEditorFrm::setItems(const QList<ListItemData> &items)
{
    TreeView1->clear();
    for (const ListItemData &data : items) {
        QTreeWidgetItem *node = newNode(nullptr, -1);
        node->setText(0, data.Caption);
        node->setData(0, ImageRole, data.ImageIndex);
        node->setData(0, StateRole, data.StateIndex);
        node->setData(0, ExtraRole, data.SubItems);
        node->setData(0, OverlayRole, data.OverlayIndex);
        // QVariant has no constructor for a list of ints, hence fromValue(); items() must read it
        // back with value() of the same type.
        node->setData(0, ExtraImagesRole, QVariant::fromValue(data.SubItemImages));
    }
}

QList<ListItemData> TListViewEditorFrm::items() const
{
    QList<ListItemData> list;
    // Only the top level is read, in tree order; a nested node would be lost.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = TreeView1->topLevelItem(i);
        ListItemData data;
        data.Caption = node->text(0);
        // toInt() gives 0 for a role that was not set, which can't be told from picture 0.
        data.ImageIndex = node->data(0, ImageRole).toInt();
        data.StateIndex = node->data(0, StateRole).toInt();
        data.SubItems = node->data(0, ExtraRole).toStringList();
        data.OverlayIndex = node->data(0, OverlayRole).toInt();
        data.SubItemImages = node->data(0, ExtraImagesRole).value<QList<int>>();
        list.append(data);
    }
    return list;
}

std::optional<QList<ListItemData>> EditListViewItems(const QList<ListItemData> &Items, QWidget *parent)
{
    TListViewEditorFrm form(parent);
    form.setItems(Items);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // An empty result means cancelled, while a list without items means that the user removed them
    // all.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.items();
}
