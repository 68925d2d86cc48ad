#pragma once

#include "scripting/editor/TConfirmReplaceDialog.h"

#include <QtCore/QString>

#include <functional>

class QsciScintilla;

namespace qiv::scripting {

// How one search run of a script editor goes.
struct SearchOptions
{
    bool replace = false;       // replace every hit, asking about each
    bool backwards = false;
    bool caseSensitive = false;
    bool wholeWord = false;
    bool selectedOnly = false;  // only within the selected text
    bool entireScope = false;   // from the start (backwards: the end) instead of the caret
};

// Asked about each hit of a replace run whose text differs from the replacement: the found text,
// the replacement and the hit's 0-based line and column.
using ConfirmReplace =
    std::function<TConfirmReplaceDialog::Answer(const QString &found, const QString &replacement, int line, int column)>;

// Searches the editor's text: a find selects the next hit; a replace run goes through every hit,
// replacing those the answers allow (a hit that already reads as the replacement is passed over
// unasked). The number of hits found; 0 leaves the text and selection as they were.
int searchReplace(QsciScintilla &editor, const SearchOptions &options, const QString &search,
                  const QString &replacement, const ConfirmReplace &confirm);

} // namespace qiv::scripting
