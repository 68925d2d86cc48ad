#pragma once

#include <QtCore/QByteArray>

namespace qiv::mail {

// How deep the parts of a raw MIME message nest: every multipart body and every enclosed message
// (message/rfc822) is one level. Read in one pass over the lines without parsing the message, so
// that a message nested deeper than a parser's stack allows is known before it is parsed. A
// multipart without a boundary counts the first "--" line of its body as its boundary, as lenient
// parsers guess it. The scan stops at limit + 1.
int mimeNestingDepth(const QByteArray &raw, int limit);

// The deepest nesting a received message may have; deeper ones are kept as their raw text only.
inline constexpr int MaxMimeNesting = 64;

} // namespace qiv::mail
