/*
 * Reads and changes the skin file named in the current user's row and hands it to the engine. Both
 * functions look the row up by GID in the system database; the change goes through DesignStore
 * with the version read before, so that a store made in between is noticed.
 */
#include "shell/mainwin/UserSkin.h"

#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/TfrmInput.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/TSeSkinEngine.h"

namespace qiv::shell {

namespace {
QString userTable(const data::SqlConnection &c)
{
    // Quoted for use in SQL text; the EditedRow below takes the same name unquoted.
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

void CustomItem33Click(TSeSkinEngine &engine)
{
    using qiv::core::DesignStore;
    const auto c = qiv::core::connectionOf(appDatabases().SysDatabaseName);
    const qiv::core::EditedRow row{QStringLiteral("User_") + appDatabases().SysDatabaseName, QStringLiteral("GID"),
                                   appUser().CurrentUserID, {QStringLiteral("SkinFile")}};
    // The dialog starts from the skin as stored now, and stores only over that.
    const auto readStored = [&](qiv::core::DesignVersion &read) {
        const QVariant stored =
            c->scalar(QStringLiteral("SELECT SkinFile FROM %1 WHERE GID = ?").arg(userTable(*c)), {appUser().CurrentUserID});
        // The version comes from the same query as the returned value, so the two match.
        read.setRead(qiv::core::rowVersion({stored}));
        return stored.toString();
    };
    qiv::core::DesignVersion read;
    QString file = readStored(read);
    // Runs again only for BackToEditor. file lives outside the loop, so the dialog reopens with
    // the user's last entry.
    for (;;) {
        // Cancelling leaves before anything is stored.
        if (!InputPathQuery(QStringLiteral("界面更新"), QStringLiteral("请选择一个界面文件："), file, &engine, true))
            return;
        const DesignStore::Outcome outcome =
            DesignStore::storeRow(nullptr, QStringLiteral("界面文件"), QStringLiteral("界面仍是原来的样子。"), *c, row,
                                  {{QStringLiteral("SkinFile"), file}}, read, [&] {
                                      // 重新载入: the other program's skin is shown.
                                      const QString theirs = readStored(read);
                                      // An empty value leaves the engine's present skin, as in
                                      // LoadUserSkin.
                                      if (!theirs.isEmpty())
                                          engine.SetSkinFile(theirs);
                                  });
        // The engine takes the chosen file only once it is stored.
        if (outcome == DesignStore::Outcome::Stored)
            engine.SetSkinFile(file);
        if (outcome != DesignStore::Outcome::BackToEditor)
            return;
    }
}

} // namespace qiv::shell
