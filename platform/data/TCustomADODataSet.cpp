/*
 * Ties a dataset to its connection and decides where its records come from. CreateStore takes
 * records loaded from a file first, then the statement of a clone's source, then the dataset's
 * own. InternalOpen registers an opened dataset with the connection in use unless its records were
 * loaded, and InternalClose or the destructor undoes that. Properties that decide the connection
 * or the locking can change only while the dataset is closed.
 */
#include "platform/data/TCustomADODataSet.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/MemoryRecordStore.h"
#include "platform/data/SavedRecordset.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TParameters.h"

#include "platform/text/HeldPart.h"

TCustomADODataSet::TCustomADODataSet(QObject *AOwner) : TDataSet(AOwner) {}

TCustomADODataSet::~TCustomADODataSet()
{
    // The connection was given this object's pointer, so a dataset destroyed while still
    // registered has to withdraw it.
    if (m_registeredWith)
        m_registeredWith->unregisterDataSet(this);
}

TADOConnection *TCustomADODataSet::Connection() const
{
    return m_connection;
}

void TCustomADODataSet::SetConnection(TADOConnection *connection)
{
    // Setting the same connection again returns before the check, so it is allowed on an open
    // dataset.
    if (connection == m_connection)
        return;
    CheckInactive();
    m_connection = connection;
}

QString TCustomADODataSet::ConnectionString() const
{
    if (m_connection)
        return m_connection->ConnectionString();
    return m_ownConnection ? m_ownConnection->ConnectionString() : QString();
}

void TCustomADODataSet::SetConnectionString(const QString &value)
{
    CheckInactive();
    // A string and a shared connection exclude each other here: the shared one is let go, since it
    // would otherwise take precedence. The private connection is made once and then reused.
    m_connection = nullptr;
    if (!m_ownConnection) {
        m_ownConnection = new TADOConnection(this);
        // Reached by pointer for as long as this lives: it goes only with it.
        qiv::text::markHeldPart(m_ownConnection);
    }
    m_ownConnection->SetConnectionString(value);
}

void TCustomADODataSet::SetLockType(TADOLockType value)
{
    CheckInactive();
    m_lockType = value;
}

TObjectStates TCustomADODataSet::RecordsetState() const
{
    return Active() ? TObjectStates{stOpen} : TObjectStates{stClosed};
}

bool TCustomADODataSet::CanModify() const
{
    return m_lockType != ltReadOnly && TDataSet::CanModify();
}

void TCustomADODataSet::SetSort(const QString &value)
{
    if (value == m_sort)
        return;
    refuseRestructure("Sort");
    const QString old = m_sort;
    m_sort = value;
    try {
        // Called for its checks alone: a malformed item raises here and the old order is put back,
        // before orderChanged is reached.
        sortColumns();
        orderChanged();
    } catch (...) {
        // A refused order leaves the dataset as it was (the new store is made before the old goes).
        m_sort = old;
        throw;
    }
}

QList<qiv::data::SortColumn> TCustomADODataSet::sortColumns() const
{
    QList<qiv::data::SortColumn> columns;
    for (const QString &part : m_sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Runs of blanks shrink to one, so "Name   desc" splits at a single blank.
        const QString item = part.simplified();
        if (item.isEmpty())
            continue;
        qiv::data::SortColumn c;
        // A name in brackets may hold blanks: "[客户 名称] DESC".
        const qsizetype close = item.startsWith(QLatin1Char('[')) ? item.indexOf(QLatin1Char(']')) : -1;
        const qsizetype blank = item.indexOf(QLatin1Char(' '));
        // For "[Customer Name] desc" the closing bracket is at 14, so the name is the 13
        // characters after the opening one and the rest is "desc". Empty brackets do not count as
        // a quoted name, and an item without a blank is all name.
        const qsizetype nameEnd = close > 1 ? close + 1 : (blank < 0 ? item.size() : blank);
        c.name = close > 1 ? item.mid(1, close - 1) : item.left(nameEnd);
        const QString rest = item.mid(nameEnd).trimmed();
        const QString direction = rest.toUpper();
        if (!rest.isEmpty() && direction != QLatin1String("ASC") && direction != QLatin1String("DESC"))
            throw EDatabaseError(QStringLiteral("排序项“%1”无效，应为“字段名 [ASC|DESC]”").arg(item));
        // A missing direction means ascending.
        c.descending = direction == QLatin1String("DESC");
        columns << c;
    }
    return columns;
}

QString TCustomADODataSet::tableOrder(const QString &indexFieldNames, bool *descending) const
{
    *descending = false;
    // A Sort replaces the index fields: "A DESC, B DESC" returns "A;B" with descending true.
    // Without one the index fields come back unchanged, ascending.
    const QList<qiv::data::SortColumn> sort = sortColumns();
    if (sort.isEmpty())
        return indexFieldNames;
    QStringList names;
    for (const qiv::data::SortColumn &c : sort) {
        // A table is read in blocks that continue after the last row read: one direction for
        // the whole order.
        if (c.descending != sort.front().descending)
            throw EDatabaseError(QStringLiteral("表的排序字段须同为升序或同为降序（%1）").arg(c.name));
        names << c.name;
    }
    *descending = sort.front().descending;
    return names.join(QLatin1Char(';'));
}

void TCustomADODataSet::Clone(TCustomADODataSet *Source, TADOLockType LockType)
{
    if (!Source)
        throw EDatabaseError(QStringLiteral("没有指定要克隆的数据集"));
    if (Source == this)
        throw EDatabaseError(QStringLiteral("数据集不能克隆自身"));
    if (!Source->Active())
        throw EDatabaseError(QStringLiteral("要克隆的数据集没有打开"));
    // The checks above come first, so a refused clone leaves this dataset open. Closing must
    // precede the assignments below, because InternalClose drops m_loaded.
    Close();
    m_lockType = LockType == ltUnspecified ? Source->LockType() : LockType;
    // The recordset is shared and constant, so it stays alive for the clone after Source closes.
    if (Source->m_loaded) {
        // Records read from a file have no statement to read again: the clone gets them as read.
        m_loaded = Source->m_loaded;
        Open();
        return;
    }
    m_cloneSource = Source;
    m_cloned = true;
    Open();
}

void TCustomADODataSet::LoadFromFile(const QString &FileName)
{
    Close();
    // Assigned only once the whole file has been read; if reading throws, the dataset is closed
    // and holds no loaded records.
    m_loaded = std::make_shared<const qiv::data::SavedRecordset>(qiv::data::readSavedRecordset(FileName));
    try {
        Open();
    } catch (...) {
        // Records left behind by a failed opening would be picked up by the next Open in place of
        // the statement.
        m_loaded.reset();
        throw;
    }
}

std::unique_ptr<qiv::data::RecordStore> TCustomADODataSet::CreateStore()
{
    if (m_loaded) {
        auto store = std::make_unique<qiv::data::MemoryRecordStore>(m_loaded->columns);
        store->preload(m_loaded->records);
        store->setReadOnly(m_lockType == ltReadOnly);
        return store;
    }
    if (!m_cloned)
        return CreateOwnStore();
    // m_cloned stays true after the source is gone, which tells a clone that lost its source from
    // a dataset that never had one.
    if (!m_cloneSource)
        throw EDatabaseError(QStringLiteral("克隆的源数据集已经释放"));
    return m_cloneSource->CreateOwnStore();
}

TADOConnection *TCustomADODataSet::activeConnection()
{
    if (m_cloned) {
        if (!m_cloneSource)
            throw EDatabaseError(QStringLiteral("克隆的源数据集已经释放"));
        // Follows a chain of clones back to the first dataset that is not one and uses its
        // connection.
        return m_cloneSource->activeConnection();
    }
    // A connection set from outside goes before the private one made for a connection string, in
    // the same order as ConnectionString reports them.
    TADOConnection *c = m_connection ? m_connection.data() : m_ownConnection;
    if (!c)
        throw EDatabaseError(qiv::data::msg::noConnection());
    return c;
}

std::shared_ptr<qiv::data::SqlConnection> TCustomADODataSet::connection()
{
    return activeConnection()->sqlConnection();
}

void TCustomADODataSet::InternalOpen()
{
    // The base opens first, so an opening that throws there registers nothing.
    TDataSet::InternalOpen();
    // Loaded records need no connection, and asking for one would raise where none is set.
    if (m_loaded)
        return;
    m_registeredWith = activeConnection();
    m_registeredWith->registerDataSet(this);
}

void TCustomADODataSet::InternalClose()
{
    if (m_registeredWith)
        m_registeredWith->unregisterDataSet(this);
    // Cleared so that the destructor does not unregister a second time.
    m_registeredWith = nullptr;
    // Loaded records last for one opening: a later Open goes back to the clone's source or the
    // dataset's own statement.
    m_loaded.reset();
    TDataSet::InternalClose();
}

QVariant TCustomADODataSet::parameterValue(const TParameters *parameters, const QString &name, TFieldType *type)
{
    TParameter *p = parameters ? parameters->FindParam(name) : nullptr;
    // An unknown name gives an invalid QVariant and leaves *type untouched, so the caller must set
    // it to something beforehand.
    if (!p)
        return QVariant();
    *type = p->DataType();
    return p->Value();
}
