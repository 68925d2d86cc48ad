#pragma once

#include <QtGui/QColor>

namespace qiv::controls {

// TColor values as the VCL stores them: $00BBGGRR for an RGB colour, $80000000 + index for a
// system colour, which takes the application palette's colour of the same role.
QColor colorFromTColor(int value);
int tColorFromColor(const QColor &color);

} // namespace qiv::controls
