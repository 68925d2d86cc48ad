/*
 * Checks that messageBox and inputBox take their replies from the ScriptedAnswers object installed
 * at the time. Replies are queued per context and used up in order, and the questions asked are
 * kept for inspection. A question the queue cannot answer ends the process, so those cases run in
 * a child: the test passes a case name through an environment variable, and initTestCase in the
 * child asks the question.
 */
#include "tests/ui/FatalChild_helper.h"

#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>

using namespace qiv::ui;

namespace {

// Its presence marks a process as the child run, and its value picks the case in runChildCase.
const char childVariable[] = "QIV_SCRIPTED_ANSWERS_CHILD";

// What a child run does before any test: ask a question its answers cannot answer.
void runChildCase(const QByteArray &which)
{
    // Any other value, such as "none", matches neither condition below and leaves the queue empty.
    ScriptedAnswers answers;
    // IDOK is not among the buttons of a Yes/No box, so the queued answer cannot be used.
    if (which == "wrongButton")
        answers.answer(QStringLiteral("tree.confirmDelete"), IDOK);
    if (which == "wrongKind")
        answers.answerInput(QStringLiteral("tree.confirmDelete"), QStringLiteral("x"));
    messageBox(nullptr, QStringLiteral("tree.confirmDelete"), QStringLiteral("删除节点吗？"), QStringLiteral("确认"),
               Buttons::YesNo, Icon::Question);
}

} // namespace

class tst_ScriptedAnswers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answersByContextInQueueOrder();
    void inputAnswersTextOrCancel();
    void recordsEveryQuestionAsked();
    void answersOnlyWhileInstalled();
    void unansweredQuestionEndsTestNamingIt_data();
    void unansweredQuestionEndsTestNamingIt();
};

void tst_ScriptedAnswers::initTestCase()
{
    // QtTest calls initTestCase before the test functions, so in a child the question comes first;
    // an ordinary run has no such variable and goes straight on.
    if (qEnvironmentVariableIsSet(childVariable))
        runChildCase(qgetenv(childVariable));
}

void tst_ScriptedAnswers::answersByContextInQueueOrder()
{
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("a"), IDYES);
    answers.answer(QStringLiteral("b"), IDCANCEL);
    answers.answer(QStringLiteral("a"), IDNO);
    QCOMPARE(answers.pending(), 3);
    // The two answers for "a" come back as IDYES then IDNO although "b" was queued between them:
    // order holds within a context, not across the whole queue.
    QCOMPARE(messageBox(nullptr, QStringLiteral("a"), QString(), QString(), Buttons::YesNo), int(IDYES));
    QCOMPARE(messageBox(nullptr, QStringLiteral("a"), QString(), QString(), Buttons::YesNo), int(IDNO));
    QCOMPARE(messageBox(nullptr, QStringLiteral("b"), QString(), QString(), Buttons::OkCancel), int(IDCANCEL));
    QCOMPARE(answers.pending(), 0);
}

void tst_ScriptedAnswers::inputAnswersTextOrCancel()
{
    ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("alias"), QStringLiteral("明细"));
    // A nullopt answer stands for a cancelled input; it takes a place in the queue as a text does.
    answers.answerInput(QStringLiteral("alias"), std::nullopt);
    QCOMPARE(inputBox(nullptr, QStringLiteral("alias"), QStringLiteral("输入别名"), QStringLiteral("请输入"),
                      QStringLiteral("old")),
             std::optional<QString>(QStringLiteral("明细")));
    QCOMPARE(inputBox(nullptr, QStringLiteral("alias"), QString(), QString()), std::nullopt);
    QCOMPARE(answers.asked().constFirst().value, QStringLiteral("old"));
    QCOMPARE(answers.asked().constFirst().kind, Question::Input);
}

void tst_ScriptedAnswers::recordsEveryQuestionAsked()
{
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("grid.fieldLink"), IDOK);
    messageBox(nullptr, QStringLiteral("grid.fieldLink"), QStringLiteral("字段关联错误！"), QStringLiteral("警告"),
               Buttons::Ok, Icon::Warning);
    QCOMPARE(answers.asked().size(), 1);
    const Question &q = answers.asked().constFirst();
    QCOMPARE(q.context, QStringLiteral("grid.fieldLink"));
    QCOMPARE(q.text, QStringLiteral("字段关联错误！"));
    QCOMPARE(q.caption, QStringLiteral("警告"));
    QCOMPARE(q.icon, Icon::Warning);
    QCOMPARE(q.buttons, QList<int>{IDOK});
}

void tst_ScriptedAnswers::answersOnlyWhileInstalled()
{
    ScriptedAnswers outer;
    outer.answer(QStringLiteral("q"), IDOK);
    {
        ScriptedAnswers inner;
        inner.answer(QStringLiteral("q"), IDCANCEL);
        QCOMPARE(messageBox(nullptr, QStringLiteral("q"), QString(), QString(), Buttons::OkCancel), int(IDCANCEL));
    }
    // The end of the inner scope has put the outer object back as the current service, with its
    // own answer still unused.
    QCOMPARE(&messages(), static_cast<MessageService *>(&outer));
    QCOMPARE(messageBox(nullptr, QStringLiteral("q"), QString(), QString(), Buttons::OkCancel), int(IDOK));
}

void tst_ScriptedAnswers::unansweredQuestionEndsTestNamingIt_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing queued") << QStringLiteral("none") << QStringLiteral("no answer queued");
    QTest::newRow("button not offered") << QStringLiteral("wrongButton") << QStringLiteral("not one of its buttons");
    QTest::newRow("input for a message") << QStringLiteral("wrongKind") << QStringLiteral("other kind");
}

void tst_ScriptedAnswers::unansweredQuestionEndsTestNamingIt()
{
    QFETCH(QString, which);
    QFETCH(QString, reason);
    // The function named here asks nothing about tree.confirmDelete, so the texts looked for below
    // can only come from the question in initTestCase.
    const QString output =
        qiv::test::runFatalChild(childVariable, which, QStringLiteral("answersByContextInQueueOrder"));
    QVERIFY2(output.contains(QStringLiteral("tree.confirmDelete")), qPrintable(output));
    QVERIFY2(output.contains(reason), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("删除节点吗？")), qPrintable(output));
}

QTEST_MAIN(tst_ScriptedAnswers)
#include "tst_ScriptedAnswers.moc"
