#pragma once

#include "platform/data/SortColumn.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"

#include <QtCore/QPointer>

#include <memory>
#include <optional>

Q_MOC_INCLUDE("platform/data/TADOConnection.h")

class TADOConnection;
class TParameters;

namespace qiv::data {
struct SavedRecordset;
}

// The datasets of the ADO road: they work through Connection, or, without one, through a
// connection of their own made from ConnectionString (which still shares the underlying
// connection with every object on the same database). LockType ltReadOnly makes them read-only.
class TCustomADODataSet : public TDataSet
{
    Q_OBJECT
    Q_PROPERTY(TADOConnection *Connection READ Connection WRITE SetConnection)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE SetConnectionString)
    Q_PROPERTY(int CommandTimeout READ CommandTimeout WRITE SetCommandTimeout)
    Q_PROPERTY(Db::TCursorLocation CursorLocation READ CursorLocation WRITE SetCursorLocation)
    Q_PROPERTY(Db::TCursorType CursorType READ CursorType WRITE SetCursorType)
    Q_PROPERTY(Db::TADOLockType LockType READ LockType WRITE SetLockType)
    Q_PROPERTY(int CacheSize READ CacheSize WRITE SetCacheSize)
    Q_PROPERTY(int MaxRecords READ MaxRecords WRITE SetMaxRecords)
    Q_PROPERTY(bool EnableBCD READ EnableBCD WRITE SetEnableBCD)
    Q_PROPERTY(Db::TMarshalOption MarshalOptions READ MarshalOptions WRITE SetMarshalOptions)

public:
    explicit TCustomADODataSet(QObject *AOwner = nullptr);
    ~TCustomADODataSet() override;

    TADOConnection *Connection() const;
    void SetConnection(TADOConnection *connection);
    QString ConnectionString() const;
    void SetConnectionString(const QString &value);
    int CommandTimeout() const { return m_commandTimeout; }
    void SetCommandTimeout(int value) { m_commandTimeout = value; }
    TCursorLocation CursorLocation() const { return m_cursorLocation; }
    void SetCursorLocation(TCursorLocation value) { m_cursorLocation = value; }
    TCursorType CursorType() const { return m_cursorType; }
    void SetCursorType(TCursorType value) { m_cursorType = value; }
    TADOLockType LockType() const { return m_lockType; }
    void SetLockType(TADOLockType value);
    int CacheSize() const { return m_cacheSize; }
    void SetCacheSize(int value) { m_cacheSize = value; }
    int MaxRecords() const { return m_maxRecords; }
    void SetMaxRecords(int value) { m_maxRecords = value; }
    bool EnableBCD() const { return m_enableBCD; }
    void SetEnableBCD(bool value) { m_enableBCD = value; }
    TMarshalOption MarshalOptions() const { return m_marshalOptions; }
    void SetMarshalOptions(TMarshalOption value) { m_marshalOptions = value; }
    TObjectStates RecordsetState() const;
    bool CanModify() const override;
    void CancelUpdates() {}
    void CancelBatch() {}
    // The ADO order of the records: "Name, Total DESC" (ASC is the default). Set on an open
    // dataset, the records are read again in that order at once and the current record stays
    // current; a name that is no column of the dataset raises.
    QString Sort() const { return m_sort; }
    void SetSort(const QString &value);
    // The Sort order, parsed; raises for an item that is not "name [ASC|DESC]".
    QList<qiv::data::SortColumn> sortColumns() const;
    // Makes this dataset a second cursor over Source's rows: the same statement or table, read
    // anew on the same connection, opened at its first record. ltUnspecified keeps Source's lock
    // type; ltReadOnly makes the clone read-only. Source must be open.
    void Clone(TCustomADODataSet *Source, TADOLockType LockType);
    // Opens the recordset another program saved in FileName (the XML form) as records in memory,
    // apart from any connection: they can be browsed, edited and filtered, and go when the
    // dataset closes. A file that cannot be read raises and leaves the dataset closed.
    void LoadFromFile(const QString &FileName);
    // The connection the dataset works through, for code that runs its own statements beside it
    // on the same database; raises when the dataset has none.
    std::shared_ptr<qiv::data::SqlConnection> sqlConnection() { return connection(); }

protected:
    std::shared_ptr<qiv::data::SqlConnection> connection();
    // A clone reads through its source's store; every other dataset through its own.
    std::unique_ptr<qiv::data::RecordStore> CreateStore() final;
    virtual std::unique_ptr<qiv::data::RecordStore> CreateOwnStore() = 0;
    // The order of a table's records: the Sort fields when a sort is set, else the given index
    // fields; descending tells whether the Sort reads them in reverse (its fields all run one way).
    QString tableOrder(const QString &indexFieldNames, bool *descending) const;
    void InternalOpen() override;
    void InternalClose() override;
    bool loadedFromFile() const { return bool(m_loaded); }
    // The parameters of the dataset's statement, looked up by name for binding.
    static QVariant parameterValue(const TParameters *parameters, const QString &name, TFieldType *type);

private:
    TADOConnection *activeConnection();

    QPointer<TADOConnection> m_connection;
    TADOConnection *m_ownConnection = nullptr; // made from ConnectionString; a child of this dataset
    int m_commandTimeout = 30;
    TCursorLocation m_cursorLocation = clUseClient;
    TCursorType m_cursorType = ctKeyset;
    TADOLockType m_lockType = ltOptimistic;
    int m_cacheSize = 1;
    int m_maxRecords = 0;
    bool m_enableBCD = true;
    TMarshalOption m_marshalOptions = moMarshalAll;
    QString m_sort;
    QPointer<TADOConnection> m_registeredWith; // the connection that lists this open dataset
    QPointer<TCustomADODataSet> m_cloneSource;
    bool m_cloned = false; // a clone stays one: its source gone, it cannot open again
    std::shared_ptr<const qiv::data::SavedRecordset> m_loaded; // the records LoadFromFile read, while open
};
