/*
 * Tests three free functions through plain values: fitColumns takes widths and returns widths,
 * orderBy takes SQL and returns SQL, and findIndexFor picks from a list of index definitions. None
 * of them needs a window or a database, which is why the program runs without a GUI. The only
 * state between calls is the counter that the caller hands to fitColumns, which decides where
 * left-over pixels go.
 */
#include "platform/widgets/db/GridFit.h"
#include "platform/widgets/db/IndexChoice.h"
#include "platform/widgets/db/SortSql.h"
#include "platform/data/TIndexDefs.h"

#include <QtTest/QTest>

#include <QtCore/QSet>

#include <algorithm>
#include <numeric>

using qiv::controls::ColumnFit;

// The pure rules of the grid: fitting columns to the client width, rewriting ORDER BY and choosing
// a table index for a title click.
class tst_GridFit : public QObject
{
    Q_OBJECT

private slots:
    void columnsEndAtTheClientEdge_data();
    void columnsEndAtTheClientEdge();
    void remainderRotatesBetweenCalls();
    void nothingChangesWithoutWidthToScale();
    void columnBeforeFirstGivesUpRoom();
    void orderByRewrite_data();
    void orderByRewrite();
    void indexChoice_data();
    void indexChoice();
};

void tst_GridFit::columnsEndAtTheClientEdge_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("indicator");
    QTest::addColumn<int>("client");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("double") << QList<int>{50, 50, 100} << 0 << 0 << 0 << 400 << QList<int>{100, 100, 200};
    QTest::newRow("shrink") << QList<int>{200, 200} << 0 << 0 << 0 << 200 << QList<int>{100, 100};
    // The indicator takes 1 + 11 = 12 of the 300 pixels and the two column lines take 2, which
    // leaves 286 = 142 + 144.
    QTest::newRow("lines and indicator") << QList<int>{60, 60} << 0 << 1 << 1 << 300 << QList<int>{142, 144};
    // The column before First keeps its 50 pixels; the other two share the remaining 200.
    QTest::newRow("from the second") << QList<int>{50, 50, 50} << 1 << 0 << 0 << 250 << QList<int>{50, 100, 100};
}

void tst_GridFit::columnsEndAtTheClientEdge()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, first);
    QFETCH(int, lineWidth);
    QFETCH(int, indicator);
    QFETCH(int, client);
    QFETCH(QList<int>, expected);
    int counter = 0;
    // In ColumnFit the client width comes before the indicator, the reverse of the order in the
    // data table. Both are ints, so the compiler would not notice a swap.
    const QList<int> fitted = qiv::controls::fitColumns({widths, first, lineWidth, client, indicator}, counter);
    // Which column receives a left-over pixel depends on the counter, so the widths are compared
    // as sorted lists. The expected values therefore fix the sizes, not their positions.
    QList<int> sorted = fitted;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(sorted, expected);
    // Each column brings one line with it. Widths and lines together must fill the client area
    // exactly, less the indicator column when there is one.
    const int used = std::accumulate(fitted.begin(), fitted.end(), 0) + lineWidth * int(fitted.size());
    QCOMPARE(used, client - (lineWidth + 11) * indicator);
}

void tst_GridFit::remainderRotatesBetweenCalls()
{
    // Three columns of 100 in 301 pixels: one of them takes the extra pixel, a different one each call.
    const ColumnFit fit{{100, 100, 100}, 0, 0, 301, 0};
    // Has to outlive the loop: the function advances it, and a counter reset for each call would
    // widen the same column again.
    int counter = 0;
    QSet<int> widened;
    for (int call = 0; call < 3; ++call) {
        const QList<int> w = qiv::controls::fitColumns(fit, counter);
        QCOMPARE(w[0] + w[1] + w[2], 301);
        for (int i = 0; i < 3; ++i)
            if (w[i] == 101)
                widened.insert(i);
    }
    // Three calls widened three different columns, so no column grows steadily at the cost of the
    // others.
    QCOMPARE(widened.size(), 3);
}

void tst_GridFit::nothingChangesWithoutWidthToScale()
{
    int counter = 0;
    // 100 + 300 already equals 400, so the widths come back as they were and the counter does not
    // move.
    QCOMPARE(qiv::controls::fitColumns({{100, 300}, 0, 0, 400, 0}, counter), (QList<int>{100, 300}));
    QCOMPARE(counter, 0);
    QCOMPARE(qiv::controls::fitColumns({{}, 0, 0, 400, 0}, counter), QList<int>{});
    // Only zero-width columns from First on: nothing to scale.
    QCOMPARE(qiv::controls::fitColumns({{100, 0}, 1, 0, 400, 0}, counter), (QList<int>{100, 0}));
}

void tst_GridFit::columnBeforeFirstGivesUpRoom()
{
    // 380 + 3 columns in 200 pixels: the column before First narrows so the rest keep a pixel each.
    int counter = 0;
    const QList<int> w = qiv::controls::fitColumns({{380, 10, 10, 10}, 1, 0, 200, 0}, counter);
    // 200 less one pixel for each of the three columns after it leaves 197.
    QCOMPARE(w[0], 197);
    QCOMPARE(w[0] + w[1] + w[2] + w[3], 200);
}

void tst_GridFit::orderByRewrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("collation");
    QTest::newRow("appended after a separator")
        << "select * from t" << "NAME" << "select * from t\nORDER BY \"NAME\" ASC" << false << QString();
    // The text already ends in white space, so no second line break is added and the result equals
    // that of the row above.
    QTest::newRow("blank already there") << "select * from t\n" << "NAME" << "select * from t\nORDER BY \"NAME\" ASC"
                                         << false << QString();
    // The unquoted NAME is recognised as the field being sorted, which turns the direction round;
    // the name comes back quoted, and the existing keywords keep their lower case.
    QTest::newRow("ascending becomes descending")
        << "select * from t order by NAME ASC" << "NAME" << "select * from t order by \"NAME\" DESC" << true << QString();
    QTest::newRow("quoted ascending becomes descending")
        << "select * from t ORDER BY \"NAME\" ASC" << "NAME" << "select * from t ORDER BY \"NAME\" DESC" << true << QString();
    QTest::newRow("descending becomes ascending")
        << "select * from t ORDER BY \"NAME\" DESC" << "NAME" << "select * from t ORDER BY \"NAME\" ASC" << false << QString();
    QTest::newRow("other fields replaced")
        << "select * from t ORDER BY A, B DESC" << "C" << "select * from t ORDER BY \"C\" ASC" << false << QString();
    // FULLNAME ends in NAME. A search for the bare text would take it for the same field and
    // answer DESC, whereas a new field must start with ASC.
    QTest::newRow("a longer name is another field")
        << "select * from t ORDER BY FULLNAME ASC" << "NAME" << "select * from t ORDER BY \"NAME\" ASC" << false << QString();
    // Only the last clause belongs to the whole statement; the one inside the parentheses must
    // stay untouched.
    QTest::newRow("outer clause of a subquery")
        << "select * from (select * from t order by a) x order by b" << "c"
        << "select * from (select * from t order by a) x order by \"c\" ASC" << false << QString();
    // A quote inside a quoted SQL name is written twice, so the field a"b has to appear as "a""b".
    QTest::newRow("quote inside a name") << "select 1 as \"a\"\"b\" from t" << "a\"b"
                                         << "select 1 as \"a\"\"b\" from t\nORDER BY \"a\"\"b\" ASC" << false << QString();
    QTest::newRow("chinese name") << "select * from 人员" << "姓名" << "select * from 人员\nORDER BY \"姓名\" ASC"
                                  << false << QString();
    // Begins with a blank because the text is placed directly after the quoted name.
    const QString zh = QStringLiteral(" COLLATE \"zh-x-icu\"");
    QTest::newRow("in a collation") << "select * from 人员" << "姓名"
                                    << "select * from 人员\nORDER BY \"姓名\" COLLATE \"zh-x-icu\" ASC" << false << zh;
    // The collation stands between the name and the direction, and must not hide the current ASC
    // from the toggle.
    QTest::newRow("collated ascending becomes descending")
        << "select * from t ORDER BY \"NAME\" COLLATE \"zh-x-icu\" ASC" << "NAME"
        << "select * from t ORDER BY \"NAME\" COLLATE \"zh-x-icu\" DESC" << true << zh;
    QTest::newRow("collated descending becomes ascending")
        << "select * from t ORDER BY \"NAME\" COLLATE \"zh-x-icu\" DESC" << "NAME"
        << "select * from t ORDER BY \"NAME\" COLLATE \"zh-x-icu\" ASC" << false << zh;
}

void tst_GridFit::orderByRewrite()
{
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QFETCH(bool, descending);
    QFETCH(QString, collation);
    const qiv::controls::SortedSql sorted = qiv::controls::orderBy(sql, field, collation);
    QCOMPARE(sorted.sql, expected);
    QCOMPARE(sorted.descending, descending);
}

void tst_GridFit::indexChoice_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("ascending");
    QTest::newRow("no current index") << "" << "id" << "byId" << true;
    QTest::newRow("same field turns round") << "byId" << "id" << "byIdDesc" << false;
    QTest::newRow("and back") << "byIdDesc" << "id" << "byId" << true;
    QTest::newRow("other field") << "byId" << "name" << "byName" << true;
    // The index on grp;name counts because grp is its first field; amount, in the next row, stands
    // second in name;amount and finds nothing.
    QTest::newRow("field list beginning with it") << "" << "grp" << "byGrpName" << true;
    QTest::newRow("field inside a list does not count") << "" << "amount" << "" << true;
    QTest::newRow("expression index skipped") << "" << "calc" << "" << true;
    // byNameAmount begins with the same field, yet the index on name alone is expected.
    QTest::newRow("case ignored") << "" << "NAME" << "byName" << true;
    // byGrpName is already current and no other index begins with grp, so there is nothing to turn
    // to and the name is empty.
    QTest::newRow("only index of the current field") << "byGrpName" << "grp" << "" << true;
}

void tst_GridFit::indexChoice()
{
    QFETCH(QString, current);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QFETCH(bool, ascending);
    TIndexDefs defs(nullptr);
    // These definitions are the ones the rows refer to. The id field has an index for each
    // direction, which lets a repeated click alternate between them.
    defs.Add(QStringLiteral("byCalc"), QStringLiteral("calc"), {ixExpression});
    defs.Add(QStringLiteral("byId"), QStringLiteral("id"), {ixPrimary});
    defs.Add(QStringLiteral("byIdDesc"), QStringLiteral("id"), {ixDescending});
    defs.Add(QStringLiteral("byName"), QStringLiteral("name"), {});
    defs.Add(QStringLiteral("byGrpName"), QStringLiteral("grp;name"), {});
    defs.Add(QStringLiteral("byNameAmount"), QStringLiteral("name;amount"), {});
    const qiv::controls::IndexChoice choice = qiv::controls::findIndexFor(defs, current, field);
    QCOMPARE(choice.name, expected);
    // Without a chosen index the direction has no meaning, so it is not compared.
    if (!expected.isEmpty())
        QCOMPARE(choice.ascending, ascending);
}

QTEST_GUILESS_MAIN(tst_GridFit)
#include "tst_GridFit.moc"
