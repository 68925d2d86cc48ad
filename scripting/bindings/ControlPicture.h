#pragma once

#include <QtGui/QImage>

class QWidget;

namespace qiv::scripting {

// What a control or a window shows now, as an image, at most as large as one call may build: a
// window far larger than the screen (a script may make one) is refused in words before its
// picture takes the memory. The size checked is the one the picture is made at, after the layout
// that taking a picture runs first.
QImage controlPicture(QWidget *w);

} // namespace qiv::scripting
