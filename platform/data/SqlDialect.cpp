/*
 * Turns names, values and column types into what SQLite or PostgreSQL expects, and back again. The
 * functions keep no state between calls apart from one constant word set, so they can be called in
 * any order. They work in pairs: toDatabase and fromDatabase carry values, storedText and
 * readStoredText carry text, and columnDeclaration and columnTypeFromDeclaration carry types. A
 * change to one side of a pair needs a matching change on the other, or data and tables already
 * written will read differently.
 */
#include "platform/data/SqlDialect.h"

#include "platform/data/Values.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <limits>

namespace qiv::data {

namespace {

// Letters and digits are meant in the Unicode sense, so an accented or Chinese name is plain too.
// An empty name, a leading digit, a space or a quote makes it not plain, and quotePart then quotes
// it.
bool isPlainName(const QString &name)
{
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == QLatin1Char('_')))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

// Words PostgreSQL reserves (or reserves in part) that an unquoted column or table name may not be.
bool isReservedWord(const QString &lower)
{
    // Built once, on the first call, and only read afterwards. The words are in lower case, so the
    // caller must fold the name first: "Order" would not be found.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w :
             {"all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "both", "case", "cast",
              "check", "collate", "column", "constraint", "create", "current_catalog", "current_date",
              "current_role", "current_time", "current_timestamp", "current_user", "default", "deferrable", "desc",
              "distinct", "do", "else", "end", "except", "false", "fetch", "for", "foreign", "from", "grant", "group",
              "having", "in", "initially", "intersect", "into", "lateral", "leading", "limit", "localtime",
              "localtimestamp", "not", "null", "offset", "on", "only", "or", "order", "placing", "primary",
              "references", "returning", "select", "session_user", "some", "symmetric", "table", "then", "to",
              "trailing", "true", "union", "unique", "user", "using", "variadic", "when", "where", "window", "with",
              "authorization", "binary", "collation", "concurrently", "cross", "current_schema", "freeze", "full",
              "ilike", "inner", "is", "isnull", "join", "left", "like", "natural", "notnull", "outer", "overlaps",
              "right", "similar", "tablesample", "verbose"})
            s.insert(QLatin1String(w));
        return s;
    }();
    return words.contains(lower);
}

// A quote inside the name is doubled so that it cannot end the identifier early: a"b becomes
// "a""b". The name is copied first because replace changes the string it is called on.
QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"'); }

QString quotePart(const QString &name, SqlDriver driver)
{
    if (driver == SqlDriver::SQLite)
        return quoted(name);
    // PostgreSQL folds unquoted names itself, so folding here gives the name the server would
    // arrive at. This matters for reserved words, where quotes stop the server from folding: Order
    // must become "order", not "Order", to mean the same column as elsewhere. A name such as My
    // Table is not plain and keeps its capitals inside the quotes.
    if (isPlainName(name)) {
        // Only ASCII letters fold in PostgreSQL; other letters of a plain name stay as they are.
        QString folded = name;
        for (QChar &c : folded)
            if (c.unicode() < 128)
                c = c.toLower();
        return isReservedWord(folded) ? quoted(folded) : folded;
    }
    return quoted(name);
}

} // namespace

QString quoteIdentifier(const QString &name, SqlDriver driver)
{
    if (!name.contains(QLatin1Char('.')))
        return quotePart(name, driver);
    // Each part is judged separately, so on PostgreSQL public.Order becomes public."order". Every
    // dot separates parts; a name that itself contains a dot cannot be passed here.
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('.')))
        parts << quotePart(part, driver);
    return parts.join(QLatin1Char('.'));
}

namespace {

// The escape sign shared by storedText and readStoredText. Rows already stored contain it, so
// changing it would make them unreadable.
constexpr QChar kNulSign(0x2400);

} // namespace

QString storedText(const QString &text, SqlDriver driver)
{
    if (driver != SqlDriver::PostgreSQL || (!text.contains(QChar(0)) && !text.contains(kNulSign)))
        return text;
    // Doubling the sign keeps the coding unambiguous. A text holding the sign and then "0" is
    // stored as sign, sign, "0", which cannot be mistaken for the sign and "0" that stand for a
    // NUL.
    QString stored;
    stored.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == QChar(0)) {
            stored += kNulSign;
            stored += QLatin1Char('0');
        } else if (c == kNulSign) {
            stored += kNulSign;
            stored += kNulSign;
        } else {
            stored += c;
        }
    }
    return stored;
}

QString readStoredText(const QString &stored, SqlDriver driver)
{
    if (driver != SqlDriver::PostgreSQL || !stored.contains(kNulSign))
        return stored;
    QString text;
    text.reserve(stored.size());
    // Pairs are consumed from left to right, and the extra step over the second character is
    // essential. For sign, sign, "0" the first two give one sign and the "0" is then read as
    // itself; without the step, the second sign and the "0" would turn into a NUL. At the end of
    // the text next is a null QChar, which matches neither pair.
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar next = i + 1 < stored.size() ? stored[i + 1] : QChar();
        if (stored[i] == kNulSign && next == QLatin1Char('0')) {
            text += QChar(0);
            ++i;
        } else if (stored[i] == kNulSign && next == kNulSign) {
            text += kNulSign;
            ++i;
        } else {
            // A sign alone: an older row's, or a preview cut between the two.
            text += stored[i];
        }
    }
    return text;
}

QVariant toDatabase(const QVariant &value, TFieldType type, SqlDriver driver)
{
    // An invalid QVariant is bound as SQL NULL, whatever the column's type.
    if (isNull(value))
        return QVariant();
    bool ok = true;
    const QVariant v = convertTo(value, type, &ok);
    if (!ok)
        return value; // let the database judge a value we cannot read
    switch (type) {
    case ftDate:
        return v.toDate().toString(Qt::ISODate);
    // Fixed width with a 24-hour clock, so that times SQLite keeps as text sort and compare in
    // time order: 09:05:00.000 comes before 10:00:00.000. The date and time format below follows
    // the same rule.
    case ftTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case ftDateTime: case ftTimeStamp:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case ftBoolean:
        if (driver == SqlDriver::SQLite)
            return v.toBool() ? 1 : 0;
        return v;
    default:
        return v;
    }
}

QVariant fromDatabase(const QVariant &raw, TFieldType type)
{
    if (isNull(raw))
        return QVariant();
    // Most values arrive as they are kept; they are passed on untouched.
    switch (type) {
    case ftUnknown: case ftVariant:
        return raw;
    case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftFmtMemo: case ftGuid:
        if (raw.typeId() == QMetaType::QString)
            return raw;
        break;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        if (raw.typeId() == QMetaType::Double)
            return raw;
        break;
    case ftLargeint:
        if (raw.typeId() == QMetaType::LongLong)
            return raw;
        break;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
        if (raw.typeId() == QMetaType::Int)
            return raw;
        // SQLite's driver delivers integers as 64-bit values. Those that fit are narrowed to int;
        // one such as 5000000000 is not cut off here but left to convertTo, and kept raw if that
        // fails.
        if (raw.typeId() == QMetaType::LongLong) {
            const qlonglong n = raw.toLongLong();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return QVariant(int(n));
        }
        break;
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes:
        if (raw.typeId() == QMetaType::QByteArray)
            return raw;
        break;
    default:
        break;
    }
    bool ok = true;
    QVariant v = convertTo(raw, type, &ok);
    return ok ? v : raw;
}

ColumnType columnTypeFromDeclaration(const QString &declared)
{
    ColumnType ct;
    QString decl = declared.trimmed().toLower();
    // A column declared without a type stays ftUnknown, and fromDatabase passes its values through
    // as they are.
    if (decl.isEmpty())
        return ct;
    int args[2] = {0, 0};
    int argCount = 0;
    const qsizetype open = decl.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const qsizetype close = decl.indexOf(QLatin1Char(')'), open);
        const QStringList list = decl.mid(open + 1, close < 0 ? -1 : close - open - 1).split(QLatin1Char(','));
        // Only the first two arguments are kept, and one that is not a number reads as 0.
        for (const QString &a : list) {
            if (argCount < 2)
                args[argCount++] = a.trimmed().toInt();
        }
        // Text after the parentheses belongs to the type name: "timestamp(3) without time zone"
        // becomes "timestamp without time zone". With no closing parenthesis, the rest is taken as
        // arguments.
        decl = (decl.left(open) + (close < 0 ? QString() : decl.mid(close + 1))).simplified();
    }
    // Compares the whole name. These exact tests must come before the substring tests at the end,
    // where "bigint" and "int8" would match "int" and become ftInteger instead of ftLargeint.
    const auto is = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (decl == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"integer", "int", "int4", "mediumint", "serial", "serial4", "long"}))
        ct.type = ftInteger;
    else if (is({"smallint", "int2", "tinyint", "short", "smallserial", "byte"}))
        ct.type = ftSmallint;
    else if (is({"bigint", "int8", "bigserial", "serial8", "largeint"}))
        ct.type = ftLargeint;
    else if (is({"word"}))
        ct.type = ftWord;
    else if (is({"autoincrement", "counter", "autoinc"}))
        ct.type = ftAutoInc;
    else if (is({"real", "float", "double", "double precision", "float4", "float8", "single"}))
        ct.type = ftFloat;
    else if (is({"money", "currency", "smallmoney"}))
        ct.type = ftCurrency;
    else if (is({"numeric", "decimal", "number", "bcd"})) {
        // For numeric(12,2) precision becomes 12, all the digits, and size becomes 2, those after
        // the point. columnDeclaration writes them back in the same order.
        ct.type = ftBCD;
        ct.precision = args[0];
        ct.size = argCount > 1 ? args[1] : 0;
    } else if (is({"boolean", "bool", "bit", "logical", "yesno"}))
        ct.type = ftBoolean;
    else if (is({"date"}))
        ct.type = ftDate;
    else if (is({"time", "time without time zone", "time with time zone", "timetz"}))
        ct.type = ftTime;
    else if (is({"datetime", "timestamp", "timestamp without time zone", "timestamp with time zone",
                 "timestamptz", "smalldatetime", "datetime2"}))
        ct.type = ftDateTime;
    else if (is({"varchar", "character varying", "nvarchar", "national character varying", "varchar2",
                 "nvarchar2", "string", "char", "character", "nchar", "national character", "bpchar"})) {
        // Without a length, "char" means a single character while "varchar" is unbounded: char
        // gives ftString of size 1, varchar gives ftMemo of size 0, and varchar(40) gives ftString
        // of size 40.
        ct.type = argCount > 0 ? ftString : (is({"char", "character", "nchar", "bpchar"}) ? ftString : ftMemo);
        ct.size = argCount > 0 ? args[0] : (ct.type == ftString ? 1 : 0);
    } else if (is({"text", "memo", "clob", "longtext", "mediumtext", "ntext", "longvarchar", "longchar"})) {
        // "TEXT(n)" is the sized string of some dialects; plain TEXT is unbounded.
        ct.type = argCount > 0 ? ftString : ftMemo;
        ct.size = argCount > 0 ? args[0] : 0;
    } else if (is({"blob", "bytea", "longbinary", "binary", "varbinary", "oleobject", "longblob", "mediumblob",
                   "image"}))
        ct.type = ftBlob;
    else if (is({"graphic", "picture"}))
        ct.type = ftGraphic;
    else if (is({"uuid", "guid", "uniqueidentifier"})) {
        ct.type = ftGuid;
        ct.size = 38;
    } else if (decl.contains(QLatin1String("int")))
        ct.type = ftInteger; // SQLite's affinity rules, in their order
    else if (decl.contains(QLatin1String("char")) || decl.contains(QLatin1String("clob"))
             || decl.contains(QLatin1String("text")))
        ct.type = ftMemo;
    else if (decl.contains(QLatin1String("blob")))
        ct.type = ftBlob;
    else if (decl.contains(QLatin1String("real")) || decl.contains(QLatin1String("floa"))
             || decl.contains(QLatin1String("doub")))
        ct.type = ftFloat;
    else
        ct.type = ftString;
    return ct;
}

QString columnDeclaration(TFieldType type, int size, int precision, SqlDriver driver)
{
    const bool pg = driver == SqlDriver::PostgreSQL;
    switch (type) {
    case ftString: case ftWideString: case ftFixedChar:
        // A string field without a size gets 255, so it reads back as a string of 255 and not as a
        // memo.
        return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    case ftGuid:
        // Reads back as ftString of size 38, not as ftGuid.
        return QStringLiteral("VARCHAR(38)");
    case ftMemo: case ftFmtMemo: case ftOraClob:
        return QStringLiteral("TEXT");
    case ftSmallint:
        return QStringLiteral("SMALLINT");
    case ftInteger: case ftWord:
        return QStringLiteral("INTEGER");
    case ftLargeint:
        return QStringLiteral("BIGINT");
    case ftAutoInc:
        // The key clause is part of the type here, so a caller must not declare another primary
        // key for the table. SQLite accepts AUTOINCREMENT only after exactly INTEGER PRIMARY KEY.
        return pg ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ftFloat:
        return QStringLiteral("DOUBLE PRECISION");
    case ftCurrency:
        // SQLite accepts any type name, so CURRENCY is kept there and reads back as ftCurrency.
        // The PostgreSQL form reads back as ftBCD with precision 19 and size 4.
        return pg ? QStringLiteral("NUMERIC(19,4)") : QStringLiteral("CURRENCY");
    case ftBCD: case ftFMTBcd:
        // A missing precision becomes 18: precision 0 with size 2 gives NUMERIC(18,2).
        return QStringLiteral("NUMERIC(%1,%2)").arg(precision > 0 ? precision : 18).arg(size);
    case ftBoolean:
        return QStringLiteral("BOOLEAN");
    case ftDate:
        return QStringLiteral("DATE");
    case ftTime:
        return QStringLiteral("TIME");
    case ftDateTime: case ftTimeStamp:
        return QStringLiteral("TIMESTAMP");
    case ftGraphic:
        // As with currency, the SQLite name preserves the field type, while BYTEA reads back as
        // ftBlob.
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("GRAPHIC");
    case ftBytes: case ftVarBytes: case ftBlob: case ftTypedBinary: case ftOraBlob: case ftParadoxOle:
    case ftDBaseOle:
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    default:
        // SQLite allows a column with no type, and the empty text reads back as ftUnknown.
        // PostgreSQL requires a type, so it gets TEXT.
        return pg ? QStringLiteral("TEXT") : QString();
    }
}

} // namespace qiv::data
