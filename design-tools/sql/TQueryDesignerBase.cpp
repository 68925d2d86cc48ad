/*
 * Runs the shared window of the SQL designers: a tree page, an SQL editor and a result grid that
 * work on one cell. The tree and the condition memo are read into a SqlDesignState, which gives
 * both the stored bytes and the generated statement, while typing in the SQL editor switches the
 * cell to hand-written SQL. ModeBookChange carries the work from page to page: it rebuilds the
 * statement on leaving the tree and closes the query on leaving the result. A derived constructor
 * has to call finishConstruction, which loads the cell into the finished widgets.
 */
#include "design-tools/sql/TQueryDesignerBase.h"

#include "design-tools/sql/SqlDesigners.h"

#include "design-tools/CellReportDesign.h"
#include "design-tools/sql/SqlDesignWarning.h"
#include "design-tools/sql/SqlTreeWidget.h"

#include "shell/entryform/CheckMarkCell.h"

#include "scripting/editor/ScriptEditorFont.h"

#include "controls/grid/TDBGridEh.h"

#include "expr/TVLIFunctionLibrary.h"

#include "core/ChartHost.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/InputQueryBox.h"
#include "core/ListTableFields.h"
#include "core/ReportHost.h"
#include "core/RequiredHook.h"
#include "core/TQueryCell.h"
#include "core/TSelectTableDlg.h"
#include "core/TextUtils.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/SqlSchemaRunner.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"
#include "platform/widgets/std/TPopupListbox.h"
#include "platform/ui/QtWork.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QTextBlock>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace qiv::designtools;

namespace {

constexpr int kStateRole = SqlTreeWidget::StateRole;
constexpr int kImageRole = SqlTreeWidget::ImageRole;

// Pick list kinds of Tips.
constexpr int kFieldsKind = 0;
// Each kind goes out with Tips->Popup and comes back in TipsGetItems, which picks the list by it,
// and in TipsSendValue, which picks the prefix.
constexpr int kTablesKind = 1;
constexpr int kSqlFunctionsKind = 2;
constexpr int kExpressionFunctionsKind = 100;

const QString kDesignerCaption = QStringLiteral("设计查询");
const QString kFunctionSection = QStringLiteral("支持的函数");

// The pictures of the tree's image list, drawn here: a coloured tile with a letter says enough.
QIcon sqlNodeIcon(int image)
{
    struct Look
    {
        QColor colour;
        const char *letter;
    };
    // Indexed by SqlNodeImage, so the entries must stay in the order of that enum; a new picture
    // needs its entry here and a higher ImageCount.
    static const Look looks[ImageCount] = {
        {QColor(0x2f, 0x6f, 0xb5), "D"}, {QColor(0xc0, 0x7a, 0x12), "W"}, {QColor(0x3a, 0x8f, 0x3a), "T"},
        {QColor(0x6a, 0x6a, 0x6a), "f"}, {QColor(0x7a, 0x4f, 0xa8), "V"}, {QColor(0xb5, 0x3a, 0x2f), "O"},
        {QColor(0x2f, 0x8f, 0x8f), "\xe2\x86\x91"}, {QColor(0x8f, 0x2f, 0x6f), "\xe2\x86\x93"},
        {QColor(0x8f, 0x7a, 0x2f), "G"}, {QColor(0x2f, 0x4f, 0x8f), "="},
    };
    static QIcon icons[ImageCount];
    // Image numbers also come out of stored designs, so a number outside the table gives an empty
    // icon and does not index past the arrays.
    if (image < 0 || image >= ImageCount)
        return QIcon();
    // Each picture is drawn at its first use and then kept for the life of the process, shared by
    // the tree and the resource list.
    if (icons[image].isNull()) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(looks[image].colour);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(looks[image].letter));
        painter.end();
        icons[image] = QIcon(pixmap);
    }
    return icons[image];
}

int stateOf(const QTreeWidgetItem *item)
{
    return SqlTreeWidget::stateOf(item);
}

// A missing item gives 0, which is also the number of DataRootImage, so a caller that has to tell
// the two apart checks the item first.
int imageOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kImageRole).toInt() : 0;
}

// The role holds the number that designState stores and buildSQL reads for the sort direction; the
// icon is just its picture. Setting both here keeps them in step.
void setImage(QTreeWidgetItem *item, int image)
{
    item->setData(0, kImageRole, image);
    item->setIcon(0, sqlNodeIcon(image));
}

// Copies the item and, by recursion, everything below it into plain nodes. It is the reverse of
// the fill step in setDesignState, so a value added to SqlTreeNode has to be handled in both.
SqlTreeNode nodeOf(const QTreeWidgetItem *item)
{
    SqlTreeNode node{item->text(0), imageOf(item), stateOf(item), {}};
    for (int i = 0; i < item->childCount(); ++i)
        node.children.append(nodeOf(item->child(i)));
    return node;
}

// The root itself is left out: its text depends on the database and the table pattern and is no
// part of the stored design.
QList<SqlTreeNode> childrenOf(const QTreeWidgetItem *root)
{
    QList<SqlTreeNode> nodes;
    for (int i = 0; i < root->childCount(); ++i)
        nodes.append(nodeOf(root->child(i)));
    return nodes;
}

// The comparison is exact, so names that differ in case count as different. A null node gives
// false.
bool hasChildNamed(const QTreeWidgetItem *node, const QString &name)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == name)
            return true;
    return false;
}

QPushButton *titleButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // In a QDialog a push button is an auto-default button unless told otherwise, and Enter
    // pressed elsewhere in the window could then click it.
    button->setAutoDefault(false);
    return button;
}

// The database record shown under a name in the database combo.
const DBRecord *recordNamed(const QString &name)
{
    for (const DBRecord *record : std::as_const(appDatabases().DatabaseList))
        if (record && record->Database && DatabaseObjectName(record->Database) == name)
            return record;
    return nullptr;
}

} // namespace

// The widgets come first, since addNode needs the tree, and the roots come before any design is
// loaded, since setDesignState fills below them. The cell's content is not loaded here but in
// finishConstruction, which the derived constructor calls once it has set up its own parts.
TQueryDesignerBase::TQueryDesignerBase(QWidget *AOwner, TQueryCell *ACell) : QDialog(AOwner), m_cell(ACell)
{
    setObjectName(QStringLiteral("QueryDesignForm"));
    setWindowTitle(kDesignerCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    buildWidgets();
    readFunctionList();
    // The other methods find the roots by state through root(), not by position. The data root
    // still has to be the first one, because showEvent selects top-level item 0 to have the tables
    // listed.
    addNode(nullptr, dataRootText(), DataRootImage, DataRootState);
    addNode(nullptr, QStringLiteral("条件"), ConditionRootImage, ConditionRootState);
    addNode(nullptr, QStringLiteral("排序"), OrderRootImage, OrderRootState);
    addNode(nullptr, QStringLiteral("分组"), GroupRootImage, GroupRootState);
    Tips2->SetItems({QStringLiteral(" and "), QStringLiteral(" or "), QStringLiteral(" like:"), QStringLiteral(" = "),
                     QStringLiteral(" <> "), QStringLiteral(" > "), QStringLiteral(" < "), QStringLiteral(" >= "),
                     QStringLiteral(" <= "), QStringLiteral(" in "), QStringLiteral(" not "), QStringLiteral(" between "),
                     QStringLiteral(" exists "), QStringLiteral(" all "), QStringLiteral(" escape ")});
    Notebook->setCurrentIndex(0);
}

TQueryDesignerBase::~TQueryDesignerBase()
{
    // A label editor still open commits its text when the children go, after this object's
    // members are gone: from here on the tree's signals reach nothing of it.
    SQLTree->disconnect(this);
}

TQueryCell *TQueryDesignerBase::cell() const
{
    return m_cell;
}

void TQueryDesignerBase::setSkinEngine(TSeSkinEngine *ASkinEngine)
{
    m_skinEngine = ASkinEngine;
}

void TQueryDesignerBase::buildWidgets()
{
    auto *titlePanel = new QWidget(this);
    titlePanel->setObjectName(QStringLiteral("TitlePanel"));
    btnSaveFile = titleButton(titlePanel, "btnSaveFile", QStringLiteral("保存文件"));
    btnOpenFile = titleButton(titlePanel, "btnOpenFile", QStringLiteral("打开文件"));
    btnSave = titleButton(titlePanel, "btnSave", QStringLiteral("保存"));
    btnClose = titleButton(titlePanel, "btnClose", QStringLiteral("关闭"));
    btnSetReport = titleButton(titlePanel, "btnSetReport", QStringLiteral("报表"));
    btnSetChart = titleButton(titlePanel, "btnSetChart", QStringLiteral("图表"));
    btnSetChart->setToolTip(QStringLiteral("图表"));
    DBName = new QComboBox(titlePanel);
    DBName->setObjectName(QStringLiteral("DBName"));
    DBName->setMinimumContentsLength(12);
    ChkFilter = new QCheckBox(QStringLiteral("数据过滤"), titlePanel);
    ChkFilter->setObjectName(QStringLiteral("ChkFilter"));
    auto *titleRow = new QHBoxLayout(titlePanel);
    titleRow->setContentsMargins(4, 4, 5, 4);
    for (QPushButton *button : {btnSaveFile, btnOpenFile, btnSetReport, btnSetChart})
        titleRow->addWidget(button);
    titleRow->addSpacing(12);
    titleRow->addWidget(new QLabel(QStringLiteral("选择数据库："), titlePanel));
    titleRow->addWidget(DBName);
    titleRow->addWidget(ChkFilter);
    titleRow->addStretch(1);
    titleRow->addWidget(btnSave);
    titleRow->addWidget(btnClose);
    // These four start disabled: the file buttons belong to the SQL page and are switched by
    // finishConstruction and ModeBookChange, the report and chart buttons wait for an open result.
    for (QPushButton *button : {btnOpenFile, btnSaveFile, btnSetReport, btnSetChart})
        button->setEnabled(false);

    ModeBook = new QTabWidget(this);
    ModeBook->setObjectName(QStringLiteral("ModeBook"));
    Struct = new QWidget(ModeBook);
    Struct->setObjectName(QStringLiteral("Struct"));
    SQL = new QWidget(ModeBook);
    SQL->setObjectName(QStringLiteral("SQL"));
    Result = new QWidget(ModeBook);
    Result->setObjectName(QStringLiteral("Result"));
    // The order of the tabs is the numbering of the pages: ModeBookChange compares the tab index
    // with StructPage, SqlPage and ResultPage, so a tab cannot be moved or put in between without
    // changing those values too.
    ModeBook->addTab(Struct, QStringLiteral("编辑查询"));
    ModeBook->addTab(SQL, QStringLiteral("SQL 语句"));
    ModeBook->addTab(Result, QStringLiteral("查询结果"));

    auto *split = new QSplitter(Qt::Horizontal, Struct);
    SQLTree = new SqlTreeWidget(split);
    SQLTree->setObjectName(QStringLiteral("SQLTree"));
    SQLTree->setHeaderHidden(true);
    SQLTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The editor opens by the edit key or from the program. A double click must neither edit nor
    // expand, because it is used to turn the direction of a sort field.
    SQLTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    SQLTree->setExpandsOnDoubleClick(false);
    auto *right = new QWidget(split);
    CaptionPanel = new QLabel(right);
    CaptionPanel->setObjectName(QStringLiteral("CaptionPanel"));
    CaptionPanel->setAutoFillBackground(true);
    CaptionPanel->setStyleSheet(QStringLiteral("background-color: #F5F3E0; padding: 3px;"));
    Notebook = new QStackedWidget(right);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    // SQLTreeChange picks these pages by number: 0 is this blank page, 1 the resource list and 2
    // the condition memo, so the order in which they are added matters.
    Notebook->addWidget(new QWidget(Notebook));
    ResourceList = new QListWidget(Notebook);
    ResourceList->setObjectName(QStringLiteral("ResourceList"));
    ResourceList->setViewMode(QListView::ListMode);
    ResourceList->setFlow(QListView::TopToBottom);
    ResourceList->setWrapping(true);
    ResourceList->setResizeMode(QListView::Adjust);
    ResourceList->setSortingEnabled(true);
    ResourceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Notebook->addWidget(ResourceList);
    WhereEdit = new QPlainTextEdit(Notebook);
    WhereEdit->setObjectName(QStringLiteral("WhereEdit"));
    WhereEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    Notebook->addWidget(WhereEdit);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(CaptionPanel);
    rightLayout->addWidget(Notebook, 1);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto *structLayout = new QVBoxLayout(Struct);
    structLayout->setContentsMargins(2, 2, 2, 2);
    structLayout->addWidget(split);

    SQLSyntax = new QsciScintilla(SQL);
    SQLSyntax->setObjectName(QStringLiteral("SQLSyntax"));
    SQLSyntax->setUtf8(true);
    // New lines typed in the editor are a single "\n", the same separator BuildSQL and
    // LoadFromCell use when they join lines for it.
    SQLSyntax->setEolMode(QsciScintilla::EolUnix);
    auto *lexer = new QsciLexerSQL(SQLSyntax);
    // The script editors' face: QScintilla sizes its styles in points.
    const QFont editorFont = qiv::scripting::scriptEditorFont();
    lexer->setDefaultFont(editorFont);
    lexer->setFont(editorFont, -1);
    // The lexer knows only Latin letters in names: a Chinese table or field name falls into its
    // default style, which then shows in the colour of names, not in grey pieces.
    lexer->setColor(lexer->color(QsciLexerSQL::Identifier), QsciLexerSQL::Default);
    SQLSyntax->setLexer(lexer);
    SQLSyntax->setMarginsFont(editorFont);
    // Margin 0 shows the line numbers and is as wide as five digits in the editor's font; margin 1
    // is given no width.
    SQLSyntax->setMarginWidth(0, QFontMetrics(editorFont).horizontalAdvance(QStringLiteral("00000")));
    SQLSyntax->setMarginLineNumbers(0, true);
    SQLSyntax->setMarginWidth(1, 0);
    auto *sqlLayout = new QVBoxLayout(SQL);
    sqlLayout->setContentsMargins(2, 2, 2, 2);
    sqlLayout->addWidget(SQLSyntax);

    BrowseGrid = new TDBGridEh(Result);
    BrowseGrid->setObjectName(QStringLiteral("BrowseGrid"));
    BrowseGrid->setViewsBlobsReadOnly(true);
    BrowseGrid->OnDrawColumnCell = [this](QObject *, QPainter &canvas, const QRect &rect, int, TColumn *column, int state) {
        BrowseGridDrawColumnCell(canvas, rect, column, state);
    };
    // The grid shows the cell's own data source, not a query of the designer: opening the cell's
    // dataset fills the page, and closing it empties the page.
    if (m_cell)
        BrowseGrid->SetDataSource(m_cell->DATASOURCE());
    auto *resultLayout = new QVBoxLayout(Result);
    resultLayout->setContentsMargins(2, 2, 2, 2);
    resultLayout->addWidget(BrowseGrid, 1);

    Tips = new TPopupListbox(this);
    Tips->setObjectName(QStringLiteral("Tips"));
    Tips2 = new TPopupListbox(this);
    Tips2->setObjectName(QStringLiteral("Tips2"));
    // With the ToolTip flag the label is a window of its own, which is why toggleFunctionHint
    // places it in screen coordinates.
    m_hint = new QLabel(this, Qt::ToolTip);
    m_hint->setObjectName(QStringLiteral("FunctionHint"));
    m_hint->setStyleSheet(QStringLiteral("background-color: #FFFFE1; border: 1px solid #808080;"));
    m_hint->hide();

    TableMenu = new QMenu(this);
    TableMenu->setObjectName(QStringLiteral("TableMenu"));
    TableRootMenu = new QMenu(this);
    TableRootMenu->setObjectName(QStringLiteral("TableRootMenu"));
    FieldMenu = new QMenu(this);
    FieldMenu->setObjectName(QStringLiteral("FieldMenu"));
    CalcMenu = new QMenu(this);
    CalcMenu->setObjectName(QStringLiteral("CalcMenu"));
    // Wraps a member function so that it runs inside qiv::ui::guarded when the action is
    // triggered. The outer lambda keeps its own copy of the handler because the connection
    // outlives this method; the inner one may capture by reference because it is called at once.
    // guardedClick below does the same for buttons.
    const auto guardedAction = [this](QMenu *menu, const QString &text, auto handler, const QKeySequence &key = {}) {
        QAction *action = menu->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
        return action;
    };
    guardedAction(TableMenu, QStringLiteral("删除"), &TQueryDesignerBase::deleteSelectedNode, QKeySequence(Qt::Key_Delete));
    guardedAction(TableMenu, QStringLiteral("新建计算字段"), &TQueryDesignerBase::miNewCalcFieldClick);
    guardedAction(TableMenu, QStringLiteral("全部数据..."), &TQueryDesignerBase::miBrowseAllClick);
    guardedAction(TableRootMenu, QStringLiteral("过滤目录..."), &TQueryDesignerBase::miSetPatternClick);
    guardedAction(FieldMenu, QStringLiteral("删除"), &TQueryDesignerBase::deleteSelectedNode, QKeySequence(Qt::Key_Delete));
    guardedAction(CalcMenu, QStringLiteral("删除"), &TQueryDesignerBase::deleteSelectedNode, QKeySequence(Qt::Key_Delete));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(titlePanel);
    outer->addWidget(ModeBook, 1);
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 90, metrics.height() * 36);

    const auto guardedClick = [this](QPushButton *button, void (TQueryDesignerBase::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    guardedClick(btnSaveFile, &TQueryDesignerBase::btnSaveFileClick);
    guardedClick(btnOpenFile, &TQueryDesignerBase::btnOpenFileClick);
    guardedClick(btnSave, &TQueryDesignerBase::btnSaveClick);
    guardedClick(btnSetReport, &TQueryDesignerBase::btnSetReportClick);
    guardedClick(btnSetChart, &TQueryDesignerBase::btnSetChartClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // clicked comes from the user alone, so the setChecked in finishConstruction does not mark the
    // design as changed.
    connect(ChkFilter, &QCheckBox::clicked, this, [this] { ChkFilterClick(); });
    // activated is sent for a choice by the user and not for setCurrentIndex or a refill of the
    // list, so showEvent has to call DBNameChange itself after filling the combo.
    connect(DBName, &QComboBox::activated, this, [this] { qiv::ui::guarded(this, [this] { DBNameChange(); }); });
    // Unlike activated, currentChanged is also sent when the program turns the page: backToSqlPage
    // relies on that, and finishConstruction blocks it.
    connect(ModeBook, &QTabWidget::currentChanged, this,
            [this](int index) { qiv::ui::guarded(this, [&] { ModeBookChange(index); }); });
    connect(SQLTree, &QTreeWidget::currentItemChanged, this, [this] { qiv::ui::guarded(this, [this] { SQLTreeChange(); }); });
    connect(SQLTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { toggleOrderDirection(item); });
    // Sent for any change of an item's data, so also for a new icon or a new root text;
    // treeItemChanged sorts out the calculated fields.
    connect(SQLTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { treeItemChanged(item); });
    connect(SQLTree, &SqlTreeWidget::editingStarted, this,
            [this](QTreeWidgetItem *item, QWidget *editor) { SQLTreeEditing(item, editor); });
    // The editor is about to go, so the pick-list keys lose their target until the memo or the SQL
    // editor gets the focus or another label editor opens.
    connect(SQLTree, &SqlTreeWidget::editingEnded, this, [this] {
        m_pickTarget = nullptr;
        m_hint->hide();
    });
    connect(SQLTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = nullptr;
        switch (stateOf(SQLTree->currentItem())) {
        case DataRootState:
            menu = TableRootMenu;
            break;
        case TableState:
            menu = TableMenu;
            break;
        case FieldState:
        case OrderFieldState:
            menu = FieldMenu;
            break;
        case CalcFieldState:
            menu = CalcMenu;
            break;
        default:
            break;
        }
        // The menu was chosen by the current item, so it opens just when the click was on that
        // item; a click on empty space below the tree shows none.
        if (menu && SQLTree->itemAt(pos) == SQLTree->currentItem())
            menu->popup(SQLTree->viewport()->mapToGlobal(pos));
    });
    connect(ResourceList, &QListWidget::itemDoubleClicked, this,
            [this] { qiv::ui::guarded(this, [this] { ResourceListDblClick(); }); });
    // m_suppress is set while setDesignState fills the memo, so that loading a design does not
    // count as typing.
    connect(WhereEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_suppress)
            m_whereModified = true;
    });
    connect(SQLSyntax, &QsciScintilla::textChanged, this, [this] { SQLSyntaxChange(); });
    // Typing on past the field list ("sales.qty*2") keeps every character.
    Tips->SetPassUnmatched(true);
    Tips->OnGetItems = [this](QObject *, int Kind, QStringList &List) { TipsGetItems(Kind, List); };
    Tips->OnSendValue = [this](QObject *, int Kind, QString &S, int &Offset, bool &AutoSend) {
        TipsSendValue(Kind, S, Offset, AutoSend);
    };
    // Tips2 holds operators and no list of a kind, so it passes -1 and its values get no prefix;
    // otherwise they take the same way into the text as those of Tips.
    Tips2->OnSendValue = [this](QObject *, int, QString &S, int &Offset, bool &AutoSend) {
        TipsSendValue(-1, S, Offset, AutoSend);
    };
    // eventFilter sees the keys of these four before they do. The label editor of a calculated
    // field is made anew each time and gets its filter in SQLTreeEditing.
    for (QWidget *watched : {static_cast<QWidget *>(SQLTree), static_cast<QWidget *>(ResourceList),
                             static_cast<QWidget *>(WhereEdit), static_cast<QWidget *>(SQLSyntax)})
        watched->installEventFilter(this);
}

namespace {

// The section's "name=hint" lines as the start-up read them from the program's settings; nothing
// when the settings have no such section (or the program did not start from settings).
std::optional<QStringList> &settingsFunctions()
{
    // The optional keeps two cases apart: no value means that the settings have no such section
    // and the shipped list is used, while an empty list means that the section is there without
    // entries, and then no functions are offered.
    static std::optional<QStringList> lines;
    return lines;
}

} // namespace

void qiv::designtools::takeSqlFunctions(const TIniFile &settings)
{
    // Dropped first, so that a call with settings that lack the section does not leave the list of
    // an earlier call in place.
    settingsFunctions().reset();
    if (settings.SectionExists(kFunctionSection))
        settingsFunctions() = settings.ReadSectionValues(kFunctionSection);
}

void TQueryDesignerBase::readFunctionList()
{
    // The list the start-up read from the program's settings; the file is not read again (it may
    // be something else by now). Settings without the section take the list this version ships.
    QStringList lines;
    if (settingsFunctions()) {
        m_functionFile = appPaths().IniFileName;
        lines = *settingsFunctions();
    } else {
        m_functionFile = QStringLiteral(":/qiv/ini/qiv.InI");
        lines = TIniFile(m_functionFile).ReadSectionValues(kFunctionSection);
    }
    // Split at the first equals sign: "UPPER=UPPER(text)" gives the name "UPPER" and the hint
    // "UPPER(text)", and a further sign stays in the hint. Both lists grow by one entry per line,
    // also for a line without a hint, because toggleFunctionHint uses the index of a name to find
    // its hint.
    for (const QString &line : std::as_const(lines)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        m_functionNames << (equals < 0 ? line : line.left(equals));
        m_functionHints << (equals < 0 ? QString() : line.mid(equals + 1));
    }
}

// Names the file that readFunctionList took the list from, which is the program's settings file or
// the shipped one.
void TQueryDesignerBase::sayNoFunctions()
{
    qiv::ui::messageBox(this, QStringLiteral("sqlDesign.noFunctions"),
                        QStringLiteral("没有可以选用的SQL函数：配置文件“%1”的“%2”一节中没有函数。")
                            .arg(QDir::toNativeSeparators(m_functionFile), kFunctionSection),
                        windowTitle(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
}

// Loads the cell and then puts the window into the state of its first page by hand. The order
// matters: the statement and the tree must be there before the page is shown, and the marks of
// change are cleared at the end of the loading.
void TQueryDesignerBase::finishConstruction(Page firstPage)
{
    LoadFromCell();
    {
        // Without the block ModeBookChange would take this for leaving a page, which could rebuild
        // the statement or start the result query. What it would have set, the current page and
        // the file buttons, follows below.
        const QSignalBlocker block(ModeBook);
        ModeBook->setCurrentIndex(firstPage);
    }
    m_currentPage = firstPage;
    btnOpenFile->setEnabled(firstPage == SqlPage);
    btnSaveFile->setEnabled(firstPage == SqlPage);
    {
        const QSignalBlocker block(SQLTree);
        // No node is current until the window is shown, so that the selection in showEvent counts
        // as a change and lists the tables then, not while the window is being built.
        SQLTree->setCurrentItem(nullptr);
    }
    if (m_cell) {
        ChkFilter->setChecked(m_cell->DATAFILTERED());
        // Just the cell's own database for now; showEvent replaces it with the full list and looks
        // for this name in it.
        DBName->addItem(m_cell->GetDatabaseName());
    }
}

// Three cases: a stored design fills the tree and the statement is built from it; hand-written SQL
// fills the editor alone and the tree stays empty, even if the cell also keeps a design; a cell
// with neither leaves both empty.
void TQueryDesignerBase::LoadFromCell()
{
    if (!m_cell)
        return;
    if (!m_cell->MANUALSQL() && m_cell->HasBuildData() && !m_cell->BUILDDATA().isEmpty()) {
        try {
            setDesignState(SqlDesignState::fromBytes(m_cell->BUILDDATA()));
            // The SQL page shows the statement the cell runs from the first look.
            BuildSQL();
        } catch (const std::exception &e) {
            // The stored design stays as it is until a new one is saved over it.
            warnDamagedDesign(this, *m_cell, e);
        }
    } else if (m_cell->MANUALSQL()) {
        // Otherwise the change signal would reach SQLSyntaxChange, which marks the designer as
        // changed by the user.
        const QSignalBlocker block(SQLSyntax);
        SQLSyntax->setText(m_cell->SQLLines().join(QLatin1Char('\n')));
    }
    // The design as loaded is the mark that replacesHandWrittenSql compares with. The marks are
    // cleared last, because filling the editors may have set them.
    m_designSeen = designState().toBytes();
    clearMarks();
}

// Resets the three marks that needsSaveQuestion reads; a new mark has to be added in both places.
void TQueryDesignerBase::clearMarks()
{
    m_changed = false;
    SQLSyntax->setModified(false);
    m_whereModified = false;
}

// Null when no root has that state. The constructor makes all four and deleteSelectedNode refuses
// negative states, so the callers use the result without a check.
QTreeWidgetItem *TQueryDesignerBase::root(int state) const
{
    for (int i = 0; i < SQLTree->topLevelItemCount(); ++i)
        if (stateOf(SQLTree->topLevelItem(i)) == state)
            return SQLTree->topLevelItem(i);
    return nullptr;
}

// Appends the node at the end of the parent's children, or as a root when there is no parent.
// Signals are blocked, so adding a node marks nothing as changed; callers acting for the user set
// m_changed themselves.
QTreeWidgetItem *TQueryDesignerBase::addNode(QTreeWidgetItem *parent, const QString &text, int image, int state)
{
    const QSignalBlocker block(SQLTree);
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(SQLTree);
    item->setText(0, text);
    item->setData(0, kStateRole, state);
    setImage(item, image);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Positive states can be dragged, which leaves out the roots and also the tables below the
    // order and group roots. canMove tests the same condition, so the two belong together.
    if (state > 0)
        flags |= Qt::ItemIsDragEnabled;
    if (state == CalcFieldState)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

// For the database Sales and the pattern *.* the text is 数据 (\\Sales\*.*).
QString TQueryDesignerBase::dataRootText() const
{
    const QString database = m_cell ? m_cell->GetDatabaseName() : QString();
    return QStringLiteral("数据 (\\\\") + database + QLatin1Char('\\') + m_pattern + QLatin1Char(')');
}

// Takes a copy of what the page shows at this moment. Its bytes serve both for saving and for
// comparing two states of the design, so a different order of the nodes also counts as a
// difference.
SqlDesignState TQueryDesignerBase::designState() const
{
    SqlDesignState state;
    state.data = childrenOf(root(DataRootState));
    state.condition = childrenOf(root(ConditionRootState));
    state.group = childrenOf(root(GroupRootState));
    state.order = childrenOf(root(OrderRootState));
    state.where = WhereEdit->toPlainText();
    return state;
}

// Replaces the whole design. The old children go first, since addNode only appends; the four roots
// themselves stay, with their texts.
void TQueryDesignerBase::setDesignState(const SqlDesignState &state)
{
    // A lambda cannot name itself, so it gets itself as the first argument. Each item is made
    // before its children, which need it as their parent.
    const auto fill = [this](const auto &self, QTreeWidgetItem *parent, const QList<SqlTreeNode> &nodes) -> void {
        for (const SqlTreeNode &node : nodes)
            self(self, addNode(parent, node.text, node.image, node.state), node.children);
    };
    SQLTree->setUpdatesEnabled(false);
    for (int rootState : {DataRootState, ConditionRootState, OrderRootState, GroupRootState})
        qDeleteAll(root(rootState)->takeChildren());
    fill(fill, root(DataRootState), state.data);
    fill(fill, root(ConditionRootState), state.condition);
    fill(fill, root(GroupRootState), state.group);
    fill(fill, root(OrderRootState), state.order);
    SQLTree->setUpdatesEnabled(true);
    // Filling the memo sends textChanged, which would otherwise set m_whereModified as if the user
    // had typed.
    m_suppress = true;
    WhereEdit->setPlainText(state.where);
    m_suppress = false;
}

void TQueryDesignerBase::WriteTreeState(TWriter &Writer) const
{
    designState().write(Writer);
}

// The stream is read to its end before the tree is touched, so an exception from reading leaves
// the shown design as it was.
void TQueryDesignerBase::ReadTreeState(TReader &Reader)
{
    setDesignState(SqlDesignState::read(Reader));
}

QStringList TQueryDesignerBase::sqlLines() const
{
    return qiv::core::linesOf(SQLSyntax->text());
}

// Replaces the editor's text with the statement of the current design. m_suppress keeps
// SQLSyntaxChange from taking this for typing and turning the cell to hand-written SQL, and the
// modified flag is cleared for the same reason. An empty design empties the editor.
void TQueryDesignerBase::BuildSQL()
{
    m_suppress = true;
    SQLSyntax->setText(designState().buildSQL().join(QLatin1Char('\n')));
    SQLSyntax->setModified(false);
    m_suppress = false;
}

// Any change that is not suppressed makes the SQL hand-written, also a file opened into the editor
// or a picked name; emptying the text gives the cell back to its design. The flag is written into
// the cell at once, not on saving, and ModeBookChange goes by it when a page is left.
void TQueryDesignerBase::SQLSyntaxChange()
{
    if (m_suppress || !m_cell)
        return;
    m_cell->SetMANUALSQL(!SQLSyntax->text().isEmpty());
    m_changed = true;
}

// Fills the right side for the current node. Everything is cleared first, so a node without a case
// below, such as a field, shows the blank page. The method is also called directly to list again
// after a new pattern or database.
void TQueryDesignerBase::SQLTreeChange()
{
    ResourceList->clear();
    CaptionPanel->clear();
    Notebook->setCurrentIndex(0);
    m_hint->hide();
    QTreeWidgetItem *node = SQLTree->currentItem();
    if (!node)
        return;
    switch (stateOf(node)) {
    case DataRootState:
        CaptionPanel->setText(QStringLiteral("可用的数据表"));
        Notebook->setCurrentIndex(1);
        listTables();
        break;
    case ConditionRootState:
        CaptionPanel->setText(QStringLiteral("查询条件"));
        Notebook->setCurrentIndex(2);
        break;
    case TableState:
        CaptionPanel->setText(QStringLiteral("可选的字段"));
        Notebook->setCurrentIndex(1);
        listFields(node, true);
        break;
    case OrderTableState:
    case GroupTableState:
        CaptionPanel->setText(QStringLiteral("可选的字段"));
        Notebook->setCurrentIndex(1);
        listFields(node, false);
        break;
    case CalcFieldState:
        // The text before any editing, with which treeItemChanged compares to see whether the
        // label really changed.
        m_calcOldText = node->text(0);
        break;
    default:
        break;
    }
}

void TQueryDesignerBase::BrowseGridDrawColumnCell(QPainter &canvas, const QRect &rect, TColumn *column, int state)
{
    qiv::shell::drawBooleanCell(canvas, rect, column, state, BrowseGrid->hasFocus());
}

// Lists the tables that match the pattern and are not yet in the design. It takes the current tree
// node for the data root, so it must run while that root is current, as SQLTreeChange sees to.
void TQueryDesignerBase::listTables()
{
    if (m_pattern.isEmpty())
        m_pattern = QStringLiteral("*.*");
    const QString database = DBName->currentText();
    if (database.isEmpty())
        return;
    QTreeWidgetItem *node = SQLTree->currentItem();
    QStringList names;
    QSet<QString> views;
    qiv::core::withConnectionOf(database, [&](qiv::data::SqlConnection &connection) {
        for (const QString &table : connection.tableNames())
            if (TSelectTableDlg::matchesPattern(table, m_pattern) && !hasChildNamed(node, table))
                names << table;
        // The engines list views among the tables; the catalogue tells which they are. The
        // database is open here, so this takes the same connection.
        const QStringList viewNames = qiv::data::SqlSchemaRunner(qiv::core::connectionOf(database)).views();
        views = QSet<QString>(viewNames.begin(), viewNames.end());
    });
    // A view gets another picture but the same state as a table, so from here on the tree treats
    // both alike.
    for (const QString &name : std::as_const(names)) {
        const int image = views.contains(name) ? ViewImage : TableImage;
        auto *item = new QListWidgetItem(sqlNodeIcon(image), name, ResourceList);
        item->setData(kImageRole, image);
        item->setData(kStateRole, TableState);
    }
    ResourceList->sortItems();
}

// Lists the fields of the table named by the node that are not yet below it, so a name picked once
// is not offered again. The star is offered for tables of the data root and not for sorting or
// grouping.
void TQueryDesignerBase::listFields(QTreeWidgetItem *node, bool withStar)
{
    if (!m_cell)
        return;
    QStringList fields;
    ListTableFields(m_cell->GetDatabaseName(), node->text(0), fields);
    if (withStar)
        fields.prepend(QStringLiteral("*"));
    for (const QString &name : std::as_const(fields)) {
        if (hasChildNamed(node, name))
            continue;
        auto *item = new QListWidgetItem(sqlNodeIcon(FieldImage), name, ResourceList);
        item->setData(kImageRole, FieldImage);
        item->setData(kStateRole, FieldState);
    }
    ResourceList->sortItems();
}

// Moves the chosen entry of the list below the current tree node; Enter in the list comes here
// too.
void TQueryDesignerBase::ResourceListDblClick()
{
    QListWidgetItem *item = ResourceList->currentItem();
    QTreeWidgetItem *node = SQLTree->currentItem();
    if (!item || !node || !item->isSelected())
        return;
    const QString text = item->text();
    const int image = item->data(kImageRole).toInt();
    // A sort field does not take over the picture and state of the list entry: it starts as
    // ascending, and a double click in the tree turns it.
    if (stateOf(node) == OrderTableState)
        addNode(node, text, AscendingImage, OrderFieldState);
    else
        addNode(node, text, image, item->data(kStateRole).toInt());
    node->setExpanded(true);
    // A table joins the design in three places. Picking orders adds it below the data root as a
    // table and below the order and group roots with their own table states, where its fields can
    // then be picked for sorting and grouping. nodeDeleted undoes this.
    if (stateOf(node) == DataRootState) {
        QTreeWidgetItem *order = root(OrderRootState);
        QTreeWidgetItem *group = root(GroupRootState);
        addNode(order, text, image, OrderTableState);
        addNode(group, text, image, GroupTableState);
        order->setExpanded(true);
        group->setExpanded(true);
    }
    // The entry is now in the tree, so it leaves the list without the list being read again from
    // the database.
    delete item;
    m_changed = true;
}

void TQueryDesignerBase::deleteSelectedNode()
{
    QTreeWidgetItem *node = SQLTree->currentItem();
    // Roots and the tables below the order and group roots have negative states and stay; those
    // tables go when their table below the data root is deleted.
    if (!node || stateOf(node) <= 0)
        return;
    if (node->childCount() > 0 && stateOf(node) != CalcFieldState) {
        const int answer = qiv::ui::messageBox(this, QStringLiteral("sqlDesign.deleteNode"),
                                               QStringLiteral("删除“") + node->text(0) + QStringLiteral("”吗"),
                                               QStringLiteral("确认"), qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question);
        if (answer != qiv::ui::IDYES)
            return;
    }
    // Called before the delete because it reads the node's state and name. Deleting a
    // QTreeWidgetItem takes it out of the tree together with its children.
    nodeDeleted(node);
    delete node;
    m_changed = true;
}

void TQueryDesignerBase::nodeDeleted(QTreeWidgetItem *item)
{
    // Deleting a field ends here, so a sort or group entry for the same field stays.
    if (stateOf(item) != TableState)
        return;
    // The table's order and group entries go with it: the first of each with the same name.
    for (int rootState : {OrderRootState, GroupRootState}) {
        QTreeWidgetItem *parent = root(rootState);
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == item->text(0)) {
                delete parent->child(i);
                break;
            }
        }
    }
}

// Adds an empty calculated field below the current table and opens its label at once. Making it
// current first lets SQLTreeChange note the empty text, and editItem then leads through
// SqlTreeWidget::edit to SQLTreeEditing, which offers the functions.
void TQueryDesignerBase::miNewCalcFieldClick()
{
    QTreeWidgetItem *node = SQLTree->currentItem();
    if (!node)
        return;
    QTreeWidgetItem *calc = addNode(node, QString(), CalcFieldImage, CalcFieldState);
    node->setExpanded(true);
    m_changed = true;
    SQLTree->setCurrentItem(calc);
    SQLTree->editItem(calc);
}

void TQueryDesignerBase::SQLTreeEditing(QTreeWidgetItem *item, QWidget *editor)
{
    if (stateOf(item) != CalcFieldState)
        return;
    // The label editor takes the pick lists while it is open, whether the field is new or an
    // existing one opened with F2; a still empty label offers the functions.
    m_calcOldText = item->text(0);
    m_pickTarget = editor;
    // The filter brings the editor's keys to pickListKey; eventFilter lets them through because
    // the editor is now m_pickTarget.
    editor->installEventFilter(this);
    if (item->text(0).isEmpty() && !m_functionNames.isEmpty())
        Tips->Popup(editor, nullptr, true, kSqlFunctionsKind);
}

void TQueryDesignerBase::treeItemChanged(QTreeWidgetItem *item)
{
    if (stateOf(item) != CalcFieldState)
        return;
    // The old text moves along with each change, so one edit is marked once and a signal without a
    // new text, such as for an icon, marks nothing.
    if (item->text(0) != m_calcOldText) {
        m_calcOldText = item->text(0);
        m_changed = true;
    }
}

void TQueryDesignerBase::toggleOrderDirection(QTreeWidgetItem *item)
{
    if (stateOf(item) != OrderFieldState)
        return;
    // Turns the picture alone, from which buildSQL takes Asc or Desc; a picture that is neither of
    // the two becomes ascending.
    setImage(item, imageOf(item) == AscendingImage ? DescendingImage : AscendingImage);
}

void TQueryDesignerBase::miSetPatternClick()
{
    // The box works on a copy, so cancelling leaves the pattern, the root's text and the list as
    // they are.
    QString pattern = m_pattern;
    if (!InputQueryBox(QStringLiteral("过滤"), QStringLiteral("输入过滤条件"), QStringLiteral("确定"), pattern,
                       QStringLiteral("取消")))
        return;
    m_pattern = pattern;
    root(DataRootState)->setText(0, dataRootText());
    SQLTreeChange();
}

// Shows all rows of the current table, read-only, in a modal window of the designer's size. The
// table, source and grid are children of the window and go with it when the method ends.
void TQueryDesignerBase::miBrowseAllClick()
{
    QTreeWidgetItem *node = SQLTree->currentItem();
    if (!node || stateOf(node) != TableState || !m_cell)
        return;
    QDialog window(this);
    window.setWindowTitle(node->text(0) + QStringLiteral("数据"));
    window.setFont(font());
    window.setGeometry(geometry());
    auto *table = new TTable(&window);
    table->SetDatabaseName(m_cell->GetDatabaseName());
    table->SetTableName(node->text(0));
    table->SetReadOnly(true);
    auto *source = new TDataSource(&window);
    source->SetDataSet(table);
    auto *grid = new TDBGridEh(&window);
    grid->SetReadOnly(true);
    grid->SetDataSource(source);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    // Opened before the window is shown: if opening throws, the method is left without an empty
    // window having appeared.
    table->Open();
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    window.exec();
}

// Goes into the cell at once; m_changed makes closing ask whether the cell is to be saved.
void TQueryDesignerBase::ChkFilterClick()
{
    if (m_cell)
        m_cell->SetDATAFILTERED(ChkFilter->isChecked());
    m_changed = true;
}

void TQueryDesignerBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window is shown again after it was hidden, and then neither its place nor the chosen
    // database may be reset.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    const QString shown = DBName->currentText();
    DBName->clear();
    for (const DBRecord *record : std::as_const(appDatabases().DatabaseList))
        if (record && record->Database)
            DBName->addItem(DatabaseObjectName(record->Database));
    // The name put there by finishConstruction is looked up with its exact case. If it is not in
    // the list the first database is chosen, and DBNameChange then writes that choice into the
    // cell.
    const int found = DBName->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    DBName->setCurrentIndex(found >= 0 ? found : 0);
    qiv::ui::guarded(this, [this] { DBNameChange(); });
    // Comes after DBNameChange, so that the cell has its database when this selection makes
    // SQLTreeChange list the tables.
    SQLTree->setCurrentItem(SQLTree->topLevelItem(0));
}

// Writes the chosen database into the cell. The section name changes just when a record is found
// under that name, while the database name is set in either case. The tables are listed again if
// the data root is the current node.
void TQueryDesignerBase::DBNameChange()
{
    const QString name = DBName->currentText();
    if (m_cell) {
        if (const DBRecord *record = recordNamed(name))
            m_cell->SetDBSECNAME(record->SectionName);
        m_cell->SetDatabaseName(name);
    }
    if (stateOf(SQLTree->currentItem()) == DataRootState)
        SQLTreeChange();
}

void TQueryDesignerBase::ModeBookChange(int index)
{
    // The new page is noted before anything else happens, because the code for arriving can turn
    // the page again. For a query that does not open, backToSqlPage calls this method a second
    // time from within, and that call must see the result page as the one being left.
    const int left = m_currentPage;
    m_currentPage = index;
    m_hint->hide();
    // Leaving the tree page rebuilds the statement without asking while the SQL comes from the
    // design. The question in replacesHandWrittenSql is reached just for hand-written SQL, and a
    // No keeps that SQL and its flag.
    if (left == StructPage && m_cell && (!m_cell->MANUALSQL() || replacesHandWrittenSql())) {
        m_cell->SetMANUALSQL(false);
        BuildSQL();
    } else if (left == ResultPage)
        closeResultQuery();
    else if (left == SqlPage && SQLSyntax->isModified())
        SQLSyntax->setModified(false);
    // The state on arrival, so that leaving the page can tell whether the design was changed
    // during this visit.
    if (index == StructPage)
        m_designSeen = designState().toBytes();
    if (index == ResultPage)
        resultPageArrived();
    else
        otherPageArrived();
    // The page may have changed again on the way (a query that would not open).
    btnOpenFile->setEnabled(m_currentPage == SqlPage);
    btnSaveFile->setEnabled(m_currentPage == SqlPage);
}

bool TQueryDesignerBase::replacesHandWrittenSql()
{
    // The hand-written SQL stays unless the design was changed on the page and the user wants the
    // statement made from it instead: neither is lost unasked.
    if (designState().toBytes() == m_designSeen)
        return false;
    const int answer = qiv::ui::messageBox(
        this, QStringLiteral("sqlDesign.replaceHandWritten"),
        QStringLiteral("SQL 语句是手工写的。要按“编辑查询”中改过的设计重新生成 SQL 语句，替换手工写的语句吗？"), QStringLiteral("确认"),
        qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question);
    if (answer != qiv::ui::IDYES)
        return false;
    // The statement is about to be replaced, which is a change to save even if nothing was marked
    // before.
    m_changed = true;
    return true;
}

// The report and chart buttons work on an open result, so they are off on the other pages and
// until a query has opened.
void TQueryDesignerBase::otherPageArrived()
{
    btnSetReport->setEnabled(false);
    btnSetChart->setEnabled(false);
}

// Turning the page sends currentChanged, so ModeBookChange runs and closes the result query on the
// way.
void TQueryDesignerBase::backToSqlPage()
{
    ModeBook->setCurrentIndex(SqlPage);
}

// Brings the cell's query up to the text in the editor and says whether the caller may open it.
// False means no cell or dataset, an empty statement, or parameters the user did not give.
// askParams is not called for a statement without parameters.
bool TQueryDesignerBase::prepareResultQuery(const std::function<bool()> &askParams)
{
    // Whatever this ends with, the buttons that work on the open result wait for it to open.
    otherPageArrived();
    if (!m_cell || !m_cell->DATASET())
        return false;
    // Closed before the text changes, which also carries out a reset that SaveToCell had put off.
    closeResultQuery();
    const QStringList lines = sqlLines();
    if (m_cell->SQLLines() != lines)
        m_cell->SetSQLText(lines);
    if (m_cell->SQLText().isEmpty())
        return false;
    return m_cell->ParamCount() == 0 || askParams();
}

// Saves one of two things: hand-written SQL as text, or the design as bytes, from which
// buildDesignedSQL later makes the statement. A design without tables is not written, so the cell
// then keeps the design it had.
void TQueryDesignerBase::SaveToCell()
{
    if (!m_cell)
        return;
    if (m_cell->MANUALSQL()) {
        m_cell->SetSQLText(sqlLines());
    } else if (root(DataRootState)->childCount() > 0) {
        m_cell->InitBuildData();
        m_cell->SetBUILDDATA(designState().toBytes());
    }
    saveCellChoices();
    // The rows on the result page are those of the statement just saved: they stay in view, and
    // the cell is reset when that query closes, so saving runs no query and asks no parameters.
    if (m_currentPage == ResultPage && m_cell->DATASET() && m_cell->DATASET()->Active())
        m_resetOnClose = true;
    else
        m_cell->Reset();
    clearMarks();
    // closeEvent reads this and closes with Accepted, even if the user later drops further
    // changes.
    m_saved = true;
}

// Closes the query behind the result page and makes up for a reset that SaveToCell put off.
// std::exchange clears the flag as it reads it, so one save leads to one reset.
void TQueryDesignerBase::closeResultQuery()
{
    if (!m_cell)
        return;
    if (m_cell->DATASET())
        m_cell->DATASET()->Close();
    if (std::exchange(m_resetOnClose, false))
        m_cell->Reset();
}

void TQueryDesignerBase::btnSaveClick()
{
    SaveToCell();
}

// Typing in the memo is kept apart in m_whereModified, while changes of the tree, the choices and
// the SQL text set m_changed.
bool TQueryDesignerBase::needsSaveQuestion() const
{
    return m_changed || SQLSyntax->isModified() || m_whereModified;
}

// Decides between staying open and closing with a result. Cancel, or a save that fails, ignores
// the event and the window stays; Yes saves and gives Accepted; No keeps the code that m_saved
// gave.
void TQueryDesignerBase::closeEvent(QCloseEvent *event)
{
    // What "保存" wrote is in the cell: the designer closes with OK so that its caller stores the
    // cell, also when nothing changed since or the last changes are dropped with "否".
    int code = m_saved ? QDialog::Accepted : QDialog::Rejected;
    if (needsSaveQuestion()) {
        qiv::ui::Question question;
        question.context = QStringLiteral("sqlDesign.saveChanges");
        question.text = QStringLiteral("保存所做修改吗？");
        question.caption = QStringLiteral("确认");
        question.icon = qiv::ui::Icon::Question;
        question.buttons = qiv::ui::buttonIds(qiv::ui::Buttons::YesNoCancel);
        const int answer = qiv::ui::ask(this, question);
        if (answer == qiv::ui::IDCANCEL) {
            event->ignore();
            return;
        }
        if (answer == qiv::ui::IDYES) {
            if (!qiv::ui::guarded(this, [this] { confirmSave(); })) {
                event->ignore();
                return;
            }
            code = QDialog::Accepted;
        }
    }
    // The result page keeps its rows while the user can still say 取消 and stay.
    closeResultQuery();
    event->accept();
    // done passes the code on to exec(). The closeEvent of QDialog is not called, since it would
    // go through reject, which here calls close and so leads back to this method.
    QDialog::done(code);
}

// Sends a rejected dialog through closeEvent, so that the question about unsaved changes is not
// passed over.
void TQueryDesignerBase::reject()
{
    close();
}

void TQueryDesignerBase::keyPressEvent(QKeyEvent *event)
{
    // Esc hides a pick list or the hint where it was typed; it does not close the designer.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only a design function that returns true marks a change, so leaving the report designer without
// a result does not make closing ask. The chart button follows the same rule.
void TQueryDesignerBase::btnSetReportClick()
{
    if (m_cell
        && qiv::designtools::designCellReport(
            qiv::core::required(qiv::core::reportHost().designReport, "ReportHost::designReport"), *m_cell))
        m_changed = true;
}

void TQueryDesignerBase::btnSetChartClick()
{
    if (!m_cell)
        return;
    const auto &design = qiv::core::required(qiv::core::chartHost().designChart, "ChartHost::designChart");
    if (design(m_cell->NodeCaption(), m_cell->DATASET(), m_cell->SERIESNAME, m_cell->SERIESTYPE, m_cell->SERIESXVALUE,
               m_cell->SERIESYVALUE, m_skinEngine))
        m_changed = true;
}

void TQueryDesignerBase::btnOpenFileClick()
{
    const QString fileName = qiv::ui::chooseFileToRead(this, QStringLiteral("打开 SQL"), QString(), QStringLiteral("*.SQL (*.SQL *.sql)"));
    if (fileName.isEmpty())
        return;
    // Read as every text file is: UTF-8 (with or without its mark) as UTF-8, anything else as GB18030.
    QString reason;
    const std::optional<QString> text = qiv::text::readTextFile(fileName, &reason);
    if (!text)
        throw Exception(QStringLiteral("文件“%1”打不开：%2").arg(fileName, reason));
    // Signals are not blocked here: the new text reaches SQLSyntaxChange as if it had been typed
    // and makes the SQL hand-written.
    SQLSyntax->setText(*text);
}

void TQueryDesignerBase::btnSaveFileClick()
{
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("保存 SQL"), QString(),
                                                    QStringLiteral("*.SQL (*.SQL *.sql)"));
    if (fileName.isEmpty())
        return;
    // A name without a suffix gets one: "orders" becomes "orders.SQL", while "orders.txt" and also
    // "orders.v2" stay, because the part after the last dot counts as a suffix.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".SQL");
    QString text;
    for (const QString &line : sqlLines())
        text += line + QLatin1String("\r\n");
    // The dialog asked before a name that was there; nothing goes through a link (in place of the
    // folder chosen too) or into a file with a second name.
    QString reason;
    if (qiv::text::saveChosenFile(fileName, qiv::text::toAnsi(text), &reason) == qiv::text::NewFile::Failed)
        throw Exception(QStringLiteral("文件“%1”写不进去：%2").arg(fileName, reason));
}

// ---- pick lists -------------------------------------------------------------------------------

QString TQueryDesignerBase::wordAtCaret(QWidget *target) const
{
    // Stays empty for a target that is none of the three kinds below, and the word is then empty
    // too.
    QString line;
    int column = 0;
    if (target == SQLSyntax) {
        int row = 0;
        SQLSyntax->getCursorPosition(&row, &column);
        line = SQLSyntax->text(row);
        // The column counts bytes of the editor's UTF-8 text.
        column = QString::fromUtf8(line.toUtf8().left(column)).size();
    } else if (target == WhereEdit) {
        const QTextCursor cursor = WhereEdit->textCursor();
        line = cursor.block().text();
        column = cursor.positionInBlock();
    } else if (auto *edit = qobject_cast<QLineEdit *>(target)) {
        line = edit->text();
        column = edit->cursorPosition();
    }
    // Characters from 0x80 up count as part of a word, so Chinese names stay whole, while a dot or
    // a blank ends it. With the caret at the end of "select sales", position 12, the start moves
    // back to 7 and the word is "sales".
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80; };
    int start = std::min<int>(column, line.size());
    while (start > 0 && isWordChar(line.at(start - 1)))
        --start;
    int end = std::min<int>(column, line.size());
    while (end < line.size() && isWordChar(line.at(end)))
        ++end;
    return line.mid(start, end - start);
}

// Fills the list when Tips opens. Tables come from the design's data root, not from the database,
// so just the tables picked there are offered.
void TQueryDesignerBase::TipsGetItems(int Kind, QStringList &List)
{
    QTreeWidgetItem *data = root(DataRootState);
    switch (Kind) {
    case kFieldsKind: {
        // The word before a typed dot, taken by pickListKey. If it names a table with fields,
        // these alone are offered; for an empty or other word, such as an alias, the fields of all
        // tables of the design follow one after another.
        const QString word = m_caretWord;
        QStringList fields;
        if (m_cell && !word.isEmpty() && ListTableFields(m_cell->GetDatabaseName(), word, fields) && !fields.isEmpty()) {
            List << fields;
            return;
        }
        for (int i = 0; m_cell && i < data->childCount(); ++i) {
            fields.clear();
            ListTableFields(m_cell->GetDatabaseName(), data->child(i)->text(0), fields);
            List << fields;
        }
        return;
    }
    case kTablesKind:
        for (int i = 0; i < data->childCount(); ++i)
            List << data->child(i)->text(0);
        return;
    case kSqlFunctionsKind:
        List << m_functionNames;
        return;
    case kExpressionFunctionsKind:
        GetFunctionList(List);
        return;
    default:
        return;
    }
}

// Runs when an entry was picked. The caret word has done its work and is cleared, so that it does
// not narrow the next list. Expression functions are marked with a colon in front. For the memo
// and a label editor the rest is left to the list itself, with AutoSend as it came.
void TQueryDesignerBase::TipsSendValue(int Kind, QString &S, int &Offset, bool &AutoSend)
{
    m_caretWord.clear();
    if (Kind == kExpressionFunctionsKind)
        S.prepend(QLatin1Char(':'));
    if (m_pickTarget != SQLSyntax)
        return;
    // The SQL editor takes the value into its current line at the caret.
    AutoSend = false;
    Offset = 0;
    insertIntoSqlEditor(S);
}

// The text goes in at the caret and replaces no selection. It counts as a change by the user, so
// it makes the SQL hand-written.
void TQueryDesignerBase::insertIntoSqlEditor(const QString &text)
{
    int line = 0;
    int index = 0;
    SQLSyntax->getCursorPosition(&line, &index);
    SQLSyntax->insertAt(text, line, index);
    // Columns count the bytes of the editor's UTF-8 text.
    SQLSyntax->setCursorPosition(line, index + int(text.toUtf8().size()));
}

void TQueryDesignerBase::toggleFunctionHint(QWidget *target)
{
    if (m_hint->isVisible()) {
        m_hint->hide();
        return;
    }
    // The name must match an entry exactly, in case too. A name without a hint shows nothing, like
    // a word that is no function.
    const int at = m_functionNames.indexOf(wordAtCaret(target));
    if (at < 0 || m_functionHints.value(at).isEmpty())
        return;
    const QFontMetrics metrics(font());
    const int height = metrics.height() + 2;
    const QRect caret = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    m_hint->setFont(font());
    m_hint->setText(m_functionHints.at(at));
    m_hint->setFixedSize(metrics.horizontalAdvance(m_functionHints.at(at)) + 6, height);
    m_hint->move(target->mapToGlobal(caret.bottomLeft() + QPoint(0, 1)));
    m_hint->show();
}

// Puts the chosen file's name into the SQL editor, not what the file contains.
void TQueryDesignerBase::insertFileAtCaret()
{
    const QString fileName = qiv::ui::chooseFileToRead(this, QString());
    if (fileName.isEmpty())
        return;
    insertIntoSqlEditor(fileName);
}

// True means that the key is used up and the watched widget does not get it. Escape for the hint
// and Ctrl+S come before the check of the target because they work without one; the keys that open
// a list need a target to open at.
bool TQueryDesignerBase::pickListKey(QWidget *watched, QKeyEvent *key)
{
    const bool control = key->modifiers() & Qt::ControlModifier;
    QWidget *target = m_pickTarget;
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && m_hint->isVisible()) {
        m_hint->hide();
        return true;
    }
    if (control && key->key() == Qt::Key_S && (watched == SQLTree || watched == SQLSyntax)) {
        qiv::ui::guarded(this, [this] { insertFileAtCaret(); });
        return true;
    }
    if (!target)
        return false;
    if ((control && key->key() == Qt::Key_F) || (!control && key->text() == QLatin1String("."))) {
        // The word before the dot names the table, so it is taken before the dot goes in.
        m_caretWord = wordAtCaret(target);
        // Returning true keeps the key from the widget, so the dot has to be put in by hand. When
        // the key came from a widget other than the target, the list opens but no dot is written.
        if (!control && target == watched) {
            // The dot goes into the text first; the fields of the word before it follow.
            if (auto *edit = qobject_cast<QLineEdit *>(target))
                edit->insert(QStringLiteral("."));
            else if (target == WhereEdit)
                WhereEdit->insertPlainText(QStringLiteral("."));
            else if (target == SQLSyntax)
                insertIntoSqlEditor(QStringLiteral("."));
        }
        Tips->Popup(target, nullptr, true, kFieldsKind);
        return true;
    }
    if (!control)
        return false;
    switch (key->key()) {
    case Qt::Key_T:
        Tips->Popup(target, nullptr, true, kTablesKind);
        return true;
    case Qt::Key_P:
        if (m_functionNames.isEmpty()) {
            sayNoFunctions();
            return true;
        }
        Tips->Popup(target, nullptr, true, kSqlFunctionsKind);
        return true;
    case Qt::Key_L:
        Tips->Popup(target, nullptr, true, kExpressionFunctionsKind);
        return true;
    case Qt::Key_H:
        Tips2->PopupAtCaret(target, nullptr);
        return true;
    case Qt::Key_O:
        toggleFunctionHint(target);
        return true;
    default:
        return false;
    }
}

// Helps to begin an empty condition: with one table in the design its fields are offered, with
// several the tables, with none nothing. Focus, text and list are tested here because the call may
// come later through a timer, when they can have changed.
void TQueryDesignerBase::offerConditionStart()
{
    if (!WhereEdit->hasFocus() || !WhereEdit->toPlainText().isEmpty() || Tips->shown())
        return;
    const int tables = root(DataRootState)->childCount();
    if (tables == 1)
        Tips->Popup(WhereEdit, nullptr, true, kFieldsKind);
    else if (tables > 1)
        Tips->Popup(WhereEdit, nullptr, true, kTablesKind);
}

bool TQueryDesignerBase::eventFilter(QObject *watched, QEvent *event)
{
    // The memo or the editor that got the focus becomes the target of the pick lists and stays it
    // when the focus moves on to the tree. The event is only observed and goes on to the widget.
    if (event->type() == QEvent::FocusIn && (watched == WhereEdit || watched == SQLSyntax)) {
        m_pickTarget = static_cast<QWidget *>(watched);
        if (watched == WhereEdit) {
            // A click gives the focus before its press arrives, and that press would close a list
            // opened now: the list waits for it.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, this, [this] { offerConditionStart(); });
            else
                offerConditionStart();
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == ResourceList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        qiv::ui::guarded(this, [this] { ResourceListDblClick(); });
        return true;
    }
    // While a label is being edited the keys go to its editor and not to the tree, so Delete there
    // removes text and not the node.
    if (watched == SQLTree && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
        qiv::ui::guarded(this, [this] { deleteSelectedNode(); });
        return true;
    }
    // m_pickTarget is tested as well because it can be the label editor, which is none of the
    // three fixed widgets.
    if (watched == SQLTree || watched == WhereEdit || watched == SQLSyntax || watched == m_pickTarget)
        if (pickListKey(static_cast<QWidget *>(watched), key))
            return true;
    return QDialog::eventFilter(watched, event);
}
