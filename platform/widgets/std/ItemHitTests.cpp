/*
 * Works out which part of an item lies under a point, for lists, trees and tab rows. Each test
 * first settles points outside the control, then maps the point into the viewport or tab bar,
 * finds the item there and compares the point with the rectangles of its parts, the first match
 * deciding. The resulting bit set can be reduced to a single number by mainHitTest.
 */
#include "platform/widgets/std/ItemHitTests.h"

#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TTreeNodes.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyleOptionTab>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabBar>

#include <bit>

namespace qiv::controls {

namespace {

// The sides of the control the point lies beyond, 0 inside it.
std::uint32_t outside(const QWidget *control, QPoint at)
{
    // Width and height are already outside: in a 100 by 50 control, (100, -1) gives htAbove with
    // htToRight.
    std::uint32_t bits = 0;
    if (at.y() < 0)
        bits |= htAbove;
    else if (at.y() >= control->height())
        bits |= htBelow;
    if (at.x() < 0)
        bits |= htToLeft;
    else if (at.x() >= control->width())
        bits |= htToRight;
    return bits;
}

// The caption's extent in its cell, aligned as a plain item view aligns it.
QRect textExtent(const QWidget *view, const QRect &cell, const QString &text)
{
    const QFontMetrics metrics(view->font());
    // Qt's common style insets item text by this same margin, so the measured text lines up with
    // the drawn text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QRect extent = metrics.boundingRect(cell.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    // Long text can measure wider than its cell, so the extent is cut to what the cell can show.
    return extent.adjusted(-margin, 0, margin, 0).intersected(cell);
}

} // namespace

std::uint32_t listViewHitTests(QTreeWidget *view, QPoint at)
{
    if (const std::uint32_t beyond = outside(view, at))
        return beyond;
    const QPoint point = view->viewport()->mapFrom(view, at);
    QTreeWidgetItem *item = view->itemFromIndex(view->indexAt(point));
    // The viewport leaves out the header and scroll bars, so a point on those hits no item.
    if (!item || !view->viewport()->rect().contains(point))
        return htNowhere;
    auto *list = qobject_cast<TListView *>(view);
    TListView::ItemParts parts;
    // Only a TListView can report its parts; for another tree widget just the label is filled in,
    // from column 0.
    if (list)
        parts = list->itemParts(item);
    else
        parts.label = textExtent(view, view->visualRect(view->indexFromItem(item, 0)), item->text(0));
    // A check box is the item's state image, as the list shows it.
    if (parts.check.contains(point) || parts.state.contains(point))
        return htOnItem | htOnStateIcon;
    if (parts.icon.contains(point))
        return htOnItem | htOnIcon;
    if (parts.label.contains(point))
        return htOnItem | htOnLabel;
    // Beside the caption only a whole-row selection takes the point for the item.
    return list && list->RowSelect() && !list->iconStyle() ? htOnItem | htOnLabel : htNowhere;
}

std::uint32_t treeViewHitTests(TTreeView *view, QPoint at)
{
    if (const std::uint32_t beyond = outside(view, at))
        return beyond;
    const QPoint point = view->viewport()->mapFrom(view, at);
    // The row is looked up by height alone, at mid-width, so a point in the indentation or past
    // the caption still finds its node.
    const QModelIndex index = view->indexAt(QPoint(view->viewport()->width() / 2, point.y()));
    QTreeWidgetItem *item = view->itemFromIndex(index);
    if (!item || !view->viewport()->rect().contains(point))
        return htNowhere;
    const QRect cell = view->visualRect(index);
    if (point.x() < cell.left()) {
        // The last indentation step before the node holds its button, when it has one to show.
        const bool button = view->ShowButtons() && (item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
                            && (item->parent() || view->rootIsDecorated());
        // With the cell starting at 40 and an indentation of 20, x from 20 to 39 is the button and
        // anything less is indent. A node without a button gives indent throughout.
        return button && point.x() >= cell.left() - view->indentation() ? htOnButton : htOnIndent;
    }
    // The parts as the view's style places them in the cell: picture (a state image its left
    // part), then the caption.
    QStyleOptionViewItem option;
    // This option must describe the cell as it is painted, because the style computes the picture
    // and caption rectangles from it.
    option.initFrom(view);
    option.widget = view;
    option.rect = cell;
    option.font = view->font();
    option.text = item->text(0);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QImage picture = view->nodePicture(item, item->isSelected());
    if (!picture.isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = picture.size();
        option.icon = QIcon(QPixmap::fromImage(picture));
        const QRect pictureRect = view->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, view);
        TTreeNode *node = TTreeNodes::of(view)->nodeOf(item);
        const TImageList *states = view->StateImages();
        // With 16-wide state images in a 32-wide picture, the first 16 columns are the state icon
        // and the rest the icon. Without a state image the width is 0 and the whole picture is the
        // icon.
        const int stateWidth = states && !states->image(node->StateIndex()).isNull() ? qMin(states->Width(), picture.width()) : 0;
        if (point.x() >= pictureRect.left() && point.x() < pictureRect.left() + stateWidth)
            return htOnItem | htOnStateIcon;
        if (pictureRect.contains(point))
            return htOnItem | htOnIcon;
    }
    // Measured after the decoration is set, so the caption's area starts beyond the picture.
    const QRect label = textExtent(view, view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view), item->text(0));
    if (label.contains(point))
        return htOnItem | htOnLabel;
    // Whatever else remains in the row ends here, including the gap between picture and caption.
    return htOnRight;
}

std::uint32_t tabHitTests(QWidget *control, QTabBar *bar, QPoint at)
{
    if (const std::uint32_t beyond = outside(control, at))
        return beyond;
    const QPoint point = bar->mapFrom(control, at);
    const int index = bar->tabAt(point);
    if (index < 0)
        return htNowhere;
    // The style needs the tab's own rectangle, text, icon and shape to place the caption within
    // it.
    QStyleOptionTab option;
    option.initFrom(bar);
    option.rect = bar->tabRect(index);
    option.text = bar->tabText(index);
    option.icon = bar->tabIcon(index);
    option.iconSize = bar->iconSize();
    option.shape = bar->shape();
    const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
    // With an icon present, everything left of the text area counts as the icon, padding included.
    if (!option.icon.isNull() && point.x() < text.left())
        return htOnItem | htOnIcon;
    const QFontMetrics metrics(bar->font());
    const QRect label = metrics.boundingRect(text, Qt::AlignCenter, option.text);
    if (label.contains(point))
        return htOnItem | htOnLabel;
    // Padding around the caption belongs to the tab but to none of its parts.
    return htOnItem;
}

int mainHitTest(std::uint32_t bits)
{
    // The order decides: htOnItem with htOnLabel yields 7, the label's bit number, because the
    // label is tried before the item.
    for (const HitTest t : {htOnStateIcon, htOnIcon, htOnLabel, htOnButton, htOnIndent, htOnRight, htOnItem, htAbove,
                            htBelow, htToLeft, htToRight})
        if (bits & t)
            return std::countr_zero(std::uint32_t(t));
    // Reached for htNowhere alone and for an empty set; both give 2.
    return std::countr_zero(std::uint32_t(htNowhere));
}

} // namespace qiv::controls
