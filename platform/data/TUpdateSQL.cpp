/*
 * Keeps a statement and a lazily made query for each update kind, and runs them with values from
 * the dataset's current record. Apply fills the parameters first, then executes the same query.
 */
#include "platform/data/TUpdateSQL.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TField.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"

namespace {
int slot(TUpdateKind kind)
{
    // The kind serves as an array index, so values outside the range are refused here.
    if (kind < ukModify || kind > ukDelete)
        throw EDatabaseError(QStringLiteral("无效的更新类型：%1").arg(int(kind)));
    return int(kind);
}
} // namespace

TUpdateSQL::TUpdateSQL(QObject *AOwner) : TDataSetUpdateObject(AOwner) {}

QStringList TUpdateSQL::SQL(TUpdateKind UpdateKind) const { return m_sql[slot(UpdateKind)]; }

void TUpdateSQL::SetSQL(TUpdateKind UpdateKind, const QStringList &Value)
{
    const int i = slot(UpdateKind);
    m_sql[i] = Value;
    // A query already made holds its own text and must be given the new one.
    if (m_queries[i])
        m_queries[i]->SetSQL(Value);
}

TQuery *TUpdateSQL::Query(TUpdateKind UpdateKind)
{
    const int i = slot(UpdateKind);
    if (!m_queries[i]) {
        m_queries[i] = new TQuery(this);
        m_queries[i]->SetSQL(m_sql[i]);
    }
    // Repeated on each call, so the query follows a dataset whose database name has changed.
    if (auto *db = qobject_cast<TDBDataSet *>(DataSet()))
        m_queries[i]->SetDatabaseName(db->DatabaseName());
    return m_queries[i];
}

void TUpdateSQL::SetParams(TUpdateKind UpdateKind)
{
    TDataSet *ds = DataSet();
    if (!ds)
        throw EDatabaseError(QStringLiteral("更新对象没有指定数据集"));
    TParams *params = Query(UpdateKind)->Params();
    for (int i = 0; i < params->Count(); ++i) {
        TParam *p = params->Items(i);
        QString name = p->Name();
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        // "OLD_ID" loses its first four characters and reads field "ID" before the edit. A
        // parameter matching no field is left untouched.
        if (old)
            name = name.mid(4);
        if (TField *f = ds->FindField(name))
            p->SetValue(old ? f->OldValue() : f->Value());
    }
}

void TUpdateSQL::ExecSQL(TUpdateKind UpdateKind) { Query(UpdateKind)->ExecSQL(); }

void TUpdateSQL::Apply(TUpdateKind UpdateKind)
{
    SetParams(UpdateKind);
    ExecSQL(UpdateKind);
}
