#pragma once

#include <QtCore/QByteArray>

namespace qiv::test {

// A message whose parts nest levels deep, each a multipart/mixed with a boundary of its own ("b0",
// "b1", …), around a text part "innermost"; its lines end with lineBreak.
QByteArray nestedMime(int levels, const QByteArray &subject, const QByteArray &lineBreak = "\r\n");

} // namespace qiv::test
