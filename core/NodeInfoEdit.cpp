/*
 * Lets the user edit a node's info text and stores it against the version that was read, repeating
 * until the edit is stored, given up or replaced by the stored text. The result is the text now
 * known to be stored, or none when storing failed or the node vanished meanwhile.
 */
#include "core/NodeInfoEdit.h"

#include "core/DesignStore.h"
#include "core/DesignVersion.h"
#include "core/NodeRepository.h"

#include "platform/ui/MessageService.h"

namespace qiv::core {

std::optional<QString> editNodeInfo(QWidget *parent, NodeRepository &repository, int id, const QString &what,
                                    const std::function<bool(QString &text)> &ask)
{
    std::optional<NodeRepository::StoredInfo> stored = repository.storedInfo(id);
    if (!stored)
        throw ENodeError(QStringLiteral("节点已不存在（可能已被其他程序删除）。"));
    DesignVersion read;
    read.setRead(stored->version);
    QString text = stored->info;
    for (;;) {
        if (!ask(text))
            return stored->info;
        DesignStore::Settle settle;
        // Adopts the current version but leaves text alone, so a further save is measured against
        // what is stored now.
        settle.keepMine = [&read](const QByteArray &now) { read.setRead(now); };
        settle.takeTheirs = [&] { stored = repository.storedInfo(id); };
        switch (DesignStore::store(parent, what, QStringLiteral("信息仍是原来的内容。"), settle,
                                   [&] { repository.saveInfo(id, text, read); })) {
        case DesignStore::Outcome::Stored:
            return text;
        case DesignStore::Outcome::TheirsTaken:
            if (!stored)
                return std::nullopt;
            return stored->info;
        case DesignStore::Outcome::NotStored:
            return std::nullopt;
        // The loop asks again with text as the user left it, not with the stored info.
        case DesignStore::Outcome::BackToEditor:
            break;
        }
    }
}

} // namespace qiv::core
