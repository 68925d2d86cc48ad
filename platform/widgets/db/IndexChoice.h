#pragma once

#include <QtCore/QString>

class TIndexDefs;

namespace qiv::controls {

// The index a title click orders a table by.
struct IndexChoice
{
    QString name; // empty: no index serves the field
    bool ascending = true;
};

// The first index, in the order of the definitions, whose field list is the field or begins with
// it, that is not the current index, and that either orders by another field than the current
// index does or runs the other way than it (so that clicking the same title again turns the
// order round). Expression indexes are skipped. Field names compare without regard to case.
IndexChoice findIndexFor(const TIndexDefs &defs, const QString &currentName, const QString &fieldName);

} // namespace qiv::controls
