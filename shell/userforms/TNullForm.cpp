#include "shell/userforms/TNullForm.h"

#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "shell/entryform/ControlEventRoute.h"
#include "shell/entryform/StageFocusWalk.h"

#include "designer/stage/TDsnStage.h"

#include "controls/grid/TDBGrid.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"

#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/RequiredHook.h"
#include "core/SheetHost.h"
#include "core/Pinyin.h"
#include "core/TEvent.h"
#include "core/TUserDefinedCell.h"
#include "core/TWaitCursor.h"
#include "core/TableCellHost.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPS3CompExec.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Codec.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/vcl/TApplication.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace {

void nativeReadonly(qiv::pascal::NativeCall &c)
{
    qiv::shell::setCellReadOnly(qiv::core::currentCell().cell(), c.arg(0).i != 0);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A new record whose fields are all still empty: nothing to keep, nothing to add after it.
bool isBlankNewRecord(TDataSet &ds)
{
    if (ds.State() != dsInsert)
        return false;
    ds.UpdateRecord();
    for (TField *field : ds.Fields()->list())
        if (!field->IsNull())
            return false;
    return true;
}

} // namespace

const QString &TNullForm::templateName()
{
    static const QString name = QStringLiteral("自定义窗体");
    return name;
}

TNullForm::TNullForm(QWidget *Owner, TCustomDBCell *ACell) : TCellDataForm(Owner, ACell)
{
    setObjectName(QStringLiteral("NullForm"));
    // One free page: no grid page and no page buttons.
    Book->removeTab(Book->indexOf(GridPage));
    GridPage->hide();
    buildToolBar();

    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetOnFilterRecord([this](TDataSet *ds, bool &accept) { Query1FilterRecord(ds, accept); });
    DataSource7 = new TDataSource(this);
    DataSource7->setObjectName(QStringLiteral("DataSource7"));
    DataSource7->SetDataSet(Query1);
    TTable **tables[] = {&Table3, &Table4, &Table5, &Table6};
    TDataSource **sources[] = {&DataSource3, &DataSource4, &DataSource5, &DataSource6};
    for (int i = 0; i < 4; ++i) {
        *tables[i] = new TTable(this);
        (*tables[i])->setObjectName(QStringLiteral("Table%1").arg(i + 3));
        *sources[i] = new TDataSource(this);
        (*sources[i])->setObjectName(QStringLiteral("DataSource%1").arg(i + 3));
        (*sources[i])->SetDataSet(*tables[i]);
    }

    QToolButton *dataButton = captionButton(ResetButton);
    dataButton->setText(QStringLiteral("数据"));
    dataButton->setToolTip(QStringLiteral("编辑数据"));
    disconnect(dataButton, &QToolButton::clicked, nullptr, nullptr);
    connect(dataButton, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { CaptionbtnButtons3Click(); }); });
}

TNullForm::~TNullForm() = default;

void TNullForm::buildToolBar()
{
    PanelToolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto *bar = static_cast<QHBoxLayout *>(PanelToolBar->layout());
    while (bar->count() > 0)
        delete bar->takeAt(0);
    for (QWidget *w : {static_cast<QWidget *>(SeSkinSpeedButton1), static_cast<QWidget *>(SeSkinSpeedButton2),
                       static_cast<QWidget *>(DBNavigator1), static_cast<QWidget *>(actionButton(First)),
                       static_cast<QWidget *>(actionButton(Last)), static_cast<QWidget *>(actionButton(Edit))})
        w->hide();
    reportBut = new QToolButton(PanelToolBar);
    reportBut->setObjectName(QStringLiteral("reportBut"));
    reportBut->setText(QStringLiteral("▾"));
    reportBut->setToolTip(QStringLiteral("打印更多"));
    reportBut->setAutoRaise(true);
    btnSetReport->SetHint(QStringLiteral("打印"));
    btnFind->SetHint(QStringLiteral("查找"));
    btnClose->SetHint(QStringLiteral("退出"));
    btnSetDefault->SetHint(QStringLiteral("默认"));
    const QList<QWidget *> order = {
        actionButton(Prior), actionButton(Next),   nullptr,      actionButton(Insert), actionButton(Delete), nullptr,
        actionButton(Post),  actionButton(Cancel), actionButton(Refresh), btnSetDefault, nullptr,     btnSetReport,
        reportBut,           btnFind,              nullptr,      btnClose};
    for (QWidget *w : order) {
        if (!w) {
            bar->addWidget(divider(PanelToolBar));
            continue;
        }
        w->show();
        bar->addWidget(w);
    }

    ReportPopup = new QMenu(this);
    ReportPopup->setObjectName(QStringLiteral("ReportPopup"));
    const QStringList captions = {QStringLiteral("打印表单"), QStringLiteral("打印表单(多)"), QStringLiteral("打印Excel报表")};
    for (int i = 1; i <= 9; ++i) {
        QAction *item = ReportPopup->addAction(i <= 3 ? captions[i - 1] : QStringLiteral("打印Excel报表%1").arg(i - 3));
        item->setObjectName(QStringLiteral("reportitem%1").arg(i));
        // The further Excel items wait until a script shows them.
        item->setVisible(i <= 3);
        connect(item, &QAction::triggered, this, [this, item, i] {
            qiv::ui::guarded(this, [&] {
                if (i == 1)
                    reportitem1Click();
                else if (i == 2)
                    reportitem2Click();
                else
                    ReportItemClick(item);
            });
        });
    }
    connect(reportBut, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { reportButClick(); }); });
}

bool TNullForm::hasTable() const
{
    TCustomDBCell *cell = CELL();
    return cell && cell->DATASET() && !cell->GetDataSetName().isEmpty();
}

int TNullForm::PrepareData()
{
    if (!hasTable())
        return 1;
    TTableCell *cell = tableCell();
    if (!cell || cell->GetDatabaseName().isEmpty())
        return 3;
    try {
        return prepareFields(false, false) ? 1 : 3;
    } catch (const std::exception &e) {
        // A table named but not opened is said, not passed over: the administrator chose it.
        qiv::ui::showException(this, e);
        return 3;
    }
}

void TNullForm::RefreshFilter()
{
    if (hasTable())
        TCellDataForm::RefreshFilter();
}

void TNullForm::FormShow()
{
    // Current before OnBeforeFormShow, so that event's Readonly already acts on this cell.
    qiv::core::currentCell().setCell(CELL());
    if (hasTable()) {
        TNodeForm::FormShow();
        return;
    }
    // Without a table there are no fields to lay out, but what the administrator designed on the
    // free page is shown: hidden, it would be written over by the next design and lost.
    TWaitCursor wait;
    QPointer<TNullForm> self(this);
    runCellEvent(QStringLiteral("OnBeforeFormShow"));
    if (!self)
        return;
    Captionbtn->setVisible(appUser().IsAdmin);
    applyTemplateProps();
    loadStoredLayout();
    runFormShowEvent();
}

void TNullForm::applyTemplateProps()
{
    try {
        TNodeForm::applyTemplateProps();
    } catch (const std::exception &) {
        // Stored properties that no longer read leave the components as they were made.
    }
}

void TNullForm::CaptionbtnButtons3Click()
{
    // Hidden buttons are not the only guard: scripts and keys reach the handlers too.
    if (!appUser().IsAdmin)
        return;
    TTableCell *cell = tableCell();
    if (!cell || hasTable())
        return;
    qiv::core::required(qiv::core::tableCellHost().executeCellDesignDlg, "TableCellHost::executeCellDesignDlg");
    if (auto *userCell = qobject_cast<TUserDefinedCell *>(cell))
        userCell->DesignNullForm(SKINENGINE());
    else
        cell->Design(SKINENGINE());
    if (!hasTable())
        return;
    // The form's source and its record actions follow the table just chosen.
    TDataSet *ds = cell->DATASET();
    DataSource1->SetDataSet(ds);
    ds->Close();
    // The page laid out now is the one the node opens with from now on: automatic fields under
    // the node's title, as the opening lays it out.
    if (PrepareData() == 1 && layoutStream().isEmpty())
        showTitleLabel();
}

void TNullForm::reportButClick()
{
    ReportPopup->popup(QCursor::pos());
}

void TNullForm::reportitem1Click()
{
    printForm(false);
}

void TNullForm::reportitem2Click()
{
    printForm(true);
}

void TNullForm::printForm(bool allRecords)
{
    const auto &printForm = qiv::core::required(qiv::core::sheetHost().printForm, "SheetHost::printForm");
    TCustomDBCell *cell = CELL();
    printForm(ScrollBox1 ? static_cast<QWidget *>(ScrollBox1) : this, cell ? cell->DATASET() : nullptr, allRecords);
}

void TNullForm::ReportItemClick(QObject *Sender)
{
    if (!Sender)
        return;
    const QString name = Sender->objectName().trimmed() + QStringLiteral(".OnClick");
    // The workbook report is the node's script's work: without one the item says so instead of
    // doing nothing.
    TCustomDBCell *cell = CELL();
    const TEvent *event = cell ? cell->GetCreatedEvent(name) : nullptr;
    if (!event || event->GetText().trimmed().isEmpty()) {
        const auto *action = qobject_cast<const QAction *>(Sender);
        qiv::ui::messageBox(this, QStringLiteral("nullForm.noReportScript"),
                            QStringLiteral("“%1”由节点的脚本打印，这个节点还没有它的脚本（%2）：请管理员在设计中为它编写。")
                                .arg(action ? action->text() : Sender->objectName(), name),
                            QStringLiteral("打印"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
        return;
    }
    runCellEvent(name);
}

void TNullForm::Query1FilterRecord(TDataSet *DataSet, bool &Accept)
{
    if (scriptShared().PyText.isEmpty() || !DataSet || DataSet->Fields()->Count() == 0) {
        Accept = true;
        return;
    }
    const QString search = scriptShared().PyText.trimmed().toUpper();
    const QString text = DataSet->Fields()->Fields(0)->AsString();
    // A final among the letters means a spelling, not initials: compare with the full pinyin.
    const QString key = HasPinyinFinal(qiv::text::toAnsi(search.toLower())) ? LookupPinyin(text).toString()
                                                                            : GetPinyinInitials(text);
    Accept = key.startsWith(search);
}

void TNullForm::AOnKeyPress(QObject *Sender, QChar &Key)
{
    const QString name = Sender ? Sender->objectName().trimmed() : QString();
    const QChar typed = Key;
    {
        // The script reads and replaces the character through Key and SetKey.
        QScopedValueRollback<QChar> keep(scriptShared().KeyChar, typed);
        QPointer<QObject> sender(Sender);
        runCellEvent(name + QStringLiteral(".OnKeyPress"));
        Key = scriptShared().KeyChar;
        if (!sender)
            Key = QChar();
    }
    scriptShared().KeyChar = QChar();
    if (Key == typed || Key.isNull())
        return;
    // Another character: the control receives it instead of the one typed.
    if (auto *w = qobject_cast<QWidget *>(Sender)) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(Key));
        QCoreApplication::sendEvent(w, &commit);
    }
    Key = QChar();
}

void TNullForm::AOnCellClick(QObject *Column)
{
    QScopedValueRollback<QPointer<QObject>> clicked(m_clickedColumn, QPointer<QObject>(Column));
    TNodeForm::AOnCellClick(Column);
}

QList<qiv::shell::FormScriptObject> TNullForm::scriptObjects()
{
    return {{"Application", "TApplication", TApplication::instance()},
            {"Self", "TForm", this},
            {"Cell", "TTableCell", CELL()},
            {"Column", "TColumnEh", m_clickedColumn.data()},
            {"MainTable", "TAdoCellTable", dataSet()}};
}

void TNullForm::DeclareScriptObjects(TIFPSPascalCompiler &ACompiler)
{
    QStringList taken = qiv::shell::declareFormObjects(ACompiler, scriptObjects());
    declareReDesign(ACompiler);
    ACompiler.DeclareFunction({nativeReadonly, nullptr}, "procedure Readonly(value: Boolean);");
    declareComponents(ACompiler, taken << QStringLiteral("REDESIGN") << QStringLiteral("READONLY"));
}

// Keys ----------------------------------------------------------------------------------------

bool TNullForm::handlePreviewKey(QWidget *AFocus, QKeyEvent *AEvent)
{
    // A control with a key handler of its own gets its keys unchanged.
    if (ControlEventRoute *route = ControlEventRoute::find(AFocus);
        route && !route->handlerName(QStringLiteral("OnKeyPress")).isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = AEvent->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter || (mods != Qt::NoModifier && mods != Qt::ShiftModifier))
        return TNodeForm::handlePreviewKey(AFocus, AEvent);
    // A memo takes Enter as a new line.
    if (qobject_cast<TNewDBMemo *>(AFocus))
        return false;
    const QList<QWidget *> controls = qiv::shell::walkableControls(DsnStage1);
    const int at = qiv::shell::walkIndexOf(controls, AFocus);
    // Enter outside the page (a toolbar button) does what it does there.
    if (at < 0)
        return false;
    const bool forward = mods == Qt::NoModifier;
    const int to = forward ? (at + 1) % controls.size() : (at + controls.size() - 1) % controls.size();
    QWidget *left = controls[at];
    QWidget *next = controls[to];
    QPalette p = left->palette();
    p.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    left->setPalette(p);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Round past the last control: on to the next record.
    if (forward && to <= at)
        advanceRecord();
    // Selected once the record moved: the new record's text replaced what was there.
    if (auto *edit = qobject_cast<QLineEdit *>(next))
        edit->selectAll();
    return true;
}

void TNullForm::advanceRecord()
{
    TDataSet *ds = dataSet();
    if (!ds || !ds->Active())
        return;
    // A record being added that holds nothing yet stays for the entry: walking past it must not
    // pile up empty records.
    if (isBlankNewRecord(*ds))
        return;
    ds->Next();
    if (!ds->Eof())
        return;
    ds->Append();
    // The page's fields turn blue to show the record is a new one.
    for (QWidget *w : DsnStage1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel *>(w))
            continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Text, QColor(0, 0, 0xFF));
        w->setPalette(p);
    }
}
