#include "scripting/bindings/RecordBuffers.h"

#include "scripting/MemoryBlocks.h"
#include "scripting/RtlNatives_p.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/text/Codec.h"
#include "platform/vcl/TDateTime.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>

namespace qiv::scripting::binding {

namespace {

constexpr int kBcdSize = 34; // precision, sign and places, 32 bytes of digit pairs
constexpr int kBcdDigits = 64;
constexpr qint64 kMsecsPerDay = 86400000;

template <class T>
QByteArray little(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

bool isDateTimeKind(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// Days since 0001-01-01 plus one, as record buffers keep a date.
qint32 bufferDays(const QDate &date) { return qint32(QDate(1, 1, 1).daysTo(date) + 1); }

// The field's value as digits and decimal places: TBcd's precision, sign-and-places byte and
// digit pairs, the first digit in the high half of the first byte.
QByteArray bcd(const TField *field)
{
    const QVariant v = field->Value();
    const int places = std::clamp(field->Size(), 0, 63);
    QString number = v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString::number(v.toDouble(), 'f', places);
    const bool negative = number.startsWith(QLatin1Char('-'));
    if (negative || number.startsWith(QLatin1Char('+')))
        number.remove(0, 1);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? number : number.left(point);
    QString fraction = point < 0 ? QString() : number.mid(point + 1);
    fraction = fraction.left(places).leftJustified(places, QLatin1Char('0'));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const QString digits = whole + fraction;
    if (digits.size() > kBcdDigits
        || std::any_of(digits.begin(), digits.end(), [](QChar ch) { return ch < QLatin1Char('0') || ch > QLatin1Char('9'); }))
        throw EDatabaseError(QStringLiteral("字段“%1”的值“%2”不能放进 BCD 缓冲区").arg(field->FieldName(), v.toString()));
    QByteArray out(kBcdSize, '\0');
    out[0] = char(digits.size());
    out[1] = char((negative ? 0x80 : 0) | places);
    for (int i = 0; i < digits.size(); ++i) {
        const int digit = digits[i].digitValue();
        out[2 + i / 2] = char(uchar(out[2 + i / 2]) | (i % 2 == 0 ? digit << 4 : digit));
    }
    return out;
}

// Text truncated to the field's room and padded with zeros to its data size.
QByteArray padded(QByteArray bytes, int room, int size)
{
    bytes.truncate(room);
    return bytes.leftJustified(size, '\0');
}

[[noreturn]] void noBufferLayout(const TField *field)
{
    if (field->IsBlob())
        throw EDatabaseError(QStringLiteral("字段“%1”是BLOB字段，请用 GetBlobFieldData 读取").arg(field->FieldName()));
    throw EDatabaseError(QStringLiteral("字段“%1”的类型没有记录缓冲区的格式").arg(field->FieldName()));
}

bool hasCurrentRecord(const TDataSet *dataSet) { return dataSet && !dataSet->IsEmpty(); }

TField *fieldOf(pascal::NativeCall &c, TDataSet *dataSet, int i)
{
    auto *field = qobject_cast<TField *>(toQObject(c.arg(i)));
    if (!field)
        throw EDatabaseError(QStringLiteral("没有给出字段"));
    if (field->DataSet() != dataSet)
        throw EDatabaseError(QStringLiteral("字段“%1”不属于这个数据集").arg(field->FieldName()));
    return field;
}

} // namespace

int fieldDataSize(const TField *field, bool nativeFormat)
{
    const TFieldType type = field->DataType();
    if (!nativeFormat && isDateTimeKind(type))
        return int(sizeof(double));
    if (!nativeFormat && type == ftBCD)
        return int(sizeof(qint64));
    switch (type) {
    case ftBytes: return field->Size();
    case ftVarBytes: return field->Size() + 2;
    case ftTimeStamp: return int(sizeof(double));
    default: return field->IsBlob() ? 0 : field->DataSize();
    }
}

std::optional<QByteArray> fieldData(const TField *field, bool nativeFormat)
{
    if (field->IsNull())
        return std::nullopt;
    const TFieldType type = field->DataType();
    const int size = fieldDataSize(field, nativeFormat);
    if (!nativeFormat && isDateTimeKind(type))
        return little(vcl::toTDateTime(field->AsDateTime()));
    switch (type) {
    case ftString: case ftFixedChar: case ftGuid:
        return padded(text::toAnsi(field->AsString()), field->Size(), size);
    case ftWideString: {
        const QString text = field->AsString().left(field->Size());
        QByteArray bytes;
        for (QChar ch : text)
            bytes += little(quint16(ch.unicode()));
        return bytes.leftJustified(size, '\0');
    }
    case ftSmallint: return little(qint16(field->Value().toInt()));
    case ftWord: return little(quint16(field->Value().toUInt()));
    case ftBoolean: return little(qint16(field->Value().toBool() ? -1 : 0)); // a WordBool
    case ftInteger: case ftAutoInc: return little(qint32(field->Value().toInt()));
    case ftLargeint: return little(qint64(field->Value().toLongLong()));
    case ftFloat: case ftCurrency: return little(field->AsFloat());
    case ftBCD:
        if (!nativeFormat) // Currency: the value in ten-thousandths
            return little(qint64(std::llround(field->AsFloat() * 10000.0)));
        return bcd(field);
    case ftFMTBcd: return bcd(field);
    case ftDate: return little(bufferDays(field->AsDateTime().date()));
    case ftTime: return little(qint32(QTime(0, 0).msecsTo(field->AsDateTime().time())));
    case ftDateTime: case ftTimeStamp: {
        const QDateTime at = field->AsDateTime();
        return little(double(qint64(bufferDays(at.date())) * kMsecsPerDay + QTime(0, 0).msecsTo(at.time())));
    }
    case ftBytes: return padded(field->AsBytes(), size, size);
    case ftVarBytes: {
        const QByteArray bytes = field->AsBytes().left(field->Size());
        return (little(quint16(bytes.size())) + bytes).leftJustified(size, '\0');
    }
    default: noBufferLayout(field);
    }
}

QByteArray recordData(const TDataSet *dataSet)
{
    QList<const TField *> fields;
    for (const TField *f : dataSet->Fields()->list())
        if (f->FieldNo() > 0 && fieldDataSize(f, true) > 0)
            fields << f;
    std::sort(fields.begin(), fields.end(), [](const TField *a, const TField *b) { return a->FieldNo() < b->FieldNo(); });
    QByteArray record;
    for (const TField *f : fields)
        record += fieldData(f, true).value_or(QByteArray(fieldDataSize(f, true), '\0'));
    return record;
}

void getFieldData(pascal::NativeCall &c)
{
    auto *dataSet = self<TDataSet>(c);
    TField *field = fieldOf(c, dataSet, 1);
    const bool nativeFormat = c.count < 4 || c.arg(3).i != 0;
    const int size = fieldDataSize(field, nativeFormat);
    if (size == 0)
        noBufferLayout(field);
    QByteArray *buffer = nullptr;
    if (pascal::pointerValue(c.arg(2)) != 0) {
        buffer = &MemoryBlocks::block(c.arg(2), "GetFieldData");
        if (buffer->size() < size)
            TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("GetFieldData: the buffer holds %1 bytes, the field's data takes %2")
                                                         .arg(buffer->size())
                                                         .arg(size));
    }
    const std::optional<QByteArray> data = hasCurrentRecord(dataSet) ? fieldData(field, nativeFormat) : std::nullopt;
    if (data && buffer)
        std::copy(data->begin(), data->end(), buffer->begin());
    c.result().i = data.has_value();
}

void getBlobFieldData(pascal::NativeCall &c)
{
    auto *dataSet = self<TDataSet>(c);
    const TField *field = dataSet->Fields()->FieldByNumber(int(c.arg(1).i));
    if (!field)
        throw EDatabaseError(QStringLiteral("没有第 %1 号字段").arg(c.arg(1).i));
    if (!field->IsBlob())
        throw EDatabaseError(QStringLiteral("字段“%1”不是BLOB字段").arg(field->FieldName()));
    const QByteArray bytes = hasCurrentRecord(dataSet) && !field->IsNull() ? field->AsBytes() : QByteArray();
    pascal::Slot &buffer = c.varArg(2);
    pascal::clearRep(buffer);
    if (!bytes.isEmpty()) {
        const pascal::Type *type = c.exec->program()->api->findType("TBLOBBYTEDATA");
        pascal::BlockRep *b = pascal::uniqueBlock(buffer, type, int(bytes.size()));
        for (int i = 0; i < bytes.size(); ++i)
            b->s[i].i = uchar(bytes[i]);
    }
    c.result().i = bytes.size();
}

void getCurrentRecord(pascal::NativeCall &c)
{
    auto *dataSet = self<TDataSet>(c);
    const bool current = hasCurrentRecord(dataSet) && dataSet->State() != dsInsert;
    if (current)
        rtl::fillBuffer(c, c.arg(1), "GetCurrentRecord", recordData(dataSet));
    c.result().i = current;
}

void translate(pascal::NativeCall &c)
{
    self<TDataSet>(c);
    rtl::fillBuffer(c, c.arg(2), "Translate", rtl::pchar(c.arg(1)));
}

} // namespace qiv::scripting::binding
