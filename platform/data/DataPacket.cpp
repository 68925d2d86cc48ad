/*
 * Turns the bytes of an XML data packet into columns and records in one forward pass.
 * parseDataPacket first settles the text encoding and has the text checked, then walks the tokens:
 * a FIELD becomes a column through columnOf, and a ROW becomes a record whose attributes valueOf
 * converts by the type of their column. The fields must therefore come before the rows. Problems
 * are raised through fail, which throws, so a packet refused halfway hands nothing back to the
 * caller.
 */
#include "platform/data/DataPacket.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/Values.h"
#include "platform/text/Codec.h"
#include "platform/text/OutsideXml.h"

#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>

namespace qiv::data {

namespace {

// The search stops at the first match, so a row with a subtype must stand before the nullptr row
// of the same type: i4 with Autoinc gives ftAutoInc, any other i4 gives ftInteger.
struct FieldKind {
    const char *type;
    const char *subtype; // nullptr: any
    TFieldType field;
};
// The packet's field types with their subtypes, the first match counting.
const FieldKind kKinds[] = {
    {"i1", nullptr, ftSmallint}, {"i2", nullptr, ftSmallint}, {"ui1", nullptr, ftWord}, {"ui2", nullptr, ftWord},
    {"i4", "Autoinc", ftAutoInc}, {"i4", nullptr, ftInteger}, {"ui4", nullptr, ftLargeint}, {"i8", nullptr, ftLargeint},
    {"r8", "Money", ftCurrency}, {"r8", nullptr, ftFloat}, {"fixed", nullptr, ftBCD}, {"fixedFMT", nullptr, ftFMTBcd},
    {"boolean", nullptr, ftBoolean}, {"date", nullptr, ftDate}, {"time", nullptr, ftTime},
    {"dateTime", nullptr, ftDateTime}, {"SQLdateTime", nullptr, ftTimeStamp},
    {"string", "Guid", ftGuid}, {"string", "FixedChar", ftFixedChar}, {"string", nullptr, ftString},
    {"string.uni", nullptr, ftWideString}, {"bin.hex", "Text", ftMemo}, {"bin.hex", "Formatted", ftFmtMemo},
    {"bin.hex", "Graphics", ftGraphic}, {"bin.hex", nullptr, ftBlob}, {"bytes", nullptr, ftBytes},
};

[[noreturn]] void fail(const QString &message) { throw EDatabaseError(message); }

StoreColumn columnOf(const QXmlStreamAttributes &a)
{
    StoreColumn c;
    c.name = a.value(QLatin1String("attrname")).toString();
    const QString type = a.value(QLatin1String("fieldtype")).toString();
    const QString subtype = a.value(QLatin1String("SUBTYPE")).toString();
    for (const FieldKind &k : kKinds)
        if (type == QLatin1String(k.type) && (!k.subtype || subtype == QLatin1String(k.subtype))) {
            c.type = k.field;
            break;
        }
    // A type still ftUnknown here matched no row of kKinds.
    if (c.name.isEmpty() || c.type == ftUnknown)
        fail(QStringLiteral("数据包的字段“%1”的类型“%2”不能读取").arg(c.name, type));
    // A missing or non-numeric WIDTH reads as 0. A WIDTH of 40 gives a wide string size 20; for
    // the two BCD types WIDTH 18 with DECIMALS 4 gives precision 18 and size 4, because size holds
    // the decimals there.
    const int width = a.value(QLatin1String("WIDTH")).toInt();
    switch (c.type) {
    case ftWideString: c.size = width / 2; break; // the width counts bytes of UTF-16
    case ftBCD: case ftFMTBcd:
        c.precision = width;
        c.size = a.value(QLatin1String("DECIMALS")).toInt();
        break;
    default: c.size = width;
    }
    c.required = a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    c.readOnly = a.value(QLatin1String("readonly")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    c.autoIncrement = c.type == ftAutoInc;
    return c;
}

// A time as hh:mm:ss followed by three digits of milliseconds.
QTime timeOf(const QString &text)
{
    // The text 12:30:45250 gives 12:30:45.250; with eight characters or fewer there are no
    // milliseconds to add.
    const QTime t = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
    return text.size() > 8 && t.isValid() ? t.addMSecs(text.mid(8, 3).toInt()) : t;
}

QVariant valueOf(const StoreColumn &c, const QString &text)
{
    QVariant value;
    bool ok = true;
    switch (c.type) {
    case ftDate: value = QDate::fromString(text, QStringLiteral("yyyyMMdd")); break;
    case ftTime: value = timeOf(text); break;
    case ftDateTime: case ftTimeStamp: {
        // Characters 0 to 7 are the date and the time starts at 9; character 8 only separates them
        // and is not checked. A date alone means midnight. If either part is invalid, value stays
        // unset and the check after the switch raises.
        const QDate date = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
        const QTime time = text.size() > 9 ? timeOf(text.mid(9)) : QTime(0, 0);
        if (date.isValid() && time.isValid())
            value = QDateTime(date, time);
        break;
    }
    // Any text other than TRUE reads as false and raises nothing.
    case ftBoolean: value = text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; break;
    case ftBlob: case ftGraphic: case ftBytes: case ftMemo: case ftFmtMemo: {
        // Decoding is strict: one bad character leaves value unset, so a damaged blob raises
        // instead of arriving shortened.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && (c.type == ftMemo || c.type == ftFmtMemo))
            value = text::fromAnsi(decoded.decoded); // memos keep the program's own code page
        else if (decoded)
            value = decoded.decoded;
        break;
    }
    default: value = convertTo(text, c.type, &ok);
    }
    if (!ok || !value.isValid())
        fail(QStringLiteral("数据包中字段“%1”的值“%2”不正确").arg(c.name, text.left(40)));
    return value;
}

} // namespace

SavedRecordset parseDataPacket(const QByteArray &data)
{
    // The plain XML form is written in the program's code page without saying so; the UTF-8 form
    // and packets that name their encoding are read as they say.
    QXmlStreamReader xml;
    // Bytes that are not valid UTF-8 decode to a replacement character and so do not survive the
    // round trip. Plain ASCII does survive and takes the UTF-8 path.
    const bool utf8 = QString::fromUtf8(data).toUtf8() == data;
    QString unsafe;
    if (!utf8 && !data.left(100).contains("encoding=")) {
        const QString decoded = text::fromAnsi(data);
        unsafe = text::outsideXmlRefusal(decoded);
        xml.addData(decoded);
    } else {
        unsafe = text::outsideXmlRefusal(data);
        xml.addData(data);
    }
    // Raised before the reader is asked for its first token, so refused text is never parsed.
    if (!unsafe.isEmpty())
        fail(QStringLiteral("数据包不能读取：%1").arg(unsafe));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("DATAPACKET"))
        fail(QStringLiteral("不是 XML 形式的数据包"));
    SavedRecordset packet;
    QHash<QString, int> columnOfName;
    bool inFields = false, inRows = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("FIELDS"))
                inFields = false;
            else if (xml.name() == QLatin1String("ROWDATA"))
                inRows = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("FIELDS")) {
            inFields = true;
        } else if (xml.name() == QLatin1String("ROWDATA")) {
            inRows = true;
        } else if (inFields && xml.name() == QLatin1String("FIELD")) {
            const StoreColumn c = columnOf(a);
            if (columnOfName.contains(c.name))
                fail(QStringLiteral("数据包的字段“%1”重复").arg(c.name));
            columnOfName.insert(c.name, int(packet.columns.size()));
            packet.columns << c;
            // This also moves past the FIELD's own end tag, so a FIELDS end tag nested inside it
            // cannot clear inFields early.
            xml.skipCurrentElement(); // nested fields of a dataset field are not read
        } else if (inRows && xml.name() == QLatin1String("ROW")) {
            // A row without RowState reads as 0 and is accepted.
            const int state = a.value(QLatin1String("RowState")).toInt();
            if (state != 0 && state != 1 && state != 4)
                fail(QStringLiteral("数据包带有没有合并的修改日志，不能读取"));
            // Sized by the columns read so far, which is why a ROW ahead of the fields would lose
            // its values.
            Record record(packet.columns.size());
            for (const QXmlStreamAttribute &attr : a) {
                // Attributes that name no column, such as RowState normally, are passed over.
                // Names must match in case too.
                const auto it = columnOfName.constFind(attr.name().toString());
                if (it != columnOfName.constEnd())
                    record[*it] = valueOf(packet.columns.at(*it), attr.value().toString());
            }
            packet.records << record;
        }
    }
    // A syntax error or a packet cut short also ends the loop, so only this check tells such input
    // from a complete document.
    if (xml.hasError())
        fail(QStringLiteral("数据包不是正确的 XML：%1").arg(xml.errorString()));
    if (packet.columns.isEmpty())
        fail(QStringLiteral("数据包没有字段"));
    return packet;
}

} // namespace qiv::data
