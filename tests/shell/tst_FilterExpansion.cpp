/*
 * Checks how a filter text with placeholders becomes text a dataset can apply. ExpandFilterMacros
 * evaluates the expressions in braces, ExpandFilterParams replaces colon parameters with quoted
 * values from a lookup, and AskFilterParams does both, getting the values through a dialog
 * callback. Tests with a _data partner run once for each of its rows, and one of them sets the
 * result on a real dataset to see which records remain. The callback sits in a process-wide host,
 * so a test that needs it installs it before asking and cleanup takes it out again.
 */
#include "shell/dialogs/FilterExpansion.h"
#include "shell/dialogs/TFilterExpression.h"

#include "expr/ESyntaxError.h"
#include "expr/StdFunctions.h"

#include "core/GlobalState.h"
#include "core/QueryDialogHost.h"
#include "core/TQueryCell.h"
#include "core/TTableCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"

#include <QtCore/QHash>
#include <QtTest/QTest>

using qiv::shell::ExpandFilterMacros;
using qiv::shell::ExpandFilterParams;

class tst_FilterExpansion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void quotedValueDoublesQuotes_data();
    void quotedValueDoublesQuotes();
    void macrosExpandOutsideQuotes_data();
    void macrosExpandOutsideQuotes();
    void badMacroRaises();
    void paramsExpand_data();
    void paramsExpand();
    void expandedFilterSelectsRows_data();
    void expandedFilterSelectsRows();
    void askFilterParamsAsksOnlyWhenNeeded();
    void cancelledParamsGiveNoFilter();
};

void tst_FilterExpansion::initTestCase()
{
    // Runs once before the first test, so the expressions evaluated in later tests find the
    // functions registered.
    RegisterStdFunctions();
}

void tst_FilterExpansion::cleanup()
{
    // A test's callback can capture its local variables by reference. Replacing the host after
    // every run keeps a later test from calling into variables that are gone.
    qiv::core::setQueryDialogHost({});
    FinalizeGlobalState();
}

void tst_FilterExpansion::quotedValueDoublesQuotes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "abc" << "'abc'";
    // An empty value still gives a pair of quotes, so a comparison built from it keeps its
    // right-hand side.
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("chinese") << "张三" << "'张三'";
    QTest::newRow("inner quote") << "O'Brien" << "'O''Brien'";
    // All four quotes in the value are doubled, so the "or" stays part of one literal instead of
    // becoming a condition.
    QTest::newRow("breakout attempt") << "x' or 'a'='a" << "'x'' or ''a''=''a'";
    QTest::newRow("double quote kept") << "say \"hi\"" << "'say \"hi\"'";
}

void tst_FilterExpansion::quotedValueDoublesQuotes()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(qiv::shell::quotedFilterValue(value), quoted);
}

void tst_FilterExpansion::macrosExpandOutsideQuotes_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("number") << "Code = {1+1}" << "Code = 2";
    QTest::newRow("trimmed") << "  Code = {1+1} \t" << "Code = 2";
    // The macro's result is inserted as plain text with no quotes added. The literal before it has
    // closed, so the braces count as outside quotes.
    QTest::newRow("string goes in bare") << "城市 = '北京' and 姓名={'张三'}" << "城市 = '北京' and 姓名=张三";
    // Within the expression '''' is a string of one quote, so the sum carries its own quotes and
    // the inserted text is a complete literal.
    QTest::newRow("value with own quotes keeps one pair") << "姓名 = {'''' + '张三' + ''''}" << "姓名 = '张三'";
    QTest::newRow("inside single quotes literal") << "Name = '{1+1}'" << "Name = '{1+1}'";
    QTest::newRow("inside double quotes literal") << "Name = \"{1+1}\"" << "Name = \"{1+1}\"";
    // Quotes are not matched by kind: the single quote ends what the double quote opened, so the
    // macro lies outside and becomes 2.
    QTest::newRow("either quote closes") << "A = \"x' {1+1}" << "A = \"x' 2";
    // Without a closing brace the macro runs to the end of the text, so 2*3 is still evaluated.
    QTest::newRow("open macro at end") << "Code = {2*3" << "Code = 6";
    QTest::newRow("no placeholders") << "A = 1 and B = 'x'" << "A = 1 and B = 'x'";
}

void tst_FilterExpansion::macrosExpandOutsideQuotes()
{
    QFETCH(QString, filter);
    QFETCH(QString, expanded);
    TFilterExpression expression;
    QCOMPARE(ExpandFilterMacros(filter, expression), expanded);
}

void tst_FilterExpansion::badMacroRaises()
{
    TFilterExpression expression;
    // The error reaches the caller; a broken macro is neither skipped nor copied through.
    QVERIFY_THROWS_EXCEPTION(ESyntaxError, ExpandFilterMacros(QStringLiteral("A = {1 +}"), expression));
}

void tst_FilterExpansion::paramsExpand_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("values"); // name=value pairs
    QTest::addColumn<QString>("expanded");
    // The value % means all rows. It is not quoted as a value: the whole comparison B=:B is
    // replaced by one that tests B for being different from a fixed marker text.
    QTest::newRow("value and all rows") << "A=:A and B=:B" << QStringList{"A=x", "B=%"}
                                        << "A='x' and B<>'...@#$%^&'";
    // The rewritten comparison takes the field from the filter, 客户, not the parameter's name, 名称.
    QTest::newRow("all rows, names differ") << "客户 = :名称 and 城市=:城市" << QStringList{"名称=%", "城市=北京"}
                                            << "客户<>'...@#$%^&' and 城市='北京'";
    // The operator is replaced along with the parameter; keeping >= would compare the field's
    // order with the marker.
    QTest::newRow("all rows, other operator") << "age >= :age" << QStringList{"age=%"} << "age<>'...@#$%^&'";
    // With the parameter on the left, the field is read from the right of the operator and moves
    // to the front.
    QTest::newRow("all rows, parameter first") << ":P = 城市 and x=1" << QStringList{"P=%"}
                                               << "城市<>'...@#$%^&' and x=1";
    QTest::newRow("all rows, bracketed field") << "[客户 名称]=:n" << QStringList{"n=%"} << "[客户 名称]<>'...@#$%^&'";
    // With no field to compare, the parameter itself becomes a condition that is true for every
    // row.
    QTest::newRow("all rows, no comparison") << ":P or A=1" << QStringList{"P=%"} << "1=1 or A=1";
    QTest::newRow("quote doubled") << "N=:N" << QStringList{"N=O'Brien"} << "N='O''Brien'";
    QTest::newRow("chinese value") << "姓名=:姓名" << QStringList{"姓名=张三"} << "姓名='张三'";
    QTest::newRow("empty value") << "N=:N" << QStringList{"N="} << "N=''";
    QTest::newRow("colon inside quotes") << "T = 'a:b' and N=:N" << QStringList{"N=1"} << "T = 'a:b' and N='1'";
    QTest::newRow("ending character copied") << "(A=:A)" << QStringList{"A=x"} << "(A='x')";
    // The second colon ends the name a and is copied as text, so :b stays as it is although b has
    // a value.
    QTest::newRow("colon ends a name, no second parameter") << "X=:a:b" << QStringList{"a=1", "b=2"} << "X='1':b";
    // The quote that ends the name is copied but does not start a literal. If it did, :b would
    // count as quoted text and stay unexpanded.
    QTest::newRow("quote ends a name, opens nothing") << "X=:a'b or Y=:b" << QStringList{"a=1", "b=2"}
                                                      << "X='1''b or Y='2'";
    QTest::newRow("all rows, then colon") << ":P:Q" << QStringList{"P=%", "Q=2"} << "1=1:Q";
    // :A and :a get the same value because the lookup in paramsExpand lower-cases names on both
    // sides.
    QTest::newRow("same parameter twice") << "A=:A or B=:a" << QStringList{"A=x"} << "A='x' or B='x'";
    // 丂 is 0x81 0x40 in GBK: a first byte below 143 ends the name; 客 (0xBF) continues it.
    QTest::newRow("gbk name rule") << "X=:客户丂" << QStringList{"客户=v"} << "X='v'丂";
    QTest::newRow("parameter at end") << "A=:A" << QStringList{"A=1"} << "A='1'";
}

void tst_FilterExpansion::paramsExpand()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, values);
    QFETCH(QString, expanded);
    QHash<QString, QString> byName;
    for (const QString &pair : values) {
        // Splitting at the first equals sign lets a value be empty, as in "N=", or contain further
        // equals signs.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        byName.insert(pair.left(eq).toLower(), pair.mid(eq + 1));
    }
    QCOMPARE(ExpandFilterParams(filter, [&](const QString &name) { return byName.value(name.toLower()); }), expanded);
}

void tst_FilterExpansion::expandedFilterSelectsRows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("chinese") << "姓名=:姓名" << "张三" << QList<int>{1};
    QTest::newRow("quote in value") << "姓名=:姓名" << "O'Brien" << QList<int>{3};
    QTest::newRow("breakout finds nothing") << "姓名=:姓名" << "x' or '1'='1" << QList<int>{};
    // Record 2 has a null 城市 and must still be selected, so the marker comparison has to hold for
    // nulls too.
    QTest::newRow("all rows, nulls too") << "城市=:城" << "%" << QList<int>{1, 2, 3};
}

// The expanded text is what the dataset applies: quoted values select exactly their rows.
void tst_FilterExpansion::expandedFilterSelectsRows()
{
    QFETCH(QString, filter);
    QFETCH(QString, value);
    QFETCH(QList<int>, ids);
    TClientDataSet cds;
    cds.FieldDefs()->Add(QStringLiteral("id"), ftInteger);
    cds.FieldDefs()->Add(QStringLiteral("姓名"), ftString, 20);
    cds.FieldDefs()->Add(QStringLiteral("城市"), ftString, 20);
    cds.CreateDataSet();
    cds.AppendRecord({1, QStringLiteral("张三"), QStringLiteral("北京")});
    cds.AppendRecord({2, QStringLiteral("李四"), QVariant()});
    cds.AppendRecord({3, QStringLiteral("O'Brien"), QStringLiteral("上海")});
    // Each filter here has a single parameter, so the lookup can ignore the name.
    cds.SetFilter(ExpandFilterParams(filter, [&](const QString &) { return value; }));
    cds.SetFiltered(true);
    QList<int> seen;
    for (cds.First(); !cds.Eof(); cds.Next())
        seen << cds.FieldByName(QStringLiteral("id"))->AsInteger();
    QCOMPARE(seen, ids);
}

void tst_FilterExpansion::askFilterParamsAsksOnlyWhenNeeded()
{
    QStringList asked;
    qiv::core::QueryDialogHost host;
    // Plays the user in the parameter dialog: fills in each parameter of the temporary cell and
    // returns true to accept.
    host.editParams = [&](TQueryCell &temp) {
        for (int i = 0; i < temp.ParamCount(); ++i) {
            asked << temp.paramName(i);
            // The first value has a quote that must come out doubled; the second asks for all
            // rows.
            temp.setParamValue(i, i == 0 ? QStringLiteral("张'三") : QStringLiteral("%"));
        }
        // Recorded after the parameters, so the last entry shows that the temporary cell carries
        // the data set name of the original cell.
        asked << temp.GetDataSetName();
        return true;
    };
    qiv::core::setQueryDialogHost(host);
    TFilterExpression expression;
    TTableCell cell;
    cell.SetDataSetName(QStringLiteral("客户"));
    cell.SetFILTER(QStringLiteral("姓名=:姓名 and 年龄 >= {10*2} and 城市=:城市"));
    QCOMPARE(qiv::shell::AskFilterParams(cell, expression),
             std::optional<QString>(QStringLiteral("姓名='张''三' and 年龄 >= 20 and 城市<>'...@#$%^&'")));
    QCOMPARE(asked, (QStringList{QStringLiteral("姓名"), QStringLiteral("城市"), QStringLiteral("客户")}));

    asked.clear();
    // There is no parameter here, so the callback must not run, yet the text is still trimmed.
    cell.SetFILTER(QStringLiteral(" 城市 = '北京' "));
    QCOMPARE(qiv::shell::AskFilterParams(cell, expression), std::optional<QString>(QStringLiteral("城市 = '北京'")));
    QVERIFY(asked.isEmpty());
}

void tst_FilterExpansion::cancelledParamsGiveNoFilter()
{
    qiv::core::QueryDialogHost host;
    // False means the user cancelled. The result is then no filter at all, which callers can tell
    // apart from an empty filter text.
    host.editParams = [](TQueryCell &) { return false; };
    qiv::core::setQueryDialogHost(host);
    TFilterExpression expression;
    TTableCell cell;
    cell.SetFILTER(QStringLiteral("姓名=:姓名"));
    QCOMPARE(qiv::shell::AskFilterParams(cell, expression), std::nullopt);
}

QTEST_MAIN(tst_FilterExpansion)
#include "tst_FilterExpansion.moc"
