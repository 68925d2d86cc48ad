#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QXmlStreamReader>

// XML that comes from outside the program (a layout or workbook a user picks, a part of a package,
// a stored blob) is read only without a document type declaration. Without one the document can
// declare no entity of its own, so every reference is one of XML's five or a character reference,
// each shorter than what it stands for: the characters the reader hands out are then bounded by
// the characters read, which the bound below limits. (The reader's own limit on one entity's size
// does not stop one entity of a few thousand characters used a hundred thousand times.) Qt's reader
// takes a declaration anywhere, even after the first element, so every token is looked at; a
// declaration is reported as a token before any of its entities can be used.
namespace qiv::text {

constexpr qsizetype kMaxOutsideXmlCharacters = 64 * 1024 * 1024;

// Why the document may not be read, for the user; empty when it may. Reads the document through
// (up to a declaration) with the reader the caller will use, so both see it alike; what is broken
// otherwise is left to the caller's reader.
QString outsideXmlRefusal(const QByteArray &xml, qsizetype maxCharacters = kMaxOutsideXmlCharacters);
QString outsideXmlRefusal(const QString &xml, qsizetype maxCharacters = kMaxOutsideXmlCharacters);

// The same for a reader that looks at every token itself, sparing the second reading: the refusal
// of the input's size before reading, and of each token as it is read.
QString outsideXmlSizeRefusal(qsizetype characters, qsizetype maxCharacters = kMaxOutsideXmlCharacters);
QString outsideXmlTokenRefusal(QXmlStreamReader::TokenType token);

} // namespace qiv::text
