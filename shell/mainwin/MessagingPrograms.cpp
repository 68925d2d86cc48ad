#include "shell/mainwin/MessagingPrograms.h"

#include "core/GlobalState.h"
#include "platform/os/Shell.h"
#include "platform/text/AccountName.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/MessageService.h"

#include <exception>

#include <unistd.h>

namespace qiv::shell {

// The settings name programs that every login starts, so they count only from a file that its own
// account, the superuser or the owner of the program's folder made. In a folder the accounts of an
// office share, any member may replace a file, or give it a second name by a hard link; the
// replacement is then the member's own, the second name may be his.
QString settingsDistrust(const TIniFile &ini)
{
    const TIniFile::Source &source = ini.source();
    if (!source.found)
        return {};
    const QString file = ini.FileName();
    if (!source.regular)
        return QStringLiteral("消息程序没有启动：设置文件“%1”不是普通文件。").arg(file);
    if (source.links != 1)
        return QStringLiteral("消息程序没有启动：设置文件“%1”有%2个名字（硬链接），其他名字可能是他人建立的。"
                              "请管理员删除这个文件的其他名字，或另存一个新的设置文件。")
            .arg(file)
            .arg(source.links);
    if (source.owner == ::geteuid() || source.owner == 0 || source.owner == source.folderOwner)
        return {};
    return QStringLiteral("消息程序没有启动：设置文件“%1”属于账户“%2”，而不是本程序文件夹的所有者“%3”，"
                          "它可能已被他人替换。请管理员检查这个文件，再以文件夹所有者的账户保存它。")
        .arg(file, qiv::text::accountName(source.owner), qiv::text::accountName(source.folderOwner));
}

bool startMessagingPrograms(const QString &name)
{
    if (appSettings().UseMessage != QLatin1String("1") || appSettings().MsgSendPath.isEmpty() || appSettings().MsgClientPath.isEmpty())
        return false;
    if (const QString &reason = appSettings().SettingsDistrust; !reason.isEmpty()) {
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
