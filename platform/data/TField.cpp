/*
 * Implements a dataset column that reads and writes through its dataset. Reads start at
 * valueInPlace and the typed getters convert what it finds; writes end in SetVarValue, which
 * converts to the field's type and hands the result to the dataset. The field keeps no record
 * value of its own, except in m_presented while Validate runs its handler. Changes of name, size,
 * kind or membership go through CheckInactive on the dataset first.
 */
#include "platform/data/TField.h"

#include "platform/data/ControlsGuard.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TFields.h"
#include "platform/data/TLookupList.h"
#include "platform/data/Values.h"
#include "platform/text/Codec.h"
#include "platform/text/ObjectHold.h"

#include <algorithm>
#include <limits>
#include <utility>

using namespace qiv::data;

TField::TField(QObject *AOwner) : QObject(AOwner) {}

TField::~TField()
{
    // m_dataSet is a QPointer, so it is null here when the dataset was destroyed first.
    if (m_dataSet)
        m_dataSet->fieldRemoved(this);
}

TDataSet *TField::DataSet() const
{
    return m_dataSet;
}

TDataSet *TField::LookupDataSet() const
{
    return m_lookupDataSet;
}

void TField::SetLookupDataSet(TDataSet *dataSet)
{
    m_lookupDataSet = dataSet;
}

void TField::SetLookupCache(bool cache)
{
    if (cache == m_lookupCache)
        return;
    m_lookupCache = cache;
    // Turning the cache off leaves the filled list as it is. With a closed dataset nothing is read
    // here.
    if (cache && m_dataSet && m_dataSet->Active())
        RefreshLookupList();
}

TLookupList *TField::LookupList() const
{
    // Made on first request, which is why the pointer is mutable: the getter stays const.
    if (!m_lookupList)
        m_lookupList = new TLookupList(const_cast<TField *>(this));
    return m_lookupList;
}

void TField::RefreshLookupList()
{
    TLookupList *list = LookupList();
    // Cleared before the checks, so that an early return does not leave pairs of a former lookup
    // behind.
    list->Clear();
    TDataSet *source = m_lookupDataSet;
    if (!source || !source->Active() || m_lookupKeyFields.isEmpty() || m_lookupResultField.isEmpty())
        return;
    const TBookmark mark = source->GetBookmark();
    const qiv::data::ControlsGuard quiet(*source);
    // If the bookmark is no longer valid after the scan, the source stays where the scan ended.
    auto goBack = [&] {
        if (source->BookmarkValid(mark))
            source->GotoBookmark(mark);
    };
    // The position is restored on both ways out. After an exception the list keeps the pairs read
    // so far.
    try {
        for (source->First(); !source->Eof(); source->Next())
            list->Add(source->FieldValues(m_lookupKeyFields), source->FieldValues(m_lookupResultField));
    } catch (...) {
        goBack();
        throw;
    }
    goBack();
}

void TField::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // All checks on both datasets come before fieldRemoved, so that when one raises the field is
    // still listed where it was.
    qiv::text::ObjectHold::refuseRestructure(m_dataSet, "Fields.Remove");
    qiv::text::ObjectHold::refuseRestructure(dataSet, "Fields.Add");
    if (m_dataSet)
        m_dataSet->CheckInactive();
    if (dataSet) {
        dataSet->CheckInactive();
        dataSet->Fields()->CheckFieldName(m_fieldName);
    }
    if (m_dataSet)
        m_dataSet->fieldRemoved(this);
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->fieldAdded(this);
}

void TField::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    if (m_dataSet) {
        m_dataSet->CheckInactive();
        // A search that finds this field itself is not a duplicate.
        if (TField *other = m_dataSet->FindField(name); other && other != this)
            throw EDatabaseError(msg::duplicateFieldName(name));
    }
    m_fieldName = name;
}

void TField::SetDisplayLabel(const QString &label)
{
    // A label equal to the name is stored as empty and so follows a rename: a field QTY labelled
    // QTY and later renamed AMOUNT shows AMOUNT.
    m_displayLabel = label == m_fieldName ? QString() : label;
}

int TField::DisplayWidth() const
{
    // A set width wins, 0 included; a negative one brings back the derived width. A string field
    // of size 50 gives 50, one of size 0 gives 20, an integer field 10.
    if (m_displayWidth >= 0)
        return m_displayWidth;
    switch (m_dataType) {
    case ftString: case ftWideString: case ftFixedChar: case ftGuid:
        return m_size > 0 ? m_size : 20;
    case ftBoolean:
        return 5;
    case ftDateTime: case ftTimeStamp:
        return 19;
    case ftLargeint:
        return 15;
    default:
        return 10;
    }
}

void TField::SetDisplayWidth(int width)
{
    m_displayWidth = width;
}

void TField::SetVisible(bool visible)
{
    m_visible = visible;
}

void TField::SetSize(int size)
{
    if (m_dataSet)
        m_dataSet->CheckInactive();
    m_size = size;
}

int TField::Index() const
{
    return m_dataSet ? m_dataSet->Fields()->IndexOf(this) : -1;
}

void TField::SetIndex(int index)
{
    if (m_dataSet)
        m_dataSet->Fields()->move(this, index);
}

void TField::SetFieldKind(TFieldKind kind)
{
    if (kind == m_fieldKind)
        return;
    qiv::text::ObjectHold::refuseRestructure(m_dataSet, "FieldKind");
    if (m_dataSet)
        m_dataSet->CheckInactive();
    // An aggregate field moves between the dataset's fields and its aggregate fields.
    const bool moves = m_dataSet && (kind == fkAggregate) != (m_fieldKind == fkAggregate);
    // The removal runs while m_fieldKind still has the old kind and the adding once it has the new
    // one, so the dataset sees the matching kind each time. A change from fkData to fkCalculated
    // does not relist the field.
    if (moves)
        m_dataSet->fieldRemoved(this);
    m_fieldKind = kind;
    if (moves)
        m_dataSet->fieldAdded(this);
}

int TField::DataSize() const
{
    // The size is computed in 64 bits and capped at the largest int instead of wrapping.
    return int(std::min<qint64>(dataSize(m_dataType, m_size), std::numeric_limits<int>::max()));
}

bool TField::CanModify() const
{
    if (!m_dataSet || m_fieldNo <= 0)
        return false;
    // While a search key is being entered, membership in the key decides and ReadOnly is not
    // consulted.
    if (m_dataSet->State() == dsSetKey)
        return IsIndexField();
    return !m_readOnly && m_dataSet->CanModify();
}

bool TField::IsIndexField() const
{
    if (!m_dataSet)
        return false;
    // When the key fields cannot be determined, the field counts as not being one of them.
    try {
        return m_dataSet->keyFields().contains(const_cast<TField *>(this));
    } catch (const EDatabaseError &) {
        return false;
    }
}

bool TField::IsValidChar(QChar c) const
{
    // ValidChars replaces the rule of the type rather than adding to it, and case matters: with
    // "AB" set, "a" is refused.
    if (!m_validChars.isEmpty())
        return m_validChars.contains(c);
    switch (m_dataType) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')
               || c == QLatin1Char('e') || c == QLatin1Char('E');
    default:
        return true;
    }
}

QByteArray TField::AsBytes() const
{
    const QVariant v = GetAsVariant();
    if (qiv::data::isNull(v))
        return QByteArray();
    // Binary values are returned byte for byte; anything else becomes the ANSI encoding of its
    // text.
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return qiv::text::toAnsi(valueToText(v));
}

bool TField::IsNull() const
{
    return qiv::data::isNull(GetAsVariant());
}

QVariant TField::OldValue() const
{
    return m_dataSet ? m_dataSet->oldFieldValue(this) : QVariant();
}

void TField::SetText(const QString &text)
{
    // With a handler set the field writes nothing itself; the handler has to store the value.
    if (OnSetText)
        OnSetText(this, text);
    else
        SetAsString(text);
}

void TField::Assign(TField *Source)
{
    if (Source)
        SetValue(Source->Value());
    else
        Clear();
}

void TField::FocusControl()
{
    if (!m_dataSet)
        return;
    // The event carries the address of this local pointer, so that a receiver can null it to mark
    // the request as taken, as TFieldDataLink::FocusControl does. The address is good only until
    // DataEvent returns.
    TField *field = this;
    m_dataSet->DataEvent(deFocusControl, reinterpret_cast<qintptr>(&field));
}

void TField::SetFieldType(TFieldType type)
{
    Q_UNUSED(type); // a field's type is its class's; the platform ignores the request too
}

const QVariant *TField::valueInPlace() const
{
    // A presented value hides the record's, so the base getters all see it during OnValidate. The
    // optional is engaged even for a presented null, which keeps that apart from presenting
    // nothing.
    if (m_presented)
        return &*m_presented;
    return m_dataSet ? m_dataSet->fieldValueInPlace(this) : nullptr;
}

QVariant TField::GetAsVariant() const
{
    const QVariant *value = valueInPlace();
    return value ? *value : QVariant();
}

QString TField::GetAsString() const
{
    return valueToText(GetAsVariant());
}

namespace {

// The error names the field, never its value: whoever reads the message may not be allowed to see it.
[[noreturn]] void conversionFailed(const TField &field, const QString &kind)
{
    throw EConvertError(QStringLiteral("字段“%1”的值不是有效的%2").arg(field.DisplayName(), kind));
}

// A null stays an invalid variant, which reads as 0 or false; kind names the wanted value in the error.
QVariant convertedOrThrow(const TField &field, TFieldType type, const QString &kind)
{
    const QVariant value = field.AsVariant();
    if (qiv::data::isNull(value))
        return QVariant();
    bool ok = false;
    const QVariant converted = convertTo(value, type, &ok);
    // The flag tells a failed conversion from a genuine 0 or false.
    if (!ok)
        conversionFailed(field, kind);
    return converted;
}

} // namespace

int TField::GetAsInteger() const
{
    return convertedOrThrow(*this, ftInteger, QStringLiteral("整数值")).toInt();
}

double TField::GetAsFloat() const
{
    return convertedOrThrow(*this, ftFloat, QStringLiteral("数值")).toDouble();
}

QDateTime TField::GetAsDateTime() const
{
    const QVariant v = GetAsVariant();
    // A null gives an invalid QDateTime and does not raise, so callers have to test isValid.
    if (qiv::data::isNull(v))
        return QDateTime();
    const QDateTime dt = toDateTime(v);
    if (!dt.isValid())
        conversionFailed(*this, QStringLiteral("日期时间值"));
    return dt;
}

bool TField::GetAsBoolean() const
{
    return convertedOrThrow(*this, ftBoolean, QStringLiteral("逻辑值")).toBool();
}

void TField::SetVarValue(const QVariant &value)
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("字段“%1”不属于任何数据集").arg(DisplayName()));
    // The conversion runs first, so a value that does not fit raises before the dataset is
    // touched.
    m_dataSet->setFieldValue(this, ConvertForWrite(value));
}

void TField::SetAsStringValue(const QString &value)
{
    // Blank text clears a field that holds neither text nor bytes, where it would otherwise have
    // to convert: two spaces make an integer field null, while a text field is passed the spaces.
    if (classOf(m_dataType) != ValueClass::Text && classOf(m_dataType) != ValueClass::Bytes
        && value.trimmed().isEmpty()) {
        SetVarValue(QVariant());
        return;
    }
    SetVarValue(value);
}

QString TField::FormatText(bool display) const
{
    Q_UNUSED(display);
    return valueToText(GetAsVariant());
}

QString TField::GetText(bool display) const
{
    // The text starts empty, so a handler that leaves it alone shows nothing. A handler must not
    // read DisplayText or Text of the same field, which would call it again.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField *>(this), text, display);
        return text;
    }
    return FormatText(display);
}

QVariant TField::ConvertForWrite(const QVariant &value) const
{
    if (qiv::data::isNull(value))
        return QVariant();
    // Fields without a fixed type take the value unconverted.
    if (m_dataType == ftUnknown || m_dataType == ftVariant)
        return value;
    bool ok = false;
    QVariant converted = convertTo(value, m_dataType, &ok);
    if (!ok)
        throw EDatabaseError(msg::invalidValue(valueToText(value), DisplayName(), ValueKindName()));
    return converted;
}

QString TField::ValueKindName() const
{
    switch (classOf(m_dataType)) {
    case ValueClass::Number:
        return QStringLiteral("数值");
    case ValueClass::DateTime:
        return m_dataType == ftTime ? QStringLiteral("时间值") : QStringLiteral("日期值");
    case ValueClass::Boolean:
        return QStringLiteral("逻辑值");
    default:
        return QStringLiteral("值");
    }
}

void TField::Validate(const QVariant &value)
{
    if (!OnValidate)
        return;
    // Restored however the handler ends, so that the field reads its record again afterwards.
    struct Presenting {
        std::optional<QVariant> &slot;
        // The former value is kept, not just dropped, so that calls can nest: if the handler of
        // Validate(5) calls Validate(7), the field reads 7 inside, then 5 again, and its record at
        // the end.
        std::optional<QVariant> saved;
        ~Presenting() { slot = std::move(saved); }
    } presenting{m_presented, std::exchange(m_presented, value)};
    const qiv::text::ObjectHold::Handling handling(m_dataSet, "OnValidate");
    OnValidate(this);
}
