#include "shell/mainwin/MessagingPrograms.h"

#include "core/GlobalState.h"
#include "platform/os/Shell.h"

#include <exception>

namespace qiv::shell {

bool startMessagingPrograms(const QString &name)
{
    if (appSettings().UseMessage != QLatin1String("1") || appSettings().MsgSendPath.isEmpty() || appSettings().MsgClientPath.isEmpty())
        return false;
    try {
        qiv::os::shell().execute({QStringLiteral("open"), appSettings().MsgClientPath, QString(), QString(), qiv::os::ShowCommand::Hidden, {}});
        qiv::os::shell().execute({QStringLiteral("open"), appSettings().MsgSendPath, QString(), QString(), qiv::os::ShowCommand::Hidden,
                                  {QStringLiteral("/U:") + name.trimmed(), QStringLiteral("/t:login")}});
    } catch (const std::exception &) {
        // Ignored on purpose, as the shell's own answers are.
    }
    return true;
}

} // namespace qiv::shell
