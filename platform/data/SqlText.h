#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Reading SQL text without executing it: parameters, statement boundaries and the base table of a
// simple select. Quoted strings ('...'), quoted names ("...", [...], `...`) and comments (-- and
// /* */) are skipped, so nothing inside them is ever taken for syntax.
namespace qiv::data {

struct ParsedSql
{
    QString text;      // the SQL with every parameter reference replaced by "?"
    QStringList names; // the parameter names in the order of the "?", repeated where a name repeats
};

// Parameters are written ":name" (letters of any script, digits, "_") or ':"any name"'. "::" (a
// PostgreSQL cast) and ":=" are not parameters.
ParsedSql parseParams(const QString &sql);

// Whether the text holds more than one statement (a ";" followed by anything but blanks or
// comments).
bool hasSeveralStatements(const QString &sql);

// The statement's first keyword in upper case ("SELECT", "INSERT", "WITH", ...); empty for none.
QString leadingKeyword(const QString &sql);
// The statement's first words in upper case, as far as they are words ("SET", "LOCAL", ...).
QStringList leadingKeywords(const QString &sql, int count);

// The text with its "?" parameters numbered as PostgreSQL's own protocol wants them ("$1", "$2", ...).
QString numberedPlaceholders(const QString &sql);

// Whether the text is one statement that only reads: it starts with SELECT, WITH or VALUES and no
// word that writes (INSERT, UPDATE, DELETE, REPLACE, INTO, MERGE) stands anywhere in it, not even
// inside a WITH clause; the text function replace(...) is no such word. A row lock (FOR UPDATE)
// counts as writing.
bool onlyReads(const QString &sql);

struct SimpleSelect
{
    QString table;     // the base table as written (quotes removed)
    QString qualifier; // the alias when one is given, else the table as written (with its quotes)
    qsizetype columnsAt = 0; // offset just after "SELECT": where extra result columns may go
};

// A select over exactly one base table whose rows map one-to-one to the table's rows: no join, no
// second table, no DISTINCT, GROUP BY, HAVING, set operator or aggregate at the top level. Such a
// query can write its rows back; any other cannot.
std::optional<SimpleSelect> simpleSelect(const QString &sql);

} // namespace qiv::data
