#pragma once

#include "core/TAdvCell.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QIcon>

namespace qiv::core {

// The pictures of a node view by number, which its nodes and items show.
class NodeImages
{
public:
    virtual ~NodeImages() = default;
    // An empty icon for a number without picture.
    virtual QIcon imageOf(int index) const = 0;
};

// What a node of the node tree or an item of the node list carries of its row: the node id, the
// kind (the row's kind modulo 256), the information text and the cell, nil until it is read or
// made. The payload owns its cell while the cell's Parent is the payload and frees it when it
// goes; a cell whose Parent is something else is only referred to.
class NodePayload : public QObject
{
    Q_OBJECT

public:
    NodePayload();
    ~NodePayload() override;

    int NodeID() const { return m_nodeId; }
    void SetNodeID(int Value) { m_nodeId = Value; }
    quint8 NodeType() const { return m_nodeType; }
    void SetNodeType(int Value) { m_nodeType = quint8(Value & 0xFF); }
    TAdvCell *Cell() const { return m_cell; }
    // Refers to the cell without taking it; attaching (the views' AttachCell) gives ownership.
    void SetCell(TAdvCell *Value) { m_cell = Value; }
    // The caption the row held when the view read it or last wrote it; a rename is stored only
    // while the row still holds it. Null when the view does not know it.
    QString StoredCaption() const { return m_storedCaption; }
    void SetStoredCaption(const QString &Value) { m_storedCaption = Value; }
    QString Info() const { return m_info; }
    void SetInfo(const QString &Value) { m_info = Value; }
    bool isFolder() const { return m_nodeType == 0; }
    // Makes the cell this payload's own: its Parent becomes the payload and it is marked linked.
    // A cell owned before is freed; attaching the held cell again changes nothing.
    void attachCell(TAdvCell *cell);
    // The caption the node or item shows.
    virtual QString nodeCaption() const { return QString(); }

protected:
    // The four fields of another payload; the cell is shared by reference and stays its owner's.
    void assignPayload(const NodePayload &other);

private:
    int m_nodeId = 0;
    quint8 m_nodeType = 0;
    QPointer<TAdvCell> m_cell;
    QString m_info;
    QString m_storedCaption;
};

} // namespace qiv::core
