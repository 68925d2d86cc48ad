#pragma once

class QLineEdit;

namespace qiv::ui {

// The edit hides what is typed, each character shown as "*" whatever the style would draw, as every
// password field of the program does.
void echoAsStars(QLineEdit *edit);

} // namespace qiv::ui
