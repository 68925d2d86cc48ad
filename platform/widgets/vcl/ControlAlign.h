#pragma once

class QWidget;

// The VCL's Align and Anchors of a control. A control aligned to a side of its parent sits
// against that side across the whole room left by the controls aligned before it (top, bottom,
// left, right, in that order; among controls of one side by their position), and one aligned
// to the client fills what is left; anchors keep the distances of a control's anchored sides
// to its parent's when the parent changes size. The parent arranges its controls again whenever
// its size or an aligned control changes, unless alignment is disabled there.
namespace qiv::controls {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

int alignOf(const QWidget *control);
void setAlignOf(QWidget *control, int align);
// TAnchors as set bits; [akLeft, akTop] unless set otherwise.
int anchorsOf(const QWidget *control);
void setAnchorsOf(QWidget *control, int anchors);

// Arranges the parent's aligned controls now.
void realign(QWidget *parent);
// Between these the parent arranges nothing; they nest.
void disableAlign(QWidget *parent);
void enableAlign(QWidget *parent);

} // namespace qiv::controls
