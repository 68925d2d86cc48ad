#pragma once

#include <QtCore/QString>

class QLineEdit;

namespace qiv::ui {

// A line edit holds no more than its length; what a paste, a drop or typing brings beyond it is
// cut by Qt without a word. With the notice the user is told at the field, for a few seconds, that
// the text was cut and how long the field is.
void installCutInputNotice();

// The notice for one field, as the installed one gives it to every field the user enters.
void noticeCutInput(QLineEdit *edit);

// The text of the notice for a field of this length.
QString cutInputText(int maxLength);

} // namespace qiv::ui
