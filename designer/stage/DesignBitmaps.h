#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace qiv::designer {

// The designer's own bitmaps, by resource name (any case): "ARROWBUTTON" (the palette's selection
// tool), "TCOMPONENT" (a control class without a picture of its own) and one picture per class of
// the palette's prototypes under the class name ("TEDIT"): a small drawing of the control, with a
// database mark for the data-aware classes and a frame for the skinned ones. A null image for any
// other name.
QImage designBitmap(const QString &name);
// The classes that have a picture of their own.
QStringList designBitmapClasses();
// The bitmap drawn on a button's face colour, as a glyph keeps it (a glyph has no alpha channel).
QImage glyphOnFace(const QImage &bitmap, const QColor &face);

} // namespace qiv::designer
