/*
 * Feeds expression texts to TVLExpression and compares the resulting value's text, or the message
 * raised, with the expected one. The table-driven value and error tests go through eval, which
 * builds a fresh TVLExpression over the shared variable list, so no tree passes from one row to
 * the next. initTestCase has to run first, since it registers the library functions and adds the
 * variables that the rows name. The remaining tests keep the expression object and look at the
 * tree itself: its root, its depth, the text an argument keeps and what is left after a failed
 * parse.
 */
#include "tests/expr/ExprTest_helper.h"

#include "expr/TVLDataValue.h"
#include "expr/TVLExpression.h"
#include "expr/TVLIFunction.h"
#include "expr/TVLVariableList.h"
#include "platform/text/Codec.h"

#include <QtTest/QTest>

// Tokenizing and tree building: precedence, signs, keywords, calls and the syntax errors.
class tst_Parser : public QObject
{
    Q_OBJECT

private:
    // Filled once and then read by all rows that name a variable, so a row must not succeed in
    // assigning to it: "a - -3" gives 13 only while a is still 10. Tests that assign for real
    // bring a list of their own.
    TVLVariableList m_vars;

    // Gives the value's text if nothing is raised and the message otherwise, so a single expected
    // column can hold either. errorOf reports success as "(no error)", and just in that case is
    // result meaningful.
    QString eval(const QString &text)
    {
        QString result;
        const QString error = exprtest::errorOf([&] {
            TVLExpression e(nullptr, &m_vars);
            e.SetExpression(text);
            result = e.text();
        });
        return error == QLatin1String("(no error)") ? result : error;
    }

private slots:
    void initTestCase()
    {
        exprtest::registerStdFunctions();
        m_vars.AddVariable("a", dtNumeric, ntInteger)->SetAsInteger(10);
        m_vars.AddVariable("b", dtNumeric, ntInteger)->SetAsInteger(4);
        // The name begins with the letters of the keyword "and"; the row "ANDY = 1" fails if the
        // tokenizer cuts the keyword off without looking at what follows it.
        m_vars.AddVariable("ANDY", dtNumeric, ntInteger)->SetAsInteger(1);
        m_vars.AddVariable("T", dtBoolean, ntNone)->SetAsBoolean(true);
        m_vars.AddVariable("F", dtBoolean, ntNone)->SetAsBoolean(false);
        // The list takes the name as toAnsi bytes while the row "金额 * 2" hands it over as a
        // QString, so the lookup works only if the expression text is converted the same way. 2.5
        // * 2 gives the expected 5.
        m_vars.AddVariable(qiv::text::toAnsi(QStringLiteral("金额")), dtNumeric, ntDouble)->SetAsFloat(2.5);
    }

    void valuesFollowPrecedenceAndSigns_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mul before plus") << "1 + 2 * 3" << "7";
        // Grouped from the left this is (10 - 4) - 3 = 3; grouped from the right it would be 10 -
        // (4 - 3) = 9.
        QTest::newRow("minus is left-associative") << "10 - 4 - 3" << "3";
        QTest::newRow("division is left-associative") << "8 / 4 / 2" << "1";
        QTest::newRow("parentheses") << "2 * (3 + 4)" << "14";
        QTest::newRow("nested parentheses") << "((1 + 2))" << "3";
        QTest::newRow("bitwise binds like mul") << "1 + 6 & 3" << "3";
        QTest::newRow("comparison below plus") << "1 + 1 = 2" << "TRUE";
        // Read from the left as (T or F) and F, which is FALSE. With "and" binding tighter, as in
        // C++, it would be T or (F and F), which is TRUE.
        QTest::newRow("or and and share one level") << "T or F and F" << "FALSE";
        QTest::newRow("and then or, left to right") << "F and F or T" << "TRUE";
        QTest::newRow("not binds tighter than and") << "not F and T" << "TRUE";
        // The second minus belongs to the operand: 10 - (-3) = 13. The next row does the same with
        // a variable, 10 - (-4) = 14.
        QTest::newRow("minus negative literal") << "a - -3" << "13";
        QTest::newRow("minus negated operand") << "a - - b" << "14";
        QTest::newRow("negative literal") << "-3" << "-3";
        QTest::newRow("negated parenthesis") << "-(3)" << "-3";
        QTest::newRow("leading plus skipped") << "+a" << "10";
        QTest::newRow("plus literal") << "+5" << "5";
        QTest::newRow("double plus") << "a + + b" << "14";
        // A run of prefix operators collapses into its last one, so two nots do not cancel out:
        // the value is not T.
        QTest::newRow("double not reads as one") << "not not T" << "FALSE";
        // A prefix operator takes no left operand. The a before it is dropped without an error,
        // and the value is that of not F.
        QTest::newRow("operand before not ignored") << "a not F" << "TRUE";
        QTest::newRow("name starting with and") << "ANDY = 1" << "TRUE";
        QTest::newRow("keyword before parenthesis") << "T and(F)" << "FALSE";
        QTest::newRow("keyword in any case") << "T AND F" << "FALSE";
        QTest::newRow("only the first group counts") << "(a)(b)" << "10";
        QTest::newRow("nine digits") << "999999999 + 1" << "1000000000";
        QTest::newRow("largest integer literal") << "2147483647" << "2147483647";
        // The sign has to be taken together with the digits, because 2147483648 without it is out
        // of range and raises an error, as the error table shows.
        QTest::newRow("smallest integer literal") << "-2147483648" << "-2147483648";
        // Twelve digits, but the value is 12: the range is judged by the value and not by the
        // length of the text.
        QTest::newRow("leading zeros past nine digits") << "+000000000012" << "12";
        QTest::newRow("float literal") << "1.5 * 2" << "3";
        QTest::newRow("exponent literal") << "1E3" << "1000";
        QTest::newRow("doubled quote in literal") << "'it''s'" << "it's";
        QTest::newRow("chinese name") << QStringLiteral("金额 * 2") << "5";
        QTest::newRow("doubled quote in argument") << "Copy('a''b', 1, 2)" << "a'";
        // LF is called without parentheses inside another call, and its text is two characters
        // long.
        QTest::newRow("function without parentheses") << "Length(LF)" << "2";
        // Nothing at all between two commas is left out of the argument list, so Max sees 1 and 2.
        // A blank is different: "Length( )" in the error table is parsed as an expression and
        // refused as empty.
        QTest::newRow("empty argument skipped") << "Max(1,,2)" << "2";
        // The closing parenthesis inside the quotes must not end the call to Upper. Its value is
        // ")X", of which Copy takes the first character.
        QTest::newRow("parenthesis inside nested literal") << "Copy(Upper(')x'), 1, 1)" << ")";
        QTest::newRow("function name in any case") << "lEnGtH('abc')" << "3";
    }
    void valuesFollowPrecedenceAndSigns()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(eval(expression), expected);
    }

    void syntaxErrorsRaiseTheirMessages_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        QTest::newRow("open literal") << "'abc" << "错误: 字符串没有结束";
        QTest::newRow("trailing operator") << "1 +" << "错误: 需要常量或变量";
        QTest::newRow("two operators") << "1 * / 2" << "错误: 需要常量或变量";
        QTest::newRow("open parenthesis") << "(a" << "错误: 需要“)”";
        QTest::newRow("extra close parenthesis") << "a)" << "错误: 需要“(”";
        QTest::newRow("two operands") << "a b" << "错误: 需要操作符";
        QTest::newRow("unknown byte") << "a # b" << "错误: 一般语法错误在“#”附近";
        QTest::newRow("colon alone") << "a : b" << "错误: 一般语法错误在“:”附近";
        QTest::newRow("tab is not a blank") << "a\t+ b" << "错误: 一般语法错误在“\t”附近";
        QTest::newRow("unknown name") << "nothing" << "错误: 变量“nothing” 不存在";
        // The keyword needs something after it to count as an operator. Standing last it is looked
        // up as a variable, hence the message about a missing variable.
        QTest::newRow("and at the end is a name") << "and" << "错误: 变量“and” 不存在";
        // The number ends at the E, so "1E" is what gets converted, and that is no number. "1E3"
        // in the value table is accepted.
        QTest::newRow("exponent sign is not part of a number") << "1E-5" << "文本不是有效的数值";
        // The message repeats the literal with ".0" added, which is the way to write it as a
        // floating-point number.
        QTest::newRow("integer literal beyond the range")
            << "2147483648" << "整数 2147483648 超出范围（-2147483648 至 2147483647）；要按数值计算，请写成 2147483648.0";
        QTest::newRow("integer literal far beyond the range")
            << "-99999999999999999999"
            << "整数 -99999999999999999999 超出范围（-2147483648 至 2147483647）；要按数值计算，请写成 -99999999999999999999.0";
        QTest::newRow("an amount beyond the integers")
            << "RMB(2147483648)" << "整数 2147483648 超出范围（-2147483648 至 2147483647）；要按数值计算，请写成 2147483648.0";
        // The literal's own fault is told before its place's.
        QTest::newRow("misplaced literal beyond the range")
            << "a 2147483648" << "整数 2147483648 超出范围（-2147483648 至 2147483647）；要按数值计算，请写成 2147483648.0";
        // 12 is in range, so here the fault of its place is the one that is told, unlike in the
        // row above.
        QTest::newRow("misplaced literal") << "a 12" << "错误: 需要操作符";
        QTest::newRow("binary operator without left operand") << "* 3" << "错误: 需要常量或变量";
        QTest::newRow("operator without left operand in parentheses") << "(* 3)" << "错误: 需要常量或变量";
        QTest::newRow("assignment without target") << ":= 3" << "错误: 需要常量或变量";
        QTest::newRow("variable called like a function") << "a(1)" << "错误: “a”不是函数";
        // The message ends with the text of the argument still open. That text is " 1" with its
        // leading blank, which explains the two blanks in the expected string.
        QTest::newRow("argument list not closed") << "Copy('a', 1" << "错误: 参数没有结束  1";
        QTest::newRow("nested call not closed") << "Length(Upper('a')" << "错误: 参数没有结束 Upper('a')";
        // With two calls left open the message asks for a parenthesis; with just the outer one
        // open, as in the row above, it quotes the unfinished argument.
        QTest::newRow("nesting not closed") << "Length(Upper('a'" << "错误: 需要“)”";
        QTest::newRow("error inside an argument") << "Length(1 +)" << "错误: 需要常量或变量";
        QTest::newRow("blanks only") << "   " << "错误: 表达式为空";
        QTest::newRow("missing argument") << "Copy('abc')" << "错误: 最少需要 3 个参数";
        QTest::newRow("blank argument") << "Length( )" << "错误: 表达式为空";
        // As part of an argument the open quote is not reported as such: the list has no end, and
        // that is told first.
        QTest::newRow("open literal in an argument") << "Upper('abc" << "错误: 参数没有结束 'abc";
        // There are as many closing as opening parentheses, so counting them at the end would not
        // find this; the order has to be checked too.
        QTest::newRow("close before open") << ") a ( b" << "错误: 需要“(”";
        QTest::newRow("assignment to a sum") << "a + b := 5" << "错误: 需要常量或变量";
        QTest::newRow("assignment to a sum between assignments") << "a := 1 + b := 2" << "错误: 需要常量或变量";
    }
    void syntaxErrorsRaiseTheirMessages()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        QCOMPARE(eval(expression), message);
    }

    void chainedAssignmentAssignsEveryTarget()
    {
        // A list of its own, because the assignments here succeed and would change the variables
        // other tests read. It is declared before the expression and so outlives it, as the tree
        // points at the variables in the list.
        TVLVariableList vars;
        TVLVariable *x = vars.AddVariable("x", dtNumeric, ntInteger);
        TVLVariable *y = vars.AddVariable("y", dtNumeric, ntInteger);
        TVLExpression e(nullptr, &vars);
        e.SetExpression(QStringLiteral("x := y := 5"));
        // The chain has a value itself, the one assigned, and it is read before the targets are
        // compared.
        QCOMPARE(e.GetAsFloat(), 5.0);
        QCOMPARE(x->GetAsInteger(), 5);
        QCOMPARE(y->GetAsInteger(), 5);
        // A longer chain assigns every target too, the middle one included.
        TVLVariable *z = vars.AddVariable("z", dtNumeric, ntInteger);
        // The middle target stands in parentheses, which must not keep it from being assigned.
        e.SetExpression(QStringLiteral("x := y := (z) := 7"));
        QCOMPARE(e.GetAsFloat(), 7.0);
        QCOMPARE(x->GetAsInteger(), 7);
        QCOMPARE(y->GetAsInteger(), 7);
        QCOMPARE(z->GetAsInteger(), 7);
    }

    // Parentheses and calls one inside the other, and operators one above the other in the tree,
    // are limited alike, since every reading recurses down the tree. Texts far beyond the limit
    // are refused without recursing over them. A run of one operator (a + b + ... + z) is read
    // in a loop and is one level, however long.
    void nestingIsLimited_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // The rows are derived from the constant, but the expected message spells out 1000, so a
        // change of the limit needs a change of that text as well.
        const int limit = TVLExpression::kMaxDepth;
        const QString tooDeep = QStringLiteral("错误: 表达式嵌套太深（最多 1000 层）");
        auto parentheses = [](int n) { return QString("(").repeated(n) + "1" + QString(")").repeated(n); };
        // The innermost operand is -1 and each Abs keeps it at 1, so any number of calls gives
        // "1". The operand is a level too: n calls make n + 1 levels.
        auto calls = [](int n) { return QString("Abs(").repeated(n) + "-1" + QString(")").repeated(n); };
        auto sum = [](int terms) { return "1" + QString(" + 1").repeated(terms - 1); };
        // Each operator takes its turn after the other one: one level more each.
        auto turns = [](int pairs) { return "1" + QString(" + 2 - 1").repeated(pairs); };
        QTest::newRow("parentheses at the limit") << parentheses(limit) << "1";
        QTest::newRow("parentheses beyond the limit") << parentheses(limit + 1) << tooDeep;
        // A call is one level above its argument's tree.
        QTest::newRow("calls at the limit") << calls(limit - 1) << "1";
        QTest::newRow("calls beyond the limit") << calls(limit) << tooDeep;
        QTest::newRow("calls far beyond the limit") << calls(100000) << tooDeep;
        QTest::newRow("unclosed calls far beyond the limit") << QString("Abs(").repeated(100000) << tooDeep;
        // One operand and two operators per pair make 2 * pairs + 1 levels: 499 pairs are 999
        // levels, 500 pairs are 1001. Each pair adds 2 - 1 = 1 to the leading 1, so 499 pairs give
        // 500.
        QTest::newRow("operators at the limit") << turns(limit / 2 - 1) << QString::number(limit / 2);
        QTest::newRow("operators beyond the limit") << turns(limit / 2) << tooDeep;
        QTest::newRow("operators far beyond the limit") << turns(100000) << tooDeep;
        // The 999 levels of the pairs plus one for the last "+ 2" just reach 1000, and the call
        // around them is one too many.
        QTest::newRow("operators inside a call") << "Abs(" + turns(limit / 2 - 1) + " + 2)" << tooDeep;
        QTest::newRow("a run of one operator at the limit") << sum(limit) << QString::number(limit);
        QTest::newRow("a run beyond the limit") << sum(limit + 1) << QString::number(limit + 1);
        QTest::newRow("a run far beyond the limit") << sum(200000) << "200000";
        // A run is one level above its operands, however long it is. (Each call hands its
        // argument's text down a level, so the run is kept at a few times the limit: the text is
        // copied a thousand times.)
        QTest::newRow("a run inside calls at the limit") << QString("Abs(").repeated(limit - 2) + sum(3 * limit)
                + QString(")").repeated(limit - 2) << QString::number(3 * limit);
        // A run has two levels, itself and its operands: 999 calls around it make 1001, while the
        // 998 calls of the row above make 1000.
        QTest::newRow("a run inside calls beyond the limit") << QString("Abs(").repeated(limit - 1) + sum(3)
                + QString(")").repeated(limit - 1) << tooDeep;
        // Assignments group from the right and therefore nest: 1000 of them over the literal are
        // 1001 levels. The text is refused when it is parsed, so a keeps its value.
        QTest::newRow("assignments beyond the limit") << QString("a := ").repeated(limit) + "1" << tooDeep;
        // Only the last of the prefix operators in a row counts, so they never nest.
        QTest::newRow("prefix operators in a row") << QString("not ").repeated(100001) + "T" << "FALSE";
    }
    void nestingIsLimited()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(eval(expression), expected);
    }

    // The tree builder takes only operators for operators: a root that is an operand is the
    // element itself, whatever its kind.
    void operandRootIsTheElementItself_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("depth");
        QTest::newRow("literal") << "5" << 0 << 1;
        QTest::newRow("variable") << "a" << 0 << 1;
        // The depth counts through the arguments: the literal is 1, Upper 2 and Length 3.
        QTest::newRow("function") << "Length(Upper('x'))" << 0 << 3;
        QTest::newRow("function without parentheses") << "Now" << 0 << 1;
        // The index is 1 because the opening parenthesis is element 0. It stays in the element
        // list but adds no level to the tree.
        QTest::newRow("group") << "(a)" << 1 << 1;
        QTest::newRow("first group") << "(a)(b)" << 1 << 1;
        // An operand that follows a group is passed over, whereas "a b" without parentheses raises
        // an error.
        QTest::newRow("operand after a group") << "(a) b" << 1 << 1;
    }
    void operandRootIsTheElementItself()
    {
        QFETCH(QString, expression);
        QFETCH(int, index);
        QFETCH(int, depth);
        TVLExpression e(nullptr, &m_vars);
        e.SetExpression(expression);
        QVERIFY(e.Root());
        QCOMPARE(e.Root(), e.Elements().Items(index));
        QVERIFY(!e.Root()->isOperator());
        QCOMPARE(e.depth(), depth);
    }

    void argumentKeepsItsOwnText()
    {
        TVLExpression e;
        e.SetExpression(QStringLiteral("Copy('a''b', 1, 2)"));
        auto *call = dynamic_cast<TVLIFunction *>(e.Root());
        QVERIFY(call);
        QCOMPARE(call->ArgCount(), 3);
        // The argument's expression keeps the source text as written, with quotes, doubled quote
        // and leading blank. The doubled quote becomes a single one only in the value, which
        // GetArg shows below.
        QCOMPARE(call->argumentExpression(0)->Expression(), QByteArray("'a''b'"));
        QCOMPARE(call->argumentExpression(1)->Expression(), QByteArray(" 1"));
        QCOMPARE(call->GetArg(0)->GetAsString(), QByteArray("a'b"));
    }

    void variableIsSharedNotCopied()
    {
        TVLExpression e(nullptr, &m_vars);
        e.SetExpression(QStringLiteral("a"));
        // The same address, not an equal value: that is what lets an assignment in an expression
        // reach the variable in the list.
        QCOMPARE(e.Root(), static_cast<TVLElement *>(m_vars.FindVariable("a")));
    }

    void failedParseLeavesExpressionEmpty()
    {
        TVLExpression e(nullptr, &m_vars);
        // A good parse comes first, so that there are elements, a root and a text that the failing
        // one has to clear. Otherwise the old tree could be evaluated in place of the refused
        // text.
        e.SetExpression(QStringLiteral("a + 1"));
        QVERIFY(e.HasElements());
        QCOMPARE(exprtest::errorOf([&] { e.SetExpression(QStringLiteral("a +")); }), QStringLiteral("错误: 需要常量或变量"));
        QVERIFY(!e.HasElements());
        QVERIFY(!e.Root());
        QVERIFY(e.Expression().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_Parser)
#include "tst_Parser.moc"
