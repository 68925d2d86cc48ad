#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtCore/QStringView>

class QTextDocument;

namespace qiv::report {

// Rich text of a layout is anybody's file, so it reaches Qt's rich-text engine only within bounds:
// Qt's parser takes time with the square of the mark-up's nesting, and laying out nested tables
// takes time that grows about threefold with every level (sixteen levels took a second, thirty
// froze the designer for minutes), for each such table. Text past a bound is shown as its plain
// text, and the designer says why.
class RichTextBound
{
public:
    // Mark-up nesting allowed; far above what a report's rich text needs.
    static constexpr int kMaxNesting = 256;
    // What laying out the tables may cost: a table nested d deep counts 3^(d-1), as its layout
    // grows; the sum stays within one table twelve deep (a fifth of a second), which leaves
    // thousands of tables three deep.
    static constexpr int kMaxTables = 12;
    static constexpr qint64 kTableBudget = 177147; // 3^11

    // Puts the HTML into the document, or its plain text when it nests too deep; returns why it
    // was not taken as HTML (empty when it was). The document is not laid out here.
    static QString setHtml(QTextDocument &document, const QString &html);
    // Why the HTML would not be taken (empty when it would), without keeping the document.
    static QString refusal(const QString &html);
    // The plain text of the HTML as shown in the document's place.
    static QString plainText(const QString &html);

    // How deep the mark-up nests at most, read in one pass before Qt parses it: elements still
    // open when another opens, counting an element Qt may close on its own as open (a bound from
    // above, so a text within it stays within it for Qt). Stops reading once past kMaxNesting.
    static int markupNesting(QStringView html);
};

} // namespace qiv::report
