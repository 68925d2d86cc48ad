// The list view's pictures, owner data, hot tracking, header dragging and the icon styles' own
#include "platform/ui/QtWork.h"
// layout with work areas. The rest of the view is in TComCtrls.cpp.
#include "platform/widgets/std/TComCtrls.h"

#include "platform/text/BuildSize.h"
#include "platform/widgets/std/ImageListViews.h"
#include "platform/widgets/std/TListItems.h"
#include "platform/widgets/std/TWorkAreas.h"
#include "platform/widgets/std/ViewItemsData.h"
#include "platform/text/ObjectHold.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// Where an item of an icon style stands (a QPoint in content coordinates), and whether OnData
// filled an owner-data row already.
constexpr int PositionRole = Qt::UserRole + 30;
// Set by fillRow and cleared by refillRows; a row without it is asked for its data when next
// shown.
constexpr int FilledRole = Qt::UserRole + 31;

// Draws each item with the picture its list view gives it, in the icon style above its caption,
// and underlines captions as the hot-track styles ask.
class ListItemDelegate : public QStyledItemDelegate
{
public:
    explicit ListItemDelegate(TListView *view) : QStyledItemDelegate(view), m_view(view) {}

    // Opens the protected initStyleOption to TListView::itemParts, so that parts are measured with
    // the same option that painting uses.
    void prepare(QStyleOptionViewItem *option, const QModelIndex &index) const { initStyleOption(option, index); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QTreeWidgetItem *item = m_view->itemFromIndex(index);
        // The row is filled before the base class reads the model, so the texts and images the
        // handler sets are already in this option.
        if (item && index.column() == 0) {
            const qiv::ui::QtWork asking("列表正在取项目的数据");
            m_view->fillRow(item);
        }
        QStyledItemDelegate::initStyleOption(option, index);
        if (!item || index.column() != 0)
            return;
        const int styles = m_view->HotTrackStyles();
        const bool hot = item == m_view->hotItem();
        // Bit 4 underlines the item under the pointer, bit 2 the items that are not under it; a
        // value of 6 underlines them all.
        if (m_view->HotTrack() && ((hot && (styles & 4)) || (!hot && (styles & 2))))
            option->font.setUnderline(true);
        if (m_view->ViewStyle() == TListView::vsIcon) {
            option->decorationPosition = QStyleOptionViewItem::Top;
            option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
            option->features |= QStyleOptionViewItem::WrapText;
        }
        qiv::controls::showPicture(option, m_view->itemPicture(item));
    }

private:
    TListView *m_view;
};

} // namespace

TListView::TListView(QWidget *parent) : QTreeWidget(parent)
{
    // A view does not take ownership of its delegate, so the delegate is made a child of the view.
    setItemDelegate(new ListItemDelegate(this));
    setRootIsDecorated(false);
    // Every column keeps the width it is given, the last one too.
    header()->setStretchLastSection(false);
    m_workAreas = new TWorkAreas(this);
    // Work areas can widen the scrolled content, so the scroll ranges are worked out again before
    // the repaint.
    m_workAreas->OnChange = [this] {
        updateGeometries();
        viewport()->update();
    };
    m_hoverTimer = new QTimer(this);
    m_hoverTimer->setSingleShot(true);
    // Fires once after the pointer has stayed on one item for the hover time and makes that item
    // current. The item and the switch are tested again, since either may have changed while the
    // timer ran.
    connect(m_hoverTimer, &QTimer::timeout, this, [this] {
        if (m_hotItem && m_hotTrack)
            setCurrentItem(m_hotItem);
    });
    connect(header(), &QHeaderView::sectionMoved, this, [this] {
        if (OnColumnDragged)
            qiv::ui::guarded(this, [&] { OnColumnDragged(this); });
    });
    // Goes through the setter so that the header and the scroll mode fit the starting style too.
    SetViewStyle(vsIcon);
    resize(250, 150);
}

void TListView::SetViewStyle(TViewStyle value)
{
    m_viewStyle = value;
    // The header shows in the report style alone, and there only while column headers are wanted.
    setHeaderHidden(value != vsReport || !m_showColumnHeaders);
    // The icon styles scroll by pixels over the places of their items; the others by rows.
    setVerticalScrollMode(iconStyle() ? ScrollPerPixel : ScrollPerItem);
    setIconSize(QSize());
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// Pictures

void TListView::SetLargeImages(TImageList *value)
{
    m_largeImages = value;
    watchImages(m_largeLink, value);
}

void TListView::SetSmallImages(TImageList *value)
{
    m_smallImages = value;
    watchImages(m_smallLink, value);
}

void TListView::SetStateImages(TImageList *value)
{
    m_stateImages = value;
    watchImages(m_stateLink, value);
}

// A change of a list repaints the items; the link to a list given up goes with it.
void TListView::watchImages(QPointer<TChangeLink> &link, TImageList *list)
{
    // Another list can bring another picture size, which sets the cell size and with it the scroll
    // range, so geometry is updated as well as the picture.
    qiv::controls::watchImageList(link, this, list, [this] {
        updateGeometries();
        viewport()->update();
    });
    setIconSize(QSize());
    updateGeometries();
    viewport()->update();
}

// The icon style takes the large pictures, every other style the small ones. The result is null
// while no list is set.
TImageList *TListView::shownImages() const { return m_viewStyle == vsIcon ? m_largeImages.data() : m_smallImages.data(); }

QImage TListView::itemPicture(QTreeWidgetItem *item)
{
    if (!item)
        return {};
    const TImageList *images = shownImages();
    const QImage picture = images ? images->image(qiv::controls::itemNumber(item, qiv::controls::ImageIndexRole)) : QImage();
    // The state image comes first and the item's picture after it; itemParts divides the drawn
    // rectangle in the same order.
    return qiv::controls::sideBySide(
        m_stateImages ? m_stateImages->image(qiv::controls::itemNumber(item, qiv::controls::StateIndexRole)) : QImage(), picture);
}

QSize TListView::pictureSize() const
{
    const TImageList *images = shownImages();
    // Without a list, a square of 32 or 16 pixels is assumed, so that cells keep a usable size.
    QSize size = images ? QSize(images->Width(), images->Height()) : (m_viewStyle == vsIcon ? QSize(32, 32) : QSize(16, 16));
    // The state image adds its width, and the taller of the two sets the height: 16 by 16 with a
    // state image of 16 by 18 gives 32 by 18.
    if (m_stateImages)
        size = QSize(size.width() + m_stateImages->Width(), qMax(size.height(), m_stateImages->Height()));
    return size;
}

// Works out where the parts of an item are drawn by asking the style with the delegate's own
// option. A null item, a child item or one without a visible rectangle gives empty parts.
TListView::ItemParts TListView::itemParts(QTreeWidgetItem *item)
{
    ItemParts parts;
    if (!item || item->parent())
        return parts;
    const QModelIndex index = indexFromItem(item, 0);
    // In an icon style the bounds are the item's cell, otherwise the whole row across the columns.
    parts.bounds = iconStyle() ? visualRect(index) : visualItemRect(item);
    if (parts.bounds.isEmpty())
        return parts;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // With some other delegate the option keeps no check box, picture or text, and those parts are
    // not found.
    if (auto *delegate = dynamic_cast<ListItemDelegate *>(itemDelegate()))
        delegate->prepare(&option, index);
    const QStyle *style = option.widget ? option.widget->style() : this->style();
    if (option.features & QStyleOptionViewItem::HasCheckIndicator)
        parts.check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    if (option.features & QStyleOptionViewItem::HasDecoration) {
        const QRect picture = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
        const bool hasState =
            m_stateImages && !m_stateImages->image(qiv::controls::itemNumber(item, qiv::controls::StateIndexRole)).isNull();
        const bool hasImage = shownImages()
                              && !shownImages()->image(qiv::controls::itemNumber(item, qiv::controls::ImageIndexRole)).isNull();
        // The picture drawn may hold both images side by side. If it is 48 wide and the state list
        // 16, the state part takes the left 16 and the icon the other 32; a state image alone
        // takes the whole width.
        const int stateWidth = hasState ? (hasImage ? m_stateImages->Width() : picture.width()) : 0;
        if (hasState)
            parts.state = QRect(picture.left(), picture.top(), stateWidth, picture.height());
        if (hasImage)
            parts.icon = picture.adjusted(stateWidth, 0, 0, 0);
    }
    // The caption's own extent within its cell, as the view aligns it.
    const QRect cell = style->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const QFontMetrics metrics(option.font);
    // The same inset that Qt's common style leaves on both sides of an item's text. It is taken
    // off before measuring and added back to the label.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    const QRect text = metrics.boundingRect(cell.adjusted(margin, 0, -margin, 0), int(option.displayAlignment) | Qt::TextWordWrap,
                                            option.text);
    parts.label = text.adjusted(-margin, 0, margin, 0).intersected(cell);
    // An empty caption still gets a narrow label, two margins wide, at the start of its cell.
    if (parts.label.isEmpty() && !cell.isEmpty())
        parts.label = QRect(cell.topLeft(), QSize(2 * margin, cell.height()));
    return parts;
}

// Owner data

void TListView::SetOwnerData(bool value)
{
    // Changing the mode empties the view, so setting the value already held must end here.
    if (m_ownerData == value)
        return;
    m_ownerData = value;
    // An owner-data view starts empty: the count alone says how many rows it shows, all of one
    // height, so that no row is asked for its data only to be measured.
    TListItems::of(this)->Clear();
    setUniformRowHeights(value);
}

// Asks the handler for a row's data once, until refillRows clears the mark. Child items, and views
// without owner data or a handler, are left alone.
void TListView::fillRow(QTreeWidgetItem *item)
{
    if (!m_ownerData || !OnData || !item || item->parent() || item->data(0, FilledRole).toBool())
        return;
    // The mark is set before the handler runs, because the handler may reach the same row through
    // TListItems::Item, which calls fillRow again; without the mark that would recurse.
    item->setData(0, FilledRole, true);
    // The row is being shown: the handler fills it but may not take it away.
    const qiv::text::ObjectHold::Handling handling(this, "OnData");
    qiv::ui::guarded(this, [&] { OnData(this, item); });
}

// Drops the marks only. The old texts stay until painting or an access by index asks the handler
// again. The range is cut to the rows there are: -3 to 100 on ten rows touches 0 to 9.
void TListView::refillRows(int first, int last)
{
    for (int i = qMax(0, first); i <= last && i < topLevelItemCount(); ++i)
        topLevelItem(i)->setData(0, FilledRole, QVariant());
    viewport()->update();
}

// Hot tracking, borders, header dragging, scroll bars and searching

void TListView::SetHotTrackStyles(int value)
{
    // Three bits count: 1 for the hand cursor, 2 to underline the other items, 4 to underline the
    // hot one. A value of 12 is kept as 4.
    m_hotTrackStyles = value & 7;
    viewport()->update();
}

void TListView::SetHotTrack(bool value)
{
    m_hotTrack = value;
    // Without tracking, Qt sends mouse moves only while a button is down. The viewport needs it as
    // well, since it is the widget under the pointer.
    setMouseTracking(value);
    viewport()->setMouseTracking(value);
    if (!value)
        m_hoverTimer->stop();
}

void TListView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeWidget::mouseMoveEvent(event);
    if (!m_hotTrack)
        return;
    QTreeWidgetItem *hot = itemFromIndex(indexAt(event->position().toPoint()));
    // Acts only when the item under the pointer changes, so the hover time runs from entering an
    // item and small moves within it do not restart it.
    if (hot != m_hotItem) {
        m_hotItem = hot;
        viewport()->setCursor(hot && (m_hotTrackStyles & 1) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
        // A negative hover time stands for the system's double-click interval. Starting a running
        // timer restarts it for the new item.
        if (hot)
            m_hoverTimer->start(m_hoverTime >= 0 ? m_hoverTime : QApplication::doubleClickInterval());
        else
            m_hoverTimer->stop();
    }
}

void TListView::leaveEvent(QEvent *event)
{
    QTreeWidget::leaveEvent(event);
    // Stopped so that an item the pointer has already left does not become current.
    m_hoverTimer->stop();
    if (m_hotItem) {
        m_hotItem = nullptr;
        viewport()->unsetCursor();
        viewport()->update();
    }
}

void TListView::SetBorderWidth(int value)
{
    qiv::text::checkControlExtent(value, "边框宽度");
    // Only the value is kept here; updateGeometries turns it into viewport margins.
    m_borderWidth = qMax(0, value);
    updateGeometries();
}

void TListView::SetFullDrag(bool value)
{
    m_fullDrag = value;
    header()->setSectionsMovable(value);
    // Qt has a separate switch for the first section, so both are set.
    header()->setFirstSectionMovable(value);
}

void TListView::SetFlatScrollBars(bool value)
{
    m_flatScrollBars = value;
    // Flat bars: a plain groove and handle, without arrow buttons or shading.
    const QString flat = QStringLiteral("QScrollBar { border: none; background: palette(base); }"
                                        "QScrollBar::handle { background: palette(mid); border: none; }"
                                        "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }");
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        bar->setStyleSheet(value ? flat : QString());
}

QString TListView::searchString() const
{
    // The typed text counts only while the last key is recent. With an interval of 400 ms, a key
    // at 1000 still counts at 1300, but at 1500 the result is empty, although the old text is kept
    // until the next key.
    const bool going = QDateTime::currentMSecsSinceEpoch() - m_searchTime <= QApplication::keyboardInputInterval();
    return going ? m_searchString : QString();
}

void TListView::keyboardSearch(const QString &search)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Uses the same interval as searchString: keys typed quickly add up, "a" then "b" searching
    // for "ab", and a longer pause starts anew.
    if (now - m_searchTime > QApplication::keyboardInputInterval())
        m_searchString.clear();
    m_searchTime = now;
    m_searchString += search;
    // The base class collects typed keys itself, so it gets just the new ones and not the
    // collected text.
    if (!m_ownerData || !OnDataFind) {
        QTreeWidget::keyboardSearch(search);
        return;
    }
    // Stays -1 if the handler finds nothing. topLevelItem gives null for that and for any number
    // out of range, and the current item then stays.
    int index = -1;
    const int start = currentIndex().isValid() ? currentIndex().row() : 0;
    qiv::ui::guarded(this, [&] { OnDataFind(this, m_searchString, start, true, index); });
    if (QTreeWidgetItem *found = topLevelItem(index))
        setCurrentItem(found);
}

// Icon styles and work areas

QSize TListView::cellSize() const
{
    const QFontMetrics metrics(font());
    const QSize picture = pictureSize();
    if (m_viewStyle == vsIcon)
        return QSize(qMax(picture.width() + 8, metrics.averageCharWidth() * 12), picture.height() + 2 * metrics.height() + 8);
    // The caption stands beside the picture, with room for 16 average characters: a 16 by 16
    // picture and the same font give 136 by 20.
    return QSize(picture.width() + 8 + metrics.averageCharWidth() * 16, qMax(picture.height(), metrics.height()) + 4);
}

// The distance from content to viewport coordinates: item places and work areas are kept in
// content coordinates and shifted by this for drawing and hit testing.
QPoint TListView::scrollOffset() const { return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()); }

// Where areas overlap, the one with the lowest index wins. -1 means the point is in none.
int TListView::workAreaAt(QPoint position) const
{
    for (int i = 0; i < m_workAreas->Count(); ++i)
        if (m_workAreas->Items(i)->Rect().contains(position))
            return i;
    return -1;
}

QPoint TListView::itemPosition(QTreeWidgetItem *item)
{
    if (!item)
        return {};
    // One item without a place makes every unplaced item get one, in row order, so the result does
    // not depend on which item is asked for first.
    if (!item->data(0, PositionRole).isValid())
        placeUnplaced();
    return item->data(0, PositionRole).toPoint();
}

void TListView::setItemPosition(QTreeWidgetItem *item, QPoint position)
{
    // All unplaced items settle first, this one included, so the move does not change which cells
    // the others get.
    placeUnplaced();
    item->setData(0, PositionRole, position);
    updateGeometries();
    viewport()->update();
}

// Items without a place take the free cells of the first work area (of the whole view without
// work areas), row by row.
void TListView::placeUnplaced()
{
    const QSize cell = cellSize();
    // Without work areas the height is just a large number; the placing below uses only the corner
    // and the width, and rows go down as far as needed.
    const QRect area = m_workAreas->Count() > 0 ? m_workAreas->Items(0)->Rect()
                                                : QRect(QPoint(0, 0), QSize(qMax(viewport()->width(), cell.width()), 1 << 24));
    // At least one column, even if the area is narrower than a cell.
    const int columns = qMax(1, area.width() / cell.width());
    // Cells by their corner, x in the high half.
    const auto key = [](QPoint p) { return (qint64(p.x()) << 32) ^ quint32(p.y()); };
    QSet<qint64> taken;
    QList<QTreeWidgetItem *> unplaced;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        const QVariant at = item->data(0, PositionRole);
        // Places are compared by exact corner, so an item that stands between two cells blocks
        // neither.
        if (at.isValid())
            taken.insert(key(at.toPoint()));
        else
            unplaced << item;
    }
    // Runs on across all the items, so each search starts after the cell last given out.
    int slot = 0;
    for (QTreeWidgetItem *item : unplaced) {
        QPoint at;
        do {
            // Slots count along the rows: with 3 columns and cells of 84 by 70, slot 4 is column 1
            // of row 1, at (84, 70) from the corner.
            at = area.topLeft() + QPoint((slot % columns) * cell.width(), (slot / columns) * cell.height());
            ++slot;
        } while (taken.contains(key(at)));
        taken.insert(key(at));
        item->setData(0, PositionRole, at);
    }
}

QRect TListView::iconCell(QTreeWidgetItem *item) const
{
    // An item without a place gets a cell at the origin, so callers either place it first, as
    // visualRect does, or skip it, as updateGeometries does.
    const QVariant at = item->data(0, PositionRole);
    return QRect(at.isValid() ? at.toPoint() : QPoint(), cellSize());
}

void TListView::Arrange(int code)
{
    if (!iconStyle())
        return;
    // Sorting into areas and snapping both read the stored place, so every item must have one by
    // now.
    placeUnplaced();
    const QSize cell = cellSize();
    // Each work area lines up the items that stand in it; items outside every area go to the
    // first one.
    const int areas = qMax(1, m_workAreas->Count());
    QList<QList<QTreeWidgetItem *>> members(areas);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        // workAreaAt gives -1 outside every area, which becomes 0. Without work areas all items
        // land in this one list, in row order.
        members[qMax(0, workAreaAt(item->data(0, PositionRole).toPoint()))] << item;
    }
    for (int a = 0; a < areas; ++a) {
        const QRect area = m_workAreas->Count() > 0 ? m_workAreas->Items(a)->Rect() : viewport()->rect();
        const int columns = qMax(1, area.width() / cell.width());
        const int rows = qMax(1, area.height() / cell.height());
        for (int k = 0; k < members[a].size(); ++k) {
            QTreeWidgetItem *item = members[a][k];
            QPoint at;
            switch (code) {
            case 0: // arAlignBottom: rows from the bottom up
                // Rows are counted from the last that fits. With 3 rows and 2 columns, item 3 goes
                // to column 1 and row 3 - 1 - 1 = 1.
                at = QPoint(area.left() + (k % columns) * cell.width(), area.top() + (rows - 1 - k / columns) * cell.height());
                break;
            case 1: // arAlignLeft: columns from the left
                // Each column is filled before the next: with 3 rows, item 4 goes to column 1, row
                // 1.
                at = QPoint(area.left() + (k / rows) * cell.width(), area.top() + (k % rows) * cell.height());
                break;
            case 2: // arAlignRight: columns from the right
                // The same order mirrored: with 4 columns, the second group of items stands in
                // column 2.
                at = QPoint(area.left() + (columns - 1 - k / rows) * cell.width(), area.top() + (k % rows) * cell.height());
                break;
            case 5: { // arSnapToGrid: each item to the nearest cell of its area
                // Rounds the distance from the area's corner to whole cells. With cells 84 wide,
                // 130 gives (130 + 42) / 84 = 2, so x becomes 168. Places left of or above the
                // area go to its first column or row.
                const QPoint from = item->data(0, PositionRole).toPoint() - area.topLeft();
                at = area.topLeft()
                     + QPoint(qMax(0, (from.x() + cell.width() / 2) / cell.width()) * cell.width(),
                              qMax(0, (from.y() + cell.height() / 2) / cell.height()) * cell.height());
                break;
            }
            default: // arAlignTop, arDefault: rows from the top
                at = QPoint(area.left() + (k % columns) * cell.width(), area.top() + (k / columns) * cell.height());
            }
            item->setData(0, PositionRole, at);
        }
    }
    updateGeometries();
    viewport()->update();
}

void TListView::SetShowWorkAreas(bool value)
{
    m_showWorkAreas = value;
    viewport()->update();
}

QRect TListView::visualRect(const QModelIndex &index) const
{
    if (!iconStyle() || !index.isValid())
        return QTreeWidget::visualRect(index);
    // An icon style shows nothing but column 0 of the top-level rows, so other indexes have no
    // rectangle.
    if (index.column() != 0 || index.parent().isValid())
        return {};
    QTreeWidgetItem *item = itemFromIndex(index);
    // New rows get their place the first time their rectangle is asked for. This method is const
    // in Qt, hence the cast.
    if (!item->data(0, PositionRole).isValid())
        const_cast<TListView *>(this)->placeUnplaced();
    // Turns content coordinates into viewport coordinates: a cell at (168, 70) in a view scrolled
    // down by 50 is at (168, 20).
    return iconCell(item).translated(-scrollOffset());
}

QModelIndex TListView::indexAt(const QPoint &point) const
{
    if (!iconStyle())
        return QTreeWidget::indexAt(point);
    // The item drawn last lies on top.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        const QModelIndex index = indexFromItem(topLevelItem(i), 0);
        if (visualRect(index).contains(point))
            return index;
    }
    return {};
}

void TListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!iconStyle()) {
        QTreeWidget::scrollTo(index, hint);
        return;
    }
    const QRect rect = visualRect(index);
    if (rect.isEmpty() || viewport()->rect().contains(rect))
        return;
    const QRect area = viewport()->rect();
    // A cell wider than the viewport is lined up by its left edge. Otherwise the bar moves by just
    // what is cut off: in a viewport 250 wide, a right edge at 300 moves it by 300 - 249 = 51.
    if (rect.left() < area.left() || rect.width() > area.width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + rect.left());
    else if (rect.right() > area.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + rect.right() - area.right());
    if (rect.top() < area.top() || rect.height() > area.height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.top());
    else if (rect.bottom() > area.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.bottom() - area.bottom());
}

void TListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!iconStyle()) {
        QTreeWidget::setSelection(rect, command);
        return;
    }
    QItemSelection selection;
    // A band dragged up or to the left can have a negative size, which is turned round before it
    // is compared with the cells.
    const QRect band = rect.normalized();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QModelIndex index = indexFromItem(topLevelItem(i), 0);
        if (visualRect(index).intersects(band))
            selection.select(index, index);
    }
    selectionModel()->select(selection, command);
}

QRegion TListView::visualRegionForSelection(const QItemSelection &selection) const
{
    if (!iconStyle())
        return QTreeWidget::visualRegionForSelection(selection);
    QRegion region;
    // Indexes of other columns have an empty rectangle in an icon style and add nothing.
    for (const QModelIndex &index : selection.indexes())
        region += visualRect(index);
    return region;
}

// The viewport keeps BorderWidth pixels from the frame; the icon styles scroll over the places
// of their items and work areas.
void TListView::updateGeometries()
{
    // The base class sets margins and scroll bars for its own row layout, so it runs first and the
    // values below replace them.
    QTreeWidget::updateGeometries();
    const int top = header()->isHidden() ? 0 : header()->sizeHint().height();
    // Set only when they differ, because new margins resize the viewport and that can lead back
    // into this method.
    if (viewportMargins() != QMargins(m_borderWidth, top + m_borderWidth, m_borderWidth, m_borderWidth))
        setViewportMargins(m_borderWidth, top + m_borderWidth, m_borderWidth, m_borderWidth);
    if (!iconStyle())
        return;
    QRect content;
    // Items without a place are left out here; giving them one is left to visualRect and
    // itemPosition.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, PositionRole).isValid())
            content |= iconCell(topLevelItem(i));
    if (m_showWorkAreas)
        for (int i = 0; i < m_workAreas->Count(); ++i)
            content |= m_workAreas->Items(i)->Rect();
    const QSize area = viewport()->size();
    // QRect::right() is the last pixel inside, hence the + 1: content up to 335 in a viewport 250
    // wide gives a range of 0 to 86. Content that fits gives 0, so there is nothing to scroll.
    horizontalScrollBar()->setRange(0, qMax(0, content.right() + 1 - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, qMax(0, content.bottom() + 1 - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    // One step moves a quarter of a cell, 17 pixels for a height of 70, and at least one pixel.
    verticalScrollBar()->setSingleStep(qMax(1, cellSize().height() / 4));
}

void TListView::paintEvent(QPaintEvent *event)
{
    if (m_ownerData && OnDataHint && topLevelItemCount() > 0) {
        // Tell the range about to be drawn before the rows ask for their data one by one.
        int first = -1, last = -1;
        if (iconStyle()) {
            // Places need not follow the row order, so the range runs from the first to the last
            // row that touches the painted area and may include rows outside it.
            for (int i = 0; i < topLevelItemCount(); ++i) {
                if (!visualRect(indexFromItem(topLevelItem(i), 0)).intersects(event->rect()))
                    continue;
                if (first < 0)
                    first = i;
                last = i;
            }
        } else {
            const QRect area = event->rect();
            const QModelIndex top = indexAt(QPoint(area.left() + 1, area.top()));
            const QModelIndex bottom = indexAt(QPoint(area.left() + 1, area.bottom()));
            first = top.isValid() ? top.row() : -1;
            // No row at the bottom edge means that the rows end above it, so the range goes up to
            // the last one.
            last = bottom.isValid() ? bottom.row() : topLevelItemCount() - 1;
        }
        // The hint is given only if some row in the range still lacks its data; repainting filled
        // rows does not call the handler again.
        bool unfilled = false;
        for (int i = qMax(0, first); first >= 0 && i <= last && !unfilled; ++i)
            unfilled = !topLevelItem(i)->data(0, FilledRole).toBool();
        if (unfilled)
            qiv::ui::guarded(this, [&] { OnDataHint(this, first, last); });
    }
    if (!iconStyle()) {
        QTreeWidget::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    if (m_showWorkAreas) {
        // Each work area as a dotted frame with its name in its top left corner.
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        for (int i = 0; i < m_workAreas->Count(); ++i) {
            const TWorkArea *area = m_workAreas->Items(i);
            const QRect rect = area->Rect().translated(-scrollOffset());
            // drawRect draws its right and bottom lines one pixel past the rectangle's size, so it
            // is made one smaller to stay inside the area.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            painter.drawText(rect.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop, area->DisplayName());
        }
    }
    const QModelIndex current = currentIndex();
    // Later rows are painted over earlier ones; indexAt searches from the last row back to match.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QModelIndex index = indexFromItem(topLevelItem(i), 0);
        const QRect rect = visualRect(index);
        if (!rect.intersects(event->rect()))
            continue;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = rect;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        if (topLevelItem(i) == m_hotItem)
            option.state |= QStyle::State_MouseOver;
        // The delegate's paint calls its initStyleOption, which fills an owner-data row and adds
        // the picture, so the option here needs just the rectangle and the states.
        itemDelegate()->paint(&painter, option, index);
    }
}
