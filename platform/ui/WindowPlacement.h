#pragma once

class QWidget;

namespace qiv::ui {

// Keeps every window of the program on its screen: when a window is first shown it is made no
// larger than the screen's available area (a form that is larger then scrolls inside), a main or
// tool window that nobody placed opens centred (dialogs centre themselves over their owner), and
// a window that would reach past an edge is moved back inside, so that its caption and buttons
// stay within reach. Before a dialog centres itself over its owner, and when a click reaches a
// window (it may open a list or a menu there), Qt's idea of where that window stands is set to the
// window system's (followWindowSystemPlace).
void installWindowPlacement();

// The placement above for one window, as the first show applies it.
void placeOnScreen(QWidget *window);

// Sets Qt's idea of where the window stands to where the window system has it. Qt keeps its own
// copy of each window's place, which the window manager can leave wrong: a notice of a dialog's
// frame handled while the manager still had the new frame at the screen's corner leaves Qt sure
// the dialog stands at 0,0, and whatever is placed over the dialog (its boxes) opens there. Asks
// the X server and, where the two differ, gives Qt the real place; nothing moves on the screen.
// A window not shown, and any window system but X, are left as they are.
void followWindowSystemPlace(QWidget *window);

} // namespace qiv::ui
