/*
 * Applies a view style to the node list and keeps the chosen style as a property on the list
 * itself, so nodeListViewStyle can read it back and nothing is stored here. Where a NodeIconView
 * stands beside the list, the two picture styles show the grid and the others show the list, and
 * focus and scroll position move to the one shown.
 */
#include "shell/mainwin/NodeListStyle.h"

#include "shell/mainwin/NodeIconView.h"
#include "shell/mainwin/NodeKindImages.h"

#include "core/TCustomAdvDBListView.h"

#include <QtCore/QVariant>
#include <QtWidgets/QHeaderView>

namespace qiv::shell {

namespace {
const char *const kStyleProperty = "qivViewStyle";
} // namespace

void setNodeListViewStyle(TCustomAdvDBListView &list, TViewStyle style)
{
    const bool report = style == vsReport;
    list.setHeaderHidden(!report);
    list.setColumnHidden(1, !report);
    const int size = style == vsIcon ? largeImageSize(list.font()) : smallImageSize(list.font());
    list.setIconSize(QSize(size, size));
    list.setProperty(kStyleProperty, int(style));
    // The picture styles show the grid, where the window made one; the selection stays with the
    // list's items either way, and so does the focus.
    if (NodeIconView *grid = NodeIconView::of(list)) {
        const bool pictures = style == vsIcon || style == vsSmallIcon;
        // Read before the visibility changes below, because hiding a widget takes the focus from
        // it.
        const bool hadFocus = list.hasFocus() || grid->hasFocus();
        grid->setSelectionMode(list.selectionMode());
        if (pictures)
            grid->arrange(style == vsIcon);
        grid->setVisible(pictures);
        list.setVisible(!pictures);
        if (hadFocus)
            (pictures ? static_cast<QWidget *>(grid) : &list)->setFocus();
        const QModelIndex current = list.currentIndex();
        if (current.isValid())
            (pictures ? static_cast<QAbstractItemView *>(grid) : &list)->scrollTo(current);
    }
}

TViewStyle nodeListViewStyle(const TCustomAdvDBListView &list)
{
    const QVariant style = list.property(kStyleProperty);
    // A list that was never given a style counts as vsReport.
    return style.isValid() ? TViewStyle(style.toInt()) : vsReport;
}

} // namespace qiv::shell
