#pragma once

#include <QtCore/QString>

namespace qiv::scripting {

// The find and replace choices of the script editors: one set for the whole program, shared by
// every event editor and kept while the program runs. The histories hold one text a line.
struct SearchSettings
{
    bool backwards = false;
    bool caseSensitive = false;
    bool fromCaret = false;
    bool selectionOnly = false;
    bool wholeWords = false;
    QString searchText;
    QString searchTextHistory;
    QString replaceText;
    QString replaceTextHistory;
};

SearchSettings &searchSettings();

} // namespace qiv::scripting
