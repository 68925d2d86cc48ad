#pragma once

class QWidget;

namespace qiv::ui {

// Keeps every window of the program on its screen: when a window is first shown it is made no
// larger than the screen's available area (a form that is larger then scrolls inside), a main or
// tool window that nobody placed opens centred (dialogs centre themselves over their owner), and
// a window that would reach past an edge is moved back inside, so that its caption and buttons
// stay within reach.
void installWindowPlacement();

// The placement above for one window, as the first show applies it.
void placeOnScreen(QWidget *window);

} // namespace qiv::ui
