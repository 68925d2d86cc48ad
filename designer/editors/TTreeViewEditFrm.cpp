/*
 * Edits a hierarchy of items through a tree widget whose nodes hold the caption as text and the
 * picture numbers as item data under the form's roles. setNodes fills the tree from plain data and
 * nodes() reads it back, so the caller's list is never edited in place. The edit fields mirror the
 * current node: selectionChanged refills them, the caption is written back on each keystroke, and
 * the numbers when their field loses focus or OK is pressed. Dragging goes through ItemsTree,
 * which places the node as a sibling in front of the drop target. A flat form hides what makes
 * sense only for nested items.
 */
#include "designer/editors/TTreeViewEditFrm.h"

#include "designer/editors/EditorButtons.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QDropEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using qiv::designer::TreeNodeData;

namespace qiv::designer {

ItemsTree::ItemsTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAutoScroll(true);
}

// Node and target must belong to this tree. Taking the node out does not delete it, and its
// children travel with it; afterwards it becomes the current item.
bool ItemsTree::moveBefore(QTreeWidgetItem *node, QTreeWidgetItem *target)
{
    if (!node || !target || node == target)
        return false;
    // If node is an ancestor of target, detaching it would take target out of the tree as well,
    // leaving no place to insert it.
    for (QTreeWidgetItem *up = target->parent(); up; up = up->parent())
        if (up == node)
            return false;
    QTreeWidgetItem *from = node->parent();
    if (from)
        from->removeChild(node);
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    // The target's index is looked up only after the node is out, because removing an earlier
    // sibling shifts it. Moving A in front of C in A, B, C leaves B, C; C is then at 1, and
    // inserting there gives B, A, C.
    QTreeWidgetItem *to = target->parent();
    if (to)
        to->insertChild(to->indexOfChild(target), node);
    else
        insertTopLevelItem(indexOfTopLevelItem(target), node);
    setCurrentItem(node);
    return true;
}

void ItemsTree::dropEvent(QDropEvent *event)
{
    // Qt's own move would make the node a child of the target; here it goes in front of it.
    moveBefore(currentItem(), itemAt(event->position().toPoint()));
    // Qt's item view removes the dragged rows itself when a drag ends as a move. Reporting
    // IgnoreAction prevents that, since the node has already been moved by hand and would
    // otherwise be deleted from its new place.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

} // namespace qiv::designer

TTreeViewEditFrm::TTreeViewEditFrm(QWidget *parent, bool flat)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_flat(flat)
{
    setObjectName(QStringLiteral("TreeViewEditFrm"));
    setWindowTitle(flat ? QStringLiteral("ListView Items Editor") : QStringLiteral("TreeView Items Editor"));
    auto *items = new QGroupBox(QStringLiteral("&Items"), this);
    TreeView1 = new qiv::designer::ItemsTree(items);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    if (flat)
        TreeView1->setRootIsDecorated(false);
    const auto button = qiv::designer::editorButton;
    Button1 = button(items, QStringLiteral("&New Item"), "Button1");
    Button1->setDefault(true);
    Button3 = button(items, QStringLiteral("N&ew SubItem"), "Button3");
    Button3->setVisible(!flat);
    Button2 = button(items, QStringLiteral("&Delete"), "Button2");
    auto *itemButtons = new QVBoxLayout;
    itemButtons->addWidget(Button1);
    itemButtons->addWidget(Button3);
    itemButtons->addWidget(Button2);
    itemButtons->addStretch();
    auto *itemsLayout = new QHBoxLayout(items);
    itemsLayout->addWidget(TreeView1, 1);
    itemsLayout->addLayout(itemButtons);

    auto *props = new QGroupBox(QStringLiteral("Item Properties"), this);
    const auto edit = [props](const char *name) {
        auto *e = new QLineEdit(props);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    auto *form = new QFormLayout(props);
    form->addRow(QStringLiteral("&Caption:"), Edit1);
    form->addRow(QStringLiteral("I&mage Index:"), Edit2);
    form->addRow(QStringLiteral("&State Index:"), Edit3);
    form->addRow(QStringLiteral("S&elected Index:"), Edit4);
    if (flat) {
        Edit4->setVisible(false);
        form->labelForField(Edit4)->setVisible(false);
    }
    Button4 = button(this, QStringLiteral("OK"), "Button4");
    Button5 = button(this, QStringLiteral("Cancel"), "Button5");
    QHBoxLayout *bottom = qiv::designer::buttonRow({}, {Button4, Button5});
    auto *top = new QHBoxLayout;
    top->addWidget(items, 3);
    top->addWidget(props, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    // Only the number fields need the focus filter; Edit1 stores its text while it is typed.
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        e->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    // textEdited fires for typing but not for setText, so refilling the field in selectionChanged
    // does not write back into a node.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QTreeWidgetItem *node = TreeView1->currentItem())
            node->setText(0, text);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] {
        // A number typed but not yet left counts, as leaving its field would have stored it.
        storeNumber(Edit2, ImageRole);
        storeNumber(Edit3, StateRole);
        if (!m_flat)
            storeNumber(Edit4, SelectedRole);
        accept();
    });
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing is selected yet, so this call starts the form with its fields and the Delete and
    // SubItem buttons disabled.
    selectionChanged();
}

// A null parent means the top level and a negative index means at the end. The numbers start at -1
// because unset item data would read back as 0 through toInt. The tree or the parent node owns the
// result.
QTreeWidgetItem *TTreeViewEditFrm::newNode(QTreeWidgetItem *parent, int index)
{
    auto *node = new QTreeWidgetItem;
    node->setData(0, ImageRole, -1);
    node->setData(0, StateRole, -1);
    node->setData(0, SelectedRole, -1);
    node->setData(0, OverlayRole, -1);
    if (parent)
        parent->insertChild(index < 0 ? parent->childCount() : index, node);
    else
        TreeView1->insertTopLevelItem(index < 0 ? TreeView1->topLevelItemCount() : index, node);
    return node;
}

void TTreeViewEditFrm::setNodes(const QList<TreeNodeData> &nodes)
{
    TreeView1->clear();
    // The lambda calls itself for the children, which needs a named std::function captured by
    // reference. Each node is appended, so the order of the list is kept at every level.
    const std::function<void(QTreeWidgetItem *, const QList<TreeNodeData> &)> add =
        [&](QTreeWidgetItem *parent, const QList<TreeNodeData> &list) {
            for (const TreeNodeData &data : list) {
                QTreeWidgetItem *node = newNode(parent, -1);
                node->setText(0, data.Text);
                node->setData(0, ImageRole, data.ImageIndex);
                node->setData(0, StateRole, data.StateIndex);
                node->setData(0, SelectedRole, data.SelectedIndex);
                node->setData(0, OverlayRole, data.OverlayIndex);
                add(node, data.Children);
            }
        };
    add(nullptr, nodes);
    TreeView1->expandAll();
    selectionChanged();
}

// Walks the tree depth first and rebuilds the same nested structure that setNodes takes. Values
// under ExtraRole and ExtraImagesRole are not part of the result.
QList<TreeNodeData> TTreeViewEditFrm::nodes() const
{
    const std::function<TreeNodeData(QTreeWidgetItem *)> read = [&](QTreeWidgetItem *node) {
        TreeNodeData data;
        data.Text = node->text(0);
        data.ImageIndex = node->data(0, ImageRole).toInt();
        data.StateIndex = node->data(0, StateRole).toInt();
        data.SelectedIndex = node->data(0, SelectedRole).toInt();
        data.OverlayIndex = node->data(0, OverlayRole).toInt();
        for (int i = 0; i < node->childCount(); ++i)
            data.Children.append(read(node->child(i)));
        return data;
    };
    QList<TreeNodeData> list;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        list.append(read(TreeView1->topLevelItem(i)));
    return list;
}

// Brings the fields and buttons in line with the current node. Without one they are emptied as
// well as disabled, so no values of a former node stay visible.
void TTreeViewEditFrm::selectionChanged()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->setEnabled(node);
    Button2->setEnabled(node);
    Button3->setEnabled(node);
    if (!node) {
        for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
            e->clear();
        return;
    }
    Edit1->setText(node->text(0));
    Edit2->setText(QString::number(node->data(0, ImageRole).toInt()));
    Edit3->setText(QString::number(node->data(0, StateRole).toInt()));
    Edit4->setText(QString::number(node->data(0, SelectedRole).toInt()));
}

// Writes one field into the current node, so it must run while the node being edited is still
// current. Spaces around the number are ignored: " 12 " stores 12, while "1a" or an empty field is
// refused.
void TTreeViewEditFrm::storeNumber(QLineEdit *edit, int role)
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (ok) {
        node->setData(0, role, value);
        return;
    }
    // The node keeps its number, and the field shows it again.
    const QString typed = edit->text();
    edit->setText(QString::number(node->data(0, role).toInt()));
    qiv::ui::showException(this, QStringLiteral("“%1”不是有效的整数").arg(typed));
}

bool TTreeViewEditFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == Edit2)
            storeNumber(Edit2, ImageRole);
        else if (watched == Edit3)
            storeNumber(Edit3, StateRole);
        else if (watched == Edit4)
            storeNumber(Edit4, SelectedRole);
    }
    // The event is passed on in every case, so the field still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

// The new item goes last among the siblings of the selected one: with B selected under A, it
// becomes A's last child. Without a selection, or in a flat form, it goes to the end of the top
// level. Making it current refills the fields before the caption gets the focus.
void TTreeViewEditFrm::Button1Click()
{
    QTreeWidgetItem *selected = TreeView1->currentItem();
    QTreeWidgetItem *node = newNode(selected && !m_flat ? selected->parent() : nullptr, -1);
    TreeView1->setCurrentItem(node);
    Edit1->setFocus();
}

void TTreeViewEditFrm::Button2Click()
{
    // Deleting a tree item also deletes its children and detaches it from the tree, and deleting
    // null does nothing. The fields are then refreshed for whichever node is current now.
    delete TreeView1->currentItem();
    selectionChanged();
}

void TTreeViewEditFrm::Button3Click()
{
    QTreeWidgetItem *selected = TreeView1->currentItem();
    if (!selected || m_flat)
        return;
    QTreeWidgetItem *node = newNode(selected, -1);
    // Expanding the parent makes the new child visible before it becomes current.
    selected->setExpanded(true);
    TreeView1->setCurrentItem(node);
    Edit1->setFocus();
}

// An empty optional means the dialog was not accepted, whereas an empty list means the user
// accepted a tree with no nodes left. Callers must keep the two apart.
std::optional<QList<TreeNodeData>> EditTreeViewItems(const QList<TreeNodeData> &Nodes, QWidget *parent)
{
    TTreeViewEditFrm form(parent);
    form.setNodes(Nodes);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.nodes();
}
