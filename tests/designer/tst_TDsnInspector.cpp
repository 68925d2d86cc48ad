/*
 * Drives the form designer's inspector window with Qt Test, mostly by sending real mouse and key
 * events and then reading the controls, the trees, the grid and the stored bytes. Before each test
 * a fixture builds a form holding a stage, a button and an edit, joins inspector, cell and
 * register to it, and turns design mode on. A press on a "..." button travels from the inspector's
 * OnBtnClick to the button actions, which reach choosers, editors and the event host through
 * process-wide hooks that tests replace with lambdas. Cleanup deletes the form first and then puts
 * those hooks back, so nothing set by one test reaches the next. Message boxes and input prompts
 * are answered by ScriptedAnswers, whose answers have to be laid ready before the action that
 * asks.
 */
#include "designer/inspector/ClassIcons.h"
#include "designer/inspector/InspectorButtonActions.h"
#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/inspector/InspectorEventHost.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/stage/TDsnStage.h"
#include "designer/stage/TMultiHandler.h"
#include "designer/inspector/TInspectorFm.h"
#include "designer/inspector/TMultiProps.h"
#include "designer/palette/ComponentPalette.h"
#include "designer/palette/TCustomCmpPlt.h"
#include "designer/stage/AttachedComponents.h"
#include "designer/stage/DesignBitmaps.h"
#include "designer/editors/TFlagSetForm.h"
#include "designer/editors/TSetDataSourceForm.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/designer/InspectorEllipsis_helper.h"
#include "tests/designer/editors/PeFile_helper.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "controls/ControlClasses.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDataSetAction.h"
#include "platform/widgets/std/TPageControles.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "core/CoreClasses.h"
#include "core/GlobalState.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TImageList.h"
#include "core/TCellTable.h"
#include "core/TTableCell.h"
#include "core/TemplateProps.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryFile>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using qiv::ui::ScriptedAnswers;

namespace {

// The forms' event routing as the inspector sees it: one handler name per control and event.
class TTestEventHost : public qiv::designer::InspectorEventHost
{
public:
    // Looks the pair up without adding it. An event that has no link gives an empty name, the
    // default value of QHash::value().
    QString handlerName(const QObject *component, const QString &event) const override
    {
        return links.value({component, event});
    }
    // Removing a pair that is not there does nothing, so an unlinked event may be unlinked again.
    void unlink(QObject *component, const QString &event) override { links.remove({component, event}); }
    // Opens no editor: it notes the name it was given, such as "Button1.OnClick", and reports
    // success. The cell is ignored, so a test that cares about the cell checks whether this was
    // called at all.
    bool showEventDesigner(TCustomDBCell *, const QString &eventName) override
    {
        opened << eventName;
        return true;
    }
    // The control's address is used just for hashing and comparing here and is not followed. The
    // same event name on two controls makes two separate entries.
    QHash<QPair<const QObject *, QString>, QString> links;
    // One entry per call, in order of the calls, so tests can check both the last script opened
    // and how many were opened.
    QStringList opened;
};

// Sends a press and a release at a point in the widget's own coordinates. The default point lies 2
// pixels in from the top left corner. Callers pass Qt::ShiftModifier to add a control to the
// selection instead of replacing it.
void click(QWidget *widget, QPoint at = QPoint(2, 2), Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, at);
}

// Gives the captions in tab order. A hidden tab still counts in count(), so each one has to be
// asked whether it is visible.
QStringList visiblePages(QTabWidget *pages)
{
    QStringList shown;
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->isTabVisible(i))
            shown << pages->tabText(i);
    }
    return shown;
}

// Finds an event by its exact name in the first column and gives null when the list does not offer
// it. The item belongs to the list, so tests look it up again after a link changes instead of
// keeping the pointer.
QTreeWidgetItem *eventRow(QTreeWidget *list, const QString &event)
{
    const QList<QTreeWidgetItem *> found = list->findItems(event, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// The in-place line editor open in the view now (closed ones are freed first).
QLineEdit *openLineEditor(QWidget *view)
{
    // Views close their editors with deleteLater(). Without this flush an editor that is already
    // done with could still be among the children found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The search is recursive because an item view's editor is a child of its viewport, not of the
    // view itself.
    for (QLineEdit *line : view->findChildren<QLineEdit *>()) {
        if (line->isVisible())
            return line;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data supplies the rows
// for the slot of the same name, and init() and cleanup() run around each row, so every row starts
// from a newly built form.
class tst_TDsnInspector : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneSelectedShowsPropertiesAndEvents();
    void windowOpensAtItsStartingPlaceAndStaysWhereItIsPut();
    void collectionItemShowsOnTheAttachedPages();
    void treeStartsHiddenAndTheTopBarShowsIt();
    void treeShowsThePictureOfEachClass();
    void iconLibraryComesBeforeTheProgramsBitmaps();
    void nonVisualModeListsAttachedComponentsAtOnce();
    void hotKeyShowsTheWindow_data();
    void hotKeyShowsTheWindow();
    void clickOnAValueNeverScrollsTheNamesAway();
    void typedBoundsMoveTheHandles_data();
    void typedBoundsMoveTheHandles();
    void twoSelectedShowOnlyCommonProperties();
    void commonGridAppliesToEverySelected();
    void imagesButtonGivesTheMainWindowsIcons();
    void gridColumnsRowOpensTheFooterEditor();
    void actionRowOffersTheFormsActions();
    void doubleClickOnClickLinksAndOpensTheScript();
    void everyOfferedEventLinksOrSaysItsScriptWillNotRun();
    void clearingALinkedEventUnlinksIt();
    void addCommandRefusesBadNamesBeforeMakingAnything_data();
    void addCommandRefusesBadNamesBeforeMakingAnything();
    void attachedComponentsAreStoredWithTheForm();
    void addPageMakesADesignedSheetOfTheSelectedPageControl();
    void buttonActionsByName_data();
    void buttonActionsByName();
    void dataSourceClearsFieldsAndCancelledFieldClearsIt();
    void dataFieldButtonAfterChoosingTheDataSourceInTheGrid();
    void eventLinksGoToTheRightControls();
    void penStyleIsRangeChecked();
    void pictureErrorIsShown();
    void missingEditorSaysWhichOne();
    void optionSetsOpenTheFlagDialog_data();
    void optionSetsOpenTheFlagDialog();
    void newControlsAreNamedAmongTheFormsOwn_data();
    void newControlsAreNamedAmongTheFormsOwn();

private:
    // Asks the inspector each time instead of keeping a pointer, because leaving and entering
    // design mode, or an undo, makes the window anew. A window pointer held in a test is good only
    // until then.
    TInspectorFm *window() const { return m_inspector->window(); }

    // The stage's own registry, separate from the global one. It is filled once in initTestCase()
    // and outlives the forms of the single tests.
    qiv::vcl::ClassRegistry m_registry;
    // Root of the object tree: the stage, the two controls, the cell, the inspector and the
    // register are all created with the form or its stage as parent. The raw pointers below are
    // therefore dead from cleanup() until the next init().
    QWidget *m_form = nullptr;
    TDsnStage *m_stage = nullptr;
    TButton *m_button = nullptr;
    TEdit *m_edit = nullptr;
    TDsnDpRegister *m_controller = nullptr;
    TDsnInspector *m_inspector = nullptr;
    TTableCell *m_cell = nullptr;
    // Not owned here. The object is handed over to setInspectorEventHost(), and this pointer
    // serves for looking at what it recorded until cleanup() replaces the host.
    TTestEventHost *m_host = nullptr;
    // The lambda put on OnBtnClick runs this member at the time of the press, so a test can still
    // change its hooks after init().
    qiv::designer::InspectorButtonActions m_actions;
};

// Runs once before all tests. Registration outlives the single forms, so it does not belong in
// init(). The control classes go into both registries: one is given to the stage, the global one
// serves the streams.
void tst_TDsnInspector::initTestCase()
{
    qiv::controls::registerControlClasses(m_registry);
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    // The attached components' classes, as the designer registers them for the forms' streams.
    if (!qiv::vcl::ClassRegistry::global().FindClass(u"TDataSource"))
        qiv::vcl::ClassRegistry::global().RegisterClass<TDataSource>();
    if (!qiv::vcl::ClassRegistry::global().FindClass(u"TCellTable"))
        qiv::vcl::ClassRegistry::global().RegisterClass<TCellTable>();
}

// Builds the whole designer around a small form. The button and the edit already exist when design
// mode starts. Tests that add a control later and want to select it have to call CoverControl()
// for it themselves.
void tst_TDsnInspector::init()
{
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("fmEntry"));
    m_form->resize(500, 300);
    m_stage = new TDsnStage(m_form);
    m_stage->setObjectName(QStringLiteral("DsnStage1"));
    m_stage->setClassRegistry(&m_registry);
    m_stage->setGeometry(0, 0, 500, 300);
    m_button = new TButton(m_stage);
    m_button->setObjectName(QStringLiteral("Button1"));
    // Several tests count on these numbers: the typed bounds start from 16, 16, 80 x 24, and the
    // edit shares the left edge of 16 so that a common Left can be shown for both.
    m_button->setGeometry(16, 16, 80, 24);
    m_edit = new TEdit(m_stage);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setGeometry(16, 64, 100, 24);
    m_form->show();

    m_cell = new TTableCell(m_form);
    m_inspector = new TDsnInspector(m_form);
    // Each entry is a property name, a bar and the caption for the grid: "Width|宽度" gives a row
    // named Width with the caption 宽度. The entries are the properties offered when several
    // controls are selected.
    m_inspector->SetSelfProps({QStringLiteral("Caption|标题"), QStringLiteral("Width|宽度"), QStringLiteral("Left|左"),
                               QStringLiteral("Color|颜色"), QStringLiteral("Name|名称")});
    // Properties named here are changed through the "..." button and not by typing. Tests that
    // need other buttons replace this list.
    m_inspector->SetBtnProps({QStringLiteral("Color")});
    m_inspector->SetCell(m_cell);
    auto host = std::make_unique<TTestEventHost>();
    // The plain pointer has to be taken before the move two lines down, which leaves the
    // unique_ptr empty.
    m_host = host.get();
    qiv::designer::setInspectorEventHost(std::move(host));
    // Starts from fresh actions, so an action list or other hook set by the test before is gone.
    m_actions = qiv::designer::InspectorButtonActions();
    // Stores the link where handlerName() finds it, which is how a new link comes to show on the
    // events page. It reports success each time, so a failed link in these tests is one the
    // actions did not bring here.
    m_actions.linkEvent = [this](QObject *target, const QString &event, const QString &handler) {
        m_host->links.insert({target, event}, handler);
        return true;
    };
    // Turns a press on "..." into a call of the button actions. The value travels by pointer: the
    // action writes its result into the inspector's own string, and the call must not be kept
    // after run() returns.
    m_inspector->OnBtnClick = [this](QObject *, const QList<QObject *> &targets, const QString &name, QString &value) {
        qiv::designer::InspectorButtonActions::Call call;
        call.parent = m_form;
        call.form = m_form;
        call.targets = targets;
        call.propName = name;
        call.value = &value;
        // Lets an action read another row of the common grid, as the field chooser does for the
        // data source. Without a window there is no grid, and the value counts as empty.
        call.gridValue = [this](const QString &n) { return window() ? window()->gridValue(n) : QString(); };
        m_actions.run(call);
    };
    m_controller = new TDsnDpRegister(m_form);
    // Stage and inspector are both joined to the register before design mode is switched on, and
    // the window is shown last, when the selection has something to work on.
    m_controller->SetDsnStage(m_stage);
    m_controller->SetDsnInspector(m_inspector);
    m_controller->SetDesigning(true);
    m_inspector->ShowWindow();
}

// Undoes init() and whatever a test put into process-wide state. It runs after a failed test as
// well, so tests may leave their hooks in place.
void tst_TDsnInspector::cleanup()
{
    // Takes the stage, the controls, the inspector and the register along, as they are its
    // children. The host is still set while they are destroyed.
    delete m_form;
    // Objects waiting for deletion are freed now instead of during the next test, where they could
    // turn up in searches or receive events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qiv::designer::setInspectorEventHost(nullptr);
    // Tests install lambdas that capture their own local variables by reference. Left in place,
    // they would point into a stack frame that has ended.
    qiv::designer::inspectorChoosers() = qiv::designer::standardChoosers();
    // Back to the editors that merely report that they are missing. Tests that want the real
    // dialogs install them again with installInspectorEditors().
    qiv::designer::inspectorEditors() = qiv::designer::missingEditors();
    // This pointer is static, so it is cleared and not left pointing at something that went with
    // the form.
    TDsnRegister::setLastPressed(nullptr);
}

// Follows one selection both ways: a click on the stage fills the pages and moves the tree's
// current item, and a choice in the tree changes the inspected object.
void tst_TDsnInspector::oneSelectedShowsPropertiesAndEvents()
{
    QVERIFY(m_inspector->Active());
    click(m_button);
    QVERIFY(window()->isVisible());
    // Exactly these two pages may be visible. The page for common properties and the two attached
    // pages have to be hidden while one control is selected.
    QCOMPARE(visiblePages(window()->PageControl1), (QStringList{QStringLiteral("属性"), QStringLiteral("事件")}));
    QCOMPARE(window()->windowTitle(), QStringLiteral("Button1 : TButton"));
    QCOMPARE(window()->ListBox1->rowModel()->object(), m_button);
    QCOMPARE(window()->ListBox1->rowModel()->indexOfProperty(QStringLiteral("Caption")).data().toString(),
             m_button->text());
    QVERIFY(eventRow(window()->ListBox2, QStringLiteral("OnClick")));
    // The tree follows the stage's selection.
    QCOMPARE(window()->TreeView1->currentItem()->text(0), QStringLiteral("Button1"));
    // Choosing in the tree selects on the stage.
    const QList<QTreeWidgetItem *> edits = window()->TreeView1->findItems(QStringLiteral("Edit1"), Qt::MatchRecursive);
    // Makes sure there is one match before first() is used. Two matches would mean that the tree
    // lists the edit twice.
    QCOMPARE(edits.size(), 1);
    window()->TreeView1->setCurrentItem(edits.first());
    QCOMPARE(m_inspector->propertySet()->targets(), QList<QObject *>{m_edit});
    QCOMPARE(window()->ListBox1->rowModel()->object(), m_edit);
}

void tst_TDsnInspector::windowOpensAtItsStartingPlaceAndStaysWhereItIsPut()
{
    // The expected place counts from the corner of the screen and not from the form: 2 pixels in
    // and 100 down, with a starting size of 500 x 250.
    const QRect start(m_form->screen()->geometry().topLeft() + QPoint(2, 100), QSize(500, 250));
    // Wherever the form stands.
    m_controller->SetDesigning(false);
    // Moved while design mode is off, so the window made next would open elsewhere if its place
    // depended on the form.
    m_form->move(m_form->screen()->geometry().topLeft() + QPoint(300, 200));
    m_controller->SetDesigning(true);
    click(m_button);
    QVERIFY(window() && window()->isVisible());
    QCOMPARE(window()->frameGeometry().topLeft(), start.topLeft());
    QCOMPARE(window()->frameGeometry().width(), start.width());
    // As tall as it takes to show rows of the properties, whatever the bars above them take.
    InspectorPropertyView *list = window()->ListBox1;
    // Row height depends on style and font, so it is measured on the first row. With rows of 20
    // pixels, for example, the check below asks for a viewport at least 200 pixels high.
    const int row = list->visualRect(list->model()->index(0, 0)).height();
    QVERIFY(row > 0);
    QTRY_VERIFY2(list->viewport()->height() >= 10 * row,
                 qPrintable(QStringLiteral("%1 px for rows of %2 px").arg(list->viewport()->height()).arg(row)));
    // The height is a lower bound where the width is exact: the window may grow beyond 250 pixels
    // to make room for its rows.
    QVERIFY(window()->frameGeometry().height() >= start.height());
    QVERIFY(window()->screen()->availableGeometry().contains(window()->frameGeometry()));
    // Its outer bounds are its own: it asks the window manager for no frame, as no frame comes
    // without buttons, and draws its caption inside them.
    QVERIFY(window()->windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    // Without a window manager's frame the outer and the inner rectangle are the same.
    QCOMPARE(window()->geometry(), window()->frameGeometry());
    // Put elsewhere by the user, it stays there while design goes on.
    window()->move(start.topLeft() + QPoint(200, 100));
    // Selecting another control refreshes the window's contents. That must not put it back at the
    // starting place.
    click(m_edit);
    QCOMPARE(window()->frameGeometry().topLeft(), start.topLeft() + QPoint(200, 100));
    // An undo reads the layout again and makes the window anew: where the user put it, at the size
    // given it.
    const QRect placed(start.topLeft() + QPoint(200, 100), window()->size() + QSize(40, 60));
    window()->setGeometry(placed);
    m_controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    // Stands in for the list from which the user picks a step: index 0 takes the first one, so no
    // dialog opens.
    m_controller->setUndoPicker([](QWidget *, const QStringList &, int) { return std::optional<int>(0); });
    m_controller->Undo();
    // Undo has replaced the window, so it is fetched anew. Place and size must both have been
    // carried over, the size including the 40 and 60 pixels added above.
    QVERIFY(window() && window()->isVisible());
    QCOMPARE(window()->frameGeometry(), placed);
    m_controller->ClearUndo();
}

// An item of a collection (a grid column, a font) shows on the attached pages only, with its rows;
// choosing a control again brings the control's pages back.
void tst_TDsnInspector::collectionItemShowsOnTheAttachedPages()
{
    click(m_button);
    // A font serves as the collection item here, as it is an object with properties of its own,
    // such as Size, but no control on the stage.
    window()->ShowCollectionItem(m_button->Font());
    QCoreApplication::processEvents();
    QCOMPARE(visiblePages(window()->PageControl1), (QStringList{QStringLiteral("附属属性"), QStringLiteral("附属事件")}));
    // The list is itself the page, not a child of one, so it can be compared with the current
    // widget directly.
    QCOMPARE(window()->PageControl1->currentWidget(), window()->ListBox3);
    QVERIFY(window()->ListBox3->isVisible());
    QVERIFY(window()->ListBox3->rowModel()->rowCount() > 0);
    QVERIFY(window()->ListBox3->rowModel()->indexOfProperty(QStringLiteral("Size")).isValid());
    const QTabBar *tabs = window()->PageControl1->tabBar();
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("附属属性"));
    click(m_edit);
    QCOMPARE(visiblePages(window()->PageControl1), (QStringList{QStringLiteral("属性"), QStringLiteral("事件")}));
    // Checked besides the visible tabs, because the current page must not stay on one of the
    // attached pages that were just hidden.
    QCOMPARE(window()->PageControl1->currentIndex(), int(TInspectorFm::PropertiesPage));
    QCOMPARE(window()->PageControl1->currentWidget()->isVisible(), true);
    QCOMPARE(window()->ListBox1->rowModel()->object(), m_edit);
}

// Each row types one number and leaves the other three at the button's start of 16, 16, 80 x 24.
// Typing 40 for Left has to give 40, 16, 80, 24: the button moves and keeps its width.
void tst_TDsnInspector::typedBoundsMoveTheHandles_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("Width") << "Width" << "200" << QRect(16, 16, 200, 24);
    QTest::newRow("Height") << "Height" << "60" << QRect(16, 16, 80, 60);
    QTest::newRow("Left") << "Left" << "40" << QRect(40, 16, 80, 24);
}

// Types into the real in-place editor, so the whole way is covered: view, row model, property,
// control, and finally the handles drawn around the control.
void tst_TDsnInspector::typedBoundsMoveTheHandles()
{
    QFETCH(QString, property);
    QFETCH(QString, text);
    QFETCH(QRect, bounds);
    click(m_button);
    InspectorPropertyView *list = window()->ListBox1;
    const QModelIndex at = list->rowModel()->indexOfProperty(property);
    QVERIFY(at.isValid());
    // A row outside the visible part has a rectangle outside the viewport, and a click there would
    // hit nothing.
    list->scrollTo(at);
    // indexOfProperty() gives the cell of the value, not of the name, so the middle of its
    // rectangle is where the editor opens.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
    QLineEdit *editor = openLineEditor(list);
    QVERIFY(editor);
    // Selects the old number so that the typed one replaces it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits an editor's Return later, and the handles follow after that.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_button->geometry(), bounds);
    // The eight handles stand around the new bounds: their outer edges 2 pixels outside it.
    QRect around;
    // Only the stage's direct children count.
    const QList<TSmallRect *> handles = m_stage->findChildren<TSmallRect *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(handles.size(), 8);
    for (TSmallRect *handle : handles)
        around = around.united(handle->geometry());
    // The union of all handle rectangles is compared in one go. For the row Width the bounds 16,
    // 16, 200 x 24 must give 14, 14, 204 x 28.
    QCOMPARE(around, bounds.adjusted(-2, -2, 2, 2));
}

// The tree is shown and hidden by a double-click on the bar at the top. The width is compared with
// its value from before, so both directions have to change it by the same amount.
void tst_TDsnInspector::treeStartsHiddenAndTheTopBarShowsIt()
{
    click(m_button);
    TInspectorFm *w = window();
    QVERIFY(!w->TreeView1->isVisible());
    const int narrow = w->width();
    QTest::mouseDClick(w->SeSkinPanel3, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(w->TreeView1->isVisible());
    // The tree's panel is 200 pixels wide, and the window widens by as much.
    QCOMPARE(w->width(), narrow + 200);
    QCOMPARE(w->TreeView1->parentWidget()->width(), 200);
    // Grown, it stays on the screen.
    QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
    // The pages keep their room.
    QVERIFY(w->PageControl1->width() >= narrow / 2);
    // The second double-click must give back exactly the old width. Otherwise the window would
    // creep wider with every use.
    QTest::mouseDClick(w->SeSkinPanel3, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!w->TreeView1->isVisible());
    QCOMPARE(w->width(), narrow);
}

void tst_TDsnInspector::treeShowsThePictureOfEachClass()
{
    click(m_button);
    QTreeWidget *tree = window()->TreeView1;
    // Gives an empty image when the tree has no such item, so a missing node shows up as a failed
    // comparison and not as a crash.
    const auto picture = [tree](const QString &name) {
        const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QImage() : found.first()->icon(0).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Both sides are converted to the same pixel format, since QImage treats images of different
    // formats as unequal even when they look alike.
    const auto own = [](const char *className) {
        return qiv::designer::designBitmap(QString::fromLatin1(className)).convertToFormat(QImage::Format_ARGB32);
    };
    QCOMPARE(tree->iconSize(), QSize(24, 24));
    QCOMPARE(picture(QStringLiteral("Button1")), own("TButton"));
    QCOMPARE(picture(QStringLiteral("Edit1")), own("TEdit"));
    // The form has no picture of its own: it shows that of every component.
    QCOMPARE(picture(QStringLiteral("fmEntry")), own("TComponent"));
}

// Checks the order in which pictures are searched: the library file first, then the bitmaps built
// into the program, going up a class's ancestry, and TUNKNOWN when nothing fits.
void tst_TDsnInspector::iconLibraryComesBeforeTheProgramsBitmaps()
{
    const auto plain = [](QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    qiv::test::PeFile pe;
    // The first picture accepted gets index 0 and the next one index 1. The checks below count on
    // that order.
    pe.resources.append({2, {}, 0, QStringLiteral("TBUTTON"), qiv::test::PeFile::dibOf(plain(QSize(24, 24), Qt::red))});
    // Smaller than the icon size of 24 on purpose. The pixel at 20, 20 that is read further down
    // lies outside a 16 x 16 picture and can be blue only once it has been stretched.
    pe.resources.append({2, {}, 0, QStringLiteral("TUNKNOWN"), qiv::test::PeFile::dibOf(plain(QSize(16, 16), Qt::blue))});
    // Too large, or not named after a class: left out.
    pe.resources.append({2, {}, 0, QStringLiteral("TLARGE"), qiv::test::PeFile::dibOf(plain(QSize(40, 20), Qt::green))});
    pe.resources.append({2, {}, 0, QStringLiteral("XEDIT"), qiv::test::PeFile::dibOf(plain(QSize(24, 24), Qt::green))});
    QTemporaryFile library;
    QVERIFY(library.open());
    library.write(pe.build());
    // Closing writes out the contents. The file itself stays on disk until the QTemporaryFile is
    // destroyed, so it can be read by name.
    library.close();

    ClassIcons icons(24);
    icons.addLibrary(library.fileName());
    QCOMPARE(icons.names(), (QStringList{QStringLiteral("TBUTTON"), QStringLiteral("TUNKNOWN")}));
    // Stretched to the icon size.
    QCOMPARE(icons.icon(1).pixmap(24, 24).toImage().pixelColor(20, 20), QColor(Qt::blue));
    TBitBtn bitBtn;
    TPanel panel;
    // A TBitBtn is a TButton; a class with no picture up its ancestry gets TUNKNOWN's.
    QCOMPARE(icons.ClassIconIndex(m_button), 0);
    QCOMPARE(icons.ClassIconIndex(&bitBtn), 0);
    // Neither TPanel nor a class above it is in the library, which leaves index 1, the picture of
    // TUNKNOWN.
    QCOMPARE(icons.ClassIconIndex(&panel), 1);

    // Added after the library. The button keeps index 0, so a picture the library already supplied
    // is not displaced by the program's own.
    icons.addProgramBitmaps();
    QCOMPARE(icons.ClassIconIndex(m_button), 0);
    // Asked for in lower case here and in upper case on the next line: case does not count in
    // picture names.
    QCOMPARE(icons.ClassIconIndex(m_edit), icons.indexOf(QStringLiteral("tedit")));
    // Indexes 0 and 1 belong to the library, so a picture that came from the program must lie
    // above 1.
    QVERIFY(icons.indexOf(QStringLiteral("TEDIT")) > 1);
    // The program's picture of every component comes before TUNKNOWN.
    QCOMPARE(icons.ClassIconIndex(m_form), icons.indexOf(QStringLiteral("TCOMPONENT")));
}

void tst_TDsnInspector::nonVisualModeListsAttachedComponentsAtOnce()
{
    auto *table = new TCellTable(m_form);
    table->setObjectName(QStringLiteral("Table7"));
    // The tag is what marks a component as attached. The data source below is also a child of the
    // form but has no tag, and it must not be listed.
    qiv::vcl::setComponentTag(table, qiv::designer::kAttachedTag);
    auto *other = new TDataSource(m_form);
    other->setObjectName(QStringLiteral("NotAttached"));
    click(m_button);
    // Walks the tree afresh on each call, since switching the mode replaces its items.
    const auto listed = [this] {
        QStringList texts;
        for (QTreeWidgetItemIterator it(window()->TreeView1); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    };
    QVERIFY(listed().contains(QStringLiteral("Button1")));
    // The menu's action is found by its object name and triggered directly, so no menu has to be
    // opened.
    window()->PopupMenu1->findChild<QAction *>(QStringLiteral("nonVisualMode"))->trigger();
    // An exact list: the form at the root and the tagged table. The button is missing because it
    // is visual, NotAttached because it has no tag.
    QCOMPARE(listed(), (QStringList{QStringLiteral("fmEntry"), QStringLiteral("Table7")}));
    window()->PopupMenu2->findChild<QAction *>(QStringLiteral("visualMode"))->trigger();
    QVERIFY(listed().contains(QStringLiteral("Button1")));
    QVERIFY(!listed().contains(QStringLiteral("Table7")));
}

void tst_TDsnInspector::hotKeyShowsTheWindow_data()
{
    QTest::addColumn<int>("hotKey");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("shows");
    QTest::newRow("F11") << 122 << int(Qt::Key_F11) << 0 << true << true;
    QTest::newRow("Shift+F11") << 122 << int(Qt::Key_F11) << int(Qt::ShiftModifier) << true << false;
    QTest::newRow("F11 refused by BeforeShow") << 122 << int(Qt::Key_F11) << 0 << false << false;
    // The hot key is a VCL shortcut number: 49187 is 0x4000 for Ctrl plus 0x8000 for Alt plus
    // 0x23, the key code of End. F11 without modifiers is its bare key code, 122.
    QTest::newRow("Ctrl+Alt+End") << 49187 << int(Qt::Key_End) << int(Qt::ControlModifier | Qt::AltModifier) << true << true;
}

// The key is pressed in a control of the form and not in the inspector, because the hot key has to
// work while the user is on the stage.
void tst_TDsnInspector::hotKeyShowsTheWindow()
{
    QFETCH(int, hotKey);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, allowed);
    QFETCH(bool, shows);
    // The window is made again, with the key.
    m_controller->SetDesigning(false);
    m_inspector->setProperty("HotKey", hotKey);
    // The handler answers through the reference. With false it refuses the showing, so the right
    // key must leave the window hidden.
    m_inspector->BeforeShow = [allowed](QObject *, bool &canShow) { canShow = allowed; };
    m_controller->SetDesigning(true);
    m_inspector->ShowWindow();
    window()->hide();
    m_form->activateWindow();
    // Key handling depends on which window is active, and activation arrives asynchronously from
    // the window system. Without the wait the key could be sent too early.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QTest::keyClick(m_edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window()->isVisible(), shows);
}

// A click makes a cell current, and an item view scrolls to its current cell. In a narrow view
// that could push the name column out at the left, which is what the scroll bar and the column's
// left edge are checked for.
void tst_TDsnInspector::clickOnAValueNeverScrollsTheNamesAway()
{
    click(m_button);
    InspectorPropertyView *list = window()->ListBox1;
    // A narrow window, whose name column leaves the values little room.
    window()->resize(window()->minimumSizeHint().width(), window()->height());
    QCoreApplication::processEvents();
    const QModelIndex name = list->rowModel()->indexOfProperty(QStringLiteral("Name"));
    QVERIFY(name.isValid());
    list->scrollTo(name);
    // Taken before the click. Comparing the position as well as the scroll bar also catches a name
    // column that moved for another reason.
    const int left = list->visualRect(name.siblingAtColumn(InspectorRowModel::NameColumn)).left();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(name).center());
    QCoreApplication::processEvents();
    QCOMPARE(list->horizontalScrollBar()->value(), 0);
    QCOMPARE(list->visualRect(name.siblingAtColumn(InspectorRowModel::NameColumn)).left(), left);
}

void tst_TDsnInspector::twoSelectedShowOnlyCommonProperties()
{
    click(m_button);
    click(m_edit, QPoint(2, 2), Qt::ShiftModifier);
    QCOMPARE(visiblePages(window()->PageControl1), QStringList{QStringLiteral("公共属性")});
    QTableWidget *grid = window()->StringGrid1;
    QStringList captions;
    // Row 0 is skipped. From row 1 on, column 0 holds the property name, column 1 the caption and
    // column 2 the value.
    for (int row = 1; row < grid->rowCount(); ++row)
        captions << grid->item(row, 1)->text();
    QVERIFY(captions.contains(QStringLiteral("宽度")));
    // Each class has its own starting colour (an edit is drawn on the window's paper, a button on
    // the face): the two differ, so the common Color is blank, while the shared Left shows.
    QCOMPARE(window()->gridValue(QStringLiteral("Color")), QString());
    // Both controls start at x = 16, so the shared value can be shown.
    QCOMPARE(window()->gridValue(QStringLiteral("Left")), QStringLiteral("16"));
    // One again (chosen in the tree): properties and events come back.
    m_inspector->SelectComponent(m_edit);
    QCOMPARE(visiblePages(window()->PageControl1), (QStringList{QStringLiteral("属性"), QStringLiteral("事件")}));
}

// Two ways to change a common property: typing into the edit field above the grid, and pressing
// "..." for names in BtnProps. Either has to reach every selected control.
void tst_TDsnInspector::commonGridAppliesToEverySelected()
{
    click(m_button);
    click(m_edit, QPoint(2, 2), Qt::ShiftModifier);
    QTableWidget *grid = window()->StringGrid1;
    int widthRow = -1;
    int colorRow = -1;
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (grid->item(row, 0)->text() == QLatin1String("Width"))
            widthRow = row;
        if (grid->item(row, 0)->text() == QLatin1String("Color"))
            colorRow = row;
    }
    // Both rows must have been found. A row left at -1 would send the clicks below to no cell.
    QVERIFY(widthRow > 0 && colorRow > 0);
    grid->setCurrentCell(widthRow, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(widthRow, 2)).center());
    QLineEdit *edit = window()->Edit3;
    QVERIFY(edit->isEnabled());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("150"));
    QTest::keyClick(edit, Qt::Key_Return);
    // One Return changes both widths, although the controls began at 80 and 100.
    QCOMPARE(m_button->width(), 150);
    QCOMPARE(m_edit->width(), 150);

    // A name of BtnProps is changed only through "...".
    qiv::designer::inspectorChoosers().chooseColor = [](QWidget *, const QColor &) { return QColor(0x10, 0x20, 0x30); };
    grid->setCurrentCell(colorRow, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(colorRow, 2)).center());
    QVERIFY(!window()->Edit3->isEnabled());
    QVERIFY(window()->SpeedButton1->isVisible());
    QTest::mouseClick(window()->SpeedButton1, Qt::LeftButton);
    // A VCL colour keeps red in the lowest byte and blue in the highest of the three, so red 0x10,
    // green 0x20 and blue 0x30 become 0x302010.
    QCOMPARE(m_button->Color(), 0x302010);
    QCOMPARE(m_edit->Color(), 0x302010);
}

// The Images button opens no chooser: it gives the selected trees the image list that the
// application keeps as its default.
void tst_TDsnInspector::imagesButtonGivesTheMainWindowsIcons()
{
    TImageList icons;
    appLook().DefaultIco = &icons;
    m_inspector->SetSelfProps({QStringLiteral("Images|Images"), QStringLiteral("Width|宽度")});
    m_inspector->SetBtnProps({QStringLiteral("Images")});
    auto *tree = new TTreeView(m_stage);
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setGeometry(200, 16, 100, 100);
    auto *list = new TTreeView(m_stage);
    list->setObjectName(QStringLiteral("TreeView2"));
    list->setGeometry(200, 140, 100, 100);
    // The trees were added after design mode began, so each has to be covered before a click on it
    // selects it instead of working it.
    m_controller->CoverControl(tree);
    m_controller->CoverControl(list);
    tree->show();
    list->show();
    click(tree, QPoint(30, 30));
    click(list, QPoint(30, 30), Qt::ShiftModifier);
    QTableWidget *grid = window()->StringGrid1;
    int imagesRow = -1;
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (grid->item(row, 0)->text() == QLatin1String("Images"))
            imagesRow = row;
    }
    QVERIFY(imagesRow > 0);
    grid->setCurrentCell(imagesRow, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(imagesRow, 2)).center());
    QVERIFY(window()->SpeedButton1->isVisible());
    QTest::mouseClick(window()->SpeedButton1, Qt::LeftButton);
    // The trees must hold the very same list, not a copy of it.
    QCOMPARE(tree->Images(), &icons);
    QCOMPARE(list->Images(), &icons);
    // The image list is a local variable, so the global pointer to it is cleared before the list
    // goes out of scope.
    appLook().DefaultIco = nullptr;
}

void tst_TDsnInspector::gridColumnsRowOpensTheFooterEditor()
{
    auto *source = new TDataSource(m_form);
    source->setObjectName(QStringLiteral("DataSource1"));
    auto *table = new TTable(m_form);
    // The source has its data set, but the grid has no source yet. The first press below depends
    // on that.
    source->SetDataSet(table);
    auto *grid = new TQivDBGrid(m_stage);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setGeometry(140, 120, 300, 150);
    grid->show();
    m_controller->CoverControl(grid);
    // With Columns in this list, its "..." runs the form's action and not an editor of the
    // property itself.
    m_inspector->SetBtnProps({QStringLiteral("Columns"), QStringLiteral("OptionsEh"), QStringLiteral("Color")});
    QList<QObject *> edited;
    // Records what it was asked to edit instead of opening a dialog, first the data set, then the
    // grid.
    qiv::designer::inspectorEditors().editGridFooters = [&](QWidget *, TDataSet *dataSet, QObject *target) {
        edited << dataSet << target;
        return true;
    };
    click(grid, QPoint(60, 60));
    InspectorPropertyView *list = window()->ListBox1;
    const auto ellipsis = [&](const QString &property) { return qiv::test::pressEllipsis(list, property); };
    // Without a data source the editor has no fields to offer: the user is told so.
    {
        ScriptedAnswers answers;
        answers.answer(QStringLiteral("inspector.columnsNeedDataSource"), qiv::ui::IDOK);
        // The press itself succeeds. It is the action behind it that finds no data source, shows
        // the message and leaves the footer editor alone.
        QVERIFY(ellipsis(QStringLiteral("Columns")));
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.columnsNeedDataSource")});
        QVERIFY(edited.isEmpty());
    }
    grid->SetDataSource(source);
    QVERIFY(ellipsis(QStringLiteral("Columns")));
    // The data set was reached through the grid's data source, and both objects were handed on in
    // that order.
    QCOMPARE(edited, (QList<QObject *>{static_cast<QObject *>(table), grid}));
    // A name outside BtnProps keeps its own editor, or none.
    const QModelIndex width = list->rowModel()->indexOfProperty(QStringLiteral("Width"));
    // Width is not in BtnProps, so it stays a plain text row that can be typed into.
    QCOMPARE(list->rowModel()->editorKind(width), InspectorRowModel::TextEditor);
    QVERIFY(!list->rowModel()->runsFormAction(list->rowModel()->indexOfProperty(QStringLiteral("TitleFont"))));
}

void tst_TDsnInspector::actionRowOffersTheFormsActions()
{
    auto *first = new TDataSetFirst(m_form);
    first->setObjectName(QStringLiteral("DataSetFirst1"));
    first->SetCaption(QStringLiteral("&第一条"));
    auto *last = new TDataSetLast(m_form);
    last->setObjectName(QStringLiteral("DataSetLast1"));
    last->SetCaption(QStringLiteral("&最后"));
    // Disabled before it is chosen, so the button shows whether it takes over the action's state
    // as well as its caption.
    last->SetEnabled(false);
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    // Called at the time of the press, so the list offered is that of the moment and not of the
    // set-up.
    m_actions.actionList = [&] { return QList<TBasicAction *>{first, last}; };
    m_inspector->SetSelfProps({QStringLiteral("Caption|标题"), QStringLiteral("Action|动作")});
    m_inspector->SetBtnProps({QStringLiteral("Action")});
    click(m_button);
    InspectorPropertyView *list = window()->ListBox1;
    const auto ellipsis = [&] { QVERIFY(qiv::test::pressEllipsis(list, QStringLiteral("Action"))); };
    QStringList offered;
    // The dialog blocks the call that opens it, so the steps to take inside it are arranged before
    // the button is pressed.
    qiv::test::onModal<TSetDataSourceForm>([&](TSetDataSourceForm *dialog) {
        for (int i = 0; i < dialog->ListBox1->count(); ++i)
            offered << dialog->ListBox1->item(i)->text();
        // Item 1 is the second action, DataSetLast1, the one that was disabled above.
        QListWidgetItem *item = dialog->ListBox1->item(1);
        QTest::mouseClick(dialog->ListBox1->viewport(), Qt::LeftButton, {}, dialog->ListBox1->visualItemRect(item).center());
        qiv::test::click(dialog, QStringLiteral("确定"));
    });
    ellipsis();
    QCOMPARE(offered, (QStringList{QStringLiteral("DataSetFirst1"), QStringLiteral("DataSetLast1")}));
    // The button runs the action and shows its caption and state from now on.
    QCOMPARE(m_button->Action(), last);
    QCOMPARE(m_button->text(), QStringLiteral("&最后"));
    QVERIFY(!m_button->isEnabled());
    // Changes made after the choice must arrive too, which shows that the button stays connected
    // and did not just copy the state once.
    last->SetEnabled(true);
    QVERIFY(m_button->isEnabled());
    QCOMPARE(list->rowModel()->valueText(*list->rowModel()->rowAt(list->rowModel()->indexOfProperty(QStringLiteral("Action")))),
             QStringLiteral("DataSetLast1"));
    // Cancel takes the action away.
    qiv::test::onModal<TSetDataSourceForm>([&](TSetDataSourceForm *dialog) { qiv::test::click(dialog, QStringLiteral("取消")); });
    ellipsis();
    QCOMPARE(m_button->Action(), nullptr);
    last->SetCaption(QStringLiteral("别的"));
    // The caption shown last stays on the button. The new caption of the action no longer reaches
    // it, as the connection is gone.
    QCOMPARE(m_button->text(), QStringLiteral("&最后"));

    // A form without actions, and the navigation form, open no dialog.
    int asked = 0;
    // Would hand over an action if it were asked, so a dialog opened by mistake shows in the
    // counter and on the button.
    qiv::designer::inspectorEditors().selectAction = [&](QWidget *, const QList<TBasicAction *> &) -> QObject * {
        ++asked;
        return first;
    };
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {m_button};
    call.propName = QStringLiteral("Action");
    call.value = &value;
    qiv::designer::InspectorButtonActions navigation(qiv::designer::InspectorFormProfile::navigation());
    // The navigation form is given a list that is not empty, so its profile alone can be the
    // reason why nothing is asked.
    navigation.actionList = m_actions.actionList;
    navigation.run(call);
    m_actions.actionList = [] { return QList<TBasicAction *>(); };
    m_actions.run(call);
    QCOMPARE(asked, 0);
    QCOMPARE(m_button->Action(), nullptr);
}

// Three cases of a double-click on an event: one that links and opens the script, one that cannot
// be linked but still opens it with a message, and one without a cell, which links but opens
// nothing.
void tst_TDsnInspector::doubleClickOnClickLinksAndOpensTheScript()
{
    click(m_button);
    QTreeWidget *events = window()->ListBox2;
    // The row is clicked by its place on the screen, so its page has to be in front.
    window()->PageControl1->setCurrentIndex(TInspectorFm::EventsPage);
    QTreeWidgetItem *row = eventRow(events, QStringLiteral("OnClick"));
    QVERIFY(row);
    // Grey while the event has no handler.
    QCOMPARE(row->checkState(0), Qt::PartiallyChecked);
    QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(row).center());
    // The handler's name is the event's name with an A in front. It was stored by the linkEvent
    // hook from init().
    QCOMPARE(m_host->links.value({m_button, QStringLiteral("OnClick")}), QStringLiteral("AOnClick"));
    QCOMPARE(m_host->opened, QStringList{QStringLiteral("Button1.OnClick")});
    // Fetched again, since the list may have been filled anew after the link.
    row = eventRow(events, QStringLiteral("OnClick"));
    QCOMPARE(row->checkState(0), Qt::Checked);
    QCOMPARE(row->text(TInspectorFm::EventHandlerColumn), QStringLiteral("AOnClick"));

    // An event the form does not route opens the editor without linking, and says so.
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("inspector.linkFailed"), qiv::ui::IDOK);
    row = eventRow(events, QStringLiteral("OnEnter"));
    QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(row).center());
    QVERIFY(!m_host->links.contains({m_button, QStringLiteral("OnEnter")}));
    QCOMPARE(m_host->opened.last(), QStringLiteral("Button1.OnEnter"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.linkFailed")});

    // Without a cell no editor opens.
    m_inspector->SetCell(nullptr);
    row = eventRow(events, QStringLiteral("OnKeyDown"));
    QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(row).center());
    // Still the two scripts opened for OnClick and OnEnter: the third double-click added none.
    QCOMPARE(m_host->opened.size(), 2);
    QCOMPARE(m_host->links.value({m_button, QStringLiteral("OnKeyDown")}), QStringLiteral("AOnKeyDown"));
}

// Goes through every event the button offers, so an event added to the list later is covered too.
// Each one must either link silently or tell the user that its script will not run.
void tst_TDsnInspector::everyOfferedEventLinksOrSaysItsScriptWillNotRun()
{
    click(m_button);
    QTreeWidget *events = window()->ListBox2;
    window()->PageControl1->setCurrentIndex(TInspectorFm::EventsPage);
    QVERIFY(events->topLevelItemCount() > 0);
    for (int i = 0; i < events->topLevelItemCount(); ++i) {
        const QString event = events->topLevelItem(i)->text(TInspectorFm::EventNameColumn);
        // A new set of answers for each event, so the contexts asked belong to that event alone.
        // The answer stays unused when the event links.
        ScriptedAnswers answers;
        answers.answer(QStringLiteral("inspector.linkFailed"), qiv::ui::IDOK);
        QTreeWidgetItem *row = eventRow(events, event);
        QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(row).center());
        if (m_host->links.contains({m_button, event})) {
            QCOMPARE(answers.askedContexts(), QStringList());
            continue;
        }
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.linkFailed")});
        const QString said = answers.asked().first().text;
        // The message has to name the event and say that a script written there will not run. On
        // failure both texts are printed, so the event concerned is known.
        QVERIFY2(said.contains(event) && said.contains(QStringLiteral("在此写的脚本不会运行")), qPrintable(event + said));
    }
}

void tst_TDsnInspector::clearingALinkedEventUnlinksIt()
{
    // Put into the host before the button is selected, so the events page already shows the link
    // when it is filled.
    m_host->links.insert({m_button, QStringLiteral("OnClick")}, QStringLiteral("AOnClick"));
    click(m_button);
    QTreeWidget *events = window()->ListBox2;
    window()->PageControl1->setCurrentIndex(TInspectorFm::EventsPage);
    // The counter runs on through the whole program, so the test compares it with its value from
    // here and not with zero.
    const int beeps = qiv::controls::beepCount();

    // A changed text other than empty only beeps.
    events->editItem(eventRow(events, QStringLiteral("OnClick")), TInspectorFm::EventHandlerColumn);
    auto *editor = openLineEditor(events);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Other"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits an editor's Return later
    QCOMPARE(qiv::controls::beepCount(), beeps + 1);
    // After the beep the old link is still there: the handler's name cannot be changed by typing.
    QCOMPARE(m_host->links.value({m_button, QStringLiteral("OnClick")}), QStringLiteral("AOnClick"));

    events->editItem(eventRow(events, QStringLiteral("OnClick")), TInspectorFm::EventHandlerColumn);
    editor = openLineEditor(events);
    QVERIFY(editor);
    editor->selectAll();
    // Removes the selected text. An empty text is the one typed change that has an effect: it
    // unlinks the event.
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!m_host->links.contains({m_button, QStringLiteral("OnClick")}));
    QCOMPARE(eventRow(events, QStringLiteral("OnClick"))->checkState(0), Qt::PartiallyChecked);
}

// A name is refused when a component already has it, whatever the case, and when it is no
// identifier: empty text, or a digit at the start. The first two rows rely on Button1 from init().
void tst_TDsnInspector::addCommandRefusesBadNamesBeforeMakingAnything_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken") << "Button1" << "inspector.componentNameTaken";
    QTest::newRow("taken in another case") << "button1" << "inspector.componentNameTaken";
    QTest::newRow("empty") << "" << "inspector.badComponentName";
    QTest::newRow("not an identifier") << "1数据" << "inspector.badComponentName";
}

void tst_TDsnInspector::addCommandRefusesBadNamesBeforeMakingAnything()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);
    // The count is taken before the command and compared after it, which proves that no component
    // was made and then left behind.
    const int before = int(m_form->findChildren<TDataSource *>().size());
    ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("inspector.componentName"), answer);
    answers.answer(message, qiv::ui::IDOK);
    window()->PopupMenu2->findChild<QAction *>(QStringLiteral("addDataSource"))->trigger();
    // The order matters: the name is asked for first, then comes the refusal, and no second
    // question follows.
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("inspector.componentName"), message}));
    QCOMPARE(int(m_form->findChildren<TDataSource *>().size()), before);
}

// Adds a sheet to a page control through the tree's menu and checks that the sheet is a full part
// of the design: named, covered, listed and selected.
void tst_TDsnInspector::addPageMakesADesignedSheetOfTheSelectedPageControl()
{
    auto *pages = new TPageControles(m_stage);
    pages->setObjectName(QStringLiteral("PageControles1"));
    pages->setGeometry(140, 16, 300, 200);
    pages->show();
    m_controller->CoverControl(pages);
    m_controller->SelectOnly(pages);
    // The page control is newer than the tree. The tree has to be built again before it has a node
    // that can be selected.
    window()->RebuildTree();
    window()->SelectTreeNode(pages);
    QAction *addPage = window()->PopupMenu1->findChild<QAction *>(QStringLiteral("addPage"));
    QVERIFY(addPage);

    // A taken name is refused before anything is made.
    {
        // These answers hold for this block only. The accepted name below gets a set of its own.
        ScriptedAnswers answers;
        answers.answerInput(QStringLiteral("inspector.componentName"), QStringLiteral("Button1"));
        answers.answer(QStringLiteral("inspector.componentNameTaken"), qiv::ui::IDOK);
        addPage->trigger();
        QCOMPARE(pages->count(), 0);
    }
    ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("inspector.componentName"), QStringLiteral("TabSheet9"));
    addPage->trigger();
    QCOMPARE(pages->count(), 1);
    auto *sheet = qobject_cast<TTabSheetes *>(pages->widget(0));
    QVERIFY(sheet);
    QCOMPARE(sheet->objectName(), QStringLiteral("TabSheet9"));
    // The new tab takes the component's name as its caption.
    QCOMPARE(pages->tabText(0), QStringLiteral("TabSheet9"));
    // It is designed like the others and listed in the tree.
    QVERIFY(m_controller->agentOf(sheet));
    // The new sheet becomes the object shown, so the user can go on with its properties at once.
    QCOMPARE(window()->shownObject(), sheet);
}

// Takes attached components on a round trip: made by the menu, written into the cell when design
// mode ends, and read back into another form.
void tst_TDsnInspector::attachedComponentsAreStoredWithTheForm()
{
    // No attached component: one list-end byte.
    m_controller->SetDesigning(false);
    QCOMPARE(m_cell->TEMPLATEPROPS(), QByteArray(1, '\0'));
    m_controller->SetDesigning(true);
    m_inspector->ShowWindow();

    ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("inspector.componentName"), QStringLiteral("DataSource9"));
    // Two answers for the same question are used in the order given: DataSource9 for the data
    // source, Table9 for the table.
    answers.answerInput(QStringLiteral("inspector.componentName"), QStringLiteral("Table9"));
    // The mode belongs to the class and not to one window, so it can be set without naming a
    // window. The tree follows at the next rebuild.
    TInspectorFm::setVisualMode(false);
    window()->PopupMenu2->findChild<QAction *>(QStringLiteral("addDataSource"))->trigger();
    window()->PopupMenu2->findChild<QAction *>(QStringLiteral("addTable"))->trigger();
    auto *source = m_form->findChild<TDataSource *>(QStringLiteral("DataSource9"));
    auto *table = m_form->findChild<TDataSet *>(QStringLiteral("Table9"));
    QVERIFY(source && table);
    // The menu command has to set the tag itself, as the tag decides what is listed and stored.
    QCOMPARE(qiv::vcl::componentTag(source), qiv::designer::kAttachedTag);
    // A reference from one attached component to the other, to see whether it survives being
    // stored.
    source->SetDataSet(table);
    // The non-visual tree lists exactly the attached components.
    window()->RebuildTree();
    QStringList listed;
    for (QTreeWidgetItemIterator it(window()->TreeView1); *it; ++it)
        listed << (*it)->text(0);
    QCOMPARE(listed, (QStringList{QStringLiteral("fmEntry"), QStringLiteral("DataSource9"), QStringLiteral("Table9")}));

    m_controller->SetDesigning(false);
    const QByteArray stream = m_cell->TEMPLATEPROPS();
    // TPF0 is the signature that opens a VCL binary component stream. The zero at the end is the
    // same list end that stood alone when nothing was attached.
    QVERIFY(stream.startsWith("TPF0"));
    QVERIFY(stream.endsWith('\0'));
    // Read back into another form: both come back, the link intact.
    QWidget other;
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    // The classes named in the stream have to be in the global registry, which initTestCase() saw
    // to.
    LoadTemplateProps(&other, buffer);
    auto *readSource = other.findChild<TDataSource *>(QStringLiteral("DataSource9"));
    QVERIFY(readSource);
    // The stream can hold the link just as a name, so it has to be resolved to the table that was
    // read into the new form.
    QVERIFY(readSource->DataSet());
    QCOMPARE(readSource->DataSet()->objectName(), QStringLiteral("Table9"));
}

void tst_TDsnInspector::buttonActionsByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // The chosen colour has red 0x10, green 0x20 and blue 0x30. With blue in the high byte that is
    // 0x302010, or 3153936 in decimal, written as text.
    QTest::newRow("colour through the value") << "Color" << "3153936";
    QTest::newRow("a name outside the table") << "Caption" << "old";
    // The action is looked up by the exact spelling, so "color" finds none and the value stays as
    // it was.
    QTest::newRow("case counts") << "color" << "old";
    QTest::newRow("file name") << "FileName" << "/tmp/报表.txt";
}

void tst_TDsnInspector::buttonActionsByName()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    qiv::designer::inspectorChoosers().chooseColor = [](QWidget *, const QColor &) { return QColor(0x10, 0x20, 0x30); };
    qiv::designer::inspectorChoosers().chooseOpenFile = [](QWidget *, const QString &) {
        return std::optional<QString>(QStringLiteral("/tmp/报表.txt"));
    };
    QString text = QStringLiteral("old");
    // The text is passed by reference. "old" going in shows whether an action wrote anything: it
    // survives where the name has no action.
    m_inspector->CallPropEditorFor(m_button, name, text);
    QCOMPARE(text, value);
}

// Runs the actions directly, without the window, on two plain edits that have neither a data
// source nor a field.
void tst_TDsnInspector::dataSourceClearsFieldsAndCancelledFieldClearsIt()
{
    auto *one = new TEdit(m_stage);
    auto *source = new TDataSource(m_form);
    source->setObjectName(QStringLiteral("DataSource1"));
    QStringList asked;
    qiv::designer::inspectorEditors().selectDataSource = [source](QWidget *, QObject *) { return source; };
    // An empty text in a filled optional is a result, not the absence of one, so the action has to
    // write it to the value.
    qiv::designer::inspectorEditors().selectDataField = [&](QWidget *, const QString &name, QObject *) {
        asked << name;
        return std::optional<QString>(QString());
    };
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {m_edit, one};
    call.propName = QStringLiteral("DataSource");
    call.value = &value;
    // Takes the place of the common grid and answers for the data source row alone.
    call.gridValue = [](const QString &n) { return n == QLatin1String("DataSource") ? QStringLiteral("DataSource1") : QString(); };
    // TEdit has no data source: nothing is set and nothing breaks.
    m_actions.run(call);
    value = QStringLiteral("name");
    call.propName = QStringLiteral("DataField");
    m_actions.run(call);
    // The chooser was given the name from the grid, not anything from the targets. The earlier
    // DataSource call did not ask it.
    QCOMPARE(asked, QStringList{QStringLiteral("DataSource1")});
    QCOMPARE(value, QString());
    // Without a data source row the field chooser is not asked.
    call.gridValue = [](const QString &) { return QString(); };
    // Filled again, so a value left untouched can be told from one that was emptied.
    value = QStringLiteral("name");
    m_actions.run(call);
    QCOMPARE(value, QStringLiteral("name"));
    QCOMPARE(asked.size(), 1);
}

// Goes through the window from end to end: the data source chosen with the first button must be
// readable in the grid when the second button looks for its fields.
void tst_TDsnInspector::dataFieldButtonAfterChoosingTheDataSourceInTheGrid()
{
    auto *source = new TDataSource(m_form);
    source->setObjectName(QStringLiteral("DataSource1"));
    QList<TDBEdit *> edits;
    for (int i = 0; i < 2; ++i) {
        auto *edit = new TDBEdit(m_stage);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        // The two edits stand one below the other, at y = 16 and y = 64, to the right of the
        // controls from init().
        edit->setGeometry(200, 16 + 48 * i, 100, 24);
        edit->show();
        m_controller->CoverControl(edit);
        edits << edit;
    }
    m_inspector->SetSelfProps({QStringLiteral("DataSource|数据源"), QStringLiteral("DataField|字段"),
                               QStringLiteral("Width|宽度")});
    m_inspector->SetBtnProps({QStringLiteral("DataSource"), QStringLiteral("DataField")});
    QStringList asked;
    qiv::designer::inspectorEditors().selectDataSource = [source](QWidget *, QObject *) { return source; };
    qiv::designer::inspectorEditors().selectDataField = [&](QWidget *, const QString &name, QObject *) {
        asked << name;
        return std::optional<QString>(QStringLiteral("姓名"));
    };
    click(edits[0]);
    click(edits[1], QPoint(2, 2), Qt::ShiftModifier);
    QCOMPARE(m_inspector->propertySet()->targets().size(), 2);
    QTableWidget *grid = window()->StringGrid1;
    // Finds the row by property name, makes it current, clicks its value so that the "..." button
    // appears, and presses that button.
    const auto pressButtonOf = [&](const QString &name) {
        int row = -1;
        for (int r = 1; r < grid->rowCount(); ++r) {
            if (grid->item(r, 0) && grid->item(r, 0)->text() == name)
                row = r;
        }
        QVERIFY2(row > 0, qPrintable(name));
        grid->setCurrentCell(row, 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 2)).center());
        QVERIFY(window()->SpeedButton1->isVisible());
        QTest::mouseClick(window()->SpeedButton1, Qt::LeftButton);
    };
    pressButtonOf(QStringLiteral("DataSource"));
    QCOMPARE(edits[0]->DataSource(), source);
    QCOMPARE(edits[1]->DataSource(), source);
    // Both edits now have the same source, so the common row shows its name and not a blank.
    QCOMPARE(window()->gridValue(QStringLiteral("DataSource")), QStringLiteral("DataSource1"));
    pressButtonOf(QStringLiteral("DataField"));
    QCOMPARE(asked, QStringList{QStringLiteral("DataSource1")});
    QCOMPARE(edits[0]->DataField(), QStringLiteral("姓名"));
    QCOMPARE(edits[1]->DataField(), QStringLiteral("姓名"));
}

// Runs each event on a button and a grid together. OnClick links for both, OnCellClick for the
// grid alone. What could not be linked is named in one message per event.
void tst_TDsnInspector::eventLinksGoToTheRightControls()
{
    auto *grid = new TQivDBGrid(m_stage);
    grid->setObjectName(QStringLiteral("Grid1"));
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {m_button, grid};
    call.value = &value;
    // A target of a kind the event is not linked for is named in the box of failed links.
    ScriptedAnswers answers;
    // Prepared twice because two of the three events below end in the message: OnCellClick and
    // OnChange.
    answers.answer(QStringLiteral("inspector.linkFailed"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("inspector.linkFailed"), qiv::ui::IDOK);
    call.propName = QStringLiteral("OnClick");
    m_actions.run(call);
    QCOMPARE(answers.askedContexts(), QStringList());
    call.propName = QStringLiteral("OnCellClick");
    m_actions.run(call);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.linkFailed")});
    QVERIFY(answers.asked().constLast().text.contains(m_button->objectName()));
    // The grid was linked for this event, so the message must name the button and leave the grid
    // out.
    QVERIFY(!answers.asked().constLast().text.contains(QStringLiteral("Grid1")));
    call.propName = QStringLiteral("OnChange");
    m_actions.run(call);
    QCOMPARE(answers.askedContexts().size(), 2);
    QVERIFY(answers.asked().constLast().text.contains(QStringLiteral("Grid1")));
    QCOMPARE(m_host->links.value({m_button, QStringLiteral("OnClick")}), QStringLiteral("AOnClick"));
    QCOMPARE(m_host->links.value({grid, QStringLiteral("OnClick")}), QStringLiteral("AOnClick"));
    QVERIFY(!m_host->links.contains({m_button, QStringLiteral("OnCellClick")}));
    QCOMPARE(m_host->links.value({grid, QStringLiteral("OnCellClick")}), QStringLiteral("AOnCellClick"));
    QVERIFY(!m_host->links.contains({m_button, QStringLiteral("OnChange")}));
    // The mail form's grid double-click has a handler of its own.
    qiv::designer::InspectorButtonActions mail(qiv::designer::InspectorFormProfile::mail());
    // The double-click does not follow the rule of an A before the event's name, and the profile
    // decides which handler it gets.
    QCOMPARE(mail.handlerOf(QStringLiteral("OnDblClick")), QStringLiteral("AOnCellDblClick"));
    QCOMPARE(m_actions.handlerOf(QStringLiteral("OnDblClick")), QStringLiteral("BrowseGridDblClick"));
}

// A shape's pen, as the button actions reach it.
class TTestPen : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(int Style MEMBER Style)
    Q_PROPERTY(int Width MEMBER Width)
public:
    using QObject::QObject;
    // The values live in plain members. The MEMBER properties above make them readable and
    // writable by name through Qt's property system.
    int Color = 0;
    int Style = 0;
    int Width = 1;
};

// Offers its pen the way a VCL shape does: the property can be read but not replaced, so an action
// has to change the pen object it is given.
class TTestShape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TTestPen *Pen READ pen)
public:
    using QWidget::QWidget;
    TTestPen *pen() { return &m_pen; }
    // Held by value and also a child of the shape. As a member it is destroyed before the QObject
    // base and takes itself off the list of children, so it is not deleted twice.
    TTestPen m_pen{this};
};

void tst_TDsnInspector::penStyleIsRangeChecked()
{
    TTestShape shape;
    // An empty optional means the colour dialog was cancelled. The action still goes on to ask for
    // the style.
    qiv::designer::inspectorChoosers().chooseColor = [](QWidget *, const QColor &) { return std::nullopt; };
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {&shape};
    call.propName = QStringLiteral("Pen");
    call.value = &value;
    {
        ScriptedAnswers answers;
        answers.answerInput(QStringLiteral("inspector.penStyle"), QStringLiteral("9"));
        // The exception ends the action before it asks for the width, so no answer for that is
        // prepared. The style keeps its old value of 0.
        QVERIFY_THROWS_EXCEPTION(EConvertError, m_actions.run(call));
        QCOMPARE(shape.pen()->Style, 0);
    }
    {
        ScriptedAnswers answers;
        // Style comes first, then width, each from its own prompt. Both must land in the pen.
        answers.answerInput(QStringLiteral("inspector.penStyle"), QStringLiteral("2"));
        answers.answerInput(QStringLiteral("inspector.penWidth"), QStringLiteral("3"));
        m_actions.run(call);
        QCOMPARE(shape.pen()->Style, 2);
        QCOMPARE(shape.pen()->Width, 3);
    }
}

void tst_TDsnInspector::pictureErrorIsShown()
{
    QTemporaryFile notAPicture;
    QVERIFY(notAPicture.open());
    // Plain text in place of picture data, so the file exists and can be opened but fails to load
    // as a picture.
    notAPicture.write("这不是图片");
    notAPicture.close();
    const QString path = notAPicture.fileName();
    qiv::designer::inspectorChoosers().choosePictureFile = [path](QWidget *) { return std::optional<QString>(path); };
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("inspector.pictureFailed"), qiv::ui::IDOK);
    QString value;
    m_inspector->CallPropEditorFor(m_button, QStringLiteral("Glyph"), value);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.pictureFailed")});
}

// Uses the editors that cleanup() puts back. They do no editing, return false and tell the user
// which kind of editor is meant.
void tst_TDsnInspector::missingEditorSaysWhichOne()
{
    m_button->setProperty("Items", QStringList{QStringLiteral("甲")});
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("inspector.editorMissing"), qiv::ui::IDOK);
    QStringList lines{QStringLiteral("甲")};
    QVERIFY(!qiv::designer::inspectorEditors().editStrings(m_form, lines));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.editorMissing")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("字符串列表")));
    // The caller's list must be left as it was when the editor did nothing.
    QCOMPARE(lines, QStringList{QStringLiteral("甲")});
}

void tst_TDsnInspector::optionSetsOpenTheFlagDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("expected");
    // dghFixed3D is switched on second but expected first: the result follows the order of the
    // flags and not that of the clicks.
    QTest::newRow("确定") << true << QStringList{QStringLiteral("dghFixed3D"), QStringLiteral("dghRowHighlight")};
    QTest::newRow("取消") << false << QStringList{QStringLiteral("dghRowHighlight")};
}

void tst_TDsnInspector::optionSetsOpenTheFlagDialog()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, expected);
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    const QStringList members = qiv::designer::gridEhOptionsKind().flags;
    QStringList checked{QStringLiteral("dghRowHighlight")};
    QString caption;
    bool lastBoxChecked = false;
    // Arranged beforehand, because editOptions() returns only after the dialog has closed. The
    // findings are kept in local variables and checked after that.
    qiv::test::onModal<TFlagSetForm>([&](TFlagSetForm *dialog) {
        caption = dialog->windowTitle();
        // Box 14 stands for dghRowHighlight, the one flag set at the start, so it must come up
        // checked.
        lastBoxChecked = dialog->box(14)->isChecked();
        // Clicked in both rows. After a cancel this change has to be thrown away, which is why the
        // expected list then lacks dghFixed3D.
        QTest::mouseClick(dialog->box(0), Qt::LeftButton);
        QTest::mouseClick(accept ? dialog->BitBtn1 : dialog->BitBtn2, Qt::LeftButton);
    });
    // The return value tells whether the user accepted. The flags go in and come out through the
    // last argument.
    QCOMPARE(qiv::designer::inspectorEditors().editOptions(m_form, QStringLiteral("OptionsEh"), members, checked), accept);
    QCOMPARE(caption, QStringLiteral("设置DBGridEhOptions"));
    QVERIFY(lastBoxChecked);
    QCOMPARE(checked, expected);
}

// Supplies main() with an application object. The generated code included after it needs the
// complete Q_OBJECT classes, so the test pen and shape have to be declared above this point.
// Bodies of slots may still follow.
QTEST_MAIN(tst_TDsnInspector)
#include "tst_TDsnInspector.moc"

void tst_TDsnInspector::newControlsAreNamedAmongTheFormsOwn_data()
{
    QTest::addColumn<QString>("prototype");
    QTest::addColumn<QString>("name");
    // The inspector's window, a child of the form's, has a combo box and a memo of its own.
    QTest::newRow("combo box") << "Dpst_TComboBox" << "ComboBox1";
    QTest::newRow("memo") << "Dpst_TMemo" << "Memo1";
}

// Places a control from the palette on the stage. Its name has to be counted among the form's own
// controls, although the inspector window is also a child of the form.
void tst_TDsnInspector::newControlsAreNamedAmongTheFormsOwn()
{
    QFETCH(QString, prototype);
    QFETCH(QString, name);
    QVERIFY(window() && window()->parentWidget() == m_form);
    auto *palette = window()->findChild<ComponentPalette *>();
    QVERIFY(palette && palette->prototype(prototype));
    // Choosing a prototype arms the next click on the stage, which then makes the control.
    m_controller->DsnPanel()->SelectPrototype(palette->prototype(prototype));
    // An empty spot: Button1 and Edit1 end at x = 96 and x = 116, so the click hits the stage
    // itself.
    click(m_stage, QPoint(200, 150));
    // Searched under the stage and not under the form, where the inspector's own controls would be
    // found as well.
    QWidget *made = m_stage->findChild<QWidget *>(name);
    QVERIFY2(made, qPrintable(name));

    // Reading the layout back, as an undo step does, keeps the control's name and so its scripts.
    QBuffer layout;
    layout.open(QIODevice::ReadWrite);
    m_stage->SaveToStream(layout);
    // Reading may replace the controls, so the pointer from before is not used again and the
    // control is looked up by name.
    m_stage->LoadFromStream(layout);
    QVERIFY(m_stage->findChild<QWidget *>(name));
}
