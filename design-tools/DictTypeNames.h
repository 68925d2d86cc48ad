#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qiv::designtools {

// The names the field dictionary editor gives the field-type codes of its rows ("Type" and the
// forced editor type "IType"). A code is named by its low seven bits (the top bit of a forced type
// is no part of the name); a null, or a code without a name (beyond the table's 38 entries
// among them), is the empty text.
QString dictTypeName(const QVariant &code);

// The forced types the editor offers: the codes 0 to 22 that have a name, in code order.
QList<QPair<int, QString>> forcedTypeChoices();

} // namespace qiv::designtools
