/*
 * Runs one find, or one replace pass, on the search state QScintilla keeps in the editor. The
 * first search sets the options and selects a hit; a replace pass then handles the selected hit
 * and moves on with findNext, which reuses those options.
 */
#include "scripting/editor/ScriptTextSearch.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace qiv::scripting {

int searchReplace(QsciScintilla &editor, const SearchOptions &options, const QString &search,
                  const QString &replacement, const ConfirmReplace &confirm)
{
    if (search.isEmpty())
        return 0;
    const bool forward = !options.backwards;
    bool found = false;
    if (options.selectedOnly && editor.hasSelectedText()) {
        found = editor.findFirstInSelection(search, false, options.caseSensitive, options.wholeWord, forward);
    } else {
        int line = 0;
        int index = 0;
        if (options.entireScope) {
            if (!forward) {
                line = std::max(0, editor.lines() - 1);
                index = int(editor.text(line).size());
            }
        } else {
            int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
            editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
            // Without a selection getSelection gives -1 and the caret is the start. Otherwise the
            // search leaves from the selection's far edge in its direction, so a hit still
            // selected from the last find is not found again.
            if (lineFrom < 0)
                editor.getCursorPosition(&line, &index);
            else if (forward)
                line = lineTo, index = indexTo;
            else
                line = lineFrom, index = indexFrom;
        }
        // Wrapping is off, so a run stops at the end of the text it is heading for.
        found = editor.findFirst(search, false, options.caseSensitive, options.wholeWord, false, forward, line, index);
    }
    if (!found)
        return 0;
    if (!options.replace)
        return 1;
    int hits = 0;
    bool all = false;
    // A replacement that holds the search text is passed, never searched again; the bound
    // keeps a faulty find from going round forever.
    const int bound = int(editor.text().size()) + 1;
    while (found && hits < bound) {
        ++hits;
        const QString hit = editor.selectedText();
        if (hit != replacement) {
            TConfirmReplaceDialog::Answer answer = TConfirmReplaceDialog::YesToAll;
            if (!all) {
                int line = 0, column = 0, lineTo = 0, columnTo = 0;
                editor.getSelection(&line, &column, &lineTo, &columnTo);
                answer = confirm ? confirm(hit, replacement, line, column) : TConfirmReplaceDialog::YesToAll;
            }
            // The hit being asked about is already counted: Yes to the first and Cancel at the
            // second returns 2.
            if (answer == TConfirmReplaceDialog::Cancel)
                break;
            if (answer == TConfirmReplaceDialog::YesToAll)
                all = true;
            if (answer != TConfirmReplaceDialog::No)
                editor.replace(replacement);
        }
        found = editor.findNext();
    }
    return hits;
}

} // namespace qiv::scripting
