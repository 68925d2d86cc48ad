#pragma once

class QIODevice;
class TSakMsg;

// The stored form of a message (the MailData column): the message as a "TPF0" component stream
// of class TSakMsg (properties in declaration order, defaults and empty strings left out,
// SizeInBytes and NewMailMsg always written), then a collection of the attachments, the header
// text and the raw text as filer values. Blobs written by earlier versions stay readable.

// Writes the blob at the device's end and leaves the device at position 0.
void WriteMailData(QIODevice &Stream, const TSakMsg &Msg);
// Reads the blob from position 0 into Msg. An empty device or no message changes nothing; a damaged
// blob raises EReadError and leaves Msg as it was.
void ReadMailData(QIODevice &Stream, TSakMsg *Msg);
