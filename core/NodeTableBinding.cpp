/*
 * Ties one view to the table behind its data link and to the NodeTableSource that views of that
 * table share. Column names are checked against the open dataset when they are set, and the
 * repository is built from them on request. A write goes out through announce; another view's
 * write comes back as rowsChanged and reaches the hooks. followSource runs on each access to the
 * source, so a table bound or renamed since the last access is picked up there.
 */
#include "core/NodeTableBinding.h"

#include "core/NodeTableSource.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtWidgets/QWidget>

namespace qiv::core {

bool isHiddenNode(int id)
{
    return appUser().HiddenNodes && appUser().HiddenNodes->contains(QString::number(id));
}

NodeTableBinding::NodeTableBinding(QWidget *view, NodeTableView *hooks) : m_view(view), m_hooks(hooks), m_link(hooks) {}

NodeTableBinding::~NodeTableBinding()
{
    // The connected lambda captures this while its context object is m_view, so a view that
    // outlives the binding would otherwise call into freed memory.
    QObject::disconnect(m_heard);
}

TDataSource *NodeTableBinding::DataSource() const
{
    return m_link.DataSource();
}

bool NodeTableBinding::SetDataSource(TDataSource *Value)
{
    if (Value == m_link.DataSource())
        return false;
    m_link.SetDataSource(Value);
    return true;
}

TDataSet *NodeTableBinding::dataSet() const
{
    return m_link.DataSet();
}

bool NodeTableBinding::tableOpen() const
{
    const TDataSet *table = dataSet();
    return table && table->Active();
}

bool NodeTableBinding::setColumn(QString NodeColumns::*column, const QString &name)
{
    // An unchanged name returns false too, which spares the view a reload.
    if (m_columns.*column == name)
        return false;
    if (!CheckField(name, column == &NodeColumns::cell))
        return false;
    m_columns.*column = name;
    return true;
}

bool NodeTableBinding::CheckField(const QString &name, bool wantBlob) const
{
    // A closed table has no fields to ask, so the name is accepted unchecked; CheckFields tests it
    // again once the table is open.
    if (m_loading || !tableOpen())
        return true;
    // An empty name counts as a missing field, so with an open table a single unset column makes
    // CheckFields false.
    const TField *field = name.isEmpty() ? nullptr : dataSet()->FindField(name);
    return field && field->IsBlob() == wantBlob;
}

bool NodeTableBinding::CheckFields() const
{
    const NodeColumns &k = m_columns;
    return CheckField(k.cell, true) && CheckField(k.id, false) && CheckField(k.parent, false)
        && CheckField(k.display, false) && CheckField(k.info, false) && CheckField(k.index, false)
        && CheckField(k.type, false);
}

void NodeTableBinding::SetChanging(bool Value)
{
    if (Value == m_changing)
        return;
    m_changing = Value;
    if (Value)
        m_view->setCursor(Qt::WaitCursor);
    else
        m_view->unsetCursor();
}

QString NodeTableBinding::databaseName() const
{
    const auto *table = qobject_cast<const TTable *>(dataSet());
    return table ? table->DatabaseName() : QString();
}

void NodeTableBinding::followSource()
{
    // The cast gives null both for no dataset and for one that is not a TTable.
    const auto *table = qobject_cast<const TTable *>(dataSet());
    if (!table || table->TableName().isEmpty())
        throw ENodeError(QStringLiteral("节点视图没有绑定节点表。"));
    if (m_source && m_source->databaseName().compare(table->DatabaseName(), Qt::CaseInsensitive) == 0
        && m_source->table().compare(table->TableName(), Qt::CaseInsensitive) == 0)
        return;
    // The old connection goes first, or the view would keep reloading for a table it has left.
    QObject::disconnect(m_heard);
    m_source = NodeTableSource::of(table->DatabaseName(), table->TableName());
    m_heard = QObject::connect(m_source.get(), &NodeTableSource::rowsChanged, m_view, [this](QObject *origin) {
        // The view's own writes are skipped, as is news that arrives while it is busy.
        if (origin != m_view && !m_changing && tableOpen())
            m_hooks->tableOpened();
    });
}

NodeTableSource &NodeTableBinding::source()
{
    followSource();
    return *m_source;
}

NodeRepository NodeTableBinding::repository()
{
    return source().repository(m_columns);
}

void NodeTableBinding::announce()
{
    if (m_source)
        m_source->announce(m_view);
}

} // namespace qiv::core
