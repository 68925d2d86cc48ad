#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class QIODevice;

// Little helpers for values written one after another into a stream (the grid footer editor
// keeps its settings so): a 4-byte little-endian integer, and a string as its 4-byte byte length
// followed by its bytes. Readers take the bytes from the stream's position; what they read must be
// there: a short stream or a stored length beyond the bytes left raises EReadError and leaves the
// position where the value began.
namespace qiv::designer {

void WriteStreamInteger(QIODevice &Stream, qint32 Value);
void WriteStreamString(QIODevice &Stream, const QString &Text);
qint32 ReadStreamInteger(QIODevice &Stream);
// An empty string for a stored length of 0 or less.
QString ReadStreamString(QIODevice &Stream);

} // namespace qiv::designer
