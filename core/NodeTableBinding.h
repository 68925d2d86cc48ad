#pragma once

#include "core/NodeRepository.h"
#include "core/TViewDataLink.h"
#include "core/GlobalState.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class QWidget;
class TDataSet;
class TDataSource;


namespace qiv::core {

class NodeTableSource;

// Whether HiddenNodes holds the id.
bool isHiddenNode(int id);

// How a node view is bound to its node table: the data source and link it follows, the names of
// the seven columns with their checks, the busy state, and the table's shared source, through
// which the view reads and writes rows and hears of the other views' writes.
class NodeTableBinding
{
public:
    // hooks hears of the table's openings and closings and of the other views' writes.
    NodeTableBinding(QWidget *view, NodeTableView *hooks);
    ~NodeTableBinding();
    NodeTableBinding(const NodeTableBinding &) = delete;
    NodeTableBinding &operator=(const NodeTableBinding &) = delete;

    TDataSource *DataSource() const;
    // True when the source changed (the view then reloads).
    bool SetDataSource(TDataSource *Value);
    TDataSet *dataSet() const;
    // Whether the node table is bound and open.
    bool tableOpen() const;

    const NodeColumns &columns() const { return m_columns; }
    // Stores the name of one column when it differs and passes CheckField (a blob column for the
    // cell, a plain one for the others); true when stored (the view then reloads).
    bool setColumn(QString NodeColumns::*column, const QString &name);
    // True while the view is being built from its form, or its table is not open; otherwise
    // whether the open table has that field and it is a blob field exactly when wantBlob is.
    bool CheckField(const QString &name, bool wantBlob) const;
    // CheckField for every column: the view loads nothing while it is false.
    bool CheckFields() const;

    bool Changing() const { return m_changing; }
    // Sets the busy state and the view's cursor (the hourglass while busy).
    void SetChanging(bool Value);
    bool Loading() const { return m_loading; }
    void SetLoading(bool Value) { m_loading = Value; }

    // The bound table's source; ENodeError when the view is bound to no database table.
    NodeTableSource &source();
    NodeRepository repository();
    // The bound table's database name; empty when unbound.
    QString databaseName() const;
    // Tells the other views of the table that this view wrote.
    void announce();

private:
    void followSource();

    QWidget *m_view;
    NodeTableView *m_hooks;
    TViewDataLink m_link;
    NodeColumns m_columns;
    std::shared_ptr<NodeTableSource> m_source;
    QMetaObject::Connection m_heard;
    bool m_changing = false;
    bool m_loading = false;
};

} // namespace qiv::core
