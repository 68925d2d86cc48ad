#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The ";"-separated name lists that datasets take (field, index and parameter names).
namespace qiv::data {

// Each name of the list, trimmed. An empty part is passed over; a part of blanks stays as an
// empty name, so a caller looking it up reports it rather than skipping it.
QStringList splitNames(const QString &names);

// Sets one of two settings that exclude each other (index field names and index name): a
// non-empty value clears the other. False when the value was already set.
bool setExclusiveName(QString &name, QString &other, const QString &value);

} // namespace qiv::data
