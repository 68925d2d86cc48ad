#pragma once

#include "core/NodeRepository.h"

#include <QtCore/QString>

namespace qiv::core {

// The seven published column names that bind a node view (the tree, the list) to the columns of
// its node table. The view keeps the names and decides what a changed name means (it reloads).
class NodeColumnProperties
{
public:
    QString FieldDataID() const { return nodeColumns().id; }
    void SetFieldDataID(const QString &Value) { setNodeColumn(&NodeColumns::id, Value); }
    QString FieldParent() const { return nodeColumns().parent; }
    void SetFieldParent(const QString &Value) { setNodeColumn(&NodeColumns::parent, Value); }
    QString FieldDisplay() const { return nodeColumns().display; }
    void SetFieldDisplay(const QString &Value) { setNodeColumn(&NodeColumns::display, Value); }
    QString FieldType() const { return nodeColumns().type; }
    void SetFieldType(const QString &Value) { setNodeColumn(&NodeColumns::type, Value); }
    QString FieldCell() const { return nodeColumns().cell; }
    void SetFieldCell(const QString &Value) { setNodeColumn(&NodeColumns::cell, Value); }
    QString FieldIsButton() const { return nodeColumns().info; }
    void SetFieldIsButton(const QString &Value) { setNodeColumn(&NodeColumns::info, Value); }
    QString FieldIndex() const { return nodeColumns().index; }
    void SetFieldIndex(const QString &Value) { setNodeColumn(&NodeColumns::index, Value); }

    // Names the columns of the program's node tables (NodeColumns' own names); the data source
    // is set after.
    void bindNodeTableColumns()
    {
        const NodeColumns table;
        SetFieldIsButton(table.info);
        SetFieldCell(table.cell);
        SetFieldDataID(table.id);
        SetFieldDisplay(table.display);
        SetFieldParent(table.parent);
        SetFieldType(table.type);
        SetFieldIndex(table.index);
    }

protected:
    ~NodeColumnProperties() = default;
    virtual const NodeColumns &nodeColumns() const = 0;
    virtual void setNodeColumn(QString NodeColumns::*column, const QString &name) = 0;
};

} // namespace qiv::core

// The published properties above, written once for the class bodies of the views (moc expands it).
#define QIV_NODE_COLUMN_PROPERTIES                                                                                \
    Q_PROPERTY(QString FieldDataID READ FieldDataID WRITE SetFieldDataID)                                          \
    Q_PROPERTY(QString FieldParent READ FieldParent WRITE SetFieldParent)                                          \
    Q_PROPERTY(QString FieldDisplay READ FieldDisplay WRITE SetFieldDisplay)                                       \
    Q_PROPERTY(QString FieldType READ FieldType WRITE SetFieldType)                                                \
    Q_PROPERTY(QString FieldCell READ FieldCell WRITE SetFieldCell)                                                \
    Q_PROPERTY(QString FieldIsButton READ FieldIsButton WRITE SetFieldIsButton)                                    \
    Q_PROPERTY(QString FieldIndex READ FieldIndex WRITE SetFieldIndex)
