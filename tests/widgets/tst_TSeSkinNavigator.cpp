/*
 * Checks a database navigator bar and a hook that reports its button states, using a small
 * "people" table opened afresh for each test. The data set's position and state decide which
 * buttons are enabled. A click runs BeforeAction, the data set action and OnClick, and the tests
 * read the outcome from the table, the callbacks or the SQL database. Layout tests show the
 * navigator first, because only then does it lay out at once. Hook tests attach a TDBNavHook to a
 * navigator and collect what it passes to OnBtnEnabledChanged.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/db/TDBNavHook.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>

using qiv::test::NavFixture;
using Nav = TSeSkinNavigator;
using namespace DBNav;

// Two sets of similar names are in use. Unqualified ones such as nbFirst are combined with | into
// a TButtonSet, while Nav::nbFirst and its like are button positions from 0 to 9, as passed to
// button() and BtnClick.
class tst_TSeSkinNavigator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTenButtonsAndDefaultHints();
    void widthRoundsToWholeButtons_data();
    void widthRoundsToWholeButtons();
    void alignedSpreadsSparePixels();
    void noVisibleButtonCountsOne();
    void hiddenButtonsSitBeyondTheRightEdge();
    void buttonStatesFollowTheDataSet();
    void emptyModifiableDataSetOffersInsertNotDelete();
    void disabledNavigatorDisablesAllButtons();
    void clicksPerformActionsAndReport();
    void clickWithoutDataSourceStillReports();
    void declinedDeleteKeepsRecord();
    void failingActionSkipsOnClick();
    void customHintsReplaceDefaults();
    void heldNextRepeatsUntilReleased();
    void arrowKeysMoveFocusAndSpaceClicks();
    void streamsPublishedPropertiesButNoButtons();

    void hookReportsEveryButtonOnceInOrder();
    void hookReportsEnabledChanges();
    void hookSetTwiceHooksOnce();

private:
    std::unique_ptr<NavFixture> m_db;
    std::unique_ptr<QObject> m_owner;
    TTable *m_table = nullptr;
};

// The expected ids and counts in the tests rely on four people being there, with the table
// standing on the first after opening.
void tst_TSeSkinNavigator::init()
{
    m_db = std::make_unique<NavFixture>();
    m_db->createPeople();
    m_owner = std::make_unique<QObject>();
    m_table = m_db->openTable(QStringLiteral("people"), m_owner.get());
}

// Releases in the reverse order of init, so what hangs on m_owner goes while the database fixture
// still exists. Navigators are local to the tests and are gone by now.
void tst_TSeSkinNavigator::cleanup()
{
    m_owner.reset();
    m_db.reset();
}

void tst_TSeSkinNavigator::startsWithTenButtonsAndDefaultHints()
{
    Nav nav;
    QCOMPARE(nav.size(), QSize(240, 25)); // 241 rounded to whole buttons of 24
    // Ten low bits set, one for each button.
    QCOMPARE(nav.VisibleButtons(), TButtonSet(0x3FF));
    QVERIFY(nav.ConfirmDelete());
    QVERIFY(!nav.TabStop());
    const QStringList hints = {"第一条", "上一条", "下一条", "最后一条", "新建", "删除", "编辑", "保存", "不保存", "刷新"};
    for (int i = 0; i < Nav::ButtonCount; ++i) {
        QCOMPARE(nav.button(Nav::TSeSkinNavigateBtn(i))->toolTip(), hints[i]);
        // Without a data source no button has anything to act on, so they start disabled.
        QVERIFY(!nav.button(Nav::TSeSkinNavigateBtn(i))->isEnabled());
        QVERIFY(!nav.button(Nav::TSeSkinNavigateBtn(i))->icon().isNull());
    }
    QVERIFY(nav.button(Nav::nbNext)->allowsRepeat());
    QVERIFY(nav.button(Nav::nbPrior)->allowsRepeat());
    QVERIFY(!nav.button(Nav::nbLast)->allowsRepeat());
}

// Three buttons are visible, so the width becomes three times the whole part of a third: 100 gives
// 3 * 33 = 99 and 200 gives 3 * 66 = 198. For 50 the share would be 16, below the smallest button
// width of 20, so the result is 60.
void tst_TSeSkinNavigator::widthRoundsToWholeButtons_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    QTest::newRow("100") << 100 << 99;
    QTest::newRow("200") << 200 << 198;
    QTest::newRow("50") << 50 << 60;
}

void tst_TSeSkinNavigator::widthRoundsToWholeButtons()
{
    QFETCH(int, width);
    QFETCH(int, expected);
    Nav nav;
    nav.show(); // a shown navigator lays out at once
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    nav.SetVisibleButtons(nbFirst | nbNext | nbLast);
    nav.SetBounds(0, 0, width, 10);
    QCOMPARE(nav.width(), expected);
    // The height asked for was 10; 18 is the least the navigator accepts.
    QCOMPARE(nav.height(), 18);
    QCOMPARE(nav.button(Nav::nbNext)->width(), expected / 3);
    // A plain resize must end in the same width as SetBounds.
    nav.resize(width, 25);
    QCOMPARE(nav.width(), expected);
}

// An aligned navigator keeps the width it is given and does not round it. Of 100 pixels, three
// buttons take 33 each, and the one left over goes to the middle button, which moves the last one
// to 33 + 34 = 67.
void tst_TSeSkinNavigator::alignedSpreadsSparePixels()
{
    Nav nav;
    nav.show(); // a shown navigator lays out at once
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    nav.SetAlign(Nav::alTop);
    nav.SetVisibleButtons(nbFirst | nbNext | nbLast);
    nav.resize(100, 25);
    QCOMPARE(nav.width(), 100);
    QCOMPARE(nav.button(Nav::nbFirst)->geometry(), QRect(0, 0, 33, 25));
    QCOMPARE(nav.button(Nav::nbNext)->geometry(), QRect(33, 0, 34, 25));
    QCOMPARE(nav.button(Nav::nbLast)->geometry(), QRect(67, 0, 33, 25));
}

// With nothing visible the width is still worked out for one button, which also avoids dividing by
// zero. A size of 5 x 5 then grows to the minimum of 20 x 18.
void tst_TSeSkinNavigator::noVisibleButtonCountsOne()
{
    Nav nav;
    nav.show(); // a shown navigator lays out at once
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    nav.SetVisibleButtons({});
    nav.resize(5, 5);
    QCOMPARE(nav.size(), QSize(20, 18));
    for (int i = 0; i < Nav::ButtonCount; ++i)
        QVERIFY(nav.button(Nav::TSeSkinNavigateBtn(i))->x() > nav.width());
}

void tst_TSeSkinNavigator::hiddenButtonsSitBeyondTheRightEdge()
{
    Nav nav;
    nav.show(); // a shown navigator lays out at once
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    nav.SetVisibleButtons(nbPrior | nbNext);
    nav.resize(80, 20);
    QCOMPARE(nav.button(Nav::nbPrior)->geometry(), QRect(0, 0, 40, 20));
    QCOMPARE(nav.button(Nav::nbNext)->geometry(), QRect(40, 0, 40, 20));
    // One pixel past the width of 80. The button is also hidden, as the next check shows.
    QCOMPARE(nav.button(Nav::nbFirst)->x(), 81);
    QVERIFY(!nav.button(Nav::nbFirst)->isVisibleTo(&nav));
}

void tst_TSeSkinNavigator::buttonStatesFollowTheDataSet()
{
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    QVERIFY(!nav.button(Nav::nbFirst)->isEnabled());
    QVERIFY(!nav.button(Nav::nbPrior)->isEnabled());
    QVERIFY(nav.button(Nav::nbNext)->isEnabled());
    QVERIFY(nav.button(Nav::nbDelete)->isEnabled());
    QVERIFY(nav.button(Nav::nbEdit)->isEnabled());
    QVERIFY(!nav.button(Nav::nbPost)->isEnabled());
    // Moving the table directly, not through the navigator, must still update the buttons.
    m_table->Last();
    QVERIFY(nav.button(Nav::nbFirst)->isEnabled());
    QVERIFY(!nav.button(Nav::nbLast)->isEnabled());
    m_table->Edit();
    // Edit mode swaps the roles: edit goes off while post and cancel come on.
    QVERIFY(!nav.button(Nav::nbEdit)->isEnabled());
    QVERIFY(nav.button(Nav::nbPost)->isEnabled());
    QVERIFY(nav.button(Nav::nbCancel)->isEnabled());
    m_table->Cancel();
    // A closed data set counts like none at all, although the data source is still attached.
    m_table->Close();
    for (int i = 0; i < Nav::ButtonCount; ++i)
        QVERIFY(!nav.button(Nav::TSeSkinNavigateBtn(i))->isEnabled());
}

void tst_TSeSkinNavigator::emptyModifiableDataSetOffersInsertNotDelete()
{
    m_db->exec(QStringLiteral("DELETE FROM people"));
    // The rows were deleted by SQL behind the table's back, so it has to read again before it
    // knows it is empty.
    m_table->Refresh();
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    QVERIFY(!nav.button(Nav::nbDelete)->isEnabled());
    QVERIFY(nav.button(Nav::nbInsert)->isEnabled());
}

void tst_TSeSkinNavigator::disabledNavigatorDisablesAllButtons()
{
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    nav.setEnabled(false);
    QVERIFY(!nav.button(Nav::nbNext)->isEnabled());
    nav.setEnabled(true);
    QVERIFY(nav.button(Nav::nbNext)->isEnabled());
    // Enabling again must work the states out from the data set, not switch all buttons on. The
    // table is on its first record, so prior stays off.
    QVERIFY(!nav.button(Nav::nbPrior)->isEnabled());
}

void tst_TSeSkinNavigator::clicksPerformActionsAndReport()
{
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    QStringList calls;
    nav.BeforeAction = [&](QObject *, Nav::TSeSkinNavigateBtn b) { calls << QStringLiteral("before%1").arg(b); };
    nav.OnClick = [&](QObject *, Nav::TSeSkinNavigateBtn b) { calls << QStringLiteral("click%1").arg(b); };
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    QTest::mouseClick(nav.button(Nav::nbLast), Qt::LeftButton);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
    QTest::mouseClick(nav.button(Nav::nbEdit), Qt::LeftButton);
    QCOMPARE(m_table->State(), dsEdit);
    QTest::mouseClick(nav.button(Nav::nbCancel), Qt::LeftButton);
    QCOMPARE(m_table->State(), dsBrowse);
    // The numbers are button positions: last is 3, edit 6 and cancel 8. Each click gives the
    // "before" report first and the "click" report second.
    QCOMPARE(calls, QStringList({"before3", "click3", "before6", "click6", "before8", "click8"}));
}

void tst_TSeSkinNavigator::clickWithoutDataSourceStillReports()
{
    Nav nav;
    int clicks = 0;
    int before = 0;
    nav.OnClick = [&](QObject *, Nav::TSeSkinNavigateBtn) { ++clicks; };
    nav.BeforeAction = [&](QObject *, Nav::TSeSkinNavigateBtn) { ++before; };
    // Called directly, because a mouse click on a disabled button would not get through. With no
    // data set there is no action to announce, so BeforeAction stays silent, but OnClick still
    // comes.
    nav.BtnClick(Nav::nbNext);
    QCOMPARE(clicks, 1);
    QCOMPARE(before, 0);
}

void tst_TSeSkinNavigator::declinedDeleteKeepsRecord()
{
    qiv::ui::ScriptedAnswers answers;
    // Answers are used up in order: the first delete is cancelled and leaves four rows, the second
    // is confirmed and leaves three. ConfirmDelete is not set here because it is on by default.
    answers.answer(QStringLiteral("skinnav.confirmDelete"), qiv::ui::IDCANCEL);
    answers.answer(QStringLiteral("skinnav.confirmDelete"), qiv::ui::IDOK);
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    nav.BtnClick(Nav::nbDelete);
    QCOMPARE(answers.asked().first().text, QStringLiteral("Delete record?"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 4);
    nav.BtnClick(Nav::nbDelete);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 3);
}

void tst_TSeSkinNavigator::failingActionSkipsOnClick()
{
    m_db->exec(QStringLiteral("CREATE TABLE strict (id INTEGER PRIMARY KEY, name VARCHAR(10) NOT NULL)"));
    // Declared before the navigator, so the navigator is destroyed first and never outlives this
    // owner.
    QObject owner;
    TTable *strict = m_db->openTable(QStringLiteral("strict"), &owner);
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(strict));
    int clicks = 0;
    nav.OnClick = [&](QObject *, Nav::TSeSkinNavigateBtn) { ++clicks; };
    // The new record has no name, and the column is NOT NULL, so posting it must fail.
    strict->Insert();
    // A direct call lets the exception reach the caller, and OnClick is passed over because the
    // action did not finish.
    QVERIFY_THROWS_EXCEPTION(std::exception, nav.BtnClick(Nav::nbPost));
    QCOMPARE(clicks, 0);

    qiv::ui::ScriptedAnswers answers;
    // On a real mouse click the error does not reach the test. It turns up as a question with the
    // context "exception", which needs an answer ready beforehand.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    QTest::mouseClick(nav.button(Nav::nbPost), Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), QStringList{"exception"});
    // The failed post leaves the record in insert mode, so the entry is not lost.
    QCOMPARE(strict->State(), dsInsert);
}

void tst_TSeSkinNavigator::customHintsReplaceDefaults()
{
    Nav nav;
    // An empty entry means the default hint for that position, while Hints() still returns the
    // list as it was set, with both entries.
    nav.SetHints({QString(), QStringLiteral("往前")});
    QCOMPARE(nav.button(Nav::nbFirst)->toolTip(), QStringLiteral("第一条"));
    QCOMPARE(nav.button(Nav::nbPrior)->toolTip(), QStringLiteral("往前"));
    QCOMPARE(nav.Hints().size(), 2);
    nav.SetHints(Nav::defaultHints());
    // A list equal to the defaults is kept as no custom hints at all.
    QVERIFY(nav.Hints().isEmpty());
    QCOMPARE(nav.button(Nav::nbPrior)->toolTip(), QStringLiteral("上一条"));
}

void tst_TSeSkinNavigator::heldNextRepeatsUntilReleased()
{
    // Adds ids 5 to 60. With only four rows the table would stop at id 4 by itself, and the
    // comparison at the end could not tell a released button from one still repeating.
    m_db->exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM s WHERE i < 60) "
                              "INSERT INTO people (id, name) SELECT i, 'n' FROM s"));
    m_table->Refresh();
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    QTest::mousePress(nav.button(Nav::nbNext), Qt::LeftButton);
    // Getting from id 1 to 4 takes three steps from a single press, so the button must be
    // repeating. The macro runs the event loop while it waits, which lets the repeat timer fire.
    QTRY_VERIFY(m_table->FieldByName(QStringLiteral("id"))->AsInteger() >= 4);
    QTest::mouseRelease(nav.button(Nav::nbNext), Qt::LeftButton);
    const int stopped = m_table->FieldByName(QStringLiteral("id"))->AsInteger();
    // Leaves time for a repeat that was not stopped to move the table on.
    QTest::qWait(300);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), stopped);
}

void tst_TSeSkinNavigator::arrowKeysMoveFocusAndSpaceClicks()
{
    Nav nav;
    // Needed for keyboard use, as TabStop is off by default.
    nav.SetTabStop(true);
    nav.SetVisibleButtons(nbFirst | nbNext | nbLast);
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    nav.setFocus();
    QTRY_VERIFY(nav.hasFocus());
    QTest::keyClick(&nav, Qt::Key_Left);
    // Left at the first button has nowhere to go and stays.
    QCOMPARE(nav.FocusedButton(), Nav::nbFirst);
    QTest::keyClick(&nav, Qt::Key_Right);
    QCOMPARE(nav.FocusedButton(), Nav::nbNext); // prior is hidden
    QTest::keyClick(&nav, Qt::Key_Space);
    // Space pressed the focused next button and moved the table from id 1 to 2.
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    QTest::keyClick(&nav, Qt::Key_Right);
    // One step more than there are buttons, to show that the focus stops at the last one and does
    // not wrap round.
    QTest::keyClick(&nav, Qt::Key_Right);
    QCOMPARE(nav.FocusedButton(), Nav::nbLast);
    QTest::mousePress(nav.button(Nav::nbFirst), Qt::LeftButton);
    // Focus moves on the press already, before the release that completes the click.
    QCOMPARE(nav.FocusedButton(), Nav::nbFirst);
    QTest::mouseRelease(nav.button(Nav::nbFirst), Qt::LeftButton);
}

void tst_TSeSkinNavigator::streamsPublishedPropertiesButNoButtons()
{
    Nav nav;
    nav.setObjectName(QStringLiteral("SeSkinNavigator1"));
    nav.SetVisibleButtons(nbFirst | nbLast | nbRefresh);
    nav.SetHints({QStringLiteral("头")});
    nav.SetConfirmDelete(false);
    nav.SetFlat(true);
    const auto copy = qiv::test::streamCopy(&nav);
    auto *read = qobject_cast<Nav *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->VisibleButtons(), nbFirst | nbLast | nbRefresh);
    QCOMPARE(read->Hints(), QStringList{"头"});
    QVERIFY(!read->ConfirmDelete());
    QVERIFY(read->Flat());
    // The copy makes its own ten buttons when it is built. If the stream carried buttons as well,
    // more than ten would be found.
    QCOMPARE(read->findChildren<TSeSkinNavButton *>().size(), Nav::ButtonCount);
}

void tst_TSeSkinNavigator::hookReportsEveryButtonOnceInOrder()
{
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    TDBNavHook hook;
    QList<int> order;
    QList<bool> states;
    // Set before SetNavigator, since attaching reports the current state of the buttons straight
    // away. A failed QCOMPARE in here leaves only the lambda, so the test body would carry on.
    hook.OnBtnEnabledChanged = [&](TSeSkinNavButton *b, Nav::TSeSkinNavigateBtn index, bool enabled) {
        QCOMPARE(b->Index(), int(index));
        order << index;
        states << enabled;
    };
    hook.SetNavigator(&nav);
    QCOMPARE(order, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The table is on the first of several records in browse mode: first and prior are off, next
    // to edit are on, post and cancel are off, refresh is on.
    QCOMPARE(states, QList<bool>({false, false, true, true, true, true, true, false, false, true}));
}

void tst_TSeSkinNavigator::hookReportsEnabledChanges()
{
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    TDBNavHook hook;
    hook.SetNavigator(&nav);
    QList<QPair<int, bool>> changes;
    // Set after attaching, so the ten opening reports are not collected and the list holds changes
    // only.
    hook.OnBtnEnabledChanged = [&](TSeSkinNavButton *, Nav::TSeSkinNavigateBtn index, bool enabled) {
        changes << qMakePair(int(index), enabled);
    };
    m_table->Edit();
    QVERIFY(changes.contains(qMakePair(int(Nav::nbPost), true)));
    QVERIFY(changes.contains(qMakePair(int(Nav::nbEdit), false)));
    changes.clear();
    // Detaching must end the reports. The Cancel that follows does change buttons, so an empty
    // list shows that the hook let go.
    hook.SetNavigator(nullptr);
    m_table->Cancel();
    QVERIFY(changes.isEmpty());
}

void tst_TSeSkinNavigator::hookSetTwiceHooksOnce()
{
    Nav nav;
    TDBNavHook hook;
    int reports = 0;
    hook.OnBtnEnabledChanged = [&](TSeSkinNavButton *, Nav::TSeSkinNavigateBtn, bool) { ++reports; };
    hook.SetNavigator(&nav);
    hook.SetNavigator(&nav);
    // Setting the same navigator again must not repeat the opening reports, or there would be 20.
    QCOMPARE(reports, 10);
    reports = 0;
    nav.SetDataSource(NavFixture::sourceFor(m_table));
    QCOMPARE(reports, 6); // next, last, insert, delete, edit and refresh came on, each reported once
}

QTEST_MAIN(tst_TSeSkinNavigator)
#include "tst_TSeSkinNavigator.moc"
