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

// Text as a column of the database keeps it, and back. SQLite keeps any character; PostgreSQL's
// text cannot hold a NUL at all (and Qt's driver, which writes a bound value into the statement,
// cuts the statement there). On PostgreSQL a NUL is therefore kept as "\u2400" followed by "0"
// (the sign for a NUL, with a mark that it stands for one), and a "\u2400" of the text itself is
// doubled, so the program's own readers get every character back; anyone else reading the column
// (a query of the user's, a report) sees a visible sign where the NUL was. Text without either
// character is kept as it is, as rows stored before were: a row of an older program reads back
// as it was unless it held "\u2400" followed by "0" or by another "\u2400". The columns a store
// writes this way must be read through readStoredText.
QString storedText(const QString &text, SqlDriver driver);
QString readStoredText(const QString &stored, SqlDriver driver);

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
