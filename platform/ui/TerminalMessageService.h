#pragma once

#include "platform/ui/MessageService.h"

#include <memory>

class QIODevice;

namespace qiv::ui {

// Asks on the terminal in a program without a widget application (a command-line tool), where a
// message box cannot exist. A message with OK alone is written and answered at once; a question
// with a choice, and an input box, read their answer from the input when it is a terminal, and
// otherwise raise an Exception that names the question: nobody could answer it, and no answer
// may be made up for the user.
class TerminalMessageService : public MessageService
{
public:
    // Standard input (taken as a terminal when it is one) and standard error.
    TerminalMessageService();
    // Reads answers from in and writes to out, neither owned; interactive says whether a person
    // reads out and types into in.
    TerminalMessageService(QIODevice *in, QIODevice *out, bool interactive);
    ~TerminalMessageService() override;

    int ask(QWidget *parent, const Question &question) override;
    std::optional<QString> input(QWidget *parent, const Question &question) override;

    // The key that picks a button besides its number ("y" for 是); empty for a button without one.
    static QString buttonKey(int id);

private:
    void write(const QString &text);
    // The next line typed, without its line break; nothing at the end of the input.
    std::optional<QString> readLine();
    void requireTerminal(const Question &question) const;

    std::unique_ptr<QIODevice> m_ownIn;
    std::unique_ptr<QIODevice> m_ownOut;
    QIODevice *m_in = nullptr;
    QIODevice *m_out = nullptr;
    bool m_interactive = false;
};

} // namespace qiv::ui
