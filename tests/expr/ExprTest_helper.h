#pragma once

#include "platform/data/DbTypes.h"
#include "platform/data/TDataSet.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class TVLDatasetList;
class TVLExpression;
class TVLVariableList;

// A small in-memory table for field operands: columns named and typed as given, the rows filled
// in when it opens. Writes go to the open table only.
class MemoryTable : public TDataSet
{
public:
    struct Column
    {
        QString name;
        TFieldType type;
    };

    MemoryTable(const QString &name, QList<Column> columns, QList<QVariantList> rows, QObject *owner = nullptr);

protected:
    std::unique_ptr<qiv::data::RecordStore> CreateStore() override;

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
};

namespace exprtest {

// Registers the standard functions once per test program.
void registerStdFunctions();
// The message of the exception the call raises, or "(no error)".
QString errorOf(const std::function<void()> &call);
// The text reading of an expression over the lists, or the message of its error.
QString textOf(const QString &expression, TVLDatasetList *dataSets = nullptr, TVLVariableList *variables = nullptr);

} // namespace exprtest
