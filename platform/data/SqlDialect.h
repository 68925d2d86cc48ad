#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

// What differs between the two database kinds the system runs on, in one place: how names are
// written into SQL, how values travel to and from columns, how declared column types read as
// field types.
namespace qiv::data {

enum class SqlDriver { SQLite, PostgreSQL };

// A table or column name as it goes into SQL. SQLite: always in double quotes. PostgreSQL: a plain
// name (letters, digits, "_") is written in lower case, unquoted unless it is a reserved word, so
// it means what the same name written unquoted by hand means there; any other name is quoted as
// it stands. A dotted name is treated part by part ("schema.table").
QString quoteIdentifier(const QString &name, SqlDriver driver);

// The value as it is bound for a column of the type: date and time values as ISO text (SQLite
// keeps them as text, PostgreSQL casts the text to the column's type), booleans as 1/0 for
// SQLite, everything else as it is. A null stays a null.
QVariant toDatabase(const QVariant &value, TFieldType type, SqlDriver driver);

// A column's value as the field type's canonical value (see convertTo); a value that does not
// convert is kept as the database gave it, so nothing read is ever lost.
QVariant fromDatabase(const QVariant &raw, TFieldType type);

struct ColumnType
{
    TFieldType type = ftUnknown;
    int size = 0;      // characters of a string, digits of a decimal
    int precision = 0; // digits after the point of a decimal
};

// Reads a declared type of either database ("VARCHAR(40)", "character varying(40)", "INTEGER",
// "numeric(12,2)", "timestamp without time zone", "BLOB", ...). Unsized text is a memo; a name
// the function does not know is a string, as SQLite treats it.
ColumnType columnTypeFromDeclaration(const QString &declared);

// The declared type a new column of the field type gets (what columnTypeFromDeclaration reads
// back as the same type); an auto-increment column is the table's key.
QString columnDeclaration(TFieldType type, int size, int precision, SqlDriver driver);

} // namespace qiv::data
