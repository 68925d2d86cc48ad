#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;

namespace qiv::test {

// Points the test program at the X display the test command starts (QIV_TEST_DISPLAY), before
// its application is made; false, with the reason said, when there is none.
bool useTestDisplay();

// Shows the window at the given place and then tells Qt, as a window manager does, that it stands
// at 0,0, where it does not: the notice a manager sends while a new frame still stands at the
// screen's corner leaves Qt so. The place it really stands at, or an empty rectangle when it could
// not be shown there or Qt could not be told.
QRect showThenClaimCorner(QWidget *window, const QPoint &at);

// Empty when a window that opened at `opened` stands over `owner` (its centre within it), else
// the two places in words for the failure.
QString notOver(const QRect &opened, const QRect &owner);

} // namespace qiv::test
