#pragma once

namespace qiv::designer {

struct InspectorEditorEntries;

// Fills the inspector's editor entries with the property editors and option dialogs of
// designer/editors: collections, list and tree view items, image lists, string lists, item
// lists, pictures, option sets, the data source, field and action pickers and grid footers.
// app/ calls it once at start-up; a test may fill a table of its own.
void installInspectorEditors(InspectorEditorEntries &entries);

} // namespace qiv::designer
