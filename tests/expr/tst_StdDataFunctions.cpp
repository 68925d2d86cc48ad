#include "tests/expr/ExprTest_helper.h"
#include "tests/text/FileBytes_helper.h"

#include "core/GlobalState.h"
#include "expr/StdFunctions.h"
#include "expr/TVLDataValue.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLExpression.h"
#include "expr/TVLVariableList.h"
#include "platform/data/TField.h"
#include "platform/data/TNumericField.h"
#include "platform/os/RecordingShell.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <sys/stat.h>

// The library functions over datasets, message boxes, INI files, the shell and process state.
class tst_StdDataFunctions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MemoryTable> m_table;
    TVLDatasetList m_lists;
    TVLVariableList m_vars;

    QString eval(const QString &text) { return exprtest::textOf(text, &m_lists, &m_vars); }
    // Does not catch what the expression raises, so it suits calls that are expected to succeed; a
    // test for an error message goes through eval.
    void run(const QString &text)
    {
        TVLExpression e(&m_lists, &m_vars);
        e.SetExpression(text);
        e.Evaluate();
    }
    TField *field(const char *name) { return m_table->FieldByName(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        exprtest::registerStdFunctions();
        // One string variable for the tests that need something to change or to pass in. Its value
        // carries over between tests, so each of them sets it first.
        m_vars.AddVariable("s", dtString, ntNone);
    }

    void init()
    {
        // The list holds plain pointers, so it is emptied before the assignment below destroys the
        // table of the previous test.
        m_lists.Clear();
        // The values are chosen for the sums and filters below: Amount adds up to 10, Qty to 6 and
        // Code, numbers kept as text, to 60. The third Name is null, for IsNull.
        m_table = std::make_unique<MemoryTable>(
            QStringLiteral("T"),
            QList<MemoryTable::Column>{{QStringLiteral("ID"), ftInteger},
                                       {QStringLiteral("Name"), ftString},
                                       {QStringLiteral("Amount"), ftFloat},
                                       {QStringLiteral("Qty"), ftInteger},
                                       {QStringLiteral("Code"), ftString}},
            QList<QVariantList>{{1, QStringLiteral("a"), 1.5, 1, QStringLiteral("10")},
                                {2, QStringLiteral("b"), 2.5, 2, QStringLiteral("20")},
                                {3, QVariant(), 6.0, 3, QStringLiteral("30")}});
        m_table->Open();
        m_lists.Add(m_table.get());
    }

    void countAndSumWalkTheDataset()
    {
        // Moves to the second record, so that a function which leaves the cursor at the start or
        // the end is noticed.
        m_table->Next();
        QCOMPARE(eval(QStringLiteral("Count(ID)")), QStringLiteral("3"));
        QCOMPARE(eval(QStringLiteral("Sum(T.Amount)")), QStringLiteral("10"));
        // 6 from the integer column and 60 from the text column, whose cells are converted to
        // integers.
        QCOMPARE(eval(QStringLiteral("Sum(Qty) + Sum(Code)")), QStringLiteral("66"));
        QCOMPARE(m_table->RecNo(), 2);
        // The name "a" is no integer, so the walk breaks off with the conversion error.
        QCOMPARE(eval(QStringLiteral("Sum(Name)")), QStringLiteral("文本不是有效的整数"));
        // A sum that fails half-way still leaves the caller on its record.
        QCOMPARE(m_table->RecNo(), 2);
        // The argument has to be a field, since the dataset to count is found through it; a number
        // fails the cast.
        QCOMPARE(eval(QStringLiteral("Count(1)")), QStringLiteral("Invalid class typecast"));
    }

    void sumOfAnEmptyDatasetIsZero()
    {
        // A table with a column but no rows: the sum has nothing to add, and the cursor must still
        // be at the end afterwards.
        MemoryTable empty(QStringLiteral("E"), {{QStringLiteral("N"), ftInteger}}, {});
        empty.Open();
        m_lists.Add(&empty);
        QCOMPARE(eval(QStringLiteral("Sum(E.N)")), QStringLiteral("0"));
        QVERIFY(empty.Eof());
    }

    void sumSkipsEmptyCells()
    {
        MemoryTable t(QStringLiteral("S"), {{QStringLiteral("Txt"), ftString}, {QStringLiteral("N"), ftInteger}},
                      {{QStringLiteral("5"), 1}, {QVariant(), QVariant()}, {QStringLiteral("7"), 2}});
        t.Open();
        m_lists.Add(&t);
        // The middle row is null in both columns and adds nothing: 5 + 7 = 12 here, 1 + 2 = 3
        // below.
        QCOMPARE(eval(QStringLiteral("Sum(S.Txt)")), QStringLiteral("12"));
        QCOMPARE(eval(QStringLiteral("Sum(S.N)")), QStringLiteral("3"));
        // The table is local, so it leaves the shared list before its address becomes invalid.
        m_lists.Remove(&t);
    }

    void isNullNeedsAField()
    {
        // IsNull looks at the current record, so the cursor decides the answer: the last Name is
        // null, the first is "a".
        m_table->Last();
        QCOMPARE(eval(QStringLiteral("IsNull(Name)")), QStringLiteral("TRUE"));
        m_table->First();
        QCOMPARE(eval(QStringLiteral("IsNull(Name)")), QStringLiteral("FALSE"));
        // A text constant is refused by its class and not treated as a value that is not null.
        QCOMPARE(eval(QStringLiteral("IsNull('a')")), QStringLiteral("错误: 参数类不匹配"));
    }

    void resultSetsTheFooterText()
    {
        run(QStringLiteral("Result('共' + Str(Count(ID)) + '条')"));
        // Result stores its text in the library's process-wide state, as encoded bytes; textOf
        // turns them back into a QString for the comparison.
        QCOMPARE(TVLObject::textOf(qiv::expr::stdLibraryState().resultText), QStringLiteral("共3条"));
    }

    void forRepeatsItsArguments()
    {
        // IncStr changes the variable itself, so the number of rounds can be read from s: three
        // rounds take a1 through a2 and a3 to a4. The second loop ends before it starts, so its
        // argument is not evaluated and s stays a4.
        m_vars.FindVariable("s")->SetAsString("a1");
        run(QStringLiteral("For(1, 3, IncStr(s))"));
        QCOMPARE(m_vars.FindVariable("s")->GetAsString(), QByteArray("a4"));
        run(QStringLiteral("For(3, 1, IncStr(s))"));
        QCOMPARE(m_vars.FindVariable("s")->GetAsString(), QByteArray("a4"));
    }

    void forToRunsTheCodePerCounter_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("qty");
        QTest::newRow("closing semicolon and blank") << "T.Qty := T.Qty + I; " << "1" << 3 << 7;
        QTest::newRow("closing semicolon") << "T.Qty := T.Qty + I;" << "1" << 3 << 7;
        QTest::newRow("no closing separator") << "T.Qty := T.Qty + I" << "1" << 3 << 7;
        // Both statements run in each round. Counting from 2 to 3, Qty goes 1, 3, 4, 7, 8.
        QTest::newRow("two statements") << "T.Qty := T.Qty + I; T.Qty := T.Qty + 1" << "2" << 3 << 8;
        // No round is run, so Qty keeps its 1 and does not become 0.
        QTest::newRow("end before start") << "T.Qty := 0" << "3" << 2 << 1;
    }
    void forToRunsTheCodePerCounter()
    {
        QFETCH(QString, code);
        QFETCH(QString, start);
        QFETCH(int, last);
        QFETCH(int, qty);
        // The code goes into a quoted literal, so the rows may not contain a single quote. The
        // start is passed as text and the end as a number.
        run(QStringLiteral("ForTo(T.ID, '%1', %2, '%3')").arg(start).arg(last).arg(code));
        QCOMPARE(field("Qty")->AsInteger(), qty);
    }

    // ForTo runs its code as a program of its own; code that runs ForTo again (here the code kept
    // in the record, which runs itself) nests with the other native calls that raise each other
    // and stops in words at their bound, where it ended the program.
    void forToThatRunsItselfStopsInWords()
    {
        const QString code = QStringLiteral("ForTo(T.ID, '1', 1, T.Name)");
        m_table->Edit();
        field("Name")->SetAsString(code);
        m_table->Post();
        // Makes sure that the field kept the whole text; a shortened one would fail for another
        // reason and never reach the nesting bound.
        QCOMPARE(field("Name")->AsString(), code);
        QVERIFY2(eval(code).contains(QStringLiteral("ForTo嵌套调用超过 64 层")), qPrintable(eval(code)));
    }

    void datasetProceduresActOnTheFieldsDataset()
    {
        // Each call names the dataset through one of its fields. The steps build on each other:
        // the cancel ends the insert and brings the table back to browsing before the filter is
        // set.
        run(QStringLiteral("Last(ID)"));
        QCOMPARE(m_table->RecNo(), 3);
        run(QStringLiteral("Insert(ID)"));
        QCOMPARE(m_table->State(), dsInsert);
        run(QStringLiteral("DatasetCancel(ID)"));
        QCOMPARE(m_table->State(), dsBrowse);
        run(QStringLiteral("FilterTable(ID, 'ID > 1')"));
        QVERIFY(m_table->Filtered());
        // IDs 2 and 3 pass the condition; the record with ID 1 is hidden.
        QCOMPARE(m_table->RecordCount(), 2);
    }

    // FilterTable reads its condition with the dataset's filter parser: a condition nested past
    // that parser's bound is the expression's error in words, not the end of the program, and the
    // dataset keeps all its records.
    void filterTableRefusesNestingPastTheBound_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("error"); // empty: the filter applies
        QTest::addColumn<int>("records");
        const QString deep = QStringLiteral("嵌套太深（最多 1000 层）");
        // 1000 levels are accepted and 1001 refused, which fixes the bound exactly. The filter
        // leaves 2 records when it applies, and all 3 remain when it is refused.
        QTest::newRow("parentheses as deep as allowed")
            << QStringLiteral("(").repeated(1000) + QStringLiteral("ID > 1") + QStringLiteral(")").repeated(1000)
            << QString() << 2;
        QTest::newRow("parentheses one level too deep")
            << QStringLiteral("(").repeated(1001) + QStringLiteral("ID > 1") + QStringLiteral(")").repeated(1001) << deep
            << 3;
        // Prefix operators nest in the filter parser, so this row must be refused; the expression
        // parser, by contrast, reads a run of nots as one.
        QTest::newRow("a quarter million nots") << QStringLiteral("not ").repeated(262144) + QStringLiteral("ID > 1")
                                                << deep << 3;
        QTest::newRow("a quarter million open parentheses") << QStringLiteral("(").repeated(262144) << deep << 3;
    }
    void filterTableRefusesNestingPastTheBound()
    {
        QFETCH(QString, filter);
        QFETCH(QString, error);
        QFETCH(int, records);
        // The condition travels in a variable, so the expression stays short and what is tested is
        // the filter's nesting, not the expression's.
        m_vars.FindVariable("s")->SetAsString(filter.toLatin1());
        const QString result = eval(QStringLiteral("FilterTable(ID, s)"));
        if (error.isEmpty()) {
            QVERIFY2(!result.contains(QStringLiteral("错误")), qPrintable(result.left(200)));
            QVERIFY(m_table->Filtered());
        } else {
            // The failure text is cut to 200 characters, as the result may be very long with
            // conditions of this size.
            QVERIFY2(result.contains(error), qPrintable(result.left(200)));
            QVERIFY(!m_table->Filtered());
        }
        QCOMPARE(m_table->RecordCount(), records);
    }

    void fieldPropertiesAreSet()
    {
        run(QStringLiteral("SetMask(Code, '999')"));
        QCOMPARE(field("Code")->EditMask(), QStringLiteral("999"));
        run(QStringLiteral("SetRange(Amount, 1, 100)"));
        auto *amount = qobject_cast<TFloatField *>(field("Amount"));
        QVERIFY(amount);
        QCOMPARE(amount->MinValue(), 1.0);
        QCOMPARE(amount->MaxValue(), 100.0);
        // An integer field takes whole bounds, and 9.6 is rounded up to 10 rather than cut to 9.
        run(QStringLiteral("SetRange(Qty, 0.4, 9.6)"));
        auto *qty = qobject_cast<TIntegerField *>(field("Qty"));
        QVERIFY(qty);
        QCOMPARE(qty->MaxValue(), 10);
        // The property name is written in lower case and still reaches the display label.
        run(QStringLiteral("SetFieldProp(Name, 'displaylabel', '名称')"));
        QCOMPARE(field("Name")->DisplayLabel(), QStringLiteral("名称"));
        // The value may be a calculated number: 1 - 1 is 0, which hides the field.
        run(QStringLiteral("SetFieldProp(Name, 'Visible', 1 - 1)"));
        QVERIFY(!field("Name")->Visible());
        // An unknown property raises an error that names both the field and the property, so a
        // misspelt name does not pass unnoticed.
        QCOMPARE(eval(QStringLiteral("SetFieldProp(Name, 'Nope', 1 + 0)")), QStringLiteral("错误: 字段“Name”没有属性“Nope”"));
    }

    void errorFunctionsRaiseDatabaseErrors()
    {
        // The argument becomes the message as it is, without the "错误: " prefix that the library's
        // own errors carry. A number instead of a text is such an error, as the last check shows.
        QCOMPARE(eval(QStringLiteral("错误('金额不能为空')")), QStringLiteral("金额不能为空"));
        QCOMPARE(eval(QStringLiteral("数据错误('太大', Amount)")), QStringLiteral("太大"));
        QCOMPARE(eval(QStringLiteral("错误(1)")), QStringLiteral("错误: 类型不匹配"));
    }

    void messagesGoThroughTheMessageService()
    {
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("expr.message"), qiv::ui::IDOK);
        // Answers with the same context are used up in the order they were added, so the first
        // question gets yes and the second no.
        answers.answer(QStringLiteral("expr.confirm"), qiv::ui::IDYES);
        answers.answer(QStringLiteral("expr.confirm"), qiv::ui::IDNO);
        run(QStringLiteral("Message('你好')"));
        QCOMPARE(eval(QStringLiteral("确认('继续?')")), QStringLiteral("TRUE"));
        QCOMPARE(eval(QStringLiteral("确认('继续?')")), QStringLiteral("FALSE"));
        QCOMPARE(answers.asked().first().text, QStringLiteral("你好"));
        // Nothing left over means that each expression asked just as often as planned.
        QCOMPARE(answers.pending(), 0);
    }

    void iniValuesAreReadAndWritten()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.ini"));
        // The path is put in single quotes because it becomes a literal inside the expression.
        const QString name = QStringLiteral("'") + file + QStringLiteral("'");
        // The file does not exist yet, so the last argument comes back as the default.
        QCOMPARE(eval(QStringLiteral("ReadIniString(%1, 'S', 'K', 'd')").arg(name)), QStringLiteral("d"));
        run(QStringLiteral("WriteIniString(%1, 'S', 'K', '值')").arg(name));
        // The default is still "d", so getting "值" proves that the text was written and read back
        // in the same encoding.
        QCOMPARE(eval(QStringLiteral("ReadIniString(%1, 'S', 'K', 'd')").arg(name)), QStringLiteral("值"));
        run(QStringLiteral("DeleteFile(%1)").arg(name));
        QVERIFY(!QFile::exists(file));
    }

    void deleteFileRemovesTheNameAlone_data()
    {
        QTest::addColumn<QString>("layout"); // what a member put at "报表" or at "报表/月报.qrp"
        QTest::addColumn<bool>("gone");
        QTest::newRow("own file") << "file" << true;
        QTest::newRow("link to a colleague's file") << "file link" << true;
        QTest::newRow("link to nowhere") << "dangling" << true;
        QTest::newRow("FIFO") << "fifo" << true;
        // Here the last part of the path is an ordinary file, but the folder above it is a link
        // out of the data folder, so the file has to stay.
        QTest::newRow("link to a colleague's folder in place of the folder") << "folder link" << false;
    }

    // DeleteFile in the data folder removes the name it is given, never the file a link there
    // points at, nor one in a colleague's home that a link in place of 报表/ leads to.
    void deleteFileRemovesTheNameAlone()
    {
        QFETCH(QString, layout);
        QFETCH(bool, gone);
        // Two separate folders, one for the shared data and one for the colleague's home, so that
        // a link between them really leaves the data folder.
        QTemporaryDir data;
        QTemporaryDir home;
        const QString colleagues = home.filePath(QStringLiteral("月报.qrp"));
        QVERIFY(qiv::test::writeBytes(colleagues, "私人的"));
        const QString reports = data.filePath(QStringLiteral("报表"));
        const QString name = reports + QStringLiteral("/月报.qrp");
        if (layout == QLatin1String("folder link"))
            QVERIFY(qiv::test::symlinkTo(home.path(), reports));
        else
            QVERIFY(QDir().mkdir(reports));
        if (layout == QLatin1String("file"))
            QVERIFY(qiv::test::writeBytes(name, "共享的"));
        else if (layout == QLatin1String("file link"))
            QVERIFY(qiv::test::symlinkTo(colleagues, name));
        else if (layout == QLatin1String("dangling"))
            QVERIFY(qiv::test::symlinkTo(home.filePath(QStringLiteral("不在")), name));
        else if (layout == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        // Has to live across the call: DeleteFile is tested while the data folder is held, and the
        // check makes sure that holding it worked.
        const qiv::text::HeldFolder held(data.path());
        QVERIFY(held.isHeld());
        // In the folder-link layout the name is left alone without an exception, as run would let
        // one out and end the test.
        run(QStringLiteral("DeleteFile('%1')").arg(name));
        // For the folder link this looks through the link at the colleague's file, which must
        // still be there.
        QCOMPARE(qiv::text::nothingAt(name), gone);
        // Compared in every layout: whatever happens to the name, the colleague's file keeps its
        // contents.
        QCOMPARE(qiv::test::bytesOf(colleagues), QByteArray("私人的"));
    }

    void shellExecOpensThroughTheShell()
    {
        // Takes the request in place of the desktop while it exists, so no program is started and
        // the request can be read back.
        qiv::os::RecordingShell shell;
        run(QStringLiteral("ShellExec('notepad.exe', 'a.txt')"));
        QCOMPARE(shell.requests.size(), 1);
        QCOMPARE(shell.requests.first().verb, QStringLiteral("open"));
        QCOMPARE(shell.requests.first().file, QStringLiteral("notepad.exe"));
        QCOMPARE(shell.requests.first().parameters, QStringLiteral("a.txt"));
    }

    void processValuesAreRead()
    {
        // Both values belong to the whole process, so they are set for this test and put back at
        // its end.
        appSettings().IsLocalUse = true;
        scriptShared().NSRSBH = QStringLiteral("91110000");
        QCOMPARE(eval(QStringLiteral("IsLocalUse")), QStringLiteral("TRUE"));
        // The function is called without parentheses, and the added text shows that the name ends
        // at the blank and its value can be joined like any other.
        QCOMPARE(eval(QStringLiteral("GetNSRSBH + '!'")), QStringLiteral("91110000!"));
        appSettings().IsLocalUse = false;
        scriptShared().NSRSBH.clear();
    }
};

QTEST_MAIN(tst_StdDataFunctions)
#include "tst_StdDataFunctions.moc"
