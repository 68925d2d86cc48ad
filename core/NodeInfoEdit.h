#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace qiv::core {

class NodeRepository;

// Edits the information text of the node row id (a tree node's information, a list item's title)
// as a person does: ask shows the text in its dialog and lets it be changed (false: cancelled).
// The dialog starts from the row as stored when it opens, and the text is stored only over that
// (DesignStore): another program's store since is asked about, 覆盖 stores over it, 重新载入 takes
// it, 取消 opens the dialog again with what was typed. What the row holds afterwards, for the view
// to show; nothing when that is not known (the store was given up, the row is gone).
std::optional<QString> editNodeInfo(QWidget *parent, NodeRepository &repository, int id, const QString &what,
                                    const std::function<bool(QString &text)> &ask);

} // namespace qiv::core
