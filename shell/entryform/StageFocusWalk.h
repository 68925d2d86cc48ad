#pragma once

#include <QtCore/QList>

class QWidget;

namespace qiv::shell {

// The controls of a form page that Enter walks through: every enabled, shown control inside the
// page that takes the focus, labels left out, in the order the focus goes round. Tab stops do not
// matter: a control that Tab passes over is still walked.
QList<QWidget *> walkableControls(QWidget *page);

// The index of the walked control that is or holds the focus widget; -1 when none does.
int walkIndexOf(const QList<QWidget *> &controls, const QWidget *focus);

} // namespace qiv::shell
