#pragma once

#include <QtCore/QtGlobal>

class QIODevice;
class TSakMsg;

// The stored form of a message (the MailData column): the message as a "TPF0" component stream
// of class TSakMsg (properties in declaration order, defaults and empty strings left out,
// SizeInBytes and NewMailMsg always written), then a collection of the attachments, the header
// text and the raw text as filer values. The header and raw texts hold the message's own bytes (a
// character per byte): with bytes above 0x7F they go in as a binary value of those bytes, so that
// a message is stored at its own size. Blobs written by earlier versions (every text a string in
// the system's encoding) stay readable.

// Writes the blob at the device's end and leaves the device at position 0.
void WriteMailData(QIODevice &Stream, const TSakMsg &Msg);
// The size of the blob WriteMailData writes, found without holding it.
namespace qiv::mail {
qint64 mailDataSize(const TSakMsg &msg);
}
// Reads the blob from position 0 into Msg. An empty device or no message changes nothing; a damaged
// blob raises EReadError and leaves Msg as it was.
void ReadMailData(QIODevice &Stream, TSakMsg *Msg);
