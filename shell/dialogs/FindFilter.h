#pragma once

#include <QtCore/QString>

class TDataSet;

namespace qiv::shell {

// The filter a user sets through the find dialog comes on top of the filter the form shows its
// records with (a cell's filter, a master/detail link): both hold, "(form) and (find)", so that
// finding never shows a record the form would not. Removing it puts the form's filter back.

// Sets the user's filter text; an empty text removes the user's filter.
void applyFindFilter(TDataSet &dataSet, const QString &findText);

// Removes the user's filter, if one is in force, and says whether there was one.
bool clearFindFilter(TDataSet &dataSet);

} // namespace qiv::shell
