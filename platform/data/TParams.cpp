/*
 * Stores typed, named values for a statement and keeps them in an ordered list. Each write through
 * SetValue, setTyped or AssignFieldValue also sets m_bound, which tells a written null from a
 * parameter that was not filled; the readers convert the stored QVariant on demand and leave it
 * unchanged. Parameters come into the list through their constructor, AddParam or ParseSQL, and
 * whichever way is taken, m_items, m_owner and the QObject parent must agree, since Index(),
 * RemoveParam and freeing depend on them.
 */
#include "platform/data/TParams.h"
#include "platform/text/ObjectHold.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/ParamList.h"
#include "platform/data/SqlText.h"
#include "platform/data/TField.h"
#include "platform/data/Values.h"
#include "platform/text/ChainDepth.h"


using namespace qiv::data;

TParam::TParam(TParams *Collection) : QObject(Collection), m_owner(Collection)
{
    if (Collection)
        Collection->m_items.append(this);
}

int TParam::Index() const
{
    return m_owner ? int(m_owner->m_items.indexOf(const_cast<TParam *>(this))) : -1;
}

void TParam::SetDataType(TFieldType type)
{
    m_dataType = type;
}

void TParam::SetValue(const QVariant &value)
{
    // The first non-null value fixes the type: 2.5 makes an unknown parameter ftFloat, and a later
    // 7 leaves it ftFloat. A null leaves the type unknown but still counts as bound.
    if (m_dataType == ftUnknown && !isNull(value)) {
        switch (classOf(value)) {
        case ValueClass::Number:
            // Whole numbers go by their storage: a qlonglong gives ftLargeint even when it is
            // small, and number types other than it and double give ftInteger.
            m_dataType = value.typeId() == QMetaType::Double ? ftFloat
                         : value.typeId() == QMetaType::LongLong ? ftLargeint : ftInteger;
            break;
        case ValueClass::Text: m_dataType = ftString; break;
        case ValueClass::Boolean: m_dataType = ftBoolean; break;
        case ValueClass::Bytes: m_dataType = ftBlob; break;
        case ValueClass::DateTime:
            m_dataType = value.typeId() == QMetaType::QDate ? ftDate
                         : value.typeId() == QMetaType::QTime ? ftTime : ftDateTime;
            break;
        default: break;
        }
    }
    m_value = value;
    m_bound = true;
}

void TParam::setTyped(const QVariant &value, TFieldType type)
{
    // Unlike SetValue, the type is replaced even when one was set before.
    m_dataType = type;
    m_value = value;
    m_bound = true;
}

bool TParam::IsNull() const
{
    return isNull(m_value);
}

void TParam::Clear()
{
    // m_bound and the type stay, so a cleared parameter that was bound remains bound, now to null.
    m_value = QVariant();
}

QString TParam::AsString() const
{
    // A date or time parameter's text is its date or its time, whatever else its value holds.
    if ((m_dataType == ftDate || m_dataType == ftTime) && !isNull(m_value))
        return valueToText(convertTo(m_value, m_dataType));
    return valueToText(m_value);
}

int TParam::AsInteger() const
{
    // A null reads as 0, so IsNull() is needed to tell it from a real 0.
    return isNull(m_value) ? 0 : convertTo(m_value, ftInteger).toInt();
}

double TParam::AsFloat() const
{
    return isNull(m_value) ? 0 : convertTo(m_value, ftFloat).toDouble();
}

bool TParam::AsBoolean() const
{
    return !isNull(m_value) && convertTo(m_value, ftBoolean).toBool();
}

QDateTime TParam::AsDateTime() const
{
    return toDateTime(m_value);
}

QByteArray TParam::AsBlob() const
{
    return isNull(m_value) ? QByteArray() : convertTo(m_value, ftBlob).toByteArray();
}

void TParam::Assign(const TParam *Source)
{
    if (!Source)
        return;
    m_name = Source->m_name;
    m_value = Source->m_value;
    m_dataType = Source->m_dataType;
    m_paramType = Source->m_paramType;
    // The bound state comes along too, so copying an unbound parameter makes this one unbound.
    m_bound = Source->m_bound;
}

void TParam::AssignField(const TField *Field)
{
    if (!Field)
        return;
    m_name = Field->FieldName();
    AssignFieldValue(Field, Field->Value());
}

void TParam::AssignFieldValue(const TField *Field, const QVariant &Value)
{
    // Without a field the old type stays; the value and the bound state still change.
    if (Field)
        m_dataType = Field->DataType();
    m_value = Value;
    m_bound = true;
}

TParams::TParams(QObject *Owner) : QObject(Owner) {}

TParam *TParams::Items(int Index) const
{
    if (Index < 0 || Index >= m_items.size())
        throw EDatabaseError(QStringLiteral("参数序号 %1 超出范围").arg(Index));
    return m_items[Index];
}

TParam *TParams::CreateParam(TFieldType FldType, const QString &ParamName, TParamType ParamType)
{
    auto *p = new TParam(this);
    p->m_name = ParamName;
    p->m_dataType = FldType;
    p->m_paramType = ParamType;
    return p;
}

void TParams::AddParam(TParam *Value)
{
    // A parameter already in this list is left at its place.
    if (!Value || m_items.contains(Value))
        return;
    // A list inside the parameter itself would free itself; parameters in lists in parameters
    // nest no deeper than any chain.
    const auto up = [](const QObject *o) { return o->parent(); };
    const auto below = [](const QObject *o, const auto &add) {
        for (const QObject *child : o->children())
            add(child);
    };
    switch (qiv::text::chainJoin<QObject>(Value, this, up, below)) {
    case qiv::text::ChainJoin::Loop:
        throw EDatabaseError(QStringLiteral("参数“%1”不能加入它自身所含的参数列表").arg(Value->Name()));
    case qiv::text::ChainJoin::TooDeep:
        throw EDatabaseError(QStringLiteral("参数嵌套不能超过 %1 层：%2").arg(qiv::text::kMaxChainDepth).arg(Value->Name()));
    case qiv::text::ChainJoin::Fits: break;
    }
    // Done after the checks, so a raise leaves the parameter in its old list; without it two lists
    // would hold the same parameter.
    if (Value->m_owner && Value->m_owner != this)
        Value->m_owner->RemoveParam(Value);
    Value->setParent(this);
    Value->m_owner = this;
    m_items.append(Value);
}

void TParams::RemoveParam(TParam *Value)
{
    if (m_items.removeAll(Value) > 0) {
        // With no owner and no parent left, the caller has to free the parameter.
        Value->m_owner = nullptr;
        Value->setParent(nullptr);
    }
}

void TParams::Delete(int Index)
{
    TParam *item = Items(Index);
    // Taken out before it is freed, so the list does not point at a freed parameter.
    m_items.removeAt(Index);
    qiv::text::ObjectHold::free(item);
}

void TParams::Move(int From, int To)
{
    Items(From);
    Items(To);
    m_items.move(From, To);
}

void TParams::Clear()
{
    qiv::text::ObjectHold::freeAll(std::exchange(m_items, {}));
}

TParam *TParams::FindParam(const QString &Value) const
{
    return params::find(m_items, Value);
}

TParam *TParams::ParamByName(const QString &Value) const
{
    return params::firstByNames(m_items, Value);
}

QList<TParam *> TParams::GetParamList(const QString &ParamNames) const
{
    return params::byNames(m_items, ParamNames);
}

QVariant TParams::ParamValues(const QString &ParamName) const
{
    return params::values(m_items, ParamName);
}

void TParams::SetParamValues(const QString &ParamName, const QVariant &Value)
{
    params::setValues(m_items, ParamName, Value);
}

void TParams::AssignValues(const TParams *Value)
{
    if (!Value)
        return;
    // Takes over the type, ParamType and bound state along with the value, and skips names this
    // list lacks.
    for (const TParam *source : Value->m_items)
        if (TParam *p = FindParam(source->Name()))
            p->Assign(source);
}

bool TParams::IsEqual(const TParams *Value) const
{
    if (!Value || Value->Count() != Count())
        return false;
    for (int i = 0; i < m_items.size(); ++i) {
        const TParam *a = m_items[i];
        const TParam *b = Value->m_items[i];
        if (a->Name() != b->Name() || a->DataType() != b->DataType() || a->ParamType() != b->ParamType()
            || a->Bound() != b->Bound() || a->Value() != b->Value())
            return false;
    }
    return true;
}

QString TParams::ParseSQL(const QString &SQL, bool DoCreate)
{
    const ParsedSql parsed = parseParams(SQL);
    if (DoCreate) {
        m_items = params::remake<TParam>(m_items, parsed.names, [](const QString &name) {
            // Built without a collection so that the constructor does not append to m_items while
            // remake works from it.
            auto *p = new TParam(nullptr);
            p->m_name = name;
            p->m_paramType = ptInput;
            return p;
        });
        // The factory leaves owner and parent empty; without them Index() would give -1 and the
        // list would not free the parameter with itself.
        for (TParam *p : m_items) {
            p->setParent(this);
            p->m_owner = this;
        }
    }
    return parsed.text;
}
