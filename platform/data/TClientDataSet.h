#pragma once

#include "platform/data/TDataSet.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TAggregates;
class TParams;
class TIndexDefs;
class QIODevice;
namespace qiv::data {
struct SavedRecordset;
}

// An in-memory table: define its fields through FieldDefs (or persistent fields), call
// CreateDataSet or load a data packet, then append, edit, index, search and filter by ranges and
// keys. Its records live until it is closed (opening it otherwise raises "缺少数据提供者或数据包").
// Changes are final at once: there is no provider to apply them to.
class TClientDataSet : public TDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields)
    Q_PROPERTY(TDataSource *MasterSource READ MasterSource WRITE SetMasterSource)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString ProviderName READ ProviderName WRITE SetProviderName)
    Q_PROPERTY(QString CommandText READ CommandText WRITE SetCommandText)
    Q_PROPERTY(int PacketRecords READ PacketRecords WRITE SetPacketRecords)
    Q_PROPERTY(bool FetchOnDemand READ FetchOnDemand WRITE SetFetchOnDemand)
    Q_PROPERTY(bool StoreDefs READ StoreDefs WRITE SetStoreDefs)
    Q_PROPERTY(bool AggregatesActive READ AggregatesActive WRITE SetAggregatesActive)

public:
    Q_INVOKABLE explicit TClientDataSet(QObject *AOwner = nullptr);

    // Makes an empty table of FieldDefs (or of the persistent fields when FieldDefs is empty) and
    // opens it.
    void CreateDataSet();
    // Removes every record.
    void EmptyDataSet();
    // Replaces the table by the fields and records of a data packet in its XML form and opens it;
    // a packet that cannot be read raises and leaves the dataset as it was.
    void LoadFromStream(QIODevice &Stream);

    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &names);
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name);
    TIndexDefs *IndexDefs() const { return m_indexDefs; }
    void GetIndexNames(QStringList &List) const;
    void DeleteIndex(const QString &Name);
    QString MasterFields() const { return masterFields(); }
    void SetMasterFields(const QString &names) { setMasterFields(names); }
    TDataSource *MasterSource() const { return masterSource(); }
    void SetMasterSource(TDataSource *source) { setMasterSource(source); }
    TDataSource *DataSource() const override { return masterSource(); }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool CanModify() const override;
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    QString ProviderName() const { return m_providerName; }
    void SetProviderName(const QString &value) { m_providerName = value; }
    QString CommandText() const { return m_commandText; }
    void SetCommandText(const QString &value) { m_commandText = value; }
    int PacketRecords() const { return m_packetRecords; }
    void SetPacketRecords(int value) { m_packetRecords = value; }
    bool FetchOnDemand() const { return m_fetchOnDemand; }
    void SetFetchOnDemand(bool value) { m_fetchOnDemand = value; }
    bool StoreDefs() const { return m_storeDefs; }
    void SetStoreDefs(bool value) { m_storeDefs = value; }
    TAggregates *Aggregates() const { return m_aggregates; }
    bool AggregatesActive() const { return m_aggregatesActive; }
    void SetAggregatesActive(bool value) { m_aggregatesActive = value; }
    // Changes are final at once: no change log is kept, and asking for one raises.
    bool LogChanges() const { return false; }
    void SetLogChanges(bool value);
    int ChangeCount() const { return 0; }
    // The change log's position; only 0 (an empty log) can be gone back to.
    int SavePoint() const { return 0; }
    void SetSavePoint(int value);
    bool HasAppServer() const { return false; }
    // The update states of the records shown (TUpdateStatus bits); without a change log every
    // record is unmodified, so a filter without usUnmodified shows none.
    unsigned StatusFilter() const { return m_statusFilter; }
    void SetStatusFilter(unsigned value);
    // The parameters a provider would take; kept for scripts.
    TParams *Params() const { return m_params; }
    QObject *RemoteServer() const { return m_remoteServer.data(); }
    void SetRemoteServer(QObject *value) { m_remoteServer = value; }
    // What needs a provider raises "缺少数据提供者或数据包": there are no providers here.
    void Execute();
    void FetchBlobs();
    void FetchDetails();
    void FetchParams();
    int GetNextPacket();
    void RefreshRecord();
    void SetProvider(QObject *Provider);
    // Whether the current record is the first, last or a middle one of its group: the records
    // with the same values in the first Level index fields (TGroupPosInd bits: 1 first, 2 middle,
    // 4 last).
    unsigned GetGroupState(int Level);
    // Moves to the record with the values of DataSet's current record in the fields both have.
    void GotoCurrent(TDataSet *DataSet);
    // There is no provider: raises "缺少数据提供者或数据包".
    int ApplyUpdates(int MaxErrors);
    void CancelUpdates() {}
    void MergeChangeLog() {}
    void RevertRecord() { Cancel(); }
    bool UndoLastChange(bool FollowChange) { Q_UNUSED(FollowChange); return false; }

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
    int IndexFieldCount() const;
    TField *IndexFields(int Index) const;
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
    void RestrictionChanged() override;
    bool recordsOnlyInStore() const override { return true; }
    void StoreOpened() override { applyView(); }

private:
    struct IndexColumn
    {
        QString name;
        bool descending = false;
        bool caseInsensitive = false;
    };
    QList<IndexColumn> indexColumns() const;
    QStringList indexColumnNames() const;
    void applyView();

    QString m_indexFieldNames;
    QString m_indexName;
    TIndexDefs *m_indexDefs;
    TAggregates *m_aggregates;
    TParams *m_params;
    QPointer<QObject> m_remoteServer;
    unsigned m_statusFilter = 0;
    QString m_fileName;
    QString m_providerName;
    QString m_commandText;
    int m_packetRecords = -1;
    bool m_fetchOnDemand = true;
    bool m_storeDefs = false;
    bool m_aggregatesActive = false;
    bool m_readOnly = false;
    bool m_creating = false;
    const qiv::data::SavedRecordset *m_packet = nullptr; // the packet being opened
};
