/*
 * Exercises the empty custom form through its real modal run. Apart from the template lookup and
 * the pinyin search, a test prepares a recording cell, gives onModal a lambda that works on the
 * shown form, and then calls RunForm, which runs that lambda and returns once the lambda has
 * closed the form. What must be checked after closing is therefore copied out of the lambda into
 * locals. The cells hang on an owner object that is renewed with the fixture around each test, and
 * the table host is emptied again afterwards.
 */
#include "tests/shell/userforms/UserForms_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "shell/entryform/ControlEventRoute.h"
#include "shell/entryform/StageFocusWalk.h"
#include "shell/userforms/TNullForm.h"

#include "designer/stage/TDsnStage.h"

#include "platform/widgets/db/TDBEdit.h"

#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/TableCellHost.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtGui/QAction>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

using qiv::test::UserFormsFixture;
using qiv::ui::ScriptedAnswers;

namespace {

// Finds the editor by the field it is bound to, ignoring case, so "name" also matches "NAME". It
// gives null when no editor has the field; the callers use the result at once, so they must ask
// for a field that is on the form.
QLineEdit *editorOf(TNullForm *form, const QString &field)
{
    for (auto *edit : form->DsnStage1->findChildren<TDBEdit *>())
        if (edit->DataField().compare(field, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

// Presses Enter where the focus is and returns where the focus went.
QWidget *pressEnter()
{
    // The focus widget is looked up anew on each call, so repeated calls walk on from wherever the
    // last one ended. Some widget must already have the focus, which is why the tests wait for it
    // before the first call.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return QApplication::focusWidget();
}

// Types the text as an input method commits it.
void typeCommitted(QWidget *w, const QString &text)
{
    // sendEvent handles the event before it returns and does not take ownership, so a local event
    // is enough and the text is in the editor right after the call. In a line edit the committed
    // text replaces a selection.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(w, &event);
}

bool isBlue(QWidget *w)
{
    // Only the pure opaque blue of the Text role counts: 0, 0, 255 is true, the usual black 0, 0,
    // 0 is false.
    return w->palette().color(QPalette::Text) == QColor(0, 0, 0xFF);
}

} // namespace

class tst_TNullForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qiv::test::initUserFormsTestCase(); }
    void init();
    void cleanup();
    void registeredForItsTemplate();
    void enterWalksTheControlsAndGoesOnToTheNextRecord();
    void enterPastTheLastRecordAppendsOnlyAfterARecordWithData();
    void aControlsOwnKeyPressScriptGetsEveryKey();
    void withoutTableOnlyTheFormEventsRun();
    void excelReportItemRunsItsScriptOrSaysThereIsNone();
    void dataButtonOpensTheChosenTableAndTheActionsFollowIt();
    void chosenTableShowsAsTheOpenedOneDoes();
    void pinyinSearchFiltersQuery1_data();
    void pinyinSearchFiltersQuery1();

private:
    // The default gives a cell on the goods table; an empty name gives a cell without a table.
    TRecordingUserCell *newCell(const QString &table = QStringLiteral("goods"));

    std::unique_ptr<UserFormsFixture> m_fixture;
    // Parent of the cells made by newCell, so no test deletes a cell itself.
    std::unique_ptr<QObject> m_owner;
};

// Runs before each test function and, for a test with data, before each of its rows, so no cell is
// carried over from one to the next.
void tst_TNullForm::init()
{
    m_fixture = std::make_unique<UserFormsFixture>();
    m_owner = std::make_unique<QObject>();
}

// Also runs after a failed test. Widgets waiting for deferred deletion go first, while the cells
// they were opened for still exist, then the cells, and the fixture last. The host has to be
// emptied because its lambda can hold references to locals of the finished test, such as the
// counter of opened designs.
void tst_TNullForm::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    qiv::core::setTableCellHost({});
    m_fixture.reset();
}

// The type and the template name together mark the cell as one for TNullForm. The caption set here
// is not the window title: that follows the text handed to RunForm, as the title check on the
// cards table shows.
TRecordingUserCell *tst_TNullForm::newCell(const QString &table)
{
    auto *cell = new TRecordingUserCell(m_owner.get());
    cell->SetCELLTYPE(ct_Null);
    cell->SetTEMPLATE(TNullForm::templateName());
    cell->SetDataSetName(table);
    cell->SetCaption(QStringLiteral("商品卡片"));
    return cell;
}

void tst_TNullForm::registeredForItsTemplate()
{
    // The name is written out instead of being read from templateName(), so the check does not
    // depend on that method. Comparing meta-object addresses accepts this exact class and no
    // derived one.
    QCOMPARE(FindTableTemplate(QStringLiteral("自定义窗体")).metaObject(), &TNullForm::staticMetaObject);
}

void tst_TNullForm::enterWalksTheControlsAndGoesOnToTheNextRecord()
{
    TRecordingUserCell *cell = newCell();
    qiv::test::onModal<TNullForm>([&](TNullForm *form) {
        TDataSet *ds = cell->DATASET();
        // The order of this list is the order Enter must follow. The size is checked first because
        // the steps below index up to walk[2].
        const QList<QWidget *> walk = qiv::shell::walkableControls(form->DsnStage1);
        QCOMPARE(walk.size(), 3);
        walk.first()->setFocus();
        // A window may become active only after some events have run, so the focus is waited for
        // rather than compared once.
        QTRY_COMPARE(QApplication::focusWidget(), walk.first());
        QCOMPARE(pressEnter(), walk[1]);
        // The edit reached has its text selected, ready to be typed over.
        QVERIFY(qobject_cast<QLineEdit *>(walk[1])->hasSelectedText());
        QCOMPARE(pressEnter(), walk[2]);
        // Two Enters have gone from walk[0] over walk[1] to walk[2], and the record is still the
        // first: moving between controls must not move the data.
        QCOMPARE(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
        // Round past the last control: the next record.
        QCOMPARE(pressEnter(), walk[0]);
        QCOMPARE(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
        QCOMPARE(editorOf(form, QStringLiteral("name"))->text(), QStringLiteral("香蕉"));
        // The edit reached shows the new record's text selected.
        auto *first = qobject_cast<QLineEdit *>(walk[0]);
        // Without this check an empty editor would pass the next comparison, as its selection and
        // its text would both be empty.
        QVERIFY(first && !first->text().isEmpty());
        QCOMPARE(first->selectedText(), first->text());
        // Shift+Enter goes back without moving the record.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), walk[2]);
        QCOMPARE(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
        // Walking and changing records must not leave the dataset editing, or a later move would
        // have something to post.
        QCOMPARE(int(ds->State()), int(dsBrowse));
        form->close();
    });
    cell->RunForm(QStringLiteral("商品卡片"), nullptr, true);
}

void tst_TNullForm::enterPastTheLastRecordAppendsOnlyAfterARecordWithData()
{
    TRecordingUserCell *cell = newCell();
    qiv::test::onModal<TNullForm>([&](TNullForm *form) {
        TDataSet *ds = cell->DATASET();
        // Standing on the last record and on the last control, a single Enter is enough to step
        // past the end of the table.
        ds->Last();
        const QList<QWidget *> walk = qiv::shell::walkableControls(form->DsnStage1);
        walk.last()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), walk.last());
        // Taken before the append so that the blue found afterwards is known to come from the new
        // record and not from the form's normal colours.
        QVERIFY(!isBlue(walk.first()));
        pressEnter();
        QCOMPARE(int(ds->State()), int(dsInsert));
        for (QWidget *w : walk)
            QVERIFY(isBlue(w));
        // A whole round over the empty new record adds nothing more.
        for (int i = 0; i < walk.size(); ++i)
            pressEnter();
        QCOMPARE(int(ds->State()), int(dsInsert));
        QVERIFY(ds->FieldByName(QStringLiteral("name"))->IsNull());
        // The new record exists only in the dataset so far; the table still holds its three rows.
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM goods")), QStringLiteral("3"));
        // Typed data is kept, and past it comes the next new record.
        QCOMPARE(QApplication::focusWidget(), walk.first());
        // The first control takes the id and the second the name, which the query for id 4
        // confirms further down.
        typeCommitted(walk[0], QStringLiteral("4"));
        QCOMPARE(pressEnter(), walk[1]);
        typeCommitted(walk[1], QStringLiteral("葡萄"));
        pressEnter();
        // The Enter before this one goes from walk[1] to walk[2]; this one goes past the end,
        // which stores record 4 and begins the next empty record.
        pressEnter();
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT name FROM goods WHERE id = 4")), QStringLiteral("葡萄"));
        QCOMPARE(int(ds->State()), int(dsInsert));
        QVERIFY(ds->FieldByName(QStringLiteral("name"))->IsNull());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品卡片"), nullptr, true);
    // Three rows plus the typed one make 4. The empty record that was open at closing must not be
    // stored, or the count would be 5.
    QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM goods")), QStringLiteral("4"));
}

void tst_TNullForm::aControlsOwnKeyPressScriptGetsEveryKey()
{
    TRecordingUserCell *cell = newCell();
    // The event name is the control's object name, a dot and the event. The script turns 'a' into
    // 'b', swallows 'x' by setting the null character, and leaves other keys alone.
    UserFormsFixture::addEvent(*cell, QStringLiteral("Code.OnKeyPress"),
                               QStringLiteral("if Key = 'a' then SetKey('b');\n"
                                              "if Key = 'x' then SetKey(#0);"));
    ScriptedAnswers answers;
    qiv::test::onModal<TNullForm>([&](TNullForm *form) {
        // A plain line edit bound to no field, so what it shows can come only from the keys sent
        // to it.
        auto *code = new QLineEdit(form->DsnStage1);
        code->setObjectName(QStringLiteral("Code"));
        code->move(0, 200);
        // A child added to a parent that is already visible stays hidden until shown, and a hidden
        // widget cannot take the focus.
        code->show();
        QVERIFY(form->routeControlEvent(code, QStringLiteral("OnKeyPress"), QStringLiteral("AOnKeyPress")));
        code->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), code);
        QTest::keyClicks(code, QStringLiteral("axc"));
        // From "axc" the 'a' arrives as 'b', the 'x' is dropped and the 'c' passes unchanged,
        // which leaves "bc".
        QCOMPARE(code->text(), QStringLiteral("bc"));
        // Enter goes to the control's script too, and the focus stays.
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), code);
        // Three letters and Enter make four calls; the swallowed 'x' counts too, since the script
        // ran for it.
        QCOMPARE(cell->events.filter(QStringLiteral("Code.OnKeyPress")).size(), 4);
        // The shared key must be empty again after the last call, so that a later script does not
        // find an old key in it.
        QCOMPARE(scriptShared().KeyChar, QChar());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品卡片"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_TNullForm::withoutTableOnlyTheFormEventsRun()
{
    TRecordingUserCell *cell = newCell(QString());
    ScriptedAnswers answers;
    QStringList atShow;
    qiv::test::onModal<TNullForm>([&](TNullForm *form) {
        // Copied while the form is open, so events raised by closing cannot get into the
        // comparison after RunForm.
        atShow = cell->events;
        QVERIFY(!form->hasTable());
        // With no table there are no fields to lay out, so the stage has to be empty.
        QVERIFY(form->DsnStage1->childControls().isEmpty());
        QVERIFY(form->PanelToolBar->isVisible());
        QCOMPARE(qiv::core::currentCell().cell(), static_cast<TCustomDBCell *>(cell));
        form->close();
    });
    QVERIFY(cell->RunForm(QStringLiteral("空白"), nullptr, true));
    QCOMPARE(atShow, (QStringList{QStringLiteral("OnFormCreate"), QStringLiteral("OnAfterFormCreate"),
                                  QStringLiteral("OnBeforeFormShow"), QStringLiteral("OnFormShow"),
                                  QStringLiteral("OnAfterFormShow")}));
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_TNullForm::excelReportItemRunsItsScriptOrSaysThereIsNone()
{
    TRecordingUserCell *cell = newCell(QString());
    ScriptedAnswers answers;
    // The answer is registered before the form opens, because the item asks its question while
    // trigger() is still running.
    answers.answer(QStringLiteral("nullForm.noReportScript"), qiv::ui::IDOK);
    QStringList ranAfterScript;
    qiv::test::onModal<TNullForm>([&](TNullForm *form) {
        auto *excel = form->ReportPopup->findChild<QAction *>(QStringLiteral("reportitem3"));
        QVERIFY(excel && excel->isVisible());
        QCOMPARE(excel->text(), QStringLiteral("打印Excel报表"));
        excel->trigger();
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("nullForm.noReportScript")});
        // The message has to name the event that lacks a script, so the user knows which one to
        // write.
        QVERIFY(answers.asked().first().text.contains(QStringLiteral("reportitem3.OnClick")));
        QVERIFY(!cell->events.contains(QStringLiteral("reportitem3.OnClick")));
        // With its script the item runs it and asks nothing.
        UserFormsFixture::addEvent(*cell, QStringLiteral("reportitem3.OnClick"), QStringLiteral("ShowMessage('已打印');"));
        // The script's own ShowMessage is a question as well, under its own context, and needs an
        // answer before the second trigger.
        answers.answer(QStringLiteral("script.ShowMessage"), qiv::ui::IDOK);
        excel->trigger();
        ranAfterScript = cell->events;
        form->close();
    });
    QVERIFY(cell->RunForm(QStringLiteral("空白"), nullptr, true));
    QVERIFY(ranAfterScript.contains(QStringLiteral("reportitem3.OnClick")));
    // The item was triggered twice but may have asked only once, on the run without a script.
    QCOMPARE(answers.askedContexts().count(QStringLiteral("nullForm.noReportScript")), 1);
}

void tst_TNullForm::dataButtonOpensTheChosenTableAndTheActionsFollowIt()
{
    TRecordingUserCell *cell = newCell(QString());
    int designs = 0;
    qiv::core::TableCellHost host;
    // Takes the place of the design dialog: it picks the goods table and returns true, as if the
    // user had confirmed. It counts its calls in a local of this test, so the host must not
    // outlive the test.
    host.executeCellDesignDlg = [&](TTableCell &c, bool, TSeSkinEngine *) {
        ++designs;
        c.SetDataSetName(QStringLiteral("goods"));
        return true;
    };
    qiv::core::setTableCellHost(host);
    qiv::test::onModal<TNullForm>([&](TNullForm *form) {
        QToolButton *data = form->captionButton(TNodeForm::ResetButton);
        QCOMPARE(data->text(), QStringLiteral("数据"));
        // Checked before the click, so that the enabled state found later is known to come from
        // the chosen table.
        QVERIFY(!form->action(TNodeForm::Next)->isEnabled());
        QTest::mouseClick(data, Qt::LeftButton);
        QCOMPARE(designs, 1);
        QVERIFY(form->hasTable());
        QVERIFY(cell->DATASET()->Active());
        QCOMPARE(editorOf(form, QStringLiteral("name"))->text(), QStringLiteral("苹果"));
        // The record actions and the form's source work on the table just chosen.
        QCOMPARE(form->DataSource1->DataSet(), cell->DATASET());
        QVERIFY(form->action(TNodeForm::Next)->isEnabled());
        form->action(TNodeForm::Next)->trigger();
        QCOMPARE(editorOf(form, QStringLiteral("name"))->text(), QStringLiteral("香蕉"));
        // With a table the button has nothing more to do.
        QTest::mouseClick(data, Qt::LeftButton);
        // Still one: the second click must not open the dialog again.
        QCOMPARE(designs, 1);
        form->close();
    });
    cell->RunForm(QStringLiteral("空白"), nullptr, true);
}

namespace {

// What a user sees of a form laid out automatically: the editors' places, the title over them,
// and which record buttons work.
struct FormLook
{
    // Positions are relative to each editor's parent and stand in the order findChildren returns
    // them, so comparing two looks compares that order too.
    QList<QRect> editors;
    QString title;
    // Both defaults are the reverse of what the first of several records should give, so a look
    // that was never filled in fails the checks on the opened form.
    bool prior = true;
    bool next = false;
    QSize stage;
};

FormLook lookOf(TNullForm *form)
{
    FormLook look;
    for (auto *edit : form->DsnStage1->findChildren<TDBEdit *>())
        if (edit->isVisible())
            look.editors << edit->geometry();
    // The title is recognised by its text being equal to the window title; without such a label it
    // stays empty. Two looks can be compared only if both forms were run under the same name.
    for (auto *label : form->DsnStage1->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == form->windowTitle())
            look.title = label->text();
    look.prior = form->action(TNodeForm::Prior)->isEnabled();
    look.next = form->action(TNodeForm::Next)->isEnabled();
    look.stage = form->DsnStage1->minimumSize();
    return look;
}

} // namespace

// A table chosen with "数据" on a new empty-form node shows as it shows when the node is opened
// again after a restart: the same places, the title, and on the first record no "上一条".
void tst_TNullForm::chosenTableShowsAsTheOpenedOneDoes()
{
    qiv::core::TableCellHost host;
    host.executeCellDesignDlg = [&](TTableCell &c, bool, TSeSkinEngine *) {
        c.SetDataSetName(QStringLiteral("cards"));
        return true;
    };
    qiv::core::setTableCellHost(host);
    FormLook chosen;
    TRecordingUserCell *fresh = newCell(QString());
    qiv::test::onModal<TNullForm>([&](TNullForm *form) {
        QTest::mouseClick(form->captionButton(TNodeForm::ResetButton), Qt::LeftButton);
        QVERIFY(form->hasTable());
        // Layout work that is still posted gets done before anything is measured. The second run
        // does the same, so both are measured at the same point.
        QCoreApplication::processEvents();
        chosen = lookOf(form);
        form->close();
    });
    fresh->RunForm(QStringLiteral("客户卡片"), nullptr, true);

    FormLook opened;
    // This cell has its table from the start, so the form is laid out on opening and the host's
    // dialog is not needed.
    TRecordingUserCell *stored = newCell(QStringLiteral("cards"));
    qiv::test::onModal<TNullForm>([&](TNullForm *form) {
        QCoreApplication::processEvents();
        opened = lookOf(form);
        form->close();
    });
    stored->RunForm(QStringLiteral("客户卡片"), nullptr, true);

    // The opened form is checked against fixed values first; otherwise two equally empty looks
    // would count as a match.
    QCOMPARE(opened.editors.size(), 5);
    QCOMPARE(opened.title, QStringLiteral("客户卡片"));
    QVERIFY(!opened.prior);
    QVERIFY(opened.next);
    QCOMPARE(chosen.title, opened.title);
    QCOMPARE(chosen.editors, opened.editors);
    QCOMPARE(chosen.stage, opened.stage);
    QCOMPARE(chosen.prior, opened.prior);
    QCOMPARE(chosen.next, opened.next);
}

// The expected names are in the order the query returns them, since the test compares the lists
// item by item.
void tst_TNullForm::pinyinSearchFiltersQuery1_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("initials") << "zs" << QStringList{QStringLiteral("张三"), QStringLiteral("张三丰")};
    // Full syllables and initials can be mixed: "zhang" covers the first character and "s" begins
    // the second, so 张三 and 张三丰 both match.
    QTest::newRow("full spelling") << "zhangs" << QStringList{QStringLiteral("张三"), QStringLiteral("张三丰")};
    // Blanks at the ends and upper case must not matter: " ZSF " works as "zsf", and the third
    // initial leaves only 张三丰.
    QTest::newRow("upper case and blanks") << " ZSF " << QStringList{QStringLiteral("张三丰")};
    // 张三 has no third character and the third initial of 张三丰 is "f", so nothing is left.
    QTest::newRow("one initial too many") << "zsx" << QStringList();
    QTest::newRow("empty takes all") << ""
                                     << QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("张三丰"),
                                                    QStringLiteral("王五")};
}

void tst_TNullForm::pinyinSearchFiltersQuery1()
{
    QFETCH(QString, search);
    QFETCH(QStringList, names);
    TRecordingUserCell *cell = newCell();
    // A script sets the search text and opens the spare query, as a custom form's scripts do.
    UserFormsFixture::addEvent(*cell, QStringLiteral("Search.OnClick"),
                               QStringLiteral("setPyText('%1');\n"
                                              "Query1.Filtered := True;\n"
                                              "Query1.Open;")
                                   .arg(search));
    // The form is built directly and never shown. It must exist before the event is executed,
    // since the script works on its Query1.
    auto *form = new TNullForm(nullptr, cell);
    // Destroys the form at the end of the test, before cleanup deletes the cell it was made for.
    std::unique_ptr<TNullForm> owned(form);
    form->Query1->SetDatabaseName(QStringLiteral("aq"));
    form->Query1->SetSQL({QStringLiteral("select name, city from people")});
    QCOMPARE(form->DataSource7->DataSet(), static_cast<TDataSet *>(form->Query1));
    ScriptedAnswers answers;
    cell->ExecuteEvent(QStringLiteral("Search.OnClick"));
    QCOMPARE(answers.askedContexts(), QStringList());
    QVERIFY(form->Query1->Active());
    QStringList found;
    // Walks the query the way a grid would, so records held back by the filter do not turn up.
    for (form->Query1->First(); !form->Query1->Eof(); form->Query1->Next())
        found << form->Query1->FieldByName(QStringLiteral("name"))->AsString();
    QCOMPARE(found, names);
}

// The test class is declared in this source file, so its meta-object code has to be included here
// after it.
QTEST_MAIN(tst_TNullForm)
#include "tst_TNullForm.moc"
