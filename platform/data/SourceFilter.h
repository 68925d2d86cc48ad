#pragma once

#include "platform/data/SqlDialect.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qiv::data {

// A condition of a record filter written as SQL, with "?" placeholders bound to binds in order.
// whole: the condition says all the filter says; otherwise it is a part of it (some of the
// conditions joined by AND) and the rest is tested on each record read.
struct SqlCondition
{
    QString text;
    QVariantList binds;
    bool whole = false;
};

// A record store that reads from a SQL database and lets the database test (part of) a filter
// in the WHERE clause of its own reading, so that only passing records are read at all.
class SourceFilter
{
public:
    virtual ~SourceFilter() = default;

    virtual SqlDriver sourceDriver() const = 0;
    // The column as a condition names it; empty when a condition cannot name it.
    virtual QString sourceColumn(int column) const = 0;
    // The condition the records read from now on must meet (an empty text: none); a changed one
    // forgets what was read, as reset() does. With a whole condition the records read are not
    // tested again; records written are always tested by the store's acceptance test.
    virtual void setSourceFilter(const SqlCondition &condition) = 0;
};

} // namespace qiv::data
