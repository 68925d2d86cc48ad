/*
 * Fills a fresh ExpressionHost before each test and empties it afterwards, then runs commands
 * through TQueryCell and lookups through the host. The counter variable lives in the process-wide
 * list and is set back to 1 each time, so the tests do not depend on their order.
 */
#include "tests/expr/ExprTest_helper.h"

#include "core/ExpressionHost.h"
#include "core/TQueryCell.h"

#include "expr/QueryCommands.h"
#include "expr/TVLVariableList.h"
#include "expr/TVLDataValue.h"

#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>

// A query cell's ":" command, run by the expression language through the host the program fills,
// and the datasets the lookup helpers show to expressions through it.
class tst_QueryCommands : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        qiv::core::ExpressionHost host;
        qiv::expr::registerQueryCommands(host);
        qiv::core::setExpressionHost(std::move(host));
        // The global list outlives a single test, so the variable is added once and its pointer
        // kept.
        if (!m_counter)
            m_counter = qiv::expr::globalVariables().AddVariable("qc_count", dtNumeric, ntInteger);
        m_counter->SetAsInteger(1);
    }
    void cleanup() { qiv::core::setExpressionHost({}); }

    void commandAssignsProcessVariable()
    {
        TQueryCell cell;
        // Blanks before the colon do not stop the text from being taken as a command. 1 + 41 gives
        // 42, and a command returns no form.
        cell.SetSQLText({QStringLiteral("  :qc_count := qc_count + 41")});
        QCOMPARE(cell.RunForm(QString(), nullptr, true), nullptr);
        QCOMPARE(m_counter->GetAsInteger(), 42);
    }

    void syntaxErrorIsShownAndChangesNothing()
    {
        // Set up before the command runs, so that the error box is answered from the script and
        // does not wait for a user.
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
        TQueryCell cell;
        cell.SetSQLText({QStringLiteral(":qc_count := (")});
        QCOMPARE(cell.RunForm(QString(), nullptr, true), nullptr);
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
        QCOMPARE(m_counter->GetAsInteger(), 1);
    }

    void shownDatasetIsReadUntilWithdrawn()
    {
        MemoryTable edited(QStringLiteral("Edited"), {{QStringLiteral("ShownCity"), ftString}},
                           {{QStringLiteral("上海")}});
        edited.Open();
        const qiv::core::ExpressionHost &host = qiv::core::expressionHost();
        host.addGlobalDataset(&edited);
        QCOMPARE(exprtest::textOf(QStringLiteral("ShownCity")), QStringLiteral("上海"));
        // The table is local and the host was given its address, so it has to be withdrawn before
        // the test ends. Afterwards the name is unknown, and the error text quotes it.
        host.removeGlobalDataset(&edited);
        QVERIFY(exprtest::textOf(QStringLiteral("ShownCity")).contains(QStringLiteral("ShownCity")));
    }

private:
    TVLVariable *m_counter = nullptr;
};

QTEST_MAIN(tst_QueryCommands)
#include "tst_QueryCommands.moc"
