#pragma once

#include <optional>

class TField;

namespace qiv::data {

// The sum of a numeric data field over every record of its dataset, asked of the database the
// dataset reads (a query of either road, an ADO table) without moving the cursor. Nothing when
// the database cannot be asked for exactly those records (a filter, a master, an edit in progress,
// a calculated field, a statement that is no plain select): the caller reads the records instead.
std::optional<double> sourceSum(const TField *field);

} // namespace qiv::data
