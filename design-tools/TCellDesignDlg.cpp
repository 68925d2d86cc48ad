/*
 * Lets the user choose a table cell's data table, fields, filter, index and template, and writes
 * them to the cell on OK. SetCell loads the cell; SetTableName and LoadFieldProps fill the working
 * list m_fields, which the grid shows and the buttons edit; OKClick checks the index and stores
 * everything. Some steps reach the cell before OK: SetTableName closes its data set and may change
 * its database. The functions at the end run the dialog modally, plain or as the detail variant,
 * and are handed to the core as hooks.
 */
#include "design-tools/TCellDesignDlg.h"

#include "design-tools/CellReportDesign.h"
#include "design-tools/FieldListGrid.h"
#include "design-tools/FieldPropMerge.h"
#include "design-tools/TDictDesignDlg.h"

#include "scripting/editor/TEventDesignForm.h"
#include "shell/masterdetail/MasterDetailDesigner.h"
#include "shell/masterdetail/MasterDetailLinks.h"

#include "expr/TVLIFunctionLibrary.h"

#include "core/FieldDictionary.h"
#include "core/GlobalState.h"
#include "core/HasLayout.h"
#include "core/ListTableFields.h"
#include "core/ReportHost.h"
#include "core/RequiredHook.h"
#include "core/TDBTemplate.h"
#include "core/TFieldProp.h"
#include "core/TSelectTableDlg.h"
#include "core/TTableCell.h"
#include "core/TableCellHost.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/CompressStream.h"
#include "platform/vcl/TReader.h"
#include "platform/widgets/std/TPopupListbox.h"
#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <utility>

namespace {

const QString kDetailTemplate = QStringLiteral("浏览编辑");
const QString kIndexRefused = QStringLiteral("主细表关联字段的数据类型不兼容。\r\n\r\n数据关联失败！");
const QString kUnknownIndexField = QStringLiteral("索引“%1”中的字段“%2”不在数据表“%3”中。");
const QString kNoDatabaseName = QStringLiteral("出现内部错误'[DatabaseName]为空。'！");

// Pick list kinds: the working list's field names, and the expression language's functions.
constexpr int kFieldKind = 0;
// The kind is given to Popup and comes back in TipsGetItems and TipsSendValue, which choose the
// items and the inserted text by it.
constexpr int kFunctionKind = 100;

TCellDesignDlg *g_detailDesignDlg = nullptr;

// The detail-variant dialog in use: the one opened last, and the one before it again once that
// is gone (a detail dialog opens another for a detail of its own).
class DetailDesignScope
{
public:
    // Two records of the current dialog are kept, this unit's and the shell's, and each is saved
    // on its own.
    explicit DetailDesignScope(TCellDesignDlg *dialog) : m_previous(g_detailDesignDlg), m_previousShell(qiv::shell::currentDetailCellDesignDialog())
    {
        g_detailDesignDlg = dialog;
        qiv::shell::setCurrentDetailCellDesignDialog(dialog);
    }
    ~DetailDesignScope()
    {
        g_detailDesignDlg = m_previous;
        qiv::shell::setCurrentDetailCellDesignDialog(m_previousShell);
    }
    // A copy would put the same previous dialog back a second time, so copying is ruled out.
    DetailDesignScope(const DetailDesignScope &) = delete;
    DetailDesignScope &operator=(const DetailDesignScope &) = delete;

private:
    TCellDesignDlg *m_previous;
    qiv::shell::DetailCellDesignDialog *m_previousShell;
};

QPushButton *dialogButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Qt makes the push buttons of a dialog auto-default, and Enter would then press the focused
    // one; here only OK becomes the default.
    button->setAutoDefault(false);
    return button;
}

bool isEnterKey(const QKeyEvent *key)
{
    // Qt gives the main Enter key and the keypad's separate codes.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TCellDesignDlg::TCellDesignDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CellDesignDlg"));
    setWindowTitle(QStringLiteral("设置数据属性"));

    // The objects made here have the dialog as parent and go with it, the working list included.
    // Entries that StoreFieldProps gives to the cell leave this list first.
    m_fields = new TFieldPropList(this);
    m_dictDlg = new TDictDesignDlg(this);
    m_dict = new TQuery(this);
    m_dict->setObjectName(QStringLiteral("Dict"));
    // The dictionary editor writes the rows it shows.
    m_dict->SetRequestLive(true);

    TableName = new QLineEdit(this);
    TableName->setObjectName(QStringLiteral("TableName"));
    Browse = dialogButton(this, "Browse", QStringLiteral("浏览"));
    FieldList = new qiv::designtools::FieldListGrid(this);
    // The grid reads this list directly, so wherever the dialog changes its length a refresh has
    // to follow.
    FieldList->setFields(m_fields);
    SelectAll = dialogButton(this, "SelectAll", QStringLiteral("全选"));
    SelectNone = dialogButton(this, "SelectNone", QStringLiteral("全不选"));
    Design = dialogButton(this, "Design", QStringLiteral("字典..."));
    Event = dialogButton(this, "Event", QStringLiteral("事件..."));
    FieldUp = dialogButton(this, "FieldUp", QStringLiteral("上"));
    FieldDown = dialogButton(this, "FieldDown", QStringLiteral("下"));
    btnReport = dialogButton(this, "btnReport", QStringLiteral("报表"));
    OK = dialogButton(this, "OK", QStringLiteral("确定"));
    OK->setDefault(true);
    Cancel = dialogButton(this, "Cancel", QStringLiteral("取消"));
    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    IndexFields = new QLineEdit(this);
    IndexFields->setObjectName(QStringLiteral("IndexFields"));
    Template = new QComboBox(this);
    Template->setObjectName(QStringLiteral("Template"));
    lblDetail = new QLabel(QStringLiteral("已经存在的副表："), this);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    EdtDetail = new QLineEdit(this);
    EdtDetail->setObjectName(QStringLiteral("EdtDetail"));
    ViewDetail = new QToolButton(this);
    ViewDetail->setObjectName(QStringLiteral("ViewDetail"));
    ViewDetail->setText(QStringLiteral("..."));
    lblDetail2 = new QLabel(QStringLiteral("右键菜单打开副表"), this);
    lblDetail2->setObjectName(QStringLiteral("lblDetail2"));
    // Without this policy the label would not emit customContextMenuRequested, which opens the
    // menu of details.
    lblDetail2->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Tips = new TPopupListbox(this);
    Tips->setObjectName(QStringLiteral("Tips"));
    Tips2 = new TPopupListbox(this);
    Tips2->setObjectName(QStringLiteral("Tips2"));
    // Hidden until needed: showDetailVariant brings up the first three, LoadDetailMenu the last
    // when the cell has details.
    for (QWidget *hidden : {static_cast<QWidget *>(lblDetail), static_cast<QWidget *>(EdtDetail),
                            static_cast<QWidget *>(ViewDetail), static_cast<QWidget *>(lblDetail2)})
        hidden->hide();

    auto *outer = new QVBoxLayout(this);
    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(new QLabel(QStringLiteral("数据表名称"), this));
    tableRow->addWidget(TableName, 1);
    tableRow->addWidget(Browse);
    outer->addLayout(tableRow);
    auto *middle = new QHBoxLayout;
    middle->addWidget(FieldList, 1);
    auto *side = new QVBoxLayout;
    for (QPushButton *button : {SelectAll, SelectNone, Design, Event, FieldUp, FieldDown, btnReport})
        side->addWidget(button);
    side->addStretch(1);
    middle->addLayout(side);
    outer->addLayout(middle, 1);
    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("条件"), this), 0, 0);
    boxes->addWidget(Filter, 0, 1, 1, 3);
    boxes->addWidget(new QLabel(QStringLiteral("索引"), this), 1, 0);
    boxes->addWidget(IndexFields, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("模板"), this), 1, 2);
    boxes->addWidget(Template, 1, 3);
    auto *detailRow = new QHBoxLayout;
    detailRow->addWidget(lblDetail);
    detailRow->addWidget(EdtDetail, 1);
    detailRow->addWidget(ViewDetail);
    detailRow->addWidget(lblDetail2);
    boxes->addLayout(detailRow, 2, 0, 1, 4);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);
    outer->addLayout(boxes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    outer->addLayout(buttons);
    int gridWidth = 0;
    for (int c = 0; c < 4; ++c)
        gridWidth += FieldList->ColWidths(c);
    // Room for the four columns, the frame and a vertical scroll bar, so the bar does not take its
    // width from the names when it appears.
    FieldList->setMinimumWidth(gridWidth + FieldList->frameWidth() * 2 + FieldList->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    FieldList->setMinimumHeight(FieldList->DefaultRowHeight() * 12);
    adjustSize();
    // The size is taken from the finished layout, so a new widget has to be added above this line
    // to count.
    setFixedSize(sizeHint());
    qiv::controls::CaptionBar::install(this);

    // Creation: the templates of table cells, the first chosen; the operator list.
    QStringList templates;
    GetTableTemplateNames(templates);
    Template->addItems(templates);
    if (Template->count() > 0)
        Template->setCurrentIndex(0);
    // The spaces are part of each item: " and " fits between two conditions as it is, while " =:"
    // has none after the colon, so a name can follow directly.
    Tips2->SetItems({QStringLiteral(" and "), QStringLiteral(" or "), QStringLiteral(" =:"), QStringLiteral(" = "),
                     QStringLiteral(" <> "), QStringLiteral(" > "), QStringLiteral(" < "), QStringLiteral(" >= "),
                     QStringLiteral(" <= "), QStringLiteral(" not ")});
    // Tips gets its items and adjusts the picked one through these two callbacks; Tips2 has a
    // fixed list and needs neither.
    Tips->OnGetItems = [this](QObject *, int Kind, QStringList &List) { TipsGetItems(Kind, List); };
    Tips->OnSendValue = [this](QObject *, int Kind, QString &S, int &, bool &) { TipsSendValue(Kind, S); };

    // Handlers such as BrowseClick can throw to report a refusal, and an exception must not travel
    // through Qt's signal delivery, so each one runs inside guarded.
    const auto guardedClick = [this](QPushButton *button, void (TCellDesignDlg::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    guardedClick(Browse, &TCellDesignDlg::BrowseClick);
    guardedClick(SelectAll, &TCellDesignDlg::SelectAllClick);
    guardedClick(SelectNone, &TCellDesignDlg::SelectNoneClick);
    guardedClick(Design, &TCellDesignDlg::DesignClick);
    guardedClick(Event, &TCellDesignDlg::EventClick);
    guardedClick(FieldUp, &TCellDesignDlg::FieldUpClick);
    guardedClick(FieldDown, &TCellDesignDlg::FieldDownClick);
    guardedClick(btnReport, &TCellDesignDlg::btnReportClick);
    connect(OK, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { OKClick(OK); }); });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ViewDetail, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { ViewDetailClick(); }); });
    // textChanged fires for setText as well as for typing, so texts set by the program count as a
    // change too when they differ.
    for (QLineEdit *edit : {TableName, Filter, IndexFields, EdtDetail})
        connect(edit, &QLineEdit::textChanged, this, [this] { EditPropChange(); });
    // activated fires only for a choice the user makes, so the setCurrentIndex calls in SetCell
    // and showDetailVariant do not count as changes.
    connect(Template, &QComboBox::activated, this, [this] { EditPropChange(); });
    // The signal gives row then column, while the handler takes column then row.
    connect(FieldList, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { qiv::ui::guarded(this, [&] { FieldListDblClick(column, row); }); });
    // The grid has only reported the drop; the list changes in MoveField.
    connect(FieldList, &qiv::designtools::FieldListGrid::fieldDropped, this,
            [this](int from, int to) { qiv::ui::guarded(this, [&] { MoveField(from, to); }); });
    connect(lblDetail2, &QLabel::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(lblDetail2->mapToGlobal(pos)); });
    connect(PopupMenu2, &QMenu::triggered, this,
            [this](QAction *item) { qiv::ui::guarded(this, [&] { DetailItemClick(item); }); });
    // The filter sees Enter in the table box and the Ctrl keys of the pick lists before the edits
    // do.
    for (QLineEdit *edit : {TableName, Filter, IndexFields, EdtDetail})
        edit->installEventFilter(this);
}

TCellDesignDlg::~TCellDesignDlg()
{
    // The cells behind the menu items are made without a parent, so they are deleted here.
    // PopupMenu2 still exists at this point, since child objects go after the destructor's body.
    clearDetailMenu();
}

TTableCell *TCellDesignDlg::cell()
{
    return m_cell;
}

void TCellDesignDlg::setSkinEngine(TSeSkinEngine *ASkinEngine)
{
    m_skinEngine = ASkinEngine;
}

TSelectTableDlg *TCellDesignDlg::tableChooser() const
{
    return m_chooser;
}

void TCellDesignDlg::SetCell(TTableCell *ACell)
{
    // Setting the same cell again does nothing, so edits in progress stay.
    if (ACell == m_cell)
        return;
    // A null cell is only recorded: the boxes and the list keep what they show, and OKClick then
    // stores nothing.
    m_cell = ACell;
    if (!ACell)
        return;
    Filter->setText(ACell->FILTER());
    IndexFields->setText(ACell->INDEXFIELDS());
    // A new cell has no template yet and takes the one offered first; a template this program
    // does not know is kept as it is.
    if (const QString name = ACell->TEMPLATE(); !name.isEmpty()) {
        if (Template->findText(name) < 0)
            Template->addItem(name);
        Template->setCurrentIndex(Template->findText(name));
    }
    // Closed here because a cell without a table name skips SetTableName, and the rows of the
    // earlier cell's table would stay open.
    m_dict->Close();
    if (!ACell->GetDataSetName().isEmpty())
        SetTableName(ACell->GetDataSetName());
}

// Call it after SetCell, since it copies the table name loaded there into the detail box. The flag
// makes OKClick go on to the master-detail designer once the cell is stored.
void TCellDesignDlg::showDetailVariant()
{
    m_detailVariant = true;
    lblDetail->show();
    EdtDetail->show();
    ViewDetail->show();
    const int detailTemplate = Template->findText(kDetailTemplate);
    // The template is chosen and locked only where the list has it; findText gives -1 otherwise
    // and the choice stays free.
    if (detailTemplate >= 0) {
        Template->setCurrentIndex(detailTemplate);
        Template->setEnabled(false);
    }
    EdtDetail->setText(TableName->text());
}

void TCellDesignDlg::EditPropChange()
{
    m_changed = true;
}

void TCellDesignDlg::SetTableName(const QString &Name)
{
    TableName->setText(Name);
    // An empty name empties the working list and leaves the cell and its data set alone.
    if (Name.isEmpty()) {
        m_fields->Clear();
        FieldList->refresh();
        return;
    }
    if (!m_cell)
        return;
    // Closed before its database name and field definitions are dealt with below.
    if (TDataSet *dataSet = m_cell->DATASET())
        dataSet->Close();
    // Null where the cell's data set is no TTable; its database name is then neither set nor
    // checked.
    auto *engineTable = qobject_cast<TTable *>(m_cell->DATASET());
    // The chooser exists once Browse has been used. Its database then replaces the cell's, for a
    // table name typed later as well, and does so before the check for an empty database name.
    if (m_chooser && !m_chooser->DBSecName().isEmpty()) {
        m_cell->SetDBSECNAME(m_chooser->DBSecName());
        if (engineTable)
            engineTable->SetDatabaseName(GetDatabaseNameOf(m_chooser->DBSecName()));
    }
    if (engineTable && engineTable->DatabaseName().isEmpty())
        throw Exception(kNoDatabaseName);
    SyncTableFieldDefs(Name, m_cell);
    LoadFieldProps(Name);
}

QStringList TCellDesignDlg::dictionaryCodes(const QString &tableName)
{
    // The one dictionary query stays open on this table's rows afterwards, which is what
    // DesignClick hands to the dictionary editor.
    return qiv::designtools::readDictionaryCodes(*m_dict, appDatabases().DictTableName, tableName);
}

void TCellDesignDlg::LoadFieldProps(const QString &ATableName)
{
    if (ATableName.isEmpty())
        return;
    const QStringList codes = dictionaryCodes(ATableName);
    // The cell's stored choices count only for its own table, the name compared exactly. For
    // another table the merge gets null and selects every field.
    const bool ownTable = m_cell && ATableName == m_cell->GetDataSetName();
    qiv::designtools::mergeFieldProps(*m_fields, ownTable ? m_cell->FIELDPROPS() : nullptr, codes);
    FieldList->refresh();
}

void TCellDesignDlg::clearIndexFields()
{
    IndexFields->clear();
}

void TCellDesignDlg::FieldListDblClick(int ACol, int ARow)
{
    // A double click on a name or off the entries flips nothing, so it does not count as a change.
    if (FieldList->toggleFlag(ACol, ARow))
        m_changed = true;
}

void TCellDesignDlg::SelectAllClick()
{
    for (int i = 0; i < m_fields->Count(); ++i)
        m_fields->GetProp(i)->SetSELECTED(true);
    // The entries changed but not their number, so a repaint is enough and refresh is not needed.
    FieldList->viewport()->update();
}

void TCellDesignDlg::SelectNoneClick()
{
    for (int i = 0; i < m_fields->Count(); ++i)
        m_fields->GetProp(i)->SetSELECTED(false);
    FieldList->viewport()->update();
}

void TCellDesignDlg::MoveField(int From, int To)
{
    if (!FieldList->fieldAt(From) || !FieldList->fieldAt(To))
        return;
    // Grid rows count the title and list positions do not: from row 3 to row 1 is Move(2, 0).
    m_fields->Move(From - 1, To - 1);
    // The current row goes along with the entry, so repeated clicks on up or down carry the same
    // field further.
    FieldList->SetRow(To);
    FieldList->viewport()->update();
}

void TCellDesignDlg::followIndexToFirstField()
{
    // An empty index stays empty; a filled one is replaced whole by the first field's name. With
    // the list now C, A and the index A, the index becomes C.
    if (!IndexFields->text().isEmpty() && m_fields->Count() > 0)
        IndexFields->setText(m_fields->GetProp(0)->NAME());
}

void TCellDesignDlg::FieldUpClick()
{
    const int row = FieldList->Row();
    if (row > 1)
        MoveField(row, row - 1);
    // Runs even when the entry was already on top and nothing moved.
    followIndexToFirstField();
}

void TCellDesignDlg::FieldDownClick()
{
    const int row = FieldList->Row();
    // Count is also the row of the last entry: with 5 entries, row 5 has nowhere to go.
    if (row >= 1 && row < m_fields->Count())
        MoveField(row, row + 1);
    followIndexToFirstField();
}

void TCellDesignDlg::BrowseClick()
{
    if (!m_cell)
        return;
    if (!m_chooser) {
        // Made once and then kept, so the cell's database and table only seed the first opening.
        m_chooser = new TSelectTableDlg(this);
        m_chooser->SetDatabaseName(m_cell->GetDatabaseName());
        m_chooser->SetTableName(m_cell->GetDataSetName());
    }
    // Hides the chooser on each way out, a cancel or an exception included.
    const auto hide = qScopeGuard([this] {
        if (m_chooser)
            m_chooser->hide();
    });
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (m_chooser->exec() != QDialog::Accepted)
        return;
    // The old index names fields of the table shown before. OKClick puts the first field into an
    // index left empty.
    IndexFields->clear();
    const QString chosen = m_chooser->GetTableName();
    // Compared before SetTableName runs. The flag stays in the runtime state until OKClick sees it
    // and resets the cell's ID.
    if (chosen != m_cell->GetDataSetName())
        appRuntime().TableChanged = true;
    SetTableName(chosen);
}

void TCellDesignDlg::DesignClick()
{
    if (TableName->text().isEmpty())
        return;
    if (m_dictDlg->EditDictionary(m_dict, m_skinEngine) != QDialog::Accepted)
        return;
    // The list follows the dictionary as the editor left it: fields added there come in, fields
    // deleted there go; the choices made in this dialog and not yet confirmed stay.
    const QString table = TableName->text();
    // Fields new in the dictionary come in unselected for the cell's own table and selected for
    // another, the same rule LoadFieldProps follows.
    const bool ownTable = m_cell && table == m_cell->GetDataSetName();
    qiv::designtools::followDictionary(*m_fields, dictionaryCodes(table), !ownTable);
    FieldList->refresh();
    m_changed = true;
}

void TCellDesignDlg::EventClick()
{
    // The working list goes along rather than the cell's stored one, so it carries choices not yet
    // confirmed.
    if (m_cell)
        qiv::scripting::ShowEventDesigner(m_cell, m_fields, m_skinEngine, QString());
}

void TCellDesignDlg::btnReportClick()
{
    // The report designer is reached through a host hook, looked up only when there is a cell;
    // only a true result marks the dialog as changed.
    if (m_cell
        && qiv::designtools::designCellReport(
            qiv::core::required(qiv::core::reportHost().designRecordReport, "ReportHost::designRecordReport"), *m_cell))
        m_changed = true;
}

void TCellDesignDlg::ViewDetailClick()
{
    // The master's ID comes from the runtime state, where DetailItemClick puts it before opening a
    // detail.
    ShowMasterDetailDesigner(m_cell, appRuntime().DetailMasterCellID, true, m_skinEngine);
}

void TCellDesignDlg::checkIndexFields(const QString &tableName, const QString &indexText)
{
    QStringList names;
    // Split at semicolons, trimmed, blanks dropped: " a; ;b;" gives a and b. The trailing
    // semicolon has to pass, since TipsSendValue adds one to each field picked for the index.
    for (const QString &name : indexText.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    if (names.isEmpty() || tableName.isEmpty() || !m_cell)
        return;
    QStringList fields;
    // A table whose fields cannot be read is judged when it opens.
    if (!ListTableFields(m_cell->GetDatabaseName(), tableName, fields))
        return;
    // Case does not count here, unlike in the dictionary merge. The first name not found ends the
    // check, and the message carries it with the whole index text.
    for (const QString &name : std::as_const(names))
        if (!fields.contains(name, Qt::CaseInsensitive))
            throw Exception(kUnknownIndexField.arg(indexText, name, tableName));
}

void TCellDesignDlg::StoreFieldProps()
{
    // Needs a cell, which OKClick has checked. The old properties go in either case, so a list
    // with nothing selected leaves the cell with none.
    m_cell->ClearFieldProps();
    bool anySelected = false;
    for (int i = 0; i < m_fields->Count() && !anySelected; ++i)
        anySelected = m_fields->GetProp(i)->SELECTED();
    if (!anySelected)
        return;
    // The chosen entries go to the cell in list order; the others stay with the dialog.
    for (int i = 0; i < m_fields->Count();) {
        // Extract takes the entry out and the next one slides into place i, so i moves on only
        // past an entry that stays. With A and C selected in A, B, C, the cell gets A and C and
        // the dialog keeps B.
        if (m_fields->GetProp(i)->SELECTED())
            m_cell->FIELDPROPS()->AddProp(m_fields->Extract(i));
        else
            ++i;
    }
    FieldList->refresh();
}

void TCellDesignDlg::OKClick(QObject *Sender)
{
    // With nothing to store the dialog closes as rejected, so an OK without changes looks like a
    // cancel to the caller.
    if (!m_changed || !m_cell) {
        done(QDialog::Rejected);
        return;
    }
    // The default index is the first field in list order, selected or not.
    if (IndexFields->text().isEmpty() && m_fields->Count() > 0)
        IndexFields->setText(m_fields->GetProp(0)->NAME());
    // The index goes first: a refused one must leave the cell as it was.
    checkIndexFields(TableName->text(), IndexFields->text());
    try {
        // The setter can refuse the index by throwing; whatever it throws, the user gets the one
        // message about incompatible link fields.
        m_cell->SetINDEXFIELDS(IndexFields->text());
    } catch (const std::exception &) {
        throw Exception(kIndexRefused);
    }
    // The flag is cleared as it is used, so a second OK, after the designer below was cancelled,
    // does not reset the ID again.
    if (appRuntime().TableChanged) {
        m_cell->ResetCellID();
        appRuntime().TableChanged = false;
    }
    m_cell->SetDataSetName(TableName->text());
    m_cell->SetFILTER(Filter->text());
    StoreFieldProps();
    m_cell->SetTEMPLATE(Template->currentText());
    // Comes once table, filter, fields and template are all in place.
    m_cell->Reset();
    // A call without a sender stores the cell but skips the detail step and closes as rejected;
    // the OK button passes itself.
    if (!Sender) {
        done(QDialog::Rejected);
        return;
    }
    if (!TableName->text().isEmpty() && m_detailVariant) {
        appRuntime().DetailTableName = TableName->text();
        // 取消 in the question about another program's store of the detail goes on editing it, with
        // the fields chosen (now the detail's) listed again.
        if (!ShowMasterDetailDesigner(m_cell, appRuntime().DetailMasterCellID, false, m_skinEngine)) {
            // The table is the cell's own by now, so the stored fields come first, as they were
            // set, and the other dictionary fields follow unselected. StoreFieldProps had moved
            // the chosen ones out of the list.
            LoadFieldProps(TableName->text());
            return;
        }
    }
    done(QDialog::Accepted);
}

// Ctrl+F offers the fields in each edit passed here; Ctrl+H for operators and Ctrl+P for functions
// work in the filter alone. True means the key is used up and the edit does not get it.
bool TCellDesignDlg::pickListKey(QLineEdit *edit, QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    const int key = event->key();
    if (key == Qt::Key_F) {
        Tips->Popup(edit, nullptr, true, kFieldKind);
        return true;
    }
    if (edit != Filter)
        return false;
    if (key == Qt::Key_H) {
        Tips2->PopupAtCaret(edit, nullptr);
        return true;
    }
    if (key == Qt::Key_P) {
        Tips->Popup(edit, nullptr, true, kFunctionKind);
        return true;
    }
    return false;
}

bool TCellDesignDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == TableName && isEnterKey(key)) {
        // Enter takes the typed table; it does not confirm the dialog.
        if (TableName->isModified()) {
            // Typing sets the modified mark and setText clears it, so Enter on an untouched name
            // does not reload the list and lose the choices made in it.
            const QString name = TableName->text();
            // Cleared before the load, so pressing Enter again after a failed load does not repeat
            // it until the name is edited.
            TableName->setModified(false);
            qiv::ui::guarded(this, [&] { SetTableName(name); });
        }
        return true;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && edit != TableName && pickListKey(edit, key))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TCellDesignDlg::TipsGetItems(int Kind, QStringList &List)
{
    // Offers the working list in its present order, unselected fields included.
    if (Kind == kFieldKind) {
        for (int i = 0; i < m_fields->Count(); ++i)
            List << m_fields->GetProp(i)->NAME();
    } else if (Kind == kFunctionKind) {
        GetFunctionList(List);
    }
}

void TCellDesignDlg::TipsSendValue(int Kind, QString &S)
{
    // Picks for the index chain up as "A;B;", while a field picked for the filter goes in bare. A
    // function gets a colon in front, so "F" becomes ":F".
    if (Kind == kFieldKind && IndexFields->hasFocus())
        S += QLatin1Char(';');
    else if (Kind == kFunctionKind)
        S.prepend(QLatin1Char(':'));
}

void TCellDesignDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored;
    // the dialog then keeps its place and its menu.
    if (event->spontaneous())
        return;
    // Centred on the main window, as the program's dialogs are.
    if (QWidget *main = TApplication::instance()->MainForm(); main && main->isVisible())
        move(main->frameGeometry().center() - rect().center());
    // The details are read on showing and not in SetCell, so a dialog that is only loaded never
    // reads them.
    if (m_cell)
        qiv::ui::guarded(this, [this] { LoadDetailMenu(); });
}

void TCellDesignDlg::clearDetailMenu()
{
    // The map is emptied before the cells are deleted, so no lookup can hand out a cell on its way
    // out. Clearing the menu deletes the actions that were the map's keys.
    const QHash<QAction *, TTableCell *> cells = std::exchange(m_detailCells, {});
    PopupMenu2->clear();
    qDeleteAll(cells);
    m_chosenItem = nullptr;
}

void TCellDesignDlg::LoadDetailMenu()
{
    clearDetailMenu();
    if (!m_cell)
        return;
    const QList<qiv::shell::MasterDetailLink> rows =
        qiv::shell::MasterDetailLinks::platform().rowsOf(m_cell->GetDataSetName(), m_cell->GetCellID());
    for (const qiv::shell::MasterDetailLink &row : rows) {
        // The unique_ptr holds the cell until its row is read in full. A row that throws loses its
        // cell and is reported by its alias, and the loop goes on with the next.
        auto detail = std::make_unique<TTableCell>();
        detail->SetISMASTERDETAIL(true);
        try {
            if (!row.detail.isEmpty()) {
                QByteArray bytes = qiv::vcl::decompressBytes(row.detail);
                // The buffer works on bytes in place, so bytes has to outlive the reader.
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                TReader reader(&buffer);
                detail->Load(reader);
            }
            if (qiv::core::hasLayout(row.layout))
                detail->SetDESIGNSTREAM(qiv::vcl::decompressBytes(row.layout));
            qiv::shell::MasterDetailLinks::keepRowRead(*detail, row);
        } catch (const std::exception &e) {
            qiv::ui::showException(this, QStringLiteral("副表“%1”读不出来：").arg(row.alias) + qiv::ui::exceptionMessage(e));
            continue;
        }
        QAction *item = PopupMenu2->addAction(row.alias);
        item->setCheckable(true);
        // From here the map owns the cell, and clearDetailMenu deletes it.
        m_detailCells.insert(item, detail.release());
    }
    lblDetail2->setVisible(!m_detailCells.isEmpty());
}

TTableCell *TCellDesignDlg::detailCellOf(QAction *Item) const
{
    // Null for an item the map does not hold.
    return m_detailCells.value(Item);
}

TTableCell *TCellDesignDlg::chosenDetail() const
{
    return m_chosenItem ? m_detailCells.value(m_chosenItem) : nullptr;
}

void TCellDesignDlg::DetailItemClick(QAction *Item)
{
    if (!Item || !m_detailCells.contains(Item))
        return;
    // The items form no exclusive group, so the others are unchecked by hand.
    for (QAction *other : PopupMenu2->actions())
        other->setChecked(other == Item);
    m_chosenItem = Item;
    TTableCell *detail = m_detailCells.value(Item);
    if (!detail || !m_cell)
        return;
    // Master name, master cell ID and database are set before Design runs: a detail dialog reads
    // the ID from the runtime state when it is confirmed, and ExecuteDetailCellDesignDlg refuses a
    // cell without a database name.
    detail->SetMASTERNAME(m_cell->GetDataSetName());
    appRuntime().DetailMasterCellID = m_cell->GetCellID();
    detail->SetDatabaseName(appDatabases().SysDatabaseName);
    detail->Design(appLook().AppSkinEngine);
}

bool ExecuteCellDesignDlg(TTableCell *Cell, bool Show, TSeSkinEngine *SkinEngine)
{
    // False stands alike for a refused cell, a cancel and an OK without changes.
    if (!Cell || Cell->GetDatabaseName().isEmpty())
        return false;
    TCellDesignDlg dialog;
    dialog.setSkinEngine(SkinEngine);
    dialog.SetCell(Cell);
    // Without showing, the cell has still been loaded, with what SetCell does to its data set, and
    // the result is true.
    if (!Show)
        return true;
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return dialog.exec() == QDialog::Accepted;
}

bool ExecuteDetailCellDesignDlg(TTableCell *Cell, bool Show, TSeSkinEngine *SkinEngine)
{
    if (!Cell || Cell->GetDatabaseName().isEmpty())
        return false;
    TCellDesignDlg dialog;
    // Declared after the dialog and so destroyed before it: the global never points at a dialog
    // that is gone.
    const DetailDesignScope scope(&dialog);
    dialog.setSkinEngine(SkinEngine);
    dialog.SetCell(Cell);
    if (!Show)
        return true;
    dialog.showDetailVariant();
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return dialog.exec() == QDialog::Accepted;
}

TCellDesignDlg *DetailDesignDlg()
{
    // Null while no detail dialog is in use.
    return g_detailDesignDlg;
}

namespace qiv::designtools {

void installCellDesignDialogs()
{
    // The core opens both dialogs through these hooks, so they have to be installed before a cell
    // is designed. They take the cell by reference, which rules out a null cell on this path.
    qiv::core::TableCellHost host;
    host.executeCellDesignDlg = [](TTableCell &cell, bool shown, TSeSkinEngine *skin) {
        return ExecuteCellDesignDlg(&cell, shown, skin);
    };
    host.executeDetailCellDesignDlg = [](TTableCell &cell, bool shown, TSeSkinEngine *skin) {
        return ExecuteDetailCellDesignDlg(&cell, shown, skin);
    };
    qiv::core::setTableCellHost(std::move(host));
}

} // namespace qiv::designtools
