/*
 * Edits the menu rights and node-tree rights of one user node, each on its own tree and in its own
 * model. build() fills both trees from the models. setSelectedNode() then has resetTab() load the
 * stored rights of the shown tab into its model and remember in m_read what a later store may
 * replace. A mouse release on an icon travels from eventFilter() through clickMenuItem() or
 * clickNodeItem() to the model, redraws the icons and raises the editing mark. apply() writes the
 * shown tab back, and settle() asks first whenever a marked page is about to be left.
 */
#include "users/RightsPanel.h"

#include "users/RightsEditing.h"
#include "users/UserImages.h"
#include "users/UserTables.h"

#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace qiv::users {

namespace {

QTreeWidget *rightsTree(const char *name, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // The icons are as large as a text line is high, so they follow the font.
    const int side = tree->fontMetrics().height();
    tree->setIconSize(QSize(side, side));
    return tree;
}

} // namespace

RightsPanel::RightsPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RightsPanel"));
    SkinTabControl = new QTabBar(this);
    SkinTabControl->setObjectName(QStringLiteral("SkinTabControl"));
    SkinTabControl->addTab(QStringLiteral("菜单权限"));
    SkinTabControl->addTab(QStringLiteral("部门树权限"));
    m_pages = new QStackedWidget(this);
    MenuTree = rightsTree("MenuTree", m_pages);
    Tree = rightsTree("Tree", m_pages);
    m_pages->addWidget(MenuTree);
    m_pages->addWidget(Tree);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SkinTabControl);
    layout->addWidget(m_pages, 1);
    // Mouse events of an item view arrive at its viewport and not at the tree itself, so the
    // filter has to sit there.
    MenuTree->viewport()->installEventFilter(this);
    Tree->viewport()->installEventFilter(this);

    connect(SkinTabControl, &QTabBar::tabBarClicked, this, [this](int to) {
        // A click beside the tabs reports -1, and a click on the shown tab has nothing to switch.
        if (to < 0 || to == m_tab)
            return;
        bool go = false;
        ui::guarded(this, [&] { go = SkinTabControlChanging(to); });
        if (!go)
            return;
        m_tab = to;
        SkinTabControl->setCurrentIndex(to);
        m_pages->setCurrentIndex(to);
        if (to == NodeTab && Tree->topLevelItemCount() > 0)
            Tree->topLevelItem(0)->setExpanded(true);
        // Comes last because the receiver calls setSelectedNode(), which loads the rights of
        // m_tab: that must already be the new tab.
        emit tabShown(to);
    });
}

RightsPanel::~RightsPanel()
{
    m_menu.restoreMenu();
}

void RightsPanel::build(const QMenuBar *menuBar)
{
    m_menu.build(menuBar);
    m_nodes.load();
    MenuTree->clear();
    // Clearing the tree deletes its items, so the pointers kept to them must go at the same
    // moment.
    m_menuItems.clear();
    // A parent has to stand before its children in the model's list, because it is looked up among
    // the items already made. An item with parent 0 at position 3 hangs under m_menuItems[0]; a
    // parent of -1 makes a root.
    for (const MenuRightsModel::Item &item : m_menu.items()) {
        auto *widgetItem = new QTreeWidgetItem(QStringList{item.caption});
        if (item.parent == -1)
            MenuTree->addTopLevelItem(widgetItem);
        else
            m_menuItems.at(item.parent)->addChild(widgetItem);
        // One entry is added for each model item, so a position in this list is also the model's
        // index. The icon refresh and the mouse clicks rely on that.
        m_menuItems << widgetItem;
    }
    Tree->clear();
    m_nodeItems.clear();
    for (const NodeRightsModel::Item &item : m_nodes.items()) {
        auto *widgetItem = new QTreeWidgetItem(QStringList{item.text});
        if (item.parent == -1)
            Tree->addTopLevelItem(widgetItem);
        else
            m_nodeItems.at(item.parent)->addChild(widgetItem);
        m_nodeItems << widgetItem;
    }
    MenuTree->expandAll();
    refreshMenuTree();
    refreshNodeTree();
}

QTreeWidgetItem *RightsPanel::menuItem(int index) const
{
    // value() gives a null pointer for an index outside the list, where at() would assert.
    return m_menuItems.value(index);
}

QTreeWidgetItem *RightsPanel::nodeItem(int index) const
{
    return m_nodeItems.value(index);
}

int RightsPanel::currentTab() const
{
    return m_tab;
}

void RightsPanel::refreshMenuTree()
{
    m_menu.showOnMenu();
    for (qsizetype i = 0; i < m_menuItems.size(); ++i)
        m_menuItems.at(i)->setIcon(0, rightsStateIcon(m_menu.items().at(i).enabled ? 1 : 0));
}

void RightsPanel::refreshNodeTree()
{
    for (qsizetype i = 0; i < m_nodeItems.size(); ++i)
        m_nodeItems.at(i)->setIcon(0, rightsStateIcon(m_nodes.items().at(i).state));
}

void RightsPanel::setEditing(bool editing)
{
    // Setting the mark to what it already is emits nothing, so the signal reports real changes
    // only.
    if (m_editing == editing)
        return;
    m_editing = editing;
    emit editMarkChanged(editing);
}

// Loads the shown tab only; the other one is read when it is opened and tabShown comes back here.
// With no node the trees keep their last picture, and protectedNode() refuses the clicks.
void RightsPanel::setSelectedNode(const std::optional<TGroupInfo> &node)
{
    m_selected = node;
    if (node)
        resetTab(m_tab);
    setEditing(false);
}

void RightsPanel::resetTab(int tab)
{
    if (!m_selected)
        return;
    const RightsKind which = tab == MenuTab ? RightsKind::GroupMenu : RightsKind::GroupData;
    // The tree shows a root as a domain whatever its row says; a domain shows nothing new.
    if (m_selected->GType == gtDomain)
        return;
    const ShownRights shown = shownRightsBlob(m_selected->GID, which);
    if (!shown.loaded)
        return;
    // What a store of this page may write over.
    m_read[tab == MenuTab ? 0 : 1].setRead(ownRightsBlob(m_selected->GID, which).value_or(QByteArray()));
    if (tab == MenuTab) {
        m_menu.show(shown.blob);
        refreshMenuTree();
    } else {
        m_nodes.show(shown.blob);
        refreshNodeTree();
    }
}

QStringList RightsPanel::menuCapNow() const
{
    return appUser().IsAdmin ? QStringList() : menuCap(appUser().CurrentUserID);
}

QStringList RightsPanel::nodeCapNow() const
{
    return appUser().IsAdmin ? QStringList() : nodeCap(appUser().CurrentUserID);
}

// Also true when no node is selected. The click handlers test this before editableHere(), which
// reads m_selected without checking it.
bool RightsPanel::protectedNode() const
{
    // The built-in administrator account of older databases is never restricted.
    return !m_selected || m_selected->GroupName.compare(QStringLiteral("adm"), Qt::CaseInsensitive) == 0;
}

bool RightsPanel::editableHere(int tab)
{
    const int type = m_selected->GType;
    if (type == gtDomain)
        return false;
    if (appUser().IsAdmin) {
        if (type == gtGroup)
            return true;
        // The administrator sets a group's rights; its duties and persons take them from it.
        ui::messageBox(this, QStringLiteral("users.rightsOnGroupsOnly"),
                       QStringLiteral("管理员只能设置组的权限，职务和人员使用所在组的权限。\r\n请在左边的用户树中选择一个组。"),
                       window()->windowTitle(), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    // A duty passes on the menu tab and is refused on the node tab; a person passes on both; a
    // group passes on neither.
    if (tab == MenuTab ? type != gtGroup : type == gtPerson)
        return true;
    ui::messageBox(this, QStringLiteral("users.rightsOnGroupsOnly"),
                   tab == MenuTab ? QStringLiteral("组的菜单权限只能由管理员设置。\r\n请在左边的用户树中选择一个职务或人员。")
                                  : QStringLiteral("组和职务的部门树权限只能由管理员设置。\r\n请在左边的用户树中选择一个人员。"),
                   window()->windowTitle(), ui::Buttons::Ok, ui::Icon::Information);
    return false;
}

void RightsPanel::clickMenuItem(int index)
{
    if (protectedNode() || !editableHere(MenuTab))
        return;
    // The mark goes up only when the model reports a change, so a refused click leaves nothing to
    // apply.
    if (m_menu.toggle(index, appUser().IsAdmin, m_selected->GType, menuCapNow())) {
        refreshMenuTree();
        setEditing(true);
    }
}

void RightsPanel::clickNodeItem(int index)
{
    if (protectedNode() || !editableHere(NodeTab))
        return;
    if (m_nodes.click(index, nodeCapNow())) {
        refreshNodeTree();
        setEditing(true);
    }
}

bool RightsPanel::apply()
{
    using core::DesignStore;
    if (!m_editing || !m_selected)
        return true;
    // Tab, node and rights are fixed before the store begins, because taking the other program's
    // rights reloads the model these bytes came from.
    const int tab = m_tab;
    const int gid = m_selected->GID;
    const RightsKind which = tab == MenuTab ? RightsKind::GroupMenu : RightsKind::GroupData;
    const QByteArray blob = tab == MenuTab ? m_menu.blob() : m_nodes.blob();
    // A reference into m_read, so that resetTab() and the callbacks below work on the same
    // remembered version.
    core::DesignVersion &read = m_read[tab == MenuTab ? 0 : 1];
    DesignStore::Settle settle;
    // The stored rights the user has just been asked about become the ones that may be written
    // over.
    settle.keepMine = [&](const QByteArray &stored) { read.setRead(stored); };
    // The page shows the rights the other program stored.
    settle.takeTheirs = [&] { resetTab(tab); };
    const QString what = QStringLiteral("[%1]的%2").arg(m_selected->GroupName,
                                                       tab == MenuTab ? QStringLiteral("菜单权限") : QStringLiteral("部门树权限"));
    const DesignStore::Outcome outcome = DesignStore::settleChanged(this, what, settle, [&] { storeRights(gid, which, blob, &read); });
    if (outcome == DesignStore::Outcome::BackToEditor)
        return false;
    // Read back after storing, so that a second apply on the same page is compared with what the
    // first one left.
    if (outcome == DesignStore::Outcome::Stored)
        read.setRead(ownRightsBlob(gid, which).value_or(QByteArray()));
    // Also reached when the other program's rights were taken: the page then shows what is stored,
    // and nothing is pending.
    setEditing(false);
    return true;
}

void RightsPanel::reset()
{
    resetTab(m_tab);
    setEditing(false);
}

bool RightsPanel::SkinTabControlChanging(int)
{
    return settle();
}

// Answering no only lowers the mark; the dropped changes stay in the model until the tab is next
// loaded.
bool RightsPanel::settle()
{
    if (!m_editing)
        return true;
    const QString name = m_selected ? m_selected->GroupName : QString();
    const QString text = m_tab == MenuTab ? QStringLiteral("[%1]的菜单权限已被修改，保存修改吗？").arg(name)
                                          : QStringLiteral("[%1]的部门树权限已被修改，保存修改吗？").arg(name);
    const int answer = ui::messageBox(this, QStringLiteral("users.rightsChanged"), text, window()->windowTitle(),
                                      ui::Buttons::YesNoCancel, ui::Icon::Question);
    if (answer == ui::IDCANCEL)
        return false;
    // A failed apply keeps the changes and the page: they are not lost behind the user's back.
    bool applied = false;
    if (answer == ui::IDYES && (!ui::guarded(this, [&] { applied = apply(); }) || !applied))
        return false;
    setEditing(false);
    return true;
}

// Never consumes a release on the trees, so selecting and expanding work as usual beside the icon
// clicks.
bool RightsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto *tree = watched == MenuTree->viewport() ? MenuTree : watched == Tree->viewport() ? Tree : nullptr;
    if (!tree)
        return QWidget::eventFilter(watched, event);
    const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
    QTreeWidgetItem *item = tree->itemAt(pos);
    if (!item)
        return false;
    // Only a click on the picture changes a state, so choosing an item to look at changes nothing.
    const QRect rect = tree->visualItemRect(item);
    // The rectangle begins after the indentation, so the expand arrow lies outside it. With its
    // left edge at 20 and icons 16 wide, the end is 20 + 16 + 6 = 42, and x from 20 to 42 counts
    // as the picture.
    const int iconEnd = rect.left() + tree->iconSize().width() + 6;
    if (pos.x() < rect.left() || pos.x() > iconEnd)
        return false;
    ui::guarded(this, [&] {
        if (tree == MenuTree)
            clickMenuItem(int(m_menuItems.indexOf(item)));
        else
            clickNodeItem(int(m_nodeItems.indexOf(item)));
    });
    return false;
}

} // namespace qiv::users
