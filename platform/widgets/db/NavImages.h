#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

namespace qiv::controls {

// The check-box bitmaps and navigator glyphs that these controls draw, by resource name (the
// name is matched without regard to case). A null image for a name that is not there.
QImage navImage(const QString &name);

} // namespace qiv::controls
