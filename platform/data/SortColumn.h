#pragma once

#include <QtCore/QString>

namespace qiv::data {

// One column of a requested order: its name as the source names it, and the direction.
struct SortColumn
{
    QString name;
    bool descending = false;
};

} // namespace qiv::data
