#include "platform/data/TDataSource.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"

#include "platform/text/ObjectHold.h"

#include <QtCore/QSet>

#include <exception>

using qiv::text::ObjectHold;

TDataSource::TDataSource(QObject *AOwner) : QObject(AOwner) {}

TDataSource::~TDataSource()
{
    // Links outlive their source often (a control whose form frees the source first): they are
    // told the dataset is gone and forget the source.
    // A detail that cannot follow its master any more (master fields it lacks) raises while it is
    // told; nothing may leave a destructor, and the detail keeps the records it has.
    const QList<TDataLink *> links = m_links;
    for (TDataLink *link : links) {
        try {
            link->setActive(false);
        } catch (const std::exception &) {
        }
        link->m_dataSource = nullptr;
    }
    m_links.clear();
    if (m_dataSet)
        m_dataSet->m_dataSources.removeAll(this);
}

TDataSet *TDataSource::DataSet() const
{
    return m_dataSet;
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Each detail that follows this source comes below the new dataset.
    if (dataSet)
        for (TDataLink *link : m_links)
            if (auto *master = dynamic_cast<TMasterDataLink *>(link); master && master->DetailDataSet())
                TDataSet::refuseLink(master->DetailDataSet(), dataSet);
    if (m_dataSet)
        m_dataSet->m_dataSources.removeAll(this);
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->m_dataSources.append(this);
    updateState();
}

void TDataSource::SetEnabled(bool value)
{
    m_enabled = value;
    updateState();
}

void TDataSource::Edit()
{
    if (m_autoEdit && m_dataSet && m_state == dsBrowse)
        m_dataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet *DataSet) const
{
    // A ring that does not pass through this source ends the walk when it comes round again.
    QSet<const TDataSet *> seen;
    while (DataSet && !seen.contains(DataSet)) {
        seen.insert(DataSet);
        TDataSource *source = DataSet->DataSource();
        if (!source)
            return false;
        if (source == this)
            return true;
        DataSet = source->DataSet();
    }
    return false;
}

void TDataSource::dataEvent(TDataEvent event, qintptr info)
{
    if (event == deUpdateState) {
        updateState();
        return;
    }
    if (m_state == dsInactive)
        return;
    // The links and the handler are told of a changed field, and the dataset tells the next source
    // of it once they return: what they run (a field's OnGetText as a control shows the value) may
    // set values but not take the field away with the dataset's fields.
    const ObjectHold::Handling handling(event == deFieldChange ? m_dataSet : nullptr, "OnDataChange");
    notifyLinks(event, info);
    // A link's handler that freed the dataset took its fields with it.
    if (ObjectHold::isFreed(m_dataSet))
        return;
    switch (event) {
    case deFieldChange:
        if (OnDataChange)
            OnDataChange(this, reinterpret_cast<TField *>(info));
        break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        // The record is posted once the handler returns.
        if (OnUpdateData) {
            const ObjectHold::Handling updating(m_dataSet, "OnUpdateData");
            OnUpdateData(this);
        }
        break;
    default:
        break;
    }
}

void TDataSource::updateState()
{
    setState(m_enabled && m_dataSet ? m_dataSet->State() : dsInactive);
}

void TDataSource::setState(TDataSetState state)
{
    if (state == m_state)
        return;
    const TDataSetState prior = m_state;
    m_state = state;
    notifyLinks(deUpdateState, 0);
    if (OnStateChange)
        OnStateChange(this);
    if (prior == dsInactive && OnDataChange)
        OnDataChange(this, nullptr);
}

void TDataSource::notifyLinks(TDataEvent event, qintptr info)
{
    // A handler may add or remove links while we go: walk a copy and skip the ones that left.
    const QList<TDataLink *> links = m_links;
    for (TDataLink *link : links)
        if (m_links.contains(link))
            link->dataEvent(event, info);
}

void TDataSource::addLink(TDataLink *link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void TDataSource::removeLink(TDataLink *link)
{
    m_links.removeAll(link);
}
