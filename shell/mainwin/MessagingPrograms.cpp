#include "shell/mainwin/MessagingPrograms.h"

#include "core/GlobalState.h"
#include "platform/os/Shell.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QFileInfo>

#include <exception>

#include <unistd.h>

namespace qiv::shell {

namespace {

QString accountName(const QFileInfo &info)
{
    const QString name = info.owner();
    return name.isEmpty() ? QString::number(info.ownerId()) : name;
}

// The settings name programs that every login starts, so they count only from a file that its own
// account, the superuser or the owner of the program's folder made. In a folder the accounts of an
// office share, any member may replace a file; the replacement is then the member's own. Empty
// when the file may be trusted, else why not.
QString untrustedSettingsReason(const QString &iniFile)
{
    const QFileInfo file(iniFile);
    const QFileInfo folder(file.absolutePath());
    if (!file.exists() || !folder.exists())
        return {};
    const uint owner = file.ownerId();
    if (owner == ::geteuid() || owner == 0 || owner == folder.ownerId())
        return {};
    return QStringLiteral("消息程序没有启动：设置文件“%1”属于账户“%2”，而不是本程序文件夹的所有者“%3”，"
                          "它可能已被他人替换。请管理员检查这个文件，再以文件夹所有者的账户保存它。")
        .arg(iniFile, accountName(file), accountName(folder));
}

} // namespace

bool startMessagingPrograms(const QString &name)
{
    if (appSettings().UseMessage != QLatin1String("1") || appSettings().MsgSendPath.isEmpty() || appSettings().MsgClientPath.isEmpty())
        return false;
    if (const QString reason = untrustedSettingsReason(appPaths().IniFileName); !reason.isEmpty()) {
        qiv::ui::messageBox(nullptr, QStringLiteral("startup.untrustedSettings"), reason, QStringLiteral("消息"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return false;
    }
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
