#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <exception>
#include <optional>

class QWidget;

namespace qiv::ui {

// The answers to a message box, by the ids the platform gives them; the last three are the
// modal results of the extra buttons a message dialog may offer.
enum DialogResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDALL = 8,
    IDNOTOALL = 9,
    IDYESTOALL = 10,
};

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };

// One modal question. The context id is chosen by the caller ("tree.confirmDelete") and is how a
// test recognises the question; the texts are what the user reads.
struct Question
{
    enum Kind { Message, Input };

    Kind kind = Message;
    QString context;
    QString text;    // the message, or the input box's prompt
    QString caption;
    Icon icon = Icon::None;
    QList<int> buttons;    // DialogResult ids in the order shown (messages only)
    int defaultButton = 0; // one of buttons; 0 means the first
    QString value;         // the input box's initial text
    bool secret = false;   // the input box hides what is typed (a password)
    QString okCaption;     // the input box's own button captions; empty for the usual ones
    QString cancelCaption;
    // Captions shown in place of the usual ones, by button id (a box whose choices are not yes and
    // no: “重新载入”, “覆盖”); the answer is still the id.
    QMap<int, QString> buttonCaptions;
};

// The caption a question shows on the button id.
QString buttonCaption(const Question &question, int id);

// The buttons of a preset, as ids in the order the platform shows them.
QList<int> buttonIds(Buttons buttons);
// The buttons a question offers: its own, or OK alone when it names none.
QList<int> offeredButtons(const Question &question);
// The answer of a box closed without a button: cancel, else no, else abort, else the first button.
int closeAnswer(const Question &question);

// Asks every modal question of the program. The dialog service serves a widget application, the
// terminal service any other program, unless a test has installed ScriptedAnswers.
class MessageService
{
public:
    virtual ~MessageService() = default;
    // Returns one of question.buttons.
    virtual int ask(QWidget *parent, const Question &question) = 0;
    // The text entered, or nothing when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const Question &question) = 0;
};

MessageService &messages();

int ask(QWidget *parent, const Question &question);
int messageBox(QWidget *parent, const QString &context, const QString &text, const QString &caption,
               Buttons buttons = Buttons::Ok, Icon icon = Icon::None);
std::optional<QString> inputBox(QWidget *parent, const QString &context, const QString &caption,
                                const QString &prompt, const QString &value = QString());
// An input box that hides what is typed, for a password; it starts empty.
std::optional<QString> passwordBox(QWidget *parent, const QString &context, const QString &caption,
                                   const QString &prompt);

// The user-facing text of an exception: Message for ours, what() for the others.
QString exceptionMessage(const std::exception &e);
// The error box of an exception that reached a boundary (context "exception"), under the
// application's title.
void showException(QWidget *parent, const QString &message);
void showException(QWidget *parent, const std::exception &e);
// The box of an exception that ends the program.
void showDefaultErrorBox(const std::exception &e);

// A question nobody can answer (a test that installed no answer for it, a session without a
// display) ends the program at once with the question, rather than waiting forever for a click.
[[noreturn]] void failUnanswered(const Question &question, const char *why);

} // namespace qiv::ui
