#pragma once

#include "platform/data/DbTypes.h"
#include "platform/data/SchemaStatement.h"
#include "platform/data/SqlDialect.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace qiv::data {

// The column types the schema manager offers, whatever word names them.
enum class SchemaType { None, SmallInt, Int, Bit, Float, Currency, DateTime, Image, Memo, Char };

// How the schema manager's statements are written for the database in use: names checked and
// quoted, types declared, default values written as literals of the column's type, stored values
// converted to a new column type. SqlDialect says how data travels; this says how tables change.
// Every check raises EDatabaseError with a Chinese message that names what was wrong.
class SchemaDialect
{
public:
    explicit SchemaDialect(SqlDriver driver) : m_driver(driver) {}

    SqlDriver driver() const { return m_driver; }

    // The type a statement's type word stands for ("char", "Currency", "DateTime", ... in any
    // case); None for a word the manager does not use.
    static SchemaType typeOfWord(const QString &word);
    // The type a column of the field type is taken for when its values are converted.
    static SchemaType typeOfField(TFieldType type);
    // The type's name as the manager shows it ("文本", "长整型", ...).
    static QString typeName(SchemaType type);

    // A name the manager is about to create: not empty, no quote, no control character, no "."
    // (read as a schema prefix), no character that turns the writing direction, and
    // within the database's length (PostgreSQL: 63 bytes of UTF-8; SQLite: 64 characters, the
    // width of the manager's own field-name column). what names the kind ("表名", "字段名").
    void checkNewName(const QString &name, const QString &what) const;
    QString quote(const QString &name) const { return quoteIdentifier(name, m_driver); }

    // The characters of a char column from the text typed for it; an empty text gives 255.
    static int charLength(const QString &length);
    QString declaration(SchemaType type, int length) const;
    // The value as a literal of the type, ready for a DEFAULT clause.
    QString defaultLiteral(SchemaType type, const QString &value) const;
    // A stored value of a column of type from as a value of type to, in the form it is bound
    // for this database; nothing when it does not convert without loss (a text that is no
    // number, a number out of range, a text longer than the new length). Null stays null, and
    // so does a blank text given to a number, date or Yes/No column.
    std::optional<QVariant> convert(const QVariant &value, SchemaType from, SchemaType to, int length) const;
    // The name an index on one column gets: the table's name and the column's, so that two
    // tables may each index a column of the same name (index names are shared by the whole
    // database here); shortened with a hash where the database's limit needs it.
    QString indexName(const QString &table, const QString &column) const;

    // A column as it is declared in CREATE TABLE or ADD COLUMN.
    QString columnDefinition(const SchemaColumn &column) const;
    QString createTable(const SchemaStatement &statement) const;

private:
    SqlDriver m_driver;
};

} // namespace qiv::data
