#pragma once

#include "users/TGroupInfo.h"
#include "users/UserAdministration.h"

#include "core/DesignStore.h"
#include "core/DesignVersion.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TSeSkinEngine;

namespace qiv::users {
class FlowPage;
class RightsPanel;
} // namespace qiv::users

// The administration of the organisation: the user tree of domains, groups, duties and persons
// with their names, descriptions, skin files and (set by the administrator only) passwords
// ("用户管理"), their menu and node-tree rights ("程序控制") and the workflows ("流程控制"). One
// exists at a time; TUserMaintain makes, shows and frees it.
class TUserDialog : public QDialog
{
    Q_OBJECT

public:
    enum Tab { UsersTab = 0, RightsTab = 1, FlowTab = 2 };

    explicit TUserDialog(QWidget *parent = nullptr);
    ~TUserDialog() override;

    // The user tree shared with the step editor, for the viewer logged in.
    static void LoadGroupRoots(QTreeWidget *tree);
    static void LoadGroupChildren(QTreeWidget *tree, QTreeWidgetItem *node, int gid);

    // Copies the menu bar's items and the node tree for the rights and the workflow pages.
    void bind(const QMenuBar *menuBar);
    void setSkinEngine(TSeSkinEngine *skinEngine);

    // What the buttons do.
    void NewGroupNode(qiv::users::NewNodeKind kind);
    void spdBtnDelClick();
    void btnApplyClick();
    void btnResetClick();
    void setTab(int tab);
    int currentTab() const { return m_tab; }
    std::optional<TGroupInfo> selectedNode() const;
    bool editing() const;

    QTabBar *TabControl = nullptr;
    QTreeWidget *UserGroupTree = nullptr;
    QToolButton *spdBtnNewDomain = nullptr;
    QToolButton *spdBtnNewGroup = nullptr;
    QToolButton *spdBtnNewDuty = nullptr;
    QToolButton *SpdBtnNewPerson = nullptr;
    QToolButton *spdBtnDel = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtDescript = nullptr;
    QLineEdit *edtSkinFile = nullptr;
    QPushButton *BtnSelSkinFile = nullptr;
    QLabel *lblPassword = nullptr;
    // Shown to the administrator only: a password typed here replaces the person's.
    QLineEdit *edtPassword = nullptr;
    QLabel *lblState = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnPaste = nullptr;
    qiv::users::RightsPanel *Rights = nullptr;
    qiv::users::FlowPage *Flow = nullptr;

    // Escape and the window's own close go through closeEvent, which asks about unsaved work.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void UserGroupTreeChange(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    bool TabControlChanging(int to);
    void TabControlChange(int tab);
    void BtnSelSkinFileClick();
    // The first password of a new person, typed twice; nothing when cancelled, empty or mismatched
    // (the administrator has been told).
    std::optional<QString> askFirstPassword();
    void loadUserRow();
    void setUserEditing(bool editing);
    void showEditMark();
    // Stores the users panel into the row of item, only over what the panel read: another
    // program's change since is asked about (DesignStore). False when nothing was stored and the
    // panel stays in editing.
    bool postUserRow(QTreeWidgetItem *item);
    // How a store or a delete of item's row settles another program's change of it: 覆盖 writes
    // over what is stored now, 重新载入 shows that.
    qiv::core::DesignStore::Settle settleRow(QTreeWidgetItem *item);
    // The row of item as stored now, in the tree and (when it is the one shown) the panel.
    void reloadUserRow(QTreeWidgetItem *item);
    // The row of item another program deleted: message says so, and (at the next turn of the
    // event loop) the item leaves the tree with what is below it; the tree's current node, when
    // inside it, moves to what stood above.
    void dropGoneRow(QTreeWidgetItem *item, const QString &message);
    QWidget *buildUsersPage();

    QWidget *m_toolBar = nullptr;
    QStackedWidget *m_mainPages = nullptr;
    QStackedWidget *Notebook1 = nullptr;
    // The row shown in the users panel as it read it: what its store and its delete write over.
    qiv::core::DesignVersion m_rowRead;
    bool m_userEditing = false;
    bool m_loadingRow = false;
    bool m_selecting = false;
    bool m_shown = false;
    int m_tab = UsersTab;
    QPointer<TSeSkinEngine> m_skinEngine;
};
