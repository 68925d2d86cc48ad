/*
 * Declares a table dataset that keeps its own table, order and read-only settings and leaves the
 * master link to its base class. The overrides feed those settings into the base class:
 * CreateOwnStore when it opens, keyFields and detailLinkFields when it needs the index fields.
 */
#pragma once

#include "platform/data/TCustomADODataSet.h"

// The property system needs the complete TDataSource type for the pointer property below; this
// gives it to the generated moc code without including the header here.
Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TIndexDefs;

// A table through an ADO connection, in the order of IndexFieldNames, optionally following a
// master through MasterSource and MasterFields (matched with the index fields).
class TADOTable : public TCustomADODataSet
{
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields)
    Q_PROPERTY(TDataSource *MasterSource READ MasterSource WRITE SetMasterSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool TableDirect READ TableDirect WRITE SetTableDirect)

public:
    Q_INVOKABLE explicit TADOTable(QObject *AOwner = nullptr);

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
    // Returns the same link as MasterSource, so code that holds only the base class can find the
    // master.
    TDataSource *DataSource() const override { return masterSource(); }
    bool ReadOnly() const { return m_readOnly; }
    // Calls CheckInactive before the change, since the store receives this setting when it is
    // created.
    void SetReadOnly(bool value);
    bool TableDirect() const { return m_tableDirect; }
    void SetTableDirect(bool value) { m_tableDirect = value; }
    // True only if ReadOnly is off and the base class allows changes as well.
    bool CanModify() const override;
    TIndexDefs *IndexDefs() const { return m_indexDefs; }
    void GetIndexNames(QStringList &List);

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateOwnStore() override;
    QList<TField *> keyFields() const override;
    QStringList detailLinkFields() const override;

private:
    // IndexFieldNames split into single names; keyFields and detailLinkFields both build on it, so
    // the two agree on the index.
    QStringList indexFieldList() const;

    QString m_tableName;
    // Kept as the caller wrote it; the split into fields and descending parts is made again at
    // each use.
    QString m_indexFieldNames;
    QString m_indexName;
    TIndexDefs *m_indexDefs;
    // Combined with LockType when the store is created: either one can make it read-only.
    bool m_readOnly = false;
    bool m_tableDirect = false;
};
