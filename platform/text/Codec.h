#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

// The one place that knows the system's byte encoding: GB18030, which reads every GB2312/CP936
// sequence unchanged. Files, blobs, filer strings and the script and expression languages' byte
// strings go through here; nothing else names an encoding.
namespace qiv::text {

QByteArray toAnsi(const QString &text);
QString fromAnsi(QByteArrayView bytes);

// A lossless pair for bytes that need not be valid text (INI files, which hold scrambled
// credentials): every byte that does not start a valid character reads as the lone low surrogate
// U+DC00 + byte (0x80..0xFF only; such a code unit is never text of its own) and is written back
// as that byte, so fromAnsiKeepingBytes then toAnsiKeepingBytes gives back the bytes unchanged.
// Valid text reads and writes as fromAnsi/toAnsi do.
QString fromAnsiKeepingBytes(QByteArrayView bytes);
QByteArray toAnsiKeepingBytes(const QString &text);

// The text of a file in the system's encoding. Files written here (scripts and programs kept in
// the source tree, files saved by today's editors) are UTF-8, the system's own are GB18030: a
// file that is valid UTF-8 is read as UTF-8 (without its byte order mark), anything else is
// taken as GB18030 as it stands.
QByteArray fileToAnsi(QByteArrayView file);
// The same reading as text: a file with a UTF-8 byte order mark, or whose bytes are valid UTF-8,
// is UTF-8 (the mark dropped); any other file is GB18030.
QString fileText(QByteArrayView file);

// Number of bytes of the character that starts at bytes[pos]: 1, 2 or 4 (GB18030); an invalid or
// truncated sequence counts as 1 so that callers always advance.
int ansiCharLength(QByteArrayView bytes, qsizetype pos);

// Whether a byte can start a multi-byte character (0x81-0xFE).
constexpr bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The longest prefix of bytes of at most maxBytes that ends on a character boundary, so a cut
// never leaves half a Chinese character behind.
QByteArray cutAnsi(QByteArrayView bytes, qsizetype maxBytes);

// Upper- and lower-casing that touches only ASCII letters and skips whole multi-byte characters,
// so a trail byte is never taken for a letter.
QByteArray ansiUpper(QByteArrayView bytes);
QByteArray ansiLower(QByteArrayView bytes);

} // namespace qiv::text
