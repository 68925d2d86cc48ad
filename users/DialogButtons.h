#pragma once

#include <QtCore/QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace qiv::users {

// The buttons of the administration dialogs, named as their forms name them.
QPushButton *makeButton(const QString &text, const char *name, QWidget *parent);
// A flat tool-bar button whose text is also its hint.
QToolButton *makeToolButton(const QString &text, const char *name, QWidget *parent);

} // namespace qiv::users
