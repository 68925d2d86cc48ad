/*
 * Opens one table as a dataset by copying its name, order, index and read-only settings into a
 * TableSettings for createTableStore. Because the store works from that copy, the setters either
 * demand a closed table or announce a changed order through orderChanged. The index fields also
 * serve as key fields and as the detail side of a master link.
 */
#include "platform/data/TADOTable.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/NameList.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TIndexDefs.h"

using namespace qiv::data;

TADOTable::TADOTable(QObject *AOwner) : TCustomADODataSet(AOwner), m_indexDefs(new TIndexDefs(this)) {}

void TADOTable::SetTableName(const QString &name)
{
    // Setting the same name again is accepted even while the table is open; only a real change
    // needs it closed.
    if (name == m_tableName)
        return;
    CheckInactive();
    m_tableName = name;
}

void TADOTable::SetIndexFieldNames(const QString &names)
{
    // Runs before the equality test, so even an unchanged value has to pass it.
    refuseRestructure("IndexFieldNames");
    if (names == m_indexFieldNames)
        return;
    m_indexFieldNames = names;
    orderChanged();
}

void TADOTable::SetIndexName(const QString &name)
{
    refuseRestructure("IndexName");
    if (name == m_indexName)
        return;
    m_indexName = name;
    orderChanged();
}

void TADOTable::SetReadOnly(bool value)
{
    CheckInactive();
    m_readOnly = value;
}

bool TADOTable::CanModify() const
{
    return !m_readOnly && TCustomADODataSet::CanModify();
}

QStringList TADOTable::indexFieldList() const
{
    return splitNames(m_indexFieldNames);
}

QList<TField *> TADOTable::keyFields() const
{
    return indexFieldsNamed(indexFieldList());
}

// The index fields, when given, take precedence over the base class's choice of fields to match
// with MasterFields.
QStringList TADOTable::detailLinkFields() const
{
    const QStringList index = indexFieldList();
    return index.isEmpty() ? TCustomADODataSet::detailLinkFields() : index;
}

void TADOTable::GetIndexNames(QStringList &List)
{
    List = connection()->indexNames(m_tableName);
}

std::unique_ptr<RecordStore> TADOTable::CreateOwnStore()
{
    TableSettings settings;
    settings.tableName = m_tableName;
    // tableOrder returns the field order and fills settings.descending through the pointer, so
    // both come from the same IndexFieldNames text.
    settings.indexFieldNames = tableOrder(m_indexFieldNames, &settings.descending);
    settings.indexName = m_indexName;
    settings.readOnly = m_readOnly || LockType() == ltReadOnly;
    settings.blockSize = BlockReadSize();
    return createTableStore(connection(), settings, restrictions());
}
