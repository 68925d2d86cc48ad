/*
 * Builds in-memory tables and turns the result or the error of an expression into one string, so
 * that a test can compare both in the same way.
 */
#include "tests/expr/ExprTest_helper.h"

#include "expr/StdFunctions.h"
#include "expr/TVLExpression.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/MemoryRecordStore.h"
#include "platform/text/Exception.h"

#include <QtCore/QBitArray>

MemoryTable::MemoryTable(const QString &name, QList<Column> columns, QList<QVariantList> rows, QObject *owner)
    : TDataSet(owner), m_columns(std::move(columns)), m_rows(std::move(rows))
{
    setObjectName(name);
}

std::unique_ptr<qiv::data::RecordStore> MemoryTable::CreateStore()
{
    QList<qiv::data::StoreColumn> columns;
    for (const Column &c : m_columns) {
        qiv::data::StoreColumn column;
        column.name = c.name;
        column.type = c.type;
        // Text columns get a fixed size of 40; other types carry 0.
        column.size = c.type == ftString ? 40 : 0;
        column.autoIncrement = c.type == ftAutoInc;
        columns.append(column);
    }
    auto store = std::make_unique<qiv::data::MemoryRecordStore>(columns);
    // Rows are copied into a new store, with one set bit for each value of the row.
    for (const QVariantList &row : std::as_const(m_rows))
        store->insert(-1, row, QBitArray(int(row.size()), true), {});
    return store;
}

namespace exprtest {

// Finding Copy is taken as the sign that the whole set is registered, so repeated calls do
// nothing.
void registerStdFunctions()
{
    if (!qiv::expr::functionLibrary().FindFunction("Copy"))
        RegisterStdFunctions();
}

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.Message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no error)");
}

QString textOf(const QString &expression, TVLDatasetList *dataSets, TVLVariableList *variables)
{
    QString result;
    const QString error = errorOf([&] {
        TVLExpression e(dataSets, variables);
        e.SetExpression(expression);
        result = e.text();
    });
    // When the call raises, the result is dropped and the message takes its place.
    return error == QLatin1String("(no error)") ? result : error;
}

} // namespace exprtest
