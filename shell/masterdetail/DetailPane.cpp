/*
 * Runs the detail side of a master-detail form, showing one detail at a time on a form page and a
 * grid page. BuildDetailMenu() loads the detail cells from their link rows, and ShowDetail() binds
 * one of them to a fresh DataSource2, opens and links it, and fills DsnStage2 from a stored layout
 * or with generated controls. m_current, DataSource2 and the controls on the stage belong
 * together, so a switch calls releaseCurrentSource() and then clearStage() before m_current
 * changes. The design methods work on the same stage and write the layout and the cell's settings
 * back to the link row. Work that involves the master goes through m_hooks, and scripts reach the
 * pane through native procedures that carry its address.
 */
#include "shell/masterdetail/DetailPane.h"

#include "shell/entryform/CheckMarkCell.h"
#include "shell/entryform/FormGridBook.h"
#include "shell/entryform/FormTitleLabel.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/entryform/TNodeForm.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "designer/stage/TDsnStage.h"

#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"

#include "platform/vcl/CompressStream.h"
#include "core/DataSetReadOnly.h"
#include "core/EntryFormLayout.h"
#include "core/GlobalState.h"
#include "core/RequiredHook.h"
#include "core/HasLayout.h"
#include "core/NodeCellRun.h"
#include "core/QueryDialogHost.h"
#include "core/TCustomDBCell.h"
#include "core/TFieldProp.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPS3CompExec.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kConfirmCaption = QStringLiteral("请求确认");

// A detail cell's stream with the design mark it had before its design: the mark that a design sets
// is no change of the detail's settings.
QByteArray cellStream(TCustomDBCell &ACell, bool ADesignMark)
{
    const bool mark = ACell.ISDESIGN();
    ACell.SetISDESIGN(ADesignMark);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer before the bytes are taken, so that nothing it may still hold
        // is missing from them.
        TWriter writer(&buffer);
        ACell.Store(writer);
    }
    ACell.SetISDESIGN(mark);
    return buffer.data();
}

// The panes alive now: a script procedure reaches its pane only while the pane is there.
QSet<const void *> &livePanes()
{
    // Holds bare addresses, so that asking for a pane that is gone compares pointers and never
    // reads through one.
    static QSet<const void *> panes;
    return panes;
}

// c.data is the pane address that declareScriptObjects() registered. It is looked up before the
// cast, so a script call that comes after the pane is gone gets nullptr and the procedures above
// it in the call do nothing.
DetailPane *paneOf(qiv::pascal::NativeCall &c)
{
    return livePanes().contains(c.data) ? static_cast<DetailPane *>(const_cast<void *>(c.data)) : nullptr;
}

void nativeReDesign1(qiv::pascal::NativeCall &c)
{
    if (DetailPane *pane = paneOf(c))
        pane->requestRedesign();
}

void nativeNoLink(qiv::pascal::NativeCall &c)
{
    if (DetailPane *pane = paneOf(c))
        pane->setNoLink(c.arg(0).i != 0);
}

void nativeReadonly1(qiv::pascal::NativeCall &c)
{
    if (DetailPane *pane = paneOf(c))
        pane->setDetailReadOnly(c.arg(0).i != 0);
}

// The handler names of the two stages: (plain, master stage, detail stage).
struct StageHandlers
{
    const char *plain;
    const char *master;
    const char *detail;
};
// The digits follow no rule: the master stage has the 2 in AOnClick2 but the 1 in AOnMouseMove1.
// Names therefore have to be looked up here and cannot be built from a number. In the BrowseGrid
// rows the plain name and the master's name are the same.
constexpr StageHandlers kStageHandlers[] = {
    {"AOnClick", "AOnClick2", "AOnClick1"},         {"AOnChange", "AOnChange2", "AOnChange1"},
    {"AOnMouseMove", "AOnMouseMove1", "AOnMouseMove2"}, {"AOnCellClick", "AOnCellClick1", "AOnCellClick2"},
    {"AOnKeyDown", "AOnKeyDown1", "AOnKeyDown2"},   {"AOnKeyPress", "AOnKeyPress1", "AOnKeyPress2"},
    {"BrowseGridDblClick", "BrowseGridDblClick", "DBGrid1DblClick"},
    {"BrowseGridColEnter", "BrowseGridColEnter", "DBGrid1ColEnter"},
    {"BrowseGridDrawColumnCell", "BrowseGridDrawColumnCell", "DBGrid1DrawColumnCell"},
};

} // namespace

// Wires the cell to the form's script objects, then reads the settings and last the layout, which
// ASetLayout gets decompressed. A row without settings leaves the cell as it was made and still
// counts as loaded. On a read error the message names the alias and the result is false; the cell
// may then be half loaded, since the settings are read before the layout.
bool loadDetailCell(TCustomDBCell &ACell, TNodeForm &AForm, const qiv::shell::MasterDetailLink &ARow,
                    const std::function<void(const QByteArray &)> &ASetLayout)
{
    ACell.DATASET()->setObjectName(QStringLiteral("DetailTable"));
    // The two callbacks are kept in the cell and may be called after the form is gone; the guarded
    // pointer then makes them do nothing.
    QPointer<TNodeForm> form(&AForm);
    ACell.ONIMPORTUSERVAR = [form](TIFPSPascalCompiler &c) {
        if (form)
            form->DeclareScriptObjects(c);
    };
    ACell.ONSETUSERVARTOINSTANCE = [form](TIFPS3CompExec &e) {
        if (form)
            form->BindScriptObjects(e);
    };
    try {
        if (!ARow.detail.isEmpty()) {
            // QBuffer works on this array through a pointer, so the bytes need a variable that
            // lives as long as the reader.
            QByteArray bytes = qiv::vcl::decompressBytes(ARow.detail);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            TReader reader(&buffer);
            ACell.Load(reader);
        }
        if (qiv::core::hasLayout(ARow.layout))
            ASetLayout(qiv::vcl::decompressBytes(ARow.layout));
    } catch (const std::exception &e) {
        qiv::ui::showException(&AForm, QStringLiteral("副表“%1”读不出来：").arg(ARow.alias) + qiv::ui::exceptionMessage(e));
        return false;
    }
    return true;
}

// The pane is a child of the form. m_cells is a plain QObject that serves as the parent of the
// detail cells, so that they can be deleted together and ahead of the widgets.
DetailPane::DetailPane(TNodeForm *AForm, Hooks AHooks)
    : QWidget(AForm), m_form(AForm), m_hooks(std::move(AHooks)), m_cells(std::make_unique<QObject>())
{
    livePanes().insert(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Tab = new QTabBar(this);
    Tab->setObjectName(QStringLiteral("Tab"));
    Tab->setExpanding(false);
    Tab->setDrawBase(true);
    outer->addWidget(Tab);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    SeSkinSpeedButton3 = qiv::shell::makeFormButton(Panel1, "SeSkinSpeedButton3", QStringLiteral("表单"));
    SeSkinSpeedButton4 = qiv::shell::makeFormButton(Panel1, "SeSkinSpeedButton4", QStringLiteral("表格"));
    SeSkinSpeedButton5 = qiv::shell::makeFormButton(Panel1, "SeSkinSpeedButton5", QStringLiteral("默认"), QStringLiteral("设置默认值"));
    SeSkinSpeedButton6 = qiv::shell::makeFormButton(Panel1, "SeSkinSpeedButton6", QStringLiteral("查找"), QStringLiteral("查找定位记录"));
    DBNavigator2 = new TSeSkinNavigator(Panel1);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    // Keeps the bar's layout from squeezing the navigator below the size it was built with.
    DBNavigator2->setMinimumSize(DBNavigator2->size());
    for (QWidget *w : {static_cast<QWidget *>(SeSkinSpeedButton3), static_cast<QWidget *>(SeSkinSpeedButton4),
                       static_cast<QWidget *>(SeSkinSpeedButton5), static_cast<QWidget *>(SeSkinSpeedButton6),
                       static_cast<QWidget *>(DBNavigator2)})
        bar->addWidget(w);
    bar->addStretch(1);
    outer->addWidget(Panel1);

    // Fills in the six page members. It has to run before the grid handlers and
    // updatePageButtons() below, which use them.
    qiv::shell::buildFormGridBook(this, AForm, {"PageControl1", "TabSheet1", "ScrollBox2", "DsnStage2", "TabSheet2", "DBGrid1"},
                                  {PageControl1, TabSheet1, ScrollBox2, DsnStage2, TabSheet2, DBGrid1});
    outer->addWidget(PageControl1, 1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    const auto wire = [this](QToolButton *b, void (DetailPane::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    wire(SeSkinSpeedButton3, &DetailPane::pageBack);
    wire(SeSkinSpeedButton4, &DetailPane::pageOn);
    wire(SeSkinSpeedButton6, &DetailPane::findInDetail);
    DBGrid1->OnColEnter = [this](QObject *) { gridColEnter(); };
    // Focus can come back to the grid without a change of column, so entering the grid sets the
    // editability of the current column too.
    DBGrid1->OnEnter = [this](QObject *) { gridColEnter(); };
    DBGrid1->OnDrawColumnCell = [this](QObject *, QPainter &canvas, const QRect &rect, int, TColumn *column, int state) {
        qiv::shell::drawCheckMarkCell(canvas, rect, column, state, DBGrid1->hasFocus());
    };
    DBGrid1->OnDblClick = [this](QObject *) { qiv::ui::guarded(this, [&] { gridDblClick(); }); };
    // tabBarClicked comes from a click, not from setCurrentIndex(), so ShowDetail() can move the
    // tab without starting itself again. The index is -1 for a click beside the tabs. After
    // adoptDetail() currentIndex() is -1, so a click on the tab that looks current still shows its
    // detail.
    connect(Tab, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index != currentIndex())
            qiv::ui::guarded(this, [&] { ShowDetail(index); });
    });
    updatePageButtons();
    // Installed on the application because the stage's controls come and go with the detail shown;
    // a filter on the controls themselves would have to be set again after each change.
    qApp->installEventFilter(this);
}

DetailPane::~DetailPane()
{
    // Taken out first, so that a script procedure called during the rest of the teardown finds no
    // pane.
    livePanes().remove(this);
    // The detail cells go before the form's data sources and controls that show them.
    releaseCurrentSource();
    clearStage();
    m_cells.reset();
}

// An index outside the list, -1 included, gives nullptr, because QList::value() then returns a
// null item.
TCustomDBCell *DetailPane::detail(int index) const
{
    QAction *item = m_items.value(index);
    return item ? item->data().value<TCustomDBCell *>() : nullptr;
}

TCustomDBCell *DetailPane::currentDetail() const
{
    return m_current;
}

QLabel *DetailPane::titleLabel() const
{
    return m_titleLabel;
}

// Read from the check marks of the menu items, not from the tab bar. It is -1 for an adopted
// detail, which has no item, even though m_current is set.
int DetailPane::currentIndex() const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked())
            return i;
    return -1;
}

// The pair by which the link rows are found. showStoredDetails() rebuilds the menu from it, and
// SaveDetailLayout() uses the id when a detail has no row of its own.
void DetailPane::setMaster(const QString &masterName, int masterId)
{
    m_masterName = masterName;
    m_masterId = masterId;
}

// Grid and navigator let go of the source before it is deleted, so neither is left pointing at it.
// It may be called with nothing bound, as deleting a null pointer does nothing.
void DetailPane::releaseCurrentSource()
{
    if (DBGrid1)
        DBGrid1->SetDataSource(nullptr);
    if (DBNavigator2)
        DBNavigator2->SetDataSource(nullptr);
    delete DataSource2.data();
    DataSource2 = nullptr;
}

// The cell drops its own controls first, then whatever else is on the stage is deleted. The title
// label comes last: if it went with the stage's controls, its guarded pointer is null by now.
// m_current is left alone, so that resetDetailLayout() can fill the stage again for the same
// detail.
void DetailPane::clearStage()
{
    if (m_current)
        m_current->ClearControls();
    if (!DsnStage2)
        return;
    for (QWidget *w : DsnStage2->childControls())
        delete w;
    delete m_titleLabel.data();
}

void DetailPane::ClearDetailMenu()
{
    releaseCurrentSource();
    clearStage();
    for (QAction *item : std::as_const(m_items))
        delete item;
    m_items.clear();
    while (Tab->count() > 0)
        Tab->removeTab(0);
    m_current = nullptr;
    // Every detail cell goes with its item; the shown one has let go of its data source above.
    const QObjectList cells = m_cells->children();
    // Works on a copy of the child list, since a deleted cell takes itself out of its parent's
    // list. An adopted detail has no item but is a child of m_cells as well, so it goes here too.
    qDeleteAll(cells);
}

// Takes ownership of the cell. The menu item, the tab and the entry in m_items share one index,
// which is the one returned and the one ShowDetail() expects. Adding a detail does not show it.
int DetailPane::addDetail(TCustomDBCell *ADetail, const QString &ACaption)
{
    ADetail->setParent(m_cells.get());
    auto *item = new QAction(ACaption, PopupMenu2);
    item->setCheckable(true);
    item->setData(QVariant::fromValue(ADetail));
    PopupMenu2->addAction(item);
    const int index = int(m_items.size());
    m_items << item;
    // The index is looked up at the click. Triggering a checkable item toggles its own mark, which
    // ShowDetail() then sets again for all items.
    connect(item, &QAction::triggered, this, [this, item] {
        qiv::ui::guarded(this, [&] { ShowDetail(int(m_items.indexOf(item))); });
    });
    Tab->addTab(ACaption);
    return index;
}

// Makes a cell current without giving it an item or a tab, and shows nothing. A null cell changes
// nothing.
void DetailPane::adoptDetail(TCustomDBCell *ADetail)
{
    if (!ADetail)
        return;
    ADetail->setParent(m_cells.get());
    for (QAction *item : std::as_const(m_items))
        item->setChecked(false);
    releaseCurrentSource();
    // Has to come before m_current changes, because it clears the controls of the detail that was
    // current until now.
    clearStage();
    m_current = ADetail;
}

// A row whose cell does not load is passed over, so a tab's index need not be the row's place: of
// the rows A, B and C with B unreadable, C gets tab 1. Nothing is shown yet; ShowDetail() has to
// follow.
void DetailPane::BuildDetailMenu(const QString &masterName, int masterId)
{
    ClearDetailMenu();
    setMaster(masterName, masterId);
    const QList<qiv::shell::MasterDetailLink> rows = qiv::shell::MasterDetailLinks::platform().rowsOf(masterName, masterId);
    for (const qiv::shell::MasterDetailLink &row : rows) {
        TCustomDBCell *cell = m_hooks.loadDetail ? m_hooks.loadDetail(row) : nullptr;
        if (cell) {
            addDetail(cell, row.alias);
            // The row as read stays with the cell, for SaveDetailLayout() and storeDetailCell() to
            // store against.
            qiv::shell::MasterDetailLinks::keepRowRead(*cell, row);
        }
    }
}

// Releases the old source first, so that the pane does not leave a second DataSource2 on the form.
// The form owns the new one, because controls and stored layouts refer to it as the form's.
void DetailPane::bindDataSource(TCustomDBCell &ADetail)
{
    releaseCurrentSource();
    DataSource2 = new TDataSource(m_form);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DataSource2->SetDataSet(ADetail.DATASET());
}

// Opens the detail and connects grid and navigator; false when the dataset did not become active.
// With ASwallowOpenError false an error on opening goes on to the caller. AForceAutoLayout
// generates the controls even where a layout is stored; otherwise a stored layout leaves the stage
// untouched here, for ShowDetail() to load.
bool DetailPane::prepareFields(TCustomDBCell &ADetail, bool ASwallowOpenError, bool AForceAutoLayout)
{
    if (ASwallowOpenError) {
        try {
            ADetail.OpenDataset();
        } catch (const std::exception &) {
            // A detail that does not open leaves the detail area empty.
        }
    } else {
        ADetail.OpenDataset();
    }
    TDataSet *ds = ADetail.DATASET();
    if (!ds || !ds->Active())
        return false;
    // adoptDetail() leaves no source behind, so one is made here when needed.
    if (!DataSource2)
        bindDataSource(ADetail);
    DataSource2->SetDataSet(ds);
    DBGrid1->SetDataSource(DataSource2);
    DBNavigator2->SetDataSource(DataSource2);
    if (AForceAutoLayout || !qiv::core::hasLayout(layoutOf(ADetail))) {
        // A detail of either kind names its generated controls apart from the master's: a clash
        // would have the layout reader rename them, and their scripts lose them.
        EntryFormLayout::of(ADetail)->SetDetail(true);
        ADetail.CreateControlsAt(DsnStage2);
        // The generated editors name the form's DataSource2, so that a layout stored from them
        // finds it again.
        for (QWidget *w : DsnStage2->findChildren<QWidget *>()) {
            // A widget without this property gives an invalid value and is passed over. Of the
            // others, those bound to the cell's own source are moved to DataSource2.
            const QVariant source = w->property("DataSource");
            if (source.isValid() && source.value<TDataSource *>() == ADetail.DATASOURCE())
                w->setProperty("DataSource", QVariant::fromValue(DataSource2.data()));
        }
        m_autoLayout = true;
        ADetail.ArrangeControls();
        fitStage();
    }
    qiv::shell::markCheckBoxFields(ADetail.FIELDPROPS());
    return true;
}

// The order carries the work: the old detail is released, the new one bound, opened and linked,
// then the first script event runs, since it may ask for a redesign or switch the link off. The
// layout is loaded after that event, so that controls generated by a redesign are not mixed with
// it, and the second event finds the finished stage. An index outside the list changes nothing.
void DetailPane::ShowDetail(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setChecked(i == index);
    Tab->setCurrentIndex(index);
    releaseCurrentSource();
    clearStage();
    m_current = detail(index);
    if (!m_current || !m_form)
        return;
    // Either script event below may rebuild the menu or show another detail. The guarded pointer
    // and the comparison with m_current then end this run, so that it does not go on with a
    // deleted or replaced cell.
    QPointer<TCustomDBCell> cell = m_current;
    TCustomDBCell *master = m_form->CELL();
    bindDataSource(*cell);
    // Set before the detail is opened, so that it opens on the master's database.
    if (master)
        cell->SetDatabaseName(master->GetDatabaseName());
    // A browse-only run shows its details read-only too, before anything opens them.
    if (master && master->readOnlyRun())
        qiv::core::setCellRunReadOnly(*cell, true);
    ScrollBox2->setContextMenuPolicy(Qt::DefaultContextMenu);
    // A hook that is set takes the place of prepareFields(); its flag corresponds to
    // AForceAutoLayout.
    const bool opened = m_hooks.prepareDetail ? m_hooks.prepareDetail(*cell, false) : prepareFields(*cell, true, false);
    if (opened && m_hooks.linkDetail)
        m_hooks.linkDetail(*cell);
    cell->ExecuteEvent(QStringLiteral("OnBeforeDetailFormShow"));
    if (!cell || cell != m_current)
        return;
    // A request counts once. The cell's layout is emptied, so unless SaveDetailLayout() sets one
    // again the load below is skipped and the generated controls stay.
    if (m_redesignRequested) {
        setLayoutOf(*cell, QByteArray());
        cell->SetISDESIGN(true);
        m_redesignRequested = false;
        if (m_hooks.prepareDetail)
            m_hooks.prepareDetail(*cell, true);
        else
            prepareFields(*cell, true, true);
        SaveDetailLayout();
    }
    // Read after the event and the redesign, as either may have changed it. The copy also has to
    // outlive the QBuffer that reads from it.
    QByteArray layout = layoutOf(*cell);
    if (qiv::core::hasLayout(layout)) {
        // Clears the cell's controls first, so that the stored ones do not come on top of them.
        cell->ClearControls();
        m_autoLayout = false;
        QBuffer buffer(&layout);
        buffer.open(QIODevice::ReadOnly);
        // A layout that cannot be read is reported, and the detail is still shown with what is on
        // the stage.
        try {
            DsnStage2->LoadFromStream(buffer);
        } catch (const std::exception &e) {
            qiv::ui::showException(m_form, e);
        }
        fitStage();
    }
    // After "OnBeforeDetailFormShow": a script that switched the link off there means this detail.
    if (opened && m_noLink && m_hooks.unlinkDetail)
        m_hooks.unlinkDetail(*cell);
    cell->ExecuteEvent(QStringLiteral("OnDetailFormShow"));
    if (!cell || cell != m_current)
        return;
    if (m_hooks.afterShow)
        m_hooks.afterShow(*cell);
    // A saved layout brings its own title label, so one is made just for a detail without any
    // layout bytes. The item is looked up again because a script may have changed the menu.
    if (layout.isEmpty() && m_items.value(index))
        makeTitleLabel(m_items[index]->text());
}

void DetailPane::makeTitleLabel(const QString &text)
{
    if (!m_titleLabel) {
        m_titleLabel = qiv::shell::makeFormTitleLabel(DsnStage2, text);
        return;
    }
    m_titleLabel->setText(text);
    // Centring depends on the label's width, so the size has to follow the new text first.
    m_titleLabel->adjustSize();
    m_titleLabel->show();
    centreTitleLabel();
}

void DetailPane::centreTitleLabel()
{
    qiv::shell::centreFormTitleLabel(m_titleLabel, DsnStage2);
}

// Keeps the scroll box able to reach the lowest and rightmost control, with 8 pixels to spare.
// QRect::right() is left plus width minus 1: a control at 10 that is 100 wide ends at 109 and
// gives a width of 117. An empty stage gives -1 + 8 = 7 both ways.
void DetailPane::fitStage()
{
    QRect used;
    // isHidden() asks about the control itself; isVisible() would be false for all of them while
    // the page is not on screen, and the stage would shrink to nothing.
    for (QWidget *w : DsnStage2->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            used |= w->geometry();
    DsnStage2->setMinimumSize(used.right() + 8, used.bottom() + 8);
}

// Leads a stage's handler name back to the plain one, ignoring case and outer blanks and answering
// in the table's spelling: "aonclick2" gives AOnClick2, AOnClick and false for the master stage,
// "AOnClick1" gives AOnClick1, AOnClick and true for the detail stage. Plain AOnClick is in
// neither column and gives nothing, while BrowseGridDblClick matches as the master's.
std::optional<TNodeForm::RoutingHandler> DetailPane::routingHandler(const QString &AName)
{
    const QString name = AName.trimmed();
    for (const StageHandlers &h : kStageHandlers) {
        if (name.compare(QLatin1String(h.master), Qt::CaseInsensitive) == 0)
            return TNodeForm::RoutingHandler{QLatin1String(h.master), QLatin1String(h.plain), false};
        if (name.compare(QLatin1String(h.detail), Qt::CaseInsensitive) == 0)
            return TNodeForm::RoutingHandler{QLatin1String(h.detail), QLatin1String(h.plain), true};
    }
    return std::nullopt;
}

// The way back from routingHandler(), but with case respected: "AOnMouseMove" for the detail stage
// gives "AOnMouseMove2". A name that is not in the table comes back unchanged.
QString DetailPane::stageHandlerName(const QString &APlain, bool ADetailStage)
{
    for (const StageHandlers &h : kStageHandlers)
        if (APlain == QLatin1String(h.plain))
            return QLatin1String(ADetailStage ? h.detail : h.master);
    return APlain;
}

// Table and query details are cast separately to reach their DESIGNSTREAM. The layout is held here
// uncompressed, while the link row has it compressed. A cell of another kind has no layout, and
// setLayoutOf() ignores it.
QByteArray DetailPane::layoutOf(TCustomDBCell &ADetail)
{
    if (auto *table = qobject_cast<TTableCell *>(&ADetail))
        return table->DESIGNSTREAM();
    if (auto *query = qobject_cast<TQueryTableCell *>(&ADetail))
        return query->DESIGNSTREAM();
    return QByteArray();
}

void DetailPane::setLayoutOf(TCustomDBCell &ADetail, const QByteArray &ALayout)
{
    if (auto *table = qobject_cast<TTableCell *>(&ADetail))
        table->SetDESIGNSTREAM(ALayout);
    else if (auto *query = qobject_cast<TQueryTableCell *>(&ADetail))
        query->SetDESIGNSTREAM(ALayout);
}

// The name by which firstDetailRow() looks for the detail. A query detail goes by its cell id
// written as digits, say "57", any other by its dataset name.
QString DetailPane::linkNameOf(TCustomDBCell &ADetail)
{
    if (qobject_cast<TQueryTableCell *>(&ADetail))
        return QString::number(ADetail.GetCellID());
    return ADetail.GetDataSetName();
}

// Stored is also the answer when there was nothing to write: no current detail, no layout, or no
// link row to put it in. A caller that has to stay in the design therefore looks for BackToEditor,
// as toggleDetailDesign() does.
qiv::core::DesignStore::Outcome DetailPane::SaveDetailLayout()
{
    using qiv::core::DesignStore;
    TCustomDBCell *cell = m_current;
    if (!cell)
        return DesignStore::Outcome::Stored;
    QByteArray stored;
    if (m_designUsed) {
        // The title label is written with the layout, like any label placed on the page.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        DsnStage2->SaveToStream(buffer);
        // The cell gets the new layout before the link row does, so that ShowDetail() can use it
        // without reading the row again.
        setLayoutOf(*cell, buffer.data());
        stored = qiv::vcl::compressBytes(buffer.data(), clMax);
    } else {
        // Without a detail design there is nothing new to store: an empty layout here would
        // overwrite the one the administrator designed.
        if (!qiv::core::hasLayout(layoutOf(*cell)))
            return DesignStore::Outcome::Stored;
        stored = qiv::vcl::compressBytes(layoutOf(*cell), clMax);
    }
    // The layout goes into the detail's own link row as read; a detail read from none (a new
    // one) into the first row of its table, as it is stored now.
    std::optional<qiv::shell::MasterDetailLink> read = qiv::shell::MasterDetailLinks::rowReadOf(*cell);
    const bool readFromItsRow = read.has_value();
    if (!read)
        read = qiv::shell::MasterDetailLinks::platform().firstDetailRow(linkNameOf(*cell), m_masterId);
    if (!read)
        return DesignStore::Outcome::Stored;
    const DesignStore::Outcome outcome = qiv::shell::MasterDetailLinks::platform().storeAsked(
        m_form, QStringLiteral("副表“%1”的窗体布局").arg(read->alias), *read,
        [&](qiv::shell::MasterDetailLinks &links, qiv::shell::MasterDetailLink &row) { return links.setLayout(stored, row); });
    // What read holds after storing is kept for the next store to start from. A detail that had no
    // row of its own is not tied to the one found for it.
    if (readFromItsRow)
        qiv::shell::MasterDetailLinks::keepRowRead(*cell, *read);
    if (outcome == DesignStore::Outcome::TheirsTaken)
        showStoredDetails();
    return outcome;
}

// The pane is the context of the queued call, so Qt drops the call if the pane is deleted first.
// The menu is built anew and its first detail shown, whichever was shown before.
void DetailPane::showStoredDetails()
{
    // After the call that stored has returned: it may still use the detail it was given.
    QMetaObject::invokeMethod(this, [this] {
        // A design may have begun before the queued call runs; rebuilding the menu would delete
        // the cell being designed.
        if (m_designOn)
            return;
        qiv::ui::guarded(this, [&] {
            BuildDetailMenu(m_masterName, m_masterId);
            if (!m_items.isEmpty())
                ShowDetail(0);
        });
    }, Qt::QueuedConnection);
}

// Stores the settings, not the layout. A detail without a link row of its own stores nothing and
// gives false; there is no falling back to the first row as in SaveDetailLayout().
bool DetailPane::storeDetailCell(TCustomDBCell &ADetail)
{
    std::optional<qiv::shell::MasterDetailLink> read = qiv::shell::MasterDetailLinks::rowReadOf(ADetail);
    if (!read)
        return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        ADetail.Store(writer);
    }
    const qiv::core::DesignStore::Outcome outcome = qiv::shell::MasterDetailLinks::platform().storeAsked(
        m_form, QStringLiteral("副表“%1”的设置").arg(read->alias), *read,
        [&](qiv::shell::MasterDetailLinks &links, qiv::shell::MasterDetailLink &row) { return links.setDetail(buffer.data(), row); });
    qiv::shell::MasterDetailLinks::keepRowRead(ADetail, *read);
    if (outcome == qiv::core::DesignStore::Outcome::TheirsTaken)
        showStoredDetails();
    return outcome == qiv::core::DesignStore::Outcome::Stored;
}

// Switches the design on or off, for administrators. Going off stores the layout first, while the
// stage is still as designed, and the settings after it. The early returns pass over
// designChanged, so the hook hears of a switch that took place.
void DetailPane::toggleDetailDesign()
{
    if (!appUser().IsAdmin || !m_current || !m_form)
        return;
    qiv::shell::NodeFormDesigner *designer = qiv::core::required(qiv::shell::nodeFormDesigner(), "nodeFormDesigner");
    if (!m_designOn) {
        // Mark and stream are taken before the design touches the cell; storeDesignedDetail()
        // compares against them at the end.
        m_markBeforeDesign = m_current->ISDESIGN();
        m_cellBeforeDesign = cellStream(*m_current, m_markBeforeDesign);
        m_current->SetISDESIGN(true);
        m_designUsed = true;
        if (!designer->startDesign(*m_form, *DsnStage2))
            return;
        m_designOn = true;
    } else {
        // 取消 in the question about another program's layout goes on designing.
        if (SaveDetailLayout() == qiv::core::DesignStore::Outcome::BackToEditor)
            return;
        designer->endDesign(*m_form, *DsnStage2);
        m_designOn = false;
        storeDesignedDetail();
    }
    if (m_hooks.designChanged)
        m_hooks.designChanged(m_designOn);
}

void DetailPane::storeDesignedDetail()
{
    // Scripts written in the inspector while the detail was designed are the detail's: they are
    // kept in its link row, where the detail is read from next time. A detail the design left as it
    // was stores nothing: its settings are not this design's, and another program may have stored
    // them since.
    if (m_current && cellStream(*m_current, m_markBeforeDesign) != m_cellBeforeDesign)
        storeDetailCell(*m_current);
}

// Ends the design without storing anything. A designer that is not there is passed over here,
// whereas toggleDetailDesign() requires one.
void DetailPane::cancelDetailDesign()
{
    if (!m_designOn || !m_form)
        return;
    if (qiv::shell::NodeFormDesigner *designer = qiv::shell::nodeFormDesigner())
        designer->endDesign(*m_form, *DsnStage2);
    m_designOn = false;
    // Otherwise a later SaveDetailLayout() would take the stage, whose design was given up, for a
    // new layout.
    m_designUsed = false;
    if (m_current)
        m_current->ClearControls();
    if (m_hooks.designChanged)
        m_hooks.designChanged(false);
}

// Has to be called while the stage and the current cell still exist, since both are read for
// storing. Either answer ends the design.
void DetailPane::formClosing()
{
    if (m_designOn) {
        // A detail layout is kept in its link row, not with the node: closing without storing it
        // would drop the design silently.
        if (qiv::ui::messageBox(m_form, QStringLiteral("masterDetail.saveDetailLayout"),
                                QStringLiteral("副表还在设计状态，要保存副表的窗体布局吗？"), kConfirmCaption,
                                qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
            == qiv::ui::IDYES) {
            SaveDetailLayout();
            storeDesignedDetail();
        }
        if (qiv::shell::NodeFormDesigner *designer = qiv::shell::nodeFormDesigner())
            designer->endDesign(*m_form, *DsnStage2);
        m_designOn = false;
        if (m_hooks.designChanged)
            m_hooks.designChanged(false);
    }
}

// The two questions are independent: the second is asked, if askToKeep is set, even when the first
// was answered with no. Emptying the layout held by the cell makes the next ShowDetail() generate
// the controls instead of loading them.
void DetailPane::resetDetailLayout(bool askToKeep)
{
    if (!appUser().IsAdmin || !m_current)
        return;
    if (qiv::ui::messageBox(m_form, QStringLiteral("nodeForm.resetDetailLayout"), QStringLiteral("要把窗体布局恢复为默认值吗？"),
                            kConfirmCaption, qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
        == qiv::ui::IDYES) {
        // The old controls go first, so that the generated ones do not land among them. Without a
        // hook, an error on opening reaches the caller here, unlike in ShowDetail().
        clearStage();
        if (m_hooks.prepareDetail)
            m_hooks.prepareDetail(*m_current, true);
        else
            prepareFields(*m_current, false, true);
        m_autoLayout = true;
    }
    if (!askToKeep)
        return;
    if (qiv::ui::messageBox(m_form, QStringLiteral("nodeForm.saveDetailLayoutReset"), QStringLiteral("是否保存？"),
                            kConfirmCaption, qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
        == qiv::ui::IDYES)
        setLayoutOf(*m_current, QByteArray());
}

// With two pages, page 0 enables just the button forward and page 1 just the one back. Without
// pages the index is -1 and the count less one is -1 too, so both are off.
void DetailPane::updatePageButtons()
{
    const int page = PageControl1->currentIndex();
    SeSkinSpeedButton3->setEnabled(page > 0);
    SeSkinSpeedButton4->setEnabled(page < PageControl1->count() - 1);
}

// The bound is checked here as well, so a call that does not come from the button cannot leave the
// range. The buttons are refreshed by hand because the pane connects nothing to the page change.
void DetailPane::pageBack()
{
    if (PageControl1->currentIndex() > 0)
        PageControl1->setCurrentIndex(PageControl1->currentIndex() - 1);
    updatePageButtons();
}

void DetailPane::pageOn()
{
    if (PageControl1->currentIndex() < PageControl1->count() - 1)
        PageControl1->setCurrentIndex(PageControl1->currentIndex() + 1);
    updatePageButtons();
}

// Does nothing as long as no find dialog is registered with the host or no detail is current.
void DetailPane::findInDetail()
{
    const auto &find = qiv::core::queryDialogHost().showFindDialog;
    if (!m_current || !find)
        return;
    find(m_current->DATASET(), 1, m_form ? m_form->SKINENGINE() : nullptr);
}

void DetailPane::gridColEnter()
{
    TNodeForm::applyColumnEditability(m_current, DBGrid1);
}

// The event is named after the grid: with the object name DBGrid1 it is "DBGrid1.OnDblClick".
void DetailPane::gridDblClick()
{
    if (m_current)
        m_current->ExecuteEvent(DBGrid1->objectName() + QStringLiteral(".OnDblClick"));
}

// Applies to the detail current at the time of the call; the value is not remembered here for a
// detail shown later.
void DetailPane::setDetailReadOnly(bool value)
{
    if (m_current)
        qiv::core::reopenReadOnly(m_current->DATASET(), value);
}

// Comes first, when the script is compiled; bindScriptObjects() then gives the two variables their
// objects. The pane's address goes along with each procedure and comes back to paneOf() as c.data.
void DetailPane::declareScriptObjects(TIFPSPascalCompiler &ACompiler, const QByteArray &ACellClass,
                                      const QByteArray &ADataSetClass)
{
    ACompiler.DeclareVariable("DetailCell", ACellClass);
    ACompiler.DeclareVariable("DetailTable", ADataSetClass);
    ACompiler.DeclareFunction({nativeReDesign1, this}, "procedure ReDesign1;");
    ACompiler.DeclareFunction({nativeNoLink, this}, "procedure NoLink(value: Boolean);");
    ACompiler.DeclareFunction({nativeReadonly1, this}, "procedure Readonly1(value: Boolean);");
}

// Uses the variables declared above, in upper case. Without a current detail DETAILCELL is set to
// null and DETAILTABLE is not touched. The objects are those of the moment, so a change of detail
// calls for binding again.
void DetailPane::bindScriptObjects(TIFPS3CompExec &AEngine)
{
    TIFPSExec &exec = AEngine.Exec();
    exec.SetVarToInstance("DETAILCELL", m_current.data());
    if (m_current)
        exec.SetVarToInstance("DETAILTABLE", m_current->DATASET());
}

bool DetailPane::eventFilter(QObject *watched, QEvent *event)
{
    // Insert in a control of the detail's form page adds a detail record, as Insert on the
    // master's form page adds a master record.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_current)
        return QWidget::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    // A key press that a control does not accept goes on to its parents and passes this filter
    // again for each. Asking for the focused control that sits directly on the stage takes the
    // press once. Insert with a modifier is left to the control.
    if (key->key() != Qt::Key_Insert || key->modifiers() != Qt::NoModifier || widget->parentWidget() != DsnStage2
        || widget != QApplication::focusWidget())
        return false;
    // A detail that is closed or cannot be modified leaves the key to the control.
    TDataSet *ds = m_current->DATASET();
    if (!ds || !ds->Active() || !ds->CanModify())
        return false;
    qiv::ui::guarded(this, [&] { ds->Insert(); });
    // The press is used up here, so that the control does not act on Insert as well.
    return true;
}
