#include "platform/ui/MessageService.h"

#include "platform/os/ServiceReplacement.h"
#include "platform/text/Exception.h"
#include "platform/ui/DialogMessageService.h"
#include "platform/ui/QtWork.h"
#include "platform/ui/TerminalMessageService.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qiv::ui {

QList<int> buttonIds(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {IDOK};
    case Buttons::OkCancel: return {IDOK, IDCANCEL};
    case Buttons::AbortRetryIgnore: return {IDABORT, IDRETRY, IDIGNORE};
    case Buttons::YesNoCancel: return {IDYES, IDNO, IDCANCEL};
    case Buttons::YesNo: return {IDYES, IDNO};
    case Buttons::RetryCancel: return {IDRETRY, IDCANCEL};
    }
    return {IDOK};
}

QList<int> offeredButtons(const Question &question)
{
    return question.buttons.isEmpty() ? QList<int>{IDOK} : question.buttons;
}

QString buttonCaption(const Question &question, int id)
{
    return question.buttonCaptions.value(id, DialogMessageService::buttonText(id));
}

int closeAnswer(const Question &question)
{
    const QList<int> buttons = offeredButtons(question);
    for (int id : {IDCANCEL, IDNO, IDNOTOALL, IDABORT})
        if (buttons.contains(id))
            return id;
    return buttons.first();
}

MessageService &messages()
{
    if (MessageService *replacement = os::ServiceReplacement<MessageService>::current())
        return *replacement;
    // A widget needs a widget application: a command-line tool (a core application, or none at
    // all) asks on its terminal rather than abort in the message box's constructor.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        static DialogMessageService dialogs;
        return dialogs;
    }
    static TerminalMessageService terminal;
    return terminal;
}

int ask(QWidget *parent, const Question &question)
{
    // A box runs an event loop. Inside Qt's work (a model filtering, a window painting) an error is
    // told once the work is over, and any other question is refused in words.
    // The same error told again before the first is shown (a handler failing for every row a
    // model filters) is told once.
    if (question.context == QLatin1String("exception") && !eventLoopAllowed()) {
        static QSet<QString> waiting;
        if (!waiting.contains(question.text)) {
            waiting.insert(question.text);
            QTimer::singleShot(0, QCoreApplication::instance(), [owner = QPointer<QWidget>(parent), question] {
                waiting.remove(question.text);
                ask(owner.data(), question);
            });
        }
        return closeAnswer(question);
    }
    refuseEventLoop(QStringLiteral("显示消息框"));
    return messages().ask(parent, question);
}

int messageBox(QWidget *parent, const QString &context, const QString &text, const QString &caption,
               Buttons buttons, Icon icon)
{
    Question q;
    q.context = context;
    q.text = text;
    q.caption = caption;
    q.icon = icon;
    q.buttons = buttonIds(buttons);
    return ask(parent, q);
}

static Question inputQuestion(const QString &context, const QString &caption, const QString &prompt)
{
    Question q;
    q.kind = Question::Input;
    q.context = context;
    q.text = prompt;
    q.caption = caption;
    return q;
}

std::optional<QString> inputBox(QWidget *parent, const QString &context, const QString &caption,
                                const QString &prompt, const QString &value)
{
    Question q = inputQuestion(context, caption, prompt);
    q.value = value;
    refuseEventLoop(QStringLiteral("显示输入框"));
    return messages().input(parent, q);
}

std::optional<QString> passwordBox(QWidget *parent, const QString &context, const QString &caption,
                                   const QString &prompt)
{
    Question q = inputQuestion(context, caption, prompt);
    q.secret = true;
    refuseEventLoop(QStringLiteral("显示输入框"));
    return messages().input(parent, q);
}

QString exceptionMessage(const std::exception &e)
{
    if (const auto *ours = dynamic_cast<const Exception *>(&e))
        return ours->Message;
    return QString::fromLocal8Bit(e.what());
}

void showException(QWidget *parent, const QString &message)
{
    messageBox(parent, QStringLiteral("exception"), message, QGuiApplication::applicationDisplayName(), Buttons::Ok,
               Icon::Error);
}

void showException(QWidget *parent, const std::exception &e)
{
    // A silent abort has been reported already, or needs no report.
    if (dynamic_cast<const EAbort *>(&e))
        return;
    showException(parent, exceptionMessage(e));
}

void showDefaultErrorBox(const std::exception &e)
{
    showException(nullptr, e);
}

void failUnanswered(const Question &question, const char *why)
{
    qFatal("Unanswered question \"%s\" (%s): %s [%s]", qPrintable(question.context), why, qPrintable(question.text),
           qPrintable(question.caption));
}

} // namespace qiv::ui
