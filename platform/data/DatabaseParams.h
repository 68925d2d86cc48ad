#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::data {

// The value of the first "name=value" line of a database's parameters whose name (any case,
// blanks around it ignored) is name, as it stands after the "="; empty when there is none.
QString paramValue(const QStringList &params, const QString &name);

} // namespace qiv::data
