/*
 * Plays the form designer through from the user's first click to the next start of the program. A
 * case opens a node's form modally, switches design mode on, places or changes controls with the
 * palette and the inspector, and ends design mode, after which the cell holds the layout. The form
 * is then opened again, from the same cell or from one read anew out of the node table, and is
 * checked for the same controls, links and behaviour. Scripts report through a shared trace list,
 * and init and cleanup set and clear the global hooks that the designer, the inspector and the
 * scripts depend on.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/data/SqliteShell_helper.h"

#include "shell/entryform/NodeFormDesignMode.h"
#include "shell/entryform/NodeFormInspector.h"
#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/mainwin/ShellClasses.h"
#include "shell/entryform/TCellDataForm.h"

#include "scripting/api/FullScriptApi.h"
#include "scripting/editor/TEventDesignForm.h"

#include "designer/palette/ComponentPalette.h"
#include "designer/palette/DesignClasses.h"
#include "designer/stage/FormDesignMode.h"
#include "designer/editors/TCollEditor.h"
#include "designer/editors/TSetDataSourceForm.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/inspector/InspectorEventHost.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/inspector/InspectorFactory.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/inspector/TInspectorFm.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TDsnStage.h"
#include "designer/stage/TgetundoForm.h"
#include <QtCore/QFileInfo>

#include "controls/ControlClasses.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "designer/inspector/TListScreen.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/db/TDataSetAction.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/NodeRepository.h"
#include "core/TAdvDBItem.h"
#include "core/TCustomAdvDBListView.h"
#include "core/QueryDialogHost.h"
#include "core/ScriptHost.h"
#include "core/TEvent.h"
#include "core/TTableCell.h"
#include "core/DesignStore.h"

#include "platform/data/SqlConnection.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/ui/GlobalForms.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/GlobalComponents.h"
#include "platform/vcl/PublishedProperties.h"

#include "tests/designer/InspectorEllipsis_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/designer/MouseDrag_helper.h"

#include <Qsci/qsciscintilla.h>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <functional>

using qiv::test::drag;

namespace {

// Connection name of the fixture database. The node table of these cases, "aq_Cells", is reached
// through it as well.
const QString kSys = QStringLiteral("aq");

// The one list that running scripts write to and the cases compare. It lives as long as the
// process, so init empties it before each case.
QStringList &trace()
{
    static QStringList lines;
    return lines;
}

// Body of the script procedure Trace. The argument arrives as the script engine's ANSI bytes and
// is decoded here, so the Chinese texts in the scripts can be compared with ordinary QStrings.
void traceNative(qiv::pascal::NativeCall &c)
{
    trace() << qiv::text::fromAnsi(qiv::pascal::toBytes(c.arg(0)));
}

// Handed to the script host in init. Without this declaration the scripts that newCell stores
// could not call Trace. The cell is not used, so the procedure is the same for every cell.
void registerAppFunctions(TCustomDBCell &, TIFPSPascalCompiler &c)
{
    c.DeclareFunction({traceNative, nullptr}, "procedure Trace(S: string);");
}

// Gives nullptr when the form has no inspector or one of another class, since qobject_cast passes
// null through. Callers that use the result directly rely on design mode being on.
TDsnInspector *inspectorOf(QWidget *form)
{
    return qobject_cast<TDsnInspector *>(qiv::designer::formInspectorOf(form));
}

// The inspector's events page, as the user reaches it: the page's tab, then the event's row.
QTreeWidgetItem *eventRow(TInspectorFm *window, const QString &event)
{
    // The page is brought to the front first, because the rows are going to be clicked and a
    // hidden page takes no real click. An event that is not listed gives nullptr.
    window->PageControl1->setCurrentIndex(TInspectorFm::EventsPage);
    const QList<QTreeWidgetItem *> rows = window->ListBox2->findItems(event, Qt::MatchExactly, TInspectorFm::EventNameColumn);
    return rows.value(0);
}

void doubleClickRow(QTreeWidget *list, QTreeWidgetItem *row)
{
    // The item's rectangle is measured in the viewport, so the row has to be scrolled into view
    // before its centre is a point that can be clicked. The row must not be null.
    list->scrollToItem(row);
    const QPoint at = list->visualItemRect(row).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Presses the palette button of the prototype and drags the rectangle on the stage.
QWidget *place(ComponentPalette *palette, TDsnDpRegister *controller, TDsnStage *stage, const QString &prototype,
               QRect at)
{
    // Each prototype of the palette has one button, found by a name such as "Dpst_TButton".
    // Pressing it arms the designer, and the drag on the stage then creates the control.
    TDsnButton *button = palette->buttonFor(prototype);
    // A button of another page: its tab first.
    QTabWidget *pages = palette->PageControl2;
    // The button may lie on a page that is not in front. The page is recognised by being an
    // ancestor of the button, and its tab is clicked as the user would do.
    for (int i = 0; i < pages->count(); ++i) {
        if (i != pages->currentIndex() && pages->widget(i)->isAncestorOf(button))
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
    }
    QTest::mouseClick(button, Qt::LeftButton);
    // QRect's bottomRight is one pixel inside the far corner, so one is added. For the rectangle
    // 480, 96, 96, 32 the drag goes from (480, 96) to (576, 128), which gives a control of just
    // that size.
    drag(stage, at.topLeft(), at.bottomRight() + QPoint(1, 1));
    // The designer leaves the new control selected, so the selection is how the caller gets hold
    // of it. With nothing selected this is nullptr.
    return controller->selectedControls().value(0);
}

// The "..." of a row of the inspector's properties page.
void pressEllipsis(TInspectorFm *window, const QString &property)
{
    // The QVERIFY2 below leaves this helper only: a missing row marks the test as failed, but the
    // caller carries on.
    window->PageControl1->setCurrentIndex(TInspectorFm::PropertiesPage);
    QVERIFY2(qiv::test::pressEllipsis(window->ListBox1, property), qPrintable(property));
}

// Picks the named row of the action dialog and presses "确定" (or "取消" without a name).
void answerActionDialog(const QString &name)
{
    // Has to be called before the click that opens the dialog. The name is captured by value
    // because the handler runs after this function has returned.
    qiv::test::onModal<TSetDataSourceForm>([name](TSetDataSourceForm *dialog) {
        if (name.isEmpty()) {
            qiv::test::click(dialog, QStringLiteral("取消"));
            return;
        }
        const QList<QListWidgetItem *> rows = dialog->ListBox1->findItems(name, Qt::MatchExactly);
        QVERIFY(!rows.isEmpty());
        QTest::mouseClick(dialog->ListBox1->viewport(), Qt::LeftButton, {},
                          dialog->ListBox1->visualItemRect(rows.first()).center());
        qiv::test::click(dialog, QStringLiteral("确定"));
    });
}

// The name in the record the form stands on; the tests use it to see whether a button moved the
// dataset.
QString currentName(TNodeForm *form)
{
    return form->dataSet()->FieldByName(QStringLiteral("name"))->AsString();
}

} // namespace

class tst_FormDesignEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void designedControlsStandWhereLeftAndRunTheirScripts();
    void designModeWithoutChangesStillStoresTheLayout();
    void undoToDesignStartRestoresTheFields();
    void undoKeepsTheEventLinksOfTheControls_data();
    void undoKeepsTheEventLinksOfTheControls();
    void titleStaysAfterADesignChangeAcrossARestart();
    void designStoredElsewhereMeanwhileIsAskedAboutByWhatWasDesigned_data();
    void designStoredElsewhereMeanwhileIsAskedAboutByWhatWasDesigned();
    void mainWindowIconsChosenInTheInspectorComeBack();
    void recordActionChosenForAButtonRunsAfterARestart();
    void statusPanelsEditedInTheCollectionEditorComeBack();
    void gridColumnsEditedInTheCollectionEditorComeBack();
    void fieldsOfColumnsAddedInTheCollectionEditorComeBack();
    void tabOrderAndTabStopSetInTheInspectorHoldAfterARestart();
    void lookupComboOfADesignedFormChoosesAfterARestart();

private:
    // Makes a cell over the table goods with two button scripts already stored. m_owner owns it,
    // so it lives until cleanup.
    TTableCell *newCell();
    // Lists the folder 1 (销售) with the entry node 2 (商品录入) stored in the node table, as the main
    // window lists it, and chooses the node.
    void listEntryNode(TAdvDBListView &list);
    // One design change in the form's design mode: a field moved a little.
    void moveAField(TCellDataForm *form);
    // Designs a new node's form with `design` (in design mode, the palette rolled down), stores
    // the node, reads it anew as a restarted program does and hands its form to `check`.
    void designThenRestart(const std::function<void(TCellDataForm *, TInspectorFm *)> &design,
                           const std::function<void(TCellDataForm *)> &check);

    // Must outlive the cells in m_owner, which work on its database. Declaring it first gives that
    // order on destruction, and cleanup follows the same order.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
};

void tst_FormDesignEndToEnd::initTestCase()
{
    // Class registration and the find dialogs are global and stay valid for all cases, unlike the
    // hooks that init installs and cleanup takes away again. The design classes are needed here in
    // addition, so that the palette can offer its prototypes.
    qiv::vcl::ClassRegistry &registry = qiv::vcl::ClassRegistry::global();
    qiv::core::registerCoreClasses(registry);
    qiv::controls::registerControlClasses(registry);
    qiv::shell::registerShellClasses(registry);
    qiv::designer::RegisterDesignClasses(registry);
    qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>();
    qiv::shell::registerNodeForms();
    qiv::core::QueryDialogHost host;
    qiv::shell::installQueryDialogs(host);
    qiv::core::setQueryDialogHost(std::move(host));
}

void tst_FormDesignEndToEnd::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_owner = std::make_unique<QObject>();
    // The host gives the script engine its API, its importer and the extra procedure Trace. It is
    // set anew for each case because cleanup replaces it with an empty one.
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    host.registerAppFunctions = registerAppFunctions;
    qiv::core::setScriptHost(host);
    // Without a designer the form has nothing to enter design mode with. It is installed before a
    // form is opened and removed again in cleanup.
    qiv::shell::setNodeFormDesigner(std::make_unique<qiv::shell::NodeFormDesignMode>());
    // The inspector and its event editor, as the program installs them.
    qiv::shell::installFormInspector();
    qiv::scripting::installEventDesigner();
    appDatabases().UseADO = true;
    appUser().IsAdmin = true;
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)"));
        // The form opens on 苹果, and with two records one step forward is already the last one. The
        // quantity 10 is also the key the lookup case starts from.
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果', 10), (2, '香蕉', 20)"));
    });
    trace().clear();
}

void tst_FormDesignEndToEnd::cleanup()
{
    // Deletes what the closed forms posted while their cells are still there; the second pass does
    // the same for what the cells post when they go. The hooks and the fixture are given up only
    // after that, as late destructors may still use them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qiv::core::setScriptHost({});
    qiv::shell::setNodeFormDesigner(nullptr);
    qiv::designer::setInspectorFactory({});
    qiv::designer::setInspectorEventHost(nullptr);
    // Puts the table of inspector editors back to its empty state, since designThenRestart fills
    // it for some cases and the others should not see that.
    qiv::designer::inspectorEditors() = qiv::designer::missingEditors();
    m_fixture.reset();
    appDatabases().UseADO = false;
    appUser().IsAdmin = false;
    appPaths().DBFilePath.clear();
}

TTableCell *tst_FormDesignEndToEnd::newCell()
{
    auto *cell = new TTableCell(m_owner.get());
    cell->SetTEMPLATE(TCellDataForm::templateName());
    cell->SetDataSetName(QStringLiteral("goods"));
    cell->SetCaption(QStringLiteral("商品录入"));
    // A script is stored under the control's name and the event's name. The first button placed on
    // the stage is called Button1, so linking its OnClick in the inspector finds this script
    // although the button did not exist when it was stored.
    TEvent click(QStringLiteral("Button1.OnClick"));
    click.SetText(QStringLiteral("begin\nTrace('按钮被点击');\nend."));
    cell->UpdateEvent(click, QString());
    // For a second button. In the undo case the pasted copy of Button1 becomes Button2 and must
    // run this script and not the one of its original.
    TEvent copyClick(QStringLiteral("Button2.OnClick"));
    copyClick.SetText(QStringLiteral("begin\nTrace('副本被点击');\nend."));
    cell->UpdateEvent(copyClick, QString());
    return cell;
}

void tst_FormDesignEndToEnd::listEntryNode(TAdvDBListView &list)
{
    qiv::core::NodeRepository nodes(kSys, QStringLiteral("aq_Cells"));
    // Row 1 is the folder and row 2 the entry node below it. Both rows are written before
    // saveCell, which stores the cell under the existing node 2.
    nodes.insertRow({1, 0, QStringLiteral("销售"), 0, 0, QString(), 0}, std::nullopt, QByteArray());
    nodes.insertRow({2, 1, QStringLiteral("商品录入"), 1, 0, QString(), 1}, std::nullopt, QByteArray());
    nodes.saveCell(2, *newCell());
    // Opened after the rows are stored, so the list finds them. With the root set to 1 it shows
    // what lies in the folder, and node 2 is made current so that it counts as selected.
    m_fixture->table.Open();
    list.SetRootID(1);
    list.SetDataSource(&m_fixture->source);
    list.setCurrentItem(list.FindItem(2));
}

void tst_FormDesignEndToEnd::moveAField(TCellDataForm *form)
{
    // The same caption button starts and ends design mode, hence the two clicks on it around the
    // move. A caller has to come here with design mode off.
    QToolButton *design = form->captionButton(TNodeForm::DesignButton);
    QTest::mouseClick(design, Qt::LeftButton);
    QWidget *field = form->DsnStage1->findChildren<QLineEdit *>().value(0);
    QVERIFY(field);
    // A click selects the field first; the drag then moves the selected control. Without a move
    // there would be no change in the layout to store.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 4));
    drag(field, QPoint(10, 10), QPoint(10 + 24, 10 + 16));
    QTest::mouseClick(design, Qt::LeftButton);
}

void tst_FormDesignEndToEnd::designedControlsStandWhereLeftAndRunTheirScripts()
{
    TTableCell *cell = newCell();
    QString editName;
    QRect editAt;
    QRect buttonAt;
    QString editorOpenedAt;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // The controls are dropped beside the automatic layout, at x = 480 and beyond, so the
        // stage has to be wide enough for the mouse to reach that spot.
        form->DsnStage1->setMinimumSize(800, 600);
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(form->designMode());
        QCOMPARE(design->text(), QStringLiteral("结束"));
        TDsnDpRegister *controller = qiv::designer::formController(form);
        // Entering design mode writes one undo step by itself, the state to which everything can
        // be taken back.
        QCOMPARE(controller->undoCaptions(), QStringList{QStringLiteral("开始设计状态")});
        // The inspector stands beside the form, the palette rolled up in its top bar.
        TDsnInspector *inspector = inspectorOf(form);
        QVERIFY(inspector);
        QCOMPARE(inspector->Cell(), cell);
        TInspectorFm *window = inspector->window();
        QVERIFY(window && window->isVisible());
        ComponentPalette *palette = qiv::designer::formPalette(form);
        QVERIFY(palette);
        QCOMPARE(palette->parentWidget(), window->SeSkinPanel3);
        QVERIFY(!palette->isVisible());
        // The palette starts hidden, and its buttons can be clicked only once it has been rolled
        // down.
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("rollButton")), Qt::LeftButton);
        QVERIFY(palette->isVisible());
        QWidget *edit = place(palette, controller, form->DsnStage1, QStringLiteral("Dpst_TEdit"), QRect(480, 40, 120, 24));
        QWidget *button = place(palette, controller, form->DsnStage1, QStringLiteral("Dpst_TButton"), QRect(480, 96, 96, 32));
        QVERIFY(qobject_cast<TEdit *>(edit));
        QVERIFY(qobject_cast<TButton *>(button));
        // The name matters: the script stored by newCell is found through it.
        QCOMPARE(button->objectName(), QStringLiteral("Button1"));
        editName = edit->objectName();
        // The button is the inspector's; a double-click on its OnClick links the form's handler
        // and opens the event editor at "Button1.OnClick".
        QCOMPARE(window->shownObject(), button);
        QTreeWidgetItem *click = eventRow(window, QStringLiteral("OnClick"));
        QVERIFY(click);
        // Grey: the event has no handler yet.
        QCOMPARE(click->checkState(TInspectorFm::EventNameColumn), Qt::PartiallyChecked);
        // The double-click below both links the handler and opens the event editor, so the answer
        // to the editor is queued first. It notes which event the editor stands on and closes it
        // unchanged.
        qiv::test::onModal<TEventDesignForm>([&](TEventDesignForm *editor) {
            editorOpenedAt = editor->EventList->currentItem() ? editor->EventList->currentItem()->text() : QString();
            editor->close();
        });
        doubleClickRow(window->ListBox2, click);
        QCOMPARE(editorOpenedAt, QStringLiteral("Button1.OnClick"));
        QCOMPARE(click->text(TInspectorFm::EventHandlerColumn), QStringLiteral("AOnClick"));
        QCOMPARE(click->checkState(TInspectorFm::EventNameColumn), Qt::Checked);
        // Both move together by whole grid steps.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 4));
        QCOMPARE(controller->selectedControls().size(), 2);
        // With two controls selected the inspector gives up the page of a single object's
        // properties and offers the page for what they have in common.
        QVERIFY(!window->PageControl1->isTabVisible(TInspectorFm::PropertiesPage));
        QVERIFY(window->PageControl1->isTabVisible(TInspectorFm::CommonPage));
        drag(button, QPoint(10, 10), QPoint(10 + 33, 10 + 17));
        editAt = edit->geometry();
        buttonAt = button->geometry();
        // The drag of 33 by 17 pixels is brought to 32 by 16. The edit goes from (480, 40) to
        // (512, 56) and the button from (480, 96) to (512, 112); both keep their sizes, although
        // only the button was dragged.
        QCOMPARE(editAt, QRect(512, 56, 120, 24));
        QCOMPARE(buttonAt, QRect(512, 112, 96, 32));
        // Ending design mode closes the inspector with its palette.
        QPointer<TInspectorFm> closing(window);
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(!form->designMode());
        // Closing may delete the window or merely hide it. The weak pointer allows for both, where
        // a plain one might dangle.
        QVERIFY(!closing || !closing->isVisible());
        QVERIFY(!inspector->window());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // Closing the form has put the layout into the cell itself; nothing has been written to the
    // node table here, and the second run works on this same cell.
    QVERIFY(cell->ISDESIGN());
    QVERIFY(cell->DESIGNSTREAM().size() > 10);
    QCOMPARE(cell->TEMPLATEPROPS(), QByteArray(1, '\0'));

    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // The first form is gone, so these are new widgets, built from the stored layout. They are
        // looked up by the names noted during the design.
        auto *edit = form->DsnStage1->findChild<TEdit *>(editName);
        auto *button = form->DsnStage1->findChild<TButton *>(QStringLiteral("Button1"));
        QVERIFY(edit && button);
        QCOMPARE(edit->geometry(), editAt);
        QCOMPARE(button->geometry(), buttonAt);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // Exactly one entry: the click at run time ran the script once, and the clicks that selected
    // and dragged the button in design mode ran nothing.
    QCOMPARE(trace(), QStringList{QStringLiteral("按钮被点击")});
}

void tst_FormDesignEndToEnd::designModeWithoutChangesStillStoresTheLayout()
{
    TTableCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        TDsnInspector *inspector = inspectorOf(form);
        QVERIFY(inspector && inspector->window());
        // F11's button hides the inspector and shows it again.
        form->CustomItem2Click();
        QVERIFY(!inspector->window()->isVisible());
        form->CustomItem2Click();
        QVERIFY(inspector->window()->isVisible());
        QTest::mouseClick(design, Qt::LeftButton);
        // Leaving design mode drops the undo steps, including the one that entering it had made.
        QVERIFY(qiv::designer::formController(form)->undoCaptions().isEmpty());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // Nothing was moved, and still the cell counts as designed and holds a layout: going through
    // design mode is enough to replace the automatic one.
    QVERIFY(cell->ISDESIGN());
    QVERIFY(cell->DESIGNSTREAM().size() > 10);
}

void tst_FormDesignEndToEnd::undoToDesignStartRestoresTheFields()
{
    TTableCell *cell = newCell();
    QString movedName;
    QRect movedFrom;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        form->DsnStage1->setMinimumSize(800, 600);
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        TDsnDpRegister *controller = qiv::designer::formController(form);
        // The automatic layout: a caption and an editor per field, under the form's title.
        QVERIFY(form->titleLabel());
        // Taken before the change, title included, so that the number of controls can be compared
        // after the undo.
        const QList<QWidget *> controls = form->DsnStage1->childControls();
        QList<QWidget *> fields = controls;
        fields.removeAll(form->titleLabel());
        // Three fields, each with a caption and an editor, make six controls once the title is
        // left out.
        QVERIFY(fields.size() >= 6);
        QWidget *field = fields.last();
        movedName = field->objectName();
        movedFrom = field->geometry();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 4));
        drag(field, QPoint(10, 10), QPoint(10 + 33, 10 + 17));
        // Makes sure the drag had an effect; otherwise the comparison after the undo would pass
        // without any undo.
        QVERIFY(field->geometry() != movedFrom);
        // Ctrl+Z does not undo at once but opens a list of steps. Only the state at the start of
        // the design is in it, since a step records how things stood before a change, and a single
        // change was made.
        qiv::test::onModal<TgetundoForm>([&](TgetundoForm *picker) {
            QCOMPARE(picker->ListBox1->count(), 1);
            QCOMPARE(picker->ListBox1->item(0)->text(), QStringLiteral("开始设计状态"));
            picker->ListBox1->setCurrentRow(0);
            qiv::test::click(picker, QStringLiteral("确定"));
        });
        QTest::keyClick(form->DsnStage1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->DsnStage1->childControls().size(), controls.size());
        // Searched by name, because undo builds the controls again and the pointer held in field
        // may no longer be valid.
        auto *restored = form->DsnStage1->findChild<QWidget *>(movedName);
        QVERIFY(restored);
        QCOMPARE(restored->geometry(), movedFrom);
        // After the undo the form must still be in design mode, and the rebuilt control must be
        // known to the designer, or it could not be selected and moved any more.
        QVERIFY(controller->designing());
        QVERIFY(controller->agentOf(restored));
        // The title is part of the page the undo step restored.
        const QList<QLabel *> labels = form->DsnStage1->findChildren<QLabel *>();
        // The title is recognised by its text and its place at y = 20 rather than by titleLabel,
        // so it is the label now on the stage that is checked.
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *label) { return label->text() == QStringLiteral("商品录入") && label->y() == 20; }));
        QTest::mouseClick(design, Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QVERIFY(cell->DESIGNSTREAM().size() > 10);

    // The stored layout shows the fields with the first record's data.
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *restored = form->DsnStage1->findChild<QWidget *>(movedName);
        QVERIFY(restored);
        QCOMPARE(restored->geometry(), movedFrom);
        QStringList shown;
        for (QLineEdit *edit : form->DsnStage1->findChildren<QLineEdit *>())
            shown << edit->text();
        // Shows that the editors rebuilt from the layout are bound to their fields again: one of
        // them displays the first record's name.
        QVERIFY2(shown.contains(QStringLiteral("苹果")), qPrintable(shown.join(u'|')));
        // The field captions stand right-aligned before their editors, as laid out.
        const QList<TAdvLabel *> captions = form->DsnStage1->findChildren<TAdvLabel *>();
        QVERIFY(!captions.isEmpty());
        for (TAdvLabel *caption : captions)
            QCOMPARE(caption->Alignment(), taRightJustify);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

void tst_FormDesignEndToEnd::undoKeepsTheEventLinksOfTheControls_data()
{
    // The step the undo goes back to, made after Button1's OnClick was linked.
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<QStringList>("traced");
    // When the label is deleted, the step to return to holds the linked button alone, so one click
    // and one trace line are expected.
    QTest::newRow("a deleted label") << false << QStringList{QStringLiteral("Button1")}
                                     << QStringList{QStringLiteral("按钮被点击")};
    QTest::newRow("a pasted copy of the button")
        << true << QStringList{QStringLiteral("Button1"), QStringLiteral("Button2")}
        << QStringList{QStringLiteral("按钮被点击"), QStringLiteral("副本被点击")};
}

void tst_FormDesignEndToEnd::undoKeepsTheEventLinksOfTheControls()
{
    // In both rows Button1 is linked first and a second change follows. Going back by that last
    // change rebuilds the controls, and the rebuilt ones must have kept their handlers, both in
    // the inspector and at run time.
    QFETCH(bool, paste);
    QFETCH(QStringList, clicked);
    QFETCH(QStringList, traced);
    TTableCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        form->DsnStage1->setMinimumSize(800, 600);
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        TDsnDpRegister *controller = qiv::designer::formController(form);
        TInspectorFm *window = inspectorOf(form)->window();
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("rollButton")), Qt::LeftButton);
        ComponentPalette *palette = qiv::designer::formPalette(form);
        // Held weakly: the undo replaces it, and the new one may take its address.
        const QPointer<QWidget> button =
            place(palette, controller, form->DsnStage1, QStringLiteral("Dpst_TButton"), QRect(480, 96, 96, 32));
        QVERIFY(button);
        // Linking opens the event editor as a side effect; it is closed at once, as this case
        // needs the link and not the text.
        qiv::test::onModal<TEventDesignForm>([](TEventDesignForm *editor) { editor->close(); });
        doubleClickRow(window->ListBox2, eventRow(window, QStringLiteral("OnClick")));
        QCOMPARE(eventRow(window, QStringLiteral("OnClick"))->checkState(TInspectorFm::EventNameColumn), Qt::Checked);
        if (paste) {
            QTest::keyClick(form->DsnStage1, Qt::Key_C, Qt::ControlModifier);
            // Pasted beside, not into, the button.
            QTest::mouseClick(form->DsnStage1, Qt::LeftButton, {}, QPoint(700, 500));
            // The paste creates the copy with the next free name, Button2, which is the name
            // newCell has a second script for.
            QTest::keyClick(form->DsnStage1, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(form->DsnStage1->findChild<TButton *>(QStringLiteral("Button2")));
        } else {
            QWidget *label = place(palette, controller, form->DsnStage1, QStringLiteral("Dpst_TLabel"), QRect(480, 200, 96, 24));
            QVERIFY(label);
            const QString labelName = label->objectName();
            // The label just placed is still the selected control, so Delete removes it and leaves
            // the linked button alone.
            QTest::keyClick(form->DsnStage1, Qt::Key_Delete);
            QVERIFY(!form->DsnStage1->findChild<QWidget *>(labelName));
        }
        // The last step: the one the delete or the paste wrote.
        QVERIFY(controller->undoCaptions().size() >= 2);
        qiv::test::onModal<TgetundoForm>([&](TgetundoForm *picker) {
            // The newest step stands at the end of the list, so the last row takes back the least.
            picker->ListBox1->setCurrentRow(picker->ListBox1->count() - 1);
            qiv::test::click(picker, QStringLiteral("确定"));
        });
        QTest::keyClick(form->DsnStage1, Qt::Key_Z, Qt::ControlModifier);
        QPointer<QWidget> restored = form->DsnStage1->findChild<TButton *>(QStringLiteral("Button1"));
        // Both halves count: there is a Button1 again, and the weak pointer to the former one has
        // become null, so the control really was replaced and not just left alone.
        QVERIFY(restored && !button);
        // The inspector shows the restored button's link as it stood.
        QTest::mouseClick(restored, Qt::LeftButton, {}, QPoint(4, 4));
        // Fetched again instead of reusing the pointer from before the undo, which the rebuilding
        // may have made out of date.
        window = inspectorOf(form)->window();
        QVERIFY(window);
        QCOMPARE(window->shownObject(), restored.data());
        QTreeWidgetItem *click = eventRow(window, QStringLiteral("OnClick"));
        QVERIFY(click);
        QCOMPARE(click->text(TInspectorFm::EventHandlerColumn), QStringLiteral("AOnClick"));
        QCOMPARE(click->checkState(TInspectorFm::EventNameColumn), Qt::Checked);
        // After the design, in the same showing of the form, each button runs its script.
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(!form->designMode());
        for (const QString &name : clicked) {
            auto *shown = form->DsnStage1->findChild<TButton *>(name);
            QVERIFY2(shown, qPrintable(name));
            // A control that had kept its link only in the inspector's display would leave the
            // trace empty here.
            QTest::mouseClick(shown, Qt::LeftButton);
        }
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // The order matters as well: Button1 reports first and then, in the paste row, Button2 with
    // its own text. A copy still tied to the original's script would give 按钮被点击 twice.
    QCOMPARE(trace(), traced);
}

void tst_FormDesignEndToEnd::lookupComboOfADesignedFormChoosesAfterARestart()
{
    // "qty" is chosen from a table of units: its dictionary row names the table, what is shown and
    // what is written.
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE unit (uid INTEGER PRIMARY KEY, uname VARCHAR(20))"));
        c.execCommand(QStringLiteral("INSERT INTO unit VALUES (10, '箱'), (20, '件'), (30, '包')"));
    });
    {
        // Opening the dataset once gets the dictionary rows for goods into place; the UPDATE below
        // changes an existing row and would match nothing without them. The cell has m_owner as
        // its parent, but deleting it early is fine, since a QObject takes itself off its parent's
        // list.
        std::unique_ptr<TTableCell> probe(newCell());
        probe->OpenDataset();
    }
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        // LKtablecode, LKFieldCode and LKValueFieldCode tie the field qty to the table unit: uname
        // is what the user sees and uid what is written to the record.
        c.execCommand(QStringLiteral("UPDATE %1 SET LKtablecode = 'unit', LKFieldCode = 'uname', "
                                     "LKValueFieldCode = 'uid' WHERE tablecode = 'goods' AND Code = 'qty'")
                          .arg(c.quote(appDatabases().DictTableName)));
    });
    QString written;
    // The design step checks that the automatic layout already made a lookup combo with its
    // dataset; the second step checks that the stored layout brings both back and that a choice
    // still reaches the record.
    designThenRestart(
        [](TCellDataForm *form, TInspectorFm *) {
            auto *combo = form->DsnStage1->findChild<TAdvDBLookupCombo *>();
            QVERIFY(combo);
            QVERIFY(combo->LookupDataset());
            // Any change makes the form's layout a stored one.
            QVERIFY(place(qiv::designer::formPalette(form), qiv::designer::formController(form), form->DsnStage1,
                          QStringLiteral("Dpst_TButton"), QRect(480, 96, 96, 32)));
        },
        [&](TCellDataForm *form) {
            auto *combo = form->DsnStage1->findChild<TAdvDBLookupCombo *>();
            QVERIFY(combo);
            // A combo rebuilt from a stored layout is of use only if its lookup dataset is there
            // and open. Three records are the three units.
            QVERIFY(combo->LookupDataset() && combo->LookupDataset()->Active());
            QCOMPARE(combo->LookupDataset()->RecordCount(), 3);
            TDataSet *goods = form->CELL()->DATASET();
            QCOMPARE(goods->FieldByName(QStringLiteral("qty"))->AsInteger(), 10);
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_F4);
            QVERIFY(combo->grid()->isVisible());
            // The record's quantity 10 is the key of the first unit, so one step down goes to key
            // 20, and Return takes it.
            QTest::keyClick(combo, Qt::Key_Down);
            QTest::keyClick(combo, Qt::Key_Return);
            // Choosing an entry must put the dataset into edit state by itself; nothing here
            // called Edit.
            QCOMPARE(goods->State(), dsEdit);
            written = goods->FieldByName(QStringLiteral("qty"))->AsString();
            QCOMPARE(written, combo->LookupDataset()->FieldByName(QStringLiteral("uid"))->AsString());
            goods->Post();
        });
    // Checked outside the form as well, because failing checks inside the callback end just the
    // callback. The query that follows confirms that the post reached the table.
    QCOMPARE(written, QStringLiteral("20"));
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        QCOMPARE(c.scalar(QStringLiteral("SELECT qty FROM goods WHERE id = 1")).toInt(), 20);
    });
}

// Expands to main and needs only the class definition above it; the member functions defined
// further down are linked in as usual.
QTEST_MAIN(tst_FormDesignEndToEnd)
void tst_FormDesignEndToEnd::titleStaysAfterADesignChangeAcrossARestart()
{
    // The node as the main window lists it, its cell stored in the node table.
    qiv::core::NodeRepository nodes(kSys, QStringLiteral("aq_Cells"));
    // Here the node is run from the list and not through RunForm on a cell of the test's own, so
    // the storing on close is the program's and no saveCell is called afterwards.
    TAdvDBListView list;
    listEntryNode(list);
    QVERIFY(list.Selected());
    // One design change: a field moved a little.
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        form->DsnStage1->setMinimumSize(800, 600);
        QVERIFY(form->titleLabel());
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("商品录入"));
        moveAField(form);
        form->close();
    });
    // Runs the selected node's form modally. When it returns, the handler has moved a field and
    // closed the form, and the node table should hold the new layout.
    list.RunItemModal(false);
    // The next start reads the node anew: its designed page still has the title, where it stood.
    TTableCell read(m_owner.get());
    // A separate cell filled from the table alone: whatever the first run kept only in memory is
    // missing here.
    QVERIFY(nodes.loadCell(2, &read, {}));
    QVERIFY(read.DESIGNSTREAM().size() > 10);
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QLabel *title = nullptr;
        // The stored page is searched for a label with the title's text, since after a design the
        // title is a control of the page like the others.
        for (QLabel *label : form->DsnStage1->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("商品录入"))
                title = label;
        QVERIFY(title);
        QVERIFY(title->isVisible());
        QCOMPARE(title->y(), 20);
        QVERIFY(title->font().bold());
        QCOMPARE(title->property("Tag").toInt(), 100);
        form->close();
    });
    read.RunForm(QStringLiteral("商品录入"), nullptr, true);
}

void tst_FormDesignEndToEnd::designStoredElsewhereMeanwhileIsAskedAboutByWhatWasDesigned_data()
{
    // What the administrator changes in the node's form (its layout, an event script through
    // 编辑事件, or both) while another program stores the node's design; what the question names.
    QTest::addColumn<bool>("layout");
    QTest::addColumn<bool>("events");
    QTest::addColumn<QString>("named");
    // The question names just what was changed in this form: the layout, the event script, or both
    // joined by 和.
    QTest::newRow("the layout") << true << false << QStringLiteral("节点“商品录入”的窗体布局在这里打开之后");
    QTest::newRow("an event script") << false << true << QStringLiteral("节点“商品录入”的事件脚本在这里打开之后");
    QTest::newRow("both") << true << true << QStringLiteral("节点“商品录入”的窗体布局和事件脚本在这里打开之后");
}

void tst_FormDesignEndToEnd::designStoredElsewhereMeanwhileIsAskedAboutByWhatWasDesigned()
{
    QFETCH(bool, layout);
    QFETCH(bool, events);
    QFETCH(QString, named);
    qiv::core::NodeRepository nodes(kSys, QStringLiteral("aq_Cells"));
    TAdvDBListView list;
    listEntryNode(list);
    QVERIFY(list.Selected());
    // Answers the question without showing it and records what was asked. It has to exist before
    // the form closes, as that is when the question comes.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("design.changedElsewhere"), qiv::core::DesignStore::Overwrite);
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        form->DsnStage1->setMinimumSize(800, 600);
        if (layout)
            moveAField(form);
        if (events) {
            qiv::test::onModal<TEventDesignForm>([&](TEventDesignForm *editor) {
                // The first event in the list is Button1.OnClick, as the last check of this case
                // shows. The typed {x} is a comment in Pascal, so the script changes as text but
                // still compiles to the same thing.
                editor->EventList->setCurrentRow(0);
                editor->Editor->setFocus();
                QTest::keyClicks(editor->Editor, QStringLiteral("{x}"));
                editor->close();
            });
            QTest::mouseClick(form->captionButton(TNodeForm::EventsButton), Qt::LeftButton);
        }
        // Another program stores the node's design while the form is open.
        TTableCell *theirs = newCell();
        TEvent shown(QStringLiteral("OnAfterFormShow"));
        shown.SetText(QStringLiteral("begin\nTrace('别处的设计');\nend."));
        theirs->UpdateEvent(shown, QString());
        // A connection of its own to the same database file, so the change arrives from outside
        // and the open form learns nothing of it until it stores.
        const auto other = qiv::data::SqlConnection::openPrivate(qiv::test::sqliteTarget(appPaths().DBFilePath));
        other->execCommand(QStringLiteral("UPDATE aq_Cells SET CellData = ? WHERE NodeID = 2"),
                           {qiv::core::NodeRepository::cellBlob(*theirs)});
        form->close();
    });
    list.RunItemModal(false);
    // Asked exactly once, even when both the layout and a script were changed.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("design.changedElsewhere")});
    const QString text = answers.asked().constFirst().text;
    QVERIFY2(text.startsWith(named), qPrintable(text));
    // 覆盖 stored what was designed here, over the other program's design.
    TTableCell read(m_owner.get());
    QVERIFY(nodes.loadCell(2, &read, {}));
    // A layout is stored only if one was designed: in the row with just the event script, design
    // mode was never entered and the stream stays empty.
    QCOMPARE(read.DESIGNSTREAM().size() > 10, layout);
    // The other program's script is gone, which shows that its design was replaced and not merged
    // with this one.
    QVERIFY(!read.EVENTS()->FindEvent(QStringLiteral("OnAfterFormShow")));
    const TEvent *click = read.EVENTS()->FindEvent(QStringLiteral("Button1.OnClick"));
    QVERIFY(click);
    QCOMPARE(click->GetText().contains(QStringLiteral("{x}")), events);
}

void tst_FormDesignEndToEnd::mainWindowIconsChosenInTheInspectorComeBack()
{
    // The main window with its icon list, as the program has them, and its forms found by name.
    QWidget mainWindow;
    // The layout cannot hold a pointer to the image list. It can be found again after a restart
    // through these two names, the main window's and the list's, so both must be set before the
    // form is designed.
    mainWindow.setObjectName(QStringLiteral("fmMain"));
    auto *icons = new TImageList(&mainWindow);
    icons->setObjectName(QStringLiteral("DefaultIco"));
    appLook().DefaultIco = icons;
    qiv::ui::installGlobalFormFinder();
    qiv::core::NodeRepository nodes(kSys, QStringLiteral("aq_Cells"));
    nodes.insertRow({2, 0, QStringLiteral("商品录入"), 1, 0, QString(), 0}, std::nullopt, QByteArray());
    TTableCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QTest::mouseClick(form->captionButton(TNodeForm::DesignButton), Qt::LeftButton);
        auto *tree = new TTreeView(form->DsnStage1);
        tree->setObjectName(QStringLiteral("TreeView1"));
        tree->setGeometry(300, 40, 160, 120);
        tree->show();
        // "Images" and its "..." in the inspector.
        QString value;
        // The row's action is run directly with a hand-made call, instead of through a click in
        // the inspector. The call points to the local value, which therefore has to live until run
        // has returned.
        qiv::designer::InspectorButtonActions::Call call;
        call.parent = form;
        call.form = form;
        call.targets = {tree};
        call.propName = QStringLiteral("Images");
        call.value = &value;
        qiv::shell::inspectorActionsFor(*form).run(call);
        QCOMPARE(tree->Images(), icons);
        QTest::mouseClick(form->captionButton(TNodeForm::DesignButton), Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    nodes.saveCell(2, *cell);
    // Reopened from the node after a restart, the tree shows the main window's icons again.
    TTableCell read(m_owner.get());
    QVERIFY(nodes.loadCell(2, &read, {}));
    bool found = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *tree = form->DsnStage1->findChild<TTreeView *>(QStringLiteral("TreeView1"));
        // The very same image list is expected, not one with the same pictures: the reference must
        // lead back to the main window's object.
        found = tree && tree->Images() == icons;
        form->close();
    });
    read.RunForm(QStringLiteral("商品录入"), nullptr, true);
    QVERIFY(found);
    // The main window and its icons are locals of this function, while these two globals outlive
    // it. cleanup does not reset them, so it is done here before the icons are destroyed.
    appLook().DefaultIco = nullptr;
    qiv::vcl::setGlobalFormFinder({});
}

void tst_FormDesignEndToEnd::designThenRestart(const std::function<void(TCellDataForm *, TInspectorFm *)> &design,
                                               const std::function<void(TCellDataForm *)> &check)
{
    // Fills the table behind the inspector's drop-downs, "..." buttons and collection editors,
    // which init leaves out. cleanup empties it again.
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    qiv::core::NodeRepository nodes(kSys, QStringLiteral("aq_Cells"));
    // The node's row has to be there before saveCell can put the cell into it and loadCell can
    // read it.
    nodes.insertRow({2, 0, QStringLiteral("商品录入"), 1, 0, QString(), 0}, std::nullopt, QByteArray());
    TTableCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        form->DsnStage1->setMinimumSize(800, 600);
        QToolButton *designButton = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(designButton, Qt::LeftButton);
        TInspectorFm *window = inspectorOf(form)->window();
        // The palette is rolled down before the callback, so the callback can use place at once.
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("rollButton")), Qt::LeftButton);
        design(form, window);
        // The button toggles, so the callback must return with design mode on; a callback that
        // leaves it for a while has to switch it back on, or this click would start a design
        // instead of ending one.
        QTest::mouseClick(designButton, Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // RunForm on a cell of the test's own leaves the layout in that cell; writing it to the node
    // table is a separate step here.
    nodes.saveCell(2, *cell);
    // The next start reads the node anew.
    TTableCell read(m_owner.get());
    QVERIFY(nodes.loadCell(2, &read, {}));
    // Tells that the second form was opened and the callback was called. A check that fails inside
    // the callback returns from it alone and is reported by Qt Test separately.
    bool checked = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        check(form);
        checked = true;
        form->close();
    });
    read.RunForm(QStringLiteral("商品录入"), nullptr, true);
    QVERIFY(checked);
}

void tst_FormDesignEndToEnd::recordActionChosenForAButtonRunsAfterARestart()
{
    QStringList seen;
    designThenRestart(
        [](TCellDataForm *form, TInspectorFm *window) {
            auto *button = qobject_cast<TButton *>(place(qiv::designer::formPalette(form), qiv::designer::formController(form),
                                                         form->DsnStage1, QStringLiteral("Dpst_TButton"),
                                                         QRect(480, 96, 96, 32)));
            QVERIFY(button);
            // The inspector follows the selection, so the button just placed is the object that
            // the "..." below works on.
            QCOMPARE(window->shownObject(), button);
            // Cancel leaves the button without an action; a chosen one gives it its caption.
            answerActionDialog(QString());
            pressEllipsis(window, QStringLiteral("Action"));
            QCOMPARE(button->Action(), nullptr);
            // An answer serves one dialog, so a new one is queued before each press of the "...".
            answerActionDialog(QStringLiteral("DataSetLast1"));
            pressEllipsis(window, QStringLiteral("Action"));
            QCOMPARE(button->Action(), form->dataSetAction(TNodeForm::Last));
            QCOMPARE(button->text(), form->dataSetAction(TNodeForm::Last)->Caption());
        },
        [&](TCellDataForm *form) {
            // The button still runs the form's "last record".
            auto *button = form->DsnStage1->findChild<TButton *>(QStringLiteral("Button1"));
            QVERIFY(button);
            // The same action object as the form's own, so the button follows its enabled state as
            // well as running it.
            QCOMPARE(button->Action(), form->dataSetAction(TNodeForm::Last));
            QVERIFY(button->isEnabled());
            seen << currentName(form);
            QTest::mouseClick(button, Qt::LeftButton);
            seen << currentName(form);
            // On the last record there is nothing further to go to.
            QVERIFY(!button->isEnabled());
        });
    // The form opens on the first record, 苹果, and the click goes to the last one, 香蕉.
    QCOMPARE(seen, (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉")}));
}

void tst_FormDesignEndToEnd::statusPanelsEditedInTheCollectionEditorComeBack()
{
    // Reads the panel texts in their order, so one comparison covers number, order and content.
    const auto texts = [](TStatusBar *bar) {
        QStringList list;
        for (int i = 0; i < bar->Panels()->Count(); ++i)
            list << bar->Panels()->Items(i)->Text();
        return list;
    };
    const auto clickRow = [](QTreeWidget *rows, int row) {
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->topLevelItem(row)).center());
    };
    QStringList shown;
    designThenRestart(
        [&](TCellDataForm *form, TInspectorFm *window) {
            auto *bar = qobject_cast<TStatusBar *>(place(qiv::designer::formPalette(form),
                                                         qiv::designer::formController(form), form->DsnStage1,
                                                         QStringLiteral("Dpst_TStatusBar"), QRect(400, 300, 300, 24)));
            QVERIFY(bar);
            // A double-click on the name "Panels" opens the collection editor of the bar's panels.
            InspectorPropertyView *list = window->ListBox1;
            const QModelIndex row = list->rowModel()->indexOfProperty(QStringLiteral("Panels"));
            QVERIFY(row.isValid());
            list->scrollTo(row);
            // The double-click has to hit the name and not the value next to it, so the index of
            // the same row is taken again in the name column.
            const QModelIndex name = list->model()->index(row.row(), InspectorRowModel::NameColumn, row.parent());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(name).center());
            // The collection editor is not waited for with onModal: it stays open beside the
            // inspector, and both are used in turn. It is found in the list of open editors.
            TCollEditor *editor = TCollEditor::openEditors().value(0);
            QVERIFY(editor);
            QCOMPARE(editor->Collection(), bar->Panels());
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            // The commands are QActions without a place on the screen; the tool bar's widget for
            // the action is what can be clicked.
            const auto press = [editor](QAction *action) {
                QTest::mouseClick(editor->ToolBar1->widgetForAction(action), Qt::LeftButton);
            };
            for (int i = 0; i < 3; ++i)
                press(editor->AddCmd);
            QCOMPARE(bar->Panels()->Count(), 3);
            // A click on a panel shows it in the inspector, where its text is typed; the editor
            // lists it by that text at once.
            InspectorPropertyView *item = window->ListBox3;
            for (int i = 0; i < 3; ++i) {
                clickRow(editor->ListView1, i);
                // Clicking a line of the collection editor makes that item the object of the
                // inspector's third list, and the typing below goes to this item.
                QCOMPARE(item->rowModel()->object(), bar->Panels()->Items(i));
                const QModelIndex text = item->rowModel()->indexOfProperty(QStringLiteral("Text"));
                QTest::mouseClick(item->viewport(), Qt::LeftButton, {}, item->visualRect(text).center());
                // The list can have several line edits as children; the visible one is the editor
                // that the click on the value opened.
                QLineEdit *typed = nullptr;
                for (QLineEdit *edit : item->findChildren<QLineEdit *>())
                    if (edit->isVisible())
                        typed = edit;
                QVERIFY(typed);
                // Entered the way an input method delivers Chinese text, since such characters do
                // not come from single key presses.
                qiv::test::imeType(typed, QStringLiteral("栏%1").arg(i + 1));
                QTest::keyClick(typed, Qt::Key_Return);
                // The view commits an editor's Return later.
                QCoreApplication::processEvents();
                // Lines are counted from 0 and the texts from 1, so the first line reads "0 - 栏1".
                QCOMPARE(editor->ListView1->topLevelItem(i)->text(0), QStringLiteral("%1 - 栏%2").arg(i).arg(i + 1));
            }
            // The third panel moved to the front, the second deleted.
            clickRow(editor->ListView1, 2);
            press(editor->MoveUpCmd);
            clickRow(editor->ListView1, 1);
            press(editor->MoveUpCmd);
            QCOMPARE(texts(bar), (QStringList{QStringLiteral("栏3"), QStringLiteral("栏1"), QStringLiteral("栏2")}));
            clickRow(editor->ListView1, 2);
            press(editor->DeleteCmd);
            QCOMPARE(texts(bar), (QStringList{QStringLiteral("栏3"), QStringLiteral("栏1")}));
            editor->close();
        },
        [&](TCellDataForm *form) {
            // Without a status bar the list stays empty, and the comparison at the end fails.
            if (auto *bar = form->DsnStage1->findChild<TStatusBar *>())
                shown = texts(bar);
        });
    QCOMPARE(shown, (QStringList{QStringLiteral("栏3"), QStringLiteral("栏1")}));
}

void tst_FormDesignEndToEnd::gridColumnsEditedInTheCollectionEditorComeBack()
{
    const auto clickRow = [](QTreeWidget *rows, int row) {
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->topLevelItem(row)).center());
    };
    // A click on a value of the item's page, and the editor it opens there.
    const auto clickValue = [](InspectorPropertyView *list, const QString &property) {
        // The row's value cell is scrolled into view first, as its rectangle is taken from what
        // the viewport shows.
        const QModelIndex value = list->rowModel()->indexOfProperty(property);
        list->scrollTo(value);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(value).center());
    };
    // Several children can share the name, one for each row that has had an editor; only the
    // visible one belongs to the row just clicked.
    const auto visibleChild = [](QWidget *parent, const QString &name) -> QWidget * {
        for (QWidget *w : parent->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    QStringList fields;
    QString footer;
    TColumnFooterType footerType = cfoNone;
    designThenRestart(
        [&](TCellDataForm *form, TInspectorFm *window) {
            auto *grid = qobject_cast<TQivDBGrid *>(place(qiv::designer::formPalette(form), qiv::designer::formController(form),
                                                          form->DsnStage1, QStringLiteral("Dpst_TQivDBGrid"),
                                                          QRect(40, 320, 480, 160)));
            QVERIFY(grid);
            // The new grid borrows the browse grid's data source. From its fields the grid makes
            // its own default columns, which the collection editor then lists.
            grid->SetDataSource(form->BrowseGrid->DataSource());
            // The columns the grid makes of the fields, offered by the editor of "Columns".
            QCOMPARE(grid->Columns()->State(), csDefault);
            InspectorPropertyView *list = window->ListBox1;
            const QModelIndex row = list->rowModel()->indexOfProperty(QStringLiteral("Columns"));
            QVERIFY(row.isValid());
            list->scrollTo(row);
            const QModelIndex name = list->model()->index(row.row(), InspectorRowModel::NameColumn, row.parent());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(name).center());
            TCollEditor *editor = TCollEditor::openEditors().value(0);
            QVERIFY(editor);
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            // One line each for id, name and qty, although nobody has added a column yet.
            QCOMPARE(editor->ListView1->topLevelItemCount(), 3);
            QCOMPARE(editor->ListView1->topLevelItem(0)->text(0), QStringLiteral("0 - id"));
            // The first column's footer: a fixed text, its kind from the pick list.
            clickRow(editor->ListView1, 0);
            InspectorPropertyView *item = window->ListBox3;
            auto *id = qobject_cast<TQivColumn *>(grid->Columns()->Items(0));
            QCOMPARE(item->rowModel()->object(), id);
            clickValue(item, QStringLiteral("FooterType"));
            auto *dropDown = qobject_cast<QToolButton *>(visibleChild(item, QStringLiteral("inspectorDropDown")));
            QVERIFY(dropDown);
            QTest::mouseClick(dropDown, Qt::LeftButton);
            TListScreen *pick = item->pickList();
            QVERIFY(pick->isVisible());
            const QList<QListWidgetItem *> choice = pick->ListBox1->findItems(QStringLiteral("cfoStatic"), Qt::MatchExactly);
            QCOMPARE(choice.size(), 1);
            QTest::mouseClick(pick->ListBox1->viewport(), Qt::LeftButton, {}, pick->ListBox1->visualItemRect(choice.first()).center());
            // The choice from the list must be in the column at once, without a Return to confirm
            // it.
            QCOMPARE(id->FooterType(), cfoStatic);
            clickValue(item, QStringLiteral("FooterString"));
            QLineEdit *typed = nullptr;
            for (QLineEdit *edit : item->findChildren<QLineEdit *>())
                if (edit->isVisible())
                    typed = edit;
            QVERIFY(typed);
            qiv::test::imeType(typed, QStringLiteral("合计行"));
            QTest::keyClick(typed, Qt::Key_Return);
            // The text is taken over by an event that the view posts after Return, so the events
            // are processed before the column is asked for it.
            QCoreApplication::processEvents();
            QCOMPARE(id->FooterString(), QStringLiteral("合计行"));
            // And a column of its own, added at the end.
            QTest::mouseClick(editor->ToolBar1->widgetForAction(editor->AddCmd), Qt::LeftButton);
            // Three columns from the fields and the added one. The default columns must not
            // disappear when the first own column is added.
            QCOMPARE(grid->Columns()->Count(), 4);
            editor->close();
        },
        [&](TCellDataForm *form) {
            auto *grid = form->DsnStage1->findChild<TQivDBGrid *>();
            QVERIFY(grid);
            for (int i = 0; i < grid->Columns()->Count(); ++i)
                fields << grid->Columns()->Items(i)->FieldName();
            // The footer is read from the column object itself; if the restart had produced a
            // plain column of another class, the cast would fail and the starting values would be
            // caught below.
            if (auto *id = qobject_cast<TQivColumn *>(grid->Columns()->Items(0))) {
                footerType = id->FooterType();
                footer = id->FooterString();
            }
        });
    // The added column was given no field, so its name is empty, and it must come back in this
    // form as the fourth one.
    QCOMPARE(fields, (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("qty"), QString()}));
    QCOMPARE(footerType, cfoStatic);
    QCOMPARE(footer, QStringLiteral("合计行"));
}

void tst_FormDesignEndToEnd::fieldsOfColumnsAddedInTheCollectionEditorComeBack()
{
    const auto clickRow = [](QTreeWidget *rows, int row) {
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->topLevelItem(row)).center());
    };
    const auto visibleChild = [](QWidget *parent, const QString &name) -> QWidget * {
        for (QWidget *w : parent->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    // Filled after the restart and compared outside, so a callback that ended early shows up as a
    // list that is too short.
    QStringList fields;
    QStringList titles;
    designThenRestart(
        [&](TCellDataForm *form, TInspectorFm *window) {
            auto *grid = qobject_cast<TQivDBGrid *>(place(qiv::designer::formPalette(form), qiv::designer::formController(form),
                                                          form->DsnStage1, QStringLiteral("Dpst_TQivDBGrid"),
                                                          QRect(40, 320, 480, 160)));
            QVERIFY(grid);
            grid->SetDataSource(form->BrowseGrid->DataSource());
            InspectorPropertyView *list = window->ListBox1;
            const QModelIndex row = list->rowModel()->indexOfProperty(QStringLiteral("Columns"));
            list->scrollTo(row);
            const QModelIndex name = list->model()->index(row.row(), InspectorRowModel::NameColumn, row.parent());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(name).center());
            TCollEditor *editor = TCollEditor::openEditors().value(0);
            QVERIFY(editor);
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            // Two columns join the three made from the fields. They get the indexes 3 and 4, which
            // the steps below use.
            for (int i = 0; i < 2; ++i)
                QTest::mouseClick(editor->ToolBar1->widgetForAction(editor->AddCmd), Qt::LeftButton);
            QCOMPARE(grid->Columns()->Count(), 5);
            InspectorPropertyView *item = window->ListBox3;
            // The first new column's field chosen from the drop-down, which offers the grid's fields.
            clickRow(editor->ListView1, 3);
            QCOMPARE(item->rowModel()->object(), grid->Columns()->Items(3));
            const QModelIndex field = item->rowModel()->indexOfProperty(QStringLiteral("FieldName"));
            QVERIFY(field.isValid());
            item->scrollTo(field);
            QTest::mouseClick(item->viewport(), Qt::LeftButton, {}, item->visualRect(field).center());
            auto *dropDown = qobject_cast<QToolButton *>(visibleChild(item, QStringLiteral("inspectorDropDown")));
            QVERIFY(dropDown);
            QTest::mouseClick(dropDown, Qt::LeftButton);
            TListScreen *pick = item->pickList();
            QVERIFY(pick->isVisible());
            // The offered names are collected first, so a failure prints what the list did
            // contain.
            QStringList offered;
            for (int i = 0; i < pick->ListBox1->count(); ++i)
                offered << pick->ListBox1->item(i)->text();
            QVERIFY2(offered.contains(QStringLiteral("qty")), qPrintable(offered.join(QLatin1Char(','))));
            const QList<QListWidgetItem *> choice = pick->ListBox1->findItems(QStringLiteral("qty"), Qt::MatchExactly);
            QTest::mouseClick(pick->ListBox1->viewport(), Qt::LeftButton, {}, pick->ListBox1->visualItemRect(choice.first()).center());
            // Picking from the list sets the field at once, while the typed name further down
            // needs Return and a pass of the event loop.
            QCOMPARE(grid->Columns()->Items(3)->FieldName(), QStringLiteral("qty"));
            // The second one's field typed.
            clickRow(editor->ListView1, 4);
            QCOMPARE(item->rowModel()->object(), grid->Columns()->Items(4));
            const QModelIndex typedField = item->rowModel()->indexOfProperty(QStringLiteral("FieldName"));
            item->scrollTo(typedField);
            QTest::mouseClick(item->viewport(), Qt::LeftButton, {}, item->visualRect(typedField).center());
            QLineEdit *typed = nullptr;
            for (QLineEdit *edit : item->findChildren<QLineEdit *>())
                if (edit->isVisible())
                    typed = edit;
            QVERIFY(typed);
            // Typed into an empty field, so there is nothing to select and replace beforehand.
            QTest::keyClicks(typed, QStringLiteral("name"));
            QTest::keyClick(typed, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(grid->Columns()->Items(4)->FieldName(), QStringLiteral("name"));
            // The editor lists each by its field.
            QCOMPARE(editor->ListView1->topLevelItem(3)->text(0), QStringLiteral("3 - qty"));
            QCOMPARE(editor->ListView1->topLevelItem(4)->text(0), QStringLiteral("4 - name"));
            editor->close();
        },
        [&](TCellDataForm *form) {
            auto *grid = form->DsnStage1->findChild<TQivDBGrid *>();
            QVERIFY(grid);
            for (int i = 0; i < grid->Columns()->Count(); ++i) {
                fields << grid->Columns()->Items(i)->FieldName();
                titles << grid->Columns()->Items(i)->Title()->Caption();
            }
        });
    // The added columns repeat fields the grid already shows: qty was picked and name typed. Both
    // have to survive beside the original ones, in this order.
    QCOMPARE(fields, (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("qty"),
                                  QStringLiteral("name")}));
    // Shown under the titles of their fields.
    QCOMPARE(titles.value(3), titles.value(2));
    // Compared with the column of the same field and not with a fixed text, so the check holds
    // whatever title the dictionary gives the field.
    QCOMPARE(titles.value(4), titles.value(1));
}

void tst_FormDesignEndToEnd::tabOrderAndTabStopSetInTheInspectorHoldAfterARestart()
{
    // Types a value into a row of the properties page.
    const auto type = [](TInspectorFm *window, const QString &property, const QString &text) {
        InspectorPropertyView *list = window->ListBox1;
        const QModelIndex value = list->rowModel()->indexOfProperty(property);
        // This leaves the lambda only; the test goes on with the value not set and fails at its
        // final comparisons.
        QVERIFY2(value.isValid(), qPrintable(property));
        list->scrollTo(value);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(value).center());
        QLineEdit *typed = nullptr;
        // Read-only edits are passed over as well as hidden ones, because text cannot be typed
        // into them.
        for (QLineEdit *edit : list->findChildren<QLineEdit *>())
            if (edit->isVisible() && !edit->isReadOnly())
                typed = edit;
        QVERIFY(typed);
        // The row already shows a value; selecting it makes the typed text replace it instead of
        // being added to it.
        typed->selectAll();
        QTest::keyClicks(typed, text);
        QTest::keyClick(typed, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // Chooses a value from the drop-down of a row of the properties page.
    const auto pick = [](TInspectorFm *window, const QString &property, const QString &choice) {
        InspectorPropertyView *list = window->ListBox1;
        const QModelIndex value = list->rowModel()->indexOfProperty(property);
        QVERIFY2(value.isValid(), qPrintable(property));
        list->scrollTo(value);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(value).center());
        QToolButton *dropDown = nullptr;
        for (auto *b : list->findChildren<QToolButton *>(QStringLiteral("inspectorDropDown")))
            if (b->isVisible())
                dropDown = b;
        QVERIFY(dropDown);
        QTest::mouseClick(dropDown, Qt::LeftButton);
        TListScreen *screen = list->pickList();
        QVERIFY(screen->isVisible());
        const QList<QListWidgetItem *> found = screen->ListBox1->findItems(choice, Qt::MatchExactly);
        // A value that is missing from the list is caught here, before first() is called on an
        // empty result.
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(screen->ListBox1->viewport(), Qt::LeftButton, {},
                          screen->ListBox1->visualItemRect(found.first()).center());
    };
    // Where Tab goes from the named edit.
    const auto tabFrom = [](QWidget *stage, const QString &name) {
        auto *from = stage->findChild<TEdit *>(name);
        // Every failure is returned as a sentence in place of an object name. It can equal no
        // edit's name, so the comparison at the end fails and prints the reason.
        if (!from)
            return QStringLiteral("no %1").arg(name);
        QWidget *window = from->window();
        // Keyboard focus exists only in the active window, so the form is activated and waited for
        // before setFocus can take effect.
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window))
            return QStringLiteral("the form is not active");
        from->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() != from)
            return QStringLiteral("%1 takes no focus").arg(name);
        QTest::keyClick(from, Qt::Key_Tab);
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    QStringList names;
    QString firstPlace;
    QString atRunTime;
    QString afterRestart;
    designThenRestart(
        [&](TCellDataForm *form, TInspectorFm *window) {
            for (int i = 0; i < 3; ++i) {
                // The edits stand below each other at y = 96, 136 and 176, so none is dropped onto
                // another.
                QWidget *edit = place(qiv::designer::formPalette(form), qiv::designer::formController(form), form->DsnStage1,
                                      QStringLiteral("Dpst_TEdit"), QRect(480, 96 + 40 * i, 96, 24));
                QVERIFY(edit);
                QCOMPARE(window->shownObject(), edit);
                names << edit->objectName();
                // The first is left out of the tab order, the last takes the first's place in it,
                // as the inspector shows that place.
                if (i == 0) {
                    pick(window, QStringLiteral("TabStop"), QStringLiteral("False"));
                    // Read from the inspector's row and not from the widget, since the same
                    // notation is typed back into that row for the third edit.
                    firstPlace = window->ListBox1->rowModel()->indexOfProperty(QStringLiteral("TabOrder")).data().toString();
                }
                if (i == 2)
                    type(window, QStringLiteral("TabOrder"), firstPlace);
            }
            auto *first = form->DsnStage1->findChild<TEdit *>(names.value(0));
            QVERIFY(first);
            // Taking TabStop away must reach the widget's focus policy already during the design.
            QVERIFY(!(first->focusPolicy() & Qt::TabFocus));
            // Design mode is left to try the Tab key as at run time and entered again afterwards,
            // because designThenRestart ends it with one more click on the same button.
            QTest::mouseClick(form->captionButton(TNodeForm::DesignButton), Qt::LeftButton);
            atRunTime = tabFrom(form->DsnStage1, names.value(2));
            QTest::mouseClick(form->captionButton(TNodeForm::DesignButton), Qt::LeftButton);
        },
        [&](TCellDataForm *form) { afterRestart = tabFrom(form->DsnStage1, names.value(2)); });
    QCOMPARE(names.size(), 3);
    // The third edit now stands in the first one's place, with the first and the second after it.
    // Tab skips the first, which is no tab stop, and reaches the second.
    QCOMPARE(atRunTime, names.value(1));
    QCOMPARE(afterRestart, names.value(1));
}

#include "tst_FormDesignEndToEnd.moc"
