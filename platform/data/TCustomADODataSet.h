#pragma once

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"

#include <QtCore/QPointer>

#include <memory>

Q_MOC_INCLUDE("platform/data/TADOConnection.h")

class TADOConnection;
class TParameters;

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
    // The connection the dataset works through, for code that runs its own statements beside it
    // on the same database; raises when the dataset has none.
    std::shared_ptr<qiv::data::SqlConnection> sqlConnection() { return connection(); }

protected:
    std::shared_ptr<qiv::data::SqlConnection> connection();
    void InternalOpen() override;
    void InternalClose() override;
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
};
