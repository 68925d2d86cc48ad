/*
 * Runs a stored action at the first question of one context, before the queued answer is given.
 */
#include "tests/core/AnswersMeanwhile_helper.h"

#include <utility>

namespace qiv::test {

AnswersMeanwhile::AnswersMeanwhile(QString context, std::function<void()> meanwhile)
    : m_context(std::move(context)), m_meanwhile(std::move(meanwhile))
{
}

int AnswersMeanwhile::ask(QWidget *parent, const qiv::ui::Question &question)
{
    // The callback is emptied before it runs, so a question asked from inside it cannot start it
    // again.
    if (question.context == m_context && m_meanwhile)
        std::exchange(m_meanwhile, {})();
    return ScriptedAnswers::ask(parent, question);
}

} // namespace qiv::test
