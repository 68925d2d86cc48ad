/*
 * Builds the result window in code and runs it around one query cell. PrepareData readies the
 * query and attaches the cell's data set to DataSource1, which feeds the grid and the navigator,
 * while the cell itself creates the form page's controls inside FieldPanel. Execute then shows the
 * form and schedules its deletion, so PrepareData has to come first. The handlers fetch the cell
 * and its data set afresh on each call and do nothing when there is none. Laying out waits for the
 * first showing, after which each resize repeats it.
 */
#include "shell/dialogs/TQueryResultDlg.h"

#include "shell/entryform/HandleDataSetKey.h"
#include "shell/dialogs/TDBFindForm.h"
#include "shell/dialogs/TParamDialog.h"

#include "platform/widgets/db/NavigatorCore.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/std/TResizer.h"

#include "core/ChartHost.h"
#include "core/GlobalState.h"
#include "core/ReportVariables.h"
#include "core/RequiredHook.h"
#include "core/QueryWindow.h"
#include "core/ReportFileDialog.h"
#include "core/ReportHost.h"
#include "core/TQueryCell.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TQueryResultDlg::TQueryResultDlg(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell)
{
    setObjectName(QStringLiteral("QueryResultDlg"));
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    SeSkinPanel1 = new QWidget(this);
    SeSkinPanel1->setObjectName(QStringLiteral("SeSkinPanel1"));
    auto *tools = new QHBoxLayout(SeSkinPanel1);
    tools->setContentsMargins(4, 2, 4, 2);
    btnFind = toolButton(SeSkinPanel1, QStringLiteral("btnFind"), QStringLiteral("查找"), QStringLiteral("查找"));
    SpeedButton2 = toolButton(SeSkinPanel1, QStringLiteral("SpeedButton2"), QStringLiteral("图表"), QStringLiteral("图表"));
    btnChart = toolButton(SeSkinPanel1, QStringLiteral("btnChart"), QStringLiteral("图表"), QStringLiteral("图表"));
    btnPrint = toolButton(SeSkinPanel1, QStringLiteral("btnPrint"), QStringLiteral("表报"), QStringLiteral("表报"));
    btnParam = toolButton(SeSkinPanel1, QStringLiteral("btnParam"), QStringLiteral("设定参数"), QStringLiteral("设定参数"));
    // Stays disabled until PrepareData finds that the query has parameters.
    btnParam->setEnabled(false);
    DBNavigator1 = new TDBNavigator(SeSkinPanel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons(DBNav::nbFirst | DBNav::nbPrior | DBNav::nbNext | DBNav::nbLast);
    // The navigator and BrowseGrid share this source, so a move in one is a move in the other.
    // Both have no data until PrepareData attaches the data set.
    DBNavigator1->SetDataSource(DataSource1);
    // The navigator places its buttons in the size it is given: four square buttons as high as
    // the toolbar's.
    const int navSide = std::max(btnFind->sizeHint().height(), qiv::controls::kNavMinButtonWidth);
    // A side of 24 gives a navigator of 96 by 24 pixels.
    DBNavigator1->setFixedSize(4 * navSide, navSide);
    CountLabel = new QLabel(QStringLiteral("记录数目"), SeSkinPanel1);
    CountLabel->setObjectName(QStringLiteral("CountLabel"));
    SpeedButton1 = toolButton(SeSkinPanel1, QStringLiteral("SpeedButton1"), QStringLiteral("窗体布局"), QStringLiteral("窗体布局"));
    btnClose = toolButton(SeSkinPanel1, QStringLiteral("btnClose"), QStringLiteral("退出"), QStringLiteral("退出"));
    for (QWidget *w : {static_cast<QWidget *>(btnFind), static_cast<QWidget *>(SpeedButton2), static_cast<QWidget *>(btnChart),
                       static_cast<QWidget *>(btnPrint), static_cast<QWidget *>(btnParam), static_cast<QWidget *>(DBNavigator1),
                       static_cast<QWidget *>(CountLabel)})
        tools->addWidget(w);
    // The stretch pushes the layout and exit buttons to the right edge.
    tools->addStretch(1);
    // Without the layout button (ordinary users) the exit button moves into its place.
    tools->addWidget(SpeedButton1);
    tools->addWidget(btnClose);

    Panel111 = new QWidget(this);
    Panel111->setObjectName(QStringLiteral("Panel111"));
    auto *pages = new QHBoxLayout(Panel111);
    pages->setContentsMargins(4, 0, 4, 0);
    SeSkinSpeedButton1 = toolButton(Panel111, QStringLiteral("SeSkinSpeedButton1"), QStringLiteral("表单"), QString());
    SeSkinSpeedButton2 = toolButton(Panel111, QStringLiteral("SeSkinSpeedButton2"), QStringLiteral("表格"), QString());
    pages->addWidget(SeSkinSpeedButton1);
    pages->addWidget(SeSkinSpeedButton2);
    pages->addStretch(1);
    // Kept at the right edge by FormResize, outside the layout.
    ChkBoxDesign = new QCheckBox(QStringLiteral("设计表单"), Panel111);
    ChkBoxDesign->setObjectName(QStringLiteral("ChkBoxDesign"));
    ChkBoxDesign->adjustSize();
    // The check box is outside the layout, which therefore reserves no height for it; this minimum
    // keeps it from being cut off.
    Panel111->setMinimumHeight(std::max(ChkBoxDesign->sizeHint().height(), SeSkinSpeedButton1->sizeHint().height()));

    Book = new QTabWidget(this);
    Book->setObjectName(QStringLiteral("Book"));
    // With the tab bar hidden, pages turn only through setCurrentIndex, called by the two page
    // buttons and by LoadFormState.
    Book->tabBar()->hide();
    EditSheet = new QWidget;
    EditSheet->setObjectName(QStringLiteral("EditSheet"));
    GridSheet = new QWidget;
    GridSheet->setObjectName(QStringLiteral("GridSheet"));
    // The order of the two addTab calls must match the Page enum, and the saved page byte depends
    // on it too. Book also takes ownership of the sheets, which were made without a parent.
    Book->addTab(EditSheet, QStringLiteral("表单"));
    Book->addTab(GridSheet, QStringLiteral("表格"));
    ScrollBox1 = new QScrollArea(EditSheet);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    FieldPanel = new QWidget;
    FieldPanel->setObjectName(QStringLiteral("FieldPanel"));
    // A plain child widget does not paint its own background; without this the white palette would
    // not show.
    FieldPanel->setAutoFillBackground(true);
    QPalette white = FieldPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    FieldPanel->setPalette(white);
    ScrollBox1->setWidget(FieldPanel);
    auto *editLayout = new QVBoxLayout(EditSheet);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addWidget(ScrollBox1);
    BrowseGrid = new TQivDBGrid(GridSheet);
    BrowseGrid->setObjectName(QStringLiteral("BrowseGrid"));
    BrowseGrid->SetReadOnly(true);
    BrowseGrid->SetDataSource(DataSource1);
    auto *gridLayout = new QVBoxLayout(GridSheet);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(BrowseGrid);
    // The page is chosen before currentChanged is connected, so BookChanged does not hear of it;
    // the constructor calls updatePageButtons itself at the end.
    Book->setCurrentWidget(EditSheet);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(SeSkinPanel1);
    main->addWidget(Panel111);
    main->addWidget(Book, 1);

    Resizer1 = new TResizer(this);
    Resizer1->setObjectName(QStringLiteral("Resizer1"));
    Resizer1->SetActive(true);

    const QFontMetrics fm(font());
    // The starting size follows the font: 7 pixels per character and 16 per line give 700 by 512.
    // LoadFormState replaces it when a size was stored.
    resize(fm.averageCharWidth() * 100, fm.height() * 32);

    ONCLOSE = [this](QObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    // Turns a handler into a slot that runs inside qiv::ui::guarded. The inner lambda copies this
    // and the handler pointer, so it stays valid after the constructor returns.
    const auto guard = [this](void (TQueryResultDlg::*handler)()) {
        return [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); };
    };
    connect(btnClose, &QToolButton::clicked, this, [this] { close(); });
    connect(btnParam, &QToolButton::clicked, this, guard(&TQueryResultDlg::btnParamClick));
    connect(btnFind, &QToolButton::clicked, this, guard(&TQueryResultDlg::btnFindClick));
    connect(btnChart, &QToolButton::clicked, this, guard(&TQueryResultDlg::btnChartClick));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(&TQueryResultDlg::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(&TQueryResultDlg::SpeedButton2Click));
    connect(btnPrint, &QToolButton::clicked, this, guard(&TQueryResultDlg::btnPrintClick));
    // Connected to clicked, not toggled: ChkBoxDesignClick may uncheck the box itself, and that
    // must not run the handler again.
    connect(ChkBoxDesign, &QCheckBox::clicked, this, guard(&TQueryResultDlg::ChkBoxDesignClick));
    connect(SeSkinSpeedButton1, &QToolButton::clicked, this, guard(&TQueryResultDlg::SeSkinSpeedButton1Click));
    connect(SeSkinSpeedButton2, &QToolButton::clicked, this, guard(&TQueryResultDlg::SeSkinSpeedButton2Click));
    connect(Book, &QTabWidget::currentChanged, this, &TQueryResultDlg::BookChanged);
    updatePageButtons();
    // Key preview: the form sees the keys of its controls before they do.
    qApp->installEventFilter(this);
}

TQueryResultDlg::~TQueryResultDlg() = default;

QToolButton *TQueryResultDlg::toolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Null when the form has no cell or the cell is not a query cell, so callers test the result
// before using it.
TQueryCell *TQueryResultDlg::queryCell() const
{
    return qobject_cast<TQueryCell *>(CELL());
}

TDataSet *TQueryResultDlg::dataSet() const
{
    TQueryCell *cell = queryCell();
    return cell ? cell->DATASET() : nullptr;
}

// Reads in exactly the order SaveFormState writes. All three values are taken from the stream
// before the page is judged, so a rejected page does not shift what is read next.
void TQueryResultDlg::LoadFormState(TCustomDBCell *, TReader &AReader)
{
    const int width = AReader.ReadInteger();
    const int height = AReader.ReadInteger();
    quint8 page = 0;
    AReader.Read(&page, 1);
    // A page number beyond the last tab, such as 2 with two pages, is ignored and the current page
    // stays.
    if (page < Book->count())
        Book->setCurrentIndex(page);
    resize(width, height);
    centreOnScreen();
}

void TQueryResultDlg::centreOnScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    // Half of the room left over: a form 700 wide on a screen 1920 wide goes to x = 610.
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
    // Tells FormShow that the form has its place, so that it does not centre it a second time.
    m_placed = true;
}

// Any change to the order or the widths here must be made in LoadFormState as well, and streams
// already stored would no longer fit.
void TQueryResultDlg::SaveFormState(TCustomDBCell *, TWriter &AWriter)
{
    AWriter.WriteInteger(width());
    AWriter.WriteInteger(height());
    const quint8 page = quint8(Book->currentIndex());
    AWriter.Write(&page, 1);
}

// Each return of 3 comes before DataSource1 is touched and before the query is opened, so a
// cancelled run leaves the form without data.
int TQueryResultDlg::PrepareData()
{
    TQueryCell *cell = queryCell();
    if (!cell)
        return 3;
    // Must come first: the SQL text and the parameter count are both read from the cell after this
    // call.
    cell->PrepareQuery();
    // Blank lines are no query either.
    if (cell->SQLText().trimmed().isEmpty())
        return 3;
    // A query without parameters goes on without a question; with parameters, anything but a
    // confirmed dialog ends the run before the query opens.
    if (cell->ParamCount() > 0 && !EditQueryCellParams(cell))
        return 3;
    DataSource1->SetDataSet(cell->DATASET());
    btnParam->setEnabled(cell->ParamCount() > 0);
    cell->OpenDataset();
    // A record count of -1 blanks the label; with any other count its text stays.
    if (TDataSet *data = dataSet(); data && data->Active() && data->RecordCount() == -1)
        CountLabel->clear();
    // Only creates the controls, once the query has been opened; FormResize arranges them when the
    // form is shown.
    cell->CreateControlsAt(FieldPanel);
    return 1;
}

void TQueryResultDlg::Execute()
{
    // A run with showing switched off (an expression function running the node) only prepares.
    if (ShowQueryResult)
        ShowModal();
    if (!isHidden())
        hide();
    // The form disposes of itself, also when it was never shown. Deletion waits for the event
    // loop, so code still running on the form can finish, but the caller must not keep the
    // pointer.
    deleteLater();
}

void TQueryResultDlg::showEvent(QShowEvent *event)
{
    TDBTemplate::showEvent(event);
    // FormShow runs on the first showing only; hiding and showing the form again does not repeat
    // it.
    if (!m_shown)
        qiv::ui::guarded(this, [this] { FormShow(); });
}

void TQueryResultDlg::FormShow()
{
    // Set before anything else here, so that a resize caused by the new minimum width already
    // reaches FormResize.
    m_shown = true;
    // A first run has no stored place: it opens in the middle of the screen too.
    if (!m_placed && isWindow())
        centreOnScreen();
    // BookChanged has not run if the page never changed, so the button's first state is set here.
    SpeedButton1->setEnabled(Book->currentIndex() == FormPage);
    ChkBoxDesign->setVisible(appUser().IsAdmin);
    SpeedButton1->setVisible(appUser().IsAdmin);
    btnClose->setVisible(!appRuntime().EmbeddingForm);
    // Never narrower than the parameter button, the navigator and the exit button.
    setMinimumWidth(btnParam->sizeHint().width() + DBNavigator1->sizeHint().width() + btnClose->sizeHint().width() + 16);
    FormResize();
}

void TQueryResultDlg::resizeEvent(QResizeEvent *event)
{
    TDBTemplate::resizeEvent(event);
    // Sizes set before the first showing are skipped, because FormShow calls FormResize itself
    // once the form is ready.
    if (m_shown)
        qiv::ui::guarded(this, [this] { FormResize(); });
}

void TQueryResultDlg::FormResize()
{
    if (TQueryCell *cell = queryCell())
        cell->ArrangeControls();
    // Nine pixels are left at the right: a Book 700 wide and a box 90 wide give x = 601. The box
    // is centred in the height of Panel111.
    ChkBoxDesign->move(Book->width() - ChkBoxDesign->width() - 9, (Panel111->height() - ChkBoxDesign->height()) / 2);
}

void TQueryResultDlg::FormClose(QObject *, TCloseAction &)
{
    // The find dialog's filter belongs to this showing only.
    TDataSet *data = dataSet();
    // Filtering is switched off before the callback is emptied, so the data set is never filtering
    // without one. The data set belongs to the cell's side, and a filter left on it would outlast
    // this form.
    if (data && data->Filtered()) {
        data->SetFiltered(false);
        data->SetOnFilterRecord({});
    }
}

bool TQueryResultDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The filter sits on the application and sees the keys of every window, so only widgets
        // inside this form, while it is visible, are let through.
        if (widget && widget->window() == this && isVisible()) {
            auto *keyEvent = static_cast<QKeyEvent *>(event);
            // Stays false if the handler does not finish, and the key then goes on to its control
            // as usual.
            bool used = false;
            qiv::ui::guarded(this, [&] { used = FormKeyDown(keyEvent->key(), keyEvent->modifiers()); });
            if (used)
                return true;
        }
    }
    return TDBTemplate::eventFilter(watched, event);
}

bool TQueryResultDlg::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Only a plain Escape closes the form. With Shift, Ctrl or Alt it falls through to the tests
    // below and is left to the control.
    if (key == Qt::Key_Escape && !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        close();
        return true;
    }
    // Up and Down are turned into Page Up and Page Down first, so both pairs take the same path
    // below, on the form page and on the grid page.
    if (key == Qt::Key_Up)
        key = Qt::Key_PageUp;
    else if (key == Qt::Key_Down)
        key = Qt::Key_PageDown;
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown)
        return false;
    qiv::shell::HandleDataSetKey(this, dataSet(), key, false, shift);
    // The key was one of the two page keys before the call, so 0 here means that HandleDataSetKey
    // took it and cleared it.
    return key == 0;
}

// Runs for every change of page, whether it comes from a page button or from LoadFormState.
void TQueryResultDlg::BookChanged(int index)
{
    SpeedButton1->setEnabled(index == FormPage);
    updatePageButtons();
}

void TQueryResultDlg::updatePageButtons()
{
    // With two pages, index 0 enables only the forward button and index 1 only the back button.
    SeSkinSpeedButton1->setEnabled(Book->currentIndex() > 0);
    SeSkinSpeedButton2->setEnabled(Book->currentIndex() < Book->count() - 1);
}

void TQueryResultDlg::SeSkinSpeedButton1Click()
{
    // The range is tested here too, because the handler is public and can be called while its
    // button is disabled. BookChanged then updates the buttons.
    if (Book->currentIndex() > 0)
        Book->setCurrentIndex(Book->currentIndex() - 1);
}

void TQueryResultDlg::SeSkinSpeedButton2Click()
{
    if (Book->currentIndex() < Book->count() - 1)
        Book->setCurrentIndex(Book->currentIndex() + 1);
}

void TQueryResultDlg::layOutFields()
{
    TQueryCell *cell = queryCell();
    if (!cell)
        return;
    cell->CreateControlsAt(FieldPanel);
    // Arranged at once, since no resize follows that would do it.
    cell->ArrangeControls();
}

void TQueryResultDlg::SpeedButton1Click()
{
    // Only the administrator has the button; the check keeps it so should it be reached otherwise.
    if (!appUser().IsAdmin)
        return;
    qiv::ui::Question question;
    question.context = QStringLiteral("queryResult.resetLayout");
    question.text = QStringLiteral("要把窗体布局恢复为默认值吗？");
    question.caption = QStringLiteral("请求确认");
    question.icon = qiv::ui::Icon::Question;
    question.buttons = qiv::ui::buttonIds(qiv::ui::Buttons::YesNo);
    // Any answer other than Yes leaves the layout as it is.
    if (qiv::ui::ask(this, question) != qiv::ui::IDYES)
        return;
    const bool designing = ChkBoxDesign->isChecked();
    // The resizer lets go of FieldPanel while its controls are created anew, and takes it back
    // afterwards only if design mode was on.
    Resizer1->SetResizeGroup(nullptr);
    layOutFields();
    if (designing)
        Resizer1->SetResizeGroup(FieldPanel);
}

void TQueryResultDlg::ChkBoxDesignClick()
{
    if (ChkBoxDesign->isChecked() && appUser().IsAdmin) {
        // From here on the controls on FieldPanel can be moved and sized by the resizer.
        Resizer1->SetResizeGroup(FieldPanel);
    } else {
        // Also reached by a checked box without administrator rights, where the mark has to be
        // taken back.
        ChkBoxDesign->setChecked(false);
        Resizer1->SetResizeGroup(nullptr);
        Resizer1->HideHandles();
    }
}

void TQueryResultDlg::btnParamClick()
{
    TQueryCell *cell = queryCell();
    TDataSet *data = dataSet();
    if (!cell || !data)
        return;
    // The query is closed while its parameters change and opened again afterwards. The dialog's
    // answer is not tested, so a cancel also leads to reopening, with whatever values the
    // parameters then hold.
    data->Close();
    EditQueryCellParams(cell);
    cell->OpenDataset();
}

void TQueryResultDlg::btnFindClick()
{
    if (TDataSet *data = dataSet())
        ShowDBFindDialog(data, 1, appLook().AppSkinEngine);
}

void TQueryResultDlg::btnChartClick()
{
    TQueryCell *cell = queryCell();
    if (!cell)
        return;
    // The chart window is reached through a hook, so this form needs no knowledge of its class;
    // the name is passed along to identify the hook.
    const auto &create = qiv::core::required(qiv::core::chartHost().createChartDlg, "ChartHost::createChartDlg");
    // The cell's own series settings go along, unlike in SpeedButton2Click, which passes only the
    // caption and the data.
    qiv::core::showOrHandOver(create(cell->NodeCaption(), cell->DATASET(), cell->SERIESNAME, cell->SERIESTYPE,
                                     cell->SERIESXVALUE, cell->SERIESYVALUE, false, appLook().AppSkinEngine),
                              true);
}

void TQueryResultDlg::SpeedButton2Click()
{
    TQueryCell *cell = queryCell();
    if (!cell)
        return;
    const auto &show = qiv::core::required(qiv::core::chartHost().showChartDlg4, "ChartHost::showChartDlg4");
    // An analysis of the moment: what is drawn is not kept.
    show(cell->NodeCaption(), cell->DATASET(), appLook().AppSkinEngine);
}

void TQueryResultDlg::btnPrintClick()
{
    TQueryCell *cell = queryCell();
    if (!cell)
        return;
    // Without a report file the handler ends here, before any report variable is set.
    if (!qiv::core::askForMissingReportFile(this, *cell)) {
        qiv::ui::messageBox(this, QStringLiteral("queryResult.noReportFile"), QStringLiteral("报表文件不存在!"),
                            QGuiApplication::applicationDisplayName(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    const auto &show = qiv::core::required(qiv::core::reportHost().showReport, "ReportHost::showReport");
    // The variables must be set before the report is created, so that it can find the query's
    // values.
    SetQueryReportVariables(*cell);
    qiv::core::showOrHandOver(show(cell->NodeCaption(), cell->DATASET(), cell->REPORTFILE()), true);
}

namespace qiv::shell {

void registerQueryResultForm()
{
    // The class name comes from the constant in TQueryCell, so it is not spelled out a second time
    // here.
    RegisterFormClass(QLatin1String(TQueryCell::kResultFormClass), TDBTemplateClass::of<TQueryResultDlg>());
}

} // namespace qiv::shell
