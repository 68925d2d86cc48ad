/*
 * Checks how a cell's field properties are merged with the field names of a dictionary. Lists are
 * written as short strings that fillProps() turns into properties and entriesOf() turns back, so
 * order and selection are compared in one step. mergeFieldProps() rebuilds its target list from
 * copies, while addMissingFields() leaves the entries already there and appends the rest.
 */
#include "tests/design-tools/FieldGrid_helper.h"

#include "design-tools/FieldPropMerge.h"

#include "core/TFieldProp.h"

#include <QtTest/QTest>

#include <memory>

namespace {

// "name" is a selected property, "-name" one that is not.
void fillProps(TFieldPropList &list, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const bool selected = !entry.startsWith(QLatin1Char('-'));
        auto prop = std::make_unique<TFieldProp>(selected ? entry : entry.mid(1));
        prop->SetSELECTED(selected);
        // release() hands the property over to the list, so nothing here deletes it.
        list.AddProp(prop.release());
    }
}

} // namespace

using qiv::test::entriesOf;

class tst_FieldPropMerge : public QObject
{
    Q_OBJECT
private slots:
    void mergesCellAndDictionary_data();
    void mergesCellAndDictionary();
    void copiesKeepWhatTheCellSet();
    void missingFieldsAreAddedBehindTheList();
};

void tst_FieldPropMerge::mergesCellAndDictionary_data()
{
    QTest::addColumn<QStringList>("cell");
    QTest::addColumn<QStringList>("dictionary");
    QTest::addColumn<bool>("ownTable");
    QTest::addColumn<QStringList>("working");
    // a and c keep the cell's order and selection; b and d, which the dictionary alone has, follow
    // unselected in dictionary order.
    QTest::newRow("cell's fields first, new ones unchosen")
        << QStringList{"a", "c"} << QStringList{"a", "b", "c", "d"} << true << QStringList{"a", "c", "-b", "-d"};
    QTest::newRow("the cell's order wins over the dictionary's")
        << QStringList{"c", "a"} << QStringList{"a", "b", "c"} << true << QStringList{"c", "a", "-b"};
    QTest::newRow("a field gone from the dictionary stays")
        << QStringList{"a", "x", "c"} << QStringList{"a", "c"} << true << QStringList{"a", "x", "c"};
    QTest::newRow("an unchosen field stays unchosen")
        << QStringList{"-a", "c"} << QStringList{"a", "c"} << true << QStringList{"-a", "c"};
    // A and a are two fields: A stays as one the dictionary lacks, and a is appended.
    QTest::newRow("names compare exactly") << QStringList{"A"} << QStringList{"a"} << true << QStringList{"A", "-a"};
    QTest::newRow("a cell without fields takes the dictionary unchosen")
        << QStringList{} << QStringList{"a", "b"} << true << QStringList{"-a", "-b"};
    QTest::newRow("another table: every field chosen, dictionary order")
        << QStringList{"a", "c"} << QStringList{"c", "b"} << false << QStringList{"c", "b"};
    QTest::newRow("no dictionary rows") << QStringList{"a"} << QStringList{} << false << QStringList{};
}

void tst_FieldPropMerge::mergesCellAndDictionary()
{
    QFETCH(QStringList, cell);
    QFETCH(QStringList, dictionary);
    QFETCH(bool, ownTable);
    QFETCH(QStringList, working);
    TFieldPropList cellProps;
    fillProps(cellProps, cell);
    TFieldPropList list;
    // Whatever the list held before goes.
    fillProps(list, {QStringLiteral("stale")});
    // A null cell pointer stands for a dictionary of another table: there is no earlier choice to
    // keep, so its fields all come in selected.
    qiv::designtools::mergeFieldProps(list, ownTable ? &cellProps : nullptr, dictionary);
    QCOMPARE(entriesOf(list), working);
    // The cell keeps its own properties; the list holds copies.
    QCOMPARE(entriesOf(cellProps), cell);
}

void tst_FieldPropMerge::copiesKeepWhatTheCellSet()
{
    TFieldPropList cellProps;
    auto *prop = new TFieldProp(QStringLiteral("qty"));
    // Set apart from their defaults, so a copy built from the name alone would fail below;
    // SELECTED and EDITABLE are left as constructed.
    prop->SetVISIBLE(false);
    prop->SetEVENTNAME(QStringLiteral("PickQty"));
    cellProps.AddProp(prop);
    TFieldPropList list;
    qiv::designtools::mergeFieldProps(list, &cellProps, {QStringLiteral("qty")});
    QCOMPARE(list.Count(), 1);
    const TFieldProp *copy = list.GetProp(0);
    QVERIFY(copy != prop);
    QVERIFY(copy->SELECTED());
    QVERIFY(!copy->VISIBLE());
    QVERIFY(copy->EDITABLE());
    QCOMPARE(copy->EVENTNAME(), QStringLiteral("PickQty"));
}

void tst_FieldPropMerge::missingFieldsAreAddedBehindTheList()
{
    TFieldPropList list;
    fillProps(list, {QStringLiteral("c"), QStringLiteral("-a")});
    list.GetProp(0)->SetVISIBLE(false);
    // a and c are known, a even though it is unselected, so b alone is added; the last argument,
    // false, makes it unselected.
    qiv::designtools::addMissingFields(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, false);
    QCOMPARE(entriesOf(list), (QStringList{"c", "-a", "-b"}));
    // The entries there are the same objects, as they were set.
    QVERIFY(!list.GetProp(0)->VISIBLE());
    list.GetProp(1)->SetSELECTED(true);
    QVERIFY(list.GetProp(1)->VISIBLE());
}

QTEST_MAIN(tst_FieldPropMerge)
#include "tst_FieldPropMerge.moc"
