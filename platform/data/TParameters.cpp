/*
 * Keeps an ordered list of parameters and fills it either one by one or from the ":name"
 * references in a SQL text. A parameter built with a collection appends itself to that
 * collection's list, while ParseSQL builds parameters without one and hooks them up afterwards.
 * Lookups by name go through the params helpers over the same list, and positions are checked in
 * Items(), which raises instead of giving null.
 */
#include "platform/data/TParameters.h"
#include "platform/text/ObjectHold.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/ParamList.h"
#include "platform/data/SqlText.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"


using namespace qiv::data;

TParameter::TParameter(TParameters *Collection) : QObject(Collection), m_owner(Collection)
{
    if (Collection)
        Collection->m_items.append(this);
}

int TParameter::Index() const
{
    // The position is searched for on each call, since Move and Delete shift it; a parameter
    // without a collection gives -1.
    return m_owner ? int(m_owner->m_items.indexOf(const_cast<TParameter *>(this))) : -1;
}

void TParameter::SetValue(const QVariant &value)
{
    m_value = value;
}

void TParameter::Assign(const TParameter *Source)
{
    if (!Source)
        return;
    // m_owner is not copied: the parameter stays in its own collection and takes over the rest.
    m_name = Source->m_name;
    m_value = Source->m_value;
    m_dataType = Source->m_dataType;
    m_direction = Source->m_direction;
    m_attributes = Source->m_attributes;
    m_numericScale = Source->m_numericScale;
    m_precision = Source->m_precision;
    m_size = Source->m_size;
}

void TParameter::LoadFromFile(const QString &FileName, TFieldType DataType)
{
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(FileName, qiv::text::kChosenFileLimit, &reason);
    if (!bytes)
        throw EFOpenError(QStringLiteral("无法打开文件“%1”：%2").arg(FileName, reason));
    // Set only after the read succeeded, so a raise leaves the old type and value in place.
    m_dataType = DataType;
    m_value = std::move(*bytes);
}

TParameters::TParameters(QObject *Owner) : QObject(Owner) {}

TParameter *TParameters::Items(int Index) const
{
    if (Index < 0 || Index >= m_items.size())
        throw EDatabaseError(QStringLiteral("参数序号 %1 超出范围").arg(Index));
    return m_items[Index];
}

TParameter *TParameters::AddParameter()
{
    return new TParameter(this);
}

TParameter *TParameters::CreateParameter(const QString &Name, TFieldType DataType, TParameterDirection Direction,
                                         int Size, const QVariant &Value)
{
    TParameter *p = AddParameter();
    p->m_name = Name;
    p->m_dataType = DataType;
    p->m_direction = Direction;
    p->m_size = Size;
    p->m_value = Value;
    return p;
}

void TParameters::Clear()
{
    // The list is emptied before the parameters are freed, so m_items holds no pointer to one
    // being freed.
    qiv::text::ObjectHold::freeAll(std::exchange(m_items, {}));
}

void TParameters::Delete(int Index)
{
    delete Items(Index);
    m_items.removeAt(Index);
}

void TParameters::Move(int From, int To)
{
    // Called for their range check alone: QList::move needs both positions to be valid.
    Items(From);
    Items(To);
    m_items.move(From, To);
}

TParameter *TParameters::FindParam(const QString &Value) const
{
    return params::find(m_items, Value);
}

TParameter *TParameters::ParamByName(const QString &Value) const
{
    return params::firstByNames(m_items, Value);
}

QList<TParameter *> TParameters::GetParamList(const QString &ParamNames) const
{
    return params::byNames(m_items, ParamNames);
}

QVariant TParameters::ParamValues(const QString &ParamName) const
{
    return params::values(m_items, ParamName);
}

void TParameters::SetParamValues(const QString &ParamName, const QVariant &Value)
{
    params::setValues(m_items, ParamName, Value);
}

void TParameters::AssignValues(const TParameters *Value)
{
    if (!Value)
        return;
    // Only the value is taken over, not the type or direction; names without a counterpart here
    // are skipped.
    for (const TParameter *source : Value->m_items)
        if (TParameter *p = FindParam(source->Name()))
            p->SetValue(source->Value());
}

bool TParameters::IsEqual(const TParameters *Value) const
{
    if (!Value || Value->Count() != Count())
        return false;
    // Compares by position, so the same parameters in another order are unequal.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name() != Value->m_items[i]->Name() || m_items[i]->Value() != Value->m_items[i]->Value()
            || m_items[i]->DataType() != Value->m_items[i]->DataType())
            return false;
    return true;
}

QString TParameters::ParseSQL(const QString &SQL, bool DoCreate)
{
    const ParsedSql parsed = parseParams(SQL);
    if (DoCreate) {
        m_items = params::remake<TParameter>(m_items, parsed.names, [](const QString &name) {
            // Made without a collection, as the constructor would otherwise append to m_items
            // while remake is working from it.
            auto *p = new TParameter(nullptr);
            p->m_name = name;
            return p;
        });
        for (TParameter *p : m_items) {
            p->setParent(this);
            p->m_owner = this;
        }
    }
    return parsed.text;
}
