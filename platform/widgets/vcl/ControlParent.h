#pragma once

#include <QtCore/Qt>

#include <functional>

class QObject;
class QWidget;

// The one way an object is moved under another at a script's or a control's request: a new parent
// that is the object itself or lies inside it is refused with EInvalidOperation naming the object,
// since Qt would walk that loop for ever (or take the window down with it); so is a move that
// would nest controls more than a thousand deep, which Qt's walks up the parents make crawl.
// A control moved, given new window flags, shown or hidden while a paint runs a handler (a
// control's or its form's OnPaint doing it) changes once the paint has ended: Qt's painter is
// still drawing on the window the change would take away. So does one asked for while Qt tells
// the windows that the active window changes (a form's OnActivate or OnDeactivate doing it): Qt
// goes on with both windows after the handlers.
namespace qiv::controls {

void refuseParentLoop(const QObject *child, const QObject *parent);
// A control moves into the parent (nullptr: it becomes a window of its own) with these window flags.
void setParentControl(QWidget *child, QWidget *parent, Qt::WindowFlags flags);
void setParentControl(QWidget *child, QWidget *parent);
// A control takes new window flags; a shown window keeps showing (setWindowFlags would hide it).
void setControlFlags(QWidget *control, Qt::WindowFlags flags);
// A window shows or hides.
void setControlVisible(QWidget *control, bool visible);
// Runs now, or once no paint is on (not at all when the control is freed meanwhile): a change that
// restructures the windows by a road of its own (a tab sheet moved between page controls).
void changeControl(QWidget *control, std::function<void(QWidget *)> now);
// Any other object moves under the parent.
void setParentObject(QObject *child, QObject *parent);

// A paint that draws with a painter while handlers run begins and ends (TCanvas::PaintScope); the
// moves asked for in between wait for the last to end, then run from the event loop.
void paintBegins();
void paintEnds();
// Whether a paint is on: one running handlers, or any window's paint (GuardedApplication). A
// handler inside it starts no event loop of its own (a modal form, a dialog, ProcessMessages):
// the window system's events that loop would take pull the painter's window away under it.
bool painting();

} // namespace qiv::controls
