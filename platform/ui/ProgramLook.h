#pragma once

#include <QtGui/QFont>

namespace qiv::ui {

// The one font of the program: a CJK sans face that every Debian desktop can have
// (fonts-wqy-microhei), at the pixel size the forms were laid out for. Sizes of text-holding
// widgets come from its metrics, never from pixel widths written for another font.
QFont programFont();

// Gives the running application the program's font and its Chinese locale (day and month names,
// number formats). The program, the control gallery and every test program call it right after
// the application object is made, so that what a test measures is what a user sees.
// The Chinese faces of Windows that forms ask for by name ("宋体", "黑体") resolve to the program's
// face where they are not installed. Without a GUI application only the locale is set.
void applyProgramLook();

} // namespace qiv::ui
