#pragma once

#include <QtCore/QPoint>

class QObject;
class QString;
class QWidget;

namespace qiv::vcl {
class ClassRegistry;
}

namespace qiv::designer {

// Widgets the designer puts among the designed controls for its own use (grab handles, the
// outline overlay): never written into a layout, never selected, never freed by a load.
void markDesignAid(QWidget *widget);
bool isDesignAid(const QObject *object);

// A control of the layout rather than an inner part of one: named, of a class the registry knows
// (what a layout writes), and no design aid.
bool isDesignedControl(const QWidget *widget, const qiv::vcl::ClassRegistry &registry);

// Whether new controls can be placed inside the control: the stage, panels, group boxes, scroll
// boxes, tab sheets, and any class that declares Q_CLASSINFO("AcceptsControls", "true"); a class
// that declares "false" takes none, whatever its base (the data navigator is a panel).
bool acceptsControls(const QWidget *control);

// A control's Caption (or Text, for the classes that have no Caption) that reads the name the
// control had follows it to its new name, as a control placed from a prototype shows "Button1"
// rather than the prototype's name. Any other caption stays.
void captionFollowsName(QObject *control, const QString &oldName);

// The point on the grid: each coordinate truncated (toward zero) to a whole number of steps; a
// step of 0 or less leaves it alone.
QPoint snapToGrid(QPoint p, int stepX, int stepY);

} // namespace qiv::designer
