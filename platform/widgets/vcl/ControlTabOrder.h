#pragma once

class QWidget;

// The VCL's TabOrder of a control: its place among its parent's controls in the order Tab visits
// them, which is the creation order until a TabOrder moves one. Giving a place moves the control
// there (past the end: last) and the controls after it one place on; the window's focus chain
// follows, so Tab visits them in that order.
namespace qiv::controls {

// -1 for a control without a parent.
int tabOrderOf(QWidget *control);
void setTabOrderOf(QWidget *control, int place);

// Gives the component model these two, so that every windowed control publishes TabOrder and
// TabStop to streams, the inspector and scripts. Called once at start-up.
void installControlTabOrder();

} // namespace qiv::controls
