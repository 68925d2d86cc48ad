/*
 * Lets the user pick persons from the user table by moving nodes between two trees. ChooseUsers
 * drives it: loadWholeTree fills SrcList, preselect moves the names it was given, the dialog runs,
 * and chosenNames reads DstList. The single arrows and preselect go through moveNode, which keeps
 * the branch structure on both sides; the double arrows reload one tree from the table and clear
 * the other. The items carry their node type in TypeRole, and a change to either tree ends by
 * refreshing the arrow buttons.
 */
#include "users/DialogButtons.h"
#include "users/TfrmChoiceUser.h"

#include "users/UserImages.h"
#include "users/UserTables.h"

#include "platform/data/SqlConnection.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QSet>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QVBoxLayout>

using namespace qiv::users;

namespace {

// The node's type, kept on the item so that chosenNames can tell persons from groups without
// asking the table again.
enum { TypeRole = Qt::UserRole + 1 };
// The user tree is a few levels deep; deeper is a damaged ParentGID chain and is not followed.
constexpr int kMaxDepth = 32;

QTreeWidgetItem *userItem(const QString &name, int type)
{
    auto *item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, userTypeIcon(type));
    item->setData(0, TypeRole, type);
    return item;
}

// The clone is deep: children, icons and TypeRole come along, so a moved group brings its whole
// subtree. It belongs to no tree until the caller adds it.
QTreeWidgetItem *copyOf(const QTreeWidgetItem *node)
{
    QTreeWidgetItem *copy = node->clone();
    return copy;
}

QTreeWidget *tree(const char *name, QWidget *parent)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setHeaderHidden(true);
    // Sized from the font, 12 wide characters by 14 text lines, so a larger font gives a larger
    // tree.
    t->setMinimumSize(t->fontMetrics().horizontalAdvance(QStringLiteral("国")) * 12, t->fontMetrics().height() * 14);
    return t;
}

} // namespace

TfrmChoiceUser::TfrmChoiceUser(QWidget *parent)
    // A tool window with a close button only, not resizable: without CustomizeWindowHint the X window
    // managers add minimise and maximise buttons and a resizable border.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmChoiceUser"));
    setWindowTitle(QStringLiteral("选择用户"));
    SrcList = tree("SrcList", this);
    SrcList->setDragEnabled(true);
    DstList = tree("DstList", this);
    IncludeBtn = makeButton(QStringLiteral(">"), "IncludeBtn", this);
    IncAllBtn = makeButton(QStringLiteral(">>"), "IncAllBtn", this);
    ExcludeBtn = makeButton(QStringLiteral("<"), "ExcludeBtn", this);
    ExAllBtn = makeButton(QStringLiteral("<<"), "ExAllBtn", this);
    // DstList starts empty, so there is nothing to take back yet; updateButtons sets all four
    // arrows after the first load.
    ExcludeBtn->setEnabled(false);
    ExAllBtn->setEnabled(false);
    BtnOK = makeButton(QStringLiteral("确定"), "BtnOK", this);
    BtnCancel = makeButton(QStringLiteral("取消"), "BtnCancel", this);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) {
        b->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral(">>")) + fontMetrics().height() * 2);
        middle->addWidget(b);
    }
    middle->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户列表："), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("选择结果："), this), 0, 2);
    grid->addWidget(SrcList, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(DstList, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    // The dialog takes exactly the size its layout asks for, which also keeps the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(IncludeBtn, &QPushButton::clicked, this, &TfrmChoiceUser::IncludeBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TfrmChoiceUser::ExcludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TfrmChoiceUser::IncAllBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TfrmChoiceUser::ExcAllBtnClick);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces the content of target, with one query for each node it follows. An exception ends the
// reading but not the method: the lines after the catch must still run, or the tree would stay
// frozen with its updates off.
void TfrmChoiceUser::loadWholeTree(QTreeWidget *target)
{
    target->setUpdatesEnabled(false);
    target->clear();
    try {
        const auto c = userConnection();
        const QString table = c->quote(userTable());
        struct Row
        {
            int gid;
            QString name;
            int type;
        };
        // The rows are copied out before the caller goes on, so no result set stays open while the
        // next level is queried.
        const auto children = [&](int parent) {
            QList<Row> rows;
            qiv::data::SqlRows q = c->select(
                QStringLiteral("SELECT GID, GroupName, GType FROM %1 WHERE ParentGID = ? ORDER BY GID").arg(table), {parent});
            while (q.next())
                rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
            return rows;
        };
        // Depth first with an explicit stack; each GID once, so a damaged chain cannot loop.
        struct Pending
        {
            QTreeWidgetItem *item;
            int gid;
            int depth;
        };
        QList<Pending> stack;
        QSet<int> seen;
        // Rows with ParentGID -1 are the roots; they are shown as gtDomain whatever their GType
        // says.
        for (const Row &root : children(-1)) {
            QTreeWidgetItem *item = userItem(root.name, gtDomain);
            target->addTopLevelItem(item);
            seen.insert(root.gid);
            stack.append({item, root.gid, 0});
        }
        while (!stack.isEmpty()) {
            // The last entry is taken first, so later siblings are filled before earlier ones. The
            // display order does not suffer: the children of one parent are added together, in GID
            // order.
            const Pending p = stack.takeLast();
            // Roots have depth 0, so a node at depth 31 still gets its children, and those, at
            // depth 32, are shown without children of their own.
            if (p.depth >= kMaxDepth)
                continue;
            for (const Row &child : children(p.gid)) {
                if (seen.contains(child.gid))
                    continue;
                seen.insert(child.gid);
                QTreeWidgetItem *item = userItem(child.name, child.type);
                p.item->addChild(item);
                if (child.type != gtPerson)
                    stack.append({item, child.gid, p.depth + 1});
            }
        }
    } catch (const std::exception &) {
        qiv::ui::messageBox(this, QStringLiteral("users.picker.loadFailed"), QStringLiteral("获得用户列表失败！"),
                            QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
    }
    target->setUpdatesEnabled(true);
    if (target->topLevelItemCount() > 0)
        target->topLevelItem(0)->setExpanded(true);
    updateButtons();
}

// Builds the copy from the bottom up. If the other tree has a node with the ancestor's text, the
// chain built so far is hung there; if not, the ancestor is copied and the search goes on one
// level up. Moving Domain\Sales\Li to an empty tree creates all three nodes; with Domain already
// there, only Sales with Li is added under it. The node itself is deleted, so callers must not use
// it afterwards.
void TfrmChoiceUser::moveNode(QTreeWidgetItem *node)
{
    QTreeWidget *source = node->treeWidget();
    QTreeWidget *target = source == SrcList ? DstList : SrcList;
    QTreeWidgetItem *chain = copyOf(node);
    QTreeWidgetItem *result = nullptr;
    QTreeWidgetItem *topNew = nullptr;
    for (const QTreeWidgetItem *ancestor = node->parent(); ancestor; ancestor = ancestor->parent()) {
        QTreeWidgetItem *match = nullptr;
        // Texts are compared over the whole target in display order, whatever the level, and the
        // first hit wins.
        for (QTreeWidgetItemIterator it(target); *it && !match; ++it)
            if ((*it)->text(0).compare(ancestor->text(0), Qt::CaseInsensitive) == 0)
                match = *it;
        if (match) {
            match->addChild(chain);
            result = match;
            topNew = nullptr;
            break;
        }
        // A new item instead of copyOf: a clone would bring the ancestor's other children along.
        QTreeWidgetItem *copy = new QTreeWidgetItem(QStringList{ancestor->text(0)});
        copy->setIcon(0, ancestor->icon(0));
        copy->setData(0, TypeRole, ancestor->data(0, TypeRole));
        copy->addChild(chain);
        chain = copy;
        topNew = copy;
    }
    // No ancestor was found, so the chain becomes a new root. For a node that was itself a root,
    // topNew is still null and showResult selects nothing.
    if (!result) {
        target->addTopLevelItem(chain);
        result = topNew;
    }

    // Out of the source, with every ancestor left without children.
    QTreeWidgetItem *parent = node->parent();
    delete node;
    // Stops at the first ancestor that still has children, or after the root. The next parent is
    // read before each delete, since the deleted item can no longer be asked.
    while (parent && parent->childCount() == 0) {
        QTreeWidgetItem *up = parent->parent();
        delete parent;
        parent = up;
    }
    showResult(target, result);
}

// collapseAll has to come before setExpanded, or it would close the result again.
void TfrmChoiceUser::showResult(QTreeWidget *target, QTreeWidgetItem *result)
{
    target->setFocus();
    target->collapseAll();
    if (result) {
        target->setCurrentItem(result);
        result->setExpanded(true);
    }
    updateButtons();
}

void TfrmChoiceUser::preselect(const QString &name)
{
    for (QTreeWidgetItemIterator it(SrcList); *it; ++it)
        if ((*it)->text(0).compare(name, Qt::CaseInsensitive) == 0) {
            // moveNode deletes the item the iterator stands on, so the search ends here; a second
            // node of the same name stays in SrcList.
            moveNode(*it);
            return;
        }
}

// A chosen group yields the names of the persons below it, not its own. A person with an empty
// name is taken only as the first entry.
QString TfrmChoiceUser::chosenNames() const
{
    QStringList names;
    for (QTreeWidgetItemIterator it(DstList); *it; ++it)
        if ((*it)->data(0, TypeRole).toInt() == gtPerson && (names.isEmpty() || !(*it)->text(0).isEmpty()))
            names << (*it)->text(0);
    return names.join(QLatin1Char(','));
}

// With no current node the click only selects the first root; the next click then moves it with
// everything below it. An empty tree is left alone.
void TfrmChoiceUser::moveBetween(QTreeWidget *source)
{
    if (QTreeWidgetItem *item = source->currentItem()) {
        moveNode(item);
        return;
    }
    if (source->topLevelItemCount() > 0) {
        source->setCurrentItem(source->topLevelItem(0));
        source->setFocus();
    }
}

void TfrmChoiceUser::IncludeBtnClick()
{
    moveBetween(SrcList);
}

void TfrmChoiceUser::ExcludeBtnClick()
{
    moveBetween(DstList);
}

// Reads the table again instead of moving node by node. The button update inside loadWholeTree
// still sees SrcList full, so showResult must follow the clear to set the buttons right.
void TfrmChoiceUser::IncAllBtnClick()
{
    loadWholeTree(DstList);
    SrcList->clear();
    showResult(DstList, DstList->topLevelItemCount() > 0 ? DstList->topLevelItem(0) : nullptr);
}

void TfrmChoiceUser::ExcAllBtnClick()
{
    loadWholeTree(SrcList);
    DstList->clear();
    showResult(SrcList, SrcList->topLevelItemCount() > 0 ? SrcList->topLevelItem(0) : nullptr);
}

// A tree without roots has nothing to move, so both arrows leading out of it are switched off
// together.
void TfrmChoiceUser::updateButtons()
{
    IncludeBtn->setEnabled(SrcList->topLevelItemCount() > 0);
    IncAllBtn->setEnabled(SrcList->topLevelItemCount() > 0);
    ExcludeBtn->setEnabled(DstList->topLevelItemCount() > 0);
    ExAllBtn->setEnabled(DstList->topLevelItemCount() > 0);
}

QString ChooseUsers(TSeSkinEngine *, const QString &preselected)
{
    TfrmChoiceUser dialog;
    // SrcList must be filled before preselect, which searches only there. A name without a node is
    // skipped and so is missing from the result after OK.
    dialog.loadWholeTree(dialog.SrcList);
    // Splitting an empty text would give one empty name, and preselect would then look for a node
    // without text.
    if (!preselected.isEmpty())
        for (const QString &name : preselected.split(QLatin1Char(',')))
            dialog.preselect(name);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() != QDialog::Accepted)
        return preselected;
    return dialog.chosenNames();
}
