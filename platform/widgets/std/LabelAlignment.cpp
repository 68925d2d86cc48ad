/*
 * Translates between a label's Qt alignment flags and TAlignment, touching only the horizontal
 * part.
 */
#include "platform/widgets/std/LabelAlignment.h"

#include <QtWidgets/QLabel>

namespace qiv::controls {

TAlignment labelAlignment(const QLabel &label)
{
    const Qt::Alignment h = label.alignment() & Qt::AlignHorizontal_Mask;
    if (h & (Qt::AlignRight | Qt::AlignTrailing))
        return taRightJustify;
    if (h & Qt::AlignHCenter)
        return taCenter;
    // Justified text, or no horizontal flag at all, also reads as left.
    return taLeftJustify;
}

void setLabelAlignment(QLabel &label, TAlignment value)
{
    const Qt::Alignment h = value == taRightJustify ? Qt::AlignRight : value == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    // The old horizontal flags must go first, or two directions would be set together.
    label.setAlignment((label.alignment() & Qt::AlignVertical_Mask) | h);
}

} // namespace qiv::controls
