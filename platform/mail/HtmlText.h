#pragma once

#include <QtCore/QString>

namespace qiv::mail {

// The text of an HTML message body as a reader sees it: markup, scripts, styles and the head are
// dropped, paragraphs, line breaks, list items and table rows become lines, character references
// are decoded, and white space runs as a browser runs it (kept inside <pre>). Nothing is loaded or
// run. Lines end with "\n". One pass over the text, without recursion.
QString htmlToPlainText(const QString &html);

} // namespace qiv::mail
