#include "expr/TVLDataField.h"

#include "expr/Conversions.h"
#include "expr/ESyntaxError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/Codec.h"

TVLDataField::TVLDataField(TField *field) : m_field(field), m_name(qiv::text::toAnsi(field->FieldName()))
{
    quint8 dataType = 0;
    quint8 numericType = 0;
    typeOfField(field->DataType(), dataType, numericType);
    SetDataType(dataType, numericType);
}

TField *TVLDataField::Field() const
{
    return m_field.data();
}

// The language's own table, narrower than the numeric field types of the data layer: an
// auto-increment, large-integer or FMT-BCD field has no element type (its text and float readings
// still work through the field), as expressions written for the language expect.
void TVLDataField::typeOfField(int fieldType, quint8 &dataType, quint8 &numericType)
{
    numericType = ntNone;
    switch (fieldType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
        dataType = dtNumeric;
        numericType = ntInteger;
        break;
    case ftBoolean:
        dataType = dtBoolean;
        break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        dataType = dtNumeric;
        numericType = ntDouble;
        break;
    case ftDate:
    case ftTime:
    case ftDateTime:
        dataType = dtDateTime;
        break;
    case ftString:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
        dataType = dtString;
        break;
    default:
        dataType = qiv::expr::dtUnknown;
        break;
    }
}

TField *TVLDataField::field()
{
    if (!m_field)
        VLError(QStringLiteral("变量“%1” 不存在"), m_name);
    return m_field.data();
}

void TVLDataField::CheckEditable()
{
    TField *f = field();
    TDataSet *dataSet = f->DataSet();
    if (!dataSet)
        VLError(QStringLiteral("“%1” 不能修改"), f->FieldName());
    if (dataSet->State() != dsEdit)
        dataSet->Edit();
}

double TVLDataField::GetAsFloat()
{
    // Numbers stored as numbers are taken as they are (filters read fields once per record);
    // every other value goes through the field's own conversion.
    // They are read where the record keeps them, without a copy of the variant.
    TField *f = field();
    if (const QVariant *value = f->valueInPlace()) {
        switch (value->typeId()) {
        case QMetaType::Int:
            return *static_cast<const int *>(value->constData());
        case QMetaType::Double:
            return *static_cast<const double *>(value->constData());
        default:
            break;
        }
    }
    return f->AsFloat();
}

QByteArray TVLDataField::GetAsString()
{
    return qiv::text::toAnsi(field()->AsString());
}

bool TVLDataField::GetAsBoolean()
{
    return field()->AsBoolean();
}

TDateTime TVLDataField::GetAsDateTime()
{
    const QDateTime value = field()->AsDateTime();
    return value.isValid() ? qiv::expr::encodeDateTime(value.date(), value.time()) : 0.0;
}

void TVLDataField::SetAsFloat(double value)
{
    CheckEditable();
    field()->SetAsFloat(value);
}

void TVLDataField::SetAsString(const QByteArray &value)
{
    CheckEditable();
    field()->SetAsString(qiv::text::fromAnsi(value));
}

void TVLDataField::SetAsBoolean(bool value)
{
    CheckEditable();
    field()->SetAsBoolean(value);
}

void TVLDataField::SetAsDateTime(TDateTime value)
{
    CheckEditable();
    field()->SetAsDateTime(qiv::expr::dateTimeVariant(value).toDateTime());
}
