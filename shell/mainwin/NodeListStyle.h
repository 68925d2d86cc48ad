#pragma once

class TCustomAdvDBListView;

namespace qiv::shell {

// How the main window's node list shows its items: a grid of large pictures with their captions
// under them (vsIcon), a grid of small pictures with their captions beside them (vsSmallIcon), both
// in the list's picture grid when the window made one (NodeIconView); lines of small pictures and
// captions (vsList); and captions with their kinds under column titles (vsReport).
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

void setNodeListViewStyle(TCustomAdvDBListView &list, TViewStyle style);
TViewStyle nodeListViewStyle(const TCustomAdvDBListView &list);

} // namespace qiv::shell
