/*
 * Builds lookup queries for cells, keeps them in one process-wide list and reads them again on
 * request. CreateKeyValueLookupQuery only composes a select and hands it to CreateLookupQuery,
 * which names the query, runs it through RefreshLookupQuery and lists it last. The list holds
 * guarded pointers and owns nothing: a query dies with its owner or through freeLookupQueriesOf.
 * Parameters are asked through a temporary query cell, while the expression host may be shown the
 * caller's dataset.
 */
#include "core/LookupQueries.h"

#include "core/ExpressionHost.h"
#include "core/TCustomDBCell.h"
#include "core/TDBManQuery.h"
#include "core/TQueryCell.h"

#include "platform/data/DataMessages.h"
#include "platform/data/DatabaseRegistry.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TParameters.h"
#include "platform/data/TParams.h"
#include "platform/data/Values.h"
#include "platform/vcl/Component.h"

#include <QtCore/QScopeGuard>

#include <algorithm>

namespace {

// Shows a dataset to the expression language for as long as it lives; withdrawn on every way out.
class GlobalDatasetScope
{
public:
    explicit GlobalDatasetScope(TDataSet *dataSet) : m_dataSet(dataSet)
    {
        // The host's functions may be unset; the dataset is then simply not offered to
        // expressions.
        const auto &add = qiv::core::expressionHost().addGlobalDataset;
        if (m_dataSet && add)
            add(m_dataSet);
    }
    ~GlobalDatasetScope() { release(); }
    GlobalDatasetScope(const GlobalDatasetScope &) = delete;
    GlobalDatasetScope &operator=(const GlobalDatasetScope &) = delete;

    void release()
    {
        const auto &remove = qiv::core::expressionHost().removeGlobalDataset;
        if (m_dataSet && remove)
            remove(m_dataSet);
        // Cleared so that an early release and the destructor together withdraw the dataset once.
        m_dataSet = nullptr;
    }

private:
    TDataSet *m_dataSet;
};

// The database object of the name, open; raises when there is none or it cannot be opened.
TDatabase *openDatabase(const QString &name)
{
    TDatabase *database = qiv::data::DatabaseRegistry::global().find(name);
    if (!database)
        throw EDatabaseError(qiv::data::msg::unknownDatabase(name));
    database->Open();
    return database;
}

bool isStringType(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

template <class Param>
void setParamValue(Param *param, TFieldType type, const QString &text)
{
    param->SetDataType(type);
    // Empty text with ftInteger becomes null, with ftString it stays an empty string; "12" is
    // handed over as text under either type.
    if (!text.isEmpty() || isStringType(type))
        param->SetValue(text);
    else
        param->SetValue(QVariant());
}

} // namespace

namespace qiv::core {

// Every call prunes the shared list, so calling this again while walking the list by index can
// shift the entries.
QList<QPointer<TDBManQuery>> &lookupQueries()
{
    static QList<QPointer<TDBManQuery>> list;
    // A query freed with its form leaves the list at once.
    list.removeAll(nullptr);
    return list;
}

void freeLookupQueriesOf(TCustomDBCell *cell)
{
    QList<QPointer<TDBManQuery>> &list = lookupQueries();
    // Backwards, because taking entry i moves only entries already visited. With matches at 0 and
    // 2, entry 2 goes first and 0 keeps its index.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list[i] && list[i]->OwnerCell() == cell) {
            // Taken out before the delete, so the list no longer holds the query while its
            // destructor runs.
            TDBManQuery *query = list.takeAt(i);
            delete query;
        }
    }
}

} // namespace qiv::core

TDBManQuery *CreateLookupQuery(TCustomDBCell *ACell, const QString &ADatabaseName, const QString &ASQL,
                               QObject *AOwner)
{
    QList<QPointer<TDBManQuery>> &list = qiv::core::lookupQueries();
    // The list shrinks as cells free their queries, so its size alone could name a query like one
    // the form already has.
    int number = int(list.size()) + 1;
    // If ADataSet1 was freed and ADataSet2 remains, the size gives 2, which is taken, and the loop
    // moves on to ADataSet3. Without an owner no name is checked.
    QString name = QStringLiteral("ADataSet%1").arg(number);
    while (AOwner && qiv::vcl::findOwnedComponent(AOwner, name))
        name = QStringLiteral("ADataSet%1").arg(++number);

    // Held here until it is listed: when the refresh raises, the query is deleted and never
    // reaches the list. A cancelled dialog is no error, so that query is still listed and
    // returned, closed.
    auto query = std::make_unique<TDBManQuery>(AOwner);
    query->setObjectName(name);
    query->SetOwnerCell(ACell);
    query->SetDatabaseName(ADatabaseName);
    query->SetSQL(ASQL.split(QLatin1Char('\n')));
    RefreshLookupQuery(nullptr, query.get());
    list.append(query.get());
    return query.release();
}

TDBManQuery *CreateKeyValueLookupQuery(TCustomDBCell *ACell, const QString &ADatabaseName, const QString &ATableName,
                                       QObject *AOwner, const QString &ASearchField, const QString &AResultField)
{
    // Quoting needs the connection, so the database is opened before the text is composed.
    const std::shared_ptr<qiv::data::SqlConnection> connection = openDatabase(ADatabaseName)->sqlConnection();
    // The three-argument arg fills all places in one pass, so a name that itself contains "%2" is
    // not substituted again.
    const QString sql = QStringLiteral("select distinct %1, %2 from %3")
                            .arg(connection->quote(AResultField.trimmed()), connection->quote(ASearchField.trimmed()),
                                 connection->quote(ATableName.trimmed()));
    return CreateLookupQuery(ACell, ADatabaseName, sql, AOwner);
}

void RefreshLookupQuery(TDataSet *ADataSet, TQuery *ALookupQuery)
{
    if (!ALookupQuery)
        return;
    TDBManQuery::checkOnlyReads(ALookupQuery->Text());
    // The query cells' parameter dialog works on a query cell: a throwaway one carries the text.
    TQueryCell temp;
    temp.SetMANUALSQL(true);
    temp.SetSQLText(ALookupQuery->SQL());
    bool confirmed = false;
    {
        // The block withdraws the dataset as soon as the dialog returns, before the lookup query
        // is closed and reopened.
        GlobalDatasetScope shown(ADataSet);
        confirmed = temp.askParams();
    }
    if (!confirmed)
        return;
    ALookupQuery->Close();
    ALookupQuery->SetRequestLive(false);
    // Parameters are paired by position, not by name; the smaller count keeps the index valid on
    // both sides, so 3 and 2 set two.
    const int count = std::min(temp.ParamCount(), ALookupQuery->ParamCount());
    for (int i = 0; i < count; ++i)
        ALookupQuery->Params()->Items(i)->SetValue(qiv::data::valueToText(temp.paramValue(i)));
    ALookupQuery->Open();
}

QString LookupDisplayFields(TDataSet *ADataSet)
{
    if (!ADataSet || ADataSet->FieldCount() < 2)
        return QString();
    QStringList names;
    for (int i = 0; i < ADataSet->FieldCount(); ++i)
        names << ADataSet->Fields()->Fields(i)->FieldName();
    return names.join(QLatin1Char(';'));
}

void SetParamValue(TParam *AParam, TFieldType ADataType, const QString &AText)
{
    setParamValue(AParam, ADataType, AText);
}

void SetParamValue(TParameter *AParam, TFieldType ADataType, const QString &AText)
{
    setParamValue(AParam, ADataType, AText);
}

bool BdeTableExists(const QString &ADatabaseName, const QString &ATableName)
{
    // Looked up without opening first, since after openDatabase the earlier state could no longer
    // be told. An unknown name gives null here and raises in openDatabase.
    TDatabase *database = qiv::data::DatabaseRegistry::global().find(ADatabaseName);
    const bool wasOpen = database && database->Connected();
    database = openDatabase(ADatabaseName);
    // Set up only after the opening succeeded; it also closes the database when tableExists
    // raises.
    const auto closeAgain = qScopeGuard([database, wasOpen] {
        if (!wasOpen)
            database->Close();
    });
    return qiv::data::tableExists(*database->sqlConnection(), ATableName);
}
