#pragma once

#include "platform/widgets/std/ViewItemsData.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qiv::designer {

// The items of the views as the editors hand them in and back (the views' own data).
using TreeNodeData = qiv::controls::TreeNodeData;
using ListItemData = qiv::controls::ListItemData;

// The editors' tree: a node dropped on another moves, with its children, in front of it at its
// level; a drop on itself, below itself or on no node changes nothing.
class ItemsTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ItemsTree(QWidget *parent = nullptr);
    // Moves node in front of target; false when that is no move.
    bool moveBefore(QTreeWidgetItem *node, QTreeWidgetItem *target);

protected:
    void dropEvent(QDropEvent *event) override;
};

} // namespace qiv::designer

// The items editor of tree views (and, flat, of list views): new items and sub-items, delete,
// caption and picture numbers of the selected node; the nodes are a copy, handed back on "OK".
class TTreeViewEditFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TTreeViewEditFrm(QWidget *parent = nullptr, bool flat = false);

    void setNodes(const QList<qiv::designer::TreeNodeData> &nodes);
    QList<qiv::designer::TreeNodeData> nodes() const;

    qiv::designer::ItemsTree *TreeView1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Data a subclass keeps with each node (a list item's sub-items).
    enum { ImageRole = Qt::UserRole + 1, StateRole, SelectedRole, ExtraRole, OverlayRole, ExtraImagesRole };
    QTreeWidgetItem *newNode(QTreeWidgetItem *parent, int index);

private:
    void selectionChanged();
    void storeNumber(QLineEdit *edit, int role);
    void Button1Click();
    void Button2Click();
    void Button3Click();

    bool m_flat;
};

// The tree view's nodes after "OK", or nothing after "Cancel".
std::optional<QList<qiv::designer::TreeNodeData>> EditTreeViewItems(const QList<qiv::designer::TreeNodeData> &Nodes,
                                                                   QWidget *parent = nullptr);
