/*
 * Tests a database navigator that can lay its buttons out from right to left. Mirroring reverses
 * the x positions of the visible buttons and swaps the pictures for first and last and for prior
 * and next, while each button keeps its index. Positions are read through orderLeftToRight(); the
 * later tests check that clicks reach the data set and that the mode survives streaming.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/db/TBiDiDBNavigator.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>

using qiv::test::NavFixture;
using Nav = TBiDiDBNavigator;
using namespace DBNav;

class tst_TBiDiDBNavigator : public QObject
{
    Q_OBJECT

private slots:
    void rightToLeftMirrorsButtonsAndGlyphs();
    void switchingBackRestoresOrderAndGlyphs();
    void mirrorReversesOnlyVisibleButtons();
    void resizeKeepsRightToLeftOrder();
    void glyphPropertiesReachTheButtons();
    void buttonsFollowAndMoveTheDataSet();
    void streamsPublishedProperties();

private:
    static QList<int> orderLeftToRight(const Nav &nav);
};

// Pairs each visible button's x with its index and sorts by x, so the result is the indexes as
// seen from the left: 0 to 9 normally, 9 to 0 when mirrored.
QList<int> tst_TBiDiDBNavigator::orderLeftToRight(const Nav &nav)
{
    QList<QPair<int, int>> byX;
    for (int i = 0; i < qiv::controls::kNavButtonCount; ++i) {
        // Hidden buttons are not moved by mirroring, so their x would put them in a wrong place.
        if (qiv::controls::navButtonVisible(nav.VisibleButtons(), i))
            byX << qMakePair(nav.button(Nav::TNavigateBtn(i))->x(), i);
    }
    std::sort(byX.begin(), byX.end());
    QList<int> order;
    for (const auto &p : byX)
        order << p.second;
    return order;
}

void tst_TBiDiDBNavigator::rightToLeftMirrorsButtonsAndGlyphs()
{
    Nav nav;
    QCOMPARE(nav.color(), 0xFFFFFF);
    QVERIFY(nav.ParentBiDiMode());
    // Kept from before the switch, to be compared with the swapped pictures: first with last,
    // prior with next.
    const QImage first = nav.GlyphFirst();
    const QImage prior = nav.GlyphPrior();
    const QImage last = nav.GlyphLast();
    QVERIFY(!nav.mirrored());
    nav.SetBiDiMode(Nav::bdRightToLeft);
    QVERIFY(nav.mirrored());
    QCOMPARE(orderLeftToRight(nav), QList<int>({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    QCOMPARE(nav.GlyphFirst(), last);
    QCOMPARE(nav.GlyphLast(), first);
    QCOMPARE(nav.GlyphNext(), prior);
    QCOMPARE(nav.button(Nav::nbInsert)->layoutDirection(), Qt::RightToLeft);
}

void tst_TBiDiDBNavigator::switchingBackRestoresOrderAndGlyphs()
{
    Nav nav;
    const QImage first = nav.GlyphFirst();
    const QImage next = nav.GlyphNext();
    nav.SetBiDiMode(Nav::bdRightToLeft);
    nav.SetBiDiMode(Nav::bdLeftToRight);
    QVERIFY(!nav.mirrored());
    QCOMPARE(orderLeftToRight(nav), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(nav.GlyphFirst(), first);
    QCOMPARE(nav.GlyphNext(), next);
}

void tst_TBiDiDBNavigator::mirrorReversesOnlyVisibleButtons()
{
    Nav nav;
    // These unqualified names are flags joined with |, while Nav::nbLast and the like are button
    // indexes. The four flags stand for indexes 0, 2, 7 and 9.
    nav.SetVisibleButtons(nbFirst | nbNext | nbPost | nbRefresh);
    const int hiddenX = nav.button(Nav::nbLast)->x();
    nav.mirror();
    QCOMPARE(orderLeftToRight(nav), QList<int>({9, 7, 2, 0}));
    QCOMPARE(nav.button(Nav::nbLast)->x(), hiddenX);
    QCOMPARE(nav.button(Nav::nbRefresh)->x(), 0);
}

void tst_TBiDiDBNavigator::resizeKeepsRightToLeftOrder()
{
    Nav nav;
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    nav.SetBiDiMode(Nav::bdRightToLeft);
    nav.resize(400, 30);
    // A shown window may take its new size later, so this waits for it.
    QTRY_COMPARE(nav.width(), 400);
    QVERIFY(nav.mirrored());
    QCOMPARE(nav.button(Nav::nbRefresh)->x(), 0);
    // QRect::right() is left + width - 1, so the last pixel of a navigator 400 wide is 399.
    QCOMPARE(nav.button(Nav::nbFirst)->geometry().right(), 399);
}

void tst_TBiDiDBNavigator::glyphPropertiesReachTheButtons()
{
    Nav nav;
    QImage glyph(20, 10, QImage::Format_ARGB32);
    glyph.fill(Qt::green);
    nav.setProperty("GlyphEdit", glyph);
    QCOMPARE(nav.button(Nav::nbEdit)->Glyph(), glyph);
    QCOMPARE(nav.property("GlyphEdit").value<QImage>(), glyph);
}

void tst_TBiDiDBNavigator::buttonsFollowAndMoveTheDataSet()
{
    NavFixture db;
    db.createPeople();
    // Locals go in reverse order: the navigator first, then the owner the table was opened with,
    // then the database.
    QObject owner;
    TTable *table = db.openTable(QStringLiteral("people"), &owner);
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(table));
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    QVERIFY(!nav.button(Nav::nbPrior)->isEnabled());
    QTest::mouseClick(nav.button(Nav::nbLast), Qt::LeftButton);
    QCOMPARE(table->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
    QVERIFY(!nav.button(Nav::nbNext)->isEnabled());
    qiv::ui::ScriptedAnswers answers;
    // The answer is set before the click, because the question comes up while the click is
    // handled. Cancel must leave all 4 rows in place.
    answers.answer(QStringLiteral("dbnavigator.confirmDelete"), qiv::ui::IDCANCEL);
    QTest::mouseClick(nav.button(Nav::nbDelete), Qt::LeftButton);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 4);
    QCOMPARE(answers.asked().first().text, QStringLiteral("Delete record?"));
}

void tst_TBiDiDBNavigator::streamsPublishedProperties()
{
    Nav nav;
    nav.setObjectName(QStringLiteral("BiDiDBNavigator1"));
    nav.setColor(0x00FF00);
    nav.SetBiDiMode(Nav::bdRightToLeft);
    nav.SetVisibleButtons(nbFirst | nbLast);
    const auto copy = qiv::test::streamCopy(&nav);
    auto *read = qobject_cast<Nav *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->color(), 0x00FF00);
    QCOMPARE(read->BiDiMode(), Nav::bdRightToLeft);
    QCOMPARE(read->VisibleButtons(), nbFirst | nbLast);
    // Nothing sets the direction on the copy by hand; reading the stored mode has to mirror it.
    QVERIFY(read->mirrored());
}

QTEST_MAIN(tst_TBiDiDBNavigator)
#include "tst_TBiDiDBNavigator.moc"
