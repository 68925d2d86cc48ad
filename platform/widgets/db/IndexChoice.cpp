/*
 * Picks the index that should order a table after a click on a column title. It first finds the
 * current index by name and notes its direction and whether it covers the clicked field, then
 * takes the first other index that starts with that field and would change the order.
 */
#include "platform/widgets/db/IndexChoice.h"

#include "platform/data/TIndexDefs.h"

namespace qiv::controls {

namespace {

QStringList fieldsOf(const TIndexDef *def)
{
    // Field lists are separated by semicolons; blanks around a name are dropped so that it
    // compares equal to the plain field name.
    QStringList names = def->Fields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &n : names)
        n = n.trimmed();
    return names;
}

} // namespace

IndexChoice findIndexFor(const TIndexDefs &defs, const QString &currentName, const QString &fieldName)
{
    IndexChoice choice;
    const TIndexDef *current = nullptr;
    for (int i = 0; i < defs.Count() && !currentName.isEmpty(); ++i)
        if (defs.Items(i)->Name().compare(currentName, Qt::CaseInsensitive) == 0)
            current = defs.Items(i);
    // Without a current index both flags are false, and the first index on the field is taken
    // whichever way it runs.
    const bool currentDescending = current && current->Options().contains(ixDescending);
    const bool onCurrentField = current && fieldsOf(current).contains(fieldName, Qt::CaseInsensitive);
    for (int i = 0; i < defs.Count(); ++i) {
        const TIndexDef *def = defs.Items(i);
        if (def->Options().contains(ixExpression) || def == current)
            continue;
        const QStringList fields = fieldsOf(def);
        if (fields.isEmpty() || fields.front().compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        const bool descending = def->Options().contains(ixDescending);
        // With an ascending index on the field in use, only a descending one passes here, which
        // turns the order round.
        if (onCurrentField && descending == currentDescending)
            continue;
        choice.name = def->Name();
        choice.ascending = !descending;
        return choice;
    }
    return choice;
}

} // namespace qiv::controls
