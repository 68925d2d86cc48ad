#pragma once

#include <QtCore/QStringList>

class TFieldPropList;
class TQuery;

namespace qiv::designtools {

// Fills the working field list of the cell property dialog (emptied first) for a table whose
// dictionary rows name the fields dictCodes, in row order. Without cellProps (a table other than
// the cell's) every field comes selected, in dictionary order. With the cell's own properties,
// copies of them come first in the cell's order, each as it is set; then every dictionary field
// the cell has no property of (names compared exactly) follows unselected. Properties of fields
// the dictionary no longer has stay.
void mergeFieldProps(TFieldPropList &working, const TFieldPropList *cellProps, const QStringList &dictCodes);
// After the dictionary editor: the entries of fields the dictionary still has stay as the user set
// them (order and ticks), those of fields it no longer has go, and its new fields are appended,
// chosen or not.
void followDictionary(TFieldPropList &working, const QStringList &dictCodes, bool newSelected);
// Appends an entry, chosen or not, for each dictionary field the list has none of (names
// compared exactly); the entries there stay as they are.
void addMissingFields(TFieldPropList &working, const QStringList &dictCodes, bool selected);

// The field codes the dictionary table holds for a table, in the dictionary's order, read through
// the dialog's dictionary query (left open on its first row, for the dictionary editor).
QStringList readDictionaryCodes(TQuery &dict, const QString &dictTableName, const QString &tableCode);

} // namespace qiv::designtools
