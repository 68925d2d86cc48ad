/*
 * Runs the dialog in which a database's tables, views and procedures are browsed and its tables,
 * fields and indexes changed. The tree drives it: choosing a node sets the current table in a
 * state shared by all windows and picks the pane on the right, and the tool buttons and menus then
 * act on that state or node. Their handlers go through one wrapper that first completes a table
 * name still being typed. The fields of a table being viewed or designed are rows of a working
 * table, marked with this window's owner id. The schema changes themselves are left to
 * SchemaCommands.
 */
#include "design-tools/schema/TDBManageFrm.h"

#include "design-tools/schema/SchemaCommands.h"
#include "design-tools/schema/SchemaVocabulary.h"

#include "controls/grid/TColumn.h"
#include "controls/grid/TDBGrid.h"
#include "core/GlobalState.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlSchemaRunner.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TTable.h"
#include "platform/data/TransactionGuard.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/db/NavigatorCore.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TDBCheckBox.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QUuid>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace ui = qiv::ui;
using qiv::designtools::SchemaCommands;

namespace {

const QString kManageCaption = QStringLiteral("数据库管理");
const QString kWorkTable = QStringLiteral("tablefield");
// The column naming the window a row of the working table belongs to.
const QString kOwnerColumn = QStringLiteral("Owner");
// Doubles as a marker: a node that still has this text counts as unnamed, so saving asks for a
// name.
const QString kNewTableText = QStringLiteral("新建表");
constexpr int kKindRole = Qt::UserRole + 1;

// Widths given in pixels of the layout's 12-pixel font, as the width of this font.
int manageWidth(const QWidget *widget, int pixels)
{
    // Example: 180 pixels are 15 characters of the 12-pixel font, so with a character 16 wide the
    // result is 240. Multiplying first keeps the fraction; dividing 200 by 12 first would lose two
    // thirds of a character.
    return QFontMetrics(widget->font()).horizontalAdvance(QChar(0x6C49)) * pixels / 12;
}

void manageMessage(QWidget *parent, const QString &context, const QString &text, ui::Icon icon = ui::Icon::Warning)
{
    ui::messageBox(parent, context, text, kManageCaption, ui::Buttons::Ok, icon);
}

} // namespace

// One State for the whole process: the current table, current field and editing mode are shared by
// all windows of this class and outlast them, so a new window starts with what the last one left.
TDBManageFrm::State &TDBManageFrm::state()
{
    static State s;
    return s;
}

// A null node gives kind 0, and so does a node without a stored kind, because toInt() on an
// invalid QVariant is 0. Callers can therefore pass currentItem() unchecked.
TDBManageFrm::NodeKind TDBManageFrm::kindOf(const QTreeWidgetItem *node)
{
    return node ? NodeKind(node->data(0, kKindRole).toInt()) : NodeKind(0);
}

TDBManageFrm::TDBManageFrm(QWidget *AOwner, TDatabase *database)
    : QDialog(AOwner), m_database(database), m_owner(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(QStringLiteral("DBManageFrm"));
    setWindowTitle(kManageCaption);
    if (!m_database)
        throw EDatabaseError(QStringLiteral("没有可管理的数据库"));
    // The runner comes first because the commands keep a reference to it.
    m_runner = std::make_unique<qiv::data::SqlSchemaRunner>(m_database->sqlConnection());
    m_commands = std::make_unique<SchemaCommands>(*m_runner, this,
                                                  SchemaCommands::platformTables(appDatabases().SysDatabaseName));
    TabADO = new TTable(this);
    TabADO->setObjectName(QStringLiteral("TabADO"));
    TabADO->SetDatabaseName(m_database->DatabaseName());
    TabADO->SetTableName(kWorkTable);
    // Only this window's rows, and a row added here is this window's: another window open on the
    // database at once works on rows of its own.
    TabADO->SetFilter(QStringLiteral("%1 = '%2'").arg(kOwnerColumn, m_owner));
    TabADO->SetFiltered(true);
    // The filter and this default must use the same id: a new row without it would be missing from
    // the window's own view and left behind by emptyWorkTable.
    TabADO->OnNewRecord = [this](TDataSet *dataSet) { dataSet->FieldByName(kOwnerColumn)->SetAsString(m_owner); };
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(TabADO);
    buildForm();
}

TDBManageFrm::~TDBManageFrm()
{
    // The controls outlive this object's own part and may still call back while they go.
    DBFieType->OnDropDown = nullptr;
    DBNavigator1->BeforeAction = nullptr;
}

// Common entry for the commands: the handler runs inside ui::guarded, and only after a name being
// typed has been taken over, so it reads the node's final text.
void TDBManageFrm::run(void (TDBManageFrm::*handler)())
{
    ui::guarded(this, [&] {
        finishNaming();
        (this->*handler)();
    });
}

// The tool buttons and the navigator take no focus, so a click on them leaves the name being typed
// open and unsaved: every command takes the name as it stands first.
void TDBManageFrm::finishNaming()
{
    QWidget *editor = m_nameEditor;
    // Cleared before the signals go out, so a call that arrives while they are handled finds no
    // editor and returns.
    m_nameEditor = nullptr;
    if (!editor || !m_editingName)
        return;
    QAbstractItemDelegate *delegate = TreeView1->itemDelegate();
    // commitData writes the text to the node, and a changed text reaches TreeView1Edited through
    // itemChanged. closeEditor then removes the editor, and ends the naming itself if the text had
    // not changed. The reverse order would close the editor before its text was stored.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Parents are made before what goes into them: Panel2 has to exist before the two editor builders
// add their pages to it. The tree and list signals are connected last, so building the controls
// runs no handler.
void TDBManageFrm::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(ToolBar1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setCursor(Qt::PointingHandCursor);
    // No click or key opens an editor by itself; editNewTableName opens it with editItem, on a
    // node it has just made editable.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView1->setMinimumWidth(manageWidth(this, 180));

    RightPane = new QStackedWidget(splitter);
    RightPane->setObjectName(QStringLiteral("RightPane"));
    ListBox2 = new QListWidget(RightPane);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    // Two columns of names, the grid cell half the list's width (see eventFilter).
    ListBox2->setFlow(QListView::LeftToRight);
    ListBox2->setWrapping(true);
    ListBox2->setResizeMode(QListView::Adjust);
    ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox2->viewport()->installEventFilter(this);
    DBGrid1 = new TDBGrid(RightPane);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgRowSelect,
                                       dgAlwaysShowSelection});
    DBGrid1->SetReadOnly(true);
    LstDefault = new QListWidget(RightPane);
    LstDefault->setObjectName(QStringLiteral("LstDefault"));
    Tabproper = new QLabel(RightPane);
    Tabproper->setObjectName(QStringLiteral("Tabproper"));
    Panel2 = new QStackedWidget(RightPane);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    buildEditors();
    buildNewTableEditor();
    for (QWidget *pane : {static_cast<QWidget *>(ListBox2), static_cast<QWidget *>(DBGrid1),
                          static_cast<QWidget *>(LstDefault), static_cast<QWidget *>(Tabproper),
                          static_cast<QWidget *>(Panel2)})
        RightPane->addWidget(pane);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({manageWidth(this, 200), manageWidth(this, 560)});
    resize(manageWidth(this, 780), manageWidth(this, 500));
    buildMenus();

    // Arrow keys, mouse and setCurrentItem all end here, so selecting a node from code also runs
    // its click unless signals are blocked.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (!current)
            return;
        // A mouse click on another node raises currentItemChanged and then itemClicked;
        // remembering the node lets the second signal be dropped, so the click is not run twice.
        m_changedTo = current;
        run(&TDBManageFrm::TreeView1Click);
    });
    // A click on the node that is current already runs the click again (a second 字段列表 click).
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item == m_changedTo) {
            m_changedTo = nullptr;
            return;
        }
        run(&TDBManageFrm::TreeView1Click);
    });
    // The table not yet made is named again by a double-click: a name the database refused is
    // typed over without making the table anew, which would lose the fields typed for it.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!m_editingName && kindOf(item) == nkNewTable)
            ui::guarded(this, [&] { editNewTableName(item); });
    });
    // itemChanged also fires for changes of flags, icons and colours; m_editingName limits it to
    // the text just typed for the new table.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_editingName && kindOf(item) == nkNewTable)
            ui::guarded(this, [&] { TreeView1Edited(item); });
    });
    connect(TreeView1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // An edit that ended without a change ends the naming too.
        if (!m_editingName)
            return;
        // Dropped before the loop, since setFlags raises itemChanged, which would otherwise be
        // taken for a finished name.
        m_editingName = false;
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
            for (int j = 0; j < TreeView1->topLevelItem(i)->childCount(); ++j) {
                QTreeWidgetItem *node = TreeView1->topLevelItem(i)->child(j);
                node->setFlags(node->flags() & ~Qt::ItemIsEditable);
            }
    });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QTreeWidgetItem *node = TreeView1->itemAt(pos))
            TreeView1->setCurrentItem(node);
        enableMenu(TreeView1->currentItem());
        FieldMenu->popup(TreeView1->viewport()->mapToGlobal(pos));
    });
    connect(ListBox2, &QListWidget::itemClicked, this, [this] { run(&TDBManageFrm::ListBox2Click); });
    connect(ListBox2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QListWidgetItem *item = ListBox2->itemAt(pos))
            ListBox2->setCurrentItem(item);
        IndexMenu->popup(ListBox2->viewport()->mapToGlobal(pos));
    });
    DBGrid1->OnDblClick = [this](QObject *) { run(&TDBManageFrm::DBGrid1DblClick); };
}

void TDBManageFrm::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The action goes into the member passed by reference. A null handler leaves the button
    // without an effect, as for the two renaming buttons that FormShow hides.
    const auto button = [this](QAction *&action, const char *name, const QString &hint, void (TDBManageFrm::*handler)()) {
        action = ToolBar1->addAction(hint);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
    };
    button(Spd_AddField, "Spd_AddField", QStringLiteral("增加字段"), &TDBManageFrm::Spd_AddFieldClick);
    button(Spd_EditField, "Spd_EditField", QStringLiteral("修改字段"), &TDBManageFrm::EditFieldClick);
    button(Spd_Savefield, "Spd_Savefield", QStringLiteral("保存"), &TDBManageFrm::Spd_SavefieldClick);
    button(Spd_DeleteField, "Spd_DeleteField", QStringLiteral("删除字段"), &TDBManageFrm::DeleteFieldClick);
    button(Spd_EditFieldName, "Spd_EditFieldName", QStringLiteral("修改字段名"), nullptr);
    ToolBar1->addSeparator();
    button(Spd_AddIndex, "Spd_AddIndex", QStringLiteral("设为索引"), &TDBManageFrm::AddIndexClick);
    button(Spd_AddUniqueIndex, "Spd_AddUniqueIndex", QStringLiteral("设为唯一索引"), &TDBManageFrm::AddUniqueIndexClick);
    ToolBar1->addSeparator();
    button(Spd_NewTable, "Spd_NewTable", QStringLiteral("新建表"), &TDBManageFrm::TableNewClick);
    button(Spd_SaveTab, "Spd_SaveTab", QStringLiteral("保存表"), &TDBManageFrm::Spd_SaveTabClick);
    button(Spd_DeleteTable, "Spd_DeleteTable", QStringLiteral("删除表"), &TDBManageFrm::tabledeleteClick);
    button(Spd_EditTableName, "Spd_EditTableName", QStringLiteral("修改表名"), nullptr);
    ToolBar1->addSeparator();
    button(Spd_Refresh, "Spd_Refresh", QStringLiteral("刷新"), &TDBManageFrm::CancelMenuClick);
}

// The left half holds the field's own definition and the right half the one it is to be converted
// to; adding a field uses the left, changing its type the right.
void TDBManageFrm::buildEditors()
{
    EditTable = new QWidget(Panel2);
    EditTable->setObjectName(QStringLiteral("EditTable"));
    auto *grid = new QGridLayout(EditTable);
    const auto edit = [this](QLineEdit *&field, const char *name) {
        field = new QLineEdit(EditTable);
        field->setObjectName(QLatin1String(name));
    };
    const auto box = [this](QComboBox *&field, const char *name) {
        field = new QComboBox(EditTable);
        field->setObjectName(QLatin1String(name));
        field->setMinimumWidth(manageWidth(this, 120));
    };
    edit(Fiename, "Fiename");
    box(Fietype, "Fietype");
    edit(Fielong, "Fielong");
    edit(Def, "Def");
    box(Fietype1, "Fietype1");
    edit(Fielong1, "Fielong1");
    edit(Def1, "Def1");
    FieNull = new QCheckBox(QStringLiteral("不允许为空"), EditTable);
    FieNull->setObjectName(QStringLiteral("FieNull"));
    // Each logical column takes two grid columns, label then field: c = 1 puts the label in column
    // 2 and the field in column 3.
    const auto row = [&](int r, int c, const QString &label, QWidget *field) {
        grid->addWidget(new QLabel(label, EditTable), r, c * 2);
        grid->addWidget(field, r, c * 2 + 1);
    };
    row(0, 0, QStringLiteral("字段名"), Fiename);
    row(1, 0, QStringLiteral("类型"), Fietype);
    row(1, 1, QStringLiteral("转化类型"), Fietype1);
    row(2, 0, QStringLiteral("长度"), Fielong);
    row(2, 1, QStringLiteral("转化长度"), Fielong1);
    row(3, 0, QStringLiteral("默认值"), Def);
    row(3, 1, QStringLiteral("转化默认值"), Def1);
    grid->addWidget(FieNull, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(4, 1);
    Panel2->addWidget(EditTable);

    // textActivated comes from the user's choice only, so when showField sets the box from code
    // the length editor stays as it was.
    connect(Fietype, &QComboBox::textActivated, this, [this] { typeChosen(Fietype, Fielong); });
    connect(Fietype1, &QComboBox::textActivated, this, [this] { typeChosen(Fietype1, Fielong1); });
    connect(FieNull, &QCheckBox::clicked, this, [this](bool checked) { nullClicked(checked); });
}

// The controls get their field names here but no data source; TableNewClick binds them when a
// table is designed.
void TDBManageFrm::buildNewTableEditor()
{
    NewTable = new QWidget(Panel2);
    NewTable->setObjectName(QStringLiteral("NewTable"));
    auto *grid = new QGridLayout(NewTable);
    DBNavigator1 = new TDBNavigator(NewTable);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons(DBNav::nbFirst | DBNav::nbPrior | DBNav::nbNext | DBNav::nbLast | DBNav::nbInsert
                                    | DBNav::nbDelete | DBNav::nbEdit | DBNav::nbPost | DBNav::nbCancel);
    DBNavigator1->setMinimumWidth(manageWidth(this, 240));
    DBNavigator1->setFixedHeight(manageWidth(this, 25));
    // The navigator does not go through run, so an unfinished table name has to be completed here.
    DBNavigator1->BeforeAction = [this](QObject *, TDBNavigator::TNavigateBtn) { finishNaming(); };
    DBFieName = new TDBEdit(NewTable);
    DBFieName->setObjectName(QStringLiteral("DBFieName"));
    DBFieName->SetDataField(QStringLiteral("字段名"));
    DBFieType = new TAdvDBComboBox(NewTable);
    DBFieType->setObjectName(QStringLiteral("DBFieType"));
    DBFieType->SetDataField(QStringLiteral("字段类型"));
    // The box offers the nine type names, whatever the working table holds.
    DBFieType->OnDropDown = [this](QObject *) { DBFieType->SetItems(qiv::designtools::newTableTypeNames()); };
    DBLong = new TDBEdit(NewTable);
    DBLong->setObjectName(QStringLiteral("DBLong"));
    DBLong->SetDataField(QStringLiteral("字段长度"));
    DBNull = new TDBCheckBox(NewTable);
    DBNull->setObjectName(QStringLiteral("DBNull"));
    DBNull->setText(QStringLiteral("不允许为空"));
    DBNull->SetDataField(QStringLiteral("允许为空"));
    // True means not null, the word showFieldList also writes for such a column, although the
    // field's own name says the opposite.
    DBNull->SetValueChecked(QStringLiteral("True"));
    DBNull->SetValueUnchecked(QStringLiteral("False"));
    grid->addWidget(DBNavigator1, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("字段名"), NewTable), 1, 0);
    grid->addWidget(DBFieName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("类型"), NewTable), 2, 0);
    grid->addWidget(DBFieType, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("长度"), NewTable), 3, 0);
    grid->addWidget(DBLong, 3, 1);
    grid->addWidget(DBNull, 4, 1);
    auto *note = new QLabel(QStringLiteral("创建完表后再修改表名，复选框点击才能生效"), NewTable);
    note->setObjectName(QStringLiteral("NewTableNote"));
    grid->addWidget(note, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(2, 1);
    Panel2->addWidget(NewTable);
}

void TDBManageFrm::buildMenus()
{
    FieldMenu = new QMenu(this);
    FieldMenu->setObjectName(QStringLiteral("FieldMenu"));
    const auto item = [this](QAction *&action, const char *name, const QString &caption, void (TDBManageFrm::*handler)()) {
        action = FieldMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
    };
    item(TableNew, "TableNew", QStringLiteral("新建表"), &TDBManageFrm::TableNewClick);
    item(AddField, "AddField", QStringLiteral("增加字段"), &TDBManageFrm::AddFieldClick);
    item(DeleteField, "DeleteField", QStringLiteral("删除字段"), &TDBManageFrm::DeleteFieldClick);
    item(EditField, "EditField", QStringLiteral("修改字段"), &TDBManageFrm::EditFieldClick);
    item(EditTableName, "EditTableName", QStringLiteral("修改表名"), nullptr);
    item(EditFieldName, "EditFieldName", QStringLiteral("修改字段名"), nullptr);
    item(AddIndex, "AddIndex", QStringLiteral("设为索引"), &TDBManageFrm::AddIndexClick);
    item(AddUniqueIndex, "AddUniqueIndex", QStringLiteral("设为唯一索引"), &TDBManageFrm::AddUniqueIndexClick);
    item(CancelMenu, "CancelMenu", QStringLiteral("取消操作"), &TDBManageFrm::CancelMenuClick);
    item(tabledelete, "tabledelete", QStringLiteral("删除表"), &TDBManageFrm::tabledeleteClick);
    // Worked out again on each opening, so the menu fits the node that is current at that moment.
    connect(FieldMenu, &QMenu::aboutToShow, this, [this] { enableMenu(TreeView1->currentItem()); });

    IndexMenu = new QMenu(this);
    IndexMenu->setObjectName(QStringLiteral("IndexMenu"));
    Fiedelete = IndexMenu->addAction(QStringLiteral("删除"));
    Fiedelete->setObjectName(QStringLiteral("Fiedelete"));
    connect(Fiedelete, &QAction::triggered, this, [this] { run(&TDBManageFrm::FiedeleteClick); });
}

void TDBManageFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        run(&TDBManageFrm::FormShow);
}

// Goes through run, so a name still open in the tree is finished before the window's rows are
// deleted.
void TDBManageFrm::closeEvent(QCloseEvent *event)
{
    run(&TDBManageFrm::FormClose);
    QDialog::closeEvent(event);
}

bool TDBManageFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Tab ends the name as Return does; it must not move on to the next table, which a save would
    // then take for the new one.
    if (watched == m_nameEditor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            ui::guarded(this, [&] { finishNaming(); });
            return true;
        }
    }
    if (watched == ListBox2->viewport() && event->type() == QEvent::Resize) {
        const int height = ListBox2->fontMetrics().height() + 4;
        // Example: a viewport 300 wide gives cells of 148, so two fit side by side with 4 to
        // spare. qMax keeps the cell at 1 when the viewport is narrower than 6.
        ListBox2->setGridSize(QSize(qMax(1, ListBox2->viewport()->width() / 2 - 2), height));
    }
    return QDialog::eventFilter(watched, event);
}

void TDBManageFrm::FormShow()
{
    // Set first, so a failure further down is not repeated by the next show event.
    m_shown = true;
    for (QWidget *w : {static_cast<QWidget *>(Fiename), static_cast<QWidget *>(Fietype),
                       static_cast<QWidget *>(Fietype1), static_cast<QWidget *>(Fielong),
                       static_cast<QWidget *>(Fielong1), static_cast<QWidget *>(FieNull)})
        w->setEnabled(false);
    // Renaming is not offered.
    for (QAction *a : {EditFieldName, EditTableName, Spd_EditFieldName, Spd_EditTableName})
        a->setVisible(false);
    for (QComboBox *box : {Fietype1, Fietype}) {
        box->clear();
        for (const QString &name : qiv::designtools::fieldTypeNames())
            box->addItem(name, qiv::designtools::fieldTypeWord(name));
        // The empty entry must stay last: clearConverted and startAddField choose it as count() -
        // 1, which is index 9 after the nine type names.
        box->addItem(QString());
    }
    rebuildTree();
    openWorkTable();
    if (QTreeWidgetItem *root = TreeView1->topLevelItem(0)) {
        TreeView1->setCurrentItem(root);
        // The list is filled here as well, because setCurrentItem signals nothing when the root is
        // current already.
        showTableNames();
    }
}

void TDBManageFrm::FormClose()
{
    // The window's rows go with it.
    ui::guarded(this, [&] { emptyWorkTable(); });
}

QString TDBManageFrm::workTableName() const
{
    return m_runner->dialect().quote(kWorkTable);
}

void TDBManageFrm::openWorkTable()
{
    if (!TabADO->Active())
        TabADO->Open();
    // The first field and the owner id are hidden before the columns are rebuilt below, so that
    // the grid's new columns follow that setting.
    if (TabADO->Fields()->Count() > 0)
        TabADO->Fields()->Fields(0)->SetVisible(false);
    if (TField *owner = TabADO->FindField(kOwnerColumn))
        owner->SetVisible(false);
    // A grid still bound made its columns when the table opened, the first one among them.
    if (DBGrid1->Columns()->State() == csDefault)
        DBGrid1->Columns()->RebuildColumns();
    // The column keeps the words the statement builder reads ("True": not null); the grid answers
    // its Chinese title in Chinese.
    if (TField *mayBeNull = TabADO->FindField(QStringLiteral("允许为空")))
        mayBeNull->OnGetText = [](TField *field, QString &text, bool display) {
            // With display false the stored word is returned as it is. For display, True and False
            // become 否 and 是, and any other text passes unchanged.
            text = field->AsString();
            if (!display)
                return;
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                text = QStringLiteral("否");
            else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                text = QStringLiteral("是");
        };
}

// Deletes this window's rows only, so another window's design is left alone. The dataset is closed
// first, as the rows it holds are about to go, and it stays closed until openWorkTable is called.
void TDBManageFrm::emptyWorkTable()
{
    TabADO->Close();
    m_runner->connection().execCommand(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(workTableName(), m_runner->dialect().quote(kOwnerColumn)), {m_owner});
}

// EditTable and NewTable are pages inside Panel2, one stack deeper than the other panes, so
// showing one means switching both stacks.
void TDBManageFrm::showPane(QWidget *pane)
{
    if (pane == EditTable || pane == NewTable) {
        Panel2->setCurrentWidget(pane);
        RightPane->setCurrentWidget(Panel2);
        return;
    }
    RightPane->setCurrentWidget(pane);
}

// Reads the whole tree from the database again. The old nodes are deleted, so pointers to them
// must not be used after this call. Field nodes are not loaded here but when a 字段列表 node is first
// chosen.
void TDBManageFrm::rebuildTree()
{
    // Keeps a change of the current node or of an item's data from running the handlers while
    // nodes are being deleted and made.
    const QSignalBlocker blocker(TreeView1);
    TreeView1->clear();
    // The remembered node is deleted by clear(); a new node could get the same address and have
    // its first click dropped.
    m_changedTo = nullptr;
    m_editingName = false;
    const QStringList protectedTables = SchemaCommands::platformTables(appDatabases().SysDatabaseName);
    QStyle *s = style();
    const auto node = [](QTreeWidgetItem *parent, const QString &text, NodeKind kind, const QIcon &icon) {
        auto *item = new QTreeWidgetItem(parent, {text});
        item->setData(0, kKindRole, int(kind));
        item->setIcon(0, icon);
        return item;
    };
    // The table root has to be the first top-level node: other methods find it with
    // topLevelItem(0).
    auto *tables = new QTreeWidgetItem(TreeView1, {QStringLiteral("表")});
    tables->setData(0, kKindRole, int(nkTablesRoot));
    tables->setIcon(0, s->standardIcon(QStyle::SP_DirIcon));
    auto *views = new QTreeWidgetItem(TreeView1, {QStringLiteral("视图")});
    views->setData(0, kKindRole, int(nkViewsRoot));
    views->setIcon(0, s->standardIcon(QStyle::SP_DirIcon));
    auto *procedures = new QTreeWidgetItem(TreeView1, {QStringLiteral("过程")});
    procedures->setData(0, kKindRole, int(nkProceduresRoot));
    procedures->setIcon(0, s->standardIcon(QStyle::SP_DirIcon));
    for (const QString &name : m_runner->tables()) {
        QTreeWidgetItem *table = node(tables, name, nkTable, s->standardIcon(QStyle::SP_FileDialogDetailedView));
        // The grey text and the tip only inform; enableMenu keeps the changing menu entries off
        // for such a table.
        if (protectedTables.contains(name, Qt::CaseInsensitive)) {
            table->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
            table->setToolTip(0, QStringLiteral("平台自身的表：只能查看，不能修改"));
        }
        node(table, QStringLiteral("字段列表"), nkFieldList, s->standardIcon(QStyle::SP_FileDialogListView));
        node(table, QStringLiteral("索引列表"), nkIndexList, s->standardIcon(QStyle::SP_FileDialogContentsView));
        node(table, QStringLiteral("默认值列表"), nkDefaultList, s->standardIcon(QStyle::SP_FileDialogInfoView));
    }
    for (const QString &name : m_runner->views())
        node(views, name, nkView, s->standardIcon(QStyle::SP_FileDialogContentsView));
    for (const QString &name : m_runner->procedures())
        node(procedures, name, nkProcedure, s->standardIcon(QStyle::SP_CommandLink));
    tables->setExpanded(true);
}

// Compares names without regard to case and looks at nkTable nodes only, so an unsaved new table
// is not returned even if its text matches. Null when there is no such table.
QTreeWidgetItem *TDBManageFrm::tableNode(const QString &table) const
{
    QTreeWidgetItem *root = TreeView1->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (kindOf(root->child(i)) == nkTable && root->child(i)->text(0).compare(table, Qt::CaseInsensitive) == 0)
            return root->child(i);
    return nullptr;
}

QTreeWidgetItem *TDBManageFrm::listNode(const QString &table, NodeKind kind) const
{
    QTreeWidgetItem *node = tableNode(table);
    for (int i = 0; node && i < node->childCount(); ++i)
        if (kindOf(node->child(i)) == kind)
            return node->child(i);
    return nullptr;
}

void TDBManageFrm::showTableNames()
{
    ListBox2->clear();
    // Tells ListBox2Click that the lines are tables, and FiedeleteClick that there is no index to
    // delete.
    m_listShowsIndexes = false;
    if (QTreeWidgetItem *root = TreeView1->topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            if (kindOf(root->child(i)) == nkTable)
                ListBox2->addItem(root->child(i)->text(0));
    showPane(ListBox2);
}

void TDBManageFrm::fillFieldNodes(QTreeWidgetItem *fieldList)
{
    const QString table = fieldList->parent()->text(0);
    // The old nodes go first, so filling the list again after a change leaves no duplicates.
    qDeleteAll(fieldList->takeChildren());
    // The first column is the row number every table of the manager starts with.
    const QList<qiv::data::ColumnInfo> columns = m_runner->columns(table);
    for (int i = 1; i < columns.size(); ++i) {
        auto *field = new QTreeWidgetItem(fieldList, {columns[i].name});
        field->setData(0, kKindRole, int(nkField));
        field->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
}

// Copies the table's columns into the working table and shows them in the read-only grid. The
// order matters: the columns are read after the database is reopened, the old rows removed, the
// new ones committed, and only then is the dataset opened, so that it reads them.
void TDBManageFrm::showFieldList(const QString &table)
{
    showPane(DBGrid1);
    // Closing the database object closes every dataset on it; each opener opens its own again.
    m_database->Close();
    m_database->Open();
    const QList<qiv::data::ColumnInfo> columns = m_runner->columns(table);
    emptyWorkTable();
    {
        qiv::data::TransactionGuard guard(m_runner->connection());
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                                   .arg(workTableName(), m_runner->dialect().quote(QStringLiteral("字段名")),
                                        m_runner->dialect().quote(QStringLiteral("字段类型")),
                                        m_runner->dialect().quote(QStringLiteral("字段长度")),
                                        m_runner->dialect().quote(QStringLiteral("允许为空")), m_runner->dialect().quote(kOwnerColumn));
        for (int i = 1; i < columns.size(); ++i) {
            const qiv::data::ColumnInfo &c = columns[i];
            const QString name = qiv::designtools::fieldTypeNameOf(c.type.type);
            // Only text has a length to show: a text column of size 50 stores "50", while a 长整型
            // column stores "0" whatever size its type carries.
            const int size = name == QStringLiteral("文本") ? c.type.size : 0;
            m_runner->connection().execCommand(insert, {c.name, name, QString::number(size),
                                                        c.notNull ? QStringLiteral("True") : QStringLiteral("False"), m_owner});
        }
        guard.commit();
    }
    openWorkTable();
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DataSource1);
    int visible = 0;
    for (int i = 0; i < DBGrid1->Columns()->Count(); ++i) {
        TColumn *column = DBGrid1->Columns()->Items(i);
        if (!column->Visible())
            continue;
        // Counting visible columns, not i, gives the wider 100 to the first column the user sees,
        // even when hidden ones come before it.
        column->SetWidth(manageWidth(this, visible == 0 ? 100 : 80));
        ++visible;
    }
}

// Loads one column's present definition into the left half and empties the converted one. The name
// is matched without regard to case. If the column has gone since the tree was read, the exception
// passes to ui::guarded in run.
void TDBManageFrm::showField(const QString &table, const QString &field)
{
    showPane(EditTable);
    FieNull->setEnabled(false);
    clearConverted();
    Fiename->setText(field);
    const QList<qiv::data::ColumnInfo> columns = m_runner->columns(table);
    for (const qiv::data::ColumnInfo &c : columns) {
        if (c.name.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        const QString name = qiv::designtools::fieldTypeNameOf(c.type.type);
        Fietype->setCurrentIndex(Fietype->findText(name));
        Fielong->setText(QString::number(name == QStringLiteral("文本") ? c.type.size : 0));
        FieNull->setChecked(c.notNull);
        return;
    }
    throw EDatabaseError(QStringLiteral("表“%1”没有字段“%2”").arg(table, field));
}

void TDBManageFrm::showIndexes(const QString &table)
{
    showPane(ListBox2);
    ListBox2->clear();
    // From here the lines are index names: a click no longer selects a table, and 删除 acts on the
    // chosen line.
    m_listShowsIndexes = true;
    ListBox2->addItems(m_runner->indexes(table));
}

// Works out the table from the node's place in the tree, stores it in the shared state and shows
// the pane that fits. It reads currentItem() and takes no parameter, so it serves selection by
// code, key and mouse alike.
void TDBManageFrm::TreeView1Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    enableMenu(node);
    State &st = state();
    switch (kindOf(node)) {
    case nkTablesRoot:
        showTableNames();
        break;
    case nkTable:
        // The table chosen is the one the field editor works on: a field added or an index made
        // next must not go to the table whose list was looked at before. A field of that other
        // table is no field of this one.
        if (st.CurrentTable != node->text(0)) {
            st.CurrentTable = node->text(0);
            st.CurrentField.clear();
        }
        break;
    case nkFieldList:
        st.CurrentTable = node->parent()->text(0);
        // Nodes already there are kept; the field commands fill the list again themselves after a
        // change. The grid below is read anew on each visit.
        if (node->childCount() == 0)
            fillFieldNodes(node);
        showFieldList(st.CurrentTable);
        break;
    case nkIndexList:
        st.CurrentTable = node->parent()->text(0);
        showIndexes(st.CurrentTable);
        break;
    case nkDefaultList:
        st.CurrentTable = node->parent()->text(0);
        showPane(LstDefault);
        LstDefault->clear();
        break;
    case nkField:
        st.CurrentTable = node->parent()->parent()->text(0);
        showField(st.CurrentTable, node->text(0));
        break;
    // Views, procedures and the unsaved new table come here: the pane and the current table stay
    // as they were.
    default:
        break;
    }
}

// Switches everything off and then on again by the kind of node. Only the menu's actions are
// covered; the tool buttons are not touched, so handlers such as tabledeleteClick check the node
// themselves.
void TDBManageFrm::enableMenu(QTreeWidgetItem *node)
{
    for (QAction *a : FieldMenu->actions())
        a->setEnabled(false);
    const NodeKind kind = kindOf(node);
    QString table;
    if (kind == nkTable)
        table = node->text(0);
    else if (kind == nkFieldList)
        table = node->parent()->text(0);
    else if (kind == nkField)
        table = node->parent()->parent()->text(0);
    // The program's own tables are looked at, never changed.
    const bool changeable = !m_commands->isProtected(table);
    switch (kind) {
    case nkTable:
        EditTableName->setEnabled(changeable);
        CancelMenu->setEnabled(true);
        tabledelete->setEnabled(changeable);
        break;
    case nkField:
        for (QAction *a : {DeleteField, EditField, EditFieldName, AddIndex, AddUniqueIndex})
            a->setEnabled(changeable);
        CancelMenu->setEnabled(true);
        break;
    case nkFieldList:
        AddField->setEnabled(changeable);
        break;
    case nkTablesRoot:
        TableNew->setEnabled(true);
        break;
    default:
        break;
    }
}

void TDBManageFrm::ListBox2Click()
{
    // The list's line stands for the table at the same place in the tree; an index has no node.
    if (m_listShowsIndexes)
        return;
    QTreeWidgetItem *root = TreeView1->topLevelItem(0);
    // The row serves only as a range check. The node is found by the line's text, since a new
    // table's node at the top of the tree shifts the positions by one.
    const int row = ListBox2->currentRow();
    if (!root || row < 0 || row >= root->childCount())
        return;
    TreeView1->setFocus();
    // This raises currentItemChanged, which runs TreeView1Click and so makes the table the current
    // one.
    TreeView1->setCurrentItem(tableNode(ListBox2->currentItem()->text()));
}

void TDBManageFrm::DBGrid1DblClick()
{
    showPane(EditTable);
    FieNull->setEnabled(false);
    clearConverted();
    // The row names its field, whichever of its cells was clicked.
    TField *name = TabADO->Active() ? TabADO->FindField(QStringLiteral("字段名")) : nullptr;
    if (!name || name->IsNull())
        return;
    showField(state().CurrentTable, name->AsString());
}

// Ends a started add or edit, locks the editors and reads the tree again, which also removes an
// unsaved new table's node. The current table in the state is kept. The refresh button uses this
// too.
void TDBManageFrm::CancelMenuClick()
{
    showPane(EditTable);
    setFieldEditorsEnabled(false, false);
    FieNull->setEnabled(false);
    state().OperationMode = Mode::None;
    rebuildTree();
}

// The two halves are not opened together: adding uses (true, false), changing a type (false,
// true), and (false, false) locks both.
void TDBManageFrm::setFieldEditorsEnabled(bool name, bool converted)
{
    for (QWidget *w : {static_cast<QWidget *>(Fiename), static_cast<QWidget *>(Fietype),
                       static_cast<QWidget *>(Fielong), static_cast<QWidget *>(Def)})
        w->setEnabled(name);
    for (QWidget *w : {static_cast<QWidget *>(Fietype1), static_cast<QWidget *>(Fielong1),
                       static_cast<QWidget *>(Def1)})
        w->setEnabled(converted);
}

void TDBManageFrm::clearConverted()
{
    // The last entry is the empty one, so saving an edit asks for a type. While the box is not yet
    // filled the index is -1, which also means no choice.
    Fietype1->setCurrentIndex(Fietype1->count() - 1);
    Fielong1->clear();
    Def1->clear();
}

void TDBManageFrm::typeChosen(QComboBox *box, QLineEdit *length)
{
    const QString name = box->currentText();
    length->setEnabled(name == QStringLiteral("字符") || name == QStringLiteral("文本"));
}

// An edit takes its default from the converted half, an add from the left half, so the mode
// decides which editor is looked at. This is a reminder only: the box stays ticked and saving is
// not stopped here.
void TDBManageFrm::nullClicked(bool checked)
{
    const Mode mode = state().OperationMode;
    const QLineEdit *value = mode == Mode::Edit ? Def1 : Def;
    if (checked && mode != Mode::None && value->text().trimmed().isEmpty())
        manageMessage(this, QStringLiteral("dbManage.needDefault"), QStringLiteral("请输入默认值"), ui::Icon::Information);
}

// Starts the design of a table: binds the controls, clears this window's rows, replaces an earlier
// unsaved node and opens the new one for naming. Naming comes last because it moves the selection
// and the focus to that node.
void TDBManageFrm::TableNewClick()
{
    DBFieType->SetItems(qiv::designtools::newTableTypeNames());
    for (TDBEdit *e : {DBFieName, DBLong})
        e->SetDataSource(DataSource1);
    DBFieType->SetDataSource(DataSource1);
    DBNull->SetDataSource(DataSource1);
    DBNavigator1->SetDataSource(DataSource1);
    emptyWorkTable();
    openWorkTable();
    showPane(NewTable);
    QTreeWidgetItem *root = TreeView1->topLevelItem(0);
    if (!root)
        return;
    // Backwards, because taking a child out moves the later ones down by one.
    for (int i = root->childCount() - 1; i >= 0; --i)
        if (kindOf(root->child(i)) == nkNewTable)
            delete root->takeChild(i);
    // Made without a parent and inserted when complete, so its kind is already set when the tree
    // receives it.
    auto *node = new QTreeWidgetItem({kNewTableText});
    node->setData(0, kKindRole, int(nkNewTable));
    node->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    root->insertChild(0, node);
    root->setExpanded(true);
    editNewTableName(node);
}

void TDBManageFrm::editNewTableName(QTreeWidgetItem *node)
{
    // Made editable before m_editingName is set: setFlags raises itemChanged, which would
    // otherwise be taken as the name having been typed.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    m_editingName = true;
    TreeView1->setCurrentItem(node);
    TreeView1->setFocus();
    TreeView1->editItem(node, 0);
    m_nameEditor = TreeView1->indexWidget(TreeView1->currentIndex());
    // Installed after the delegate's own filter, this one sees the keys first, as Qt calls the
    // last installed filter first.
    if (m_nameEditor)
        m_nameEditor->installEventFilter(this);
}

void TDBManageFrm::TreeView1Edited(QTreeWidgetItem *node)
{
    // Must come first, since setFlags below raises itemChanged again and would re-enter this
    // method.
    m_editingName = false;
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    const QString name = node->text(0).trimmed();
    // The default text is no real name and is not looked up. A name in use is put back to it,
    // which keeps the typed fields; the user can name the node again, or is asked when saving.
    if (name != kNewTableText && m_runner->tableExists(name)) {
        manageMessage(this, QStringLiteral("dbManage.tableExists"), QStringLiteral("此表已经存在,请输入其它名字"));
        const QSignalBlocker blocker(TreeView1);
        node->setText(0, kNewTableText);
        return;
    }
    showPane(NewTable);
}

void TDBManageFrm::Spd_SaveTabClick()
{
    // A row still being edited lives only in the dataset's buffer; without Post the query below
    // would not see it.
    if (TabADO->Active() && (TabADO->State() == dsEdit || TabADO->State() == dsInsert))
        TabADO->Post();
    QTreeWidgetItem *node = TreeView1->currentItem();
    const NodeKind kind = kindOf(node);
    // A selected existing table gives its own name, so the design is saved under that name. On
    // other kinds of node the name starts as the default text and is asked for.
    QString name = (kind == nkNewTable || kind == nkTable) ? node->text(0).trimmed() : kNewTableText;
    if (name == kNewTableText || name.isEmpty()) {
        const std::optional<QString> typed =
            ui::inputBox(this, QStringLiteral("dbManage.tableName"), kManageCaption, QStringLiteral("请输入表名称"));
        if (!typed)
            return;
        name = typed->trimmed();
    }
    QList<SchemaCommands::NewColumn> rows;
    {
        const auto &d = m_runner->dialect();
        // Read through the connection, in ID order. The query ends with this block, so it holds no
        // cursor on the working table while SaveTable changes the schema.
        QSqlQuery q = m_runner->connection().exec(
            QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %7")
                .arg(d.quote(QStringLiteral("字段名")), d.quote(QStringLiteral("字段类型")),
                     d.quote(QStringLiteral("字段长度")), d.quote(QStringLiteral("允许为空")), workTableName(),
                     d.quote(kOwnerColumn), d.quote(QStringLiteral("ID"))),
            {m_owner});
        // A null flag stays a null QVariant and does not become an empty string, so SaveTable can
        // tell an untouched box from False.
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.isNull(3) ? QVariant() : q.value(3)});
    }
    // When nothing was changed the tree and the working rows stay, so the design can be corrected
    // and saved again.
    if (!m_commands->SaveTable(name, rows))
        return;
    rebuildTree();
    // The rebuild deleted the new-table node, so the table is looked up by name; selecting it
    // makes it the current table.
    if (QTreeWidgetItem *made = tableNode(name))
        TreeView1->setCurrentItem(made);
}

// The tool button is enabled whatever is selected, hence the check of the kind. The tree is read
// again only when DropTable reports a change.
void TDBManageFrm::tabledeleteClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (kindOf(node) != nkTable) {
        manageMessage(this, QStringLiteral("dbManage.noTableChosen"), QStringLiteral("请选择要删除的表"));
        return;
    }
    if (m_commands->DropTable(node->text(0)))
        rebuildTree();
}

// Leaves the current table alone: the new field goes to the table held in the shared state, which
// Spd_SavefieldClick reads.
void TDBManageFrm::startAddField()
{
    state().OperationMode = Mode::Add;
    for (QLineEdit *e : {Fiename, Fielong, Fielong1, Def})
        e->clear();
    Fietype->setCurrentIndex(Fietype->count() - 1);
    Fietype1->setCurrentIndex(Fietype1->count() - 1);
    setFieldEditorsEnabled(true, false);
    FieNull->setEnabled(true);
    FieNull->setChecked(false);
    showPane(EditTable);
}

void TDBManageFrm::AddFieldClick()
{
    startAddField();
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (kindOf(node) != nkFieldList || node->childCount() == 0)
        return;
    // Selected without running the click, which would fill the editors with that field.
    QTreeWidgetItem *last = node->child(node->childCount() - 1);
    {
        const QSignalBlocker blocker(TreeView1);
        TreeView1->setCurrentItem(last);
    }
    // Called by hand, because the blocked signal would have done it through TreeView1Click.
    enableMenu(last);
    TreeView1->setFocus();
}

void TDBManageFrm::Spd_AddFieldClick()
{
    startAddField();
}

// Name, old type and null box keep what showField put there; only the target type, its length, its
// default and the null box can be changed.
void TDBManageFrm::EditFieldClick()
{
    state().OperationMode = Mode::Edit;
    setFieldEditorsEnabled(false, true);
    FieNull->setEnabled(true);
    showPane(EditTable);
}

// Saves by the mode that was started. A missing type or field returns early with mode and editors
// untouched, so the user can fill it in and save again. With no mode started nothing is sent, and
// the editors are just locked.
void TDBManageFrm::Spd_SavefieldClick()
{
    State &st = state();
    if (st.CurrentTable.isEmpty()) {
        manageMessage(this, QStringLiteral("dbManage.noTable"), QStringLiteral("请选择表"));
        return;
    }
    const QString field = Fiename->text().trimmed();
    const QString type = Fietype->currentText().trimmed();
    const QString type1 = Fietype1->currentText().trimmed();
    const bool notNull = FieNull->isChecked();
    bool ran = false;
    if (st.OperationMode == Mode::Add) {
        if (type.isEmpty()) {
            manageMessage(this, QStringLiteral("dbManage.noType"), QStringLiteral("请输入字段类型"));
            return;
        }
        m_commands->AddColumn(st.CurrentTable, field, qiv::designtools::fieldTypeWord(type), Def->text().trimmed(),
                              Fielong->text().trimmed(), notNull);
        // The mode ends whether the command returned true or false, so a second press of the
        // button does not send the column again.
        st.OperationMode = Mode::None;
        ran = true;
    } else if (st.OperationMode == Mode::Edit) {
        if (type1.isEmpty()) {
            manageMessage(this, QStringLiteral("dbManage.noConvertedType"), QStringLiteral("请输入转化后的类型"));
            return;
        }
        if (field.isEmpty()) {
            manageMessage(this, QStringLiteral("dbManage.noFieldChosen"), QStringLiteral("请选择字段"));
            return;
        }
        // The old type goes by its shown name and the new one as a statement word: from 短整型 to 长整型
        // the call gets 短整型 and int.
        m_commands->AlterFieldType(st.CurrentTable, field, type, qiv::designtools::fieldTypeWord(type1),
                                   Fielong1->text().trimmed(), Def1->text().trimmed(), notNull);
        st.OperationMode = Mode::None;
        ran = true;
    }
    // The fields are read from the database again even when the command returned false, so the
    // tree shows what is really there.
    if (ran) {
        if (QTreeWidgetItem *list = listNode(st.CurrentTable, nkFieldList))
            fillFieldNodes(list);
    }
    clearConverted();
    setFieldEditorsEnabled(false, false);
    FieNull->setEnabled(false);
}

void TDBManageFrm::DeleteFieldClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (kindOf(node) != nkField) {
        manageMessage(this, QStringLiteral("dbManage.noFieldChosen"), QStringLiteral("请选择字段"));
        return;
    }
    const QString table = node->parent()->parent()->text(0);
    state().CurrentTable = table;
    if (m_commands->DropColumn(table, node->text(0))) {
        if (QTreeWidgetItem *list = listNode(table, nkFieldList)) {
            // The dropped field's node is still current, and fillFieldNodes deletes it. Moving to
            // the list first, with signals blocked, leaves no deleted node selected and does not
            // run the list's click, which would load the grid.
            const QSignalBlocker blocker(TreeView1);
            TreeView1->setCurrentItem(list);
            fillFieldNodes(list);
        }
    }
    setFieldEditorsEnabled(false, false);
    clearConverted();
}

// A selected field supplies both names. From another node the names in the state are used: the
// current table, and the field last taken here, which is cleared when a different table node is
// chosen and can be empty.
void TDBManageFrm::createIndex(bool unique)
{
    State &st = state();
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (kindOf(node) == nkField) {
        st.CurrentField = node->text(0);
        st.CurrentTable = node->parent()->parent()->text(0);
    }
    if (st.CurrentTable.isEmpty()) {
        manageMessage(this, QStringLiteral("dbManage.noTable"), QStringLiteral("请选择表"));
        return;
    }
    m_commands->AddIndex(st.CurrentTable, st.CurrentField, unique);
}

void TDBManageFrm::AddIndexClick()
{
    createIndex(false);
}

void TDBManageFrm::AddUniqueIndexClick()
{
    createIndex(true);
}

void TDBManageFrm::FiedeleteClick()
{
    const State &st = state();
    // The name is empty when the list shows tables or no line is chosen; DropIndex is still called
    // with it.
    const QString index = m_listShowsIndexes && ListBox2->currentItem() ? ListBox2->currentItem()->text() : QString();
    if (m_commands->DropIndex(st.CurrentTable, index))
        showIndexes(st.CurrentTable);
}

namespace qiv::designtools {

// Opens the dialog modally and returns when it is closed. Both refusals come before the form is
// made, whose constructor throws without a database.
void ShowDBManage(QWidget *owner)
{
    // Changing the schema is the administrator's alone, whoever reaches the button.
    if (!appUser().IsAdmin) {
        manageMessage(owner, QStringLiteral("dbManage.adminOnly"), QStringLiteral("只有管理员才能使用数据库管理。"));
        return;
    }
    TDatabase *database = appDatabases().MainDatabase;
    if (!database) {
        manageMessage(owner, QStringLiteral("dbManage.noDatabase"), QStringLiteral("没有打开的平台数据库。"));
        return;
    }
    TDBManageFrm form(owner, database);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    form.exec();
}

} // namespace qiv::designtools
