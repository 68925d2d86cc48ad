#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace qiv::controls {

// TColor values as the VCL stores them: $00BBGGRR for an RGB colour, $80000000 + index for a
// system colour, which takes the application palette's colour of the same role.
QColor colorFromTColor(int value);
int tColorFromColor(const QColor &color);
// The VCL's name of a TColor value ("clBtnFace", "clRed"); empty when the value has none.
QString colorName(int value);
// A TColor typed as text: a colour name (any case), a decimal number, or "$" and hexadecimal
// digits; nothing for any other text.
std::optional<int> colorFromText(const QString &text);

} // namespace qiv::controls
