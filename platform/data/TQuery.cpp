/*
 * Turns a SQL text with named parameters into a record store or a direct execution. SetSQL closes
 * the query and, with ParamCheck on, rebuilds the parameter list; CreateStore and ExecSQL then
 * hand over the text with a callback, and paramValue answers it for each name from the query's own
 * parameters or the master dataset's field.
 */
#include "platform/data/TQuery.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TParams.h"

using namespace qiv::data;

TQuery::TQuery(QObject *AOwner) : TDBDataSet(AOwner), m_params(new TParams(this)) {}

void TQuery::SetSQL(const QStringList &lines)
{
    Close();
    m_sql = lines;
    m_prepared = false;
    if (m_paramCheck)
        m_params->ParseSQL(Text(), true);
}

TParam *TQuery::ParamByName(const QString &Value) const
{
    return m_params->ParamByName(Value);
}

int TQuery::ParamCount() const
{
    return m_params->Count();
}

void TQuery::GetDetailLinkFields(QList<TField *> &MasterFields, QList<TField *> &DetailFields) const
{
    MasterFields.clear();
    DetailFields.clear();
    const TDataSource *source = DataSource();
    if (!source || !source->DataSet())
        return;
    for (int i = 0; i < m_params->Count(); ++i)
        if (TField *f = source->DataSet()->FindField(m_params->Items(i)->Name()))
            MasterFields << f;
}

void TQuery::SetRequestLive(bool value)
{
    CheckInactive();
    m_requestLive = value;
}

void TQuery::SetPrepared(bool value)
{
    if (value)
        Prepare();
    else
        UnPrepare();
}

void TQuery::Prepare()
{
    if (Text().trimmed().isEmpty())
        throw EDatabaseError(msg::noSql());
    // Asked for before the flag is set, so if this raises, m_prepared stays as it was.
    connection();
    m_prepared = true;
}

QVariant TQuery::paramValue(const QString &name, TFieldType *type) const
{
    TParam *p = m_params->FindParam(name);
    // The query's own value wins if it was bound, even to null; without a master source an unbound
    // one is used as well.
    if (p && (p->Bound() || !masterSource())) {
        *type = p->DataType();
        return p->Value();
    }
    if (TDataSet *master = masterSource() ? masterSource()->DataSet() : nullptr) {
        if (TField *f = master->Active() ? master->FindField(name) : nullptr) {
            *type = f->DataType();
            // An empty master gives null, yet with the field's type, so the type is known even for
            // the null.
            return master->IsEmpty() ? QVariant() : f->Value();
        }
    }
    // Reached when no open master has such a field; a name that is not a parameter either leaves
    // *type untouched.
    if (p)
        *type = p->DataType();
    return p ? p->Value() : QVariant();
}

std::unique_ptr<RecordStore> TQuery::CreateStore()
{
    if (Text().trimmed().isEmpty())
        throw EDatabaseError(msg::noSql());
    return createQueryStore(connection(), Text(),
                            [this](const QString &name, TFieldType *type) { return paramValue(name, type); },
                            !m_requestLive, BlockReadSize());
}

void TQuery::ExecSQL()
{
    m_rowsAffected = execStatement(*connection(), Text(),
                                   [this](const QString &name, TFieldType *type) { return paramValue(name, type); });
}
