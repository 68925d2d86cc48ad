#pragma once

#include <QtWidgets/QWidget>

namespace qiv::core {

// A report or chart window that came back from its tool: shown modally and freed when AShowForm
// (nullptr is returned then), else handed to the caller.
QWidget *showOrHandOver(QWidget *window, bool AShowForm);

// The error box of the report and chart cells, with the single Yes button they offer.
void showCellError(const QString &context, const QString &text);

} // namespace qiv::core
