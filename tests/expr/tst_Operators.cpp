/*
 * Checks the operators of the expression language by parsing short texts over three shared
 * variables and reading the result in a chosen type. The type asked for decides what an operator
 * does, so the tables pair each expression with a reading and an expected text, which may be an
 * error message. Further tests cover assignment, the operator code table and the order in which
 * operands are read, made visible by a function that changes its argument.
 */
#include "tests/expr/ExprTest_helper.h"

#include "expr/Conversions.h"
#include "expr/TVLDataValue.h"
#include "expr/ESyntaxError.h"
#include "expr/TVLExpression.h"
#include "expr/TVLOperator.h"
#include "expr/TVLVariableList.h"

#include <QtCore/QSet>
#include <QtTest/QTest>

#include <memory>

// What each operator reads, in which type, and what it gives.
class tst_Operators : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class. The variables are added once in initTestCase, and init
    // puts their values back before each test and row.
    TVLVariableList m_vars;
    TVLVariable *m_n = nullptr;
    TVLVariable *m_s = nullptr;
    TVLVariable *m_d = nullptr;

    // Reads the root element itself, as functions and statements do.
    QString rootReading(const QString &text, char reading)
    {
        // Parsing and reading both happen inside the call, so an error from either comes back as
        // text and can stand in the expected column.
        QString result;
        const QString error = exprtest::errorOf([&] {
            TVLExpression e(nullptr, &m_vars);
            e.SetExpression(text);
            TVLElement *root = e.Root();
            // The letter picks the reading: f for number, s for text, b for boolean, d for
            // date-time, v for variant. Any other letter leaves the result empty.
            switch (reading) {
            // QString::number writes six significant digits by default, enough for the short
            // values in the table.
            case 'f': result = QString::number(root->GetAsFloat()); break;
            case 's': result = TVLObject::textOf(root->GetAsString()); break;
            case 'b': result = root->GetAsBoolean() ? "true" : "false"; break;
            case 'd': result = QString::number(root->GetAsDateTime()); break;
            case 'v': result = root->GetAsVariant().toString(); break;
            }
        });
        return error == QLatin1String("(no error)") ? result : error;
    }

private slots:
    void initTestCase()
    {
        // Must come before any expression is parsed that calls Length or IncStr.
        exprtest::registerStdFunctions();
        m_n = m_vars.AddVariable("n", dtNumeric, ntInteger);
        m_s = m_vars.AddVariable("s", dtString, ntNone);
        m_d = m_vars.AddVariable("d", dtDateTime, ntNone);
    }

    // Assignments and IncStr change the variables, so each row needs them back at 0, abc and
    // 45000.
    void init()
    {
        m_n->SetAsInteger(0);
        m_s->SetAsString("abc");
        m_d->SetAsDateTime(45000);
    }

    void readingsGiveTheirValues_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<char>("reading");
        QTest::addColumn<QString>("expected");
        QTest::newRow("texts concatenate") << "'ab' + 'cd'" << 's' << "abcd";
        // The same operator that joins two texts adds them when a number is asked for: 1 + 2 = 3.
        QTest::newRow("text sum read as number adds") << "'1' + '2'" << 'f' << "3";
        QTest::newRow("number sum read as text") << "1 + 2" << 's' << "3";
        // Takes out the first b alone: abcabc becomes acabc. A text that isn't found, or an empty
        // one, leaves the left side as it is.
        QTest::newRow("minus removes first occurrence") << "'abcabc' - 'b'" << 's' << "acabc";
        QTest::newRow("minus of absent text") << "'abc' - 'x'" << 's' << "abc";
        QTest::newRow("minus of empty text") << "'abc' - ''" << 's' << "abc";
        QTest::newRow("number difference read as text") << "5 - 3" << 's' << "2";
        QTest::newRow("texts compare byte-wise") << "'b' < 'a'" << 'b' << "false";
        // The comparison is by byte value, and A (65) is below a (97).
        QTest::newRow("upper case sorts first") << "'A' < 'a'" << 'b' << "true";
        QTest::newRow("texts compare with case") << "'a' = 'A'" << 'b' << "false";
        QTest::newRow("prefix sorts first") << "'ab' < 'abc'" << 'b' << "true";
        // No tolerance is applied: in doubles 0.1 + 0.2 is 0.30000000000000004, which is not 0.3.
        QTest::newRow("numbers compare exactly") << "0.1 + 0.2 = 0.3" << 'b' << "false";
        QTest::newRow("unequal") << "1 <> 2" << 'b' << "true";
        QTest::newRow("less or equal") << "2 <= 2" << 'b' << "true";
        QTest::newRow("greater or equal") << "1 >= 2" << 'b' << "false";
        // Comparing reads both sides as date-times, but d - 1 is an operator and has no such
        // reading, hence the error.
        QTest::newRow("date-times compare") << "d > d - 1" << 'b' << "错误: 不支持的操作“GetAsDateTime”";
        // With n at 0 the left side is already false. If the right side were read, 1 / n would
        // raise a division by zero.
        QTest::newRow("and skips right operand") << "n > 0 and 1 / n > 2" << 'b' << "false";
        QTest::newRow("or skips right operand") << "n = 0 or 1 / n > 2" << 'b' << "true";
        QTest::newRow("booleans do not compare") << "True = True" << 'b' << "错误: 类型不匹配";
        QTest::newRow("bitwise and") << "6 & 3" << 'f' << "2";
        QTest::newRow("bitwise or") << "6 | 3" << 'f' << "7";
        // Halves round to the even neighbour: 2.5 becomes 2, and 2 & 3 is 2. Rounding up would
        // give 3.
        QTest::newRow("bitwise rounds operands") << "2.5 & 3" << 'f' << "2";
        // A sum can be read as text, a product can't, so the text sum fails on its right operand.
        QTest::newRow("product has no text") << "'x' + 2 * 3" << 's' << "错误: 类型不匹配";
        QTest::newRow("division by zero") << "1 / 0" << 'f' << "Floating point division by zero";
        // 1E309 is above the largest double, about 1.8E308. The operator must raise and not hand
        // on infinity.
        QTest::newRow("product overflows") << "1E308 * 10" << 'f' << "Floating point overflow";
        QTest::newRow("sum overflows") << "1E308 + 1E308" << 'f' << "Floating point overflow";
        QTest::newRow("sum of texts overflows") << "'1E308' + '1E308'" << 'f' << "Floating point overflow";
        QTest::newRow("difference overflows") << "-1E308 - 1E308" << 'f' << "Floating point overflow";
        QTest::newRow("quotient overflows") << "1E308 / 0.5" << 'f' << "Floating point overflow";
        // The sum has a text reading, but the product inside it overflows first, and that error
        // must come through unchanged.
        QTest::newRow("overflow read as text") << "1E308 * 10 + 1" << 's' << "Floating point overflow";
        QTest::newRow("negation") << "-n - 2" << 'f' << "-2";
        QTest::newRow("not of a number") << "not 1" << 'b' << "错误: 类型不匹配";
        QTest::newRow("comparison has no number") << "1 < 2" << 'f' << "错误: 类型不匹配";
        QTest::newRow("operator has no date-time") << "d + 1" << 'd' << "错误: 不支持的操作“GetAsDateTime”";
        QTest::newRow("product keeps its value as variant") << "2 * 1.5" << 'v' << "3";
        QTest::newRow("quotient keeps its value as variant") << "1 / 4" << 'v' << "0.25";
        QTest::newRow("sum of integer and fraction keeps the fraction") << "1 + 0.5" << 'v' << "1.5";
        QTest::newRow("bitwise result is an integer variant") << "6 | 3" << 'v' << "7";
        // A run of one operator reads as the operators one inside the other would.
        QTest::newRow("run of sums") << "1 + 2 + 3 + 4" << 'f' << "10";
        // Runs group from the left: 10 - 4 = 6, then 3, then 1. Grouping from the right would give
        // 7.
        QTest::newRow("run of differences") << "10 - 4 - 3 - 2" << 'f' << "1";
        QTest::newRow("run of products") << "2 * 3 * 4" << 'f' << "24";
        // 64 / 4 = 16, then 16 / 2 = 8. From the right it would be 32.
        QTest::newRow("run of quotients") << "64 / 4 / 2" << 'f' << "8";
        QTest::newRow("run of bitwise ands") << "7 & 6 & 3" << 'f' << "2";
        QTest::newRow("run of bitwise ors") << "1 | 2 | 4" << 'f' << "7";
        QTest::newRow("run of texts") << "'a' + 'b' + 'c'" << 's' << "abc";
        // Removing a gives bcabc, removing the first c gives babc, and x isn't found.
        QTest::newRow("run of removals") << "'abcabc' - 'a' - 'c' - 'x'" << 's' << "babc";
        QTest::newRow("run of sums read as text") << "1 + 2 + 3" << 's' << "6";
        QTest::newRow("run of texts read as number") << "'1' + '2' + '3'" << 'f' << "15";
        // The first two tests are true, n > 0 is false, so the run ends before 1 / n is read.
        QTest::newRow("run of ands stops at the first false") << "n = 0 and n = 0 and n > 0 and 1 / n > 2" << 'b' << "false";
        QTest::newRow("run of ors stops at the first true") << "n > 0 or n = 0 or 1 / n > 2" << 'b' << "true";
        QTest::newRow("division by zero inside a run") << "1 / 2 / 0 / 4" << 'f' << "Floating point division by zero";
        // The third term takes the running total to 2E308. The error must come there, even though
        // the last subtraction would bring the total back into range.
        QTest::newRow("overflow inside a run") << "1E308 + 1 + 1E308 - 1E308" << 'f' << "Floating point overflow";
        // n and 1 are integers, but the fraction at the end must not be lost: 0 + 1 + 0.5 = 1.5.
        QTest::newRow("a run keeps its widest number") << "n + 1 + 0.5" << 'v' << "1.5";
    }
    void readingsGiveTheirValues()
    {
        QFETCH(QString, expression);
        QFETCH(char, reading);
        QFETCH(QString, expected);
        QCOMPARE(rootReading(expression, reading), expected);
    }

    // An empty error column means that the assignment succeeds. The last two columns are the
    // values of n and s afterwards, so a refused assignment must show them still at 0 and abc.
    void assignmentWritesTheTarget_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("s");
        QTest::newRow("prepend to text") << "s := 'x' + s" << "" << "0" << "xabc";
        QTest::newRow("increment number") << "n := n + 1" << "" << "1" << "abc";
        QTest::newRow("number into text") << "s := 5" << "错误: 类型不匹配" << "0" << "abc";
        QTest::newRow("text into number") << "n := 'a'" << "错误: 类型不匹配" << "0" << "abc";
        // The integer variable takes 2.5 as 2, rounding the half to the even number.
        QTest::newRow("rounded into integer") << "n := 2.5" << "" << "2" << "abc";
        QTest::newRow("assign through a copy") << "n := Length(s)" << "" << "3" << "abc";
    }
    void assignmentWritesTheTarget()
    {
        QFETCH(QString, expression);
        QFETCH(QString, error);
        QFETCH(QString, n);
        QFETCH(QString, s);
        const QString raised = exprtest::errorOf([&] {
            TVLExpression e(nullptr, &m_vars);
            e.SetExpression(expression);
            // Evaluate carries out the assignment; parsing alone leaves the variables as they are.
            e.Evaluate();
        });
        QCOMPARE(raised, error.isEmpty() ? QStringLiteral("(no error)") : error);
        QCOMPARE(QString::number(m_n->GetAsInteger()), n);
        QCOMPARE(TVLObject::textOf(m_s->GetAsString()), s);
    }

    // Reading d + 1 as a date-time fails before anything is stored, so d must still be 45000.
    void dateTimeAssignmentIsNotSupported()
    {
        QCOMPARE(exprtest::errorOf([&] {
                     TVLExpression e(nullptr, &m_vars);
                     e.SetExpression(QStringLiteral("d := d + 1"));
                     e.Evaluate();
                 }),
                 QStringLiteral("错误: 不支持的操作“GetAsDateTime”"));
        QCOMPARE(m_d->GetAsDateTime(), 45000.0);
    }

    // The same expression is read twice: an error in one reading must not keep the next from
    // raising its own. The second check also accepts types derived from EMathError.
    void overflowRaisesTheMathError()
    {
        TVLExpression e(nullptr, &m_vars);
        e.SetExpression(QStringLiteral("1E308 * 10"));
        QVERIFY_THROWS_EXCEPTION(EOverflow, e.GetAsFloat());
        QVERIFY_THROWS_EXCEPTION(EMathError, e.GetAsString());
    }

    // Each code of the operator table makes its own class, in its group, and the scanner reads
    // the code's spelling as that code.
    void everyOperatorCodeIsReadFromItsSpelling_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("index"); // of the operator in the element list
        // A minus has two codes, 8 between operands and 16 in front of one. Operator words are
        // tried in upper case and directly before a bracket, where no space ends the word.
        static const struct
        {
            int code;
            const char *expression;
            // Counts the elements from 0 as written: in 1 < 2 the operator is element 1, and in
            // (1) the two brackets are elements 0 and 2.
            int index;
        } cases[] = {
            {1, "1 < 2", 1}, {2, "1 <= 2", 1}, {3, "1 > 2", 1}, {4, "1 >= 2", 1},
            {5, "1 = 2", 1}, {6, "1 <> 2", 1}, {7, "1 + 2", 1}, {8, "1 - 2", 1},
            {9, "True OR False", 1}, {10, "1 * 2", 1}, {11, "1 / 2", 1}, {12, "True and(False)", 1},
            {13, "(1)", 0}, {14, "(1)", 2}, {15, "not True", 0}, {16, "-n", 0},
            {17, "n := 1", 1}, {18, "1 & 2", 1}, {19, "1 | 2", 1},
        };
        QSet<int> codes;
        for (const auto &c : cases) {
            QTest::addRow("%d %s", c.code, c.expression) << c.code << QString::fromLatin1(c.expression) << c.index;
            codes.insert(c.code);
        }
        // Ties the cases to the operator table: a new table entry without a case here makes the
        // counts differ.
        QCOMPARE(codes.size(), int(std::size(qiv::expr::operatorTokens)));
    }
    void everyOperatorCodeIsReadFromItsSpelling()
    {
        QFETCH(int, code);
        QFETCH(QString, expression);
        QFETCH(int, index);
        // Relies on the table being in code order without gaps, starting at 1, so code 7 is at
        // index 6.
        const qiv::expr::OperatorToken &entry = qiv::expr::operatorTokens[code - 1];
        // The created operator belongs to the caller, so it is held here and freed at the end of
        // the row.
        const std::unique_ptr<TVLOperator> op(TVLOperator::create(code));
        QCOMPARE(int(op->OperatorCode()), code);
        QCOMPARE(op->Group(), entry.group);
        TVLExpression e(nullptr, &m_vars);
        e.SetExpression(expression);
        QCOMPARE(int(e.Elements().Items(index)->OperatorCode()), code);
    }
    void runsReadTheirOperandsInOrder_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");
        // A text sum reads its right operand before its left: the last one first.
        QTest::newRow("text sums") << "s + IncStr(s) + IncStr(s)" << QByteArray("a3a3a2") << QByteArray("a3");
        // A removal reads its left operand first.
        QTest::newRow("removals") << "s - IncStr(s) - IncStr(s)" << QByteArray("a1") << QByteArray("a3");
    }
    void runsReadTheirOperandsInOrder()
    {
        QFETCH(QString, expression);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        TVLExpression e(nullptr, &m_vars);
        // Replaces the abc set by init; the expected values count up from a1.
        m_s->SetAsString("a1");
        e.SetExpression(expression);
        // Read once on purpose: each further reading would run both IncStr calls again and move s
        // on.
        QCOMPARE(e.GetAsString(), value);
        QCOMPARE(m_s->GetAsString(), after);
    }
    // The right side runs first and sets s to a2, then the left side reads a2, so the two are
    // equal. Read the other way round, a1 would be compared with a2 and give false.
    void comparisonReadsRightTextFirst()
    {
        // IncStr writes back into its argument: the order of readings shows in the variable.
        TVLExpression e(nullptr, &m_vars);
        m_s->SetAsString("a1");
        e.SetExpression(QStringLiteral("s = IncStr(s)"));
        QVERIFY(e.GetAsBoolean());
        QCOMPARE(m_s->GetAsString(), QByteArray("a2"));
    }
};

// These tests use no widgets, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_Operators)
#include "tst_Operators.moc"
