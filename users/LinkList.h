#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::users {

// The ";"-terminated lists of the flow table ("12;15;", "LinkControl1;LinkControl3;").
// Every item ends at its ";": two adjacent ";" give an empty item (which matches nothing) and
// text after the last ";" is no item.
QStringList splitLinkList(const QString &text);
// Each item followed by ";"; no items give the empty text.
QString joinLinkList(const QStringList &items);
// Whether name is a whole item of the list, compared without regard to case; an empty name
// matches nothing.
bool linkListContains(const QString &text, const QString &name);

} // namespace qiv::users
