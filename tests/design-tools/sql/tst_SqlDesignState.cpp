/*
 * Checks a query design, held as trees of tables and fields plus a condition text, in its two
 * outputs: the SQL lines it builds and the byte stream it is saved as. Small builders make the
 * tree nodes, and a second set writes the stream's values by hand, so expected bytes do not depend
 * on the code being tested. The SQL cases are a table of states and their lines. The stream is
 * compared byte by byte, read back for equality, and then damaged in several ways that must raise
 * a read error.
 */
#include "design-tools/sql/SqlDesignState.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtTest/QTest>

using qiv::designtools::SqlDesignState;
using qiv::designtools::SqlTreeNode;
namespace dt = qiv::designtools;

namespace {

SqlTreeNode table(const QString &name, QList<SqlTreeNode> children = {})
{
    return {name, dt::TableImage, dt::TableState, std::move(children)};
}

SqlTreeNode field(const QString &name)
{
    return {name, dt::FieldImage, dt::FieldState, {}};
}

SqlTreeNode calc(const QString &expression)
{
    return {expression, dt::CalcFieldImage, dt::CalcFieldState, {}};
}

// The image is more than a picture here: it carries the sort direction, ascending, descending or,
// with any plain field image, none.
SqlTreeNode orderField(const QString &name, int image)
{
    return {name, image, dt::OrderFieldState, {}};
}

// The filer's value encoding written out by hand, so the stream is checked against the format
// itself and not against our own writer.
QByteArray int8(qint8 v)
{
    // One marker byte and one value byte: 3 becomes 02 03, and -5 becomes 02 fb.
    return QByteArray("\x02", 1) + char(v);
}

QByteArray int16(qint16 v)
{
    // The low byte comes first: 200 becomes 03 c8 00, and -129 becomes 03 7f ff.
    QByteArray b("\x03", 1);
    b += char(v & 0xff);
    b += char((v >> 8) & 0xff);
    return b;
}

QByteArray int32(qint32 v)
{
    // Low byte first again: 40000 is 9c40 in hex and becomes 04 40 9c 00 00.
    QByteArray b("\x04", 1);
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xff);
    return b;
}

QByteArray str(const QByteArray &bytes)
{
    // Up to 255 bytes the length fits in one byte, so "x" is 06 01 78. The limit counts encoded
    // bytes, not characters.
    if (bytes.size() <= 255)
        return QByteArray("\x06", 1) + char(bytes.size()) + bytes;
    // Longer texts have another marker and a four-byte length: 260 bytes start with 0c 04 01 00
    // 00.
    QByteArray b("\x0c", 1);
    for (int i = 0; i < 4; ++i)
        b += char((bytes.size() >> (8 * i)) & 0xff);
    return b + bytes;
}

} // namespace

class tst_SqlDesignState : public QObject
{
    Q_OBJECT

private slots:
    void buildsSqlFromTree_data();
    void buildsSqlFromTree();
    void streamHasTheFilerBytes();
    void streamRoundTripKeepsEveryNode();
    void damagedStreamIsRefused_data();
    void damagedStreamIsRefused();
};

void tst_SqlDesignState::buildsSqlFromTree_data()
{
    QTest::addColumn<SqlDesignState>("state");
    QTest::addColumn<QStringList>("sql");

    QTest::newRow("empty tree") << SqlDesignState() << QStringList();

    // Without any field there is no Select line. Within a clause, entries end with a comma, and
    // the last one ends with a space instead.
    SqlDesignState tablesOnly;
    tablesOnly.data = {table(QStringLiteral("Orders")), table(QStringLiteral("客户"))};
    QTest::newRow("tables only") << tablesOnly << QStringList{QStringLiteral("From"), QStringLiteral("Orders,"), QStringLiteral("客户 ")};

    SqlDesignState example;
    // Fields get their table's name in front, while a calculated expression is taken as it is.
    example.data = {table(QStringLiteral("Orders"),
                          {field(QStringLiteral("No")), field(QStringLiteral("Total")), calc(QStringLiteral("Total*2"))})};
    example.where = QStringLiteral("Orders.Total>0");
    example.order = {{QStringLiteral("Orders"), dt::TableImage, dt::OrderTableState,
                      {orderField(QStringLiteral("No"), dt::DescendingImage)}}};
    // The table is in the group tree but has no fields below it, so no "Group by" appears.
    example.group = {{QStringLiteral("Orders"), dt::TableImage, dt::GroupTableState, {}}};
    QTest::newRow("ten-line example") << example
                                      << QStringList{QStringLiteral("Select"),    QStringLiteral("Orders.No,"),
                                                     QStringLiteral("Orders.Total,"), QStringLiteral("Total*2 "),
                                                     QStringLiteral("From"),      QStringLiteral("Orders "),
                                                     QStringLiteral("Where"),     QStringLiteral("Orders.Total>0"),
                                                     QStringLiteral("Order by"),  QStringLiteral("Orders.No Desc ")};

    SqlDesignState commaCondition;
    commaCondition.data = {table(QStringLiteral("t"))};
    // Only the comma at the very end is replaced by a space; the one after "(1" belongs to the
    // condition and stays.
    commaCondition.where = QStringLiteral("t.a in (1,\nt.b=2,");
    QTest::newRow("condition ending with a comma")
        << commaCondition
        << QStringList{QStringLiteral("From"), QStringLiteral("t "), QStringLiteral("Where"), QStringLiteral("t.a in (1,"),
                       QStringLiteral("t.b=2 ")};

    SqlDesignState lineBreakAfter = commaCondition;
    // The final line break would otherwise hide the comma: the blank rest has to go first, then
    // the comma before it.
    lineBreakAfter.where = QStringLiteral("t.a=1,\n");
    QTest::newRow("line break after the last condition")
        << lineBreakAfter << QStringList{QStringLiteral("From"), QStringLiteral("t "), QStringLiteral("Where"), QStringLiteral("t.a=1 ")};

    SqlDesignState blankLinesAfter = commaCondition;
    // Blank lines are dropped at the end only. The one in the middle stays as an empty line, and a
    // line of spaces counts as blank.
    blankLinesAfter.where = QStringLiteral("t.a in (1,\n\nt.b=2,\n  \n");
    QTest::newRow("blank lines after the last condition")
        << blankLinesAfter
        << QStringList{QStringLiteral("From"), QStringLiteral("t "), QStringLiteral("Where"), QStringLiteral("t.a in (1,"), QString(),
                       QStringLiteral("t.b=2 ")};

    SqlDesignState onlyBlankLines = commaCondition;
    // Once its blank lines are gone nothing is left of the condition, so the word Where is left
    // out too.
    onlyBlankLines.where = QStringLiteral("\n \n");
    QTest::newRow("a condition of blank lines only") << onlyBlankLines << QStringList{QStringLiteral("From"), QStringLiteral("t ")};

    SqlDesignState directions;
    directions.data = {table(QStringLiteral("t"), {field(QStringLiteral("*"))})};
    directions.order = {{QStringLiteral("t"), dt::TableImage, dt::OrderTableState,
                         {orderField(QStringLiteral("a"), dt::AscendingImage), orderField(QStringLiteral("b"), dt::DescendingImage),
                          orderField(QStringLiteral("c"), dt::FieldImage)}}};
    QTest::newRow("asc, desc and no direction")
        << directions
        << QStringList{QStringLiteral("Select"), QStringLiteral("t.* "), QStringLiteral("From"), QStringLiteral("t "),
                       QStringLiteral("Order by"), QStringLiteral("t.a Asc,"), QStringLiteral("t.b Desc,"), QStringLiteral("t.c ")};

    SqlDesignState grouping;
    // The second table has no selected fields, yet it appears under From and in the grouping.
    // Commas run across tables: "s.区域," is followed by "r.名称 ".
    grouping.data = {table(QStringLiteral("s"), {field(QStringLiteral("区域")), calc(QStringLiteral("sum(s.金额)"))}),
                     table(QStringLiteral("r"))};
    grouping.group = {{QStringLiteral("s"), dt::TableImage, dt::GroupTableState, {field(QStringLiteral("区域"))}},
                      {QStringLiteral("r"), dt::TableImage, dt::GroupTableState, {field(QStringLiteral("名称"))}}};
    QTest::newRow("grouping")
        << grouping
        << QStringList{QStringLiteral("Select"),   QStringLiteral("s.区域,"), QStringLiteral("sum(s.金额) "),
                       QStringLiteral("From"),     QStringLiteral("s,"),      QStringLiteral("r "),
                       QStringLiteral("Group by"), QStringLiteral("s.区域,"), QStringLiteral("r.名称 ")};
}

void tst_SqlDesignState::buildsSqlFromTree()
{
    QFETCH(SqlDesignState, state);
    QFETCH(QStringList, sql);
    QCOMPARE(state.buildSQL(), sql);
}

// Compares the stream with bytes composed by hand, using values picked so that each integer width
// and both text forms occur.
void tst_SqlDesignState::streamHasTheFilerBytes()
{
    const QString longText = QString(130, QChar(0x6570)); // "数" 130 times: 260 bytes
    SqlDesignState state;
    // Integers take the smallest form that holds them: 200 is over 127 and needs two bytes, 40000
    // is over 32767 and needs four, and -129 is just below what one byte holds.
    SqlTreeNode odd{QStringLiteral("表一"), 200, 40000, {{QStringLiteral("x"), -129, dt::FieldState, {}}, calc(longText)}};
    state.data = {odd};
    state.order = {{QStringLiteral("表一"), dt::TableImage, dt::OrderTableState, {}}};
    state.where = QStringLiteral("a=1\n条件");

    const QByteArray gb = qiv::text::toAnsi(QStringLiteral("表一"));
    QCOMPARE(gb.size(), 4);
    QByteArray expected;
    // Data root: one table with two children.
    expected += int8(1);
    // A node is its child count, text, image and state, followed by its children. The count comes
    // first, so a reader knows how many nodes to expect.
    expected += int8(2) + str(gb) + int16(200) + int32(40000);
    expected += int8(0) + str("x") + int16(-129) + int8(3);
    expected += int8(0) + str(qiv::text::toAnsi(longText)) + int8(9) + int8(5);
    // Condition and group roots are empty; the order root has the table.
    expected += int8(0);
    expected += int8(0);
    // The roots are stored in the order data, condition, group, order, each beginning with its
    // number of nodes.
    expected += int8(1) + int8(0) + str(gb) + int8(2) + int8(-5);
    // Line breaks are stored as CR LF, and the last line gets one as well, although the text in
    // memory has none there.
    expected += str(qiv::text::toAnsi(QStringLiteral("a=1\r\n条件\r\n")));

    // Compared as spaced hex, so that a failure shows which byte differs.
    QCOMPARE(state.toBytes().toHex(' '), expected.toHex(' '));
    // Reading must also undo the stored form of the condition, giving back plain line feeds and no
    // break at the end.
    QCOMPARE(SqlDesignState::fromBytes(expected), state);
}

// Covers what the byte test leaves out: a filled condition tree, an empty expression, a view, sort
// directions, and a blank line inside the condition.
void tst_SqlDesignState::streamRoundTripKeepsEveryNode()
{
    SqlDesignState state;
    state.data = {table(QStringLiteral("b"), {field(QStringLiteral("z")), field(QStringLiteral("a")), calc(QString())}),
                  {QStringLiteral("视图"), dt::ViewImage, dt::TableState, {field(QStringLiteral("*"))}}};
    state.condition = {{QStringLiteral("odd"), 1, 7, {}}};
    state.group = {{QStringLiteral("b"), dt::TableImage, dt::GroupTableState, {field(QStringLiteral("a"))}}};
    state.order = {{QStringLiteral("b"), dt::TableImage, dt::OrderTableState,
                    {orderField(QStringLiteral("z"), dt::DescendingImage), orderField(QStringLiteral("a"), dt::AscendingImage)}}};
    state.where = QStringLiteral("b.a like '张%'\n\nand b.z>0");
    QCOMPARE(SqlDesignState::fromBytes(state.toBytes()), state);

    // An empty memo is stored as an empty text and comes back empty.
    const SqlDesignState empty;
    // Even an empty design has all five parts: four counts of zero and an empty text, ten bytes in
    // all.
    QCOMPARE(empty.toBytes(), int8(0) + int8(0) + int8(0) + int8(0) + str(QByteArray()));
    QCOMPARE(SqlDesignState::fromBytes(empty.toBytes()), empty);
}

void tst_SqlDesignState::damagedStreamIsRefused_data()
{
    SqlDesignState state;
    state.data = {table(QStringLiteral("Orders"), {field(QStringLiteral("No"))})};
    state.where = QStringLiteral("Orders.No>1");
    const QByteArray whole = state.toBytes();
    QTest::addColumn<QByteArray>("bytes");
    // The nine bytes are the root count (2), the child count (2), the text's marker and length (2)
    // and "Ord", so the stream ends inside the name "Orders".
    QTest::newRow("cut in a node") << whole.left(9);
    // The stored condition has 11 characters and CR LF, 13 bytes, plus marker and length: 15. This
    // cut removes exactly that text and leaves the trees whole.
    QTest::newRow("cut before the condition") << whole.left(whole.size() - 15);
    // The length still says 13 bytes, but only 10 of them follow.
    QTest::newRow("cut inside the condition") << whole.left(whole.size() - 3);
    QByteArray wrongType = whole;
    wrongType[0] = '\x06'; // a string where the count belongs
    QTest::newRow("string for a count") << wrongType;
    QByteArray deep;
    // Each turn adds a node that announces one child, and the next turn supplies it, so the nodes
    // lie 200 levels deep.
    for (int i = 0; i < 200; ++i)
        deep += int8(1) + str("t") + int8(2) + int8(1);
    QTest::newRow("nesting far too deep") << (int8(1) + deep);
}

// Damage must surface as EReadError and not as a partly filled design.
void tst_SqlDesignState::damagedStreamIsRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(EReadError, SqlDesignState::fromBytes(bytes));
}

// Nothing here uses widgets or a screen, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(tst_SqlDesignState)
#include "tst_SqlDesignState.moc"
