/*
 * Pins down a text form for lists in which a semicolon ends an item instead of separating two.
 * Literal strings are split, joined and searched, and the results are compared exactly. QtTest
 * fills each table from the slot with the _data suffix before it runs the matching test once per
 * row. The membership rows rest on the same idea of where an item ends as the splitting rows.
 */
#include "users/LinkList.h"

#include <QtTest/QTest>

using namespace qiv::users;

class tst_LinkList : public QObject
{
    Q_OBJECT
private slots:
    void itemsEndAtTheirSemicolon_data();
    void itemsEndAtTheirSemicolon();
    void joinTerminatesEveryItem();
    void membershipIsCaseInsensitiveOnWholeItems_data();
    void membershipIsCaseInsensitiveOnWholeItems();
};

void tst_LinkList::itemsEndAtTheirSemicolon_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("two ids") << QStringLiteral("12;15;") << QStringList{QStringLiteral("12"), QStringLiteral("15")};
    // The b has no semicolon behind it, so one item comes out; an ordinary split at the semicolon
    // would give two.
    QTest::newRow("text after the last is ignored") << QStringLiteral("a;b") << QStringList{QStringLiteral("a")};
    QTest::newRow("leading empty item") << QStringLiteral(";a;") << QStringList{QString(), QStringLiteral("a")};
    // Three semicolons end three items, and the middle one is kept though it is empty.
    QTest::newRow("adjacent semicolons") << QStringLiteral("a;;b;")
                                         << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("no semicolon") << QStringLiteral("LinkControl1") << QStringList{};
    QTest::newRow("chinese names") << QStringLiteral("审核;批准;") << QStringList{QStringLiteral("审核"), QStringLiteral("批准")};
}

void tst_LinkList::itemsEndAtTheirSemicolon()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(splitLinkList(text), items);
}

void tst_LinkList::joinTerminatesEveryItem()
{
    // No items give no text; a lone semicolon would stand for one empty item.
    QCOMPARE(joinLinkList({}), QString());
    QCOMPARE(joinLinkList({QStringLiteral("LinkControl1"), QStringLiteral("LinkControl3")}),
             QStringLiteral("LinkControl1;LinkControl3;"));
    // Joined, these become "12;;15;", so the round trip holds only if the empty middle item
    // survives both ways.
    const QStringList round{QStringLiteral("12"), QString(), QStringLiteral("15")};
    QCOMPARE(splitLinkList(joinLinkList(round)), round);
}

void tst_LinkList::membershipIsCaseInsensitiveOnWholeItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("member");
    QTest::newRow("same case") << QStringLiteral("LinkControl1;LinkControl3;") << QStringLiteral("LinkControl3") << true;
    QTest::newRow("other case") << QStringLiteral("LinkControl1;") << QStringLiteral("linkcontrol1") << true;
    // A plain substring search would find LinkControl1 inside LinkControl12, so whole items must
    // be compared.
    QTest::newRow("part of an item") << QStringLiteral("LinkControl12;") << QStringLiteral("LinkControl1") << false;
    QTest::newRow("unterminated tail") << QStringLiteral("a;b") << QStringLiteral("b") << false;
    // Splitting ";a;" does give an empty item, yet an empty name is not a member, so searching the
    // split items alone would not satisfy this row.
    QTest::newRow("empty item matches nothing") << QStringLiteral(";a;") << QString() << false;
}

void tst_LinkList::membershipIsCaseInsensitiveOnWholeItems()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(bool, member);
    QCOMPARE(linkListContains(text, name), member);
}

QTEST_GUILESS_MAIN(tst_LinkList)
#include "tst_LinkList.moc"
