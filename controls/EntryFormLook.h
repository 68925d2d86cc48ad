#pragma once

class QColor;
class QWidget;

namespace qiv::controls {

// The look of the read-only editors of generated entry forms: a pale background and black text.
void setEntryFormReadOnlyLook(QWidget *widget);

// The text colour of captions and view buttons on generated forms (the LableColor setting).
QColor entryLabelColor();

} // namespace qiv::controls
