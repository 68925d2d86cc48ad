#pragma once

#include "platform/pascal/NativeCall.h"

// The list views' members that reach their icon layout, owner data, hit tests and work areas, and
// the hit tests of tree views and tab controls, for the ComCtrls area's tables.
namespace qiv::scripting::listview {

void hitTests(pascal::NativeCall &c);
void treeHitTests(pascal::NativeCall &c);
void tabHitTests(pascal::NativeCall &c);
void arrange(pascal::NativeCall &c);
void findData(pascal::NativeCall &c);
void findCaption(pascal::NativeCall &c);
void searchString(pascal::NativeCall &c);
void hotTrackStyles(pascal::NativeCall &c);
void setHotTrackStyles(pascal::NativeCall &c);
void workAreas(pascal::NativeCall &c);
void workAreasDelete(pascal::NativeCall &c);
void itemLeft(pascal::NativeCall &c);
void itemSetLeft(pascal::NativeCall &c);
void itemTop(pascal::NativeCall &c);
void itemSetTop(pascal::NativeCall &c);
void columnCreate(pascal::NativeCall &c);
// ParentBiDiMode: whether the control takes its reading order from its parent.
void parentBiDiMode(pascal::NativeCall &c);
void setParentBiDiMode(pascal::NativeCall &c);

} // namespace qiv::scripting::listview
