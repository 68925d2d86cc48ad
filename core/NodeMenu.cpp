#include "core/NodeMenu.h"

#include "core/NodeKinds.h"
#include "core/NodeTableBinding.h"
#include "core/TAdvCell.h"
#include "core/TCustomDBCell.h"

#include "platform/ui/Guarded.h"

#include <QtCore/QSet>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <algorithm>
#include <memory>
#include <vector>

using qiv::core::NodeColumns;
using qiv::core::NodeRepository;
using qiv::core::NodeRow;

NodeMenuCommand::NodeMenuCommand(const QString &caption, int nodeId, quint8 kind, NodeRepository repository,
                                 QObject *parent)
    : QAction(caption, parent), m_nodeId(nodeId), m_kind(kind), m_repository(std::move(repository))
{
    setObjectName(QStringLiteral("a") + QString::number(nodeId));
}

NodeMenuCommand::~NodeMenuCommand()
{
    if (m_cell && m_cell->Parent() == this) {
        m_cell->SetParent(nullptr);
        delete m_cell.data();
    }
}

TAdvCell *NodeMenuCommand::Cell()
{
    if (m_cell)
        return m_cell;
    const TCellClass cellClass = CellClassOfKind(m_kind);
    if (!cellClass)
        return nullptr;
    std::unique_ptr<TAdvCell> made;
    TAdvCell *cell = m_repository.loadCell(m_nodeId, nullptr, [&] {
        made.reset(cellClass.Create());
        if (auto *dbCell = qobject_cast<TCustomDBCell *>(made.get()))
            dbCell->SetDatabaseName(m_repository.databaseName());
        return made.get();
    });
    if (!cell)
        return nullptr;
    made.release();
    if (cell->Caption().isEmpty())
        cell->SetCaption(text());
    cell->SetParent(this);
    m_cell = cell;
    return cell;
}

namespace {

// Removes the bar's items and, below its sub-menus, theirs; each is deleted wherever it is owned.
// They go in the order they were made (the bar's, then each sub-menu's, level by level): Qt finds a
// deleted child in its parent's list from the front, so in this order a window holding the ten
// thousand items of a large tree finds each at once, where the reverse order searched the whole list
// for each item.
void clearBar(QMenuBar *bar)
{
    std::vector<QAction *> pending;
    for (QAction *a : bar->actions())
        pending.push_back(a);
    bar->clear();
    QSet<QObject *> seen;
    for (std::size_t next = 0; next < pending.size(); ++next) {
        QAction *action = pending[next];
        if (seen.contains(action))
            continue;
        seen.insert(action);
        if (QMenu *menu = action->menu()) {
            for (QAction *a : menu->actions())
                pending.push_back(a);
            delete menu;
        } else {
            delete action;
        }
    }
}

} // namespace

void BuildNodeMenu(bool AClear, QMenuBar *AMenuBar, int ARootID, const QString &ACellField, const QString &ATypeField,
                   const QString &AIndexField, const QString &ADisplayField, const QString &AParentField,
                   const QString &AIDField, const QString &ATableName, const QString &ADatabaseName,
                   TNotifyEvent AOnClick)
{
    if (!AMenuBar)
        return;
    if (AClear)
        clearBar(AMenuBar);
    NodeColumns columns;
    columns.id = AIDField;
    columns.parent = AParentField;
    columns.display = ADisplayField;
    columns.type = ATypeField;
    columns.index = AIndexField;
    columns.cell = ACellField;
    columns.info.clear(); // the menu shows no information text
    NodeRepository repository(ADatabaseName, ATableName, columns);
    QWidget *owner = AMenuBar->parentWidget() ? AMenuBar->parentWidget() : AMenuBar;
    const auto onClick = std::make_shared<TNotifyEvent>(std::move(AOnClick));

    struct Level
    {
        QWidget *into; // the bar, or a folder's sub-menu
        int parentId;
    };
    // A work list, not recursion: a deep tree must not exhaust the stack, and a folder met twice (a
    // table whose parents form a ring) is filled once.
    std::vector<Level> pending{{AMenuBar, ARootID}};
    QSet<int> filled{ARootID};
    for (std::size_t next = 0; next < pending.size(); ++next) {
        const Level level = pending[next];
        const QList<NodeRow> rows = repository.childrenByKind(level.parentId);
        for (const NodeRow &row : rows) {
            if (qiv::core::isHiddenNode(row.id))
                continue;
            const quint8 kind = quint8(row.type & 0xFF);
            QAction *item = nullptr;
            if (kind == 0) {
                auto *menu = new QMenu(row.display, owner);
                item = menu->menuAction();
                item->setObjectName(QStringLiteral("a") + QString::number(row.id));
                if (!filled.contains(row.id)) {
                    filled.insert(row.id);
                    pending.push_back({menu, row.id});
                }
            } else {
                auto *command = new NodeMenuCommand(row.display, row.id, kind, repository, owner);
                QObject::connect(command, &QAction::triggered, command, [command, onClick, owner] {
                    if (*onClick)
                        qiv::ui::guarded(owner, [&] { (*onClick)(command); });
                });
                item = command;
            }
            level.into->addAction(item);
        }
    }
}
