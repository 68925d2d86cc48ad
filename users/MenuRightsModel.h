#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include <QtGui/QAction>
class QMenuBar;

namespace qiv::users {

// The menu rights being edited: a copy of the main menu bar's items (top-level items and their
// sub-items, separators below the top level left out), each with its own allowed state. While the
// rights are edited the main window's own items show the edited state (showOnMenu); restoreMenu
// gives them back the state they had when the copy was made. The login applies what is stored.
class MenuRightsModel
{
public:
    struct Item
    {
        QString name;    // the item's component name, as the rights blob names it
        QString caption;
        bool enabled = true;
        bool edited = false; // set in this editor or by a shown blob: stored when denied
        int parent = -1;
        QList<int> children;
    };

    // Copies the items of bar; nothing for no bar.
    void build(const QMenuBar *bar);
    // The main window's items take the edited allowed state; items gone since are passed over.
    void showOnMenu() const;
    // The main window's items take back the enabled state they had at build.
    void restoreMenu() const;
    const QList<Item> &items() const { return m_items; }
    const QList<int> &roots() const { return m_roots; }

    // Shows a stored blob: every item allowed, then each named item denied (the first item of
    // that component name, in menu order, at any depth). Raises EReadError for a damaged blob.
    void show(const std::optional<QByteArray> &blob);
    // The names of the denied items in menu order, each item before its sub-items.
    QByteArray blob() const;
    // A click on the item's icon for the selected user node. The administrator edits groups, anyone
    // else duties and persons, never an item whose name is in cap (the items his group denies); an
    // item below a denied one cannot change. The item and everything below it take the new state,
    // but an allowed subtree keeps its capped items denied. True when it changed.
    bool toggle(int index, bool admin, int selectedType, const QStringList &cap);

private:
    QList<Item> m_items;
    QList<int> m_roots;
    // The main window's item of each copied item, and whether it was enabled at build.
    QList<QPointer<QAction>> m_live;
    QList<bool> m_enabledAtBuild;
};

// The component name the rights blob uses for a menu item: the action's, else its menu's.
QString menuItemName(const QAction *action);

} // namespace qiv::users
