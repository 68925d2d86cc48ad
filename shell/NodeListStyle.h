#pragma once

class TCustomAdvDBListView;

namespace qiv::shell {

// How the main window's node list shows its items. The list is a list of lines, so the styles
// differ in picture size and in the columns shown: large pictures with captions (vsIcon), small
// pictures with captions (vsSmallIcon, vsList), and captions with their kinds under column
// titles (vsReport).
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

void setNodeListViewStyle(TCustomAdvDBListView &list, TViewStyle style);
TViewStyle nodeListViewStyle(const TCustomAdvDBListView &list);

} // namespace qiv::shell
