/*
 * Turns the table's name, index and read-only settings into what the base dataset needs: a record
 * store, key fields and detail link fields. The index settings meet in indexFieldList, whose
 * result keyFields resolves to field objects and detailLinkFields hands on as names. Creating,
 * deleting or renaming the table needs a closed dataset, while EmptyTable also works on an open
 * one.
 */
#include "platform/data/TTable.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/NameList.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TIndexDefs.h"

using namespace qiv::data;

TTable::TTable(QObject *AOwner) : TDBDataSet(AOwner), m_indexDefs(new TIndexDefs(this)) {}

void TTable::SetTableName(const QString &name)
{
    // Setting the same name again returns before CheckInactive, so it is harmless on an open
    // table.
    if (name == m_tableName)
        return;
    CheckInactive();
    m_tableName = name;
}

void TTable::SetIndexFieldNames(const QString &names)
{
    refuseRestructure("IndexFieldNames");
    if (setExclusiveName(m_indexFieldNames, m_indexName, names))
        orderChanged();
}

void TTable::SetIndexName(const QString &name)
{
    refuseRestructure("IndexName");
    if (setExclusiveName(m_indexName, m_indexFieldNames, name))
        orderChanged();
}

void TTable::SetReadOnly(bool value)
{
    CheckInactive();
    m_readOnly = value;
}

bool TTable::CanModify() const
{
    return !m_readOnly && TDBDataSet::CanModify();
}

QStringList TTable::indexFieldList() const
{
    TableSettings settings;
    settings.indexFieldNames = m_indexFieldNames;
    settings.indexName = m_indexName;
    // Field names win; the index is looked up in the database just when they are blank and
    // IndexName is not. With "A;B" in IndexFieldNames no connection is needed.
    if (m_indexFieldNames.trimmed().isEmpty() && !m_indexName.trimmed().isEmpty()) {
        TDatabase *db = Database();
        if (!db)
            throw EDatabaseError(msg::unknownDatabase(DatabaseName()));
        return tableIndexFields(*db->sqlConnection(), settings);
    }
    return splitNames(m_indexFieldNames);
}

QList<TField *> TTable::keyFields() const
{
    return indexFieldsNamed(indexFieldList());
}

QStringList TTable::detailLinkFields() const
{
    const QStringList index = indexFieldList();
    // Without index fields the base class chooses the link fields.
    return index.isEmpty() ? TDBDataSet::detailLinkFields() : index;
}

int TTable::IndexFieldCount() const
{
    return int(indexFieldList().size());
}

TField *TTable::IndexFields(int Index) const
{
    const QList<TField *> fields = keyFields();
    // Index counts from 0: with two key fields, 0 and 1 pass while 2 and -1 raise the error.
    if (Index < 0 || Index >= fields.size())
        throw EDatabaseError(QStringLiteral("索引字段序号 %1 超出范围").arg(Index));
    return fields[Index];
}

void TTable::GetIndexNames(QStringList &List)
{
    // Replaces what the caller's list held rather than adding to it.
    List = connection()->indexNames(m_tableName);
}

std::unique_ptr<RecordStore> TTable::CreateStore()
{
    TableSettings settings;
    settings.tableName = m_tableName;
    settings.indexFieldNames = m_indexFieldNames;
    settings.indexName = m_indexName;
    settings.readOnly = m_readOnly;
    settings.blockSize = BlockReadSize();
    return createTableStore(connection(), settings, restrictions());
}

bool TTable::Exists()
{
    return tableExists(*connection(), m_tableName);
}

void TTable::EmptyTable()
{
    if (Active())
        CheckBrowseMode();
    emptyTable(*connection(), m_tableName);
    // An open table stays open, so it must be refreshed to stop showing rows that are gone.
    if (Active())
        Refresh();
}

void TTable::CreateTable()
{
    CheckInactive();
    createTable(*connection(), m_tableName, *FieldDefs(), m_indexDefs);
}

void TTable::DeleteTable()
{
    CheckInactive();
    dropTable(*connection(), m_tableName);
}

void TTable::RenameTable(const QString &NewTableName)
{
    CheckInactive();
    renameTable(*connection(), m_tableName, NewTableName);
    // Changed last, so that when renameTable throws, the object still names the existing table.
    m_tableName = NewTableName;
}

void TTable::DeleteIndex(const QString &Name)
{
    connection()->execCommand(QStringLiteral("DROP INDEX %1").arg(connection()->quote(Name)));
}

void TTable::OpenIndexFile(const QString &IndexFileName)
{
    if (IndexFileName.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("索引文件名不能为空"));
    // The comparison ignores case: opening "a.ndx" after "A.NDX" adds nothing.
    if (!m_indexFiles.contains(IndexFileName, Qt::CaseInsensitive))
        m_indexFiles << IndexFileName;
}
