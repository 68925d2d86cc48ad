#pragma once

#include <QtCore/QString>

namespace qiv::designtools {

// The spreadsheet working files live in a folder of this process alone, made on first use and
// removed when the program ends, so two programs (or two users) never write over each other's.
QString sheetWorkFolder();
// The template being edited or filled.
QString templateWorkFile();
// The filled report.
QString reportWorkFile();

} // namespace qiv::designtools
