#pragma once

#include <QtCore/QStringList>

#include <optional>

class QWidget;
class TField;

namespace qiv::controls {

// Which tables a distinct-value list is read from: an engine table (TTable) or an ADO table.
enum class DistinctSource { EngineTable, AdoTable };

// The distinct values the field has in its table ("select distinct <field> from <table>" on the
// table's own database, both names quoted for that database), as texts in the order the database
// returns them. Nothing when the field's dataset is not a table of that kind, or when the query
// fails (missing table or field, lost connection): the failure is shown above parent, and callers
// keep the list they have.
std::optional<QStringList> distinctFieldValues(const TField *field, DistinctSource source, QWidget *parent);

} // namespace qiv::controls
