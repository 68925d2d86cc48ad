#pragma once

#include "platform/widgets/db/GridTypes.h"

class QLabel;

namespace qiv::controls {

// The Alignment of a label-like control: the horizontal part of its Qt alignment, written by
// name in layouts ("taRightJustify"). Setting it keeps the vertical part (the label's Layout).
TAlignment labelAlignment(const QLabel &label);
void setLabelAlignment(QLabel &label, TAlignment value);

} // namespace qiv::controls
