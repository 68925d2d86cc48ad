/*
 * Translates the table designer's column types, names, defaults and stored values into what the
 * chosen database takes. Type words become SchemaType, and createTable builds its statement from
 * columnDefinition, which in turn asks for the declaration and the default literal. Values are
 * converted in two steps: the stored value is first read as its own type, then turned into the
 * target type, and only then handed to the driver's form. Throughout, an empty optional means that
 * the value does not fit, while an invalid QVariant inside one means a proper null.
 */
#include "platform/data/SchemaDialect.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/Values.h"
#include "platform/text/LookAlikeNames.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>

namespace qiv::data {

namespace {

// PostgreSQL cuts longer names (NAMEDATALEN - 1).
constexpr int kPgNameBytes = 63;
constexpr int kSqliteNameChars = 64;
// PostgreSQL's widest VARCHAR.
constexpr int kMaxCharLength = 10485760;

// The field type used for declaring a column and for writing its values. typeOfField leads back to
// the same SchemaType, though it also takes in many field types that are never produced here.
TFieldType schemaFieldType(SchemaType type)
{
    switch (type) {
    case SchemaType::SmallInt: return ftSmallint;
    case SchemaType::Int: return ftInteger;
    case SchemaType::Bit: return ftBoolean;
    case SchemaType::Float: return ftFloat;
    case SchemaType::Currency: return ftCurrency;
    case SchemaType::DateTime: return ftDateTime;
    case SchemaType::Image: return ftBlob;
    case SchemaType::Memo: return ftMemo;
    case SchemaType::Char: return ftString;
    case SchemaType::None: break;
    }
    return ftUnknown;
}

bool schemaIsNumber(SchemaType type)
{
    return type == SchemaType::SmallInt || type == SchemaType::Int || type == SchemaType::Float
           || type == SchemaType::Currency;
}

bool schemaIsText(SchemaType type) { return type == SchemaType::Char || type == SchemaType::Memo; }

// Reads a whole text as a finite number, or gives nothing. The pattern takes 12, -3., .5 and 1e3,
// and refuses 1,000, hex digits and words such as inf. Callers trim the text first.
std::optional<double> schemaNumberOfText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the machine's settings are.
    const double d = QLocale::c().toDouble(text, &ok);
    // A text can match the pattern and still be too large for a double, such as 1e999.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Knows only the listed words, in any letter case. Callers try the text as a number first, so 2
// counts as true although it is not listed.
std::optional<bool> schemaBoolOfText(const QString &text)
{
    const QString t = text.toLower();
    for (const char16_t *yes : {u"1", u"-1", u"true", u"t", u"yes", u"y", u"on", u"是", u"真"})
        if (t == QStringView(yes))
            return true;
    for (const char16_t *no : {u"0", u"false", u"f", u"no", u"n", u"off", u"否", u"假"})
        if (t == QStringView(no))
            return false;
    return std::nullopt;
}

std::optional<QDateTime> schemaDateTimeOfText(const QString &text)
{
    // Each format has to match the whole text, and the first that gives a valid date wins.
    // 2024-3-5 falls through to yyyy-M-d and becomes midnight of that day.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                               "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-M-d H:mm:ss", "yyyy-M-d H:mm",
                               "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

// The value of a stored column as the manager's type reads it: a bool, a number, a date and
// time, a text or bytes; nothing when the stored value does not read as its own type (SQLite
// keeps whatever was put in).
std::optional<QVariant> schemaReadStored(const QVariant &value, SchemaType from)
{
    switch (from) {
    case SchemaType::Bit: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        const QString text = value.toString().trimmed();
        // Any number other than zero is true, so 0.0 is false and -1 is true; words are tried only
        // when the text is no number.
        if (const auto n = schemaNumberOfText(text))
            return QVariant(*n != 0);
        if (const auto b = schemaBoolOfText(text))
            return QVariant(*b);
        return std::nullopt;
    }
    case SchemaType::SmallInt: case SchemaType::Int: case SchemaType::Float: case SchemaType::Currency: {
        // All numeric types go on as double, so the conversion step has only one kind of number to
        // handle.
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
            || value.typeId() == QMetaType::Double)
            return QVariant(value.toDouble());
        if (const auto n = schemaNumberOfText(value.toString().trimmed()))
            return QVariant(*n);
        return std::nullopt;
    }
    case SchemaType::DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        // A plain date becomes the start of that day, so that later steps always have a date-time.
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        if (const auto dt = schemaDateTimeOfText(value.toString().trimmed()))
            return QVariant(*dt);
        return std::nullopt;
    }
    case SchemaType::Image:
        return QVariant(value.toByteArray());
    // Text reads as it is and cannot fail; a column of unknown type is treated the same way.
    case SchemaType::Char: case SchemaType::Memo: case SchemaType::None:
        return QVariant(value.toString());
    }
    return std::nullopt;
}

// The shortest text that reads back as the same double: 0.1 gives 0.1, not a long row of digits.
QString schemaNumberText(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }

QString schemaDateTimeText(const QDateTime &dt)
{
    // Milliseconds are written only when there are some. Both forms are among those
    // schemaDateTimeOfText reads, so a date turned into text can be turned back.
    return dt.toString(dt.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                             : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The value read as its own type, converted to the target type; a null is a value with no value.
std::optional<QVariant> schemaConvertRead(const QVariant &v, SchemaType from, SchemaType to, int length)
{
    // Picture data converts to nothing but itself; any pairing with another type is refused.
    if (from == SchemaType::Image || to == SchemaType::Image) {
        if (from == to)
            return v;
        return std::nullopt;
    }
    const bool fromText = schemaIsText(from) || from == SchemaType::None;
    // The trimmed copy is used for reading numbers, dates and yes/no. Text going to text keeps its
    // blanks, as it is taken from v below.
    const QString text = fromText ? v.toString().trimmed() : QString();
    // Blank text has no number, date or yes/no in it and becomes a null rather than a failure, so
    // empty cells do not stop a change of type.
    if (fromText && !schemaIsText(to) && text.isEmpty())
        return QVariant();
    // Yes/No counts as 1 or 0; a text must read as a number; a date is no number.
    const auto asNumber = [&]() -> std::optional<double> {
        if (from == SchemaType::Bit)
            return v.toBool() ? 1.0 : 0.0;
        if (schemaIsNumber(from))
            return v.toDouble();
        if (fromText)
            return schemaNumberOfText(text);
        return std::nullopt;
    };
    switch (to) {
    case SchemaType::Char: case SchemaType::Memo: {
        QString out;
        if (from == SchemaType::Bit)
            out = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (from == SchemaType::DateTime)
            out = schemaDateTimeText(v.toDateTime());
        else if (schemaIsNumber(from))
            out = schemaNumberText(v.toDouble());
        else
            out = v.toString();
        // Text that is too long is refused, never cut. A memo has no limit, and length is used for
        // no other type.
        if (to == SchemaType::Char && out.size() > length)
            return std::nullopt;
        return QVariant(out);
    }
    case SchemaType::SmallInt: case SchemaType::Int: {
        const auto number = asNumber();
        if (!number)
            return std::nullopt;
        // Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
        const double d = std::round(*number);
        const double lo = to == SchemaType::SmallInt ? -32768.0 : double(std::numeric_limits<int>::min());
        const double hi = to == SchemaType::SmallInt ? 32767.0 : double(std::numeric_limits<int>::max());
        // Tested after the rounding and while still a double: 32767.4 fits a small integer,
        // 32767.5 becomes 32768 and is refused. Casting a value outside the range of int would be
        // undefined.
        if (d < lo || d > hi)
            return std::nullopt;
        return QVariant(int(d));
    }
    case SchemaType::Float: case SchemaType::Currency: {
        const auto number = asNumber();
        if (!number)
            return std::nullopt;
        double d = *number;
        if (to == SchemaType::Currency) {
            // A currency keeps four places, and nothing beyond what its 19 digits hold.
            d = std::round(d * 10000.0) / 10000.0;
            if (std::fabs(d) >= 1e15)
                return std::nullopt;
        }
        return QVariant(d);
    }
    case SchemaType::Bit: {
        if (from == SchemaType::Bit)
            return QVariant(v.toBool());
        if (schemaIsNumber(from))
            return QVariant(v.toDouble() != 0);
        if (fromText) {
            // The same order as in schemaReadStored, so a text gives the same yes or no whether it
            // is read from a yes/no column or converted to one.
            if (const auto n = schemaNumberOfText(text))
                return QVariant(*n != 0);
            if (const auto b = schemaBoolOfText(text))
                return QVariant(*b);
        }
        return std::nullopt;
    }
    case SchemaType::DateTime: {
        if (from == SchemaType::DateTime)
            return v;
        if (fromText)
            if (const auto dt = schemaDateTimeOfText(text))
                return QVariant(*dt);
        return std::nullopt;
    }
    case SchemaType::Image: case SchemaType::None:
        break;
    }
    return std::nullopt;
}

// Makes an SQL string literal; a quote inside is doubled so that it does not end the literal: it's
// becomes 'it''s'.
QString schemaQuotedText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

// Letter case and blanks around the word do not matter, but the word has to match as a whole. Any
// other word gives None, which columnDefinition refuses.
SchemaType SchemaDialect::typeOfWord(const QString &word)
{
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("smallint"))
        return SchemaType::SmallInt;
    if (w == QLatin1String("int"))
        return SchemaType::Int;
    if (w == QLatin1String("bit"))
        return SchemaType::Bit;
    if (w == QLatin1String("float"))
        return SchemaType::Float;
    if (w == QLatin1String("currency"))
        return SchemaType::Currency;
    if (w == QLatin1String("datetime"))
        return SchemaType::DateTime;
    if (w == QLatin1String("image"))
        return SchemaType::Image;
    if (w == QLatin1String("memo") || w == QLatin1String("text"))
        return SchemaType::Memo;
    if (w == QLatin1String("char"))
        return SchemaType::Char;
    return SchemaType::None;
}

// Many field types fold into one, so some detail is lost: a large integer counts as Int, a date or
// a time alone as DateTime, and a GUID as text.
SchemaType SchemaDialect::typeOfField(TFieldType type)
{
    switch (type) {
    case ftString: case ftWideString: case ftFixedChar: case ftGuid:
        return SchemaType::Char;
    case ftMemo: case ftFmtMemo: case ftOraClob:
        return SchemaType::Memo;
    case ftSmallint:
        return SchemaType::SmallInt;
    // convert holds the target Int to 32 bits, so a large integer beyond that does not convert.
    case ftInteger: case ftWord: case ftLargeint: case ftAutoInc:
        return SchemaType::Int;
    case ftBoolean:
        return SchemaType::Bit;
    case ftFloat:
        return SchemaType::Float;
    case ftCurrency: case ftBCD: case ftFMTBcd:
        return SchemaType::Currency;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return SchemaType::DateTime;
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: case ftTypedBinary: case ftOraBlob:
        return SchemaType::Image;
    default:
        return SchemaType::None;
    }
}

// The name shown to the user, also used in the messages about default values; empty for None.
QString SchemaDialect::typeName(SchemaType type)
{
    switch (type) {
    case SchemaType::SmallInt: return QStringLiteral("短整型");
    case SchemaType::Int: return QStringLiteral("长整型");
    case SchemaType::Bit: return QStringLiteral("是/否");
    case SchemaType::Float: return QStringLiteral("浮点数");
    case SchemaType::Currency: return QStringLiteral("货币");
    case SchemaType::DateTime: return QStringLiteral("日期时间");
    case SchemaType::Image: return QStringLiteral("图片");
    case SchemaType::Memo: return QStringLiteral("备注");
    case SchemaType::Char: return QStringLiteral("文本");
    case SchemaType::None: break;
    }
    return QString();
}

// Raises with a message for the first rule the name breaks and returns quietly otherwise. what
// says which kind of name is meant and opens each message.
void SchemaDialect::checkNewName(const QString &name, const QString &what) const
{
    if (name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1不能为空").arg(what));
    // Control characters and characters that show nothing (zero-width spaces, direction marks and
    // overrides, the byte order mark) make a name look like another one ("User_aq" and the
    // platform's own). Checked first: the messages below quote the name, which must not carry them.
    const QString invisible = qiv::text::invisibleCharacterProblem(what, name);
    if (!invisible.isEmpty())
        throw EDatabaseError(invisible);
    for (QChar c : name) {
        // Quote signs are refused because they delimit names and texts in SQL.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            throw EDatabaseError(QStringLiteral("%1“%2”不能含有引号").arg(what, name));
        // A "." makes the database read a schema and a name in it ("main.aq_setup").
        if (c == QLatin1Char('.'))
            throw EDatabaseError(QStringLiteral("%1“%2”不能含有“.”").arg(what, name));
    }
    // PostgreSQL counts bytes, not characters: 21 Chinese characters make 63 bytes and pass, 22
    // make 66 and are refused.
    if (m_driver == SqlDriver::PostgreSQL && name.toUtf8().size() > kPgNameBytes)
        throw EDatabaseError(
            QStringLiteral("%1“%2”太长：最多%3个字节（一个汉字占3个字节）").arg(what, name).arg(kPgNameBytes));
    if (m_driver == SqlDriver::SQLite && name.size() > kSqliteNameChars)
        throw EDatabaseError(QStringLiteral("%1“%2”太长：最多%3个字符").arg(what, name).arg(kSqliteNameChars));
}

// Blank means the default of 255. Zero, negative numbers, fractions and anything that is no
// integer raise an error, so a returned length lies between 1 and kMaxCharLength.
int SchemaDialect::charLength(const QString &length)
{
    const QString text = length.trimmed();
    if (text.isEmpty())
        return 255;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n <= 0 || n > kMaxCharLength)
        throw EDatabaseError(QStringLiteral("长度“%1”必须是1到%2之间的整数").arg(text).arg(kMaxCharLength));
    return n;
}

// length matters for Char alone, where it goes into the statement as given; columnDefinition
// passes it through charLength first.
QString SchemaDialect::declaration(SchemaType type, int length) const
{
    switch (type) {
    case SchemaType::Char:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case SchemaType::None:
        throw EDatabaseError(QStringLiteral("没有指定字段类型"));
    default:
        return columnDeclaration(schemaFieldType(type), 0, 0, m_driver);
    }
}

QString SchemaDialect::defaultLiteral(SchemaType type, const QString &value) const
{
    // Text is quoted exactly as typed, so blanks and an empty default are kept. It is returned
    // here, before the conversion that would trim it.
    if (schemaIsText(type))
        return schemaQuotedText(value);
    if (type == SchemaType::Image)
        throw EDatabaseError(QStringLiteral("图片字段不能有默认值"));
    // Reads the typed default by the same rules as converting a text column, so whatever a cell
    // would accept a default accepts too. The length of 0 is unused, as text types have already
    // returned.
    const auto converted = schemaConvertRead(QVariant(value), SchemaType::Char, type, 0);
    // A blank default converts to a null, which is no literal, so it is refused along with
    // unreadable text.
    if (!converted || isNull(*converted))
        throw EDatabaseError(QStringLiteral("“%1”不是%2字段的默认值").arg(value, typeName(type)));
    switch (type) {
    case SchemaType::Bit:
        // PostgreSQL does not take a number as the default of a boolean column, so it gets the
        // keywords.
        if (m_driver == SqlDriver::PostgreSQL)
            return converted->toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return converted->toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case SchemaType::SmallInt: case SchemaType::Int:
        // Written from the converted value, not from the typed text: 1e3 becomes 1000 and 2.5
        // becomes 3.
        return QString::number(converted->toInt());
    case SchemaType::Float: case SchemaType::Currency:
        return schemaNumberText(converted->toDouble());
    case SchemaType::DateTime:
        // Goes through the driver's own form of a date-time, so a default looks like the values
        // stored in the column.
        return schemaQuotedText(toDatabase(*converted, ftDateTime, m_driver).toString());
    default:
        break;
    }
    throw EDatabaseError(QStringLiteral("“%1”不是%2字段的默认值").arg(value, typeName(type)));
}

// Converts one stored value for a column whose type changes. Nothing means it does not fit and the
// caller has to decide; an invalid QVariant is a null that may be written. The text 12.6 going
// from Char to Int is read as text, then as 12.6, and comes out as 13.
std::optional<QVariant> SchemaDialect::convert(const QVariant &value, SchemaType from, SchemaType to, int length) const
{
    // A null fits every type, so it is answered before the stored type is looked at.
    if (isNull(value))
        return QVariant();
    // Fails when the column holds something its own type cannot read, such as a word in a number
    // column, even if the target is text.
    const auto read = schemaReadStored(value, from);
    if (!read)
        return std::nullopt;
    const auto converted = schemaConvertRead(*read, from, to, length);
    if (!converted)
        return std::nullopt;
    // Blank text turned into a null ends here, so toDatabase is given only real values.
    if (isNull(*converted))
        return QVariant();
    return toDatabase(*converted, schemaFieldType(to), m_driver);
}

QString SchemaDialect::indexName(const QString &table, const QString &column) const
{
    const QString name = table + QLatin1Char('_') + column;
    // The plain name is kept wherever the database takes it whole; only a PostgreSQL name over 63
    // bytes is shortened.
    if (m_driver != SqlDriver::PostgreSQL || name.toUtf8().size() <= kPgNameBytes)
        return name;
    // The hash covers the full name, so two long names with the same beginning still differ after
    // the cut, and the same table and column give the same name each time. It only tells names
    // apart and protects nothing.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    QString head;
    for (QChar c : name) {
        // Leaves room for the underscore and eight hash digits: at most 54 bytes of the name plus
        // 9 make 63. Of three-byte characters, 18 fit.
        if ((head + c).toUtf8().size() > kPgNameBytes - 9)
            break;
        head += c;
    }
    // A cut through a surrogate pair would leave half a character.
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    return head + QLatin1Char('_') + hash;
}

QString SchemaDialect::columnDefinition(const SchemaColumn &column) const
{
    QString def = quote(column.name) + QLatin1Char(' ');
    // A row key is complete as it stands, so type word, length, default and null rule are not
    // looked at. BY DEFAULT lets PostgreSQL number the rows yet still accept a key that is given;
    // in SQLite this exact type makes the column the table's row id.
    if (column.rowKey) {
        def += m_driver == SqlDriver::PostgreSQL ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                                 : QStringLiteral("INTEGER PRIMARY KEY");
        return def;
    }
    const SchemaType type = typeOfWord(column.typeWord);
    if (type == SchemaType::None)
        throw EDatabaseError(QStringLiteral("字段“%1”没有类型").arg(column.name));
    // The length text is read for Char alone, so whatever stands there for another type raises no
    // error.
    def += declaration(type, type == SchemaType::Char ? charLength(column.length) : 0);
    // An absent default adds nothing, while an empty one is still passed on: for a text column it
    // gives DEFAULT ''. A Char column with blank length, default x and NotNull reads VARCHAR(255)
    // DEFAULT 'x' NOT NULL.
    if (column.defaultValue)
        def += QLatin1String(" DEFAULT ") + defaultLiteral(type, *column.defaultValue);
    if (column.nullRule == NullRule::NotNull)
        def += QLatin1String(" NOT NULL");
    return def;
}

// Only builds the text, with the columns in the order given. A column that cannot be defined
// raises before any statement is returned. Names are quoted but not tested here; checkNewName is a
// call of its own.
QString SchemaDialect::createTable(const SchemaStatement &statement) const
{
    QStringList defs;
    for (const SchemaColumn &c : statement.columns)
        defs << columnDefinition(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(statement.table), defs.join(QLatin1String(", ")));
}

} // namespace qiv::data
