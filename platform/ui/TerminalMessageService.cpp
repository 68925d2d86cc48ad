/*
 * Puts questions to a person as lines of text and turns the line typed back into a button or a
 * text. A choice or an input is prompted for and read as one line through readLine, after
 * requireTerminal, which raises before anything is written. Both constructors set the same two
 * device pointers, which may be null: writing then does nothing, and reading counts as the end of
 * the input.
 */
#include "platform/ui/TerminalMessageService.h"

#include "platform/text/Exception.h"
#include "platform/ui/DialogMessageService.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace qiv::ui {

namespace {

QString headline(const Question &question)
{
    return question.caption.isEmpty() ? question.text : question.caption + QStringLiteral("：") + question.text;
}

} // namespace

TerminalMessageService::TerminalMessageService()
{
    auto in = std::make_unique<QFile>();
    // Unbuffered: the service reads one answer at a time and leaves the rest of the input alone.
    if (in->open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered))
        m_in = in.get();
    auto out = std::make_unique<QFile>();
    if (out->open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        m_out = out.get();
    m_ownIn = std::move(in);
    m_ownOut = std::move(out);
    m_interactive = m_in && isatty(STDIN_FILENO);
}

TerminalMessageService::TerminalMessageService(QIODevice *in, QIODevice *out, bool interactive)
    : m_in(in), m_out(out), m_interactive(interactive)
{
}

TerminalMessageService::~TerminalMessageService() = default;

QString TerminalMessageService::buttonKey(int id)
{
    switch (id) {
    case IDOK: return QStringLiteral("o");
    case IDCANCEL: return QStringLiteral("c");
    case IDABORT: return QStringLiteral("a");
    case IDRETRY: return QStringLiteral("r");
    case IDIGNORE: return QStringLiteral("i");
    case IDYES: return QStringLiteral("y");
    case IDNO: return QStringLiteral("n");
    default: return QString();
    }
}

int TerminalMessageService::ask(QWidget *, const Question &question)
{
    const QList<int> buttons = offeredButtons(question);
    if (buttons.size() > 1)
        requireTerminal(question);
    write(headline(question) + QLatin1Char('\n'));
    if (buttons.size() == 1)
        return buttons.first();
    // A default that is not among the offered buttons falls back to the first one, so an empty
    // line still gives a valid answer.
    const int defaultId = buttons.contains(question.defaultButton) ? question.defaultButton : buttons.first();
    QStringList choices;
    for (int i = 0; i < buttons.size(); ++i) {
        const QString key = buttonKey(buttons[i]);
        // Both places are filled in one pass, so a "%2" inside a caption stays as it is.
        choices << QStringLiteral("%1(%2)").arg(buttonCaption(question, buttons[i]),
                                               key.isEmpty() ? QString::number(i + 1) : key);
    }
    const QString prompt = QStringLiteral("%1 [%2]: ").arg(choices.join(QLatin1Char('/')),
                                                          buttonCaption(question, defaultId));
    for (;;) {
        write(prompt);
        const std::optional<QString> line = readLine();
        if (!line) {
            // The input ended: as if the box were closed without a button.
            write(QStringLiteral("\n"));
            return closeAnswer(question);
        }
        const QString answer = line->trimmed();
        if (answer.isEmpty())
            return defaultId;
        // With IDYES and IDNO offered in that order, "Y" and "1" pick IDYES, "n" and "2" pick
        // IDNO; a line that matches nothing brings the prompt again.
        for (int i = 0; i < buttons.size(); ++i) {
            const QString key = buttonKey(buttons[i]);
            if ((!key.isEmpty() && answer.compare(key, Qt::CaseInsensitive) == 0)
                || answer == buttonCaption(question, buttons[i]) || answer == QString::number(i + 1))
                return buttons[i];
        }
    }
}

std::optional<QString> TerminalMessageService::input(QWidget *, const Question &question)
{
    requireTerminal(question);
    const QString shown = question.value.isEmpty() || question.secret ? QString() : QStringLiteral(" [%1]").arg(question.value);
    write(headline(question) + shown + QStringLiteral(": "));
    std::optional<QString> line;
    // m_ownIn is set only by the default constructor, so a service given its devices never changes
    // the terminal's settings.
    if (question.secret && m_ownIn && isatty(STDIN_FILENO)) {
        // A password is not shown as it is typed; the terminal gets its echo back however the
        // reading ends.
        termios before{};
        const bool saved = tcgetattr(STDIN_FILENO, &before) == 0;
        if (saved) {
            termios silent = before;
            // Only the echo goes off; the terminal still edits the line. TCSAFLUSH also discards
            // what was typed but not yet read, so keys typed ahead do not become part of the
            // password.
            silent.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        }
        line = readLine();
        if (saved)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        // The Enter that ended the line was not echoed either.
        if (line)
            write(QStringLiteral("\n"));
    } else {
        line = readLine();
    }
    if (!line) {
        write(QStringLiteral("\n"));
        return std::nullopt;
    }
    // An empty line takes the preset value, also a secret one that the prompt did not show;
    // nullopt is left for the end of the input.
    return line->isEmpty() ? question.value : *line;
}

void TerminalMessageService::write(const QString &text)
{
    if (m_out)
        m_out->write(text.toLocal8Bit());
}

std::optional<QString> TerminalMessageService::readLine()
{
    if (!m_in)
        return std::nullopt;
    QByteArray line = m_in->readLine();
    // A line left blank still carries its line break, so an empty array means the end of the input
    // or a failed read.
    if (line.isEmpty())
        return std::nullopt;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

void TerminalMessageService::requireTerminal(const Question &question) const
{
    if (!m_interactive)
        throw Exception(QStringLiteral("无法回答“%1”：没有图形界面，标准输入也不是终端").arg(question.text));
}

} // namespace qiv::ui
