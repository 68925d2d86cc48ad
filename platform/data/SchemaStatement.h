#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace qiv::data {

// What a column statement says about NULL: nothing, "not null", or an explicit "null".
enum class NullRule { Unchanged, NotNull, Null };

// One column as the schema manager names it: its type is the manager's type word ("char", "int",
// "memo", ... in any case), its length the text typed for a char column.
struct SchemaColumn
{
    QString name;
    QString typeWord;
    QString length; // a char column's characters; empty: the database's widest plain text
    std::optional<QString> defaultValue;
    NullRule nullRule = NullRule::Unchanged;
    // The column that numbers the rows (the id every new table starts with): where the database
    // has no row number of its own it becomes the table's generated key, so that rows can be
    // edited and told apart.
    bool rowKey = false;
};

// One change to the schema, in two forms: text is the statement as the manager words it (what
// an administrator reads and what tests compare), the other members are the same statement as
// data, from which the runner writes the database's own SQL with quoted names and literal
// values. Nothing of text ever reaches the database.
struct SchemaStatement
{
    enum class Kind { CreateTable, DropTable, AddColumn, AlterColumn, DropColumn, CreateIndex, DropIndex };

    Kind kind = Kind::CreateTable;
    QString text;
    QString table;
    SchemaColumn column;         // AddColumn, AlterColumn, DropColumn and CreateIndex (its name)
    QList<SchemaColumn> columns; // CreateTable, in order
    QString index;               // DropIndex: the index's own name
    bool unique = false;         // CreateIndex
};

} // namespace qiv::data
