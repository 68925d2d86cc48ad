#pragma once

#include "platform/data/SqlConnection.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"

#include <QtCore/QPointer>

#include <memory>

class TDatabase;
class TDataSetUpdateObject;

// The datasets of the database-engine road. Updates are written at once (cached updates are not
// kept), so the cached-update operations have nothing to do.
class TBDEDataSet : public TDataSet
{
    Q_OBJECT
    Q_PROPERTY(bool CachedUpdates READ CachedUpdates WRITE SetCachedUpdates)

public:
    explicit TBDEDataSet(QObject *AOwner = nullptr);

    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool value) { m_cachedUpdates = value; }
    bool CacheBlobs() const { return true; }
    void SetCacheBlobs(bool) {}
    bool UpdatesPending() const { return false; }
    void ApplyUpdates() {}
    void CancelUpdates() {}
    void CommitUpdates() {}
    void RevertRecord() { Cancel(); }
    // Reads every record of the source now.
    void FetchAll();
    void FlushBuffers() {}
    // The object that writes this dataset's records with statements of its own; setting it makes
    // this dataset the object's dataset.
    TDataSetUpdateObject *UpdateObject() const;
    void SetUpdateObject(TDataSetUpdateObject *value);
    // Which kinds of cached record the dataset shows (TUpdateRecordType bits).
    unsigned UpdateRecordTypes() const { return m_updateRecordTypes; }
    void SetUpdateRecordTypes(unsigned value) { m_updateRecordTypes = value; }

    // Cached updates are never kept here, so nothing raises it; a handler is kept for scripts.
    std::function<void(TDataSet *DataSet, EDatabaseError &E, TUpdateKind UpdateKind, TUpdateAction &UpdateAction)>
        OnUpdateError;

private:
    QPointer<TDataSetUpdateObject> m_updateObject;
    unsigned m_updateRecordTypes = (1u << rtModified) | (1u << rtInserted) | (1u << rtUnmodified);
    bool m_cachedUpdates = false;
};

// A dataset that names its database object by DatabaseName (the registered TDatabase of that name,
// which it opens when needed); an unknown name raises "未知的数据库：" and the name.
class TDBDataSet : public TBDEDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(QString SessionName READ SessionName WRITE SetSessionName)
    Q_PROPERTY(bool AutoRefresh READ AutoRefresh WRITE SetAutoRefresh)

public:
    explicit TDBDataSet(QObject *AOwner = nullptr);
    ~TDBDataSet() override;

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name);
    QString SessionName() const { return m_sessionName; }
    void SetSessionName(const QString &name) { m_sessionName = name; }
    bool AutoRefresh() const { return m_autoRefresh; }
    void SetAutoRefresh(bool value) { m_autoRefresh = value; }
    // The database object of DatabaseName, or nullptr.
    TDatabase *Database() const;
    TDatabase *OpenDatabase();
    void CloseDatabase(TDatabase *Database);

protected:
    std::shared_ptr<qiv::data::SqlConnection> connection();
    void InternalOpen() override;
    void InternalClose() override;

private:
    QString m_databaseName;
    QString m_sessionName;
    bool m_autoRefresh = false;
};
