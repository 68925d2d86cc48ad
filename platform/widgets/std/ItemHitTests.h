#pragma once

#include <QtCore/QPoint>

#include <cstdint>

class QTabBar;
class QTreeWidget;
class QWidget;
class TTreeView;

// What lies at a point of a list view, a tree view or a row of tabs, as a set of THitTest bits.
// The point is in the control's own coordinates; outside the control it is above, below, to the
// left or to the right of it (two of these at a corner). An item's parts are taken from where the
// view draws them.
namespace qiv::controls {

enum HitTest : std::uint32_t {
    htAbove = 1u << 0,
    htBelow = 1u << 1,
    htNowhere = 1u << 2,
    htOnItem = 1u << 3,
    htOnButton = 1u << 4,
    htOnIcon = 1u << 5,
    htOnIndent = 1u << 6,
    htOnLabel = 1u << 7,
    htOnRight = 1u << 8,
    htOnStateIcon = 1u << 9,
    htToLeft = 1u << 10,
    htToRight = 1u << 11,
};

// A list view of the program's own (any tree widget of rows) has its caption and no pictures.
std::uint32_t listViewHitTests(QTreeWidget *view, QPoint at);
std::uint32_t treeViewHitTests(TTreeView *view, QPoint at);
// control: the tab or page control whose row of tabs is bar.
std::uint32_t tabHitTests(QWidget *control, QTabBar *bar, QPoint at);
// The one THitTests value scripts get for a set: its most particular member (a part of an item
// before the item, above or below before left or right), its number in the enumeration.
int mainHitTest(std::uint32_t bits);

} // namespace qiv::controls
