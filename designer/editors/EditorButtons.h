#pragma once

#include <QtCore/QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The buttons of the designer's editors: never the default of the dialog unless made so, so a
// Return in a memo or a field does not end the dialog.
namespace qiv::designer {

QPushButton *editorButton(QWidget *owner, const QString &text, const char *name);
// A row with the first buttons at the left and the others at the right.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right);

} // namespace qiv::designer
