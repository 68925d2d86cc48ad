/*
 * Tests expression objects from parsing to reading: how a tree's value converts to each type,
 * where names are looked up, and what the function registry holds. SetExpression parses the text
 * and resolves its names, so unknown names and forbidden functions are reported there, while type
 * mismatches appear when a value is read. Variables and datasets are passed in as lists that the
 * test owns. Global datasets and the registered functions are shared by all expressions of the
 * process.
 */
#include "tests/expr/ExprTest_helper.h"

#include "expr/StdFunctions.h"
#include "expr/TVLDataValue.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLExpression.h"
#include "expr/TVLIFunctionLibrary.h"
#include "expr/TVLVariableList.h"
#include "platform/data/TField.h"
#include "platform/text/Codec.h"

#include <QtCore/QSet>
#include <QtTest/QTest>

// Expression objects: readings of the whole expression, name lookup through the lists, and the
// function registry.
class tst_TVLExpression : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class, because registering the same functions a second time raises
    // an error.
    void initTestCase() { exprtest::registerStdFunctions(); }

    // Goes through the whole registry, so a newly registered function is covered without a change
    // here.
    void readOnlyTextsCallOnlyFunctionsThatRead()
    {
        // What may be called follows the effect the registration table gives each function.
        const TVLIFunctionLibrary &library = qiv::expr::functionLibrary();
        for (int i = 0; i < library.Count(); ++i) {
            const TVLIFunctionEntry &entry = library.Entry(i);
            TVLExpression e;
            // Must come before SetExpression, since the refusal happens while the text is parsed.
            e.allowOnlyReading(QStringLiteral("报表"));
            const QString call = entry.Name + QStringLiteral("()");
            const QString error = exprtest::errorOf([&] { e.SetExpression(call); });
            // Only the start of the message is compared, up to the point where the reason begins.
            const bool refused = error.startsWith(QStringLiteral("错误: 报表中不能使用函数“") + entry.Name + QStringLiteral("”：它"));
            // Works in both directions: a function that reads must not be refused, and one with
            // another effect must be. A reading function may still fail for other reasons, such as
            // its missing arguments.
            QVERIFY2(refused == (entry.Effect != qiv::expr::FunctionEffect::Reads), qPrintable(call + QLatin1Char(' ') + error));
        }
        // Without the restriction the same text parses.
        TVLExpression free;
        // Parsed but never evaluated, so nothing is started.
        free.SetExpression(QStringLiteral("Upper(Str(ShellExec('x', '')))"));
        QVERIFY(free.HasElements());
        // A function registered without its effect counts as one that changes something.
        TVLIFunctionLibrary own;
        // A separate library keeps this entry out of the global registry. The null class does no
        // harm, as the entry is only looked up.
        own.Register(QStringLiteral("Mine"), QString(), nullptr);
        QCOMPARE(own.FindFunction("mine")->Effect, qiv::expr::FunctionEffect::Changes);
    }

    // Integers are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. Texts convert to numbers
    // when they hold one, but numbers and booleans do not convert into each other.
    void readingsConvertByRootType()
    {
        TVLExpression e;
        e.SetExpression(QStringLiteral("3.9"));
        QCOMPARE(e.GetAsFloat(), 3.9);
        QCOMPARE(e.GetAsInteger(), 3);
        QCOMPARE(e.GetAsString(), QByteArray("3.9"));
        QCOMPARE(exprtest::errorOf([&] { e.GetAsBoolean(); }), QStringLiteral("错误: 类型不匹配"));
        e.SetExpression(QStringLiteral("-3.9"));
        QCOMPARE(e.GetAsInteger(), -3);
        e.SetExpression(QStringLiteral("3 > 1"));
        QCOMPARE(e.GetAsString(), QByteArray("TRUE"));
        QCOMPARE(exprtest::errorOf([&] { e.GetAsFloat(); }), QStringLiteral("错误: 类型不匹配"));
        e.SetExpression(QStringLiteral("'12'"));
        QCOMPARE(e.GetAsFloat(), 12.0);
        QCOMPARE(e.GetAsInteger(), 12);
        e.SetExpression(QStringLiteral("'2024-03-05 08:30:00'"));
        // Dates count days from 30 December 1899, which makes 5 March 2024 day 45356. The half
        // past eight is added as 8.5 / 24 of a day.
        QCOMPARE(e.GetAsDateTime(), 45356.0 + 8.5 / 24);
        e.SetExpression(QStringLiteral("StrToDateTime('2024-03-05')"));
        // A value without a time part is written as a date only, and the one below, without a date
        // part, as a time only.
        QCOMPARE(e.GetAsString(), QByteArray("2024-03-05"));
        e.SetExpression(QStringLiteral("StrToDateTime('12:30')"));
        QCOMPARE(e.GetAsString(), QByteArray("12:30:00"));
        e.SetExpression(QStringLiteral("Max(1, 2)"));
        // Max reports type 0 and yet can be read as text, which then follows the value it
        // computes.
        QCOMPARE(e.GetDataType(), quint8(0));
        QCOMPARE(e.GetAsString(), QByteArray("2"));
    }

    // The unchanged root pointer shows that setting the same text again does not parse again. An
    // empty text drops the tree, and reading then raises an error instead of giving 0.
    void sameTextKeepsTheTree()
    {
        TVLExpression e;
        e.SetExpression(QStringLiteral("1 + 2"));
        TVLElement *root = e.Root();
        e.SetExpression(QStringLiteral("1 + 2"));
        QCOMPARE(e.Root(), root);
        e.SetExpression(QString());
        QVERIFY(!e.HasElements());
        QCOMPARE(exprtest::errorOf([&] { e.GetAsFloat(); }), QStringLiteral("错误: 表达式为空"));
    }

    // Evaluate takes no wanted type from the caller. The assignment has a string root, and the
    // variable shows that it was carried out as one.
    void evaluateRunsInTheRootsOwnType()
    {
        TVLVariableList vars;
        TVLVariable *s = vars.AddVariable("s", dtString, ntNone);
        TVLExpression e(nullptr, &vars);
        e.SetExpression(QStringLiteral("s := 'abc'"));
        e.Evaluate();
        QCOMPARE(s->GetAsString(), QByteArray("abc"));
    }

    // The variable named True holds 5, so true + 1 is 6. Without the variable list the same word
    // is the boolean. Names ignore case, which is why adding TRUE is refused.
    void localVariableHidesGlobal()
    {
        TVLVariableList vars;
        vars.AddVariable("True", dtNumeric, ntInteger)->SetAsInteger(5);
        TVLExpression local(nullptr, &vars);
        local.SetExpression(QStringLiteral("true + 1"));
        QCOMPARE(local.GetAsFloat(), 6.0);
        TVLExpression global;
        global.SetExpression(QStringLiteral("true"));
        QVERIFY(global.GetAsBoolean());
        QCOMPARE(exprtest::errorOf([&] { vars.AddVariable("TRUE", dtString, ntNone); }),
                 QStringLiteral("错误: 变量“TRUE”已经存在"));
    }

    // Amount exists in both tables and comes from A, the first in the list: 1 * 100 + 3 = 103.
    // With B in front it would be 203. A qualified name skips this order.
    void fieldNamesResolveInListOrder()
    {
        MemoryTable a(QStringLiteral("A"), {{QStringLiteral("Amount"), ftInteger}}, {{1}});
        MemoryTable b(QStringLiteral("B"), {{QStringLiteral("Amount"), ftInteger}, {QStringLiteral("Only"), ftInteger}},
                      {{2, 3}});
        a.Open();
        b.Open();
        TVLDatasetList lists;
        lists.Add(&a);
        lists.Add(&b);
        // Adding a dataset twice makes no second entry and returns the index it already has.
        QCOMPARE(lists.Add(&a), 0);
        TVLExpression e(&lists, nullptr);
        e.SetExpression(QStringLiteral("Amount * 100 + Only"));
        QCOMPARE(e.GetAsFloat(), 103.0);
        e.SetExpression(QStringLiteral("b.amount"));
        QCOMPARE(e.GetAsFloat(), 2.0);
        // For a known dataset the message names only the missing field, for an unknown one the
        // whole qualified name.
        QCOMPARE(exprtest::errorOf([&] { e.SetExpression(QStringLiteral("A.Missing")); }),
                 QStringLiteral("错误: 变量“Missing” 不存在"));
        QCOMPARE(exprtest::errorOf([&] { e.SetExpression(QStringLiteral("C.Amount")); }),
                 QStringLiteral("错误: 变量“C.Amount” 不存在"));
    }

    // The table is never opened here. Parsing the qualified name does that, so it is active before
    // any value is read.
    void qualifiedNameOpensAClosedDataset()
    {
        MemoryTable a(QStringLiteral("A"), {{QStringLiteral("Amount"), ftInteger}}, {{4}});
        TVLDatasetList lists;
        lists.Add(&a);
        TVLExpression e(&lists, nullptr);
        e.SetExpression(QStringLiteral("A.Amount"));
        QVERIFY(a.Active());
        QCOMPARE(e.GetAsFloat(), 4.0);
    }

    // A global dataset is found by an expression without lists as well as by one with an empty
    // list of its own.
    void globalDatasetsServeEveryExpression()
    {
        MemoryTable g(QStringLiteral("G"), {{QStringLiteral("GlobalField"), ftString}}, {{QStringLiteral("g")}});
        g.Open();
        AddGlobalDataset(&g);
        QCOMPARE(exprtest::textOf(QStringLiteral("GlobalField + '!'")), QStringLiteral("g!"));
        TVLDatasetList own;
        TVLExpression withOwnList(&own, nullptr);
        withOwnList.SetExpression(QStringLiteral("GlobalField"));
        QCOMPARE(withOwnList.GetAsString(), QByteArray("g"));
        // The table is a local, so it has to leave the global list before the function ends. From
        // then on its field is unknown again.
        RemoveGlobalDataset(&g);
        QCOMPARE(exprtest::textOf(QStringLiteral("GlobalField")), QStringLiteral("错误: 变量“GlobalField” 不存在"));
    }

    void registryListsEveryFunctionOnceInTableOrder()
    {
        QStringList names;
        GetFunctionList(names);
        const TVLIFunctionLibrary &library = qiv::expr::functionLibrary();
        // Each listed name is found, in any case, and names its own entry.
        QSet<QString> listed;
        for (const QString &name : std::as_const(names)) {
            // Compared in upper case, because lookup ignores case and two names that differ only
            // in case would hide one another.
            QVERIFY2(!listed.contains(name.toUpper()), qPrintable(name));
            listed.insert(name.toUpper());
            const TVLIFunctionEntry *entry = library.FindFunction(qiv::text::toAnsi(name.toLower()));
            QVERIFY2(entry && entry->Name == name, qPrintable(name));
        }
        // The registration order: the script result, the data functions, the node runners, Last.
        const qsizetype result = names.indexOf(QStringLiteral("Result"));
        const qsizetype inherit = names.indexOf(QStringLiteral("继承数据"));
        const qsizetype runNode = names.indexOf(QStringLiteral("RunNodeItem"));
        const qsizetype last = names.indexOf(QStringLiteral("Last"));
        QVERIFY(result >= 0 && result < inherit && inherit < runNode && runNode < last);
        // The list still holds all names at this point, so an empty result also proves that the
        // call clears what it is given.
        GetFunctionListByKind(names, 1);
        QVERIFY(names.isEmpty());
        QCOMPARE(library.FindFunction("showparam")->Signature, QStringLiteral("(无参数)：无返回值"));
        QCOMPARE(library.FindFunction("SetFieldProp")->Signature,
                 QStringLiteral("(f: 字段; propname: 字符串; value: 任意值"));
        QCOMPARE(library.FindFunction("IncStr")->Signature, QString());
        // Two names may share one implementing class, as the runners by node and by menu item do.
        QVERIFY(library.FindFunction("RunNodeItem")->FunctionClass == library.FindFunction("RunMenuItem")->FunctionClass);
        // A duplicate is refused whatever its case. Registering the standard set again fails in
        // the same way, on Result.
        QCOMPARE(exprtest::errorOf([] { RegisterFunction(QStringLiteral("copy"), QString(), nullptr); }),
                 QStringLiteral("错误: 函数已经存在 copy"));
        QCOMPARE(exprtest::errorOf([] { RegisterStdFunctions(); }), QStringLiteral("错误: 函数已经存在 Result"));
    }

    // A call with fewer arguments than the minimum fails, while surplus ones are ignored: Copy
    // takes one character from position 2 and does not mind the fourth argument.
    void argumentChecksFollowTheirBounds()
    {
        QCOMPARE(exprtest::textOf(QStringLiteral("Min(1)")), QStringLiteral("错误: 最少需要 2 个参数"));
        // Only as many arguments as there are codes, and only those given, are type-checked.
        QCOMPARE(exprtest::textOf(QStringLiteral("Year(Now, 'x')")), QStringLiteral("%1").arg(QDate::currentDate().year()));
        QCOMPARE(exprtest::textOf(QStringLiteral("Copy('abc', 2, 1, 5)")), QStringLiteral("b"));
        QCOMPARE(exprtest::textOf(QStringLiteral("Copy('abc')")), QStringLiteral("错误: 最少需要 3 个参数"));
        QCOMPARE(exprtest::textOf(QStringLiteral("IsNull(1)")), QStringLiteral("错误: 参数类不匹配"));
    }
};

// A core application is enough here, as no test in this class creates a window.
QTEST_GUILESS_MAIN(tst_TVLExpression)
#include "tst_TVLExpression.moc"
