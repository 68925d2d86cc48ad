/*
 * Converts values between QVariant and the little-endian bytes of field, record and parameter
 * buffers, and serves the script calls that pass such buffers. encodeBufferValue and
 * decodeBufferValue hold each type's layout, and bufferDataSize gives its length. A record is the
 * fields picked by bufferFields laid end to end, so recordData, fieldOffset and altBufferValue
 * must walk that same list with the same native sizes. Alternate buffers stay on the dataset as
 * properties, put there by setAltRecBuffers for altBufferValue to read. Handlers that use
 * MemoryBlocks check a block's room before copying or decoding.
 */
#include "scripting/bindings/RecordBuffers.h"

#include "scripting/rtl/MemoryBlocks.h"
#include "scripting/rtl/RtlNatives_p.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TParams.h"
#include "platform/data/Values.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"
#include "platform/vcl/TDateTime.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>

namespace qiv::scripting::binding {

namespace {

constexpr int kBcdSize = 34; // precision, sign and places, 32 bytes of digit pairs
// Two digits go in each of the 32 pair bytes, so 64 is the most a buffer can carry.
constexpr int kBcdDigits = 64;
constexpr qint64 kMsecsPerDay = 86400000;

// The result has exactly sizeof(T) bytes, so the cast at the call decides the width in the buffer:
// a qint16 of -1 becomes FF FF, a qint32 would take four bytes.
template <class T>
QByteArray little(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// These kinds change shape with the format: native buffers keep day and millisecond counts, the
// others a TDateTime double.
bool isDateTimeKind(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// Days since 0001-01-01 plus one, as record buffers keep a date.
qint32 bufferDays(const QDate &date) { return qint32(QDate(1, 1, 1).daysTo(date) + 1); }

// Blobs that hold characters go through the ANSI codec, while the remaining blob types are copied
// as raw bytes.
bool isTextBlob(TFieldType type) { return type == ftMemo || type == ftFmtMemo || type == ftOraClob; }

bool isBlobType(TFieldType type)
{
    switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob:
        return true;
    default:
        return false;
    }
}

// The types whose values take as many bytes as they hold; the others have one size.
bool isVariableLength(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftGuid: case ftWideString: case ftBytes: case ftVarBytes:
        return true;
    default:
        return isBlobType(type);
    }
}

// The value as digits and decimal places: TBcd's precision, sign-and-places byte and digit
// pairs, the first digit in the high half of the first byte.
QByteArray bcd(const QVariant &v, int places, const QString &owner)
{
    // The places share a byte with the sign bit and decoding masks them with 0x3F, so 63 is the
    // largest count that survives the round trip.
    places = std::clamp(places, 0, 63);
    // A text keeps its digits as written, while any other value is rounded to the places through a
    // double.
    QString number = v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString::number(v.toDouble(), 'f', places);
    const bool negative = number.startsWith(QLatin1Char('-'));
    if (negative || number.startsWith(QLatin1Char('+')))
        number.remove(0, 1);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? number : number.left(point);
    QString fraction = point < 0 ? QString() : number.mid(point + 1);
    // Surplus decimals of a text are cut, not rounded, and missing ones filled with zeros: with 2
    // places "1.239" gives "23" and "1.5" gives "50".
    fraction = fraction.left(places).leftJustified(places, QLatin1Char('0'));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // 12.5 with 4 places becomes "12" + "5000", which is stored as count 6, places 4, then the
    // bytes 12 50 00 in hex. The point itself is not stored.
    const QString digits = whole + fraction;
    // The digit test also turns away exponent notation such as "1e5", whose letter has no place in
    // a digit pair.
    if (digits.size() > kBcdDigits
        || std::any_of(digits.begin(), digits.end(), [](QChar ch) { return ch < QLatin1Char('0') || ch > QLatin1Char('9'); }))
        throw EDatabaseError(QStringLiteral("%1的值“%2”不能放进 BCD 缓冲区").arg(owner, v.toString()));
    QByteArray out(kBcdSize, '\0');
    out[0] = char(digits.size());
    out[1] = char((negative ? 0x80 : 0) | places);
    // Even positions fill the high half and odd ones the low half, so an odd digit count leaves
    // the last low half zero.
    for (int i = 0; i < digits.size(); ++i) {
        const int digit = digits[i].digitValue();
        out[2 + i / 2] = char(uchar(out[2 + i / 2]) | (i % 2 == 0 ? digit << 4 : digit));
    }
    return out;
}

// Text truncated to the room and padded with zeros to the data size.
QByteArray padded(QByteArray bytes, int room, int size)
{
    // Room and size are separate because a layout may be longer than the text it admits; the bytes
    // between them stay zero.
    bytes.truncate(room);
    return bytes.leftJustified(size, '\0');
}

QString fieldOwner(const TField *field) { return QStringLiteral("字段“%1”").arg(field->FieldName()); }

// Picks the message for a field whose data size is 0: a blob points the script to
// GetBlobFieldData, any other type is reported as having no layout.
[[noreturn]] void noBufferLayout(const TField *field)
{
    if (field->IsBlob() || isBlobType(field->DataType()))
        throw EDatabaseError(QStringLiteral("字段“%1”是BLOB字段，请用 GetBlobFieldData 读取").arg(field->FieldName()));
    throw EDatabaseError(QStringLiteral("字段“%1”的类型没有记录缓冲区的格式").arg(field->FieldName()));
}

// A block the script handed in that cannot take the data, or give it: a script error naming the
// routine, before anything is read or written.
void needRoom(const char *routine, qsizetype held, int needed, const char *whose)
{
    if (held < needed)
        TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("%1: the buffer holds %2 bytes, the %3's data takes %4")
                                                     .arg(QLatin1String(routine))
                                                     .arg(held)
                                                     .arg(QLatin1String(whose))
                                                     .arg(needed));
}

// An absent or empty dataset has no record to read, so the readers report no value instead of
// asking the field.
bool hasCurrentRecord(const TDataSet *dataSet) { return dataSet && !dataSet->IsEmpty(); }

// Takes argument i as a field and insists that it belongs to this dataset. Otherwise the test for
// a current record would be made on one dataset and the value read from another.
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

// Gives the bytes a value takes, where size means what the type makes of it: a length for text and
// bytes, decimal places for BCD. ftVarBytes adds 2 for its length prefix, so size 10 gives 12,
// while ftBytes and blobs take size as it is. The sum is kept in 64 bits until it has been
// checked, since narrowing first could hide an overflow.
int bufferDataSize(TFieldType type, int size, bool nativeFormat)
{
    if (!nativeFormat && (isDateTimeKind(type) || type == ftBCD))
        return int(sizeof(double)); // a TDateTime, or a Currency in ten-thousandths
    qint64 bytes = size;
    if (type == ftVarBytes)
        bytes += 2;
    else if (type != ftBytes && !isBlobType(type))
        bytes = data::dataSize(type, size);
    // A field's or parameter's Size is the script's to give, and a buffer is padded to it.
    text::checkBuildSize(bytes, "字段缓冲区");
    return int(bytes);
}

// Returns no value for null, so callers can tell it from a zero or an empty text, and raises when
// the value cannot be converted. The bytes are padded to bufferDataSize for text and byte types,
// but blobs are only cut to size and may come out shorter.
std::optional<QByteArray> encodeBufferValue(TFieldType type, int size, const QVariant &value, bool nativeFormat,
                                            const QString &owner)
{
    if (data::isNull(value))
        return std::nullopt;
    const int dataSize = bufferDataSize(type, size, nativeFormat);
    // BCD is handled ahead of convertTo so that the original value, not a converted one, reaches
    // bcd(). Outside the native format ftBCD is a 64-bit Currency, 12.5 being stored as 125000;
    // ftFMTBcd keeps the BCD layout in both formats.
    if (type == ftBCD || type == ftFMTBcd) {
        // BCD keeps a text's digits as they are written, beyond what a double holds.
        if (!nativeFormat && type == ftBCD)
            return little(qint64(std::llround(value.toDouble() * 10000.0)));
        return bcd(value, size, owner);
    }
    bool ok = false;
    const QVariant v = data::convertTo(value, type, &ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("%1的值“%2”不能放进缓冲区").arg(owner, data::valueToText(value)));
    // This comes after the conversion, so a date given as text is already a date here, and before
    // the switch, whose date cases write the native layout.
    if (!nativeFormat && isDateTimeKind(type))
        return little(vcl::toTDateTime(data::toDateTime(v)));
    switch (type) {
    case ftString: case ftFixedChar: case ftGuid: return padded(text::toAnsi(v.toString()), size, dataSize);
    case ftWideString: {
        // Size counts UTF-16 units here, not bytes, so the cut comes before each unit is written
        // as two bytes.
        const QString text = v.toString().left(size);
        QByteArray bytes;
        for (QChar ch : text)
            bytes += little(quint16(ch.unicode()));
        return bytes.leftJustified(dataSize, '\0');
    }
    case ftSmallint: return little(qint16(v.toInt()));
    case ftWord: return little(quint16(v.toUInt()));
    // True sets all sixteen bits; decoding accepts any nonzero value as true.
    case ftBoolean: return little(qint16(v.toBool() ? -1 : 0)); // a WordBool
    case ftInteger: case ftAutoInc: return little(qint32(v.toInt()));
    case ftLargeint: return little(qint64(v.toLongLong()));
    case ftFloat: case ftCurrency: return little(v.toDouble());
    case ftDate: return little(bufferDays(data::toDateTime(v).date()));
    case ftTime: return little(qint32(QTime(0, 0).msecsTo(data::toDateTime(v).time())));
    case ftDateTime: case ftTimeStamp: {
        const QDateTime at = data::toDateTime(v);
        // The day count is multiplied in 64 bits because it soon outgrows an int. 0001-01-02
        // 00:00:01 is day 2, so it gives 2 * 86400000 + 1000 = 172801000.
        return little(double(qint64(bufferDays(at.date())) * kMsecsPerDay + QTime(0, 0).msecsTo(at.time())));
    }
    case ftBytes: return padded(v.toByteArray(), size, dataSize);
    case ftVarBytes: {
        const QByteArray bytes = v.toByteArray().left(size);
        // The prefix holds the length after the cut, which lets a reader tell the data from the
        // zeros that follow it.
        return (little(quint16(bytes.size())) + bytes).leftJustified(dataSize, '\0');
    }
    default:
        if (isTextBlob(type))
            return text::toAnsi(v.toString()).left(size);
        if (isBlobType(type))
            return v.toByteArray().left(size);
        throw EDatabaseError(QStringLiteral("%1的类型没有缓冲区的格式").arg(owner));
    }
}

// Returns 0 for blobs, and callers take 0 to mean that the field has no place in a buffer. The
// test comes first because a blob's Size would otherwise be returned as its length.
int fieldDataSize(const TField *field, bool nativeFormat)
{
    const TFieldType type = field->DataType();
    if (field->IsBlob() || isBlobType(type))
        return 0;
    return bufferDataSize(type, field->Size(), nativeFormat);
}

// Null is answered before the layout is looked at, so a null blob yields no value while one with
// data raises.
std::optional<QByteArray> fieldData(const TField *field, bool nativeFormat)
{
    if (field->IsNull())
        return std::nullopt;
    if (fieldDataSize(field, nativeFormat) == 0)
        noBufferLayout(field);
    return encodeBufferValue(field->DataType(), field->Size(), field->Value(), nativeFormat, fieldOwner(field));
}

namespace {

// The fields a record buffer holds, in their order there.
QList<const TField *> bufferFields(const TDataSet *dataSet)
{
    // Only fields with a positive FieldNo and a nonzero native size take part, which leaves blobs
    // out of the record altogether.
    QList<const TField *> fields;
    qint64 recordSize = 0;
    for (const TField *f : dataSet->Fields()->list())
        if (const int size = f->FieldNo() > 0 ? fieldDataSize(f, true) : 0; size > 0) {
            fields << f;
            recordSize += size;
        }
    // The total is checked here in 64 bits because the callers add the same sizes up again in an
    // int.
    text::checkBuildSize(recordSize, "记录缓冲区");
    // Offsets follow FieldNo rather than the order of the Fields list, so rearranging that list
    // does not move a field within the record.
    std::sort(fields.begin(), fields.end(), [](const TField *a, const TField *b) { return a->FieldNo() < b->FieldNo(); });
    return fields;
}

// Reads sizeof(T) bytes without looking at the view's length, so the caller must have made sure
// they are there.
template <class T>
T fromLittle(QByteArrayView bytes)
{
    return qFromLittleEndian<T>(bytes.data());
}

// Undoes bufferDays, day 1 being 0001-01-01. Zero and negative counts, such as those of a
// zero-filled date, give an invalid date.
QDate dateOfBufferDays(qint64 days) { return days > 0 ? QDate(1, 1, 1).addDays(days - 1) : QDate(); }

// The number BCD digits and places stand for.
double bcdValue(QByteArrayView bytes)
{
    // The count comes from the script's bytes, so it is capped to keep the loop within the 32 pair
    // bytes.
    const int digits = std::min(int(uchar(bytes[0])), kBcdDigits);
    const int places = uchar(bytes[1]) & 0x3F;
    QString number;
    for (int i = 0; i < digits; ++i) {
        const uchar pair = uchar(bytes[2 + i / 2]);
        number += QChar(u'0' + (i % 2 == 0 ? pair >> 4 : pair & 0x0F));
    }
    // With digits "125000" and 4 places the point goes in at 6 - 4 = 2, giving "12.5000" and so
    // 12.5.
    if (places > 0 && places <= number.size())
        number.insert(number.size() - places, QLatin1Char('.'));
    const double value = number.isEmpty() ? 0.0 : number.toDouble();
    return uchar(bytes[1]) & 0x80 ? -value : value;
}

} // namespace

// Reads the native layout only, so a buffer filled with nativeFormat off must not come here. The
// fixed-size cases expect their whole size in the view, which callers check beforehand. Types
// without a layout, and dates that are not valid, give an empty QVariant.
QVariant decodeBufferValue(TFieldType type, QByteArrayView bytes)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftGuid: case ftMemo: case ftFmtMemo: case ftOraClob: {
        // Zeros used as padding must not become part of the text, and a view filled to its end has
        // no zero at all.
        const qsizetype zero = bytes.indexOf('\0');
        return text::fromAnsi(zero < 0 ? bytes : bytes.first(zero));
    }
    case ftWideString: {
        QString text;
        // Stepping by pairs leaves a lone last byte of an odd-sized block unread.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const quint16 unit = fromLittle<quint16>(bytes.sliced(i));
            if (unit == 0)
                break;
            text += QChar(unit);
        }
        return text;
    }
    case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
        return bytes.toByteArray();
    case ftSmallint: return int(fromLittle<qint16>(bytes));
    case ftWord: return uint(fromLittle<quint16>(bytes));
    case ftBoolean: return fromLittle<qint16>(bytes) != 0;
    case ftInteger: case ftAutoInc: return int(fromLittle<qint32>(bytes));
    case ftLargeint: return qlonglong(fromLittle<qint64>(bytes));
    case ftFloat: case ftCurrency: return fromLittle<double>(bytes);
    case ftBCD: case ftFMTBcd: return bcdValue(bytes);
    case ftDate: {
        const QDate date = dateOfBufferDays(fromLittle<qint32>(bytes));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    // A count outside the day is pulled to its nearest end, because QTime's addMSecs would wrap
    // around midnight.
    case ftTime: return QTime(0, 0).addMSecs(int(std::clamp<qint32>(fromLittle<qint32>(bytes), 0, kMsecsPerDay - 1)));
    case ftDateTime: case ftTimeStamp: {
        const double msecs = fromLittle<double>(bytes);
        // Splits the count back into day and rest: 172801000 gives day 2, which is 0001-01-02,
        // with 1000 ms left for the time. Values below one full day have no date and decode to
        // nothing.
        const qint64 days = qint64(std::floor(msecs / double(kMsecsPerDay)));
        const QDate date = std::isfinite(msecs) ? dateOfBufferDays(days) : QDate();
        if (!date.isValid())
            return {};
        return QDateTime(date, QTime(0, 0).addMSecs(int(std::clamp<double>(msecs - double(days) * kMsecsPerDay, 0, kMsecsPerDay - 1))));
    }
    case ftBytes: return bytes.toByteArray();
    case ftVarBytes: {
        // The prefix may claim more than the block holds: with 6 bytes in view and a prefix of 10,
        // only the 4 after the prefix are taken.
        const int length = std::min<int>(fromLittle<quint16>(bytes), int(bytes.size()) - 2);
        return bytes.sliced(2, std::max(0, length)).toByteArray();
    }
    default: return {};
    }
}

namespace {

// The alternate buffers live on the dataset, one kept byte array a kind.
const char *const kAltBuffers[] = {"_qiv_altOldBuffer", "_qiv_altNewBuffer", "_qiv_altCurBuffer"};

} // namespace

// A null field still adds its full size in zeros; leaving it out would shift each field after it
// away from its fieldOffset. The bytes alone therefore don't tell null from zero.
QByteArray recordData(const TDataSet *dataSet)
{
    QByteArray record;
    for (const TField *f : bufferFields(dataSet))
        record += fieldData(f, true).value_or(QByteArray(fieldDataSize(f, true), '\0'));
    return record;
}

// Sums the native sizes of the fields placed before this one. The result 0 is ambiguous: it is the
// first field's offset, and also the answer for a field without a dataset or outside the record.
int fieldOffset(const TField *field)
{
    int offset = 0;
    if (const TDataSet *dataSet = field->DataSet())
        for (const TField *f : bufferFields(dataSet)) {
            if (f == field)
                return offset;
            offset += fieldDataSize(f, true);
        }
    return 0;
}

// Takes the three buffers in the order of kAltBuffers, and altBufferValue picks from that array by
// AltBuffer's number, so the two orders must agree.
void setAltRecBuffers(pascal::NativeCall &c)
{
    auto *dataSet = self<TDataSet>(c);
    int recordSize = 0;
    for (const TField *f : bufferFields(dataSet))
        recordSize += fieldDataSize(f, true);
    // All three are measured before the first is stored, so a short one raises with the earlier
    // buffers still in place.
    for (int i = 0; i < 3; ++i) {
        const QByteArray bytes = rtl::str(c.arg(i + 1));
        if (!bytes.isEmpty() && bytes.size() < recordSize)
            TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("SetAltRecBuffers: a buffer holds %1 bytes, the record takes %2")
                                                         .arg(bytes.size())
                                                         .arg(recordSize));
    }
    for (int i = 0; i < 3; ++i) {
        const QByteArray bytes = rtl::str(c.arg(i + 1));
        // An empty argument stores an invalid QVariant, which altBufferValue reads as no buffer
        // kept.
        dataSet->setProperty(kAltBuffers[i], bytes.isEmpty() ? QVariant() : QVariant(bytes));
    }
}

// There are two kinds of nothing here: no value at all when the field has no dataset, no buffer is
// kept or the record doesn't hold the field, and an empty QVariant when the buffer is too short
// for it.
std::optional<QVariant> altBufferValue(const TField *field, AltBuffer which)
{
    const TDataSet *dataSet = field->DataSet();
    if (!dataSet)
        return std::nullopt;
    const QVariant kept = dataSet->property(kAltBuffers[int(which)]);
    if (!kept.isValid())
        return std::nullopt;
    const QByteArray buffer = kept.toByteArray();
    int offset = 0;
    for (const TField *f : bufferFields(dataSet)) {
        const int size = fieldDataSize(f, true);
        // setAltRecBuffers measured the buffer against the fields of that moment; the end is
        // tested again because the fields may have changed since.
        if (f == field)
            return offset + size <= buffer.size() ? decodeBufferValue(f->DataType(), QByteArrayView(buffer).sliced(offset, size)) : QVariant();
        offset += size;
    }
    return std::nullopt; // a field no record buffer holds (calculated, lookup, blob)
}

// Returns whether the field has a value, and writes it only when a buffer was given, so a nil
// pointer serves as a null test. A null field leaves the buffer untouched.
void getFieldData(pascal::NativeCall &c)
{
    auto *dataSet = self<TDataSet>(c);
    TField *field = fieldOf(c, dataSet, 1);
    // A call without the fourth argument gets the native format.
    const bool nativeFormat = c.count < 4 || c.arg(3).i != 0;
    const int size = fieldDataSize(field, nativeFormat);
    if (size == 0)
        noBufferLayout(field);
    QByteArray *buffer = nullptr;
    if (pascal::pointerValue(c.arg(2)) != 0) {
        buffer = &MemoryBlocks::block(c.arg(2), "GetFieldData");
        // The room is checked even when the field turns out to be null, so a short buffer fails on
        // the first record rather than on the first one with data.
        needRoom("GetFieldData", buffer->size(), size, "field");
    }
    const std::optional<QByteArray> data = hasCurrentRecord(dataSet) ? fieldData(field, nativeFormat) : std::nullopt;
    if (data && buffer)
        std::copy(data->begin(), data->end(), buffer->begin());
    c.result().i = data.has_value();
}

// Finds the field by its FieldNo, replaces the var array with the blob's bytes and returns their
// count. Null, empty and no current record all give 0.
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
    // The old content goes first, so an empty blob can't leave the previous record's bytes in the
    // script's array.
    pascal::clearRep(buffer);
    if (!bytes.isEmpty()) {
        const pascal::Type *type = c.exec->program()->api->findType("TBLOBBYTEDATA");
        pascal::BlockRep *b = pascal::uniqueBlock(buffer, type, int(bytes.size()));
        // Each array element has a slot of its own, so the bytes are widened one by one; uchar
        // keeps 0xFF at 255 instead of -1.
        for (int i = 0; i < bytes.size(); ++i)
            b->s[i].i = uchar(bytes[i]);
    }
    c.result().i = bytes.size();
}

// During dsInsert, as on an empty dataset, the result is false and the script's buffer is left
// alone.
void getCurrentRecord(pascal::NativeCall &c)
{
    auto *dataSet = self<TDataSet>(c);
    const bool current = hasCurrentRecord(dataSet) && dataSet->State() != dsInsert;
    if (current)
        rtl::fillBuffer(c, c.arg(1), "GetCurrentRecord", recordData(dataSet));
    c.result().i = current;
}

// The source text is passed on as pchar reads it, with no change of character set here.
void translate(pascal::NativeCall &c)
{
    self<TDataSet>(c);
    rtl::fillBuffer(c, c.arg(2), "Translate", rtl::pchar(c.arg(1)));
}

// A nil pointer validates an empty value; otherwise the field's native size is taken from the
// front of the block, and any bytes beyond it are ignored.
void fieldValidate(pascal::NativeCall &c)
{
    auto *field = self<TField>(c);
    QVariant value;
    if (pascal::pointerValue(c.arg(1)) != 0) {
        const int size = fieldDataSize(field, true);
        if (size == 0)
            noBufferLayout(field);
        const QByteArray &buffer = MemoryBlocks::block(c.arg(1), "Validate");
        needRoom("Validate", buffer.size(), size, "field");
        value = decodeBufferValue(field->DataType(), QByteArrayView(buffer).first(size));
    }
    field->Validate(value);
}

namespace {

// The parameter's type, when a buffer has a layout for it.
TFieldType bufferType(const TParam *param)
{
    const TFieldType type = param->DataType();
    if (type == ftUnknown)
        throw EDatabaseError(QStringLiteral("参数“%1”的数据类型未知，没有缓冲区的格式").arg(param->Name()));
    // Variable-length types skip the size test, since with size 0 a type such as ftBytes measures
    // 0 although it has a layout.
    if (!isVariableLength(type) && bufferDataSize(type, 0, true) == 0)
        throw EDatabaseError(QStringLiteral("参数“%1”的数据类型没有缓冲区的格式").arg(param->Name()));
    return type;
}

// The room the parameter's value takes: text and bytes their own length, BCD Currency's four places.
int paramSize(const TParam *param)
{
    const TFieldType type = bufferType(param);
    if (type == ftWideString)
        return int(param->AsString().size());
    if (type == ftBCD || type == ftFMTBcd)
        return 4;
    if (type == ftString || type == ftFixedChar || type == ftGuid || isTextBlob(type))
        return int(text::toAnsi(param->AsString()).size());
    return isVariableLength(type) ? int(param->AsBlob().size()) : 0;
}

} // namespace

// paramSize raises for an unknown type before any length is worked out. Five bytes in an
// ftVarBytes parameter report 7, the prefix included.
void paramGetDataSize(pascal::NativeCall &c)
{
    const auto *param = self<TParam>(c);
    c.result().i = bufferDataSize(param->DataType(), paramSize(param), true);
}

// A null parameter writes nothing, yet its buffer must still have the room GetDataSize asks for.
void paramGetData(pascal::NativeCall &c)
{
    const auto *param = self<TParam>(c);
    const int size = paramSize(param);
    const std::optional<QByteArray> data = encodeBufferValue(param->DataType(), size, param->Value(), true,
                                                             QStringLiteral("参数“%1”").arg(param->Name()));
    // The larger of the two lengths is required, so the copy stays within the block even if the
    // encoded bytes outgrow the computed size.
    const int needed = std::max(bufferDataSize(param->DataType(), size, true), data ? int(data->size()) : 0);
    QByteArray &buffer = MemoryBlocks::block(c.arg(1), "GetData");
    needRoom("GetData", buffer.size(), needed, "parameter");
    if (data)
        std::copy(data->begin(), data->end(), buffer.begin());
}

void paramSetData(pascal::NativeCall &c)
{
    auto *param = self<TParam>(c);
    const TFieldType type = bufferType(param);
    const QByteArray &buffer = MemoryBlocks::block(c.arg(1), "SetData");
    // Text and bytes run to the block's end (text to its first zero); the other types take their size.
    const bool variable = isVariableLength(type);
    // ftVarBytes needs its two prefix bytes before it can be decoded, while other variable types
    // accept an empty block.
    const int needed = variable ? (type == ftVarBytes ? 2 : 0) : bufferDataSize(type, 0, true);
    needRoom("SetData", buffer.size(), needed, "parameter");
    const QByteArrayView bytes = variable ? QByteArrayView(buffer) : QByteArrayView(buffer).first(needed);
    param->SetValue(decodeBufferValue(type, bytes));
}

// Copies the first Size bytes of the block into the parameter. Size is checked for sign and then
// against the block, as first() requires a length within the array.
void paramSetBlobData(pascal::NativeCall &c)
{
    auto *param = self<TParam>(c);
    const int64_t size = c.arg(2).i;
    if (size < 0)
        TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("SetBlobData: Size %1 is negative").arg(size));
    QByteArray bytes;
    // Nil with Size 0 stores an empty blob. Nil with a positive Size still goes through the block
    // lookup, as does any other pointer.
    if (size > 0 || pascal::pointerValue(c.arg(1)) != 0) {
        const QByteArray &buffer = MemoryBlocks::block(c.arg(1), "SetBlobData");
        if (size > buffer.size())
            TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("SetBlobData: Size %1 reaches past the buffer's %2 bytes")
                                                         .arg(size)
                                                         .arg(buffer.size()));
        bytes = buffer.first(size);
    }
    param->SetAsBlob(bytes);
}

} // namespace qiv::scripting::binding
