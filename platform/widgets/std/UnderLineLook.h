#pragma once

class QLineEdit;
class QKeyEvent;
class TDataSet;

namespace qiv::controls {

// The look of the system's data-aware edits: underlined, they have no border and the parent's
// colour and draw a line near their bottom edge; otherwise a flat single border on white.
void setUnderLineLook(QLineEdit *edit, bool underLine);
// Draws the underline lineFromBottom pixels above the bottom edge, from x 0 to width - 2.
void paintUnderLine(QLineEdit *edit, int lineFromBottom);

// Page Down / Page Up move the data set to the next / previous record, with Ctrl to the last /
// first; a next or previous move that ends at the end or the beginning beeps. Returns whether the
// key was a page key and the data set moved or beeped.
bool pageThroughRecords(TDataSet *dataSet, const QKeyEvent *event);

} // namespace qiv::controls
