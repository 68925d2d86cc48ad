#pragma once

#include "users/MenuRightsModel.h"
#include "users/NodeRightsModel.h"
#include "users/TGroupInfo.h"

#include "core/DesignVersion.h"

#include <QtWidgets/QWidget>

#include <optional>

class QMenuBar;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qiv::users {

// The rights page of the administration dialog: the menu rights and the node-tree rights of the
// node selected in the user tree, edited on copies of the main menu and of the node tree and
// stored by "应用". The administrator edits groups; anyone else edits duties and persons (menu) or
// persons (nodes) of his own group, never beyond the rights of that group.
class RightsPanel : public QWidget
{
    Q_OBJECT

public:
    enum Tab { MenuTab = 0, NodeTab = 1 };

    explicit RightsPanel(QWidget *parent = nullptr);
    // The main window's menu items take back the state they had before the rights were edited.
    ~RightsPanel() override;
    void restoreMenu() const { m_menu.restoreMenu(); }

    // Copies the menu bar's items (nothing for none) and reads the node tree.
    void build(const QMenuBar *menuBar);
    // The node selected in the user tree (nothing for none): its rights are shown; unapplied
    // changes are dropped.
    void setSelectedNode(const std::optional<TGroupInfo> &node);

    bool editing() const { return m_editing; }
    // Stores the shown tab's rights of the selected node and resets or merges its subordinates,
    // only over what the page read: rights another program stored since are asked about
    // (DesignStore). False when nothing was stored and the page stays in editing (取消).
    bool apply();
    // Shows the stored rights again.
    void reset();
    // Leaving the page or the dialog with unapplied changes asks whether to apply them: false when
    // the user cancels (or applying fails). Without changes, true.
    bool settle();
    int currentTab() const;

    // Clicks on the icon of an item, as the mouse gives them.
    void clickMenuItem(int index);
    void clickNodeItem(int index);

    QTabBar *SkinTabControl = nullptr;
    QTreeWidget *MenuTree = nullptr;
    QTreeWidget *Tree = nullptr;

    const MenuRightsModel &menuModel() const { return m_menu; }
    const NodeRightsModel &nodeModel() const { return m_nodes; }
    QTreeWidgetItem *menuItem(int index) const;
    QTreeWidgetItem *nodeItem(int index) const;

signals:
    void editMarkChanged(bool editing);
    // The tab changed: the dialog shows the rights of the user node chosen, or chooses one.
    void tabShown(int tab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setEditing(bool editing);
    void resetTab(int tab);
    void refreshMenuTree();
    void refreshNodeTree();
    bool SkinTabControlChanging(int to);
    // What the one who edits cannot grant: nothing for the administrator, else what his group's
    // stored rights deny, read at every click.
    QStringList menuCapNow() const;
    QStringList nodeCapNow() const;
    bool protectedNode() const;
    // Whether the selected user-tree node takes rights of this tab from the one who edits; says why not.
    bool editableHere(int tab);

    MenuRightsModel m_menu;
    NodeRightsModel m_nodes;
    QList<QTreeWidgetItem *> m_menuItems;
    QList<QTreeWidgetItem *> m_nodeItems;
    std::optional<TGroupInfo> m_selected;
    bool m_editing = false;
    int m_tab = MenuTab;
    // The selected node's own rights of each tab as the page read them.
    core::DesignVersion m_read[2];
    QStackedWidget *m_pages = nullptr;
};

} // namespace qiv::users
