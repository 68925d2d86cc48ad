#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TAdvDBListView;
class TAdvDBNode;
class TAdvDBTreeView;
class TDataSource;
class TSeSkinEngine;
class TSeSkinSpeedButton;
class TUserMaintain;
class TTable;
class TqmdrScrollBox;

namespace qiv::shell {
class QuickButtonBar;
}

// How the main window opens node forms. Event-edit shows the selected node's script events
// instead of its form; list, embedded and menu are the three ways forms open.
enum class TMainPresentation { List, Embedded, Menu, EventEdit };

// The main window: the node tree and the node list over the node table, the node commands of the
// administrator's menus and toolbars, the personal quick-button bar of the other users, and the
// area where node forms are embedded. Made before the login (it binds the views), shown after it;
// closing it ends the program and is never refused. Forms it embeds are released with
// deleteLater, so a form may be replaced from inside one of its own handlers.
class TfmMain : public QMainWindow
{
    Q_OBJECT
    // Scripts reach it as Application.MainForm, a form whose Tag holds the id of the running cell.
    Q_CLASSINFO("ScriptClass", "TForm")

public:
    // What the personal quick-button bar does at the window's turns; an empty hook does nothing.
    struct QuickButtonHooks
    {
        std::function<void()> load;            // first show, ordinary users: the bar and the skin
        std::function<void()> save;            // closing in edit mode, answered with OK
        std::function<void()> releaseEdit;     // embedded mode starts: edit mode ends unsaved
        std::function<void()> createFromList;  // "创建快捷键"
        std::function<void()> chooseSkin;      // "程序外观"
    };

    // Binds the views to the node table of SysDatabaseName (or, when installed and successful,
    // to the local copy RefreshLocalNodeTables makes). Raises when the table cannot be opened.
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    // Refreshes the local copies of the node tables before the views are bound; true when the
    // views may show "zv_Cells" of the local database. Without it they show the platform table.
    // At start it brings the copies of MainDatabase up to date in LocalDatabase.
    static std::function<bool()> RefreshLocalNodeTables;
    // Shows the database schema manager modally above the window ("数据库管理"); the library that
    // has it installs it at start-up.
    static std::function<void(QWidget *owner)> ShowDatabaseManager;

    QuickButtonHooks QuickButtons;

    TMainPresentation Presentation() const;
    // The quick-button bar panel, where the bar's buttons live beside the two fixed ones.
    QFrame *ToolBarPanel() const { return ToolBar; }
    // The form shown in the embedding area and the folder page; null when none.
    QWidget *EmbeddedForm() const { return m_embeddedForm; }
    QWidget *FolderPage() const { return m_folderPage; }
    QString StatusPanelText(int index) const;
    bool Shown() const { return m_shown; }
    // The panel width of the tree, 0 while hidden.
    int TreePanelWidth() const;

    // Component names as the window's layout names them.
    TSeSkinEngine *SeSkinEngine1 = nullptr;
    QMenuBar *SeSkinMenuBar1 = nullptr;
    QAction *CustomItem1 = nullptr;  // 程序配置
    QAction *CustomItem33 = nullptr; // 程序外观
    QAction *CustomItem57 = nullptr; // 关于
    QAction *CustomItem2 = nullptr;  // 退出
    // The administration of users, rights and workflows, bound to the menu bar.
    TUserMaintain *UserMaintain1 = nullptr;

    QFrame *ToolBar = nullptr;
    TSeSkinSpeedButton *SpdBtnDesign = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton1 = nullptr;
    // The ordinary user's quick buttons on ToolBar, with their edit mode.
    qiv::shell::QuickButtonBar *quickButtons = nullptr;
    // Whether the node views show the local copies of the node tables (else the platform tables).
    bool nodeTablesLocal = false;

    QWidget *ControlBar1 = nullptr;
    QToolBar *SeSkinToolBar1 = nullptr;
    QToolBar *SeSkinToolBar2 = nullptr;
    QToolBar *SeSkinToolBar3 = nullptr;
    QToolButton *SeSkinSpeedButton13 = nullptr; // 查看方式
    QToolButton *SeSkinSpeedButton14 = nullptr; // 新建模板节点
    QToolButton *SeSkinSpeedButton15 = nullptr; // 插入模板节点
    QToolButton *SeSkinSpeedButton28 = nullptr; // 数据库管理

    QFrame *Panel5 = nullptr;
    TAdvDBTreeView *AdvDBTreeView1 = nullptr;
    QWidget *Panel1 = nullptr;
    TAdvDBListView *AdvDBListView1 = nullptr;
    QFrame *Panel3 = nullptr;
    QFrame *Panel4 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QToolButton *Image3 = nullptr;
    TqmdrScrollBox *ScrollBox2 = nullptr;
    TqmdrScrollBox *ScrollBox1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    TTable *Table1 = nullptr;
    TDataSource *DataSource1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    // Tree popup of the administrator, and its items.
    QMenu *SeSkinPopupMenu1 = nullptr;
    QAction *CustomItem3 = nullptr;  // 新建节点
    QAction *CustomItem4 = nullptr;  // 新建子节点
    QAction *CustomItem5 = nullptr;  // 插入节点
    QAction *CustomItem7 = nullptr;  // 重命名
    QAction *CustomItem8 = nullptr;  // 删除
    QAction *CustomItem9 = nullptr;  // 拷贝
    QAction *CustomItem10 = nullptr; // 粘贴
    QAction *CustomItem38 = nullptr; // 编辑节点信息
    QAction *CustomItem44 = nullptr; // 查找节点
    QAction *CustomItem46 = nullptr; // 继续查找
    QAction *CustomItem61 = nullptr; // 事件编辑模式
    // List popup of the administrator, and its items.
    QMenu *SeSkinPopupMenu2 = nullptr;
    QMenu *ViewMenu = nullptr;   // 查看
    QMenu *NewMenu = nullptr;    // 新建
    QMenu *InsertMenu = nullptr; // 插入
    QAction *CustomItem29 = nullptr; // 大图标
    QAction *CustomItem31 = nullptr; // 列表
    QAction *CustomItem32 = nullptr; // 详细列表
    QAction *CustomItem30 = nullptr; // 小图标
    QAction *CustomItem39 = nullptr; // 多选
    QAction *CustomItem24 = nullptr; // 删除
    QAction *CustomItem22 = nullptr; // 重命名
    QAction *CustomItem23 = nullptr; // 配置属性
    QAction *CustomItem25 = nullptr; // 测试
    QAction *CustomItem26 = nullptr; // 拷贝
    QAction *CustomItem27 = nullptr; // 粘贴
    QAction *CustomItem43 = nullptr; // 编辑节点信息
    // Popups of the other users.
    QMenu *SeSkinPopupMenu3 = nullptr; // list
    QMenu *SeSkinPopupMenu4 = nullptr; // tree
    QAction *CustomItem47 = nullptr;   // 创建快捷键
    QAction *CustomItem62 = nullptr;   // 查找节点 (tree popup of the other users)
    QAction *CustomItem63 = nullptr;   // 继续查找 (tree popup of the other users)
    // The event-edit button of the node toolbar.
    QAction *EventEditButton = nullptr;

    // Node commands, as the menus and toolbars call them.
    void CustomItem3Click();
    void CustomItem4Click();
    void CustomItem5Click();
    void CustomItem7Click();
    void CustomItem8Click();
    void CustomItem9Click();
    void CustomItem10Click();
    void CustomItem38Click();
    void CustomItem44Click();
    void CustomItem46Click();
    void CustomItem61Click();
    // "新建" and "插入" of a kind.
    void NewItemClick(int AKind);
    void InsertItemClick(int AKind);
    void CustomItem24Click();
    void CustomItem22Click();
    void CustomItem23Click();
    void CustomItem25Click();
    void CustomItem26Click();
    void CustomItem27Click();
    void CustomItem43Click();
    void CustomItem39Click();

    void SeSkinSpeedButton1Click();
    void Image2Click();
    void Image3Click();
    void AdvDBTreeView1Click();
    void AdvDBListView1Click();
    void AdvDBListView1DblClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Status tips of the buttons and menus under the mouse are not shown: the status bar's
    // panels keep their texts.
    bool event(QEvent *event) override;

private:
    void buildMenus();
    void buildToolBars();
    void buildToolBarPanel();
    void buildClientArea();
    void buildStatusBar();
    void BindNodeViews();
    // Binds the node table to the platform table, unless it is bound there already.
    void bindPlatformNodeTable();
    void FormShow();
    void FormClose();
    void StartMenuMode();
    void RunMenuNode(QObject *Sender);
    void SwitchFormMode();
    void SwitchEventEditMode();
    void ShowNodeEmbedded(TAdvDBNode *ANode);
    void ShowNodeEventsEmbedded(TAdvDBNode *ANode);
    void ShowTreeFolderForm(TAdvDBNode *ANode);
    void ShowItemFolderForm();
    void CustomItem1Click();
    void CustomItem57Click();
    void SeSkinSpeedButton28Click();
    void treeCurrentChanged(TAdvDBNode *current);
    void placeForm(QWidget *form, TqmdrScrollBox *box);
    void releaseForm(QPointer<QWidget> &slot);
    // In event-edit mode the embedded form is the node's event editor, which hands its edits to the
    // node's cell as it closes; the cell is then written when the editor marked it changed, whatever
    // closed the editor (another node, the end of the mode, a rebuild of the tree, which reads every
    // cell anew, or the window closing). True when the cell was written.
    bool closeEmbeddedForm();
    // Writes the design the node's cell holds when its changed mark is set, offering 重试 while it
    // cannot, and clears the mark once written.
    void storeNodeDesign(const QPointer<TAdvDBNode> &node);
    // Closes the event editor as above and lets go of its node.
    void closeEventEditorKeepingEdits();
    void closeFolderPage() { releaseForm(m_folderPage); }
    // The panel shows a node (nodeId -1: none); a rename of that node in either view shows at once.
    void showNodeInfo(int nodeId, int imageIndex, const QString &caption, const QString &description);
    void nodeRenamed(int nodeId, const QString &caption);
    // A folder just made by a tree command is shown in the list, as a click on it would.
    void showNewFolder(TAdvDBNode *ANode);
    // Says so when the list shows no folder to make nodes in.
    bool listHasFolder();
    // After a deletion the panel shows what is selected now: the list's item, else the tree's node.
    void showSelectionInfo();
    // After the tree read its table again: a node the panel and the status bar name that another
    // program deleted gives way to the tree's current node.
    void treeReloaded();
    // After a key in the tree (tree true) or the list: when it chose another node, the window
    // follows as after a click on it.
    void followKeyedSelection(bool tree);
    void setStatusPanel(int index, const QString &text);
    void showTreePanel(bool visible);
    QAction *addCommand(QMenu *menu, const QString &caption, const char *name, void (TfmMain::*handler)());
    QToolButton *addToolButton(QToolBar *bar, const QString &hint, const std::function<void()> &handler);

    enum class TreeChangeHandler { None, ShowEmbedded, ShowEvents };

    QStackedWidget *m_clientArea = nullptr;
    std::array<QLabel *, 5> m_statusPanels{};
    QActionGroup *m_viewStyles = nullptr;
    QPointer<QWidget> m_embeddedForm;
    // The node whose run form is embedded; its cell is written when the form goes, if the form
    // changed it (design mode, events, a layout reset).
    QPointer<TAdvDBNode> m_embeddedNode;
    QPointer<QWidget> m_folderPage;
    // The node whose events are shown in event-edit mode; its cell is written when the
    // selection leaves it.
    QPointer<TAdvDBNode> m_eventNode;
    // The free-standing node shown in menu mode.
    std::unique_ptr<TAdvDBNode> m_menuNode;
    // The node a quick button ran last in list mode; it keeps the cell until the next one.
    std::unique_ptr<TAdvDBNode> m_quickNode;
    TreeChangeHandler m_treeChange = TreeChangeHandler::None;
    bool m_shown = false;
    bool m_destroying = false;
    bool m_searchedOnce = false;
    int m_infoNodeId = -1;
    bool m_embeddedMode = false;
    bool m_menuMode = false;
    int m_treePanelWidth = 0;
    QString m_userName;
};
