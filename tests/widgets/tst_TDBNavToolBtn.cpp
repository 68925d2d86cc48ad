/*
 * Checks a tool button that performs one data set action, such as moving, inserting or deleting,
 * chosen by its function. init() gives each test a fresh table of four people with id 1 current;
 * the tests make their own buttons and, where they need the table, bind them through a data
 * source. Control runs both ways: a click acts on the table, and changes in the table enable or
 * disable the button without a call to it. Tests of the delete question queue its answer before
 * the click. Tests that send mouse clicks show the button first, the others call Click().
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/db/TDBNavToolBtn.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>

using qiv::test::NavFixture;
using Btn = TDBNavToolBtn;

class tst_TDBNavToolBtn : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hintAndGlyphFollowFunction_data();
    void hintAndGlyphFollowFunction();
    void withoutDataSourceStaysDisabled();
    void enabledStateFollowsPosition_data();
    void enabledStateFollowsPosition();
    void editingFunctionsFollowState();
    void nextDisabledOnLastAndEnabledAfterMovingBack();
    void clickPerformsFunction_data();
    void clickPerformsFunction();
    void declinedDeleteKeepsRecord();
    void confirmedDeleteRemovesRecord();
    void beforeActionCanStopButAfterActionRuns();
    void closingTheDataSetDisablesIt();
    void removedDataSourceIsDropped();
    void streamsPublishedProperties();

private:
    std::unique_ptr<NavFixture> m_db;
    // Handed to openTable() as the table's owner, since there is no form here. cleanup() destroys
    // it before the database.
    std::unique_ptr<QObject> m_owner;
    TTable *m_table = nullptr;
};

void tst_TDBNavToolBtn::init()
{
    m_db = std::make_unique<NavFixture>();
    m_db->createPeople();
    m_owner = std::make_unique<QObject>();
    m_table = m_db->openTable(QStringLiteral("people"), m_owner.get());
}

void tst_TDBNavToolBtn::cleanup()
{
    m_owner.reset();
    m_db.reset();
}

void tst_TDBNavToolBtn::hintAndGlyphFollowFunction_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("glyph");
    // Both arrays are indexed by the function's number, so their order must follow the enum from
    // nbFirst to nbRefresh: i = 2 pairs Siguiente with 后面. A function added within that range
    // needs an entry at the same place in both, or the loop pairs the wrong names and reads past
    // the end.
    const char *glyphs[] = {"Primero", "Anterior", "Siguiente", "Ultimo", "Nuevo", "Eliminar", "Editar", "Ok", "Cancelar", "Refrescar"};
    const char *hints[] = {"最前", "前面", "后面", "最后", "插入", "删除", "编辑", "保存", "取消", "刷新"};
    for (int i = Btn::nbFirst; i <= Btn::nbRefresh; ++i)
        QTest::newRow(glyphs[i]) << i << QString::fromUtf8(hints[i]) << QString::fromLatin1(glyphs[i]);
}

void tst_TDBNavToolBtn::hintAndGlyphFollowFunction()
{
    QFETCH(int, function);
    QFETCH(QString, hint);
    QFETCH(QString, glyph);
    Btn button;
    button.SetBtnFunction(Btn::TNavigateBtn(function));
    QCOMPARE(button.toolTip(), hint);
    QCOMPARE(button.glyphName(), glyph);
    QVERIFY(!button.icon().isNull());
}

void tst_TDBNavToolBtn::withoutDataSourceStaysDisabled()
{
    Btn button;
    // A new button has this size, is disabled, and asks before it deletes.
    QCOMPARE(button.size(), QSize(53, 43));
    QVERIFY(!button.isEnabled());
    QVERIFY(button.ConfirmDelete());
    // A function alone is not enough: without a data source the button stays disabled.
    button.SetBtnFunction(Btn::nbNext);
    QVERIFY(!button.isEnabled());
}

void tst_TDBNavToolBtn::enabledStateFollowsPosition_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<bool>("atFirst");
    QTest::addColumn<bool>("atLast");
    // atFirst is read with id 1 current, atLast after Last(). From id 1 there is nothing to go
    // back to, so this row is false, then true; next and last are the reverse.
    QTest::newRow("first") << int(Btn::nbFirst) << false << true;
    QTest::newRow("prior") << int(Btn::nbPrior) << false << true;
    QTest::newRow("next") << int(Btn::nbNext) << true << false;
    QTest::newRow("last") << int(Btn::nbLast) << true << false;
    // Delete works on the current record, so both ends of the table allow it.
    QTest::newRow("delete") << int(Btn::nbDelete) << true << true;
}

void tst_TDBNavToolBtn::enabledStateFollowsPosition()
{
    QFETCH(int, function);
    QFETCH(bool, atFirst);
    QFETCH(bool, atLast);
    Btn button;
    button.SetBtnFunction(Btn::TNavigateBtn(function));
    button.SetDataSource(NavFixture::sourceFor(m_table));
    QCOMPARE(button.isEnabled(), atFirst);
    // Only the table is moved here; the button must notice by itself.
    m_table->Last();
    QCOMPARE(button.isEnabled(), atLast);
}

void tst_TDBNavToolBtn::editingFunctionsFollowState()
{
    Btn edit, post, insert;
    edit.SetBtnFunction(Btn::nbEdit);
    post.SetBtnFunction(Btn::nbPost);
    insert.SetBtnFunction(Btn::nbInsert);
    for (Btn *b : {&edit, &post, &insert})
        b->SetDataSource(NavFixture::sourceFor(m_table));
    QVERIFY(edit.isEnabled());
    QVERIFY(!post.isEnabled());
    QVERIFY(insert.isEnabled());
    // Starting an edit swaps the two: edit goes off, and post comes on because there is now
    // something to save. Cancel() swaps them back.
    m_table->Edit();
    QVERIFY(!edit.isEnabled());
    QVERIFY(post.isEnabled());
    m_table->Cancel();
    QVERIFY(edit.isEnabled());
    QVERIFY(!post.isEnabled());
}

void tst_TDBNavToolBtn::nextDisabledOnLastAndEnabledAfterMovingBack()
{
    Btn next;
    next.SetBtnFunction(Btn::nbNext);
    next.SetDataSource(NavFixture::sourceFor(m_table));
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    // Three clicks go from id 1 to id 4, and the fourth, below, finds no further record.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&next, Qt::LeftButton);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
    QTest::mouseClick(&next, Qt::LeftButton); // reaching the end
    QVERIFY(!next.isEnabled());
    // Moving back makes a next record available again, and the button comes on without being
    // touched.
    m_table->Prior();
    QVERIFY(next.isEnabled());
}

void tst_TDBNavToolBtn::clickPerformsFunction_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("state");
    QTest::newRow("last") << int(Btn::nbLast) << 4 << int(dsBrowse);
    QTest::newRow("next") << int(Btn::nbNext) << 3 << int(dsBrowse);
    QTest::newRow("prior") << int(Btn::nbPrior) << 1 << int(dsBrowse);
    QTest::newRow("first") << int(Btn::nbFirst) << 1 << int(dsBrowse);
    QTest::newRow("edit") << int(Btn::nbEdit) << 2 << int(dsEdit);
    // The new record has no id yet, and AsInteger() gives 0 for it.
    QTest::newRow("insert") << int(Btn::nbInsert) << 0 << int(dsInsert);
}

void tst_TDBNavToolBtn::clickPerformsFunction()
{
    QFETCH(int, function);
    QFETCH(int, id);
    QFETCH(int, state);
    // Starts from id 2, so that there is room in both directions: prior gives 1, next gives 3, and
    // edit stays on 2.
    m_table->Next();
    Btn button;
    button.SetBtnFunction(Btn::TNavigateBtn(function));
    button.SetDataSource(NavFixture::sourceFor(m_table));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(int(m_table->State()), state);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), id);
}

void tst_TDBNavToolBtn::declinedDeleteKeepsRecord()
{
    qiv::ui::ScriptedAnswers answers;
    // The answer is queued under the question's key before the click, because the click asks at
    // once and no user is there to reply.
    answers.answer(QStringLiteral("navtoolbtn.confirmDelete"), qiv::ui::IDCANCEL);
    Btn button;
    button.SetBtnFunction(Btn::nbDelete);
    button.SetDataSource(NavFixture::sourceFor(m_table));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("真要删除这条记录吗?"));
    // Counted in the database and not only in the table, so a delete that had reached it would
    // show.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 4);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
}

void tst_TDBNavToolBtn::confirmedDeleteRemovesRecord()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("navtoolbtn.confirmDelete"), qiv::ui::IDOK);
    Btn button;
    button.SetBtnFunction(Btn::nbDelete);
    button.SetDataSource(NavFixture::sourceFor(m_table));
    // Runs the action directly, so the button need not be shown.
    button.Click();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 1")).toInt(), 0);

    // One of the four records is gone. The next click removes another without asking, which leaves
    // two.
    button.SetConfirmDelete(false);
    button.Click(); // no question queued: asking would end the test
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 2);
}

void tst_TDBNavToolBtn::beforeActionCanStopButAfterActionRuns()
{
    Btn button;
    button.SetBtnFunction(Btn::nbLast);
    button.SetDataSource(NavFixture::sourceFor(m_table));
    QStringList calls;
    button.OnClick = [&](QObject *) { calls << QStringLiteral("click"); };
    // operate is passed by reference, and false stops the move: id stays 1 instead of going to 4.
    // AfterAction is called all the same, after OnClick and BeforeAction.
    button.BeforeAction = [&](bool &operate, QObject *) {
        calls << QStringLiteral("before");
        operate = false;
    };
    button.AfterAction = [&](QObject *) { calls << QStringLiteral("after"); };
    button.Click();
    QCOMPARE(calls, QStringList({"click", "before", "after"}));
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
}

void tst_TDBNavToolBtn::closingTheDataSetDisablesIt()
{
    Btn button;
    // Insert is allowed wherever an open table stands, so only closing and opening can switch the
    // button here.
    button.SetBtnFunction(Btn::nbInsert);
    button.SetDataSource(NavFixture::sourceFor(m_table));
    QVERIFY(button.isEnabled());
    m_table->Close();
    QVERIFY(!button.isEnabled());
    m_table->Open();
    QVERIFY(button.isEnabled());
}

void tst_TDBNavToolBtn::removedDataSourceIsDropped()
{
    // Has no owner, as the test deletes it by hand while the button is still bound to it.
    auto *source = new TDataSource;
    source->SetDataSet(m_table);
    Btn button;
    button.SetBtnFunction(Btn::nbInsert);
    button.SetDataSource(source);
    QVERIFY(button.isEnabled());
    delete source;
    // The button does not own its source. It must notice the deletion and drop the pointer, or the
    // calls below would follow one to a destroyed object.
    QCOMPARE(button.DataSource(), nullptr);
    QVERIFY(!button.isEnabled());
    button.Click(); // nothing to act on, and no crash
}

void tst_TDBNavToolBtn::streamsPublishedProperties()
{
    Btn button;
    button.setObjectName(QStringLiteral("btnNext"));
    button.SetBtnFunction(Btn::nbPost);
    // A new button has this set to true, so false in the copy must come from the stream.
    button.SetConfirmDelete(false);
    button.setText(QStringLiteral("保存"));
    const auto copy = qiv::test::streamCopy(&button);
    auto *read = qobject_cast<Btn *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->BtnFunction(), Btn::nbPost);
    QVERIFY(!read->ConfirmDelete());
    QCOMPARE(read->text(), QStringLiteral("保存"));
    // The test sets no hint: this one follows from the streamed nbPost, whose hint is the same
    // word as the text set above.
    QCOMPARE(read->toolTip(), QStringLiteral("保存"));
}

QTEST_MAIN(tst_TDBNavToolBtn)
#include "tst_TDBNavToolBtn.moc"
