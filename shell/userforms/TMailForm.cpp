/*
 * Shows mail in a form with a button bar, a tree, a message list and a status bar, all standing on
 * a design stage. The constructor makes the queries and images first, then the page, then the list
 * columns. bindMailPage is the one place that finds the controls by name, aligns them and connects
 * their handlers; it runs again after a layout is read or a control is destroyed, so it has to be
 * repeatable. PrepareData opens the cell's table, while the list shows Query1 through DataSource2.
 * FormShow applies the stored state, and grid and key events go on to scripts named after the
 * control.
 */
#include "shell/userforms/TMailForm.h"

#include "shell/entryform/CheckMarkCell.h"
#include "shell/entryform/FormGridBook.h"
#include "shell/entryform/StageFocusWalk.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "designer/stage/TDsnStage.h"

#include "controls/grid/TColumn.h"
#include "controls/TCustomSQLDBTreeView.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"

#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TSplitter.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/ControlAlign.h"

#include "core/CurrentCell.h"
#include "core/HasLayout.h"
#include "core/GlobalState.h"
#include "core/TADOCellQuery.h"
#include "core/TADOCellTable.h"
#include "core/TCellQuery.h"
#include "core/TTableCell.h"
#include "core/TWaitCursor.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TQuery.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPS3CompExec.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/vcl/TApplication.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QStyle>

namespace {

// A native script procedure gets no form, so it works on the application's current cell. FormShow
// makes this form's cell the current one. A nonzero argument means read-only.
void nativeMailReadonly(qiv::pascal::NativeCall &c)
{
    qiv::shell::setCellReadOnly(qiv::core::currentCell().cell(), c.arg(0).i != 0);
}

// The four flag columns of the list, kept this narrow whatever the form's width.
constexpr int kFlagColumns = 4;
constexpr int kFlagColumnWidth = 32;

} // namespace

const QString &TMailForm::templateName()
{
    static const QString name = QStringLiteral("察看邮件");
    return name;
}

TMailForm::TMailForm(QWidget *Owner, TCustomDBCell *ACell) : TCellDataForm(Owner, ACell)
{
    setObjectName(QStringLiteral("MailForm"));
    // Both branches end in Query1, so the rest of the form need not know which kind of query was
    // made. Each gets its owner cell and its connection here, and the form owns it.
    if (appDatabases().UseADO) {
        auto *query = new TADOCellQuery(this);
        query->SetOwnerCell(ACell);
        query->SetConnectionString(qiv::core::platformConnectionString());
        Query1 = query;
    } else {
        auto *query = new TCellQuery(this);
        query->SetOwnerCell(ACell);
        query->SetDatabaseName(appDatabases().SysDatabaseName);
        Query1 = query;
    }
    Query1->setObjectName(QStringLiteral("Query1"));
    DataSource2 = new TDataSource(this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DataSource2->SetDataSet(Query1);
    Query2 = new TQuery(this);
    Query2->setObjectName(QStringLiteral("Query2"));
    ADOQuery1 = new TADOQuery(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ImageList2 = new TImageList(this);
    ImageList2->setObjectName(QStringLiteral("ImageList2"));
    // The order matters: these become images 0 to 3, and buildListColumns gives flag column i the
    // image i. The pictures stand for viewed, handled, moved out and deleted.
    for (QStyle::StandardPixmap picture : {QStyle::SP_FileDialogContentsView, QStyle::SP_DialogApplyButton,
                                           QStyle::SP_DirOpenIcon, QStyle::SP_TrashIcon})
        ImageList2->Add(style()->standardIcon(picture).pixmap(ImageList2->Width(), ImageList2->Height()).toImage());
    // DataSource2 and ImageList2 must exist by now, because building the page ends in
    // bindMailPage, which hands both to the grid.
    buildMailPage();
    buildListColumns();
    // The form works on its page: the designer moves and links its controls but does not free them.
    DsnStage1->OnDeleteQuery = [this](QObject *, QObject *AComponent, bool &CanDelete) {
        if (auto *w = qobject_cast<QWidget *>(AComponent); w && mailPage().contains(w))
            CanDelete = false;
    };
}

TMailForm::~TMailForm()
{
    // The page goes with the form; nothing is to be taken up again then.
    for (QWidget *w : mailPage())
        disconnect(w, &QObject::destroyed, this, nullptr);
    // Unties the grid from its data source while both still exist, rather than leaving it to the
    // order in which Qt deletes the form's children.
    if (BrowseGrid)
        BrowseGrid->SetDataSource(nullptr);
}

void TMailForm::buildMenu()
{
    SeSkinMenuBar1 = new TSeSkinMenuBar(this);
    SeSkinMenuBar1->setObjectName(QStringLiteral("SeSkinMenuBar1"));
    // Makes a menu item, stores it in the given member and binds its click to a method. The
    // handler is a pointer to a member of this class or of a base, hence the call through this.
    const auto item = [this](TSeSkinItem *&member, const char *name, const QString &caption, auto handler) {
        member = qiv::shell::addMenuItem(SeSkinMenuBar1, this, name, caption, [this, handler] { (this->*handler)(); });
    };
    item(CustomItem1aa, "CustomItem1aa", QStringLiteral("编辑事件"), &TNodeForm::SpeedButton1Click);
    item(start, "start", QStringLiteral("开始设计"), &TMailForm::StartClick);
    item(Cancel, "Cancel", QStringLiteral("撤销设计"), &TMailForm::CancelClick);
    Cancel->SetVisible(false);
    Cancel->SetEnabled(false);
    item(CustomItem5, "CustomItem5", QStringLiteral("工具栏"), &TNodeForm::CustomItem2Click);
    // The cast takes for granted that the form's own layout is a QVBoxLayout; index 0 puts the
    // menu above everything else.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, SeSkinMenuBar1);
}

void TMailForm::buildMailPage()
{
    buildMenu();
    // The base's title bar and its page buttons give way to the page's own, which carry their
    // names.
    TitlePanel->hide();
    // The base's panel gives up its object name, because the new panel takes "TitlePanel" and is
    // looked up by it. The two deleted buttons free their members and names for the page's own
    // buttons in the same way.
    TitlePanel->setObjectName(QString());
    delete SeSkinSpeedButton1;
    delete SeSkinSpeedButton2;
    Book->removeTab(Book->indexOf(GridPage));
    GridPage->hide();

    MailTitlePanel = new TSeSkinPanel(DsnStage1);
    MailTitlePanel->setObjectName(QStringLiteral("TitlePanel"));
    const QFontMetrics fm(font());
    // A button is three text lines high but at least 42 pixels. With a font height of 16 that
    // gives 48, a panel of 54 and a glyph of max(16, 48 - 16 - 12) = 20.
    const int buttonSide = std::max(42, 3 * fm.height());
    MailTitlePanel->resize(MailTitlePanel->width(), buttonSide + 6);
    const struct
    {
        TSeSkinSpeedButton *&button;
        const char *name;
        QString caption;
        QString hint;
        QStyle::StandardPixmap glyph;
    } buttons[] = {
        {SeSkinSpeedButton1, "SeSkinSpeedButton1", QStringLiteral("新邮件"), QString(), QStyle::SP_FileIcon},
        {SeSkinSpeedButton2, "SeSkinSpeedButton2", QStringLiteral("接收"), QStringLiteral("发送和接收"), QStyle::SP_ArrowDown},
        {SeSkinSpeedButton3, "SeSkinSpeedButton3", QStringLiteral("移出"), QString(), QStyle::SP_DirOpenIcon},
        {SeSkinSpeedButton4, "SeSkinSpeedButton4", QStringLiteral("删除"), QString(), QStyle::SP_TrashIcon},
        {SeSkinSpeedButton5, "SeSkinSpeedButton5", QStringLiteral("退出"), QString(), QStyle::SP_DialogCloseButton},
        {SeSkinSpeedButton6, "SeSkinSpeedButton6", QStringLiteral("设计"), QString(), QStyle::SP_FileDialogDetailedView},
    };
    // The glyph above the caption, of a size the 42-pixel buttons hold with their caption.
    const int glyphSide = std::max(16, buttonSide - fm.height() - 12);
    int left = 3;
    // Places the buttons from left to right, each as wide as its caption needs but no narrower
    // than it is high. With a side of 48, the first stands at 3 and the next at 3 + 48 + 2 = 53.
    for (const auto &b : buttons) {
        auto *button = new TSeSkinSpeedButton(MailTitlePanel);
        button->setObjectName(QLatin1String(b.name));
        button->setText(b.caption);
        button->SetHint(b.hint);
        button->SetShowHint(!b.hint.isEmpty());
        button->setAutoRaise(true);
        button->SetLayout(TSeSkinSpeedButton::blGlyphTop);
        button->Glyph()->setImage(style()->standardIcon(b.glyph).pixmap(glyphSide, glyphSide).toImage());
        const int width = std::max(buttonSide, fm.horizontalAdvance(b.caption) + fm.averageCharWidth() * 2);
        button->setGeometry(left, 3, width, buttonSide);
        left += width + 2;
        // The table is const, but this member is a reference, so the assignment reaches the form's
        // own button pointer.
        b.button = button;
    }

    SQLDBTreeView1 = new TSQLDBTreeView(DsnStage1);
    SQLDBTreeView1->setObjectName(QStringLiteral("SQLDBTreeView1"));
    SQLDBTreeView1->resize(fm.horizontalAdvance(QLatin1Char('M')) * 14, SQLDBTreeView1->height());
    Splitter1 = new TSplitter(DsnStage1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->resize(3, Splitter1->height());
    // The tree and the splitter both align left, so the splitter starts at the tree's right edge
    // to come after it.
    Splitter1->move(SQLDBTreeView1->width(), 0);
    BrowseGrid->setParent(DsnStage1);
    StatusBar1 = new TStatusBar(DsnStage1);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int chars : {10, 20, 5})
        StatusBar1->Panels()->Add()->SetWidth(fm.averageCharWidth() * chars);

    BrowseGrid->SetSelectedColor(14765396);
    BrowseGrid->SetOptions(TDBGridOptions() << dgTitles << dgIndicator << dgColumnResize << dgTabs << dgRowSelect
                                            << dgConfirmDelete << dgCancelOnExit);
    // setParent hides a widget in Qt, and controls added to a stage that is already visible stay
    // hidden too, so each one is shown explicitly.
    for (QWidget *w : {static_cast<QWidget *>(MailTitlePanel), static_cast<QWidget *>(SQLDBTreeView1),
                       static_cast<QWidget *>(Splitter1), static_cast<QWidget *>(BrowseGrid),
                       static_cast<QWidget *>(StatusBar1)})
        w->show();
    bindMailPage();
}

// Points the members at the controls now on the stage and sets up what a layout does not carry. It
// is called after building the page, after reading a layout and after the loss of a control, so
// every step must bear repetition and missing controls.
void TMailForm::bindMailPage()
{
    // Searches all levels below the stage by type and name. Without a match the member keeps its
    // value, so a control that is away from the stage for the moment is not forgotten.
    const auto find = [this]<class T>(T *&member, const char *name) {
        if (auto *found = DsnStage1->findChild<T *>(QLatin1String(name)))
            member = found;
    };
    find(MailTitlePanel, "TitlePanel");
    find(SeSkinSpeedButton1, "SeSkinSpeedButton1");
    find(SeSkinSpeedButton2, "SeSkinSpeedButton2");
    find(SeSkinSpeedButton3, "SeSkinSpeedButton3");
    find(SeSkinSpeedButton4, "SeSkinSpeedButton4");
    find(SeSkinSpeedButton5, "SeSkinSpeedButton5");
    find(SeSkinSpeedButton6, "SeSkinSpeedButton6");
    find(SQLDBTreeView1, "SQLDBTreeView1");
    find(Splitter1, "Splitter1");
    find(BrowseGrid, "BrowseGrid");
    find(StatusBar1, "StatusBar1");
    // The unique connection keeps a second binding from reporting the same control's end twice.
    for (QWidget *w : mailPage())
        connect(w, &QObject::destroyed, this, &TMailForm::mailPageControlGone, Qt::UniqueConnection);
    // Layouts keep positions, not alignment: the page fills the stage as it always does.
    using namespace qiv::controls;
    const std::pair<QWidget *, int> aligned[] = {{MailTitlePanel, alTop},   {StatusBar1, alBottom},
                                                 {SQLDBTreeView1, alLeft}, {Splitter1, alLeft},
                                                 {BrowseGrid, alClient}};
    for (const auto &[w, align] : aligned)
        if (w)
            setAlignOf(w, align);
    realign(DsnStage1);
    // A layout read with the page unaligned stretched the stage to where the page stood then.
    fitStage();
    // The form's own handlers; what the designer linked comes with the layout's event names.
    if (SeSkinSpeedButton5) {
        // Qt cannot recognise a repeated lambda connection. Without dropping the earlier one, each
        // rebinding would add another call per click.
        disconnect(SeSkinSpeedButton5, &QToolButton::clicked, this, nullptr);
        connect(SeSkinSpeedButton5, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { btnCloseClick(); }); });
    }
    if (SeSkinSpeedButton6) {
        disconnect(SeSkinSpeedButton6, &QToolButton::clicked, this, nullptr);
        connect(SeSkinSpeedButton6, &QToolButton::clicked, this,
                [this] { qiv::ui::guarded(this, [&] { SeSkinSpeedButton6Click(); }); });
    }
    if (!BrowseGrid)
        return;
    // A source already set is kept; a grid that came from a layout without one gets the form's
    // query.
    if (!BrowseGrid->DataSource())
        BrowseGrid->SetDataSource(DataSource2);
    BrowseGrid->SetTitleImages(ImageList2);
    BrowseGrid->OnColEnter = [this](QObject *sender) { qiv::ui::guarded(this, [&] { BrowseGridColEnter(sender); }); };
    BrowseGrid->OnDblClick = [this](QObject *sender) { qiv::ui::guarded(this, [&] { FireDblClick(sender); }); };
    BrowseGrid->OnDrawColumnCell = [this](QObject *, QPainter &canvas, const QRect &rect, int, TColumn *column, int state) {
        qiv::shell::drawCheckMarkCell(canvas, rect, column, state, BrowseGrid->hasFocus());
    };
}

// Lists the page's controls that exist at the moment. Members emptied by mailPageControlGone are
// left out, so callers need no null checks.
QList<QWidget *> TMailForm::mailPage() const
{
    QList<QWidget *> page;
    for (QWidget *w : {static_cast<QWidget *>(MailTitlePanel), static_cast<QWidget *>(SeSkinSpeedButton1),
                       static_cast<QWidget *>(SeSkinSpeedButton2), static_cast<QWidget *>(SeSkinSpeedButton3),
                       static_cast<QWidget *>(SeSkinSpeedButton4), static_cast<QWidget *>(SeSkinSpeedButton5),
                       static_cast<QWidget *>(SeSkinSpeedButton6), static_cast<QWidget *>(SQLDBTreeView1),
                       static_cast<QWidget *>(Splitter1), static_cast<QWidget *>(BrowseGrid),
                       static_cast<QWidget *>(StatusBar1)})
        if (w)
            page << w;
    return page;
}

// Runs on the destroyed signal, when only the QObject part of the control is left. It therefore
// compares addresses and does not use the control.
void TMailForm::mailPageControlGone(QObject *AControl)
{
    const auto release = [AControl](auto *&member) {
        if (static_cast<QObject *>(member) == AControl)
            member = nullptr;
    };
    release(MailTitlePanel);
    release(SeSkinSpeedButton1);
    release(SeSkinSpeedButton2);
    release(SeSkinSpeedButton3);
    release(SeSkinSpeedButton4);
    release(SeSkinSpeedButton5);
    release(SeSkinSpeedButton6);
    release(SQLDBTreeView1);
    release(Splitter1);
    release(BrowseGrid);
    release(StatusBar1);
    // Queued, because the control is still being destroyed and others may follow in the same step.
    // By the time this runs, a control of the same name may stand on the stage and is taken up.
    QMetaObject::invokeMethod(this, [this] { qiv::ui::guarded(this, [&] { bindMailPage(); }); }, Qt::QueuedConnection);
}

// Reads the stored layout over the built-in page and returns whether one was loaded. Without a
// layout the page is left untouched. The buttons are not in the list below because they travel
// with their panel.
bool TMailForm::loadMailLayout()
{
    if (!qiv::core::hasLayout(layoutStream()))
        return false;
    // The page leaves the form while the layout is read, so that the layout's own copies keep
    // their names; what the layout did not bring comes back afterwards.
    const QList<QPointer<QWidget>> page = {MailTitlePanel, SQLDBTreeView1, Splitter1, BrowseGrid, StatusBar1};
    for (const QPointer<QWidget> &w : page)
        if (w)
            w->setParent(nullptr);
    // Runs after loadStoredLayout has finished, and also when it throws, so the form is not left
    // without its page.
    const auto restore = qScopeGuard([&] {
        for (const QPointer<QWidget> &w : page) {
            if (!w)
                continue;
            // The layout brought its own control of this name, so the built-in one is deleted; its
            // member is emptied by the destroyed signal and set to the new control by
            // bindMailPage. A control the layout lacks goes back to the stage and is shown again,
            // since leaving its parent hid it.
            if (DsnStage1->findChild<QWidget *>(w->objectName(), Qt::FindDirectChildrenOnly)) {
                delete w.data();
                continue;
            }
            w->setParent(DsnStage1);
            w->show();
        }
        bindMailPage();
    });
    return loadStoredLayout();
}

void TMailForm::buildListColumns()
{
    struct ListColumn
    {
        QString field;
        QString hint;
        int width;
    };
    const ListColumn columns[] = {
        {QStringLiteral("已查看"), QStringLiteral("已查看"), kFlagColumnWidth},
        {QStringLiteral("已处理"), QStringLiteral("已处理"), kFlagColumnWidth},
        {QStringLiteral("移出"), QStringLiteral("移出"), kFlagColumnWidth},
        {QStringLiteral("删除"), QStringLiteral("删除"), kFlagColumnWidth},
        {QStringLiteral("标题"), QString(), 100},
        {QStringLiteral("发送人"), QString(), 0},
        {QStringLiteral("发送时间"), QString(), 0},
        {QStringLiteral("类型"), QString(), 0},
    };
    // The list's own columns replace whatever the grid started with.
    BrowseGrid->Columns()->Clear();
    // The loop variable must stay a reference: its distance from the start of the array gives the
    // image number, 0 for the first flag column and 3 for the last.
    for (const ListColumn &c : columns) {
        TColumn *column = BrowseGrid->Columns()->Add();
        // A column with a hint gets an empty caption and shows its image, while the others are
        // titled with their field name. The hint is kept as a dynamic property.
        column->SetFieldName(c.field);
        // A flag column's title is its picture; the hint names it.
        column->Title()->SetCaption(c.hint.isEmpty() ? c.field : QString());
        if (!c.hint.isEmpty())
            column->setProperty("Hint", c.hint);
        if (auto *qiv = qobject_cast<TQivColumn *>(column); qiv && c.width == kFlagColumnWidth)
            qiv->SetImageIndex(int(&c - columns));
        // The flag columns offer the values 0 and 1 to choose from.
        if (c.width == kFlagColumnWidth)
            column->SetPickList({QStringLiteral("0"), QStringLiteral("1")});
        // A width of 0 in the table means that the grid's default width stays.
        if (c.width > 0)
            column->SetWidth(c.width);
    }
}

// Opens the cell's table for the form. The result is 1 when it is open and 3 when the form cannot
// be used. A cell that names no database or no table ends with 3 without a message; the other
// early failures are shown to the user.
int TMailForm::PrepareData()
{
    TTableCell *cell = tableCell();
    if (!cell) {
        qiv::ui::messageBox(this, QStringLiteral("mailForm.notTableCell"),
                            QStringLiteral("“%1”不是数据表节点，不能用“察看邮件”窗体打开。").arg(windowTitle()), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return 3;
    }
    if (cell->GetDatabaseName().isEmpty() || cell->GetDataSetName().isEmpty())
        return 3;
    try {
        cell->OpenDataset();
    } catch (const std::exception &e) {
        // A table named but not opened is said, not passed over: the administrator chose it.
        qiv::ui::showException(this, e);
        return 3;
    }
    TDataSet *ds = cell->DATASET();
    if (!ds || !ds->Active())
        return 3;
    // The cell's table goes to DataSource1, apart from the list, which is tied to DataSource2.
    DataSource1->SetDataSet(ds);
    // The list shows the form's query, not the cell's table.
    BrowseGrid->SetDataSource(DataSource2);
    markCheckBoxFields();
    return 1;
}

void TMailForm::FormShow()
{
    TWaitCursor wait;
    // The script in the next step may destroy the form, so the guard is tested before any member
    // is used again.
    QPointer<TMailForm> self(this);
    runCellEvent(QStringLiteral("OnBeforeFormShow"));
    if (!self)
        return;
    SeSkinMenuBar1->setVisible(appUser().IsAdmin);
    TTableCell *cell = tableCell();
    if (!cell)
        return;
    qiv::core::currentCell().setCell(cell);
    if (takeRedesignRequest(cell)) {
        // The stored layout goes; this form lays nothing out in its place.
        setLayoutStream(QByteArray());
        cell->SetISDESIGN(true);
    }
    // The order counts from here: the layout may replace the grid and the buttons, so the changes
    // to them below come after it, and the show event comes last to find the finished page.
    applyTemplateProps();
    loadMailLayout();
    // Replaces the whole option set for a mail cell. Compared with the set from buildMailPage, the
    // selection stays visible without focus, while tab movement, delete confirmation and cancel on
    // exit are off. The grid is tested because a page can lack it.
    if (cell->ISMAIL() && BrowseGrid)
        BrowseGrid->SetOptions(TDBGridOptions() << dgTitles << dgIndicator << dgColumnResize << dgRowSelect
                                                << dgAlwaysShowSelection);
    SeSkinSpeedButton5->setVisible(!appRuntime().EmbeddingForm);
    runFormShowEvent();
}

bool TMailForm::FormClose()
{
    // Closing is not refused in design mode: design mode ends, and the layout is kept as usual.
    if (designMode())
        StartClick();
    return TNodeForm::FormClose();
}

void TMailForm::resizeEvent(QResizeEvent *event)
{
    // The base goes first, so that the flag widths are set last.
    TCellDataForm::resizeEvent(event);
    FormResize();
}

void TMailForm::FormResize()
{
    if (!BrowseGrid)
        return;
    // The count is tested as well, because a grid taken from a layout may have fewer than four
    // columns.
    for (int i = 0; i < kFlagColumns && i < BrowseGrid->Columns()->Count(); ++i)
        BrowseGrid->Columns()->Items(i)->SetWidth(kFlagColumnWidth);
}

void TMailForm::StartClick()
{
    if (!appUser().IsAdmin)
        return;
    // The base switches the mode, so the caption and the cancel item are set from designMode()
    // afterwards and not from an assumption about the result.
    TNodeForm::StartClick();
    start->SetCaption(designMode() ? QStringLiteral("结束设计") : QStringLiteral("开始设计"));
    Cancel->SetEnabled(designMode());
}

void TMailForm::CancelClick()
{
    if (!appUser().IsAdmin)
        return;
    cancelDesign();
    start->SetCaption(QStringLiteral("开始设计"));
    Cancel->SetEnabled(false);
}

void TMailForm::SeSkinSpeedButton6Click()
{
    if (!SeSkinSpeedButton6 || !SQLDBTreeView1)
        return;
    // The caption itself is the state. A click on "设计" turns the tree's design mode on and shows
    // "结束"; the next click turns it off and shows "设计" again.
    const bool designing = SeSkinSpeedButton6->text() == QStringLiteral("设计");
    SeSkinSpeedButton6->setText(designing ? QStringLiteral("结束") : QStringLiteral("设计"));
    SQLDBTreeView1->SetDesignMode(designing);
}

void TMailForm::BrowseGridColEnter(QObject *Sender)
{
    if (Sender)
        runCellEvent(Sender->objectName().trimmed() + QStringLiteral("OnColEnter"));
}

void TMailForm::FireDblClick(QObject *Sender)
{
    // A double click in the grid named BrowseGrid runs the cell event "BrowseGrid.OnDblClick".
    if (Sender)
        runCellEvent(Sender->objectName() + QStringLiteral(".OnDblClick"));
}

void TMailForm::AOnKeyDown(QObject *Sender, int &, Qt::KeyboardModifiers)
{
    // Without a sender the event name is just ".OnKeyDown". The key is not passed on to the event
    // name, so one script serves all keys.
    runCellEvent((Sender ? Sender->objectName().trimmed() : QString()) + QStringLiteral(".OnKeyDown"));
}

void TMailForm::AOnKeyPress(QObject *Sender, QChar &)
{
    runCellEvent((Sender ? Sender->objectName().trimmed() : QString()) + QStringLiteral(".OnKeyPress"));
}

void TMailForm::AOnCellClick(QObject *Column)
{
    // Scripts see the clicked column as "Column" while the base handles the click. The former
    // value returns afterwards, even after an exception, so nested clicks each see their own
    // column.
    QScopedValueRollback<QPointer<QObject>> clicked(m_clickedColumn, QPointer<QObject>(Column));
    TNodeForm::AOnCellClick(Column);
}

// Adds one handler name to those the base knows. Case and outer blanks do not matter: "
// aoncelldblclick" gives the handler spelled "AOnCellDblClick", and other names are left to the
// base.
std::optional<TNodeForm::RoutingHandler> TMailForm::routingHandler(const QString &AName) const
{
    const QString name = QStringLiteral("AOnCellDblClick");
    if (AName.trimmed().compare(name, Qt::CaseInsensitive) == 0)
        return RoutingHandler{name, name, false};
    return TCellDataForm::routingHandler(AName);
}

QList<qiv::shell::FormScriptObject> TMailForm::scriptObjects()
{
    // Gives the objects a script can name, with their script types. Column is null outside a cell
    // click, and also once the column itself is destroyed.
    return {{"Application", "TApplication", TApplication::instance()},
            {"Self", "TForm", this},
            {"Cell", "TTableCell", CELL()},
            {"MainTable", "TAdoCellTable", dataSet()},
            {"Column", "TColumnEh", m_clickedColumn.data()}};
}

void TMailForm::DeclareScriptObjects(TIFPSPascalCompiler &ACompiler)
{
    // The names are collected in step with the declarations. ReDesign and Readonly are added by
    // hand, in capitals, before the components are declared, so that the component step knows they
    // are in use.
    QStringList taken = qiv::shell::declareFormObjects(ACompiler, scriptObjects());
    declareReDesign(ACompiler);
    ACompiler.DeclareFunction({nativeMailReadonly, nullptr}, "procedure Readonly(value: Boolean);");
    declareComponents(ACompiler, taken << QStringLiteral("REDESIGN") << QStringLiteral("READONLY"));
}

bool TMailForm::handlePreviewKey(QWidget *AFocus, QKeyEvent *AEvent)
{
    // Only Shift, Ctrl and Alt count. Enter on the number pad carries Qt's keypad modifier, which
    // would otherwise make it look like a combination and fail the test below.
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    if (!enter || (mods != Qt::NoModifier && mods != Qt::ShiftModifier))
        return false;
    // A memo takes Enter as a new line.
    if (qobject_cast<TNewDBMemo *>(AFocus))
        return false;
    const QList<QWidget *> controls = qiv::shell::walkableControls(DsnStage1);
    const int at = qiv::shell::walkIndexOf(controls, AFocus);
    if (at < 0)
        return false;
    const bool forward = mods == Qt::NoModifier;
    // The target is not focused; it only tells whether the walk wraps round. With 5 controls,
    // Enter on index 4 gives (4 + 1) % 5 = 0, while Shift+Enter on index 0 gives (0 + 5 - 1) % 5 =
    // 4. The added size keeps the second sum from going negative.
    const int to = forward ? (at + 1) % controls.size() : (at + controls.size() - 1) % controls.size();
    QWidget *left = controls[at];
    TDataSet *ds = dataSet();
    // Enter keeps what was typed: the record is posted, and the focus stays where it was.
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        if (auto *edit = qobject_cast<QLineEdit *>(AFocus))
            edit->selectAll();
        else if (auto *combo = qobject_cast<QComboBox *>(AFocus); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        // If posting throws, the lines below are skipped and the record does not move on.
        ds->Post();
    }
    QPalette p = left->palette();
    p.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    left->setPalette(p);
    // Enter on the last control goes on to the next record. With a single control, to and at are
    // both 0, so each Enter does. Shift+Enter does not move the record.
    if (forward && to <= at && ds && ds->Active())
        ds->Next();
    left->setFocus(Qt::OtherFocusReason);
    // The key is used up here and does not reach the control.
    return true;
}
