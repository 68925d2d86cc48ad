/*
 * Feeds a SQL text and its parameter values to the store and statement helpers. Setting the text
 * closes the query and re-reads the parameters; opening it builds a record store, while ExecSQL
 * runs the text directly. Both paths get values through paramValue, which can fall back to the
 * current record of a master dataset.
 */
#include "platform/data/TADOQuery.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TParameters.h"

using namespace qiv::data;

TADOQuery::TADOQuery(QObject *AOwner) : TCustomADODataSet(AOwner), m_parameters(new TParameters(this)) {}

void TADOQuery::SetSQL(const QStringList &lines)
{
    Close();
    m_sql = lines;
    if (m_paramCheck)
        m_parameters->ParseSQL(Text(), true);
}

// The master is consulted only for a known parameter whose value is still unset (an invalid
// QVariant). An empty master gives Null but still reports the field's type; without an open master
// that has a field of that name, the parameter's own value is used.
QVariant TADOQuery::paramValue(const QString &name, TFieldType *type) const
{
    TParameter *p = m_parameters->FindParam(name);
    if (p && !p->Value().isValid() && masterSource()) {
        TDataSet *master = masterSource()->DataSet();
        if (TField *f = master && master->Active() ? master->FindField(name) : nullptr) {
            *type = f->DataType();
            return master->IsEmpty() ? QVariant() : f->Value();
        }
    }
    return parameterValue(m_parameters, name, type);
}

std::unique_ptr<RecordStore> TADOQuery::CreateOwnStore()
{
    if (Text().trimmed().isEmpty())
        throw EDatabaseError(msg::noSql());
    return createQueryStore(connection(), Text(),
                            [this](const QString &name, TFieldType *type) { return paramValue(name, type); },
                            LockType() == ltReadOnly, BlockReadSize(), sortColumns());
}

int TADOQuery::ExecSQL()
{
    // The count is stored only after the statement succeeds, so a raised error leaves the previous
    // one in place, or -1 if nothing has run yet.
    m_rowsAffected = execStatement(*connection(), Text(),
                                   [this](const QString &name, TFieldType *type) { return paramValue(name, type); });
    return m_rowsAffected;
}
