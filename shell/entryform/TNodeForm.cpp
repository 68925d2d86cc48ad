/*
 * Runs a database node's record form: a book with a designed page and a grid page, a toolbar of
 * record actions, and the scripts of the cell behind it. prepareFields opens the dataset and,
 * where no layout is stored, generates the controls. Execute applies the filter and shows the form
 * modally; the first show event runs FormShow, which loads a stored layout and fires the show
 * scripts. FormClose refuses during design mode and stores a changed design before it releases the
 * data source. A script can end the form, which is why the longer sequences hold a QPointer to it.
 */
#include "shell/entryform/TNodeForm.h"

#include "shell/dialogs/FindFilter.h"
#include "shell/entryform/CheckMarkCell.h"
#include "shell/entryform/ControlEventRoute.h"
#include "shell/entryform/FormGridBook.h"
#include "shell/entryform/FormScriptObjects.h"
#include "shell/entryform/FormTitleLabel.h"
#include "shell/entryform/HandleDataSetKey.h"
#include "platform/widgets/db/RefusedChanges.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/entryform/StageFocusWalk.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "designer/stage/TDsnStage.h"

#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/db/TDataSetAction.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/std/TCustomAdvButtonEdit.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/vcl/ControlAlign.h"

#include "core/CurrentCell.h"
#include "core/DesignStore.h"
#include "core/EventDesignerHook.h"
#include "core/GlobalState.h"
#include "core/RequiredHook.h"
#include "core/SheetHost.h"
#include "core/HasLayout.h"
#include "core/QueryDialogHost.h"
#include "core/ReportFileDialog.h"
#include "core/ReportHost.h"
#include "core/TCustomDBCell.h"
#include "core/TFieldProp.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"
#include "core/TWaitCursor.h"
#include "core/TemplateProps.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPS3CompExec.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/EventBindings.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TWriter.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>
#include <QtCore/QEventLoop>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <iterator>
#include <utility>

namespace {

// A control where a value of the record is typed or chosen: bound to a field the record lets
// change, and not itself read-only (a drop-down list is chosen from, so it counts).
bool takesTyping(QWidget *control, TDataSet *dataSet)
{
    // Read through Qt's property system, so editors of unrelated classes are handled alike. A
    // control without a DataField property gives an invalid QVariant, hence an empty name, and is
    // turned away below.
    const QString fieldName = control->property("DataField").toString();
    if (fieldName.isEmpty() || !dataSet)
        return false;
    const TField *field = dataSet->FindField(fieldName);
    // Calculated and lookup fields are not fkData. A field can also be read-only because
    // applyColumnEditability made it so when its grid column was entered.
    if (!field || field->ReadOnly() || field->FieldKind() != fkData)
        return false;
    // This test has to come before the ReadOnly one: a drop-down list can report ReadOnly because
    // its text is not typed, and it would then be passed over although a value can be chosen in
    // it.
    if (qobject_cast<TCustomAdvButtonEdit *>(control))
        return true;
    return !control->property("ReadOnly").toBool();
}

// The cells whose scripts asked for a fresh layout at their node's next showing.
QList<QPointer<const TCustomDBCell>> &redesignRequests()
{
    // One list for all node forms of the program, made at the first call. It holds QPointers, so
    // an entry whose cell is freed turns null instead of dangling, and RequestRedesign drops it
    // later.
    static QList<QPointer<const TCustomDBCell>> requests;
    return requests;
}

// The rows here, in the two tables below and in the make table of buildActions are matched by
// position with the RecordAction values that index m_actions. A new action goes into the same
// place in each of them; the static_asserts compare lengths, not order.
const char *const kActionNames[] = {"DataSetFirst1", "DataSetPrior1", "DataSetNext1", "DataSetLast1", "DataSetInsert1",
                                    "DataSetEdit1",  "DataSetPost1",  "DataSetCancel1", "DataSetDelete1", "DataSetRefresh1"};
const char *const kActionButtons[] = {"aFirst", "aPrior", "aNext", "aLast", "aInsrt",
                                      "aEdit",  "aPost",  "aCancel", "aDelete", "aRefresh"};
const QString kActionCaptions[] = {QStringLiteral("&第一条"), QStringLiteral("&上一条"), QStringLiteral("&下一条"),
                                   QStringLiteral("&最后"),   QStringLiteral("&新增"),   QStringLiteral("&编辑"),
                                   QStringLiteral("&保存"),   QStringLiteral("&取消"),   QStringLiteral("&删除"),
                                   QStringLiteral("&刷新")};
static_assert(std::size(kActionNames) == TNodeForm::ActionCount && std::size(kActionButtons) == TNodeForm::ActionCount);

// Text and tooltip of one caption button. Its row in kCaptionButtons is also its index in
// m_captionButtons, which is addressed by EventsButton, DesignButton and the like, so rows and
// enumerators must keep the same order.
struct CaptionButtonText
{
    QString caption;
    QString hint;
};
const CaptionButtonText kCaptionButtons[] = {
    {QStringLiteral("事件"), QStringLiteral("编辑事件")},
    {QStringLiteral("设计"), QStringLiteral("窗体设计")},
    {QStringLiteral("工具条"), QStringLiteral("工具条（F11）")},
    {QStringLiteral("恢复"), QStringLiteral("恢复窗体布局")},
    {QStringLiteral("Excel"), QStringLiteral("Excel模板")},
};
static_assert(std::size(kCaptionButtons) == TNodeForm::CaptionButtonCount);

const QString kConfirmCaption = QStringLiteral("请求确认");

bool isIdentifier(const QString &name)
{
    // "Edit1" passes; "1Edit", "my-edit" and a name in Chinese characters do not. Names that pass
    // are plain ASCII, so declareComponents can turn them into Latin-1 without loss.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Bound to the cell whose scripts are compiled; the cell outlives the run of its script.
void nativeReDesign(qiv::pascal::NativeCall &c)
{
    // c.data is the cell pointer that declareReDesign registered with the function, so the request
    // goes to the cell whose script was compiled, whichever cell is current by then. Nothing
    // changes on the open form; the next FormShow for that cell takes the request.
    TNodeForm::RequestRedesign(static_cast<const TCustomDBCell *>(c.data));
}

void nativeReadonly(qiv::pascal::NativeCall &c)
{
    // Unlike ReDesign, this function carries no cell of its own: it acts on the current cell,
    // which FormShow sets.
    TNodeForm::SetCurrentReadOnly(c.arg(0).i != 0);
}

} // namespace

// The designed controls are made when the form shows: the cell's dataset events wait for them.
TNodeForm::TNodeForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell, true)
{
    // The pages, actions and buttons have to exist before the cell is connected: the data source
    // is handed to each entry of m_actions, and its events call updateActions and focusNewRecord,
    // which work on them.
    buildForm();
    Book->setCurrentWidget(FormPage);
    if (TCustomDBCell *cell = CELL()) {
        DataSource1 = new TDataSource(this);
        DataSource1->setObjectName(QStringLiteral("DataSource1"));
        DataSource1->SetDataSet(cell->DATASET());
        DataSource1->OnStateChange = [this](QObject *) {
            updateActions();
            focusNewRecord();
        };
        DataSource1->OnDataChange = [this](QObject *, TField *) { updateActions(); };
        for (TDataSetAction *a : std::as_const(m_actions))
            a->SetDataSource(DataSource1);
        // The cell outlives its forms: the handlers it keeps check that this form is still there.
        QPointer<TNodeForm> self(this);
        // Scripts get their objects in two steps: this handler declares the names while a script
        // is compiled, and the next one ties the declared names to live instances in the engine.
        cell->ONIMPORTUSERVAR = [self](TIFPSPascalCompiler &c) {
            if (self)
                self->DeclareScriptObjects(c);
        };
        cell->ONSETUSERVARTOINSTANCE = [self](TIFPS3CompExec &e) {
            if (self)
                self->BindScriptObjects(e);
        };
    }
    // They stay off until updateActions asks each action about the dataset again, which
    // prepareFields does once the dataset is open.
    for (TDataSetAction *a : std::as_const(m_actions))
        a->SetEnabled(false);
    // Key preview: the form sees its controls' keys before they do.
    qApp->installEventFilter(this);
    ONCLOSE = [this](QObject *, TCloseAction &Action) {
        // Starts true, so if FormClose throws and guarded lets this handler go on, the form closes
        // instead of staying open for good. m_closeRefused passes the answer on to Stop, which
        // must not hide a form whose close was refused.
        bool closes = true;
        qiv::ui::guarded(this, [&] { closes = FormClose(); });
        Action = closes ? caFree : caNone;
        m_closeRefused = !closes;
    };
    m_layoutChanged = false;
}

TNodeForm::~TNodeForm()
{
    // The cell closes its dataset when the form goes (~TDBTemplate); by then nothing of this form
    // may hear of it.
    if (DataSource1) {
        DataSource1->OnStateChange = nullptr;
        DataSource1->OnDataChange = nullptr;
    }
    // Only the cell's current form takes the handlers away. If another form has become current
    // meanwhile, the handlers in the cell are that form's, and clearing them would leave its
    // scripts without objects.
    if (TCustomDBCell *cell = CELL(); cell && cell->CURRENTFORM() == this) {
        cell->ONIMPORTUSERVAR = nullptr;
        cell->ONSETUSERVARTOINSTANCE = nullptr;
    }
}

void TNodeForm::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    TitlePanel = new QFrame(this);
    TitlePanel->setObjectName(QStringLiteral("TitlePanel"));
    TitlePanel->setFrameShape(QFrame::StyledPanel);
    auto *titleRow = new QGridLayout(TitlePanel);
    titleRow->setContentsMargins(4, 2, 4, 2);
    titleRow->setHorizontalSpacing(2);
    titleRow->setVerticalSpacing(2);
    m_titleRow = titleRow;
    PanelToolBar = new QFrame(TitlePanel);
    PanelToolBar->setObjectName(QStringLiteral("PanelToolBar"));
    auto *bar = new QHBoxLayout(PanelToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    SeSkinSpeedButton1 = qiv::shell::makeFormButton(PanelToolBar, "SeSkinSpeedButton1", QStringLiteral("表单"));
    SeSkinSpeedButton2 = qiv::shell::makeFormButton(PanelToolBar, "SeSkinSpeedButton2", QStringLiteral("表格"));
    btnSetDefault = qiv::shell::makeFormButton(PanelToolBar, "btnSetDefault", QStringLiteral("默认"), QStringLiteral("设置默认值"));
    btnFind = qiv::shell::makeFormButton(PanelToolBar, "btnFind", QStringLiteral("查找"), QStringLiteral("查找定位记录"));
    btnSetReport = qiv::shell::makeFormButton(PanelToolBar, "btnSetReport", QStringLiteral("打印"));
    btnClose = qiv::shell::makeFormButton(PanelToolBar, "btnClose", QStringLiteral("退出"));
    DBNavigator1 = new TSeSkinNavigator(PanelToolBar);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // The navigator sizes its buttons itself; the toolbar keeps the room they take.
    DBNavigator1->setMinimumSize(DBNavigator1->size());
    for (QWidget *w : {static_cast<QWidget *>(SeSkinSpeedButton1), static_cast<QWidget *>(SeSkinSpeedButton2),
                       static_cast<QWidget *>(btnSetDefault), static_cast<QWidget *>(btnFind),
                       static_cast<QWidget *>(btnSetReport), static_cast<QWidget *>(DBNavigator1)})
        bar->addWidget(w);
    buildActions();
    for (TSeSkinSpeedButton *b : std::as_const(m_actionButtons))
        bar->addWidget(b);
    bar->addWidget(btnClose);
    titleRow->addWidget(PanelToolBar, 0, 0);
    // Column 1 stays empty and takes the spare width, which pushes the caption buttons in column 2
    // to the right edge. fitTitleRow moves them to a second row when the window is too narrow.
    titleRow->setColumnStretch(1, 1);

    Captionbtn = new QFrame(TitlePanel);
    Captionbtn->setObjectName(QStringLiteral("Captionbtn"));
    auto *captionRow = new QHBoxLayout(Captionbtn);
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setSpacing(2);
    // The caption bar's buttons are its own parts, not components that scripts name.
    for (int i = 0; i < CaptionButtonCount; ++i) {
        auto *b = new QToolButton(Captionbtn);
        b->setObjectName(QStringLiteral("Captionbtn%1").arg(i));
        b->setText(kCaptionButtons[i].caption);
        b->setToolTip(kCaptionButtons[i].hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        captionRow->addWidget(b);
        m_captionButtons << b;
    }
    titleRow->addWidget(Captionbtn, 0, 2);
    outer->addWidget(TitlePanel);

    // Names and members are paired by position. The call fills the six pointers, so everything
    // that uses the stage or the grid, such as the popup menu and the grid handlers below, has to
    // come after it.
    qiv::shell::buildFormGridBook(this, this, {"Book", "FormPage", "ScrollBox1", "DsnStage1", "GridPage", "BrowseGrid"},
                                  {Book, FormPage, ScrollBox1, DsnStage1, GridPage, BrowseGrid});
    BrowseGrid->SetFooterColor(10670335);
    outer->addWidget(Book, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char *, void (TNodeForm::*)()> popup[] = {
        {"up", &TNodeForm::CustomItem4Click},       {"down", &TNodeForm::CustomItem5Click},
        {"left", &TNodeForm::CustomItem6Click},     {"right", &TNodeForm::CustomItem7Click},
        {"-", nullptr},                             {"delete", &TNodeForm::CustomItem9Click},
        {"send to back", &TNodeForm::CustomItem10Click}, {"bring to front", &TNodeForm::CustomItem11Click},
    };
    for (const auto &[caption, handler] : popup) {
        // A null handler marks the separator row; it is caught before the connect, whose lambda
        // would otherwise call through a null member pointer.
        if (!handler) {
            PopupMenu1->addSeparator();
            continue;
        }
        QAction *item = PopupMenu1->addAction(QLatin1String(caption));
        // h = handler makes a variable of its own, because C++17 does not let a lambda capture a
        // structured binding by name.
        connect(item, &QAction::triggered, this, [this, h = handler] { qiv::ui::guarded(this, [&] { (this->*h)(); }); });
    }
    DsnStage1->SetCoverMenu(PopupMenu1);

    const auto wire = [this](QToolButton *b, void (TNodeForm::*handler)()) {
        // Handlers may throw, and an exception must not travel through Qt's signal delivery, so
        // each click runs inside guarded.
        connect(b, &QToolButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    wire(SeSkinSpeedButton1, &TNodeForm::SeSkinSpeedButton1Click);
    wire(SeSkinSpeedButton2, &TNodeForm::SeSkinSpeedButton2Click);
    wire(btnFind, &TNodeForm::btnFindClick);
    wire(btnSetReport, &TNodeForm::btnSetReportClick);
    wire(btnClose, &TNodeForm::btnCloseClick);
    wire(m_captionButtons[EventsButton], &TNodeForm::SpeedButton1Click);
    wire(m_captionButtons[DesignButton], &TNodeForm::StartClick);
    wire(m_captionButtons[ToolBarButton], &TNodeForm::CustomItem2Click);
    wire(m_captionButtons[ResetButton], &TNodeForm::CustomItem1Click);
    wire(m_captionButtons[ExcelButton], &TNodeForm::CaptionbtnButtons4Click);
    BrowseGrid->OnColEnter = [this](QObject *) { BrowseGridColEnter(); };
    // Entering the grid applies the current column's editability, as entering a column does.
    BrowseGrid->OnEnter = [this](QObject *) { BrowseGridColEnter(); };
    BrowseGrid->OnDrawColumnCell = [this](QObject *, QPainter &canvas, const QRect &rect, int, TColumn *column, int state) {
        qiv::shell::drawCheckMarkCell(canvas, rect, column, state, BrowseGrid->hasFocus());
    };
    BrowseGrid->OnDblClick = [this](QObject *) { qiv::ui::guarded(this, [&] { BrowseGridDblClick(); }); };
    updatePageButtons();
    // A size that shows a toolbar of this font's text and a few rows of fields.
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 90, fm.height() * 36);
}

// Makes each action together with its toolbar button. The button shares the action's QAction
// through setDefaultAction, so caption, hint and enabled state are kept in one place and
// updateActions need not touch the buttons. All buttons but Cancel's start hidden; their actions
// still run through runAction.
void TNodeForm::buildActions()
{
    using Make = TDataSetAction *(*)(QObject *);
    const Make make[] = {
        [](QObject *o) -> TDataSetAction * { return new TDataSetFirst(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetPrior(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetNext(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetLast(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetInsert(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetEdit(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetPost(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetCancel(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetDelete(o); },
        [](QObject *o) -> TDataSetAction * { return new TDataSetRefresh(o); },
    };
    static_assert(std::size(make) == ActionCount);
    for (int i = 0; i < ActionCount; ++i) {
        TDataSetAction *a = make[i](this);
        a->setObjectName(QLatin1String(kActionNames[i]));
        a->SetCaption(kActionCaptions[i]);
        // The ampersand marks the keyboard mnemonic of a caption and has no place in a hint: "&保存"
        // becomes "保存".
        a->SetHint(QString(kActionCaptions[i]).remove(QLatin1Char('&')));
        // Whoever runs the action (its button, a key, a script), the form shows the state after.
        connect(a, &TDataSetAction::executed, this, [this] { updateActions(); });
        m_actions << a;
        auto *b = new TSeSkinSpeedButton(PanelToolBar);
        b->setObjectName(QLatin1String(kActionButtons[i]));
        b->setDefaultAction(a->qaction());
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setVisible(RecordAction(i) == Cancel);
        m_actionButtons << b;
    }
    // Refreshing shows the form's records again, without a filter the user set by finding.
    connect(m_actions[Refresh], &TDataSetAction::executing, this, [](TDataSet *ds) { qiv::shell::clearFindFilter(*ds); });
}

QAction *TNodeForm::action(RecordAction which) const
{
    // value() gives null for an index outside the list, so a form whose actions are not there
    // yields no QAction instead of a read past the end.
    TDataSetAction *a = m_actions.value(which);
    return a ? a->qaction() : nullptr;
}

TCustomDBCell *TNodeForm::stageCell(const TDsnStage *) const
{
    return CELL();
}

QLabel *TNodeForm::titleLabel() const
{
    return m_titleLabel;
}

TDataSet *TNodeForm::dataSet() const
{
    return CELL() ? CELL()->DATASET() : nullptr;
}

bool TNodeForm::runAction(RecordAction which)
{
    TDataSetAction *a = m_actions.value(which);
    return a && a->Execute();
}

// Each action enabled as the dataset's state allows it.
void TNodeForm::updateActions()
{
    for (TDataSetAction *a : std::as_const(m_actions))
        a->Update();
}

void TNodeForm::focusNewRecord()
{
    TDataSet *ds = dataSet();
    // m_inserting holds the state last seen, so only the change into dsInsert moves the focus.
    // Browse to insert gives started = true; a further state event while still inserting gives
    // false and leaves the user's focus alone; posting or cancelling clears the flag for the next
    // new record. It is updated before the early return, so it stays right while the form is
    // hidden or the grid page is in front.
    const bool inserting = ds && ds->State() == dsInsert;
    const bool started = inserting && !m_inserting;
    m_inserting = inserting;
    // A new record starts in its first field, not in the one the last record was left in.
    if (!started || !isVisible() || Book->currentWidget() != FormPage)
        return;
    // The order is that of the focus chain, so the first field is the first one the focus would
    // reach, not necessarily the topmost. Controls that show fixed or calculated values are passed
    // over.
    for (QWidget *control : qiv::shell::walkableControls(DsnStage1)) {
        if (!takesTyping(control, ds))
            continue;
        control->setFocus(Qt::OtherFocusReason);
        // With the text selected, typing replaces a default value instead of adding to it.
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->selectAll();
        return;
    }
}

void TNodeForm::moveToLast()
{
    if (TDataSet *ds = dataSet(); ds && ds->Active())
        ds->Last();
}

QByteArray TNodeForm::layoutStream() const
{
    // Any cell but a table cell gives an empty stream here, which callers treat as "no layout
    // stored". A form over another kind of cell has to override this method and setLayoutStream
    // together.
    auto *table = qobject_cast<TTableCell *>(CELL());
    return table ? table->DESIGNSTREAM() : QByteArray();
}

QByteArray TNodeForm::stageLayout() const
{
    // Writes the stage as it stands, the title label included. Errors pass to the caller:
    // StartClick drops them and FormClose shows them, and both leave the layout stored before
    // untouched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DsnStage1->SaveToStream(buffer);
    return buffer.data();
}

void TNodeForm::setLayoutStream(const QByteArray &AStream)
{
    if (auto *table = qobject_cast<TTableCell *>(CELL()))
        table->SetDESIGNSTREAM(AStream);
}

// Opens the dataset, connects the form to it and generates the controls when forced or when no
// layout is stored. An entry form passes (true, false), so a failed open just gives false; the
// query form passes (false, false) and reports the error itself; a reset passes (false, true) to
// generate controls in spite of a stored layout. With a stored layout and no force, no control is
// made here, because FormShow loads them.
bool TNodeForm::prepareFields(bool ASwallowOpenError, bool AForceAutoLayout)
{
    TCustomDBCell *cell = CELL();
    if (!cell)
        return false;
    if (ASwallowOpenError) {
        try {
            cell->OpenDataset();
        } catch (const std::exception &) {
            // A table that does not open cancels the run without a word.
        }
    } else {
        cell->OpenDataset();
    }
    TDataSet *ds = cell->DATASET();
    // A swallowed open error shows up only here, as a dataset that is missing or not active.
    if (!ds || !ds->Active())
        return false;
    DataSource1->SetDataSet(ds);
    BrowseGrid->SetDataSource(DataSource1);
    DBNavigator1->SetDataSource(DataSource1);
    if (AForceAutoLayout || !qiv::core::hasLayout(layoutStream())) {
        // The order is fixed: adoptDataSource can change only editors that exist, and fitStage
        // measures the places that ArrangeControls has given them.
        cell->CreateControlsAt(DsnStage1);
        adoptDataSource();
        m_autoLayout = true;
        cell->ArrangeControls();
        fitStage();
    }
    markCheckBoxFields();
    updateActions();
    return true;
}

void TNodeForm::markCheckBoxFields()
{
    qiv::shell::markCheckBoxFields(CELL() ? CELL()->FIELDPROPS() : nullptr);
}

// The generated editors show the form's own data source, so that a layout stored from them names
// it and finds it again when it is loaded.
void TNodeForm::adoptDataSource()
{
    TDataSource *cellSource = CELL() ? CELL()->DATASOURCE() : nullptr;
    if (!cellSource || !DataSource1)
        return;
    // Only a control whose source is exactly the cell's own is switched; one bound to another
    // source keeps it.
    for (QWidget *w : DsnStage1->findChildren<QWidget *>()) {
        const QVariant source = w->property("DataSource");
        if (source.isValid() && source.value<TDataSource *>() == cellSource)
            w->setProperty("DataSource", QVariant::fromValue(DataSource1));
    }
}

void TNodeForm::Execute()
{
    // The form releases itself with deleteLater on each way out, so a caller must not rely on it
    // after Execute. The QPointer is tested first because the form may already be gone, for
    // instance after a script ran or the modal showing ended.
    QPointer<TNodeForm> self(this);
    try {
        // A script error still pending stops the form before any filter parameter is asked for.
        // Thrown inside the try, it takes the general branch, which frees the form and passes the
        // error on.
        if (appRuntime().PendingScriptError)
            throw Exception(appRuntime().PendingScriptErrorText);
        RefreshFilter();
    } catch (const EAbort &) {
        // Parameters that were not given open no form.
        if (self)
            self->deleteLater();
        return;
    } catch (...) {
        // A form that does not open is released whatever stopped it.
        if (self)
            self->deleteLater();
        throw;
    }
    ShowModal();
    if (self)
        self->deleteLater();
}

void TNodeForm::Stop(bool MustClose)
{
    // Stop(true) goes straight to the base class; Stop(false) hides the form unless the last close
    // was refused. The flag is cleared in both cases, so one refusal holds back one hide and not
    // the later ones.
    if (MustClose)
        TDBTemplate::Stop(true);
    else if (!m_closeRefused)
        hide();
    // A refused close (design mode still on) leaves the form as it was.
    m_closeRefused = false;
}

void TNodeForm::ArrangeToolBar(TSeSkinNavigator *, QFrame *, QFrame *) {}

void TNodeForm::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TNodeForm::MarkFormParts()
{
    // The walk starts at the parent, so the stage itself does not count as being on the stage: it
    // is marked as a part of the form, while the controls placed on it, at any depth, are left
    // unmarked.
    const auto onStage = [this](const QObject *o) {
        for (const QObject *up = o ? o->parent() : nullptr; up; up = up->parent())
            if (up == DsnStage1)
                return true;
        return false;
    };
    const QList<QObject *> parts = findChildren<QObject *>();
    for (QObject *part : parts)
        if (!DsnStage1 || !onStage(part))
            qiv::vcl::markFormPart(part);
}

void TNodeForm::runCellEvent(const QString &AName)
{
    if (TCustomDBCell *cell = CELL())
        cell->ExecuteEvent(AName);
}

void TNodeForm::runRoutedEvent(const QString &AName)
{
    // The flag is set by routeControlEvent for the length of one handler. While it is set the
    // script is looked for in the detail cell, and without a detail cell the event is dropped, not
    // run in the main cell, where the same name could belong to another script.
    if (!m_routingToDetail)
        runCellEvent(AName);
    else if (TCustomDBCell *detail = routedDetailCell())
        detail->ExecuteEvent(AName);
}

void TNodeForm::applyAdminLook()
{
    Captionbtn->setVisible(appUser().IsAdmin);
}

// The order of the steps matters. OnBeforeFormShow runs before anything is laid out and may end
// the form. A requested redesign comes before the stored layout is looked for, and template
// properties go on before that layout is loaded. ArrangeToolBar follows applyAdminLook, so an
// override can hide the caption buttons again. OnFormShow runs once the controls are in place, so
// that its script can work with them.
void TNodeForm::FormShow()
{
    TWaitCursor wait;
    QPointer<TNodeForm> self(this);
    runCellEvent(QStringLiteral("OnBeforeFormShow"));
    if (!self)
        return;
    // Taken as true until loadStoredLayout finds a layout and switches it off; it decides whether
    // resizing rearranges the controls.
    m_autoLayout = true;
    applyAdminLook();
    TCustomDBCell *cell = CELL();
    if (!cell)
        return;
    qiv::core::currentCell().setCell(cell);
    auto *table = qobject_cast<TTableCell *>(cell);
    if (table && table->ISMAIL()) {
        Book->setCurrentWidget(GridPage);
        SeSkinSpeedButton1->setVisible(false);
        // A mail table is shown as a list with whole rows selected. SetOptions gives the complete
        // set, so an option not named here is off, and with the first page button hidden the user
        // stays on the grid page.
        BrowseGrid->SetOptions(TDBGridOptions() << dgTitles << dgIndicator << dgColumnResize << dgRowSelect << dgAlwaysShowSelection);
        updatePageButtons();
    }
    if (takeRedesignRequest(cell)) {
        // Emptying the stream has to come first, or loadStoredLayout further down would find the
        // old layout and replace the fresh controls with it. The request is taken off the list by
        // the test above, so a script's ReDesign works for one showing.
        setLayoutStream(QByteArray());
        cell->SetISDESIGN(true);
        prepareFields(false, true);
    }
    applyTemplateProps();
    loadStoredLayout();
    // Noted before the scripts run, since OnFormShow may change the cell. Only a form without a
    // stored layout gets the generated title; a stored layout already holds its own labels.
    const bool noLayout = layoutStream().isEmpty();
    ArrangeToolBar(DBNavigator1, PanelToolBar, TitlePanel);
    btnClose->setVisible(!appRuntime().EmbeddingForm);
    runFormShowEvent();
    if (!self)
        return;
    if (noLayout)
        showTitleLabel();
}

void TNodeForm::runFormShowEvent()
{
    const QPointer<TNodeForm> self(this);
    // Releases the dataset events that were held back until the designed controls exist. These can
    // run scripts, so the form is checked before OnFormShow follows.
    controlsMade();
    if (self)
        runCellEvent(QStringLiteral("OnFormShow"));
}

void TNodeForm::applyTemplateProps()
{
    QByteArray props;
    // Table and query cells keep these properties under different accessors. A cell of another
    // class has none here, and the form keeps the look buildForm gave it.
    if (auto *table = qobject_cast<TTableCell *>(CELL()))
        props = table->TEMPLATEPROPS();
    else if (auto *query = qobject_cast<TQueryTableCell *>(CELL()))
        props = query->TemplateProps();
    if (props.isEmpty())
        return;
    QBuffer buffer(&props);
    buffer.open(QIODevice::ReadOnly);
    LoadTemplateProps(this, buffer);
}

bool TNodeForm::loadStoredLayout()
{
    TCustomDBCell *cell = CELL();
    QByteArray layout = layoutStream();
    if (!cell || !qiv::core::hasLayout(layout))
        return false;
    // Generated controls are cleared first, or they would lie beneath the loaded ones with the
    // same names and fields. Switching m_autoLayout off keeps FormResize from moving controls out
    // of the places the designer gave them.
    cell->ClearControls();
    m_autoLayout = false;
    QBuffer buffer(&layout);
    buffer.open(QIODevice::ReadOnly);
    DsnStage1->LoadFromStream(buffer);
    cell->SetDESIGNING(true);
    fitStage();
    return true;
}

void TNodeForm::putDefaultLayoutBack()
{
    if (prepareFields(false, true))
        showTitleLabel();
}

void TNodeForm::showTitleLabel()
{
    // The label is made once and reused later, for instance after a reset, when its text, size and
    // place are brought up to date. A label freed in between counts as missing and is made anew.
    if (!m_titleLabel) {
        m_titleLabel = qiv::shell::makeFormTitleLabel(DsnStage1, windowTitle());
        return;
    }
    m_titleLabel->setText(windowTitle());
    m_titleLabel->adjustSize();
    m_titleLabel->show();
    centreTitleLabel();
}

void TNodeForm::FormActivate()
{
    runCellEvent(QStringLiteral("OnAfterFormShow"));
}

// Answers whether the form may go. The steps before Stop(true) can still return false and leave
// the form as it was: design mode still on, or a design that could not be stored. After Stop(true)
// the data source is taken apart and the answer is true.
bool TNodeForm::FormClose()
{
    if (m_designMode) {
        qiv::ui::messageBox(this, QStringLiteral("nodeForm.endDesignFirst"), QStringLiteral("请先结束设计模式！"),
                            windowTitle());
        return false;
    }
    QPointer<TNodeForm> self(this);
    runCellEvent(QStringLiteral("OnBeforeFormClose"));
    // The script has already destroyed the form, so there is nothing left to store and nothing to
    // refuse.
    if (!self)
        return true;
    TCustomDBCell *cell = CELL();
    if (cell && appUser().IsAdmin && cell->ISDESIGN()) {
        if (m_layoutChanged) {
            // A layout that cannot be made keeps the one stored before; the form closes all the same.
            try {
                // The copy taken when design mode ended is preferred. It is empty when that copy
                // failed, and then the stage is written now and an error is shown to the user.
                setLayoutStream(m_designedLayout.isEmpty() ? stageLayout() : m_designedLayout);
            } catch (const std::exception &e) {
                qiv::ui::showException(this, QStringLiteral("窗体布局没有保存：") + qiv::ui::exceptionMessage(e));
            }
        }
        // The design goes into the node row before the form lets go of it: when it cannot be
        // stored and the user does not try again, the form stays open with the design in it.
        {
            // With the form's state, as the form's end writes it into the cell.
            std::unique_ptr<TWriter> writer = cell->CreateStateWriter();
            SaveFormState(cell, *writer);
        }
        // Names what is being stored for the user. Script edits alone give "事件脚本", script edits
        // with a changed layout give "窗体布局和事件脚本", and every other case counts as the layout.
        const QString what = !m_eventsEdited ? QStringLiteral("窗体布局")
                             : m_layoutChanged ? QStringLiteral("窗体布局和事件脚本")
                                               : QStringLiteral("事件脚本");
        if (!qiv::core::DesignStore::storeFromForm(*cell, what))
            return false;
    }
    Stop(true);
    // Freed only now: the layout just written keeps the title like any label placed on the page.
    delete m_titleLabel.data();
    if (BrowseGrid)
        BrowseGrid->SetDataSource(nullptr);
    // Grid and navigator let go of the data source before it is deleted, or they would keep
    // pointers to freed memory. The member is set to null because the destructor tests it, and
    // OnFormClose runs last, when the form's own data source no longer exists.
    DBNavigator1->SetDataSource(nullptr);
    delete DataSource1;
    DataSource1 = nullptr;
    if (cell)
        cell->SetDESIGNING(false);
    runCellEvent(QStringLiteral("OnFormClose"));
    return true;
}

void TNodeForm::FormResize()
{
    // Only a generated layout follows the window's size, and only after the first showing, when
    // the page has a real size. A designed layout keeps its positions, though the stage and the
    // title are adjusted for both.
    if (m_autoLayout && CELL() && m_shown)
        CELL()->ArrangeControls();
    fitStage();
    centreTitleLabel();
}

void TNodeForm::centreTitleLabel()
{
    qiv::shell::centreFormTitleLabel(m_titleLabel, DsnStage1);
}

// The stage grows with what it holds, so the scroll box can scroll to every control. An aligned
// control follows the stage's size instead of setting it.
void TNodeForm::fitStage()
{
    QRect used;
    for (QWidget *w : DsnStage1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && qiv::controls::alignOf(w) == qiv::controls::alNone)
            used |= w->geometry();
    // A single control at (10, 20) of size 100 x 25 has right 109 and bottom 44, since Qt's
    // right() and bottom() name the last pixel, so the stage needs at least 117 x 52. Hidden
    // controls are left out and ask for no room.
    DsnStage1->setMinimumSize(used.right() + 8, used.bottom() + 8);
}

void TNodeForm::showEvent(QShowEvent *event)
{
    TDBTemplate::showEvent(event);
    if (m_shown)
        return;
    // Set before FormShow, so that a script which hides and shows the form again, or a dialog it
    // opens, does not start the whole sequence a second time.
    m_shown = true;
    const QPointer<TNodeForm> self(this);
    qiv::ui::guarded(this, [&] { FormShow(); });
    // A showing that ended early still lets the dataset events go that waited for it.
    if (self)
        qiv::ui::guarded(this, [&] { controlsMade(); });
    // The automatic layout was made before the page had its size; shown, it follows the page as the
    // user sees it (and as it prints), as it does after the data is chosen on an open form.
    if (self && m_autoLayout)
        qiv::ui::guarded(this, [&] { FormResize(); });
}

void TNodeForm::changeEvent(QEvent *event)
{
    TDBTemplate::changeEvent(event);
    // This happens each time the window becomes active again, for example after a dialog closes,
    // so OnAfterFormShow can run many times for one form. Activation before the first showing is
    // ignored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shown)
        qiv::ui::guarded(this, [&] { FormActivate(); });
}

void TNodeForm::resizeEvent(QResizeEvent *event)
{
    TDBTemplate::resizeEvent(event);
    fitTitleRow();
    FormResize();
}

void TNodeForm::fitTitleRow()
{
    if (!m_titleRow || !PanelToolBar || !Captionbtn)
        return;
    // On a narrow screen the caption buttons go under the record buttons: squeezed into one row
    // they would lie over each other and the ones beneath could not be clicked.
    const QMargins margins = m_titleRow->contentsMargins();
    const int captions = Captionbtn->isHidden() ? 0 : m_titleRow->horizontalSpacing() + Captionbtn->sizeHint().width();
    // With a toolbar hint of 600, caption buttons of 200, spacing 2, margins of 4 on both sides
    // and a frame width of 1, needed is 600 + 202 + 8 + 2 = 812. A window 800 wide puts the
    // caption buttons in row 1, one 820 wide keeps them in row 0. Hidden caption buttons ask for
    // nothing.
    const int needed =
        PanelToolBar->sizeHint().width() + captions + margins.left() + margins.right() + 2 * TitlePanel->frameWidth();
    const bool oneRow = width() >= needed;
    int row = 0, column = 0, rows = 0, columns = 0;
    m_titleRow->getItemPosition(m_titleRow->indexOf(Captionbtn), &row, &column, &rows, &columns);
    // Nothing is moved when the buttons are already in the wanted row. This runs on each resize,
    // and taking a widget out and adding it again would start the layout over each time.
    if (oneRow == (row == 0))
        return;
    m_titleRow->removeWidget(Captionbtn);
    if (oneRow)
        m_titleRow->addWidget(Captionbtn, 0, 2);
    else
        m_titleRow->addWidget(Captionbtn, 1, 0, 1, 3, Qt::AlignRight);
}

bool TNodeForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the whole application, so it is offered the events of other
    // windows and of plain objects too. Anything but a key press on a widget goes to the base
    // class.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return TDBTemplate::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    // Keys reach the application's filters once per widget they travel through: the first, the
    // focused control, is the one the form previews.
    if (widget->window() != this || (QApplication::focusWidget() && widget != QApplication::focusWidget()))
        return false;
    // An open drop-down (date panel, lookup list) answers its own keys: Enter chooses there.
    if (auto *dropDown = qobject_cast<TCustomAdvButtonEdit *>(widget); dropDown && dropDown->popupVisible())
        return false;
    // A true result ends the delivery of the key, so the control with the focus does not see it.
    bool handled = false;
    qiv::ui::guarded(this, [&] { handled = handlePreviewKey(widget, static_cast<QKeyEvent *>(event)); });
    return handled;
}

bool TNodeForm::handlePreviewKey(QWidget *AFocus, QKeyEvent *AEvent)
{
    // Only these three modifiers are compared. Qt adds KeypadModifier to keys of the numeric pad,
    // and without the mask its Enter would not count as a plain Enter.
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = AEvent->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // In a memo Enter belongs to the text and starts a new line, so the key is left to the
        // control.
        if (qobject_cast<TNewDBMemo *>(AFocus))
            return false;
        // The control's own Enter handler runs before the focus leaves it.
        if (ControlEventRoute *route = ControlEventRoute::find(AFocus))
            route->deliverKey(AEvent);
        const bool forward = mods == Qt::NoModifier;
        // Enter moves forward and Shift+Enter back, with the same focus reasons as Tab and
        // Shift+Tab. The control being left gets the form's normal text colour. With no next
        // control the key is still consumed, so it does not set off anything else.
        if (QWidget *next = qiv::shell::nextTabStop(AFocus, forward)) {
            QPalette p = AFocus->palette();
            p.setColor(QPalette::Text, palette().color(QPalette::WindowText));
            AFocus->setPalette(p);
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        return true;
    }
    // The grid page adds no record with Insert, neither from the grid nor from its search editor.
    if (key == Qt::Key_Insert && mods == Qt::NoModifier && GridPage && GridPage->isAncestorOf(AFocus))
        return true;
    // Only controls lying directly on the stage start a new record this way; for a widget nested
    // in another the key goes on as usual. A dataset that cannot be changed answers with the
    // reason, and a closed one lets the key pass.
    if (key == Qt::Key_Insert && mods == Qt::NoModifier && AFocus->parentWidget() == DsnStage1) {
        TDataSet *ds = dataSet();
        if (ds && ds->Active()) {
            if (ds->CanModify())
                ds->Insert();
            else
                qiv::controls::sayWhyReadOnly(this, ds);
            return true;
        }
    }
    return false;
}

void TNodeForm::updatePageButtons()
{
    // With two pages and the form page in front, page is 0: the first button is off and the second
    // on. On the grid page, index 1, it is the other way round.
    const int page = Book->currentIndex();
    SeSkinSpeedButton1->setEnabled(page > 0);
    SeSkinSpeedButton2->setEnabled(page < Book->count() - 1);
}

void TNodeForm::SeSkinSpeedButton1Click()
{
    if (Book->currentIndex() > 0)
        Book->setCurrentIndex(Book->currentIndex() - 1);
    updatePageButtons();
}

void TNodeForm::SeSkinSpeedButton2Click()
{
    if (Book->currentIndex() < Book->count() - 1)
        Book->setCurrentIndex(Book->currentIndex() + 1);
    updatePageButtons();
}

void TNodeForm::btnCloseClick()
{
    close();
}

void TNodeForm::btnFindClick()
{
    qiv::core::required(qiv::core::queryDialogHost().showFindDialog, "QueryDialogHost::showFindDialog")(dataSet(), 1,
                                                                                                      SKINENGINE());
}

void TNodeForm::btnSetReportClick()
{
    const auto &showReport = qiv::core::required(qiv::core::reportHost().showReport, "ReportHost::showReport");
    TCustomDBCell *cell = CELL();
    if (!cell)
        return;
    if (!qiv::core::askForMissingReportFile(this, *cell)) {
        qiv::ui::messageBox(this, QStringLiteral("nodeForm.reportMissing"), QStringLiteral("报表文件不存在!"), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    // Held by a QPointer because the window may free itself while it is shown; if it still exists
    // afterwards, it is released here.
    QPointer<QWidget> report = showReport(cell->NodeCaption(), dataSet(), cell->REPORTFILE());
    if (!report)
        return;
    showModalWindow(report);
    if (report)
        report->deleteLater();
}

void TNodeForm::showModalWindow(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
        dialog->exec();
        return;
    }
    // A plain window has no exec(), so a local loop waits until it is hidden or destroyed.
    // WA_DeleteOnClose is switched off because the caller still tests the window afterwards and
    // releases it itself.
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void TNodeForm::SpeedButton1Click()
{
    // Hidden buttons are not the only guard: scripts and keys reach the handlers too.
    if (!appUser().IsAdmin)
        return;
    TCustomDBCell *cell = CELL();
    if (!cell)
        return;
    QPointer<QWidget> editor = qiv::core::CreateEventDesigner(*cell, cell->FIELDPROPS(), nullptr, false, QString());
    if (!editor)
        return;
    {
        // The editor marks the cell only when its events changed: cleared while it is open, the
        // mark tells whether the design the form's closing stores holds event scripts.
        const QPointer<TCustomDBCell> held(cell);
        const QPointer<TNodeForm> self(this);
        // Say the cell was marked before and the editor changes nothing: the mark is false when
        // the editor closes, m_eventsEdited stays as it was, and the guard puts the mark back to
        // true. If the events did change, both end up true. The guard also runs when the showing
        // ends by an exception.
        const bool marked = cell->ISDESIGN();
        cell->SetISDESIGN(false);
        const auto restore = qScopeGuard([&] {
            if (!held)
                return;
            if (self)
                m_eventsEdited = m_eventsEdited || held->ISDESIGN();
            held->SetISDESIGN(marked || held->ISDESIGN());
        });
        showModalWindow(editor);
    }
    // The editor marks the cell changed itself, and only when its events changed; the node row
    // is then written back when the form returns.
    if (editor)
        editor->deleteLater();
}

void TNodeForm::cancelDesign()
{
    // StartClick is a toggle, so calling it in design mode ends that mode. It keeps a copy of the
    // layout as it does so; clearing m_layoutChanged afterwards is what makes FormClose pass that
    // copy over.
    if (designMode())
        StartClick();
    if (CELL())
        CELL()->ClearControls();
    m_layoutChanged = false;
}

void TNodeForm::StartClick()
{
    // Hidden buttons are not the only guard: scripts and keys reach the handlers too.
    if (!appUser().IsAdmin)
        return;
    qiv::shell::NodeFormDesigner *designer = qiv::core::required(qiv::shell::nodeFormDesigner(), "nodeFormDesigner");
    QToolButton *button = m_captionButtons[DesignButton];
    // One button serves both directions. On entry the cell is marked and the layout counts as
    // changed, which are the two marks FormClose looks for; the copy of the last design is
    // cleared, so an outdated one cannot be stored. On leaving, the finished stage is copied for
    // the close.
    if (!m_designMode) {
        if (CELL())
            CELL()->SetISDESIGN(true);
        m_layoutChanged = true;
        m_designedLayout.clear();
        if (!designer->startDesign(*this, *DsnStage1))
            return;
        m_designMode = true;
        button->setText(QStringLiteral("结束"));
    } else {
        designer->endDesign(*this, *DsnStage1);
        m_designMode = false;
        button->setText(QStringLiteral("设计"));
        // Kept now: a script run after design mode may free a designed control or add its own.
        m_designedLayout.clear();
        try {
            m_designedLayout = stageLayout();
        } catch (const std::exception &) {
            // Written again, with its error told, when the form closes.
        }
    }
}

void TNodeForm::CustomItem2Click()
{
    // Hidden buttons are not the only guard: scripts and keys reach the handlers too.
    if (!appUser().IsAdmin)
        return;
    if (qiv::shell::NodeFormDesigner *designer = qiv::shell::nodeFormDesigner())
        designer->toggleInspector(*this);
}

void TNodeForm::CustomItem1Click()
{
    // Hidden buttons are not the only guard: scripts and keys reach the handlers too.
    if (!appUser().IsAdmin)
        return;
    TCustomDBCell *cell = CELL();
    if (!cell)
        return;
    // The two questions are independent: the first changes what is on the screen, the second what
    // is stored. Yes and then No gives the default layout for this showing only, and the stored
    // one comes back at the next opening.
    if (qiv::ui::messageBox(this, QStringLiteral("nodeForm.resetLayout"), QStringLiteral("要把窗体布局恢复为默认值吗？"),
                            kConfirmCaption, qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
        == qiv::ui::IDYES) {
        cell->SetDESIGNING(false);
        putDefaultLayoutBack();
        m_autoLayout = true;
    }
    if (qiv::ui::messageBox(this, QStringLiteral("nodeForm.saveLayoutReset"), QStringLiteral("是否保存？"), kConfirmCaption,
                            qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
        == qiv::ui::IDYES) {
        setLayoutStream(QByteArray());
        cell->SetISDESIGN(true);
    }
}

void TNodeForm::CaptionbtnButtons4Click()
{
    // Hidden buttons are not the only guard: scripts and keys reach the handlers too.
    if (!appUser().IsAdmin)
        return;
    qiv::core::required(qiv::core::sheetHost().executeTemplateManager, "SheetHost::executeTemplateManager")(
        this, templateDataSets());
}

QList<TDataSet *> TNodeForm::templateDataSets() const
{
    // The cell's dataset first, the detail shown next, then every open dataset of the form in
    // the order it was made.
    QList<TDataSet *> dataSets;
    // A dataset reached in more than one way is listed once, at its first place. The main and
    // detail datasets go in even when closed, whereas the ones found among the form's children
    // must be active.
    auto add = [&](TDataSet *d) {
        if (d && !dataSets.contains(d))
            dataSets.append(d);
    };
    if (TCustomDBCell *cell = CELL())
        add(cell->DATASET());
    if (TCustomDBCell *detail = routedDetailCell())
        add(detail->DATASET());
    for (TDataSet *d : findChildren<TDataSet *>())
        if (d->Active())
            add(d);
    return dataSets;
}

// Shifts each selected control by whole pixels. Qt's y axis points down, so "up" passes (0, -2).
// UpdateControl follows once, after the last move, so that the stage catches up with the new
// places.
void TNodeForm::moveTargets(int dx, int dy)
{
    for (int i = 0; i < DsnStage1->TargetsCount(); ++i)
        if (QWidget *w = DsnStage1->Targets(i))
            w->move(w->x() + dx, w->y() + dy);
    DsnStage1->UpdateControl();
}

void TNodeForm::CustomItem4Click() { moveTargets(0, -2); }
void TNodeForm::CustomItem5Click() { moveTargets(0, 2); }
void TNodeForm::CustomItem6Click() { moveTargets(-2, 0); }
void TNodeForm::CustomItem7Click() { moveTargets(2, 0); }

void TNodeForm::CustomItem9Click()
{
    DsnStage1->Delete();
}

void TNodeForm::CustomItem10Click()
{
    // lower() puts a control beneath all its siblings, so with several selected the last one in
    // the list ends up lowest.
    for (int i = 0; i < DsnStage1->TargetsCount(); ++i)
        if (QWidget *w = DsnStage1->Targets(i))
            w->lower();
    DsnStage1->UpdateControl();
}

void TNodeForm::CustomItem11Click()
{
    // Here the last selected control ends up on top, since each raise() goes above the one before.
    for (int i = 0; i < DsnStage1->TargetsCount(); ++i)
        if (QWidget *w = DsnStage1->Targets(i))
            w->raise();
    DsnStage1->UpdateControl();
}

void TNodeForm::applyColumnEditability(const TCustomDBCell *ACell, TDBGrid *AGrid)
{
    TField *field = AGrid ? AGrid->SelectedField() : nullptr;
    if (!ACell || !field)
        return;
    TFieldProp *prop = ACell->FIELDPROPS() ? ACell->FIELDPROPS()->IndexOf(field->FieldName()) : nullptr;
    // A field without a property entry counts as not editable. The flag is set on the field, not
    // on the column, so it holds for the other controls bound to that field as well, and
    // focusNewRecord passes over such a field.
    field->SetReadOnly(!(prop && prop->EDITABLE()));
}

void TNodeForm::BrowseGridColEnter()
{
    applyColumnEditability(CELL(), BrowseGrid);
}

void TNodeForm::BrowseGridDblClick()
{
    // The script is looked up as "BrowseGrid.OnDblClick". The form's own grid always belongs to
    // the main cell, so the event does not go through runRoutedEvent.
    runCellEvent(BrowseGrid->objectName() + QStringLiteral(".OnDblClick"));
}

// Routing handlers ----------------------------------------------------------------------------

namespace {

QString senderName(QObject *Sender)
{
    // Scripts are stored as "<control>.<event>": a click on a control named Button3 runs
    // "Button3.OnClick". A missing sender gives an empty control part instead of a crash.
    return Sender ? Sender->objectName().trimmed() : QString();
}

} // namespace

void TNodeForm::AOnChange(QObject *Sender)
{
    runRoutedEvent(senderName(Sender) + QStringLiteral(".OnChange"));
}

void TNodeForm::AOnClick(QObject *Sender)
{
    runRoutedEvent(senderName(Sender) + QStringLiteral(".OnClick"));
}

void TNodeForm::AOnKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers)
{
    // The script hears only of Enter on either key; other keys end here, and the control handles
    // them as usual.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        runRoutedEvent(senderName(Sender) + QStringLiteral(".OnKeyDown"));
}

void TNodeForm::AOnKeyPress(QObject *Sender, QChar &Key)
{
    if (Key != QChar(u'\r'))
        return;
    // Key is a reference that the caller reads back. It is cleared before the script runs, so the
    // return character is gone even when the script throws.
    Key = QChar();
    runRoutedEvent(senderName(Sender) + QStringLiteral(".OnKeyPress"));
}

void TNodeForm::AOnMouseMove(QObject *Sender, Qt::KeyboardModifiers, int, int)
{
    runRoutedEvent(senderName(Sender) + QStringLiteral(".OnMouseMove"));
}

void TNodeForm::AOnCellClick(QObject *Column)
{
    // This event hands over the clicked column, not the grid. Scripts are filed under the grid's
    // name, so the name has to be fetched from the column's grid.
    auto *column = qobject_cast<TColumn *>(Column);
    QObject *grid = column ? static_cast<QObject *>(column->Grid()) : nullptr;
    runRoutedEvent(senderName(grid) + QStringLiteral(".OnCellClick"));
}

void TNodeForm::AOnCellDblClick(QObject *Sender)
{
    runRoutedEvent(senderName(Sender) + QStringLiteral(".OnDblClick"));
}

void TNodeForm::gridColEnter(QObject *Grid)
{
    // The property entries must come from the cell that owns the grid's records, so a grid on a
    // detail stage is judged by the detail cell.
    applyColumnEditability(m_routingToDetail ? routedDetailCell() : CELL(), qobject_cast<TDBGrid *>(Grid));
}

void TNodeForm::gridDrawColumnCell(QObject *Grid, QPainter &Canvas, const QRect &Rect, TColumn *Column, int State)
{
    const auto *grid = qobject_cast<QWidget *>(Grid);
    qiv::shell::drawCheckMarkCell(Canvas, Rect, Column, State, grid && grid->hasFocus());
}

QStringList TNodeForm::routingHandlerNames()
{
    // These spellings are the ones that stored layouts are matched against and that
    // routeControlEvent compares with. A name added here also needs a branch there, or linking it
    // gives false.
    return {QStringLiteral("AOnChange"),          QStringLiteral("AOnClick"),
            QStringLiteral("AOnKeyDown"),         QStringLiteral("AOnKeyPress"),
            QStringLiteral("AOnMouseMove"),       QStringLiteral("AOnCellClick"),
            QStringLiteral("BrowseGridDblClick"), QStringLiteral("BrowseGridColEnter"),
            QStringLiteral("BrowseGridDrawColumnCell")};
}

std::optional<TNodeForm::RoutingHandler> TNodeForm::routingHandler(const QString &AName) const
{
    const QString name = AName.trimmed();
    // Stored names are matched without regard to case or outer spaces, and the list's own spelling
    // is returned: " aonclick " gives "AOnClick". The comparisons in routeControlEvent are exact
    // and depend on this.
    for (const QString &plain : routingHandlerNames())
        if (name.compare(plain, Qt::CaseInsensitive) == 0)
            return RoutingHandler{plain, plain, false};
    return std::nullopt;
}

void TNodeForm::routeStoredEvents(QWidget *AStage)
{
    if (!AStage)
        return;
    const QList<QWidget *> controls = AStage->findChildren<QWidget *>();
    // The bindings travel with the controls in the layout as event and handler names; this turns
    // each pair into a live route. A name that fits no handler is skipped, because the result of
    // routeControlEvent is not used.
    for (QWidget *control : controls)
        for (const qiv::vcl::EventBinding &binding : qiv::vcl::eventBindings(control))
            routeControlEvent(control, binding.event, binding.handler);
}

void TNodeForm::attachToControls(TDsnStage &AStage)
{
    // Lookups are restored before the events are linked, so that changes made while restoring do
    // not run the controls' scripts.
    if (TCustomDBCell *cell = stageCell(&AStage))
        cell->RestoreLookupsAt(&AStage);
    routeStoredEvents(&AStage);
}

// Links one event of a control to the routing handler of that name and records the link for the
// layout. Gives false, and changes nothing, for an unknown handler, an event whose signature does
// not fit the handler, or an event the control's route does not take.
bool TNodeForm::routeControlEvent(QWidget *AControl, const QString &AEvent, const QString &AHandler)
{
    const std::optional<RoutingHandler> routing = routingHandler(AHandler);
    if (!AControl || !routing)
        return false;
    using Route = ControlEventRoute;
    Route::Handler h;
    QPointer<TNodeForm> self(this);
    Route::Signature wanted = Route::NoSignature;
    const bool detail = routing->detail;
    // Each handler runs from the control's events, which may outlive a closing form, and the
    // script it runs may close the form: the stage mark is put back only on a form still there.
    const auto onStage = [self, detail](const std::function<void()> &run) {
        if (!self)
            return;
        // Handlers can nest, as when a script changes another control whose OnChange fires at
        // once. The former value is kept and put back, so the outer handler goes on with its own
        // cell.
        const bool outer = self->m_routingToDetail;
        self->m_routingToDetail = detail;
        const auto restore = qScopeGuard([&] {
            if (self)
                self->m_routingToDetail = outer;
        });
        qiv::ui::guarded(self, run);
    };
    const auto is = [&](const char *name) { return routing->plain == QLatin1String(name); };
    const auto notify = [self, onStage](void (TNodeForm::*f)(QObject *)) {
        // onStage has tested the form before this inner call is made, so data() is not null here.
        return [self, onStage, f](QObject *s) { onStage([&] { (self.data()->*f)(s); }); };
    };
    if (is("AOnChange")) {
        wanted = Route::Notify;
        h.notify = notify(&TNodeForm::AOnChange);
    } else if (is("AOnClick")) {
        wanted = Route::Notify;
        h.notify = notify(&TNodeForm::AOnClick);
    } else if (is("AOnCellClick")) {
        wanted = Route::CellClick;
        h.notify = notify(&TNodeForm::AOnCellClick);
    } else if (is("AOnCellDblClick") || is("BrowseGridDblClick")) {
        // A designed grid runs its own ".OnDblClick", the one the event editor was opened on.
        wanted = Route::DblClick;
        h.notify = notify(&TNodeForm::AOnCellDblClick);
    } else if (is("BrowseGridColEnter")) {
        wanted = Route::ColEnter;
        h.notify = notify(&TNodeForm::gridColEnter);
    } else if (is("BrowseGridDrawColumnCell")) {
        wanted = Route::DrawColumnCell;
        // Painting runs no script and needs no choice between main and detail cell, so it bypasses
        // onStage and only checks that the form still exists.
        h.draw = [self](QObject *g, QPainter &canvas, const QRect &rect, TColumn *column, int state) {
            if (self)
                self->gridDrawColumnCell(g, canvas, rect, column, state);
        };
    } else if (is("AOnKeyDown")) {
        wanted = Route::Key;
        h.key = [self, onStage](QObject *s, int &k, Qt::KeyboardModifiers m) { onStage([&] { self->AOnKeyDown(s, k, m); }); };
    } else if (is("AOnKeyPress")) {
        wanted = Route::KeyPress;
        h.keyPress = [self, onStage](QObject *s, QChar &k) { onStage([&] { self->AOnKeyPress(s, k); }); };
    } else if (is("AOnMouseMove")) {
        wanted = Route::MouseMove;
        h.mouseMove = [self, onStage](QObject *s, Qt::KeyboardModifiers m, int x, int y) {
            onStage([&] { self->AOnMouseMove(s, m, x, y); });
        };
    }
    // For example "AOnClick" on "OnClick" fits, as both are plain notifications, while
    // "AOnKeyDown" on "OnClick" would call the handler with the wrong arguments and is turned
    // down.
    if (wanted == Route::NoSignature || Route::signatureOf(AEvent) != wanted)
        return false;
    h.name = routing->name;
    if (!Route::of(AControl)->setHandler(AEvent, h))
        return false;
    // The layout written from now on names the handler, under the event's own spelling.
    QString event = AEvent.trimmed();
    // Brings a spelling such as "onclick" to "OnClick", so the same event is not recorded under
    // two names. An event outside this list keeps the spelling it came with.
    for (const char *name : {"OnChange", "OnClick", "OnKeyDown", "OnKeyPress", "OnMouseMove", "OnCellClick", "OnDblClick",
                             "OnColEnter", "OnDrawColumnCell"})
        if (event.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            event = QLatin1String(name);
    qiv::vcl::setEventBinding(AControl, event, h.name);
    return true;
}

// Script objects ------------------------------------------------------------------------------

void TNodeForm::RequestRedesign(const TCustomDBCell *ACell)
{
    QList<QPointer<const TCustomDBCell>> &requests = redesignRequests();
    // Entries of cells that have been freed are dropped first, so the list does not grow over a
    // long session. A cell asking twice is kept once.
    requests.removeIf([](const QPointer<const TCustomDBCell> &p) { return p.isNull(); });
    if (ACell && !requests.contains(ACell))
        requests.append(ACell);
}

bool TNodeForm::redesignRequested(const TCustomDBCell *ACell)
{
    // Only looks, and leaves the request in place; takeRedesignRequest is the one that uses it up.
    return ACell && redesignRequests().contains(ACell);
}

bool TNodeForm::takeRedesignRequest(const TCustomDBCell *ACell)
{
    return ACell && redesignRequests().removeAll(ACell) > 0;
}

void TNodeForm::declareReDesign(TIFPSPascalCompiler &ACompiler)
{
    ACompiler.DeclareFunction({nativeReDesign, CELL()}, "procedure ReDesign;");
}

void TNodeForm::SetCurrentReadOnly(bool Value)
{
    qiv::shell::setCellReadOnly(qiv::core::currentCell().cell(), Value);
}

QList<qiv::shell::FormScriptObject> TNodeForm::scriptObjects()
{
    // The one list serves both declaring and binding, so names and classes cannot drift apart.
    // "Cell" and "MainTable" take their script classes from methods that TCellQueryForm overrides
    // for query cells. The pointers are read afresh at each call, so binding sees the dataset the
    // cell has at that moment.
    return {{"Application", "TApplication", TApplication::instance()},
            {"Self", "TForm", this},
            {"Cell", scriptCellClass(), CELL()},
            {"MainTable", scriptDataSetClass(), dataSet()}};
}

void TNodeForm::DeclareScriptObjects(TIFPSPascalCompiler &ACompiler)
{
    // The names already given out go on to declareComponents, so that a control called "Cell" or
    // "ReDesign" cannot take the place of a built-in name.
    QStringList taken = qiv::shell::declareFormObjects(ACompiler, scriptObjects());
    declareReDesign(ACompiler);
    ACompiler.DeclareFunction({nativeReadonly, nullptr}, "procedure Readonly(value: Boolean);");
    declareComponents(ACompiler, taken << QStringLiteral("REDESIGN") << QStringLiteral("READONLY"));
}

void TNodeForm::declareComponents(TIFPSPascalCompiler &ACompiler, QStringList ATaken)
{
    // The list belongs to the latest compilation and is rebuilt each time, because controls may
    // have been added or removed in design mode.
    m_declared.clear();
    for (QObject *component : findChildren<QObject *>()) {
        const QString name = component->objectName();
        const QByteArray className = component->metaObject()->className();
        // Names are compared in upper case, as Pascal ignores case: with "Edit1" and "edit1" on
        // one form, the first one found gets the name and the other cannot be reached by it.
        if (name.isEmpty() || className.isEmpty() || !isIdentifier(name) || ATaken.contains(name.toUpper()))
            continue;
        // A class the script API does not know declares nothing, and the name stays free.
        if (ACompiler.DeclareVariable(name.toLatin1(), className)) {
            ATaken << name.toUpper();
            m_declared << QPointer<QObject>(component);
        }
    }
}

void TNodeForm::BindScriptObjects(TIFPS3CompExec &AEngine)
{
    qiv::shell::bindFormObjects(AEngine.Exec(), scriptObjects());
    bindComponents(AEngine);
}

void TNodeForm::bindComponents(TIFPS3CompExec &AEngine)
{
    // A component freed between compiling and running is null in m_declared and is skipped. Names
    // are passed in upper case, the same form in which declareComponents compares them.
    TIFPSExec &exec = AEngine.Exec();
    // Only what was declared: a script's own variable of the same name is left alone.
    for (const QPointer<QObject> &component : std::as_const(m_declared))
        if (component)
            exec.SetVarToInstance(component->objectName().toUpper().toLatin1(), component);
}
