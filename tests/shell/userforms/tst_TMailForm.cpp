/*
 * Runs the mail form modally and checks its list, its menu, its scripts and the layout its
 * controls are kept in. Two data sets matter throughout: DataSource1 stands on the cell's own
 * table, goods, while DataSource2 shows Query1, which stays closed until a test gives it SQL over
 * mails. A test prepares the cell, its scripts and its stored layout first, hands onModal a
 * callback that works the open form, and then calls RunForm, which returns once the callback has
 * closed the form. Events, trace and asked messages are compared after that or inside the
 * callback.
 */
#include "tests/shell/userforms/UserForms_helper.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/shell/RecordingDesigner_helper.h"

#include "shell/mainwin/ShellClasses.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"
#include "shell/userforms/TMailForm.h"

#include "designer/stage/TDsnStage.h"

#include "controls/grid/TColumn.h"
#include "controls/TCustomSQLDBTreeView.h"
#include "platform/widgets/db/TDBEdit.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"

#include "core/DatabaseObjects.h"
#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/TQueryTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/vcl/TImageList.h"

#include <QtCore/QBuffer>
#include <QtGui/QAction>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

using qiv::test::UserFormsFixture;
using qiv::ui::ScriptedAnswers;

class tst_TMailForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Done once for the program, as the class registry is global and serves all the tests.
        qiv::test::initUserFormsTestCase();
        qiv::shell::registerShellClasses(qiv::vcl::ClassRegistry::global());
    }
    void init();
    void cleanup();
    void registeredForItsTemplate();
    void cellThatIsNoTableCellIsRefusedWithAMessage();
    void listShowsTheFormsQueryWithNarrowFlagColumns();
    void mailCellGivesAReadOnlyRowList();
    void enterPostsAndStays();
    void gridEventsAndTheTreesDesignMark();
    void designedGridDoubleClickRunsItsScript();
    void scriptsSeeTheFormsObjects();
    void scriptsReachThePagesControlsAndMenu();
    void buttonLinkedInDesignRunsItsScriptAfterReopening();
    void layoutWithoutThePageKeepsThePage();
    void designKeepsThePageThroughDeleteAndUndo();

private:
    TRecordingUserCell *newCell();

    std::unique_ptr<UserFormsFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
};

void tst_TMailForm::init()
{
    m_fixture = std::make_unique<UserFormsFixture>();
    m_owner = std::make_unique<QObject>();
    // Needs the fixture made just above, whose platform database gets the extra table. Each test
    // therefore starts with the same two mails.
    qiv::core::withConnectionOf(QStringLiteral("aq"), [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE mails (id INTEGER PRIMARY KEY, 已查看 VARCHAR(1), 已处理 VARCHAR(1), "
                                     "移出 VARCHAR(1), 删除 VARCHAR(1), 标题 VARCHAR(40), 发送人 VARCHAR(20), "
                                     "发送时间 VARCHAR(20), 类型 VARCHAR(10))"));
        c.execCommand(QStringLiteral("INSERT INTO mails VALUES (1, '0', '0', '0', '0', '周会通知', '张三', '2026-12-01', '通知'), "
                                     "(2, '1', '0', '0', '0', '报销单', '李四', '2026-12-02', '审批')"));
    });
}

void tst_TMailForm::cleanup()
{
    // Forms still waiting for deletion may point at a cell, and cells work on the fixture's
    // database, so the three go in this order.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    m_fixture.reset();
}

TRecordingUserCell *tst_TMailForm::newCell()
{
    auto *cell = new TRecordingUserCell(m_owner.get());
    cell->SetTEMPLATE(TMailForm::templateName());
    // The cell's table is goods on purpose and not mails: it keeps the form's main table apart
    // from the list, so a grid bound to the wrong source would show.
    cell->SetDataSetName(QStringLiteral("goods"));
    cell->SetCaption(QStringLiteral("收件箱"));
    return cell;
}

void tst_TMailForm::registeredForItsTemplate()
{
    QCOMPARE(FindTableTemplate(QStringLiteral("察看邮件")).metaObject(), &TMailForm::staticMetaObject);
}

void tst_TMailForm::cellThatIsNoTableCellIsRefusedWithAMessage()
{
    // The cell is declared before the pointer that owns the form, so at the end of the test the
    // form is destroyed while its cell still exists.
    TQueryTableCell cell;
    cell.SetCaption(QStringLiteral("查询录入"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mailForm.notTableCell"), qiv::ui::IDOK);
    auto *form = new TMailForm(nullptr, &cell);
    std::unique_ptr<TMailForm> owned(form);
    form->setWindowTitle(QStringLiteral("查询录入"));
    // Called directly, without a modal run: the refusal is the return value 3 together with one
    // message.
    QCOMPARE(form->PrepareData(), 3);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("mailForm.notTableCell")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("查询录入")));
    // Nothing of the form assumes a table cell afterwards either.
    form->FormShow();
    // A refused cell must not be left behind as the current cell, not even after FormShow.
    QVERIFY(qiv::core::currentCell().cell() != &cell);
}

void tst_TMailForm::listShowsTheFormsQueryWithNarrowFlagColumns()
{
    TRecordingUserCell *cell = newCell();
    ScriptedAnswers answers;
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        QCOMPARE(form->BrowseGrid->DataSource(), form->DataSource2);
        QCOMPARE(form->DataSource2->DataSet(), form->Query1);
        // The cell's own table is open, the list waits for its SQL.
        QVERIFY(cell->DATASET()->Active());
        // Nothing opens the query by itself. In the tests SetSQL and Open do it, and only then
        // does the grid have records and columns to look at.
        QVERIFY(!form->Query1->Active());
        auto *query = qobject_cast<TADOQuery *>(form->Query1);
        QVERIFY(query);
        query->SetSQL({QStringLiteral("select * from mails")});
        query->Open();
        QCOMPARE(query->RecordCount(), 2);
        // The form is made 200 wider before the widths are read, so that columns stretched to fill
        // the extra room would be noticed; the flag columns must stay at 32.
        form->resize(form->width() + 200, form->height());
        // Lets the resize and whatever it posted take effect before the widths are read.
        QCoreApplication::processEvents();
        TDBGridColumns *columns = form->BrowseGrid->Columns();
        // The table has nine columns but the grid shows eight, because id is left out. Items 0 to
        // 3 are thus the four flags and item 4 is 标题.
        QCOMPARE(columns->Count(), 8);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(columns->Items(i)->Width(), 32);
        // The flag columns' titles are pictures of the form's image list, one each.
        QCOMPARE(form->BrowseGrid->TitleImages(), form->ImageList2);
        for (int i = 0; i < 4; ++i) {
            auto *flag = qobject_cast<TQivColumn *>(columns->Items(i));
            QVERIFY(flag);
            QCOMPARE(flag->ImageIndex(), i);
            QVERIFY(flag->Title()->Caption().isEmpty());
            QVERIFY(!form->ImageList2->image(i).isNull());
        }
        // -1 means no picture: from 标题 on a title is not taken from the image list.
        QCOMPARE(qobject_cast<TQivColumn *>(columns->Items(4))->ImageIndex(), -1);
        // The title panel's buttons show a picture above the caption.
        for (TSeSkinSpeedButton *button : {form->SeSkinSpeedButton1, form->SeSkinSpeedButton2, form->SeSkinSpeedButton3,
                                           form->SeSkinSpeedButton4, form->SeSkinSpeedButton5, form->SeSkinSpeedButton6})
            QVERIFY2(!button->Glyph()->image().isNull() && !button->icon().isNull(), qPrintable(button->objectName()));
        QCOMPARE(columns->Items(4)->FieldName(), QStringLiteral("标题"));
        // Read from the record the query stands on after opening, the first mail.
        QCOMPARE(columns->Items(4)->Field()->AsString(), QStringLiteral("周会通知"));
        form->close();
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_TMailForm::mailCellGivesAReadOnlyRowList()
{
    TRecordingUserCell *cell = newCell();
    // Has to be set before the run, since the grid's options are already looked at when the form
    // is open.
    cell->SetISMAIL(true);
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        const TDBGridOptions options = form->BrowseGrid->Options();
        QVERIFY(options.contains(dgRowSelect));
        QVERIFY(options.contains(dgAlwaysShowSelection));
        QVERIFY(!options.contains(dgEditing));
        form->close();
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
}

void tst_TMailForm::enterPostsAndStays()
{
    TRecordingUserCell *cell = newCell();
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        // The edits are placed by the test itself and bound to DataSource1, so typing in them
        // changes goods and not the mail list.
        auto *name = new TDBEdit(form->DsnStage1);
        name->SetDataSource(form->DataSource1);
        name->SetDataField(QStringLiteral("name"));
        auto *qty = new TDBEdit(form->DsnStage1);
        qty->SetDataSource(form->DataSource1);
        qty->SetDataField(QStringLiteral("qty"));
        qty->move(0, 40);
        name->show();
        qty->show();
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), name);
        // With everything selected the committed text replaces the old value; otherwise 青苹果 would
        // be added to 苹果.
        name->selectAll();
        // Chinese text reaches a widget as an input method commit and not as single key presses,
        // so the typing is played that way.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("青苹果"));
        QCoreApplication::sendEvent(name, &typed);
        // The commit alone has to bring the data set from browsing into editing; nothing else in
        // the test calls for an edit.
        QCOMPARE(int(cell->DATASET()->State()), int(dsEdit));
        QTest::keyClick(name, Qt::Key_Return);
        // Back in browse state means that Return has posted the record. The line after next reads
        // goods through the connection, which proves that the new name has reached the database
        // and not just the data set.
        QCOMPARE(int(cell->DATASET()->State()), int(dsBrowse));
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT name FROM goods WHERE id = 1")), QStringLiteral("青苹果"));
        form->close();
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
}

void tst_TMailForm::gridEventsAndTheTreesDesignMark()
{
    TRecordingUserCell *cell = newCell();
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        // Opening the form has already recorded events, so the list is emptied to leave just the
        // two fired below.
        cell->events.clear();
        form->BrowseGridColEnter(form->BrowseGrid);
        form->FireDblClick(form->BrowseGrid);
        // The two names are built differently: the column event joins grid and event directly, the
        // double click puts a dot between them. A stored script is found by its name, so both
        // spellings have to stay as they are.
        QCOMPARE(cell->events, (QStringList{QStringLiteral("BrowseGridOnColEnter"), QStringLiteral("BrowseGrid.OnDblClick")}));
        QCOMPARE(form->SeSkinSpeedButton6->text(), QStringLiteral("设计"));
        // The button switches the tree's design mode and its own caption together: 设计 while off,
        // 结束 while on, and a second click turns it off again.
        QTest::mouseClick(form->SeSkinSpeedButton6, Qt::LeftButton);
        QCOMPARE(form->SeSkinSpeedButton6->text(), QStringLiteral("结束"));
        QVERIFY(form->SQLDBTreeView1->DesignMode());
        QTest::mouseClick(form->SeSkinSpeedButton6, Qt::LeftButton);
        QVERIFY(!form->SQLDBTreeView1->DesignMode());
        // This button closes the form, so the callback needs no close call of its own; OnFormClose
        // below confirms it.
        QTest::mouseClick(form->SeSkinSpeedButton5, Qt::LeftButton);
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
    QVERIFY(cell->events.contains(QStringLiteral("OnFormClose")));
}

void tst_TMailForm::designedGridDoubleClickRunsItsScript()
{
    TRecordingUserCell *cell = newCell();
    ScriptedAnswers answers;
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        auto *grid = new TQivDBGrid(form->DsnStage1);
        grid->setObjectName(QStringLiteral("Grid9"));
        grid->SetDataSource(form->DataSource1);
        grid->resize(300, 120);
        grid->show();
        // The mail form's double-click handler is for grids only.
        auto *edit = new TDBEdit(form->DsnStage1);
        // Linking depends on both the control's class and the event: an edit is refused for a
        // double click and a grid for a plain click. The third call succeeds although the handler
        // name is in lower case, so names are matched without regard to case, as Pascal does.
        QVERIFY(!form->routeControlEvent(edit, QStringLiteral("OnDblClick"), QStringLiteral("AOnCellDblClick")));
        QVERIFY(!form->routeControlEvent(grid, QStringLiteral("OnClick"), QStringLiteral("AOnCellDblClick")));
        QVERIFY(form->routeControlEvent(grid, QStringLiteral("OnDblClick"), QStringLiteral("aoncelldblclick")));
        cell->events.clear();
        // The cell's rectangle is asked for only after the grid has its size and is shown, so that
        // the click lands on a record of goods.
        const QRect row = grid->CellRect(1, 1);
        // Sent to the viewport because that is the widget which receives the mouse in a scrolling
        // view.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
        // Comparing the whole filtered list also proves that one double click runs the event once
        // and brings no other event of this grid.
        QCOMPARE(cell->events.filter(QStringLiteral("Grid9")), QStringList{QStringLiteral("Grid9.OnDblClick")});
        form->close();
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_TMailForm::scriptsSeeTheFormsObjects()
{
    TRecordingUserCell *cell = newCell();
    // A redesign asked before the layout loads drops the stored layout and lays nothing out.
    UserFormsFixture::addEvent(*cell, QStringLiteral("OnBeforeFormShow"), QStringLiteral("ReDesign;"));
    // Every line answers one question about what a script can reach: the main table's current
    // record (苹果 is the first of goods), the grid, the query, and a Column that is nil while no
    // column is at hand.
    UserFormsFixture::addEvent(*cell, QStringLiteral("OnFormShow"),
                               QStringLiteral("Trace(MainTable.FieldByName('name').AsString);\n"
                                              "Trace(BrowseGrid.Name);\n"
                                              "Trace(Query1.Name);\n"
                                              "if Column = nil then Trace('无列');"));
    // Forty bytes that are no layout. If they were read, the form would have something to complain
    // about; as ReDesign drops them first, no message may be asked and the stream is empty after
    // the run.
    cell->SetDESIGNSTREAM(QByteArray(40, '\x01'));
    ScriptedAnswers answers;
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        QVERIFY(form->SeSkinMenuBar1->isVisible());
        // No editors laid out: the stage holds the page alone.
        QStringList onStage;
        for (QWidget *w : form->DsnStage1->childControls())
            onStage << w->objectName();
        // Sorted so that the compare depends on which controls stand on the stage and not on their
        // order.
        onStage.sort();
        QCOMPARE(onStage, (QStringList{QStringLiteral("BrowseGrid"), QStringLiteral("SQLDBTreeView1"), QStringLiteral("Splitter1"),
                                       QStringLiteral("StatusBar1"), QStringLiteral("TitlePanel")}));
        form->close();
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(UserFormsFixture::trace(), (QStringList{QStringLiteral("苹果"), QStringLiteral("BrowseGrid"),
                                                     QStringLiteral("Query1"), QStringLiteral("无列")}));
    QVERIFY(cell->DESIGNSTREAM().isEmpty());
    // Besides dropping the layout, the redesign leaves its mark on the cell, which is still set
    // after the form has closed.
    QVERIFY(cell->ISDESIGN());
}

void tst_TMailForm::scriptsReachThePagesControlsAndMenu()
{
    TRecordingUserCell *cell = newCell();
    // The script both reads and writes. What it reads is checked in the trace, what it writes is
    // checked on the widgets themselves: the caption of button 4, the status text, and a menu
    // entry renamed to 工具.
    UserFormsFixture::addEvent(*cell, QStringLiteral("OnFormShow"),
                               QStringLiteral("Trace(SeSkinSpeedButton1.Caption);\n"
                                              "SeSkinSpeedButton4.Caption := '清除';\n"
                                              "StatusBar1.SimpleText := '就绪';\n"
                                              "Trace(StatusBar1.SimpleText);\n"
                                              "Trace(TitlePanel.Name);\n"
                                              "Trace(SQLDBTreeView1.Name);\n"
                                              "Trace(start.Caption);\n"
                                              "CustomItem5.Caption := '工具';"));
    ScriptedAnswers answers;
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        // The show script is finished by the time the callback runs, so its changes can be read at
        // once.
        QCOMPARE(form->SeSkinSpeedButton4->text(), QStringLiteral("清除"));
        QCOMPARE(form->StatusBar1->SimpleText(), QStringLiteral("就绪"));
        QStringList menu;
        for (QAction *a : form->SeSkinMenuBar1->actions())
            menu << a->text();
        // Only the presence of the text is checked, so the menu's other entries and their order
        // may change freely.
        QVERIFY(menu.contains(QStringLiteral("工具")));
        form->close();
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(UserFormsFixture::trace(), (QStringList{QStringLiteral("新邮件"), QStringLiteral("就绪"), QStringLiteral("TitlePanel"),
                                                     QStringLiteral("SQLDBTreeView1"), QStringLiteral("开始设计")}));
}

void tst_TMailForm::buttonLinkedInDesignRunsItsScriptAfterReopening()
{
    // Must be in place before the run, because the form enters design mode through the designer
    // that is set here.
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    appUser().IsAdmin = true;
    TRecordingUserCell *cell = newCell();
    ScriptedAnswers answers;
    // The first pass links the button in design mode, the second links nothing and only opens the
    // same cell again. The click in the second pass can therefore work only if the link was kept
    // in the cell's stored layout and restored from it.
    for (int pass = 0; pass < 2; ++pass) {
        qiv::test::onModal<TMailForm>([&](TMailForm *form) {
            QToolButton *newMail = form->SeSkinSpeedButton1;
            // Checked in both passes: a page read back from the layout must have the same nesting
            // as a freshly made one, button in title panel, title panel on stage.
            QCOMPARE(newMail->parentWidget(), static_cast<QWidget *>(form->MailTitlePanel));
            QCOMPARE(form->MailTitlePanel->parentWidget(), static_cast<QWidget *>(form->DsnStage1));
            if (pass == 0) {
                // What the inspector's 事件 page does for the button's OnClick.
                form->start->Click();
                QVERIFY(form->designMode());
                QVERIFY(form->routeControlEvent(newMail, QStringLiteral("OnClick"), QStringLiteral("AOnClick")));
                // A second click on the same menu entry ends design mode, so that the button click
                // further down runs its script instead of selecting a control.
                form->start->Click();
                QVERIFY(!form->designMode());
            }
            // The page fills the stage it stands on, whether made here or read from the layout.
            QTRY_COMPARE(form->DsnStage1->height(), form->ScrollBox1->viewport()->height());
            // QRect's bottom is top + height - 1, hence the - 1: on a stage 400 high the status
            // bar's last row is 399.
            QCOMPARE(form->StatusBar1->geometry().bottom(), form->DsnStage1->height() - 1);
            // The list still shows the form's query, and the built-in buttons still work.
            QCOMPARE(form->BrowseGrid->DataSource(), form->DataSource2);
            cell->events.clear();
            QTest::mouseClick(newMail, Qt::LeftButton);
            // Exactly one entry is allowed: a link restored from the layout and made a second time
            // would record the event twice.
            QCOMPARE(cell->events.filter(QStringLiteral("SeSkinSpeedButton")),
                     QStringList{QStringLiteral("SeSkinSpeedButton1.OnClick")});
            QTest::mouseClick(form->SeSkinSpeedButton5, Qt::LeftButton);
        });
        cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
        // The handler's name stands in the layout as plain bytes. It must be there after the
        // second pass too, so reopening may not lose the link.
        QVERIFY(cell->DESIGNSTREAM().contains("AOnClick"));
    }
    QCOMPARE(answers.askedContexts(), QStringList());
    // Only this test's end state: the next fixture sets IsAdmin to true again.
    appUser().IsAdmin = false;
    qiv::shell::setNodeFormDesigner(nullptr);
}

void tst_TMailForm::layoutWithoutThePageKeepsThePage()
{
    // A layout written when the page did not yet stand on the stage: one edit placed below it.
    QByteArray layout;
    {
        // A plain widget under the form's name takes the form's place, so that a stage can be
        // saved without any of the page's controls on it. The block ends before the layout is
        // used, and with it the root, the stage and the edit are gone; just the bytes remain.
        QWidget root;
        root.setObjectName(QStringLiteral("MailForm"));
        auto *stage = new TDsnStage(&root);
        stage->setForm(&root);
        auto *edit = new TDBEdit(stage);
        edit->setObjectName(QStringLiteral("OldEdit1"));
        // The buffer writes straight into layout, which is declared outside the block and so
        // outlives it.
        QBuffer buffer(&layout);
        buffer.open(QIODevice::WriteOnly);
        stage->SaveToStream(buffer);
    }
    TRecordingUserCell *cell = newCell();
    cell->SetDESIGNSTREAM(layout);
    ScriptedAnswers answers;
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        // Both halves have to hold: the old edit is read from the layout, and the page's controls,
        // which the layout does not mention, still end up on the stage.
        QVERIFY(form->DsnStage1->findChild<TDBEdit *>(QStringLiteral("OldEdit1")));
        for (QWidget *w : {static_cast<QWidget *>(form->MailTitlePanel), static_cast<QWidget *>(form->SQLDBTreeView1),
                           static_cast<QWidget *>(form->BrowseGrid), static_cast<QWidget *>(form->StatusBar1)})
            QCOMPARE(w->parentWidget(), static_cast<QWidget *>(form->DsnStage1));
        // The list's link to its query must survive a layout that knows nothing of the grid.
        QCOMPARE(form->BrowseGrid->DataSource(), form->DataSource2);
        QTest::mouseClick(form->SeSkinSpeedButton5, Qt::LeftButton);
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_TMailForm::designKeepsThePageThroughDeleteAndUndo()
{
    TRecordingUserCell *cell = newCell();
    ScriptedAnswers answers;
    qiv::test::onModal<TMailForm>([&](TMailForm *form) {
        auto *placed = new TDBEdit(form->DsnStage1);
        placed->setObjectName(QStringLiteral("Placed1"));
        // The designer's delete asks the stage: the page's controls stay, a placed control goes.
        for (QWidget *w : {static_cast<QWidget *>(form->BrowseGrid), static_cast<QWidget *>(form->SeSkinSpeedButton1),
                           static_cast<QWidget *>(form->StatusBar1), static_cast<QWidget *>(placed)}) {
            // Starts as true, so a page control counts as protected only when the handler itself
            // sets it to false.
            bool canDelete = true;
            form->DsnStage1->OnDeleteQuery(form->DsnStage1, w, canDelete);
            // Of the four controls asked about, only the placed edit may be deleted.
            QCOMPARE(canDelete, w == placed);
        }
        // An undo step reads the stage anew: the form takes up the page it read.
        QBuffer step;
        step.open(QIODevice::ReadWrite);
        form->DsnStage1->SaveToStream(step);
        // A QPointer turns null when its widget is destroyed, which is how the test can tell a
        // newly read grid from the old one left in place.
        const QPointer<QWidget> before = form->BrowseGrid;
        // Replaces the stage's content with the layout saved a moment ago, as an undo step does.
        // The old controls are destroyed in the call, so pointers to them taken earlier, such as
        // placed, must not be used from here on.
        form->DsnStage1->ReplaceLayout(step.data());
        QVERIFY(!before);
        // The form may take up the new grid a little later, so the check is repeated while events
        // are processed.
        QTRY_VERIFY(form->BrowseGrid);
        QCOMPARE(form->BrowseGrid->parentWidget(), static_cast<QWidget *>(form->DsnStage1));
        QCOMPARE(form->BrowseGrid->DataSource(), form->DataSource2);
        // Makes the form lay out again with the new controls in place, and processEvents lets that
        // happen before the click.
        form->resize(form->width() + 40, form->height());
        QCoreApplication::processEvents();
        // Closing by this button proves that the replaced one is connected again; if it were not,
        // the modal run would not end here.
        QTest::mouseClick(form->SeSkinSpeedButton5, Qt::LeftButton);
    });
    cell->RunForm(QStringLiteral("收件箱"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
}

QTEST_MAIN(tst_TMailForm)
#include "tst_TMailForm.moc"
