/*
 * Puts up the input and message boxes through the message service, without a parent window and
 * with a separate context id for each kind of box; none of the stored look settings is read on the
 * way.
 */
#include "platform/widgets/skin/TSeSkinMessage.h"

#include "platform/ui/MessageService.h"

#include <QtGui/QGuiApplication>

TSeSkinMessage::TSeSkinMessage(QObject *owner) : QObject(owner) {}

QString TSeSkinMessage::InputBox(const QString &caption, const QString &prompt, const QString &defaultValue) const
{
    return qiv::ui::inputBox(nullptr, QStringLiteral("script.SkinInputBox"), caption, prompt, defaultValue).value_or(defaultValue);
}

bool TSeSkinMessage::InputQuery(const QString &caption, const QString &prompt, QString &value) const
{
    const std::optional<QString> answer = qiv::ui::inputBox(nullptr, QStringLiteral("script.SkinInputQuery"), caption, prompt, value);
    if (!answer)
        return false;
    // Reached only with an answer, so a cancelled query leaves the caller's text as it was.
    value = *answer;
    return true;
}

void TSeSkinMessage::ShowMessage(const QString &message) const
{
    qiv::ui::messageBox(nullptr, QStringLiteral("script.SkinShowMessage"), message, QGuiApplication::applicationDisplayName());
}
