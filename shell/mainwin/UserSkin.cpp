#include "shell/mainwin/UserSkin.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/TfrmInput.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/TSeSkinEngine.h"

namespace qiv::shell {

namespace {
QString userTable(const data::SqlConnection &c)
{
    return c.quote(QStringLiteral("User_") + appDatabases().SysDatabaseName);
}
} // namespace

void LoadUserSkin(TSeSkinEngine &engine)
{
    const auto c = qiv::core::connectionOf(appDatabases().SysDatabaseName);
    const QString file = c->scalar(QStringLiteral("SELECT SkinFile FROM %1 WHERE GID = ?").arg(userTable(*c)), {appUser().CurrentUserID})
                             .toString();
    if (!file.isEmpty())
        engine.SetSkinFile(file);
}

void SaveUserSkin(const TSeSkinEngine &engine)
{
    const auto c = qiv::core::connectionOf(appDatabases().SysDatabaseName);
    c->execCommand(QStringLiteral("UPDATE %1 SET SkinFile = ? WHERE GID = ?").arg(userTable(*c)), {engine.SkinFile(), appUser().CurrentUserID});
}

void CustomItem33Click(TSeSkinEngine &engine)
{
    QString file = engine.SkinFile();
    if (!InputPathQuery(QStringLiteral("界面更新"), QStringLiteral("请选择一个界面文件："), file, &engine, true))
        return;
    engine.SetSkinFile(file);
    SaveUserSkin(engine);
}

} // namespace qiv::shell
