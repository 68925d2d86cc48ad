#pragma once

#include "platform/os/ServiceReplacement.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QQueue>

namespace qiv::ui {

// Answers for tests: installed for its own lifetime, it answers each question with the next answer
// queued for its context and records every question asked. A question without a queued answer,
// or answered with a button it does not offer, ends the test program with the question.
class ScriptedAnswers : public MessageService
{
public:
    // Queue one answer for the next question of the context.
    void answer(const QString &context, int button);
    void answerInput(const QString &context, std::optional<QString> text);

    int ask(QWidget *parent, const Question &question) override;
    std::optional<QString> input(QWidget *parent, const Question &question) override;

    const QList<Question> &asked() const { return m_asked; }
    QStringList askedContexts() const;
    // Answers queued and not yet used.
    int pending() const;

private:
    struct Answer
    {
        Question::Kind kind;
        int button = 0;
        std::optional<QString> text;
    };
    Answer take(const Question &question);

    QHash<QString, QQueue<Answer>> m_answers;
    QList<Question> m_asked;
    os::ServiceReplacement<MessageService> m_installed{this};
};

} // namespace qiv::ui
