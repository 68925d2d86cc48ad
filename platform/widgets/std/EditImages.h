#pragma once

#include <QtCore/QString>
#include <QtGui/QPixmap>

namespace qiv::controls {

// Makes the edits' resources (the "arrow" and "ellipsis" glyphs, the confirm glyph and the
// date/time panel layout "DCM_DATETIMEEDIT") reachable under ":/controls/"; safe to call often.
void initEditResources();
// A glyph by resource name ("arrow", "ellipsis"); a null pixmap for a name that is not there.
QPixmap editGlyph(const QString &name);

} // namespace qiv::controls
