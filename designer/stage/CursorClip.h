#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>

class QWidget;

namespace qiv::designer {

// Keeps the mouse pointer inside one widget's client area while a designer drag runs (placing a
// control, moving the selection, drawing a band, dragging a handle): a pointer that leaves it is
// put back on its edge, and the points the drag reads are taken as if it had never left. One
// area at a time for the whole program; it is let go when its owner ends the drag, and also at
// the first move without a mouse button held, so a release the program never saw cannot keep
// the pointer caught.
class CursorClip
{
public:
    // Confines the pointer to the area's client rectangle as it stands on the screen now (a drag
    // starts with the pointer inside it). The owner is what releases it.
    static void clipTo(const QWidget *area, const void *owner);
    // Frees the pointer when the owner's area is the one that holds it.
    static void release(const void *owner);
    // The screen rectangle the pointer is kept in; empty when it is free.
    static QRect clipRect();
    // A point in the widget's coordinates, moved onto the nearest point of the area when outside.
    static QPoint confined(const QWidget *widget, QPoint local);
};

} // namespace qiv::designer
