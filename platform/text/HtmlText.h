#pragma once

#include <QtCore/QString>

namespace qiv::text {

// The text of HTML as a reader sees it (a mail body, rich text too deep for Qt's parser): markup,
// scripts, styles and the head are dropped, paragraphs, line breaks, list items and table rows
// become lines, character references are decoded, and white space runs as a browser runs it (kept
// inside <pre>). Nothing is loaded or run. Lines are parted by "\n"; none follows the last.
// One pass over the text, without recursion.
QString htmlToPlainText(const QString &html);

} // namespace qiv::text
