#pragma once

#include <QtCore/QPoint>
#include <QtCore/QString>

class QAbstractItemView;
class QLineEdit;
class QToolBar;
class QToolButton;
class QWidget;
class TfmMain;

namespace qiv::test {

// The caption editor open in a view; a closed one lingers hidden until it is deleted.
QLineEdit *visibleEditor(QWidget *view);
// The visible button of the bar with that text; the test fails without one.
QToolButton *toolButton(QToolBar *bar, const QString &text);
// The view that shows the main window's list items now (the list, or its picture grid), and
// where the item of a node id is in it (scrolled into view; a null point when there is none).
QAbstractItemView *shownListView(TfmMain &w);
QPoint itemCentre(TfmMain &w, int id);

} // namespace qiv::test
