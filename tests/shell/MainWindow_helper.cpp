/*
 * Finds widgets and item positions in the main window for tests that drive it with the mouse and
 * keyboard. Whichever view is visible, items are looked up through the list.
 */
#include "tests/shell/MainWindow_helper.h"

#include "shell/mainwin/NodeIconView.h"
#include "shell/mainwin/TfmMain.h"

#include "core/TAdvDBItem.h"
#include "core/TCustomAdvDBListView.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace qiv::test {

QLineEdit *visibleEditor(QWidget *view)
{
    for (QLineEdit *editor : view->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

QToolButton *toolButton(QToolBar *bar, const QString &text)
{
    for (QToolButton *button : bar->findChildren<QToolButton *>())
        if (button->text() == text && button->isVisible())
            return button;
    // qFail() records the failure but does not leave the calling test, which goes on with a null
    // pointer.
    QTest::qFail(qPrintable(QStringLiteral("no button ") + text), __FILE__, __LINE__);
    return nullptr;
}

QAbstractItemView *shownListView(TfmMain &w)
{
    qiv::shell::NodeIconView *grid = qiv::shell::NodeIconView::of(*w.AdvDBListView1);
    return grid && grid->isVisible() ? static_cast<QAbstractItemView *>(grid) : w.AdvDBListView1;
}

QPoint itemCentre(TfmMain &w, int id)
{
    TAdvDBItem *item = w.AdvDBListView1->FindItem(id);
    if (!item)
        return QPoint();
    QAbstractItemView *view = shownListView(w);
    // The index comes from the list but is also used on the grid, so both must show the same
    // model. Scrolling first matters, as visualRect() depends on the scroll position.
    const QModelIndex index = w.AdvDBListView1->indexFromItem(item, 0);
    view->scrollTo(index);
    return view->visualRect(index).center();
}

} // namespace qiv::test
