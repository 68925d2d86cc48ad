#pragma once

class QWidget;

namespace qiv::controls {

// The look of the read-only editors of generated entry forms: a pale background and black text.
void setEntryFormReadOnlyLook(QWidget *widget);

} // namespace qiv::controls
