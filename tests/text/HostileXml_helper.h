#pragma once

#include <QtCore/QByteArray>

namespace qiv::test {

// An XML document that declares one entity of 4,000 characters and refers to it `references`
// times between `before` and `after`: a few kilobytes as written, megabytes once expanded (the
// reader's own limit is per entity, so it lets this through).
QByteArray expandingEntityXml(const QByteArray &before, const QByteArray &after, int references = 2000);

} // namespace qiv::test
