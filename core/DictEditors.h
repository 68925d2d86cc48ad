#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

// Which editor control a generated entry form gives a field, from its dictionary row. Editors are
// named by their registered class names: the controls live in a library above this one, and a
// class this program does not have is looked up at form building and skipped there.
namespace qiv::core {

// The editor of a field data type ordinal, or of the low seven bits of a forced editor type;
// empty for an index that has no editor (unknown type, or beyond the table).
QString editorClassForType(int index);
// The display-only editor of a field that may not be edited.
QString readOnlyEditorClass(TFieldType type);

// The columns of a dictionary row that decide the editor.
struct DictEditorRow
{
    TFieldType type = ftUnknown;
    QVariant itype;       // null: no forced editor type
    QString lookupQuery;  // "lkquery"
    QString lookupTable;  // "LKtablecode"
    QString lookupItems;  // "LKItems"
    bool autoRemember = false;
};

struct EditorChoice
{
    QString editClass;
    // A QString of lookup SQL for the query lookup editor, a QStringList of lines for the item
    // editor, else null.
    QVariant items;
};

// The first that applies: query lookup, table lookup, item list, remembered values, forced editor
// type, the field type's editor. A field that may not be edited gets its display-only editor
// whatever its lookups say.
EditorChoice chooseEditor(const DictEditorRow &row, bool editable);

} // namespace qiv::core
