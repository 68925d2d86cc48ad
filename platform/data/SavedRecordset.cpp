/*
 * Turns the XML form of a saved recordset into columns and records. The reader walks the document
 * once: each schema element becomes a column with a settled field type, and each row is then
 * matched to those columns by attribute name and its texts converted by column type. The schema
 * therefore has to come before the rows, since a row is sized and looked up by the columns known
 * so far. Whatever cannot be read is raised as EDatabaseError, and the file entry point puts the
 * file name in front of the message.
 */
#include "platform/data/SavedRecordset.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/Values.h"
#include "platform/text/OutsideXml.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QXmlStreamReader>

#include <algorithm>

namespace qiv::data {

namespace {

// The namespaces of the XML form: the schema, its data types, the rowset attributes and the rows.
constexpr QLatin1StringView kSchemaNs("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
constexpr QLatin1StringView kTypeNs("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
constexpr QLatin1StringView kRowsetNs("urn:schemas-microsoft-com:rowset");
constexpr QLatin1StringView kRowNs("#RowsetSchema");

// How the text of a binary column spells its bytes; None for the columns whose text is converted
// by field type.
enum class Encoding { None, Hex, Base64 };

// A column while the schema is being read: the raw statements are gathered first, and settleType
// turns them into the type and size of store, the only part that leaves this code.
struct Column
{
    QString attribute; // the name the rows use
    StoreColumn store;
    Encoding encoding = Encoding::None;
    // The column's place as the schema numbers it; 0 when it gives none.
    int number = 0;
    // What the schema says of the column, read from the attribute type and its data type.
    QString dtType;
    QString dbType;
    int maxLength = 0;
    int scale = 0;
    bool isLong = false;
    bool fixedLength = false;
};

// Finds an attribute by namespace address rather than by prefix, so a file may choose its own
// prefixes. A missing attribute and an empty one both come back as empty text, which callers take
// as nothing stated.
QString attributeOf(const QXmlStreamAttributes &attributes, QLatin1StringView ns, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : attributes)
        if (a.namespaceUri() == ns && a.name() == name)
            return a.value().toString();
    return {};
}

// Anything outside these three spellings is false, including empty text, so a flag that is not
// stated is off.
bool isTrue(const QString &text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")
           || text == QLatin1String("-1");
}

[[noreturn]] void fail(const QString &message)
{
    throw EDatabaseError(message);
}

// Takes what the attribute type or its data type element says; a later statement overrides.
void readTypeAttributes(Column &column, const QXmlStreamAttributes &a)
{
    // Runs once for the column element and once for each data type element in it. Empty answers
    // are passed over, so a second call replaces only what it states itself.
    const QString type = attributeOf(a, kTypeNs, QLatin1String("type"));
    if (!type.isEmpty())
        column.dtType = type.toLower();
    const QString dbType = attributeOf(a, kRowsetNs, QLatin1String("dbtype"));
    if (!dbType.isEmpty())
        column.dbType = dbType.toLower();
    const QString maxLength = attributeOf(a, kTypeNs, QLatin1String("maxLength"));
    if (!maxLength.isEmpty())
        column.maxLength = maxLength.toInt();
    const QString precision = attributeOf(a, kRowsetNs, QLatin1String("precision"));
    if (!precision.isEmpty())
        column.store.precision = precision.toInt();
    const QString scale = attributeOf(a, kRowsetNs, QLatin1String("scale"));
    if (!scale.isEmpty())
        column.scale = scale.toInt();
    // This flag, fixedlength and autoincrement can only be switched on: a later element saying
    // false does not take back an earlier true.
    if (isTrue(attributeOf(a, kRowsetNs, QLatin1String("long"))))
        column.isLong = true;
    if (isTrue(attributeOf(a, kRowsetNs, QLatin1String("fixedlength"))))
        column.fixedLength = true;
    // Replaces what the nullable attribute set in readColumn, because this is read after it.
    const QString maybeNull = attributeOf(a, kRowsetNs, QLatin1String("maybenull"));
    if (!maybeNull.isEmpty())
        column.store.required = !isTrue(maybeNull);
    if (isTrue(attributeOf(a, kRowsetNs, QLatin1String("autoincrement"))))
        column.store.autoIncrement = true;
}

// The field type of a column from its schema data type; text for a type the form does not name.
void settleType(Column &c)
{
    // Needs all statements about the column gathered, since the result mixes several of them: a
    // number is currency or BCD depending on the database type, and text is memo, fixed or plain
    // depending on the long and fixed length flags.
    const QString &t = c.dtType;
    StoreColumn &s = c.store;
    // An unsigned byte goes up to 255 and so fits a signed small integer; in the same way ui4
    // below needs the large integer, as it can exceed a signed 32-bit one.
    if (t == QLatin1String("i1") || t == QLatin1String("i2") || t == QLatin1String("ui1"))
        s.type = ftSmallint;
    else if (t == QLatin1String("ui2"))
        s.type = ftWord;
    else if (t == QLatin1String("int") || t == QLatin1String("i4"))
        s.type = ftInteger;
    else if (t == QLatin1String("ui4") || t == QLatin1String("i8") || t == QLatin1String("ui8"))
        s.type = ftLargeint;
    else if (t == QLatin1String("r4") || t == QLatin1String("r8") || t == QLatin1String("float"))
        s.type = ftFloat;
    else if (t == QLatin1String("fixed.14.4") || (t == QLatin1String("number") && c.dbType == QLatin1String("currency")))
        s.type = ftCurrency;
    else if (t == QLatin1String("number")) {
        s.type = ftBCD;
        s.size = c.scale;
    } else if (t == QLatin1String("boolean"))
        s.type = ftBoolean;
    else if (t == QLatin1String("date"))
        s.type = ftDate;
    else if (t == QLatin1String("time"))
        s.type = ftTime;
    else if (t.startsWith(QLatin1String("datetime")) || t == QLatin1String("timestamp"))
        s.type = ftDateTime;
    else if (t == QLatin1String("bin.hex") || t == QLatin1String("bin.base64")) {
        c.encoding = t == QLatin1String("bin.hex") ? Encoding::Hex : Encoding::Base64;
        // Long wins over fixed length, and a long column gets no size.
        s.type = c.isLong ? ftBlob : c.fixedLength ? ftBytes : ftVarBytes;
        if (!c.isLong)
            s.size = c.maxLength;
    } else if (t == QLatin1String("uuid")) {
        s.type = ftGuid;
        s.size = 38;
    } else {
        s.type = c.isLong ? ftMemo : c.fixedLength ? ftFixedChar : ftString;
        // A text column without a stated maximum length gets 255.
        if (!c.isLong)
            s.size = c.maxLength > 0 ? c.maxLength : 255;
    }
    // Comes last because it looks at the type just settled. Only these two types turn into an
    // auto-increment field; a large integer keeps its type and just carries the flag.
    if (s.autoIncrement && (s.type == ftInteger || s.type == ftSmallint))
        s.type = ftAutoInc;
}

// A date-time of the form: ISO text, with a fraction of a second and a zone where given; a time
// with a zone is taken to this machine's time.
QVariant dateTimeValue(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Text that does not read as a date-time gets a second try as a plain date, taken at midnight.
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    if (!dt.isValid())
        return {};
    // On a machine eight hours ahead of UTC, 2020-01-01T00:00:00Z becomes 08:00 on the same day.
    // Text without a zone is already local and stays as it is.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    return dt;
}

// Converts one attribute text by the column's encoding or, without one, by its field type. ok
// tells a text that does not fit from a good value; the caller turns false into an error naming
// the row and the field.
QVariant valueOf(const Column &c, const QString &text, bool *ok)
{
    *ok = true;
    switch (c.encoding) {
    case Encoding::Hex: {
        // Checked by hand because fromHex skips characters that are not hex digits, which would
        // turn damaged text into shorter data without a word. Empty text passes and gives an empty
        // byte array, not a null.
        const bool digits = std::all_of(text.begin(), text.end(), [](QChar ch) {
            const char16_t u = ch.unicode();
            return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        });
        if (!digits || text.size() % 2 != 0) {
            *ok = false;
            return {};
        }
        return QByteArray::fromHex(text.toLatin1());
    }
    case Encoding::Base64: {
        // The default decoding would skip bad characters as well; this option makes them an error.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        *ok = bool(decoded);
        return decoded ? QVariant(decoded.decoded) : QVariant();
    }
    case Encoding::None: break;
    }
    QVariant value;
    switch (c.store.type) {
    case ftDateTime: value = dateTimeValue(text); break;
    case ftDate: {
        // Read as a date-time first, so a date written with a time is accepted too; a zone is
        // applied before the time is cut off, which can move the date by a day.
        const QVariant dt = dateTimeValue(text);
        value = dt.isValid() ? QVariant(dt.toDateTime().date()) : QVariant();
        break;
    }
    case ftTime: {
        const QTime t = QTime::fromString(text, Qt::ISODateWithMs);
        // A bare time is tried first, then a full date-time of which only the time is kept.
        const QVariant dt = t.isValid() ? QVariant(t) : dateTimeValue(text);
        value = dt.typeId() == QMetaType::QDateTime ? QVariant(dt.toDateTime().time()) : dt;
        break;
    }
    default: return convertTo(text, c.store.type, ok);
    }
    *ok = value.isValid();
    return value;
}

// Names the kind of value expected, for the message about a text that does not fit. Types that
// look alike to the user share one word.
QString typeText(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftLargeint:
    case ftAutoInc: return QStringLiteral("整数");
    case ftFloat:
    case ftCurrency:
    case ftBCD: return QStringLiteral("数值");
    case ftBoolean: return QStringLiteral("逻辑值");
    case ftDate: return QStringLiteral("日期");
    case ftTime: return QStringLiteral("时间");
    case ftDateTime: return QStringLiteral("日期时间");
    default: return QStringLiteral("二进制数据");
    }
}

// Holds the XML position together with the columns and records gathered so far. Each instance
// reads one document, once.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_xml(data) {}

    SavedRecordset read()
    {
        // readColumn consumes its whole element and readData runs to the end of its own, so this
        // loop goes on after them and never sees the rows.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (!m_xml.isStartElement())
                continue;
            if (m_xml.namespaceUri() == kSchemaNs && m_xml.name() == QLatin1String("AttributeType"))
                readColumn();
            else if (m_xml.namespaceUri() == kRowsetNs && m_xml.name() == QLatin1String("data"))
                readData();
        }
        // The XML reader also counts as being at its end after an error, so broken or cut-off
        // markup is noticed only here, before anything is returned.
        if (m_xml.hasError())
            fail(QStringLiteral("记录集文件格式错误（第 %1 行）：%2").arg(m_xml.lineNumber()).arg(m_xml.errorString()));
        if (m_columns.isEmpty())
            fail(QStringLiteral("记录集文件里没有字段定义"));
        SavedRecordset result;
        for (const Column &c : m_columns)
            result.columns << c.store;
        result.records = std::move(m_records);
        return result;
    }

private:
    void readColumn()
    {
        Column c;
        const QXmlStreamAttributes a = m_xml.attributes();
        c.attribute = a.value(QLatin1String("name")).toString();
        const QString shownName = attributeOf(a, kRowsetNs, QLatin1String("name"));
        // The rows use the attribute name, while the user sees the rowset's name for the column
        // when there is one.
        c.store.name = shownName.isEmpty() ? c.attribute : shownName;
        c.number = attributeOf(a, kRowsetNs, QLatin1String("number")).toInt();
        const QString nullable = attributeOf(a, kRowsetNs, QLatin1String("nullable"));
        if (!nullable.isEmpty())
            c.store.required = !isTrue(nullable);
        readTypeAttributes(c, a);
        // Skipping each child to its end keeps the loop on the direct children, and it stops at
        // the end of this column. The attributes are read before the skip because it moves the
        // reader on.
        while (m_xml.readNextStartElement()) {
            if (m_xml.namespaceUri() == kSchemaNs && m_xml.name() == QLatin1String("datatype"))
                readTypeAttributes(c, m_xml.attributes());
            m_xml.skipCurrentElement();
        }
        if (c.attribute.isEmpty())
            fail(QStringLiteral("记录集文件里有一个没有名字的字段"));
        // Fields are found by name without regard to case.
        if (std::any_of(m_columns.begin(), m_columns.end(), [&](const Column &o) {
                // The attribute is compared exactly, as rows are matched by it; the shown name
                // without regard to case.
                return o.attribute == c.attribute || o.store.name.compare(c.store.name, Qt::CaseInsensitive) == 0;
            }))
            fail(QStringLiteral("记录集文件里字段“%1”定义了两次").arg(c.store.name));
        settleType(c);
        // Columns stand in the order of their numbers where the schema gives them.
        const auto at = std::upper_bound(m_columns.begin(), m_columns.end(), c, [](const Column &x, const Column &y) {
            // Columns numbered 3, 1, 2 end up as 1, 2, 3. Where no column has a number nothing
            // sorts before anything else, and each new one goes to the end.
            return x.number > 0 && y.number > 0 && x.number < y.number;
        });
        m_columns.insert(at, c);
    }

    // Rows of a pending batch are kept as they now are: inserted and updated rows count, the
    // original values of updated rows and deleted rows do not.
    void readData()
    {
        // Counts the open elements whose rows are left out, so rows at any depth inside them are
        // passed over.
        int skipping = 0;
        // Starts at 1 for the data element itself, already open here; its end tag brings the count
        // to 0 and ends the loop.
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement()) {
                --depth;
                if (m_xml.namespaceUri() == kRowsetNs
                    && (m_xml.name() == QLatin1String("original") || m_xml.name() == QLatin1String("delete")))
                    --skipping;
                continue;
            }
            // Blanks, text and comments between the elements change neither count.
            if (!m_xml.isStartElement())
                continue;
            ++depth;
            if (m_xml.namespaceUri() == kRowsetNs
                && (m_xml.name() == QLatin1String("original") || m_xml.name() == QLatin1String("delete")))
                ++skipping;
            else if (m_xml.namespaceUri() == kRowNs && m_xml.name() == QLatin1String("row") && skipping == 0)
                readRow();
        }
    }

    void readRow()
    {
        // Starts with an invalid QVariant for every column, so a column the row does not mention
        // stays null.
        Record record(m_columns.size());
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            // Attributes in a namespace are not column values; the row's values carry no prefix.
            if (!a.namespaceUri().isEmpty())
                continue;
            const QString name = a.name().toString();
            const auto it = std::find_if(m_columns.begin(), m_columns.end(), [&](const Column &c) { return c.attribute == name; });
            if (it == m_columns.end())
                fail(QStringLiteral("记录集文件第 %1 行：字段“%2”没有定义").arg(m_xml.lineNumber()).arg(name));
            bool ok = false;
            const QVariant value = valueOf(*it, a.value().toString(), &ok);
            if (!ok)
                fail(QStringLiteral("记录集文件第 %1 行：字段“%2”的值“%3”不是%4")
                         .arg(m_xml.lineNumber())
                         .arg(it->store.name, a.value().toString().left(40), typeText(it->store.type)));
            // The place in m_columns is the place in the record, which keeps values and columns in
            // step.
            record[int(it - m_columns.begin())] = value;
        }
        m_records << record;
    }

    QXmlStreamReader m_xml;
    QList<Column> m_columns;
    QList<Record> m_records;
};

} // namespace

SavedRecordset parseSavedRecordset(const QByteArray &data)
{
    // The binary form starts with its own header; the XML form with markup (after a byte order
    // mark or blanks).
    QByteArray start = data.left(64);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    start = start.trimmed();
    if (!start.startsWith('<'))
        fail(QStringLiteral("不是 XML 格式的记录集；二进制格式保存的记录集在这里不能读取"));
    // Asked before the XML reader gets the data; a non-empty answer is the reason for the refusal.
    const QString unsafe = text::outsideXmlRefusal(data);
    if (!unsafe.isEmpty())
        fail(QStringLiteral("记录集文件不能读取：%1").arg(unsafe));
    return Reader(data).read();
}

SavedRecordset readSavedRecordset(const QString &fileName)
{
    QString reason;
    const std::optional<QByteArray> bytes = text::readRegularFile(fileName, text::kChosenFileLimit, &reason);
    if (!bytes)
        fail(QStringLiteral("记录集文件“%1”无法读取：%2").arg(fileName, reason));
    // Only the parsing is inside the try, so the read failure above, which already names the file,
    // is not wrapped a second time.
    try {
        return parseSavedRecordset(*bytes);
    } catch (const EDatabaseError &e) {
        fail(QStringLiteral("记录集文件“%1”：%2").arg(fileName, e.Message));
    }
}

} // namespace qiv::data
