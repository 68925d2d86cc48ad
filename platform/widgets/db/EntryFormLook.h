#pragma once

class QColor;
class QWidget;

namespace qiv::controls {

// The look of the read-only editors of generated entry forms: a pale background and black text.
void setEntryFormReadOnlyLook(QWidget *widget);

// The text colour of captions and view buttons on generated forms (the LableColor setting, which
// the program reads at start-up): a Windows colour value, blue in the high byte, red in the low
// one. Black until it is set.
void setEntryLabelColor(int windowsColor);
QColor entryLabelColor();

} // namespace qiv::controls
