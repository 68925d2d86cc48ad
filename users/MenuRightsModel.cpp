/*
 * Copies the main menu bar into a flat list whose items refer to their parent and sub-items by
 * index, and edits an allowed state on that copy. build fills the lists together, and the other
 * methods rely on m_items, m_live and m_enabledAtBuild sharing one index. show loads a stored blob
 * into the copy, toggle changes it and blob turns it back into denied names. The real menu's items
 * change only in showOnMenu and restoreMenu.
 */
#include "users/MenuRightsModel.h"

#include "users/RightsBlob.h"
#include "users/UserTables.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace qiv::users {

namespace {

// Menus nest only a few levels; deeper is damage and is not followed.
constexpr int kMaxMenuDepth = 16;

} // namespace

QString menuItemName(const QAction *action)
{
    if (!action->objectName().isEmpty())
        return action->objectName();
    return action->menu() ? action->menu()->objectName() : QString();
}

void MenuRightsModel::build(const QMenuBar *bar)
{
    m_items.clear();
    m_roots.clear();
    m_live.clear();
    m_enabledAtBuild.clear();
    if (!bar)
        return;
    const auto add = [this](auto &&self, QAction *action, int parent, int depth) -> void {
        if (parent != -1 && (action->isSeparator() || action->text() == QStringLiteral("-")))
            return;
        // Parents are passed on as positions, not references, because the recursion appends to
        // m_items and may move its storage.
        const int index = int(m_items.size());
        m_items.append({menuItemName(action), action->text(), true, false, parent, {}});
        m_live.append(action);
        m_enabledAtBuild.append(action->isEnabled());
        if (parent == -1)
            m_roots << index;
        else
            m_items[parent].children << index;
        if (action->menu() && depth < kMaxMenuDepth)
            for (QAction *sub : action->menu()->actions())
                self(self, sub, index, depth + 1);
    };
    for (QAction *action : bar->actions())
        add(add, action, -1, 0);
}

void MenuRightsModel::showOnMenu() const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (QAction *action = m_live.value(i))
            action->setEnabled(m_items.at(i).enabled);
}

void MenuRightsModel::restoreMenu() const
{
    for (qsizetype i = 0; i < m_live.size(); ++i)
        if (QAction *action = m_live.at(i))
            action->setEnabled(m_enabledAtBuild.at(i));
}

void MenuRightsModel::show(const std::optional<QByteArray> &blob)
{
    // Read before any state changes, so a damaged blob raises with the copy still as it was.
    const QStringList denied = blob && !blob->isEmpty() ? readMenuRights(*blob) : QStringList();
    for (Item &item : m_items) {
        item.enabled = true;
        item.edited = true;
    }
    // m_items is in menu order (each item before its sub-items), so the first match is the
    // login's first match.
    for (const QString &name : denied)
        for (Item &item : m_items)
            if (item.name == name) {
                item.enabled = false;
                break;
            }
}

QByteArray MenuRightsModel::blob() const
{
    QStringList denied;
    // Denied items below a denied parent are written too, because show does not pass a denial
    // down.
    for (const Item &item : m_items)
        if (!item.enabled && item.edited)
            denied << item.name;
    return writeMenuRights(denied);
}

bool MenuRightsModel::toggle(int index, bool admin, int selectedType, const QStringList &cap)
{
    if (index < 0 || index >= m_items.size())
        return false;
    if (selectedType == gtDomain || (selectedType == gtGroup && !admin)
        || ((selectedType == gtDuty || selectedType == gtPerson) && admin))
        return false;
    for (int p = m_items.at(index).parent; p != -1; p = m_items.at(p).parent)
        if (!m_items.at(p).enabled)
            return false;
    const auto capped = [&](const Item &item) { return !admin && cap.contains(item.name); };
    if (capped(m_items.at(index)))
        return false;
    // The clicked item alone decides: clicking an allowed item with one allowed and one denied
    // child leaves all three denied.
    const bool state = !m_items.at(index).enabled;
    QList<int> pending{index};
    while (!pending.isEmpty()) {
        // The walk continues below a capped item: if A is allowed again, a capped B below it stays
        // denied, but an uncapped C below B becomes allowed.
        Item &item = m_items[pending.takeLast()];
        item.enabled = state && !capped(item);
        item.edited = true;
        pending << item.children;
    }
    return true;
}

} // namespace qiv::users
