/*
 * Opens and closes a shared database connection and keeps the list of datasets working on it.
 * Being connected means holding the shared pointer: SetConnected takes it from
 * SqlConnection::acquire, and on closing shuts the listed datasets before letting it go.
 * sqlConnection connects on demand, so a dataset need not do so first. The list holds weak
 * pointers, so entries whose dataset is gone are skipped when counting.
 */
#include "platform/data/TCustomConnection.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"

TCustomConnection::TCustomConnection(QObject *AOwner) : QObject(AOwner) {}

TCustomConnection::~TCustomConnection()
{
    // Datasets that outlive their connection are closed without events: handlers may be gone.
    m_connection.reset();
}

void TCustomConnection::SetConnected(bool value)
{
    if (value == Connected())
        return;
    if (value) {
        if (BeforeConnect)
            BeforeConnect(this);
        qiv::data::ConnectionTarget where = target();
        if (m_loginPrompt)
            DoLogin(where);
        m_connection = qiv::data::SqlConnection::acquire(where);
        if (AfterConnect)
            AfterConnect(this);
    } else {
        if (BeforeDisconnect)
            BeforeDisconnect(this);
        // Walks a copy, because a closing dataset may unregister itself and change m_dataSets
        // during the loop.
        const QList<QPointer<TDataSet>> dataSets = m_dataSets;
        for (const QPointer<TDataSet> &ds : dataSets)
            if (ds)
                ds->Close();
        m_dataSets.clear();
        m_connection.reset();
        if (AfterDisconnect)
            AfterDisconnect(this);
    }
}

void TCustomConnection::DoLogin(qiv::data::ConnectionTarget &target)
{
    if (OnLogin)
        OnLogin(this, target.user, target.password);
}

int TCustomConnection::DataSetCount() const
{
    int n = 0;
    for (const QPointer<TDataSet> &ds : m_dataSets)
        n += ds ? 1 : 0;
    return n;
}

TDataSet *TCustomConnection::DataSets(int Index) const
{
    int n = 0;
    for (const QPointer<TDataSet> &ds : m_dataSets) {
        if (!ds)
            continue;
        // Index counts live entries only: with A, a destroyed entry and B, index 1 gives B.
        if (n++ == Index)
            return ds;
    }
    throw EDatabaseError(QStringLiteral("数据集序号 %1 超出范围").arg(Index));
}

std::shared_ptr<qiv::data::SqlConnection> TCustomConnection::sqlConnection()
{
    if (!m_connection)
        Open();
    return m_connection;
}

void TCustomConnection::registerDataSet(TDataSet *dataSet)
{
    m_dataSets.removeAll(nullptr);
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void TCustomConnection::unregisterDataSet(TDataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
    m_dataSets.removeAll(nullptr);
}
