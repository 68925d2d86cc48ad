#pragma once

#include <QtCore/QString>

namespace qiv::controls {

// A query text ordered by one field, as a title click asks for it.
struct SortedSql
{
    QString sql;
    bool descending = false;
};

// The field name as it goes into SQL text: between double quotes, inner quotes doubled.
QString quoteSqlName(const QString &name);

// The query text ordered by the field: the outer ORDER BY clause (the last one in the text) is
// replaced, or one is appended after a separator when there is none. A text already ordered
// ascending by the field is ordered descending, anything else ascending. collation (" COLLATE
// ...", or empty) follows the name, so text orders as the database's collation has it.
SortedSql orderBy(const QString &sql, const QString &fieldName, const QString &collation = QString());

} // namespace qiv::controls
