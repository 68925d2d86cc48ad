/*
 * Runs the user administration dialog: a lazily read user tree beside either the fields of the
 * selected row or its rights, and a separate flow page. Before a tab is left, TabControlChanging()
 * settles what is pending there, and only then does TabControlChange() switch pages and load the
 * new one. Selecting another node posts the old row before the new one is read. loadUserRow()
 * remembers the row version in m_rowRead, and postUserRow() and the delete work against that
 * version. Two flags tell the dialog's own changes from the user's: m_loadingRow while fields are
 * filled, m_selecting while a selection is put back.
 */
#include "users/DialogButtons.h"
#include "users/TUserDialog.h"

#include "users/FlowPage.h"
#include "users/RightsPanel.h"
#include "users/UserPasswords.h"
#include "users/UserTables.h"
#include "users/UserTreeWidget.h"

#include "core/BranchVersion.h"
#include "core/GlobalState.h"
#include "platform/data/SqlConnection.h"
#include "platform/text/Exception.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/ui/PasswordEcho.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QVBoxLayout>

using namespace qiv::users;

namespace {

// The question names what goes with the node, which may be far more than the tree shows.
QString deleteQuestion(const TGroupInfo &node, const UserSubtreeSize &size)
{
    static const char *const kinds[] = {"删除域节点[", "删除组节点[", "删除职务节点[", "删除个人节点["};
    // The type number is the index into the four texts, so a value outside 0 to 3 falls back to
    // the person's wording.
    const int type = node.GType >= 0 && node.GType < 4 ? node.GType : gtPerson;
    return QString::fromUtf8(kinds[type]) + node.GroupName + QStringLiteral("]吗？")
           + QStringLiteral("\r\n\r\n将删除%1个节点（此节点和它下面的全部节点），其中有%2个人员；"
                            "他们的口令、权限和在流程中的位置也将一起删除，删除后不能恢复。")
                 .arg(size.nodes)
                 .arg(size.persons);
}

// The item shows the node's name as stored.
void nameItem(QTreeWidgetItem *item, const QString &name)
{
    std::optional<TGroupInfo> info = groupInfoOf(item);
    // Both the text and the stored payload must already agree before the item is left alone;
    // otherwise the two are set together, because later questions take the name from the payload.
    if (!info || (info->GroupName == name && item->text(0) == name))
        return;
    info->GroupName = name;
    item->setText(0, name);
    setGroupInfo(item, *info);
}

} // namespace

TUserDialog::TUserDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("UserDialog"));
    setWindowTitle(QStringLiteral("用户管理"));
    TabControl = new QTabBar(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->addTab(QStringLiteral("用户管理"));
    TabControl->addTab(QStringLiteral("程序控制"));
    TabControl->addTab(QStringLiteral("流程控制"));
    m_mainPages = new QStackedWidget(this);
    // Has to run before the connections below, because it creates the user tree and the rights
    // panel they use. The order of adding also counts: this page becomes index 0 and the flow page
    // index 1, the numbers TabControlChange() switches by.
    m_mainPages->addWidget(buildUsersPage());
    Flow = new FlowPage(m_mainPages);
    m_mainPages->addWidget(Flow);

    btnClose = makeButton(QStringLiteral("关闭"), "btnClose", this);
    btnApply = makeButton(QStringLiteral("应用"), "btnApply", this);
    btnReset = makeButton(QStringLiteral("重置"), "btnReset", this);
    btnCopy = makeButton(QStringLiteral("拷贝设置"), "btnCopy", this);
    btnPaste = makeButton(QStringLiteral("粘贴设置"), "btnPaste", this);
    for (QPushButton *b : {btnApply, btnReset, btnCopy, btnPaste})
        b->setEnabled(false);
    btnCopy->hide();
    btnPaste->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnPaste);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnReset);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControl);
    layout->addWidget(m_mainPages, 1);
    layout->addLayout(buttons);
    const int em = fontMetrics().horizontalAdvance(QStringLiteral("国"));
    // At least 683 by 395, and larger when the font needs it. With a character width of 14, 60
    // characters take 840, so the dialog opens 840 wide.
    resize(QSize(683, 395).expandedTo(QSize(em * 60, fontMetrics().height() * 30)));

    // The bar has already moved when this signal arrives, while m_tab still names the tab being
    // left. A refusal therefore has to move the bar back, with its signals blocked meanwhile.
    connect(TabControl, &QTabBar::currentChanged, this, [this](int to) {
        if (to == m_tab)
            return;
        // Stays false unless the old tab agrees to be left, so an error while settling also keeps
        // the user where he was.
        bool go = false;
        qiv::ui::guarded(this, [&] { go = TabControlChanging(to); });
        if (!go) {
            const QSignalBlocker block(TabControl);
            TabControl->setCurrentIndex(m_tab);
            return;
        }
        qiv::ui::guarded(this, [&] { TabControlChange(to); });
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnApply, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { btnApplyClick(); }); });
    connect(btnReset, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { btnResetClick(); }); });
    connect(Rights, &RightsPanel::editMarkChanged, this, [this] { showEditMark(); });
    connect(Rights, &RightsPanel::tabShown, this, [this](int tab) {
        // The node chosen in the user tree stays chosen, its rights of the new tab shown. Without
        // one the first is taken; a non-administrator edits node-tree rights of his group's
        // persons, so his group comes first there.
        QTreeWidgetItem *chosen = UserGroupTree->currentItem();
        if (!chosen && tab == RightsPanel::NodeTab && !appUser().IsAdmin) {
            // Walks only the items read so far. If there is no group among them nothing is chosen,
            // and the rights panel is told so below.
            for (QTreeWidgetItemIterator it(UserGroupTree); *it && !chosen; ++it)
                if (const auto info = groupInfoOf(*it); info && info->GType == gtGroup)
                    chosen = *it;
        } else if (!chosen && UserGroupTree->topLevelItemCount() > 0) {
            chosen = UserGroupTree->topLevelItem(0);
        }
        if (chosen)
            UserGroupTree->setCurrentItem(chosen);
        // Selecting an item reports a change only if it was not current before. For a node that
        // stays chosen this call is what loads the rights of the new tab.
        Rights->setSelectedNode(groupInfoOf(chosen));
    });
}

TUserDialog::~TUserDialog() = default;

QWidget *TUserDialog::buildUsersPage()
{
    auto *page = new QWidget(this);
    m_toolBar = new QWidget(page);
    spdBtnNewDomain = makeToolButton(QStringLiteral("新建域节点"), "spdBtnNewDomain", m_toolBar);
    spdBtnNewGroup = makeToolButton(QStringLiteral("新建组节点"), "spdBtnNewGroup", m_toolBar);
    spdBtnNewDuty = makeToolButton(QStringLiteral("新建职务节点"), "spdBtnNewDuty", m_toolBar);
    SpdBtnNewPerson = makeToolButton(QStringLiteral("新建个人节点"), "SpdBtnNewPerson", m_toolBar);
    spdBtnDel = makeToolButton(QStringLiteral("删除"), "spdBtnDel", m_toolBar);
    auto *bar = new QHBoxLayout(m_toolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *b : {spdBtnNewDomain, spdBtnNewGroup, spdBtnNewDuty, SpdBtnNewPerson, spdBtnDel})
        bar->addWidget(b);
    bar->addStretch();
    // These depend on the selected node, and UserGroupTreeChange() switches them with each
    // selection. The button for a new domain is not among them.
    for (QToolButton *b : {spdBtnNewGroup, spdBtnNewDuty, SpdBtnNewPerson, spdBtnDel})
        b->setEnabled(false);

    UserGroupTree = new QTreeWidget(page);
    UserGroupTree->setObjectName(QStringLiteral("UserGroupTree"));
    UserGroupTree->setHeaderHidden(true);
    const int side = fontMetrics().height();
    UserGroupTree->setIconSize(QSize(side, side));
    // Only the roots are read when the dialog opens; the children of a node come when it is
    // expanded. NewGroupNode() therefore has to ask whether a parent's children are already there.
    loadChildrenOnExpand(UserGroupTree);

    auto *left = new QWidget(page);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_toolBar);
    leftLayout->addWidget(UserGroupTree, 1);

    Notebook1 = new QStackedWidget(page);
    auto *users = new QWidget(Notebook1);
    users->setObjectName(QStringLiteral("UsersPanel"));
    edtName = new QLineEdit(users);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    edtDescript = new QLineEdit(users);
    edtDescript->setObjectName(QStringLiteral("edtDescript"));
    edtDescript->setMaxLength(100);
    edtSkinFile = new QLineEdit(users);
    edtSkinFile->setObjectName(QStringLiteral("edtSkinFile"));
    BtnSelSkinFile = makeButton(QStringLiteral("..."), "BtnSelSkinFile", users);
    BtnSelSkinFile->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("...")) + side);
    edtPassword = new QLineEdit(users);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    qiv::ui::echoAsStars(edtPassword);
    edtPassword->setMaxLength(32767);
    edtPassword->setPlaceholderText(QStringLiteral("不修改口令时请留空"));
    lblState = new QLabel(QStringLiteral("浏览"), users);
    lblState->setObjectName(QStringLiteral("lblState"));
    auto *grid = new QGridLayout(users);
    grid->addWidget(new QLabel(QStringLiteral("名称："), users), 0, 0);
    grid->addWidget(edtName, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("描述："), users), 1, 0);
    grid->addWidget(edtDescript, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("皮肤文件："), users), 2, 0);
    grid->addWidget(edtSkinFile, 2, 1);
    grid->addWidget(BtnSelSkinFile, 2, 2);
    lblPassword = new QLabel(QStringLiteral("口令："), users);
    grid->addWidget(lblPassword, 3, 0);
    grid->addWidget(edtPassword, 3, 1, 1, 2);
    grid->setRowStretch(4, 1);
    auto *state = new QHBoxLayout;
    state->addStretch();
    state->addWidget(new QLabel(QStringLiteral("状态："), users));
    state->addWidget(lblState);
    grid->addLayout(state, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    Notebook1->addWidget(users);
    Rights = new RightsPanel(Notebook1);
    Notebook1->addWidget(Rights);

    auto *split = new QSplitter(page);
    split->addWidget(left);
    split->addWidget(Notebook1);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    // Makes the click handler for one kind of node. The kind is captured by value because the
    // handler lives on after this function has returned.
    const auto create = [this](NewNodeKind kind) {
        return [this, kind] { qiv::ui::guarded(this, [&] { NewGroupNode(kind); }); };
    };
    connect(spdBtnNewDomain, &QToolButton::clicked, this, create(NewNodeKind::Domain));
    connect(spdBtnNewGroup, &QToolButton::clicked, this, create(NewNodeKind::Group));
    connect(spdBtnNewDuty, &QToolButton::clicked, this, create(NewNodeKind::Duty));
    connect(SpdBtnNewPerson, &QToolButton::clicked, this, create(NewNodeKind::Person));
    connect(spdBtnDel, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { spdBtnDelClick(); }); });
    connect(BtnSelSkinFile, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnSelSkinFileClick(); }); });
    connect(UserGroupTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                qiv::ui::guarded(this, [&] { UserGroupTreeChange(current, previous); });
            });
    for (QLineEdit *e : {edtName, edtDescript, edtSkinFile, edtPassword})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // textChanged also comes when the program sets the text. Without this test, merely
            // showing a row would mark it as edited.
            if (!m_loadingRow)
                setUserEditing(true);
        });
    return page;
}

void TUserDialog::LoadGroupRoots(QTreeWidget *tree)
{
    fillUserTreeRoots(tree, UserTreeViewer::current());
}

void TUserDialog::LoadGroupChildren(QTreeWidget *, QTreeWidgetItem *node, int)
{
    fillUserTreeChildren(node, UserTreeViewer::current());
}

void TUserDialog::bind(const QMenuBar *menuBar)
{
    Rights->build(menuBar);
    Flow->loadNodeTree();
}

void TUserDialog::setSkinEngine(TSeSkinEngine *skinEngine)
{
    m_skinEngine = skinEngine;
    Flow->setSkinEngine(skinEngine);
}

std::optional<TGroupInfo> TUserDialog::selectedNode() const
{
    return groupInfoOf(UserGroupTree->currentItem());
}

// The rights panel keeps its own mark, and the other tabs answer with that of the user row. On the
// flow tab this says nothing about the flow, which is why showEditMark() leaves that tab out.
bool TUserDialog::editing() const
{
    return m_tab == RightsTab ? Rights->editing() : m_userEditing;
}

void TUserDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come again for the same dialog, so the first loading is tied to the first
    // one. The flag is set before the loading starts, which keeps a second event from starting it
    // again.
    if (!m_shown) {
        m_shown = true;
        qiv::ui::guarded(this, [&] { FormShow(); });
    }
}

// The tree is filled and its first root selected before the tab is set, so that the page has a
// node to load. Those who are not administrators get no password field, and the flow page is
// locked for them.
void TUserDialog::FormShow()
{
    LoadGroupRoots(UserGroupTree);
    if (UserGroupTree->topLevelItemCount() > 0)
        UserGroupTree->setCurrentItem(UserGroupTree->topLevelItem(0));
    lblPassword->setVisible(appUser().IsAdmin);
    edtPassword->setVisible(appUser().IsAdmin);
    if (!appUser().IsAdmin)
        Flow->lockForViewer();
    setTab(UsersTab);
}

void TUserDialog::setTab(int tab)
{
    TabControl->setCurrentIndex(tab);
    // The bar emits nothing when the tab is already current, so the page is loaded from here. If
    // leaving the old tab was refused, m_tab still names that one and the page stays as it is.
    if (tab == m_tab)
        TabControlChange(tab);
}

// Decides by the tab being left, which m_tab still holds; the tab asked for plays no part. False
// means that something pending could not be settled or that the user cancelled.
bool TUserDialog::TabControlChanging(int)
{
    if (m_tab == FlowTab)
        return Flow->settle();
    if (m_tab == RightsTab)
        return Rights->settle();
    if (m_tab == UsersTab && m_userEditing)
        return postUserRow(UserGroupTree->currentItem());
    return true;
}

void TUserDialog::TabControlChange(int tab)
{
    // Set before anything is loaded, because the loading ends in showEditMark(), which asks m_tab
    // whose mark to show.
    m_tab = tab;
    // The user and rights tabs share the first page and differ only in the notebook page beside
    // the tree. The flow tab has a page of its own, without the Apply and Reset buttons.
    m_mainPages->setCurrentIndex(tab == FlowTab ? 1 : 0);
    m_toolBar->setVisible(tab == UsersTab);
    Notebook1->setCurrentIndex(tab == RightsTab ? 1 : 0);
    btnApply->setVisible(tab != FlowTab);
    btnReset->setVisible(tab != FlowTab);
    if (tab == UsersTab)
        loadUserRow();
    else if (tab == RightsTab)
        Rights->setSelectedNode(selectedNode());
    else
        Flow->enter();
    showEditMark();
}

void TUserDialog::UserGroupTreeChange(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_selecting)
        return;
    // Moving to another node posts the pending change of the one left, as the row's table does;
    // a change that cannot be stored keeps its node selected, so what was typed is not lost.
    if (m_tab == UsersTab && m_userEditing && previous && !postUserRow(previous)) {
        // Putting the selection back reports another change of the current item. The flag makes
        // that nested call return at once, so the same row is not posted a second time.
        const QScopedValueRollback selecting(m_selecting, true);
        UserGroupTree->setCurrentItem(previous);
        return;
    }
    spdBtnDel->setEnabled(current != nullptr);
    const std::optional<TGroupInfo> info = groupInfoOf(current);
    // With no node selected the type is -1, and the info test keeps the three buttons off.
    const int type = info ? info->GType : -1;
    spdBtnNewGroup->setEnabled(info && newNodeEnabled(NewNodeKind::Group, type));
    spdBtnNewDuty->setEnabled(info && newNodeEnabled(NewNodeKind::Duty, type));
    SpdBtnNewPerson->setEnabled(info && newNodeEnabled(NewNodeKind::Person, type));
    if (m_tab == RightsTab) {
        // Rights changes are not posted here as a pending row is: showing another node drops them.
        Rights->setSelectedNode(info);
        return;
    }
    loadUserRow();
}

void TUserDialog::loadUserRow()
{
    // Raised until the function returns, so that filling and emptying the fields below does not
    // count as typing.
    const QScopedValueRollback loading(m_loadingRow, true);
    const std::optional<TGroupInfo> info = selectedNode();
    // Empty when no node is selected and when its row can no longer be read. The fields are then
    // cleared, and name and description are switched off.
    const std::optional<UserRowText> row = info ? readUserRow(info->GID) : std::nullopt;
    // What the panel's store and a delete of the node write over.
    if (row)
        m_rowRead.setRead(row->version);
    else
        m_rowRead.forget();
    // Another program may have renamed the node since the tree was read.
    if (row)
        nameItem(UserGroupTree->currentItem(), row->name);
    edtName->setText(row ? row->name : QString());
    edtDescript->setText(row ? row->description : QString());
    edtSkinFile->setText(row ? row->skinFile : QString());
    edtPassword->clear();
    const bool person = info && info->GType == gtPerson;
    // The skin file and its button are open for persons only; on any other kind of node they are
    // disabled.
    for (QWidget *w : {static_cast<QWidget *>(edtSkinFile), static_cast<QWidget *>(BtnSelSkinFile)})
        w->setEnabled(person);
    // Only the administrator sets another person's password; a person changes his own at the login.
    edtPassword->setEnabled(person && appUser().IsAdmin);
    // Names are changed by the administrator; anyone else changes only his own.
    edtName->setEnabled(row.has_value() && (appUser().IsAdmin || (person && info->GID == appUser().CurrentUserID)));
    edtDescript->setEnabled(row.has_value());
    setUserEditing(false);
    // Lowering the mark above turns "[编辑]" into "[浏览]"; a freshly loaded row shows the plain word,
    // so the label is set again afterwards.
    lblState->setText(QStringLiteral("浏览"));
}

// Stores the typed fields for the given item, which need not be the current one: when the
// selection moves, the tree already stands on the new node while the fields still hold the old
// one's text. True means the row may be left, because it was stored, replaced by the stored one,
// unchanged or deleted elsewhere. False keeps the user on it.
bool TUserDialog::postUserRow(QTreeWidgetItem *item)
{
    using qiv::core::DesignStore;
    const std::optional<TGroupInfo> info = groupInfoOf(item);
    if (!info || !m_userEditing)
        return true;
    const QString what = userNodeWhat(info->GType, info->GroupName);
    const UserRowText typed{edtName->text(), edtDescript->text(), edtSkinFile->text()};
    // The password is never stored as typed: the row gets its hash.
    const QString password = info->GType == gtPerson && appUser().IsAdmin ? edtPassword->text() : QString();
    const DesignStore::Settle settle = settleRow(item);
    DesignStore::Outcome outcome = DesignStore::Outcome::NotStored;
    bool gone = false;
    const bool ok = qiv::ui::guarded(this, [&] {
        try {
            // A deleted node is caught inside the guarded call, so it does not count as a failed
            // store and gets its own message further down.
            outcome = DesignStore::settleChanged(this, what, settle, [&] { writeUserRow(info->GID, typed, password, &m_rowRead); });
        } catch (const EUserNodeGone &) {
            gone = true;
        }
    });
    if (gone) {
        dropGoneRow(item, QStringLiteral("%1已被其他程序删除，这里的修改没有保存。").arg(what));
        // True although nothing was stored: the row no longer exists, and holding the user on it
        // could never succeed.
        return true;
    }
    if (!ok || outcome == DesignStore::Outcome::BackToEditor)
        return false;
    // The takeTheirs callback has already reloaded the row and lowered the mark, so the typed name
    // must not be written to the item.
    if (outcome == DesignStore::Outcome::TheirsTaken)
        return true;
    // Emptying the password field emits textChanged, which would mark the row just stored as
    // edited again.
    const QScopedValueRollback loading(m_loadingRow, true);
    nameItem(item, typed.name);
    edtPassword->clear();
    setUserEditing(false);
    return true;
}

qiv::core::DesignStore::Settle TUserDialog::settleRow(QTreeWidgetItem *item)
{
    qiv::core::DesignStore::Settle settle;
    settle.keepMine = [this](const QByteArray &stored) { m_rowRead.setRead(stored); };
    // The item is held as a plain pointer, so these callbacks are good only as long as it stays in
    // the tree.
    settle.takeTheirs = [this, item] { reloadUserRow(item); };
    return settle;
}

void TUserDialog::reloadUserRow(QTreeWidgetItem *item)
{
    // Only the current node's row belongs in the fields. When the selection has already moved on,
    // the left item just gets its stored name, and the change of selection loads the new row.
    if (item == UserGroupTree->currentItem()) {
        loadUserRow();
        return;
    }
    // The panel moves on to the current node, whose row is read next.
    setUserEditing(false);
    const std::optional<TGroupInfo> info = groupInfoOf(item);
    if (const std::optional<UserRowText> row = info ? readUserRow(info->GID) : std::nullopt)
        nameItem(item, row->name);
}

void TUserDialog::dropGoneRow(QTreeWidgetItem *item, const QString &message)
{
    // The mark goes first, so that the selection change made later does not try to post the
    // vanished row once more.
    setUserEditing(false);
    qiv::ui::messageBox(this, QStringLiteral("users.nodeGone"), message, windowTitle(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
    // The tree changes once it has done with what brought it here: a click choosing another node
    // still works on the tree's rows after the choice it reports, and finds none there.
    const std::optional<TGroupInfo> gone = groupInfoOf(item);
    if (!gone)
        return;
    // The GID is carried over and the item looked up again, because the pointer may no longer be
    // valid when the timer fires. With the dialog as context the call is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, this, [this, gid = gone->GID] {
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(UserGroupTree); *it && !item; ++it)
            if (const std::optional<TGroupInfo> shown = groupInfoOf(*it); shown && shown->GID == gid)
                item = *it;
        if (!item)
            return;
        // Deleting an item deletes everything below it, so the selection must also move when it
        // stands on a descendant. The walk goes from the current item up through its parents and
        // stops at a match.
        bool inside = false;
        for (QTreeWidgetItem *i = UserGroupTree->currentItem(); i && !inside; i = i->parent())
            inside = i == item;
        if (inside) {
            // Chosen through the tree, so that the panel and the buttons follow.
            QTreeWidgetItem *to = item->parent();
            // A root has no parent to move to, so another root is taken. If there is none, the
            // selection becomes empty.
            for (int i = 0; !to && i < UserGroupTree->topLevelItemCount(); ++i)
                if (UserGroupTree->topLevelItem(i) != item)
                    to = UserGroupTree->topLevelItem(i);
            UserGroupTree->setCurrentItem(to);
        }
        delete item;
        if (!UserGroupTree->currentItem()) {
            spdBtnDel->setEnabled(false);
            qiv::ui::guarded(this, [this] { loadUserRow(); });
        }
    });
}

void TUserDialog::setUserEditing(bool editing)
{
    m_userEditing = editing;
    showEditMark();
}

void TUserDialog::showEditMark()
{
    const bool mark = editing();
    btnApply->setEnabled(mark && m_tab != FlowTab);
    btnReset->setEnabled(mark && m_tab != FlowTab);
    // The label reads "浏览" until the first change and after a reset; a mark cleared by applying
    // the change reads "[浏览]".
    if (mark)
        lblState->setText(QStringLiteral("[编辑]"));
    else if (lblState->text() == QStringLiteral("[编辑]"))
        lblState->setText(QStringLiteral("[浏览]"));
}

void TUserDialog::btnApplyClick()
{
    if (m_tab == RightsTab)
        Rights->apply();
    else
        postUserRow(UserGroupTree->currentItem());
    showEditMark();
}

void TUserDialog::btnResetClick()
{
    if (m_tab == RightsTab) {
        Rights->reset();
    } else {
        loadUserRow();
        lblState->setText(QStringLiteral("浏览"));
    }
}

void TUserDialog::NewGroupNode(NewNodeKind kind)
{
    QTreeWidgetItem *selected = UserGroupTree->currentItem();
    const std::optional<TGroupInfo> info = groupInfoOf(selected);
    std::optional<SelectedUserNode> node;
    if (info)
        node = SelectedUserNode{info->GID, info->GType, info->ParentGID};
    // No value means that this kind cannot be created from the selected node; -1 means a new root.
    const std::optional<int> parentGid = newNodeParent(kind, node);
    if (!parentGid)
        return;
    // The pending row is stored before anything is created, so a store that fails or is cancelled
    // leaves no new node behind.
    if (m_userEditing && !postUserRow(selected))
        return;
    if (!appUser().IsAdmin) {
        qiv::ui::messageBox(this, QStringLiteral("users.createRefused"),
                            QStringLiteral("你不具有新建用户组的权利！\r\n如确实需要新建用户请联系系统管理员。"), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    QString firstPassword;
    if (kind == NewNodeKind::Person) {
        // Asked before the node is created, so backing out of the password leaves no person
        // without one.
        const std::optional<QString> password = askFirstPassword();
        if (!password)
            return;
        firstPassword = *password;
    }
    int gid = 0;
    try {
        gid = createUserNode(kind, *parentGid, firstPassword);
    } catch (const std::exception &e) {
        qiv::ui::messageBox(this, QStringLiteral("users.createFailed"),
                            defaultNodeName(kind) + QStringLiteral("失败！\n") + qiv::ui::exceptionMessage(e), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    // The parent item: the selected node, or the one it stands beside.
    QTreeWidgetItem *parentItem = nullptr;
    // With node 7 selected, whose parent is 3, a parent GID of 7 puts the new node under the
    // selected item, and 3 puts it beside it, under the selected item's own parent.
    if (*parentGid != -1)
        parentItem = info && info->GID == *parentGid ? selected : selected->parent();
    QTreeWidgetItem *created = nullptr;
    // The name is read back from the stored row, and the default name serves only if that row
    // cannot be read.
    const std::optional<UserRowText> stored = readUserRow(gid);
    const TGroupInfo newInfo{gid, nodeType(kind), stored ? stored->name : defaultNodeName(kind), *parentGid};
    if (!parentItem) {
        created = newUserTreeItem(newInfo);
        UserGroupTree->addTopLevelItem(created);
    } else if (!userTreeChildrenLoaded(parentItem)) {
        // Reading the children now brings the new row with the others.
        fillUserTreeChildren(parentItem, UserTreeViewer::current());
        // The new row is already stored when the children are read, so adding an item by hand as
        // well would show it twice. It is found by its GID instead, and if it is not among the
        // children nothing gets selected.
        for (int i = 0; i < parentItem->childCount() && !created; ++i)
            if (groupInfoOf(parentItem->child(i))->GID == gid)
                created = parentItem->child(i);
    } else {
        created = newUserTreeItem(newInfo);
        parentItem->addChild(created);
    }
    if (parentItem) {
        parentItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        parentItem->setExpanded(true);
    }
    if (!created)
        return;
    // The selection change loads the new row into the fields first. The name is selected after
    // that, so that typing replaces the default name.
    UserGroupTree->setCurrentItem(created);
    if (m_tab == UsersTab) {
        edtName->setFocus();
        edtName->selectAll();
    }
}

// Asks twice and returns the password only when both entries agree. Cancelling either question, an
// empty first entry or a mismatch gives no value, which the caller takes as "create nothing".
std::optional<QString> TUserDialog::askFirstPassword()
{
    const QString caption = defaultNodeName(NewNodeKind::Person);
    const std::optional<QString> first =
        qiv::ui::passwordBox(this, QStringLiteral("users.firstPassword"), caption, QStringLiteral("新用户的初始口令："));
    if (!first)
        return std::nullopt;
    if (first->isEmpty()) {
        qiv::ui::messageBox(this, QStringLiteral("users.emptyFirstPassword"),
                            QStringLiteral("初始口令不能为空，没有新建个人节点。"), caption, qiv::ui::Buttons::Ok,
                            qiv::ui::Icon::Warning);
        return std::nullopt;
    }
    const std::optional<QString> again =
        qiv::ui::passwordBox(this, QStringLiteral("users.firstPasswordAgain"), caption, QStringLiteral("再输一次："));
    if (!again)
        return std::nullopt;
    if (*again != *first) {
        qiv::ui::messageBox(this, QStringLiteral("users.firstPasswordMismatch"),
                            QStringLiteral("两次输入的口令不一致，没有新建个人节点。"), caption, qiv::ui::Buttons::Ok,
                            qiv::ui::Icon::Warning);
        return std::nullopt;
    }
    return first;
}

void TUserDialog::spdBtnDelClick()
{
    QTreeWidgetItem *item = UserGroupTree->currentItem();
    const std::optional<TGroupInfo> info = groupInfoOf(item);
    if (!info)
        return;
    if (!appUser().IsAdmin) {
        qiv::ui::messageBox(this, QStringLiteral("users.deleteRefused"),
                            QStringLiteral("你不具有删除用户组的权利！\r\n如确实需要删除用户请联系系统管理员。"), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    // What the delete goes over is read as it is asked for, with the node as the panel read it: a
    // row another program adds, changes or takes away below it meanwhile is asked about too.
    qiv::core::DesignVersion branchRead;
    // If the branch cannot be read there is nothing to compare the delete with, so it ends before
    // the question is asked.
    if (!qiv::ui::guarded(this, [&] { branchRead.setRead(userBranchVersion(info->GID, &m_rowRead).bytes()); }))
        return;
    if (qiv::ui::messageBox(this, QStringLiteral("users.confirmDelete"), deleteQuestion(*info, userSubtreeSize(info->GID)), windowTitle(),
                            qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Question)
        != qiv::ui::IDOK)
        return;
    // The pending edit belongs to the row that goes.
    setUserEditing(false);
    using qiv::core::DesignStore;
    const QString what = userNodeWhat(info->GType, info->GroupName);
    // Differs from settleRow() in that the version written over is that of the whole branch and
    // not of the single row. Taking the other program's state also reloads the children, and
    // nothing is deleted then.
    DesignStore::Settle settle;
    settle.keepMine = [&](const QByteArray &stored) { branchRead.setRead(stored); };
    settle.takeTheirs = [this, item] {
        reloadUserRow(item);
        reloadUserTreeChildren(item, UserTreeViewer::current());
    };
    settle.act = DesignStore::Act::Delete;
    try {
        // Any outcome but Stored leaves the item in the tree, because its row was not deleted from
        // here.
        if (DesignStore::settleChanged(this, what, settle, [&] { deleteUserBranch(info->GID, branchRead); })
            != DesignStore::Outcome::Stored)
            return;
    } catch (const EUserNodeGone &) {
        dropGoneRow(item, QStringLiteral("%1已被其他程序删除。").arg(what));
        return;
    }
    // Fetched while the item still exists; afterwards there is no way to ask for it.
    QTreeWidgetItem *parent = item->parent();
    delete item;
    if (parent) {
        parent->setExpanded(true);
        UserGroupTree->setCurrentItem(parent);
    }
    // For a deleted root the tree may have no current item left, and the first remaining root is
    // chosen.
    if (!UserGroupTree->currentItem())
        UserGroupTree->setCurrentItem(parent ? parent
                                             : UserGroupTree->topLevelItemCount() > 0 ? UserGroupTree->topLevelItem(0)
                                                                                      : nullptr);
    // With an empty tree no change of selection is reported any more, so the delete button and the
    // fields are brought up to date by hand.
    if (!UserGroupTree->currentItem()) {
        spdBtnDel->setEnabled(false);
        loadUserRow();
    }
}

void TUserDialog::BtnSelSkinFileClick()
{
    const QString file = qiv::ui::chooseFileToRead(this, QStringLiteral("选择皮肤文件"), edtSkinFile->text(),
                                                     QStringLiteral("皮肤文件 (*.skn *.ini);;所有文件 (*)"));
    // An empty name means that nothing was chosen. Setting a different text marks the row as
    // edited, just as typing does.
    if (!file.isEmpty())
        edtSkinFile->setText(file);
}

// Escape reaches a dialog through reject(), which would hide it without the questions in
// closeEvent(). Going through close() asks them. closeEvent() decides on the event itself, because
// the handler of QDialog would call reject() again.
void TUserDialog::reject()
{
    close();
}

void TUserDialog::closeEvent(QCloseEvent *event)
{
    // Cleared only by an answer that keeps the dialog open. The checks run one after another, and
    // the first refusal ends them, so the later questions are not asked.
    bool close = true;
    qiv::ui::guarded(this, [&] {
        if (m_userEditing && !postUserRow(UserGroupTree->currentItem())) {
            close = false;
            return;
        }
        if (m_tab == RightsTab && !Rights->settle()) {
            close = false;
            return;
        }
        // Read after the rights page is settled, because rights applied there can change which
        // groups are listed. OK means going back to set the rights, so here it is OK that keeps
        // the dialog open.
        const QStringList groups = groupsWithoutNodeRights();
        if (!groups.isEmpty()
            && qiv::ui::messageBox(this, QStringLiteral("users.fullRights"), fullRightsQuestion(groups), windowTitle(),
                                   qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Question)
                   == qiv::ui::IDOK) {
            close = false;
            return;
        }
        // Asked last, when nothing else holds the dialog open any more.
        if (m_tab == FlowTab && !Flow->settle())
            close = false;
    });
    if (close) {
        // The main window's menu shows the rights being edited only while the dialog is open.
        Rights->restoreMenu();
        event->accept();
    } else {
        event->ignore();
    }
}
