/*
 * Chooses an editor's class name from a dictionary row. A field that may not be edited is decided
 * by its type alone; otherwise the lookup settings are tried in a fixed order, and the table
 * indexed by type ordinal is the last resort. An empty class name means that the field has no
 * editor, and the caller has to expect it.
 */
#include "core/DictEditors.h"

#include <QtCore/QStringList>

#include <array>

namespace qiv::core {

namespace {

// Short names for the classes that fill several places of the table below.
constexpr const char *Edit = "TNewDBEdit";
constexpr const char *Button = "TAdvButton";
constexpr const char *DateTime = "TNewAdvDBDateTimeEdit";
constexpr const char *Memo = "TNewDBMemo";

// Indexed by field type ordinal, ftUnknown to ftLargeint.
constexpr std::array<const char *, 26> editorTable = {
    nullptr,                                        // ftUnknown
    Edit, Edit, Edit, Edit,                         // ftString, ftSmallint, ftInteger, ftWord
    "TAdvDBCheckBox",                               // ftBoolean
    Edit, Edit, Edit,                               // ftFloat, ftCurrency, ftBCD
    DateTime,                                       // ftDate
    Edit,                                           // ftTime
    DateTime,                                       // ftDateTime
    Button, Button,                                 // ftBytes, ftVarBytes
    Edit,                                           // ftAutoInc
    Button,                                         // ftBlob
    Memo,                                           // ftMemo
    "TNewDBImage",                                  // ftGraphic
    Memo,                                           // ftFmtMemo
    Button, Button, Button, Button,                 // ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor
    Edit, Edit, Edit,                               // ftFixedChar, ftWideString, ftLargeint
};
// Ties the table's length to the enumeration. Only the length is compared, so a new entry must be
// put at its type's own ordinal.
static_assert(editorTable.size() == std::size_t(ftLargeint) + 1, "one editor per type up to ftLargeint");

} // namespace

QString editorClassForType(int index)
{
    // The range is tested before the table is read. Index 5 gives TAdvDBCheckBox; 0 has a null
    // entry and 26 lies past the end, so both give an empty name.
    if (index < 0 || index >= int(editorTable.size()) || !editorTable[std::size_t(index)])
        return {};
    return QLatin1String(editorTable[std::size_t(index)]);
}

// Differs from the editable table for blobs: they are shown here as an image, while editorTable
// gives them a button. Types not named, such as ftBytes, are shown as text.
QString readOnlyEditorClass(TFieldType type)
{
    switch (type) {
    case ftBoolean: return QStringLiteral("TNewAdvDBCheckBox");
    case ftBlob: case ftGraphic: return QStringLiteral("TNewAdvDBImage");
    case ftMemo: case ftFmtMemo: return QStringLiteral("TNewAdvDBMemo");
    default: return QStringLiteral("TNewAdvDBText");
    }
}

EditorChoice chooseEditor(const DictEditorRow &row, bool editable)
{
    if (!editable)
        return {readOnlyEditorClass(row.type), {}};
    // Blank text counts as no query, but a query that is there is passed on untrimmed.
    if (!row.lookupQuery.trimmed().isEmpty())
        return {QStringLiteral("TDBManLookupCombo"), row.lookupQuery};
    if (!row.lookupTable.isEmpty())
        return {QStringLiteral("TAdvDBLookupCombo"), {}};
    if (!row.lookupItems.trimmed().isEmpty()) {
        QString text = row.lookupItems;
        // Line ends are made uniform before the split, so that no item keeps a carriage return.
        // "A\r\nB\r\n" splits into A, B and an empty line, and the last is dropped; an empty line
        // between items stays.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList lines = text.split(QLatin1Char('\n'));
        // A string list given a text that ends in a line break has no empty last line.
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        return {QStringLiteral("TAtdbedit"), lines};
    }
    if (row.autoRemember)
        return {QStringLiteral("TWoxDBComboBox"), {}};
    // Null and 0 differ: null falls back to the field's own type, while 0 is a forced type whose
    // table entry is empty.
    if (row.itype.isNull())
        return {editorClassForType(row.type), {}};
    // The mask drops the higher bits: 133 & 127 is 5, a check box. Results from 26 to 127 lie
    // beyond the table and give no editor.
    return {editorClassForType(row.itype.toInt() & 127), {}};
}

} // namespace qiv::core
