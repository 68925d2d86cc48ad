#pragma once

#include "core/NodeRepository.h"

#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QAction>

class QMenuBar;
class TAdvCell;

// A command of the node menu: one node that is not a folder. Its cell is read from the node's row
// the first time someone asks for it, never while the menu is built, so a menu of many nodes reads
// no blob to show its captions. The command owns the cell it read (the cell's Parent is the command).
class NodeMenuCommand : public QAction
{
    Q_OBJECT

public:
    NodeMenuCommand(const QString &caption, int nodeId, quint8 kind, qiv::core::NodeRepository repository,
                    QObject *parent);
    ~NodeMenuCommand() override;

    int NodeID() const { return m_nodeId; }
    quint8 NodeType() const { return m_kind; }
    // The node's cell, read on the first call: a data cell gets the menu's database, and a cell
    // without caption takes the command's. Null when the row is gone, its cell column is empty or
    // its kind has no cell class; raises what reading the row raises.
    TAdvCell *Cell();

private:
    int m_nodeId = 0;
    quint8 m_kind = 0;
    qiv::core::NodeRepository m_repository;
    QPointer<TAdvCell> m_cell;
};

// Fills a menu bar with the node table below ARootID: every folder a sub-menu, every other node a
// NodeMenuCommand whose triggered() calls AOnClick with the command as sender. Items of one level
// come by kind, then index, so sub-menus come first; each item is named "a" + its NodeID. Rows of
// HiddenNodes are left out with everything below them. With AClear the bar's earlier items go
// first; without it, a caller that builds again must have removed them, as names must not repeat.
void BuildNodeMenu(bool AClear, QMenuBar *AMenuBar, int ARootID, const QString &ACellField, const QString &ATypeField,
                   const QString &AIndexField, const QString &ADisplayField, const QString &AParentField,
                   const QString &AIDField, const QString &ATableName, const QString &ADatabaseName,
                   TNotifyEvent AOnClick);
