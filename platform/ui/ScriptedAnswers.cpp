/*
 * Plays back answers queued per context: ask and input both go through take, which records the
 * question, takes the oldest answer of its context and checks its kind.
 */
#include "platform/ui/ScriptedAnswers.h"

namespace qiv::ui {

void ScriptedAnswers::answer(const QString &context, int button)
{
    m_answers[context].enqueue({Question::Message, button, std::nullopt});
}

void ScriptedAnswers::answerInput(const QString &context, std::optional<QString> text)
{
    m_answers[context].enqueue({Question::Input, 0, std::move(text)});
}

ScriptedAnswers::Answer ScriptedAnswers::take(const Question &question)
{
    // Recorded before the checks, so the list also holds a question that then fails.
    m_asked << question;
    // A context that was never queued gets an empty queue here and fails in the next check.
    QQueue<Answer> &queue = m_answers[question.context];
    if (queue.isEmpty())
        failUnanswered(question, "no answer queued for it");
    const Answer answer = queue.dequeue();
    if (answer.kind != question.kind)
        failUnanswered(question, "the answer queued for it is of the other kind");
    return answer;
}

int ScriptedAnswers::ask(QWidget *, const Question &question)
{
    const Answer answer = take(question);
    // take has matched only the kind; the button is checked here against what this question
    // offers.
    if (!offeredButtons(question).contains(answer.button))
        failUnanswered(question, "the answer queued for it is not one of its buttons");
    return answer.button;
}

std::optional<QString> ScriptedAnswers::input(QWidget *, const Question &question)
{
    return take(question).text;
}

QStringList ScriptedAnswers::askedContexts() const
{
    QStringList contexts;
    for (const Question &q : m_asked)
        contexts << q.context;
    return contexts;
}

int ScriptedAnswers::pending() const
{
    int n = 0;
    for (const QQueue<Answer> &queue : m_answers)
        n += int(queue.size());
    return n;
}

} // namespace qiv::ui
