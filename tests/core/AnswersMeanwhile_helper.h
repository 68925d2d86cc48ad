#pragma once

#include "platform/ui/ScriptedAnswers.h"

#include <functional>

namespace qiv::test {

// Scripted answers during which another program acts: while the first question of context is
// asked (a confirmation that stands between reading what to change and changing it), meanwhile
// runs once, then the question is answered as queued.
class AnswersMeanwhile : public qiv::ui::ScriptedAnswers
{
public:
    AnswersMeanwhile(QString context, std::function<void()> meanwhile);

    int ask(QWidget *parent, const qiv::ui::Question &question) override;

private:
    QString m_context;
    std::function<void()> m_meanwhile;
};

} // namespace qiv::test
