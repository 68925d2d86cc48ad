/*
 * Builds and runs the main window: a node tree, a list or icon grid of one folder with an
 * information panel, and an area where node forms open inside the window. The constructor builds
 * everything and binds both views to one node table; the first show event runs FormShow, which
 * fits menus and rights to the user. Signals and eventFilter lead clicks and keys to handlers that
 * keep tree, list, panel and status bar together. m_treeChange decides whether a newly chosen tree
 * node opens its form, its event editor or neither. An embedded form must be closed before the
 * next opens, since closing also stores its design.
 */
#include "shell/mainwin/TfmMain.h"

#include "shell/mainwin/ComputerName.h"
#include "shell/mainwin/LocalNodeTables.h"
#include "shell/mainwin/MessagingPrograms.h"
#include "shell/mainwin/QuickButtonBar.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"
#include "shell/mainwin/UserSkin.h"
#include "shell/mainwin/NodeKindImages.h"
#include "shell/mainwin/NodeIconView.h"
#include "shell/mainwin/NodeListStyle.h"
#include "shell/mainwin/TfmSplash.h"
#include "shell/dialogs/TfrmInputMemo.h"
#include "shell/mainwin/TqmdrScrollBox.h"

#include "users/TUserMaintain.h"

#include "core/DesignStore.h"
#include "platform/text/Exception.h"
#include "core/GlobalState.h"
#include "core/RequiredHook.h"
#include "core/NodeCellRun.h"
#include "core/NodeMenu.h"
#include "core/TAdvDBItem.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TCustomDBCell.h"
#include "core/TWaitCursor.h"
#include "core/TfrmInput.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TTable.h"
#include "platform/os/Shell.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/widgets/vcl/TImageList.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QActionGroup>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

using qiv::shell::TViewStyle;

namespace {

// These two texts are state as well as hints: the tool tip of SeSkinSpeedButton1 is compared with
// them to learn the mode. While it reads kEmbedHint the window is in list mode and a click would
// embed; kAloneHint means forms are embedded now. Changing the tool tip anywhere else would change
// the mode the other methods see.
const QString kEmbedHint = QStringLiteral("窗体嵌入");
const QString kAloneHint = QStringLiteral("独立窗体");
// The caption of CustomItem61 holds the event-edit mode in the same way: kEndEventEdit on the menu
// item means that the mode is on. CustomItem61Click flips the caption first and
// SwitchEventEditMode then acts on what it reads.
const QString kEventEdit = QStringLiteral("事件编辑模式");
const QString kEndEventEdit = QStringLiteral("结束事件编辑模式");

// A caption the list opened for editing is edited in the picture grid while the grid is shown: the
// list's own editor, out of sight, is closed without writing anything back.
void editCaptionInGrid(TCustomAdvDBListView &list)
{
    // Without a grid, or with the grid hidden, the list's own editor is the visible one and stays
    // open.
    qiv::shell::NodeIconView *grid = qiv::shell::NodeIconView::of(list);
    if (!grid || !grid->isVisible())
        return;
    // closeEditor is a protected slot of the item view, so it is reached by name through the
    // meta-object. NoHint closes the editor without moving on to another item, and no commit is
    // sent before it, so the text in the hidden editor is dropped.
    for (QLineEdit *editor : list.viewport()->findChildren<QLineEdit *>())
        QMetaObject::invokeMethod(&list, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    grid->setFocus();
    // The caption is column 0, whichever column the list's current index stands in.
    grid->edit(list.currentIndex().siblingAtColumn(0));
}

bool isIconGridViewport(const TCustomAdvDBListView &list, const QObject *watched)
{
    // The grid is looked up on each call, so a list that has no grid simply gives false.
    const qiv::shell::NodeIconView *grid = qiv::shell::NodeIconView::of(list);
    return grid && watched == grid->viewport();
}
const QString kToolbarUnsaved = QStringLiteral("对工具条的修改没有保存！\r\n\r\n按OK保存，按Cancel放弃保存。");

// The node kinds of the "新建" sub-menu in their order, a separator before the navigation node;
// "插入" offers the same without the e-mail node.
struct KindItem
{
    // A null caption marks a separator row, and the loop in buildMenus then reads no other field
    // of that row.
    const char16_t *caption;
    // The number handed to NewItemClick or InsertItemClick and from there to the list. The rows
    // use 1 to 10; 0 does not occur here because it is the kind the tree commands pass for a
    // folder.
    int kind;
    const char *name;
    // Null leaves the kind out of the insert menu.
    const char *insertName;
};
// The order of the rows is the order of both menus, not the order of the kind numbers: 10 stands
// second and 7 comes before 6. With these rows the new menu gets ten commands and the insert menu
// nine, each with one separator after the sixth command.
const KindItem kKindItems[] = {
    {u"录入节点", 1, "CustomItem13", "CustomItem18"},    {u"录入查询节点", 10, "CustomItem58", "CustomItem59"},
    {u"查询节点", 2, "CustomItem14", "CustomItem19"},    {u"报表节点", 3, "CustomItem15", "CustomItem20"},
    {u"图表节点", 4, "CustomItem16", "CustomItem21"},    {u"外部程序节点", 5, "CustomItem40", "CustomItem42"},
    {nullptr, -1, nullptr, nullptr},                      {u"导航节点", 7, "CustomItem49", "CustomItem53"},
    {u"WEB节点", 6, "CustomItem50", "CustomItem54"},     {u"空节点", 8, "CustomItem51", "CustomItem55"},
    {u"邮件节点", 9, "CustomItem56", nullptr},
};

// The width of n characters of the window's font: the sizes the layout gives in pixels belong to
// a 12-pixel font, so they are kept as a number of characters.
int chars(const QWidget *widget, qreal n)
{
    // Measures one full-width Chinese character and multiplies. With a font in which it is 12
    // pixels wide, 85 characters give 1020 pixels and 4.6 give 55.2, rounded to 55; a larger font
    // widens the layout in step.
    return qRound(QFontMetrics(widget->font()).horizontalAdvance(QChar(0x6C49)) * n);
}

// Paints the heading of the information panel, a left-to-right gradient with a bold white title,
// instead of loading a picture, so that it can be made for the font in use. Width and height must
// be positive, or the painter has nothing to paint on.
QPixmap bannerPicture(const QFont &font, int width, int height)
{
    QPixmap picture(width, height);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, QColor(0x2B, 0x57, 0x9A));
    gradient.setColorAt(1, QColor(0x9C, 0xC3, 0xE6));
    painter.fillRect(picture.rect(), gradient);
    QFont title = font;
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    // The left edge moves in by one average character so that the title does not touch the border;
    // the other three edges stay, and the flags centre the text vertically.
    painter.drawText(picture.rect().adjusted(QFontMetrics(font).averageCharWidth(), 0, 0, 0),
                     Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("节点信息"));
    return picture;
}

} // namespace

// Empty until something outside this class fills it in. SeSkinSpeedButton28Click fetches it
// through required, under its name, when the button is pressed.
std::function<void(QWidget *)> TfmMain::ShowDatabaseManager;

// The default refresh of the local copy of the node tables. It is a replaceable function, and
// BindNodeViews takes its result as the choice of table: true binds the views to the local copy,
// false to the platform table.
std::function<bool()> TfmMain::RefreshLocalNodeTables = [] {
    // Both databases must exist, since their names are read next. A missing one counts as no local
    // copy, not as an error.
    if (!appDatabases().MainDatabase || !appDatabases().LocalDatabase)
        return false;
    return qiv::shell::LocalNodeTables(appDatabases().MainDatabase->DatabaseName(), appDatabases().LocalDatabase->DatabaseName())
        .RefreshLocalNodeTables(appSettings().FirstRun);
};

// The build steps depend on each other. Menus come first because the tool bars borrow their
// sub-menus and actions and the quick-button bar connects to CustomItem47; BindNodeViews comes
// last because it needs both views, the data source and the quick buttons' window around them. The
// parts that depend on the user wait for FormShow.
TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Qiv信息平台"));
    setAttribute(Qt::WA_InputMethodEnabled);
    SeSkinEngine1 = new TSeSkinEngine(this);
    SeSkinEngine1->setObjectName(QStringLiteral("SeSkinEngine1"));
    UserMaintain1 = new TUserMaintain(this);
    Table1 = new TTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // The tree and the list both read through DataSource1, so reopening Table1 on another table
    // changes the source of both together.
    DataSource1->SetDataSet(Table1);

    buildMenus();
    UserMaintain1->SetMenu(SeSkinMenuBar1);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBarPanel();
    layout->addWidget(ToolBar);
    buildToolBars();
    layout->addWidget(ControlBar1);
    buildClientArea();
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    // The tree panel keeps its fixed width, while the client area has stretch 1 and takes the
    // rest; hiding the tree therefore gives its room to the client area.
    body->addWidget(Panel5);
    body->addWidget(m_clientArea, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);
    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One second, which is also the longest time a new script status text waits before Timer1Timer
    // shows it.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    // Polling has no task yet: the timer runs when the settings ask for it and does nothing.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));

    // FormCreate
    BindNodeViews();
    SpdBtnDesign->setChecked(false);
    // The designer's "Images" gives designed controls this list.
    appLook().DefaultIco = quickButtons->DefaultIco();
    // The window opens maximized, so this is the size it takes when the user restores it.
    resize(chars(this, 85), chars(this, 58));
    setWindowState(Qt::WindowMaximized);
}

// Takes the window apart in a fixed order: first the connections and event filters are cut, then
// the embedded forms are closed, and last the central widget with the views is deleted. Closing
// forms may still store a design through the tree, so the views have to outlive that step.
TfmMain::~TfmMain()
{
    // The views and the watched widgets go before this window's part of the object does: nothing
    // they say while going may reach it.
    AdvDBTreeView1->disconnect(this);
    AdvDBListView1->disconnect(this);
    AdvDBListView1->viewport()->removeEventFilter(this);
    if (qiv::shell::NodeIconView *grid = qiv::shell::NodeIconView::of(*AdvDBListView1)) {
        grid->disconnect(this);
        grid->viewport()->removeEventFilter(this);
    }
    ToolBar->removeEventFilter(this);
    Image2->removeEventFilter(this);
    // Must be set before the forms are closed: releaseForm reads it and then deletes a form at
    // once rather than leaving it to an event loop.
    m_destroying = true;
    // No parent window is passed, as this one is already being destroyed. The guard also matters
    // because an exception leaving a destructor would end the program.
    qiv::ui::guarded(nullptr, [&] {
        closeEmbeddedForm();
        closeFolderPage();
    });
    // The views go while the node table they are bound to is still there.
    delete takeCentralWidget();
}

// Builds the menu bar and four popups but gives no popup to a view; FormShow does that once the
// user is known. The actions belong to the window, not to the menus, so one action can stand in
// several menus and outlives a clear of the menu bar.
void TfmMain::buildMenus()
{
    SeSkinMenuBar1 = new QMenuBar(this);
    SeSkinMenuBar1->setObjectName(QStringLiteral("SeSkinMenuBar1"));
    setMenuBar(SeSkinMenuBar1);
    // Makes one action placed directly on the menu bar, without a sub-menu. The handler is copied
    // into the connection and runs under guarded, as the popup commands do.
    auto topItem = [this](const QString &caption, const char *name, const std::function<void()> &handler) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { qiv::ui::guarded(this, handler); });
        SeSkinMenuBar1->addAction(action);
        return action;
    };
    CustomItem1 = topItem(QStringLiteral("程序配置"), "CustomItem1", [this] { CustomItem1Click(); });
    CustomItem33 = topItem(QStringLiteral("程序外观"), "CustomItem33", [this] {
        // The hook is looked up when the item is clicked, not here: buildToolBarPanel fills
        // QuickButtons in only after the menus are built.
        qiv::core::required(QuickButtons.chooseSkin, "TfmMain::QuickButtons.chooseSkin")();
    });
    CustomItem57 = topItem(QStringLiteral("关于"), "CustomItem57", [this] { CustomItem57Click(); });
    CustomItem2 = topItem(QStringLiteral("退出"), "CustomItem2", [this] { close(); });

    // The administrator's tree popup.
    SeSkinPopupMenu1 = new QMenu(this);
    SeSkinPopupMenu1->setObjectName(QStringLiteral("SeSkinPopupMenu1"));
    CustomItem3 = addCommand(SeSkinPopupMenu1, QStringLiteral("新建节点"), "CustomItem3", &TfmMain::CustomItem3Click);
    CustomItem4 = addCommand(SeSkinPopupMenu1, QStringLiteral("新建子节点"), "CustomItem4", &TfmMain::CustomItem4Click);
    CustomItem5 = addCommand(SeSkinPopupMenu1, QStringLiteral("插入节点"), "CustomItem5", &TfmMain::CustomItem5Click);
    SeSkinPopupMenu1->addSeparator();
    CustomItem7 = addCommand(SeSkinPopupMenu1, QStringLiteral("重命名"), "CustomItem7", &TfmMain::CustomItem7Click);
    CustomItem8 = addCommand(SeSkinPopupMenu1, QStringLiteral("删除"), "CustomItem8", &TfmMain::CustomItem8Click);
    SeSkinPopupMenu1->addSeparator();
    CustomItem9 = addCommand(SeSkinPopupMenu1, QStringLiteral("拷贝"), "CustomItem9", &TfmMain::CustomItem9Click);
    CustomItem10 = addCommand(SeSkinPopupMenu1, QStringLiteral("粘贴"), "CustomItem10", &TfmMain::CustomItem10Click);
    SeSkinPopupMenu1->addSeparator();
    CustomItem38 = addCommand(SeSkinPopupMenu1, QStringLiteral("编辑节点信息"), "CustomItem38",
                              &TfmMain::CustomItem38Click);
    // Hidden in the popup only; the node-editing tool bar calls the same handler from its own
    // button.
    CustomItem38->setVisible(false);
    CustomItem44 = addCommand(SeSkinPopupMenu1, QStringLiteral("查找节点"), "CustomItem44", &TfmMain::CustomItem44Click);
    CustomItem46 = addCommand(SeSkinPopupMenu1, QStringLiteral("继续查找"), "CustomItem46", &TfmMain::CustomItem46Click);
    SeSkinPopupMenu1->addSeparator();
    // Starts with the caption that means the mode is off, which Presentation and
    // SwitchEventEditMode rely on.
    CustomItem61 = addCommand(SeSkinPopupMenu1, kEventEdit, "CustomItem61", &TfmMain::CustomItem61Click);

    // The administrator's list popup.
    SeSkinPopupMenu2 = new QMenu(this);
    SeSkinPopupMenu2->setObjectName(QStringLiteral("SeSkinPopupMenu2"));
    ViewMenu = SeSkinPopupMenu2->addMenu(QStringLiteral("查看"));
    ViewMenu->setObjectName(QStringLiteral("CustomItem28"));
    // An action group is exclusive by default, so checking one style unchecks the style before it.
    m_viewStyles = new QActionGroup(this);
    // Makes one checkable entry of the view menu. The style is captured by value, and the
    // connection is on triggered, so only a choice by the user applies it; checking the action in
    // code changes just the mark.
    auto styleItem = [this](const QString &caption, const char *name, TViewStyle style) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        m_viewStyles->addAction(action);
        ViewMenu->addAction(action);
        connect(action, &QAction::triggered, this, [this, style] {
            qiv::shell::setNodeListViewStyle(*AdvDBListView1, style);
        });
        return action;
    };
    CustomItem29 = styleItem(QStringLiteral("大图标"), "CustomItem29", qiv::shell::vsIcon);
    CustomItem31 = styleItem(QStringLiteral("列表"), "CustomItem31", qiv::shell::vsList);
    CustomItem32 = styleItem(QStringLiteral("详细列表"), "CustomItem32", qiv::shell::vsReport);
    CustomItem30 = styleItem(QStringLiteral("小图标"), "CustomItem30", qiv::shell::vsSmallIcon);
    CustomItem39 = addCommand(ViewMenu, QStringLiteral("多选"), "CustomItem39", &TfmMain::CustomItem39Click);
    // The mark that a click toggles is provisional: CustomItem39Click sets it again from the
    // selection mode the list really has.
    CustomItem39->setCheckable(true);
    SeSkinPopupMenu2->addSeparator();
    NewMenu = SeSkinPopupMenu2->addMenu(QStringLiteral("新建"));
    NewMenu->setObjectName(QStringLiteral("CustomItem12"));
    InsertMenu = SeSkinPopupMenu2->addMenu(QStringLiteral("插入"));
    InsertMenu->setObjectName(QStringLiteral("CustomItem17"));
    for (const KindItem &k : kKindItems) {
        if (!k.caption) {
            NewMenu->addSeparator();
            InsertMenu->addSeparator();
            continue;
        }
        const QString caption = QString::fromUtf16(k.caption);
        // Copied out of the row so that each handler captures its own number.
        const int kind = k.kind;
        QAction *add = NewMenu->addAction(caption);
        add->setObjectName(QString::fromLatin1(k.name));
        connect(add, &QAction::triggered, this, [this, kind] { qiv::ui::guarded(this, [&] { NewItemClick(kind); }); });
        // A kind without a name for the insert menu ends its row here, after its entry in the new
        // menu has been made. In this table that is kind 9.
        if (!k.insertName)
            continue;
        QAction *insert = InsertMenu->addAction(caption);
        insert->setObjectName(QString::fromLatin1(k.insertName));
        connect(insert, &QAction::triggered, this, [this, kind] {
            qiv::ui::guarded(this, [&] { InsertItemClick(kind); });
        });
    }
    CustomItem24 = addCommand(SeSkinPopupMenu2, QStringLiteral("删除"), "CustomItem24", &TfmMain::CustomItem24Click);
    CustomItem22 = addCommand(SeSkinPopupMenu2, QStringLiteral("重命名"), "CustomItem22", &TfmMain::CustomItem22Click);
    SeSkinPopupMenu2->addSeparator();
    CustomItem23 = addCommand(SeSkinPopupMenu2, QStringLiteral("配置属性"), "CustomItem23", &TfmMain::CustomItem23Click);
    CustomItem25 = addCommand(SeSkinPopupMenu2, QStringLiteral("测试"), "CustomItem25", &TfmMain::CustomItem25Click);
    SeSkinPopupMenu2->addSeparator();
    CustomItem26 = addCommand(SeSkinPopupMenu2, QStringLiteral("拷贝"), "CustomItem26", &TfmMain::CustomItem26Click);
    CustomItem27 = addCommand(SeSkinPopupMenu2, QStringLiteral("粘贴"), "CustomItem27", &TfmMain::CustomItem27Click);
    CustomItem43 = addCommand(SeSkinPopupMenu2, QStringLiteral("编辑节点信息"), "CustomItem43",
                              &TfmMain::CustomItem43Click);

    // The other users' popups: view styles and quick buttons on the list, finding on the tree.
    SeSkinPopupMenu3 = new QMenu(this);
    SeSkinPopupMenu3->setObjectName(QStringLiteral("SeSkinPopupMenu3"));
    // The same four actions as in the view menu, not copies, so the check mark agrees in both
    // menus.
    SeSkinPopupMenu3->addActions({CustomItem29, CustomItem31, CustomItem32, CustomItem30});
    CustomItem47 = new QAction(QStringLiteral("创建快捷键"), this);
    CustomItem47->setObjectName(QStringLiteral("CustomItem47"));
    // Usable only while the quick-button bar is in edit mode (below).
    CustomItem47->setEnabled(false);
    connect(CustomItem47, &QAction::triggered, this, [this] {
        // Filled in later by buildToolBarPanel, hence the test at the moment of the click; an
        // empty hook makes the item do nothing.
        if (QuickButtons.createFromList)
            qiv::ui::guarded(this, QuickButtons.createFromList);
    });
    SeSkinPopupMenu3->addAction(CustomItem47);
    SeSkinPopupMenu4 = new QMenu(this);
    SeSkinPopupMenu4->setObjectName(QStringLiteral("SeSkinPopupMenu4"));
    // Separate actions with the handlers of CustomItem44 and CustomItem46, so both find menus
    // share the search text and m_searchedOnce.
    CustomItem62 = addCommand(SeSkinPopupMenu4, QStringLiteral("查找节点"), "CustomItem62", &TfmMain::CustomItem44Click);
    CustomItem63 = addCommand(SeSkinPopupMenu4, QStringLiteral("继续查找"), "CustomItem63", &TfmMain::CustomItem46Click);
}

// Makes a menu command from a member function. The member pointer is captured and called on this
// window under guarded, so an exception of the handler does not travel into Qt's event loop.
QAction *TfmMain::addCommand(QMenu *menu, const QString &caption, const char *name, void (TfmMain::*handler)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    menu->addAction(action);
    return action;
}

// Adds an action and returns the button the bar itself creates for it. The hint serves as caption
// and as tool tip, because the bars show text only. Callers that need the action again, as the
// event-edit button does, get it from the button's defaultAction.
QToolButton *TfmMain::addToolButton(QToolBar *bar, const QString &hint, const std::function<void()> &handler)
{
    auto *action = new QAction(hint, this);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, handler] { qiv::ui::guarded(this, handler); });
    bar->addAction(action);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    return button;
}

// Builds three bars in two rows. It has to run after buildMenus: the drop-down buttons share
// ViewMenu, NewMenu and InsertMenu with the list popup, and two buttons trigger actions of the
// menu bar.
void TfmMain::buildToolBars()
{
    ControlBar1 = new QWidget(this);
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
    auto *rows = new QVBoxLayout(ControlBar1);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto makeBar = [this](const char *name) {
        auto *bar = new QToolBar(ControlBar1);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->setMovable(false);
        return bar;
    };
    SeSkinToolBar1 = makeBar("SeSkinToolBar1");
    addToolButton(SeSkinToolBar1, QStringLiteral("新建节点"), [this] { CustomItem3Click(); });
    addToolButton(SeSkinToolBar1, QStringLiteral("新建子节点"), [this] { CustomItem4Click(); });
    addToolButton(SeSkinToolBar1, QStringLiteral("插入节点"), [this] { CustomItem5Click(); });
    addToolButton(SeSkinToolBar1, QStringLiteral("重命名"), [this] { CustomItem7Click(); });
    addToolButton(SeSkinToolBar1, QStringLiteral("删除"), [this] { CustomItem8Click(); });
    addToolButton(SeSkinToolBar1, QStringLiteral("拷贝"), [this] { CustomItem9Click(); });
    addToolButton(SeSkinToolBar1, QStringLiteral("粘贴"), [this] { CustomItem10Click(); });
    addToolButton(SeSkinToolBar1, QStringLiteral("编辑节点信息"), [this] { CustomItem38Click(); });
    QToolButton *eventEdit = addToolButton(SeSkinToolBar1, kEventEdit, [this] { CustomItem61Click(); });
    EventEditButton = eventEdit->defaultAction();
    // A click on a checkable action toggles it before the handler runs. SwitchEventEditMode then
    // sets the mark from the mode itself, so it is also right when the mode was switched from the
    // popup.
    EventEditButton->setCheckable(true);
    addToolButton(SeSkinToolBar1, QStringLiteral("查找节点"), [this] { CustomItem44Click(); });
    addToolButton(SeSkinToolBar1, QStringLiteral("继续查找节点"), [this] { CustomItem46Click(); });

    SeSkinToolBar2 = makeBar("SeSkinToolBar2");
    auto dropDown = [this](const QString &hint, QMenu *menu, const char *name) {
        auto *button = new QToolButton(SeSkinToolBar2);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(hint);
        button->setToolTip(hint);
        button->setMenu(menu);
        // These buttons have no action of their own, so a press opens the menu at once.
        button->setPopupMode(QToolButton::InstantPopup);
        SeSkinToolBar2->addWidget(button);
        return button;
    };
    SeSkinSpeedButton13 = dropDown(QStringLiteral("查看方式"), ViewMenu, "SeSkinSpeedButton13");
    SeSkinSpeedButton14 = dropDown(QStringLiteral("新建模板节点"), NewMenu, "SeSkinSpeedButton14");
    SeSkinSpeedButton15 = dropDown(QStringLiteral("插入模板节点"), InsertMenu, "SeSkinSpeedButton15");
    addToolButton(SeSkinToolBar2, QStringLiteral("删除模板节点"), [this] { CustomItem24Click(); });
    addToolButton(SeSkinToolBar2, QStringLiteral("重命名模板节点"), [this] { CustomItem22Click(); });
    addToolButton(SeSkinToolBar2, QStringLiteral("配置模板节点"), [this] { CustomItem23Click(); });
    addToolButton(SeSkinToolBar2, QStringLiteral("测试模板节点"), [this] { CustomItem25Click(); });
    addToolButton(SeSkinToolBar2, QStringLiteral("拷贝模板节点"), [this] { CustomItem26Click(); });
    addToolButton(SeSkinToolBar2, QStringLiteral("粘贴模板节点"), [this] { CustomItem27Click(); });
    addToolButton(SeSkinToolBar2, QStringLiteral("编辑模板节点信息"), [this] { CustomItem43Click(); });

    SeSkinToolBar3 = makeBar("SeSkinToolBar3");
    // Triggers the menu action instead of calling the handler, which keeps the handler and its
    // guard in one place.
    addToolButton(SeSkinToolBar3, QStringLiteral("程序配置"), [this] { CustomItem1->trigger(); });
    addToolButton(SeSkinToolBar3, QStringLiteral("程序外观"), [this] { CustomItem33->trigger(); });
    addToolButton(SeSkinToolBar3, QStringLiteral("关于"), [this] { CustomItem57Click(); });
    // Help has no page yet; the button is there, as it always was, and does nothing.
    addToolButton(SeSkinToolBar3, QStringLiteral("帮助"), [] {});
    addToolButton(SeSkinToolBar3, QStringLiteral("退出"), [this] { close(); });
    SeSkinSpeedButton28 = addToolButton(SeSkinToolBar3, QStringLiteral("数据库管理"), [this] { SeSkinSpeedButton28Click(); });
    SeSkinSpeedButton28->setObjectName(QStringLiteral("SeSkinSpeedButton28"));

    // The node-editing bar and the program bar share the first row; the list's bar has the second.
    auto *first = new QHBoxLayout;
    first->setSpacing(0);
    first->addWidget(SeSkinToolBar1);
    first->addWidget(SeSkinToolBar3);
    first->addStretch(1);
    auto *second = new QHBoxLayout;
    second->addWidget(SeSkinToolBar2);
    second->addStretch(1);
    rows->addLayout(first);
    rows->addLayout(second);
}

// Builds the quick-button panel and its two fixed buttons, then connects QuickButtonBar with the
// window in both directions: Host gives the bar its questions and commands to the window, and
// QuickButtons gives the window its calls into the bar.
void TfmMain::buildToolBarPanel()
{
    ToolBar = new QFrame(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFrameShape(QFrame::StyledPanel);
    const QFontMetrics fm(font());
    // A quick button holds two characters beside a small picture.
    const int buttonHeight = fm.height() * 2;
    const int buttonWidth = chars(this, 4.6);
    // The buttons stand at y = 2, so four extra pixels leave two above and two below. A font
    // height of 16 gives buttons of 32 and a panel of 36.
    ToolBar->setFixedHeight(buttonHeight + 4);
    SpdBtnDesign = new TSeSkinSpeedButton(ToolBar);
    SpdBtnDesign->setObjectName(QStringLiteral("SpdBtnDesign"));
    SpdBtnDesign->setText(QStringLiteral("编辑"));
    SpdBtnDesign->setToolTip(QStringLiteral("设计工具条"));
    SpdBtnDesign->setCheckable(true);
    SpdBtnDesign->setAutoRaise(true);
    SpdBtnDesign->setGeometry(4, 2, buttonWidth, buttonHeight);
    SeSkinSpeedButton1 = new TSeSkinSpeedButton(ToolBar);
    SeSkinSpeedButton1->setObjectName(QStringLiteral("SeSkinSpeedButton1"));
    SeSkinSpeedButton1->setText(QStringLiteral("嵌入"));
    SeSkinSpeedButton1->setToolTip(kEmbedHint);
    SeSkinSpeedButton1->setAutoRaise(true);
    SeSkinSpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SeSkinSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    // Only the size is set here. The button keeps to the right edge, and eventFilter moves it
    // there whenever the panel is resized.
    SeSkinSpeedButton1->resize(buttonWidth, buttonHeight);
    connect(SeSkinSpeedButton1, &QToolButton::clicked, this, [this] {
        qiv::ui::guarded(this, [&] { SeSkinSpeedButton1Click(); });
    });
    // Brings the panel's resize events to eventFilter, which places the right-hand button; without
    // it that button would stay at the left, over the edit button.
    ToolBar->installEventFilter(this);

    qiv::shell::QuickButtonBar::Host host;
    // Host is filled with functions, not values, because the tree and the list do not exist yet:
    // buildClientArea runs later. Each function looks at the window when the bar calls it.
    host.embeddedMode = [this] { return m_embeddedMode; };
    host.selectedListItem = [this]() -> std::optional<qiv::shell::QuickButtonBar::ListChoice> {
        // The list may not have been built when the bar asks, and a list without a selection gives
        // null; both are reported as no choice.
        const TAdvDBItem *item = AdvDBListView1 ? AdvDBListView1->Selected() : nullptr;
        if (!item)
            return std::nullopt;
        return qiv::shell::QuickButtonBar::ListChoice{item->NodeID(), item->NodeType(), item->Caption()};
    };
    // A button whose node is no longer in the tree does nothing.
    host.showNodeEmbedded = [this](int nodeId) {
        if (TAdvDBNode *node = AdvDBTreeView1->FindNode(nodeId))
            ShowNodeEmbedded(node);
    };
    // Outside embedded mode the tree holds folders only: the button's node runs as a node of its
    // own, made from its row, with the button's hint as its caption.
    host.runNodeModal = [this](int nodeId, const QString &hint) {
        // The row is read from the node table by its id, so it is found even though the tree shows
        // no leaves in this mode. Without a row there is nothing to run.
        const std::optional<qiv::core::NodeRow> row = AdvDBTreeView1->StoredNode(nodeId);
        if (!row)
            return;
        // Kept in a member so that the node outlives this call. The next quick button run this way
        // replaces it, and the earlier node is deleted at that point.
        m_quickNode = std::make_unique<TAdvDBNode>();
        m_quickNode->SetNodeID(nodeId);
        m_quickNode->SetNodeType(row->type);
        m_quickNode->SetInfo(hint);
        AdvDBTreeView1->RunNodeModal(m_quickNode.get(), IsBrowseOnlyNode(nodeId));
    };
    // The bar receives the panel, both fixed buttons and the host functions; host is moved from
    // and must not be used after this line.
    quickButtons = new qiv::shell::QuickButtonBar(ToolBar, SpdBtnDesign, SeSkinSpeedButton1, std::move(host), this);
    // Also loads the user's skin. FormShow calls this hook for users who are not administrators,
    // so it is for them that the stored skin is applied here.
    QuickButtons.load = [this] {
        quickButtons->LoadQuickButtons();
        qiv::shell::LoadUserSkin(*SeSkinEngine1);
    };
    // Closing is never refused: the store offers what the end of the program can still do.
    QuickButtons.save = [this] { quickButtons->SaveQuickButtons(true); };
    // SwitchFormMode calls this before it unchecks the edit button, to end the bar's edit mode.
    QuickButtons.releaseEdit = [this] { quickButtons->releaseEditToggle(); };
    QuickButtons.createFromList = [this] { quickButtons->CustomItem47Click(); };
    // The list popup's item is usable exactly while the bar's edit mode enables the bar's own one.
    connect(quickButtons->CustomItem47(), &QAction::changed, CustomItem47,
            [this] { CustomItem47->setEnabled(quickButtons->CustomItem47()->isEnabled()); });
    QuickButtons.chooseSkin = [this] { qiv::shell::CustomItem33Click(*SeSkinEngine1); };
}

// Builds the tree panel and a stack of two pages. Panel1 holds the list, the icon grid and the
// information panel; ScrollBox1 holds one embedded node form. The mode switches only change the
// visible page, so the list keeps its folder while a form is shown.
void TfmMain::buildClientArea()
{
    m_treePanelWidth = chars(this, 14);
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedWidth(m_treePanelWidth);
    auto *treeLayout = new QVBoxLayout(Panel5);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    AdvDBTreeView1 = new TAdvDBTreeView(Panel5);
    AdvDBTreeView1->setObjectName(QStringLiteral("AdvDBTreeView1"));
    AdvDBTreeView1->setAttribute(Qt::WA_InputMethodEnabled);
    // Dragging starts enabled with a confirmation for moves; FormShow turns it off for everyone
    // but administrators.
    AdvDBTreeView1->SetEnDrag(true);
    AdvDBTreeView1->SetConfirmOptions(TCustomAdvTreeView::TConfirmOptions(TCustomAdvTreeView::coDelete1)
                                      | TCustomAdvTreeView::coMove1);
    // The light blue-grey background of the tree, 15987699 in the platform's blue-green-red order.
    QPalette treeColours = AdvDBTreeView1->palette();
    treeColours.setColor(QPalette::Base, QColor(0xF3, 0xF3, 0xF3));
    AdvDBTreeView1->setPalette(treeColours);
    treeLayout->addWidget(AdvDBTreeView1);
    // Clicks and current-node changes are handled apart. The click updates list and panel in list
    // mode, while currentItemChanged, further down, opens forms or event editors in the two modes
    // that embed them.
    connect(AdvDBTreeView1, &QTreeWidget::itemClicked, this, [this] {
        qiv::ui::guarded(this, [&] { AdvDBTreeView1Click(); });
    });
    // itemChanged comes for other changes of an item than a new caption, and for nodes other than
    // the one shown. nodeRenamed sorts these out by the node id; the cast drops items of another
    // class.
    connect(AdvDBTreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (const auto *node = dynamic_cast<TAdvDBNode *>(item))
            nodeRenamed(node->NodeID(), node->Text());
    });
    connect(AdvDBTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        qiv::ui::guarded(this, [&] { treeCurrentChanged(dynamic_cast<TAdvDBNode *>(current)); });
    });
    // A reload may have removed the node the information panel shows, which treeReloaded checks.
    connect(AdvDBTreeView1, &TCustomAdvDBTreeView::nodesReloaded, this, [this] {
        qiv::ui::guarded(this, [&] { treeReloaded(); });
    });
    // A reload rebuilds the nodes, so the node whose events are being edited would vanish under
    // its editor. The editor is therefore closed before the rebuild, while the node and its cell
    // can still take the edits, and opened again afterwards for the node then selected.
    connect(AdvDBTreeView1, &TCustomAdvDBTreeView::nodesAboutToReload, this, [this] {
        if (m_treeChange != TreeChangeHandler::ShowEvents || !m_eventNode)
            return;
        qiv::ui::guarded(this, [&] { closeEventEditorKeepingEdits(); });
        // The rebuilt tree selects its node again quietly: its editor comes back once it has.
        QTimer::singleShot(0, this, [this] {
            // Checked again because this runs later: the mode may have ended, another editor may
            // already be open, or the window may be going.
            if (m_treeChange != TreeChangeHandler::ShowEvents || m_embeddedForm || m_destroying)
                return;
            if (TAdvDBNode *node = AdvDBTreeView1->Selected()) {
                m_eventNode = node;
                qiv::ui::guarded(this, [&] { ShowNodeEventsEmbedded(node); });
            }
        });
    });

    m_clientArea = new QStackedWidget(this);
    Panel1 = new QWidget(m_clientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *listLayout = new QHBoxLayout(Panel1);
    listLayout->setContentsMargins(0, 0, 0, 0);
    AdvDBListView1 = new TAdvDBListView(Panel1);
    AdvDBListView1->setObjectName(QStringLiteral("AdvDBListView1"));
    listLayout->addWidget(AdvDBListView1, 1);
    AdvDBListView1->viewport()->installEventFilter(this);
    connect(AdvDBListView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        qiv::ui::guarded(this, [&] { AdvDBListView1DblClick(); });
    });
    connect(AdvDBListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Only column 0 holds the caption; changes in the other columns do not concern the panel's
        // heading.
        if (const auto *listed = dynamic_cast<TAdvDBItem *>(item); listed && column == 0)
            nodeRenamed(listed->NodeID(), listed->Caption());
    });
    // The picture styles show the list's items in a grid; clicks there are the list's clicks.
    auto *iconGrid = new qiv::shell::NodeIconView(AdvDBListView1, Panel1);
    // Hidden until a view style that uses it is set; list and grid share the same cell of the
    // layout. Other methods reach the grid again through NodeIconView::of instead of a member.
    iconGrid->hide();
    listLayout->addWidget(iconGrid, 1);
    iconGrid->viewport()->installEventFilter(this);
    // Keys that move the selection move the information panel with it.
    for (QWidget *view : {static_cast<QWidget *>(AdvDBTreeView1), static_cast<QWidget *>(AdvDBListView1),
                          static_cast<QWidget *>(iconGrid)})
        view->installEventFilter(this);
    // A right-button press in the tree chooses the node of its menu.
    AdvDBTreeView1->viewport()->installEventFilter(this);
    // Both views lead to one handler, which reads the selection from the list, so the grid needs
    // no opening code of its own.
    connect(iconGrid, &qiv::shell::NodeIconView::itemDoubleClicked, this, [this] {
        qiv::ui::guarded(this, [&] { AdvDBListView1DblClick(); });
    });

    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    // A fixed width, so a long caption or description wraps inside the panel instead of pushing
    // the list aside.
    Panel3->setFixedWidth(chars(this, 22));
    listLayout->addWidget(Panel3);
    auto *infoLayout = new QVBoxLayout(Panel3);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(0);
    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *grid = new QGridLayout(Panel4);
    const QFontMetrics fm(font());
    Image1 = new QLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(bannerPicture(font(), Panel3->width(), fm.height() * 2));
    // The picture was painted for the panel's full width; scaling fits it to the somewhat narrower
    // cell inside the margins.
    Image1->setScaledContents(true);
    grid->addWidget(Image1, 0, 0, 1, 2);
    Image2 = new QLabel(Panel4);
    Image2->setObjectName(QStringLiteral("Image2"));
    // Follows the font. showNodeInfo asks for a picture of exactly this label's size, so the two
    // stay matched.
    const int iconSize = qiv::shell::largeImageSize(font());
    Image2->setFixedSize(iconSize, iconSize);
    Image2->setToolTip(QStringLiteral("点击隐藏或显示节点树"));
    // A plain label sends no clicked signal, so eventFilter turns a mouse release on it into
    // Image2Click.
    Image2->installEventFilter(this);
    grid->addWidget(Image2, 1, 0, 2, 1, Qt::AlignTop);
    Label1 = new QLabel(Panel4);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    grid->addWidget(Label1, 1, 1);
    Label3 = new QLabel(Panel4);
    Label3->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(Label3, 2, 1);
    Label2 = new QLabel(Panel4);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    // Captions and descriptions are data. With a label's default format, text that looks like
    // markup would be rendered; plain text shows <b>x</b> as those characters.
    Label2->setTextFormat(Qt::PlainText);
    Label1->setTextFormat(Qt::PlainText);
    grid->addWidget(Label2, 3, 0, 1, 2);
    Image3 = new QToolButton(Panel4);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setText(QStringLiteral("向上"));
    Image3->setToolTip(QStringLiteral("向上"));
    Image3->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    Image3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Image3->setAutoRaise(true);
    connect(Image3, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { Image3Click(); }); });
    grid->addWidget(Image3, 4, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    infoLayout->addWidget(Panel4);
    // Holds the page of the folder chosen in the tree or the list, below the node's details. It is
    // filled through m_folderPage and is separate from ScrollBox1.
    ScrollBox2 = new TqmdrScrollBox(Panel3);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    ScrollBox2->setWidgetResizable(true);
    infoLayout->addWidget(ScrollBox2, 1);
    m_clientArea->addWidget(Panel1);

    ScrollBox1 = new TqmdrScrollBox(m_clientArea);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    m_clientArea->addWidget(ScrollBox1);
    m_clientArea->setCurrentWidget(Panel1);
}

// Creates five panels addressed by position: 0 shows the user, 1 the current place or running
// program, 2 the clock and 4 the status text of scripts. Callers use the bare index, so the order
// must stay.
void TfmMain::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    const QFontMetrics fm(StatusBar1->font());
    // A date and time with two digits in the day, month, hour and minute, so that the clock's
    // width is measured on a long example and one character is added. The locale's own format is
    // used, as in Timer1Timer.
    const QString sampleTime = QStringLiteral(" 当前时间[") + QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat)
                               + QStringLiteral("]");
    const int widths[5] = {chars(this, 8), chars(this, 15), fm.horizontalAdvance(sampleTime) + chars(this, 1),
                           chars(this, 4), chars(this, 4)};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        panel->setTextFormat(Qt::PlainText);
        // Only panel 1 stretches, as its text, the node's caption or the form's title, has no
        // fixed length.
        StatusBar1->addWidget(panel, i == 1 ? 1 : 0);
        m_statusPanels[std::size_t(i)] = panel;
    }
}

// Applies the stored caption and skin, chooses the node table and only then connects the views
// with it. The views get their pictures, skin engine and columns before the data source, since
// setting the source is what can make them load.
void TfmMain::BindNodeViews()
{
    UserMaintain1->SetGroupName(appDatabases().SysDatabaseName);
    UserMaintain1->SetDatabaseName(appDatabases().SysDatabaseName);
    if (!appPaths().IniFileName.isEmpty()) {
        // One reading for both keys, never through a link (see the start-up's).
        const TIniFile ini = TIniFile::readOnce(appPaths().IniFileName);
        const QString caption = ini.ReadString(QStringLiteral("外观"), QStringLiteral("Caption"), QString());
        // An empty caption keeps the title set in the constructor, and a skin file that is named
        // but does not exist is passed over without a message.
        if (!caption.isEmpty())
            setWindowTitle(caption);
        const QString skinFile = ini.ReadString(QStringLiteral("外观"), QStringLiteral("SkinFile"), QString());
        if (!skinFile.isEmpty() && QFileInfo::exists(skinFile))
            SeSkinEngine1->SetSkinFile(skinFile);
    }
    // The local copy is used when the settings ask for it, a local database is open, a refresh
    // function is set and that function returns true. Any other combination ends with the platform
    // table.
    bool local = false;
    if (appDatabases().UsesLocalDB && appDatabases().LocalDatabase && RefreshLocalNodeTables)
        local = RefreshLocalNodeTables();
    nodeTablesLocal = local;
    if (local) {
        Table1->SetDatabaseName(appDatabases().LocalDatabase->DatabaseName());
        Table1->SetTableName(QStringLiteral("zv_Cells"));
        Table1->Open();
    } else {
        // A refresh that returns false is no error for the user: the window works on the platform
        // table instead.
        bindPlatformNodeTable();
    }

    AdvDBTreeView1->Images = qiv::shell::treeNodeImages(AdvDBTreeView1->font());
    AdvDBTreeView1->SetSeSkinEngine(SeSkinEngine1);
    AdvDBListView1->SmallImages = qiv::shell::listNodeImages(AdvDBListView1->font());
    AdvDBListView1->SetDisplayFold(true);
    AdvDBListView1->SetSeSkinEngine(SeSkinEngine1);
    // The list starts without a folder until the window is shown.
    AdvDBListView1->SetRootID(-1);
    // setChecked does not send triggered, so the style is applied by the next line; the two have
    // to name the same style.
    CustomItem29->setChecked(true);
    qiv::shell::setNodeListViewStyle(*AdvDBListView1, qiv::shell::vsIcon);
    CustomItem39->setChecked(AdvDBListView1->selectionMode() == QAbstractItemView::ExtendedSelection);
    // Columns first: a view loads once the data source and its seven columns are all known.
    AdvDBTreeView1->bindNodeTableColumns();
    AdvDBTreeView1->SetDataSource(DataSource1);
    AdvDBListView1->bindNodeTableColumns();
    AdvDBListView1->SetDataSource(DataSource1);
}

// Points Table1 at the node table of the system database, whose name is built from the database
// name: a database called Demo gives Demo_Cells. BindNodeViews may already have opened it, in
// which case FormShow's second call leaves it as it is.
void TfmMain::bindPlatformNodeTable()
{
    const QString table = appDatabases().SysDatabaseName + QStringLiteral("_Cells");
    // All three must match. A table of the right name that is closed, or open in another database,
    // is opened anew.
    if (Table1->Active() && Table1->DatabaseName() == appDatabases().SysDatabaseName && Table1->TableName() == table)
        return;
    Table1->Close();
    Table1->SetDatabaseName(appDatabases().SysDatabaseName);
    Table1->SetTableName(table);
    Table1->Open();
}

// Derives the mode from the controls that carry it. The order of the tests matters: menu mode
// changes neither the caption nor the tool tip, so it has its own flag and is asked first, and
// event editing is asked before embedding.
TMainPresentation TfmMain::Presentation() const
{
    if (m_menuMode)
        return TMainPresentation::Menu;
    if (CustomItem61->text() == kEndEventEdit)
        return TMainPresentation::EventEdit;
    if (SeSkinSpeedButton1->toolTip() == kAloneHint)
        return TMainPresentation::Embedded;
    return TMainPresentation::List;
}

QString TfmMain::StatusPanelText(int index) const
{
    // An index outside the panels gives an empty text. setStatusPanel makes no such allowance, and
    // its index must be valid.
    return index >= 0 && index < int(m_statusPanels.size()) ? m_statusPanels.at(std::size_t(index))->text() : QString();
}

void TfmMain::setStatusPanel(int index, const QString &text)
{
    m_statusPanels.at(std::size_t(index))->setText(text);
}

int TfmMain::TreePanelWidth() const
{
    // The maximum is read because a fixed width sets minimum and maximum together; it holds before
    // any layout has run, when width() may not yet.
    return Panel5->isHidden() ? 0 : Panel5->maximumWidth();
}

// Shows or hides the tree and keeps its width in step, so that TreePanelWidth reports 0 for a
// hidden panel and m_treePanelWidth for a visible one.
void TfmMain::showTreePanel(bool visible)
{
    Panel5->setFixedWidth(visible ? m_treePanelWidth : 0);
    Panel5->setVisible(visible);
}

void TfmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events also come when the window is restored; m_shown lets FormShow run for the first
    // one only.
    if (!m_shown)
        qiv::ui::guarded(this, [&] { FormShow(); });
}

// Sets the window up for the current user, once. Administrators always get tree and list with the
// editing menus. Other users get tree and list for reading when ChangMain is off, and the menu
// mode, a menu bar over one embedded form, when it is on.
void TfmMain::FormShow()
{
    m_userName = appUser().CurrentUserName;
    const QString userPanel = QStringLiteral(" 当前用户[") + m_userName + QStringLiteral("]");
    if (appUser().IsAdmin || !appSettings().ChangMain) {
        if (appUser().IsAdmin) {
            // The administrator changes nodes, and a change belongs in the platform table: written
            // into the local copy it would reach no one else and be gone at the next refresh.
            bindPlatformNodeTable();
            // In list mode only an administrator's tree shows leaves besides folders.
            AdvDBTreeView1->SetDisplayFile(true);
            AdvDBTreeView1->SetPopupMenu(SeSkinPopupMenu1);
            AdvDBListView1->SetPopupMenu(SeSkinPopupMenu2);
            // The quick-button panel is for the other users, and the editing bars for
            // administrators; each side hides the other's, so an administrator has no embed button
            // and the others have no event-edit command.
            ToolBar->hide();
        } else {
            AdvDBTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
            AdvDBTreeView1->SetEnDrag(false);
            AdvDBTreeView1->SetPopupMenu(SeSkinPopupMenu4);
            AdvDBListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
            AdvDBListView1->SetPopupMenu(SeSkinPopupMenu3);
            // Runs under its own guard, so a failure to load buttons or skin does not stop the
            // nodes from being loaded below.
            if (QuickButtons.load)
                qiv::ui::guarded(this, QuickButtons.load);
            ControlBar1->hide();
        }
        // Set before loading: until now the click and change handlers returned at once, from here
        // on they act. It also keeps a later show event from starting FormShow again.
        m_shown = true;
        // The tree loads before the list because its active node is the folder the list then
        // opens.
        AdvDBTreeView1->LoadNodesFrame(AdvDBTreeView1->RootID(), false);
        AdvDBListView1->SetRootID(AdvDBTreeView1->ActiveID());
        AdvDBListView1->LoadItemsFrame(AdvDBListView1->RootID(), false, false);
        // Nothing is chosen yet but the tree's node, which the panel and the current place show:
        // the list highlights none of its items until one is clicked, rather than one the panel
        // does not show.
        AdvDBListView1->clearSelection();
        if (AdvDBTreeView1->Selected())
            showSelectionInfo();
        setStatusPanel(0, userPanel);
        Timer1Timer();
        if (appSettings().IsRealTime) {
            Timer2->setInterval(appSettings().PollInterval);
            Timer2->start();
        }
        return;
    }
    StartMenuMode();
    ScrollBox1->SetBitmap(QPixmap());
    // Removes the four commands made in buildMenus. The actions still belong to the window, but
    // the bar now shows the node menu instead.
    SeSkinMenuBar1->clear();
    // The menu starts at the tree's first top-level node; an empty tree gives 0.
    const TAdvDBNode *first = dynamic_cast<TAdvDBNode *>(AdvDBTreeView1->topLevelItem(0));
    // The node menu is read from the platform table, also while the views show the local copy.
    BuildNodeMenu(false, SeSkinMenuBar1, first ? first->NodeID() : 0, QStringLiteral("CellData"),
                  QStringLiteral("NodeType"), QStringLiteral("NodeIndex"), QStringLiteral("Display"),
                  QStringLiteral("ParentID"), QStringLiteral("NodeID"), appDatabases().SysDatabaseName + QStringLiteral("_Cells"),
                  appDatabases().SysDatabaseName, [this](QObject *sender) { RunMenuNode(sender); });
    if (appSettings().IsBank) {
        // The bank's build leaves out the first top-level items and four commands of the first menu.
        auto removeTop = [this](int position) {
            // The actions are read afresh on every call because each removal shifts the ones after
            // it. A position past the end removes nothing.
            const QList<QAction *> items = SeSkinMenuBar1->actions();
            if (position < items.size())
                SeSkinMenuBar1->removeAction(items.at(position));
        };
        // With items A B C D E F, removing 0, 0, 1, 1 in turn takes A, B, D and E and leaves C F:
        // the third item becomes the first, and the two after it go as well.
        for (int position : {0, 0, 1, 1})
            removeTop(position);
        // Position 1 is taken four times, so a first menu with P Q R S T U keeps P and U. The size
        // test preserves the first entry when the menu is short.
        for (int i = 0; i < 4; ++i) {
            const QList<QAction *> items = SeSkinMenuBar1->actions();
            QMenu *firstMenu = items.isEmpty() ? nullptr : items.first()->menu();
            if (firstMenu && firstMenu->actions().size() > 1)
                firstMenu->removeAction(firstMenu->actions().at(1));
        }
    }
    // The clear above took the usual exit command off the bar, so the menu mode gets its own. It
    // is added after the removals, which count positions and would otherwise include it.
    auto *quit = new QAction(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("MenuModeQuit"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    SeSkinMenuBar1->addAction(quit);
    setStatusPanel(0, userPanel);
    Timer1Timer();
}

// Hides both tool areas and the tree and opens one start form across the client area. m_treeChange
// is left alone, as there is no visible tree to choose from.
void TfmMain::StartMenuMode()
{
    m_menuMode = true;
    m_shown = true;
    ToolBar->hide();
    ControlBar1->hide();
    showTreePanel(false);
    m_embeddedMode = true;
    m_clientArea->setCurrentWidget(ScrollBox1);
    // Raises the flag only while the form is opened and puts the earlier value back on leaving,
    // also after an exception.
    const QScopedValueRollback embedding(appRuntime().EmbeddingForm, true);
    // The start node comes from the settings and stands in no tree. The window owns it, since
    // m_embeddedNode keeps pointing at it for as long as the form is shown.
    m_menuNode = std::make_unique<TAdvDBNode>();
    m_menuNode->SetNodeID(appSettings().CMNodeId);
    m_menuNode->SetNodeType(appSettings().CMNodeType);
    ShowNodeEmbedded(m_menuNode.get());
}

// Runs the node behind a menu command. A sender of another class, or a command without a cell, is
// ignored; prepareCellRun is asked next and its false ends the matter before a form opens.
void TfmMain::RunMenuNode(QObject *Sender)
{
    auto *command = qobject_cast<NodeMenuCommand *>(Sender);
    if (!command)
        return;
    QPointer<TAdvCell> cell = command->Cell();
    if (!cell)
        return;
    // The person's rights hold in the menu as in the tree.
    if (!qiv::core::prepareCellRun(*cell, command->NodeID(), command->text(), false,
                                   appDatabases().SysDatabaseName, this, QStringLiteral("main.noRunForm")))
        return;
    cell->RunForm(command->text(), SeSkinEngine1, true);
}

// Fills the information panel and remembers which node it shows. m_infoNodeId is what nodeRenamed
// and treeReloaded compare against, so the labels must not be changed to another node without
// going through here; -1 means no node.
void TfmMain::showNodeInfo(int nodeId, int imageIndex, const QString &caption, const QString &description)
{
    m_infoNodeId = nodeId;
    Image2->setPixmap(qiv::shell::largeNodeImage(imageIndex, font()).pixmap(Image2->size()));
    // An unknown kind shows no type rather than the type of the node shown before.
    Label3->setText(qiv::shell::nodeTypeCaption(imageIndex));
    Label1->setText(caption);
    Label2->setText(description);
}

// Brings the panel in line with the selection after a change made by a command. A selected list
// item wins over the tree's node; with neither, the panel is emptied.
void TfmMain::showSelectionInfo()
{
    if (TAdvDBItem *item = AdvDBListView1->Selected())
        showNodeInfo(item->NodeID(), item->ImageIndex(), item->Caption(), item->Info());
    else if (TAdvDBNode *node = AdvDBTreeView1->Selected())
        showNodeInfo(node->NodeID(), node->ImageIndex(), node->Text(), node->Info());
    else
        showNodeInfo(-1, 0, QString(), QString());
    // The current place names the node the panel shows.
    if (m_infoNodeId >= 0)
        setStatusPanel(1, QStringLiteral(" 当前位置[") + Label1->text() + QStringLiteral("]"));
}

// After a reload, keeps the panel as it is if its node still exists, in the tree or only in the
// table. Otherwise the node is gone, and panel and current place turn to the tree's selected node
// or become empty.
void TfmMain::treeReloaded()
{
    if (!m_shown || m_infoNodeId < 0)
        return;
    // Nodes the tree does not show (files, when it shows folders only) are looked up in the table.
    if (AdvDBTreeView1->FindNode(m_infoNodeId) || AdvDBTreeView1->StoredNode(m_infoNodeId))
        return;
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    showNodeInfo(node ? node->NodeID() : -1, node ? node->ImageIndex() : 0, node ? node->Text() : QString(),
                 node ? node->Info() : QString());
    setStatusPanel(1, node ? QStringLiteral(" 当前位置[") + node->Text() + QStringLiteral("]") : QString());
}

// Called for each changed item of the tree and the list. With node 12 in the panel, a change to
// node 15 is passed over, while a rename of 12 in either view updates heading and current place at
// once.
void TfmMain::nodeRenamed(int nodeId, const QString &caption)
{
    if (nodeId < 0 || nodeId != m_infoNodeId)
        return;
    Label1->setText(caption);
    setStatusPanel(1, QStringLiteral(" 当前位置[") + caption + QStringLiteral("]"));
}

void TfmMain::AdvDBTreeView1Click()
{
    // While the list is changing its own contents, a click here would set its folder again in the
    // middle of that work.
    if (!m_shown || AdvDBListView1->Changing())
        return;
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node)
        return;
    // List and panel follow the tree in list mode only; with forms embedded they are out of sight,
    // and just the current place is written below.
    if (SeSkinSpeedButton1->toolTip() == kEmbedHint) {
        // The page of the folder chosen before goes first, so that ScrollBox2 is free for the new
        // folder's page.
        closeFolderPage();
        showNodeInfo(node->NodeID(), node->ImageIndex(), node->Text(), node->Info());
        if (!node->isFolder()) {
            // A leaf has no contents to list, so the list is left without a folder, which
            // listHasFolder later reports.
            AdvDBListView1->SetRootID(-1);
        } else {
            AdvDBListView1->SetRootID(AdvDBTreeView1->ActiveID());
            ShowTreeFolderForm(node);
        }
    }
    setStatusPanel(1, QStringLiteral(" 当前位置[") + node->Text() + QStringLiteral("]"));
}

void TfmMain::AdvDBListView1Click()
{
    if (!m_shown || AdvDBTreeView1->Changing())
        return;
    const int root = AdvDBListView1->RootID();
    // A double-click on a folder, or the up button, moves the list's root. When the tree still
    // stands elsewhere it is moved to that root, so that the commands of both views work on the
    // same folder.
    if (root != -1 && root != AdvDBTreeView1->ActiveID())
        AdvDBTreeView1->SelectNode(root);
    closeFolderPage();
    if (TAdvDBItem *item = AdvDBListView1->Selected()) {
        showNodeInfo(item->NodeID(), item->ImageIndex(), item->Caption(), item->Info());
        setStatusPanel(1, QStringLiteral(" 当前位置[") + item->Caption() + QStringLiteral("]"));
        if (item->isFolder())
            ShowItemFolderForm();
        return;
    }
    // A click on the empty part of the list clears nothing in the tree: the panel falls back to
    // the tree's node, or to no node with id -1.
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    showNodeInfo(node ? node->NodeID() : -1, 0, node ? node->Text() : QString(), node ? node->Info() : QString());
    setStatusPanel(1, QStringLiteral(" 当前位置[") + (node ? node->Text() : QString()) + QStringLiteral("]"));
}

void TfmMain::AdvDBListView1DblClick()
{
    TAdvDBItem *item = AdvDBListView1->Selected();
    if (!item)
        return;
    // Opening a folder moves only the list's root; the tree follows at the next click in the list,
    // which compares the two.
    if (item->isFolder()) {
        // A folder only opens; nothing runs.
        closeFolderPage();
        AdvDBListView1->SetRootID(item->NodeID());
        return;
    }
    TWaitCursor wait;
    // Cleared before running so that the item's form opens as a window of its own, whatever an
    // earlier mode left in the flag.
    appRuntime().EmbeddingForm = false;
    AdvDBListView1->RunItemModal(IsBrowseOnlyNode(item->NodeID()));
}

void TfmMain::Image2Click()
{
    showTreePanel(Panel5->isHidden());
}

// Moves tree and list up to the parent folder. Nothing happens without a folder (root -1 or 0), on
// the tree's first top-level node, or when the folder is not in the tree or has no parent.
void TfmMain::Image3Click()
{
    const int root = AdvDBListView1->RootID();
    const auto *top = dynamic_cast<TAdvDBNode *>(AdvDBTreeView1->topLevelItem(0));
    if (root <= 0 || (top && top->NodeID() == root))
        return;
    closeFolderPage();
    TAdvDBNode *node = AdvDBTreeView1->FindNode(root);
    TAdvDBNode *parentNode = node ? node->Parent() : nullptr;
    if (!parentNode)
        return;
    // The tree moves first, and the list then takes its root from the tree's active node.
    AdvDBTreeView1->SelectNode(parentNode->NodeID());
    AdvDBListView1->SetRootID(AdvDBTreeView1->ActiveID());
}

// Refreshes the clock and copies the status text that scripts leave in shared state. FormShow
// calls it directly as well, so the panels are not blank for the first second.
void TfmMain::Timer1Timer()
{
    setStatusPanel(2, QStringLiteral(" 当前时间[") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
                          + QStringLiteral("]"));
    setStatusPanel(4, scriptShared().StatusText);
}

// Flips tool tip, caption and icon first, because SwitchFormMode reads the new mode from the tool
// tip.
void TfmMain::SeSkinSpeedButton1Click()
{
    if (SeSkinSpeedButton1->toolTip() == kEmbedHint) {
        SeSkinSpeedButton1->setToolTip(kAloneHint);
        SeSkinSpeedButton1->setText(QStringLiteral("独立"));
        SeSkinSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    } else {
        SeSkinSpeedButton1->setToolTip(kEmbedHint);
        SeSkinSpeedButton1->setText(QStringLiteral("嵌入"));
        SeSkinSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    }
    // Nodes are chosen from the tree in either mode, so a hidden tree is brought back before the
    // switch.
    if (Panel5->isHidden())
        showTreePanel(true);
    SwitchFormMode();
}

void TfmMain::SwitchFormMode()
{
    // Any tool tip but kAloneHint means a return to list mode. The embedded form is closed, with
    // its design stored, before the tree is reloaded, because the store works on a node of the
    // present tree.
    if (SeSkinSpeedButton1->toolTip() != kAloneHint) {
        m_embeddedMode = false;
        SpdBtnDesign->setEnabled(true);
        closeEmbeddedForm();
        // Turned off before the reload, so that the current-node changes it causes open no form.
        m_treeChange = TreeChangeHandler::None;
        // Leaves disappear from the tree again for users who are not administrators, since the
        // list shows them in this mode.
        AdvDBTreeView1->SetDisplayFile(appUser().IsAdmin);
        AdvDBTreeView1->LoadNodesFrame(AdvDBTreeView1->RootID(), false);
        m_clientArea->setCurrentWidget(Panel1);
        appRuntime().EmbeddingForm = false;
        return;
    }
    closeFolderPage();
    // Edit mode of the quick-button bar ends without saving.
    if (QuickButtons.releaseEdit)
        QuickButtons.releaseEdit();
    {
        // Unchecking would otherwise be heard by whatever listens to the button's toggling; edit
        // mode has already been ended through releaseEdit.
        const QSignalBlocker quiet(SpdBtnDesign);
        SpdBtnDesign->setChecked(false);
    }
    // The quick buttons cannot be designed while forms are embedded; going back to list mode
    // enables the button again.
    SpdBtnDesign->setEnabled(false);
    m_embeddedMode = true;
    m_clientArea->setCurrentWidget(ScrollBox1);
    // With the list hidden, the tree has to show the leaves too, or their forms could not be
    // reached.
    AdvDBTreeView1->SetDisplayFile(true);
    AdvDBTreeView1->LoadNodesFrame(AdvDBTreeView1->RootID(), false);
    // Set only after the reload: coming from list mode, the changes of the current node during
    // loading open nothing, and the first node chosen afterwards does.
    m_treeChange = TreeChangeHandler::ShowEmbedded;
    appRuntime().EmbeddingForm = true;
}

void TfmMain::CustomItem61Click()
{
    // Any caption other than kEventEdit is taken as mode on, so two calls in a row come back to
    // the start.
    CustomItem61->setText(CustomItem61->text() == kEventEdit ? kEndEventEdit : kEventEdit);
    if (Panel5->isHidden())
        showTreePanel(true);
    SwitchEventEditMode();
}

// Enters or leaves event editing according to the caption CustomItem61Click has just set. Both
// ways close the embedded form, but at different points relative to m_treeChange, and that order
// decides which edits are stored.
void TfmMain::SwitchEventEditMode()
{
    const bool entering = CustomItem61->text() == kEndEventEdit;
    EventEditButton->setChecked(entering);
    EventEditButton->setToolTip(kEventEdit);
    if (entering) {
        m_embeddedMode = true;
        m_clientArea->setCurrentWidget(ScrollBox1);
        // Cleared before the embedded form is closed below, so closing it does not store some
        // earlier event node.
        m_eventNode = nullptr;
        m_treeChange = TreeChangeHandler::ShowEvents;
        appRuntime().EventEditMode = true;
        // The node already selected shows its events at once, as a node chosen now would.
        closeEmbeddedForm();
        if (TAdvDBNode *node = AdvDBTreeView1->Selected()) {
            m_eventNode = node;
            ShowNodeEventsEmbedded(node);
        }
        return;
    }
    // The list comes back on the folder of the node whose events were shown, that node chosen.
    const QPointer<TAdvDBNode> shown = m_eventNode ? m_eventNode.data() : AdvDBTreeView1->Selected();
    m_embeddedMode = false;
    // Must come before m_treeChange is reset: closeEmbeddedForm stores the event node's design
    // only while the mode is still ShowEvents. It also clears m_eventNode, which is why the node
    // was noted beforehand.
    closeEventEditorKeepingEdits();
    m_treeChange = TreeChangeHandler::None;
    m_clientArea->setCurrentWidget(Panel1);
    appRuntime().EventEditMode = false;
    // A folder is listed itself, a leaf leads to its parent, and with no node left the list stays
    // as it was.
    if (TAdvDBNode *folder = shown ? (shown->isFolder() ? shown.data() : shown->Parent()) : nullptr) {
        closeFolderPage();
        AdvDBListView1->SetRootID(folder->NodeID());
        // Only a leaf is also selected in the list. When the list does not contain it, panel and
        // current place are not changed.
        if (shown != folder && AdvDBListView1->SelectItem(shown->NodeID())) {
            showNodeInfo(shown->NodeID(), shown->ImageIndex(), shown->Text(), shown->Info());
            setStatusPanel(1, QStringLiteral(" 当前位置[") + shown->Text() + QStringLiteral("]"));
        }
    }
}

// Closes the embedded form and stores what was designed in it. True means that the event node's
// design has just been written, which tells treeCurrentChanged not to write it a second time.
bool TfmMain::closeEmbeddedForm()
{
    // The node is taken out of the member before the form closes, so anything that closing sets
    // off finds no embedded node; the local pointer becomes null if the node is deleted meanwhile.
    const QPointer<TAdvDBNode> embedded = std::exchange(m_embeddedNode, nullptr);
    releaseForm(m_embeddedForm);
    // Closing put what the administrator designed into the cell; the node keeps it, as it does
    // after a form shown on its own.
    storeNodeDesign(embedded);
    if (m_treeChange != TreeChangeHandler::ShowEvents)
        return false;
    // The event editor does not set m_embeddedNode; its node is m_eventNode, which is therefore
    // looked at separately. A cell without a marked design is left for the caller.
    const QPointer<TAdvDBNode> shown = m_eventNode;
    auto *cell = shown ? qobject_cast<TCustomDBCell *>(shown->Cell()) : nullptr;
    if (!cell || !cell->ISDESIGN())
        return false;
    storeNodeDesign(shown);
    return true;
}

// Writes a node's cell through DesignStore, but only when the cell is marked as designed; a null
// node, a cell of another class or an unchanged one is passed over. Closing a form that was merely
// used thus writes nothing.
void TfmMain::storeNodeDesign(const QPointer<TAdvDBNode> &node)
{
    auto *cell = node ? qobject_cast<TCustomDBCell *>(node->Cell()) : nullptr;
    if (!cell || !cell->ISDESIGN())
        return;
    // The form has closed: 重新载入 leaves the node to read the other program's design when it
    // opens next, and 取消 keeps this one marked for the node's next store.
    qiv::core::DesignStore::storeCell(this, QStringLiteral("节点“%1”的设计").arg(node->Text()),
                                      qiv::core::DesignStore::keptUntilNextStore(), cell, [&] {
                                          // The node may go while the store waits for an answer,
                                          // since the guard pointer is by reference. EAbort then
                                          // ends the write instead of saving a node that no longer
                                          // exists.
                                          if (!node)
                                              throw EAbort(QStringLiteral("节点已不在节点树中。"));
                                          AdvDBTreeView1->SaveNodeCell(node);
                                      });
}

// Ends event editing for the current node. closeEmbeddedForm needs m_eventNode to know whose edits
// to keep, so it is cleared only afterwards.
void TfmMain::closeEventEditorKeepingEdits()
{
    closeEmbeddedForm();
    m_eventNode = nullptr;
}

// Opens the form or the event editor of the newly chosen tree node, as m_treeChange says. Changes
// the tree makes while it rebuilds itself, and those before the window is set up, are ignored.
void TfmMain::treeCurrentChanged(TAdvDBNode *current)
{
    if (!m_shown || AdvDBTreeView1->Changing())
        return;
    switch (m_treeChange) {
    case TreeChangeHandler::None:
        return;
    case TreeChangeHandler::ShowEmbedded:
        // Losing the current node leaves the present form open; it closes when another node is
        // chosen or the mode ends.
        if (current)
            ShowNodeEmbedded(current);
        return;
    case TreeChangeHandler::ShowEvents: {
        // The editor goes first: closing it hands its edits to the cell, which is then written.
        const QPointer<TAdvDBNode> left = m_eventNode;
        // Going from node A to node B: if A's cell was marked as designed, closing has stored it
        // and written is true. If not, it is false and A's cell is stored below. Either way A is
        // written once, before B's editor opens.
        const bool written = closeEmbeddedForm();
        // Changed only after closing, which still needed the node being left.
        m_eventNode = current;
        if (!written && left && left != current && left->Cell())
            qiv::core::DesignStore::storeCell(this, QStringLiteral("节点“%1”的事件").arg(left->Text()),
                                              qiv::core::DesignStore::keptUntilNextStore(), left->Cell(),
                                              [&] { AdvDBTreeView1->SaveNodeCell(left); });
        if (current)
            ShowNodeEventsEmbedded(current);
        return;
    }
    }
}

// Puts a form into a scroll box and shows it there. The box holds one form, so callers release the
// one before it first.
void TfmMain::placeForm(QWidget *form, TqmdrScrollBox *box)
{
    // The box fits the form to its own size, so the form's frame never shows inside it.
    box->setWidget(form);
    form->show();
    // Focus moves only to a form that accepts it or passes it on to a proxy; otherwise it stays
    // where the user was, for instance in the tree, where keys go on choosing nodes.
    if (form->focusPolicy() != Qt::NoFocus || form->focusProxy())
        form->setFocus();
}

// Closes a form shown inside the window and frees its slot, either m_embeddedForm or another
// pointer of the same kind. The form is taken out even when it does not accept the close, so the
// slot can be used again afterwards.
void TfmMain::releaseForm(QPointer<QWidget> &slot)
{
    const QPointer<QWidget> form = slot;
    // Emptied before close() runs, so that code started by the closing does not find the form
    // there and release it again.
    slot = nullptr;
    if (!form)
        return;
    // An error of the form's own closing is shown; the slot is free whatever happened.
    qiv::ui::guarded(this, [&] { form->close(); });
    // A form may delete itself on closing; the guarded pointer is then null and nothing is left to
    // remove.
    if (!form)
        return;
    // The box owns its widget. Taking the form out hands it back, so the box neither keeps showing
    // it nor deletes it.
    for (TqmdrScrollBox *box : {ScrollBox1, ScrollBox2}) {
        if (box && box->widget() == form)
            box->takeWidget();
    }
    form->hide();
    // Going with the window, no event loop may come to delete it later.
    if (m_destroying) {
        // Taken out of its box, the form has no other owner to delete it at this point.
        delete form.data();
        return;
    }
    // Never deleted at once: the form may be the one whose handler is running now.
    form->deleteLater();
}

// Replaces the embedded form by that of ANode, which must not be null. The status text is emptied
// first, so a node that yields no form leaves an empty area and no name of the program before it.
void TfmMain::ShowNodeEmbedded(TAdvDBNode *ANode)
{
    setStatusPanel(1, QString());
    closeEmbeddedForm();
    QWidget *form = AdvDBTreeView1->OpenNodeForm(ANode, IsBrowseOnlyNode(ANode->NodeID()));
    if (!form)
        return;
    m_embeddedForm = form;
    // Remembered for closeEmbeddedForm, which stores this node's design when the form goes.
    m_embeddedNode = ANode;
    placeForm(form, ScrollBox1);
    setStatusPanel(1, QStringLiteral(" 当前运行程序[") + form->windowTitle() + QStringLiteral("]"));
}

// Shows the event editor of ANode. Unlike ShowNodeEmbedded it does not close the form before it,
// so its callers must have done so, and it leaves m_embeddedNode empty because m_eventNode names
// the node here.
void TfmMain::ShowNodeEventsEmbedded(TAdvDBNode *ANode)
{
    setStatusPanel(1, QString());
    // Only entry nodes have an event editor here; for any other node the area stays empty.
    QWidget *form = AdvDBTreeView1->CreateNodeEventDesigner(ANode);
    if (!form)
        return;
    m_embeddedForm = form;
    placeForm(form, ScrollBox1);
    setStatusPanel(1, QStringLiteral(" 当前运行程序[") + form->windowTitle() + QStringLiteral("]"));
}

// Opens a folder's own page in the information panel; a folder without one leaves the box empty.
// The caller has already closed the page before it.
void TfmMain::ShowTreeFolderForm(TAdvDBNode *ANode)
{
    QWidget *form = nullptr;
    {
        // The flag tells the code that opens the form that it will be embedded. The block ends
        // right after the opening, so the earlier value is back before the form is shown.
        const QScopedValueRollback embedding(appRuntime().EmbeddingForm, true);
        form = AdvDBTreeView1->OpenNodeForm(ANode, false);
    }
    if (!form)
        return;
    m_folderPage = form;
    placeForm(form, ScrollBox2);
}

// The counterpart for a folder selected in the list. AdvDBListView1Click calls it once it knows
// that the selected item is a folder.
void TfmMain::ShowItemFolderForm()
{
    QWidget *form = nullptr;
    {
        const QScopedValueRollback embedding(appRuntime().EmbeddingForm, true);
        form = AdvDBListView1->OpenItemForm(AdvDBListView1->Selected(), false);
    }
    if (!form)
        return;
    m_folderPage = form;
    placeForm(form, ScrollBox2);
}

void TfmMain::CustomItem1Click()
{
    // The dialog reads the whole node tree (folders and leaves) from the node table itself, so the
    // window's own tree stays as it is.
    UserMaintain1->Execute(SeSkinEngine1);
}

void TfmMain::CustomItem57Click()
{
    ShowAboutBox(this);
}

void TfmMain::SeSkinSpeedButton28Click()
{
    qiv::core::required(ShowDatabaseManager, "TfmMain::ShowDatabaseManager")(this);
    // Showing a field list closes the main database object and with it the node table.
    Table1->Open();
}

// Tree commands. The tree creates folders only; nodes of the other kinds come from the list.

void TfmMain::CustomItem3Click()
{
    // Kind 0 is a folder, and the caption is passed empty. The three creating commands differ only
    // in where the tree puts the node: beside, below or before the selected one.
    showNewFolder(AdvDBTreeView1->AddNode(AdvDBTreeView1->Selected(), 0, QString()));
}

void TfmMain::CustomItem4Click()
{
    showNewFolder(AdvDBTreeView1->AddChildNode(AdvDBTreeView1->Selected(), 0, QString()));
}

void TfmMain::CustomItem5Click()
{
    showNewFolder(AdvDBTreeView1->InsertNode(AdvDBTreeView1->Selected(), 0, QString()));
}

// Ignores a null node, a node that is not the selected one, and embedded mode, where the list is
// out of sight.
void TfmMain::showNewFolder(TAdvDBNode *ANode)
{
    // The new folder is the tree's selected node: the list and the panel follow it as after a
    // click, so the list's "新建" makes its nodes in it.
    if (!ANode || ANode != AdvDBTreeView1->Selected() || SeSkinSpeedButton1->toolTip() != kEmbedHint)
        return;
    closeFolderPage();
    showNodeInfo(ANode->NodeID(), ANode->ImageIndex(), ANode->Text(), ANode->Info());
    AdvDBListView1->SetRootID(ANode->NodeID());
    setStatusPanel(1, QStringLiteral(" 当前位置[") + ANode->Text() + QStringLiteral("]"));
}

void TfmMain::CustomItem7Click()
{
    if (QTreeWidgetItem *node = AdvDBTreeView1->Selected())
        AdvDBTreeView1->editItem(node, 0);
}

void TfmMain::CustomItem8Click()
{
    AdvDBTreeView1->DeleteNode();
    // The deleted node may have been in the listed folder or have been that folder, so the list is
    // read again before the panel is set from what is then selected.
    AdvDBListView1->LoadItemsFrame(AdvDBListView1->RootID(), false, false);
    showSelectionInfo();
}

void TfmMain::CustomItem9Click()
{
    AdvDBTreeView1->CopyNodes();
}

void TfmMain::CustomItem10Click()
{
    AdvDBTreeView1->PasteNodes();
    // Pasted nodes can belong to the folder the list shows, which does not notice the tree's
    // change by itself.
    AdvDBListView1->LoadItemsFrame(AdvDBListView1->RootID(), false, false);
}

void TfmMain::CustomItem38Click()
{
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node)
        return;
    // The dialog starts from the row as stored now and stores only over that.
    const QPointer<TAdvDBNode> guard(node);
    // Guarded separately so that the label below is updated even after an error. The last argument
    // of EditNodeInfo is the dialog, which changes the text it is given and reports whether it was
    // accepted.
    qiv::ui::guarded(this, [&] {
        AdvDBTreeView1->EditNodeInfo(node, [this](QString &info) {
            return InputPathQuery(QStringLiteral("输入对话框"), QStringLiteral("请录入信息内容："), info, SeSkinEngine1, false);
        });
    });
    // The dialog may have outlasted the node, or another may have been chosen meanwhile. The label
    // then belongs to something else and is left alone.
    if (guard && guard == AdvDBTreeView1->Selected())
        Label2->setText(guard->Info());
}

// Asks for a text and searches from the selected node. Cancelling leaves m_searchedOnce as it was,
// so an earlier search can still be continued.
void TfmMain::CustomItem44Click()
{
    if (!AdvDBTreeView1->AskFindString())
        return;
    m_searchedOnce = true;
    AdvDBTreeView1->FindNode1(AdvDBTreeView1->Selected());
}

void TfmMain::CustomItem46Click()
{
    // After one search this goes on to the next match. Before that it starts a first search, with
    // a text the tree already has or else with one it asks for.
    if (m_searchedOnce) {
        AdvDBTreeView1->FindNextNode(true);
        return;
    }
    if (!AdvDBTreeView1->SearchText().isEmpty() || AdvDBTreeView1->AskFindString()) {
        m_searchedOnce = true;
        AdvDBTreeView1->FindNode1(AdvDBTreeView1->Selected());
    }
}

// List commands.

bool TfmMain::listHasFolder()
{
    // -1 is the list's mark for no folder; it stands there at start-up and after a click on a leaf
    // in the tree. A new node would have no parent then, so the user is told and the caller stops.
    if (AdvDBListView1->RootID() != -1)
        return true;
    qiv::ui::messageBox(this, QStringLiteral("main.listWithoutFolder"),
                        QStringLiteral("列表没有打开文件夹：请先在左边的树中点选一个文件夹，新节点就建在其中。"), windowTitle(),
                        qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
    return false;
}

void TfmMain::NewItemClick(int AKind)
{
    if (!listHasFolder())
        return;
    // A false result means that no item was made, and panel and editor stay as they are. Otherwise
    // the panel is set first, and then the caption is edited in whichever view is visible.
    if (AdvDBListView1->AddItem(AKind, QString())) {
        showSelectionInfo();
        editCaptionInGrid(*AdvDBListView1);
    }
}

void TfmMain::InsertItemClick(int AKind)
{
    if (!listHasFolder())
        return;
    // The selected item gives the place for the new one and may be null, which is handed on to the
    // list as it is.
    if (AdvDBListView1->InsertItem(AdvDBListView1->Selected(), AKind, QString())) {
        showSelectionInfo();
        editCaptionInGrid(*AdvDBListView1);
    }
}

void TfmMain::CustomItem24Click()
{
    AdvDBListView1->DeleteItems();
    // Folders can be among the deleted items and stand in the tree as well, so the tree is
    // reloaded.
    AdvDBTreeView1->LoadNodesFrame(AdvDBTreeView1->RootID(), false);
    showSelectionInfo();
}

void TfmMain::CustomItem22Click()
{
    if (TAdvDBItem *item = AdvDBListView1->Selected()) {
        // The list opens its own editor first; with the grid on view, the next call closes that
        // one and edits there instead.
        AdvDBListView1->editItem(item, 0);
        editCaptionInGrid(*AdvDBListView1);
    }
}

void TfmMain::CustomItem23Click()
{
    AdvDBListView1->DesignItem();
}

void TfmMain::CustomItem25Click()
{
    TAdvDBItem *item = AdvDBListView1->Selected();
    if (!item)
        return;
    TWaitCursor wait;
    // Runs the item with the same browse-only test as a double-click does, so the test shows what
    // a user with these rights would get.
    AdvDBListView1->RunItemModal(IsBrowseOnlyNode(item->NodeID()));
}

void TfmMain::CustomItem26Click()
{
    AdvDBListView1->CopyItems();
}

void TfmMain::CustomItem27Click()
{
    AdvDBListView1->PasteItems();
    // A pasted folder also has to appear in the tree.
    AdvDBTreeView1->LoadNodesFrame(AdvDBTreeView1->RootID(), false);
}

void TfmMain::CustomItem43Click()
{
    TAdvDBItem *item = AdvDBListView1->Selected();
    if (!item)
        return;
    const QPointer<TAdvDBItem> guard(item);
    qiv::ui::guarded(this, [&] {
        AdvDBListView1->EditItemInfo(item, [this](QString &info) {
            return InputMemoQuery(QStringLiteral("输入对话框"), QStringLiteral("请为节点设置一个标题："), info, SeSkinEngine1, false,
                                  true);
        });
    });
    // As for the tree's nodes: the text is shown only if the item still exists and is still the
    // selected one.
    if (guard && guard == AdvDBListView1->Selected())
        Label2->setText(guard->Info());
}

void TfmMain::CustomItem39Click()
{
    // Decided from the list's real mode and not from the action's mark, which the click has
    // already toggled.
    const bool multiple = AdvDBListView1->selectionMode() != QAbstractItemView::ExtendedSelection;
    AdvDBListView1->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    // The grid has a selection mode of its own and must follow the list, or the two views would
    // differ in how many items can be chosen.
    if (qiv::shell::NodeIconView *grid = qiv::shell::NodeIconView::of(*AdvDBListView1))
        grid->setSelectionMode(AdvDBListView1->selectionMode());
    CustomItem39->setChecked(multiple);
}

bool TfmMain::event(QEvent *event)
{
    // QMainWindow would show the tip as a temporary message in the status bar, and that hides the
    // ordinary panels while it lasts. Reporting it as handled keeps user, place and clock visible.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

// Watches widgets without taking anything from them: every path ends in the base call, so the
// views still get their events. It can run while the window is being built, which is why the
// members are tested before use.
bool TfmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ToolBar && event->type() == QEvent::Resize && SeSkinSpeedButton1) {
        // Keeps the mode button two pixels from the right edge: a panel of 1000 pixels and a
        // button of 55 give x = 943.
        SeSkinSpeedButton1->move(ToolBar->width() - SeSkinSpeedButton1->width() - 2, 2);
    } else if (watched == Image2 && event->type() == QEvent::MouseButtonRelease) {
        qiv::ui::guarded(this, [&] { Image2Click(); });
    } else if (event->type() == QEvent::KeyPress && AdvDBListView1
               && (watched == AdvDBTreeView1 || watched == AdvDBListView1
                   || watched == qiv::shell::NodeIconView::of(*AdvDBListView1))) {
        // At this point the view has not handled the key, so the present selection is noted and
        // compared later.
        followKeyedSelection(watched == AdvDBTreeView1);
    } else if (AdvDBListView1 && event->type() == QEvent::MouseButtonRelease
               && (watched == AdvDBListView1->viewport() || isIconGridViewport(*AdvDBListView1, watched))
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // After the view has taken the press: the click sees the selection it made.
        QTimer::singleShot(0, this, [this] { qiv::ui::guarded(this, [&] { AdvDBListView1Click(); }); });
    } else if (AdvDBListView1 && event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The right button chooses the node its menu works on: the panel and the current place
        // follow it as they follow a left click. The press has no release here (the menu takes
        // it), so the click runs once the view has taken the press.
        if (watched == AdvDBListView1->viewport() || isIconGridViewport(*AdvDBListView1, watched)) {
            // Posted with no delay, so it runs after the current event has reached the view and
            // the list's selection is the new one.
            QTimer::singleShot(0, this, [this] {
                if (!m_destroying)
                    qiv::ui::guarded(this, [&] { AdvDBListView1Click(); });
            });
        } else if (watched == AdvDBTreeView1->viewport()) {
            QTimer::singleShot(0, this, [this] {
                if (!m_destroying)
                    qiv::ui::guarded(this, [&] { AdvDBTreeView1Click(); });
            });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::followKeyedSelection(bool tree)
{
    // After the view has taken the key: a key that chose another node acts as a click on it.
    const int before = tree ? AdvDBTreeView1->ActiveID() : AdvDBListView1->ActiveID();
    // The node before the key press is captured by value. If it was 12 and is 13 when this runs,
    // the key moved the selection and counts as a click; a key that leaves 12 in place does
    // nothing.
    QTimer::singleShot(0, this, [this, tree, before] {
        if (m_destroying || !m_shown)
            return;
        // For the tree this holds in list mode only. With forms embedded, currentItemChanged
        // already brings a node reached by key to treeCurrentChanged.
        if (tree && AdvDBTreeView1->ActiveID() != before && SeSkinSpeedButton1->toolTip() == kEmbedHint)
            qiv::ui::guarded(this, [&] { AdvDBTreeView1Click(); });
        else if (!tree && AdvDBListView1->ActiveID() != before)
            qiv::ui::guarded(this, [&] { AdvDBListView1Click(); });
    });
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // Closing is never refused.
    qiv::ui::guarded(this, [&] { FormClose(); });
    // Reached even when FormClose has failed, since its errors stay within the guard.
    event->accept();
    // The main window ends the program: node windows still open (a web page, a form opened beside
    // it) are closed with it, each asking what it asks, rather than keeping an invisible program alive.
    QCoreApplication::quit();
}

// Finishes the session while the window still exists: forms are closed and their designs stored,
// an unsaved quick-button bar is asked about, and the messaging programs are started. Each of the
// first two has its own guard, so an error in one does not skip what follows.
void TfmMain::FormClose()
{
    qiv::ui::guarded(nullptr, [&] {
        closeEmbeddedForm();
        closeFolderPage();
    });
    // The edit button is still checked only if the user closes the window in the middle of
    // designing the bar. Any answer but OK drops the changes, and closing goes on in both cases.
    if (SpdBtnDesign->isChecked()) {
        const int answer = qiv::ui::messageBox(this, QStringLiteral("main.toolbarUnsaved"), kToolbarUnsaved, windowTitle(),
                                               qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Warning);
        if (answer == qiv::ui::IDOK && QuickButtons.save)
            qiv::ui::guarded(this, QuickButtons.save);
    }
    qiv::shell::startMessagingPrograms(ReadComputerName());
}
