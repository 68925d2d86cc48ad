#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qiv::text {

// The bytes of a file a name from outside the program points at (a picture named in a report
// layout, ...), when it is a plain file. A FIFO, a device or a socket is never read, nor even
// opened to wait: opening a FIFO waits for its writer, reading a device may never end. Nothing
// when the name is empty, names something else or cannot be read.
std::optional<QByteArray> readRegularFile(const QString &fileName);

} // namespace qiv::text
