#pragma once

#include "platform/data/DbTypes.h"
#include "platform/data/SqlConnection.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

class TDataSet;

// A database connection object: the datasets that work on it register while they are open, and
// closing it closes them first. The underlying connection is shared with every other object that
// reaches the same database (SqlConnection::acquire), so a database object and an ADO connection
// on the same file see each other's writes and transactions.
class TCustomConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)

public:
    explicit TCustomConnection(QObject *AOwner = nullptr);
    ~TCustomConnection() override;

    bool Connected() const { return bool(m_connection); }
    // Opening raises EDatabaseError with the database's text when it cannot connect.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool value) { m_loginPrompt = value; }
    int DataSetCount() const;
    TDataSet *DataSets(int Index) const;

    TNotifyEvent AfterConnect;
    TNotifyEvent BeforeConnect;
    TNotifyEvent AfterDisconnect;
    TNotifyEvent BeforeDisconnect;
    TLoginEvent OnLogin;

    // The open connection (opening it first); what the datasets on this object work through.
    std::shared_ptr<qiv::data::SqlConnection> sqlConnection();
    void registerDataSet(TDataSet *dataSet);
    void unregisterDataSet(TDataSet *dataSet);

protected:
    // Where the object connects to; raises EDatabaseError for what the system cannot reach (an
    // ODBC data source, an unknown driver).
    virtual qiv::data::ConnectionTarget target() = 0;
    // Called before connecting when LoginPrompt is set, to let the user's answers in.
    virtual void DoLogin(qiv::data::ConnectionTarget &target);

private:
    std::shared_ptr<qiv::data::SqlConnection> m_connection;
    QList<QPointer<TDataSet>> m_dataSets;
    bool m_loginPrompt = true;
};
