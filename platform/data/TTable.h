#pragma once

#include "platform/data/TDBDataSet.h"

#include <QtCore/QVariant>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TIndexDefs;

// A table of a database object, read in the order of its index fields (IndexFieldNames, or the
// columns of IndexName), optionally following a master through MasterSource and MasterFields
// (matched with the first index fields), and restricted to a range of index values.
class TTable : public TDBDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields)
    Q_PROPERTY(TDataSource *MasterSource READ MasterSource WRITE SetMasterSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(Db::TTableType TableType READ TableType WRITE SetTableType)
    Q_PROPERTY(bool Exclusive READ Exclusive WRITE SetExclusive)
    Q_PROPERTY(bool StoreDefs READ StoreDefs WRITE SetStoreDefs)
    Q_PROPERTY(bool DefaultIndex READ DefaultIndex WRITE SetDefaultIndex)
    Q_PROPERTY(QStringList IndexFiles READ IndexFiles WRITE SetIndexFiles)

public:
    Q_INVOKABLE explicit TTable(QObject *AOwner = nullptr);

    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name);
    QString IndexFieldNames() const { return m_indexFieldNames; }
    // Changing the order of an open table keeps the current record.
    void SetIndexFieldNames(const QString &names);
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name);
    QString MasterFields() const { return masterFields(); }
    void SetMasterFields(const QString &names) { setMasterFields(names); }
    TDataSource *MasterSource() const { return masterSource(); }
    void SetMasterSource(TDataSource *source) { setMasterSource(source); }
    TDataSource *DataSource() const override { return masterSource(); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    TTableType TableType() const { return m_tableType; }
    void SetTableType(TTableType value) { m_tableType = value; }
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool value) { m_exclusive = value; }
    bool StoreDefs() const { return m_storeDefs; }
    void SetStoreDefs(bool value) { m_storeDefs = value; }
    // Kept for scripts and layouts: a table is read in the order of its index fields either way.
    bool DefaultIndex() const { return m_defaultIndex; }
    void SetDefaultIndex(bool value) { m_defaultIndex = value; }
    // The index files opened for the table (dBASE-style files; these databases keep their indexes
    // inside, so the names are only kept).
    QStringList IndexFiles() const { return m_indexFiles; }
    void SetIndexFiles(const QStringList &value) { m_indexFiles = value; }
    int TableLevel() const { return 0; }
    void SetTableLevel(int) {}
    bool CanModify() const override;

    TIndexDefs *IndexDefs() const { return m_indexDefs; }
    int IndexFieldCount() const;
    TField *IndexFields(int Index) const;
    void GetIndexNames(QStringList &List);

    bool Exists();
    void EmptyTable();
    // Creates the table from FieldDefs and IndexDefs.
    void CreateTable();
    void DeleteTable();
    void RenameTable(const QString &NewTableName);
    void DeleteIndex(const QString &Name);
    void LockTable(TLockType LockType) { Q_UNUSED(LockType); }
    void UnlockTable(TLockType LockType) { Q_UNUSED(LockType); }
    void OpenIndexFile(const QString &IndexFileName);
    void CloseIndexFile(const QString &IndexFileName) { m_indexFiles.removeAll(IndexFileName); }

    // Keys and ranges over the index fields.
    void SetKey() { setKeyMode(KeyIndex::Lookup, true); }
    void EditKey() { setKeyMode(KeyIndex::Lookup, false); }
    bool GotoKey() { return gotoKey(false); }
    void GotoNearest() { gotoKey(true); }
    bool FindKey(const QVariantList &KeyValues) { return findKey(KeyValues); }
    void FindNearest(const QVariantList &KeyValues) { findNearest(KeyValues); }
    bool KeyExclusive() const { return keyBuffer(currentKeyIndex()).exclusive; }
    void SetKeyExclusive(bool value) { keyBuffer(currentKeyIndex()).exclusive = value; }
    int KeyFieldCount() const { return keyBuffer(currentKeyIndex()).fieldCount; }
    void SetKeyFieldCount(int value) { keyBuffer(currentKeyIndex()).fieldCount = value; }
    void SetRangeStart() { setKeyMode(KeyIndex::RangeStart, true); }
    void SetRangeEnd() { setKeyMode(KeyIndex::RangeEnd, true); }
    void EditRangeStart() { setKeyMode(KeyIndex::RangeStart, false); }
    void EditRangeEnd() { setKeyMode(KeyIndex::RangeEnd, false); }
    void ApplyRange() { applyRange(); }
    void CancelRange() { cancelRange(); }
    void SetRange(const QVariantList &StartValues, const QVariantList &EndValues) { setRange(StartValues, EndValues); }

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateStore() override;
    QList<TField *> keyFields() const override;
    QStringList detailLinkFields() const override;

private:
    QStringList indexFieldList() const;

    QString m_tableName;
    QString m_indexFieldNames;
    QString m_indexName;
    QStringList m_indexFiles;
    bool m_defaultIndex = true;
    TIndexDefs *m_indexDefs;
    TTableType m_tableType = ttDefault;
    bool m_readOnly = false;
    bool m_exclusive = false;
    bool m_storeDefs = false;
};
