/*
 * Builds tree and list views, a status bar, page and tab controls and a few plain bars on Qt
 * widgets. The tree view turns Qt's signals and overrides into events whose handlers can refuse a
 * move, a collapse or an edit, and it holds back selection reports while a handler or a removal is
 * running. The page control keeps its own ordered list of sheets and rebuilds the tabs from it, so
 * page and tab indexes can differ. Status panels register with a collection that belongs to the
 * bar. Tree nodes, list items and panels are stored through a writer and restored through a
 * reader.
 */
#include "platform/widgets/std/TComCtrls.h"

#include "platform/ui/QtWork.h"
#include "platform/text/BuildSize.h"
#include "platform/widgets/vcl/ControlAlign.h"
#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/EInvalidOperation.h"

#include "platform/widgets/std/EditorItem.h"
#include "platform/widgets/std/ImageListViews.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/widgets/std/ViewItemsData.h"
#include "platform/ui/Guarded.h"
#include "platform/text/ObjectHold.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <algorithm>
#include <utility>

#include <QtCore/QScopedValueRollback>
#include <QtCore/QSet>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>

// TAnimate

TAnimate::TAnimate(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    resize(100, 80);
}

// TTreeView

namespace {
// Draws each node with the picture its tree view gives it.
class TreeNodeDelegate : public QStyledItemDelegate
{
public:
    explicit TreeNodeDelegate(TTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const qiv::ui::QtWork asking("树正在取节点的图片");
        qiv::controls::showPicture(
            option, m_view->nodePicture(m_view->itemFromIndex(index), option->state & QStyle::State_Selected));
    }

private:
    TTreeView *m_view;
};
} // namespace

TTreeView::TTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setItemDelegate(new TreeNodeDelegate(this));
    setHeaderHidden(true);
    setIndentation(19);
    resize(121, 97);
    m_changeTimer = new QTimer(this);
    m_changeTimer->setSingleShot(true);
    connect(m_changeTimer, &QTimer::timeout, this, [this] { changed(currentItem()); });
    // With a delay, each move restarts the single-shot timer, so only the node that is current
    // when it runs out is reported: going through A, B and C quickly gives one OnChange, for C.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_changeDelay > 0)
            m_changeTimer->start(m_changeDelay);
        else
            changed(current);
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (OnExpanded)
            qiv::ui::guarded(this, [&] { OnExpanded(this, TTreeNodes::of(this)->nodeOf(item)); });
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (m_recollapsing)
            return;
        if (OnCollapsing) {
            // The view collapses first; the handler sees the node as it was and may keep it open.
            const QSignalBlocker quiet(this);
            // The view's signals are blocked in this block, so opening the node and closing it
            // again does not come back into the expand and collapse handlers.
            item->setExpanded(true);
            bool allow = true;
            const qiv::text::ObjectHold::Handling handling(this, "OnCollapsing");
            // A handler that fails counts as a refusal: the node stays open and OnCollapsed is not
            // called.
            if (!qiv::ui::guarded(this, [&] { OnCollapsing(this, TTreeNodes::of(this)->nodeOf(item), allow); }) || !allow)
                return;
            item->setExpanded(false);
        }
        if (OnCollapsed)
            qiv::ui::guarded(this, [&] { OnCollapsed(this, TTreeNodes::of(this)->nodeOf(item)); });
    });
}

// Reports the current node, and goes on reporting while handlers move it. If the handler for A
// selects B, the nested call only marks the change as pending; the loop then sees B as current and
// not yet told, and reports it. If the handler for B goes back to A, the loop ends, as A was told
// already.
void TTreeView::changed(QTreeWidgetItem *current)
{
    // During a removal the current node can change several times, so the report waits for
    // endRemoval.
    if (m_inChange || m_removing > 0) {
        m_changePending = true;
        return;
    }
    const QScopedValueRollback inChange(m_inChange, true);
    const qiv::text::ObjectHold hold(this);
    // Each node is told once: a handler that keeps moving the selection between the same nodes
    // ends, as one that deletes each node it is told of ends with the tree empty.
    QSet<QTreeWidgetItem *> told;
    for (;;) {
        m_changePending = false;
        told.insert(current);
        if (OnChange && !qiv::ui::guarded(this, [&] { OnChange(this, TTreeNodes::of(this)->nodeOf(current)); }))
            return;
        if (qiv::text::ObjectHold::isFreed(this))
            return;
        // Expands only if the handler left this node current; otherwise the next round deals with
        // the new one.
        if (m_autoExpand && current == currentItem() && current)
            current->setExpanded(true);
        if (!m_changePending || told.contains(currentItem()))
            return;
        current = currentItem();
    }
}

void TTreeView::endRemoval()
{
    // Removals can nest, and m_removing counts them: with two open, the first end brings it to 1
    // and returns, and the second reports the change if one is pending.
    if (--m_removing > 0 || !m_changePending)
        return;
    m_changePending = false;
    // Calling changed here would only mark the change again, so the flag is set for the loop that
    // is already running.
    if (m_inChange) // the handler that removed is told when it returns
        m_changePending = true;
    else
        changed(currentItem());
}

void TTreeView::SetBorderWidth(int value)
{
    qiv::text::checkControlExtent(value, "边框宽度");
    m_borderWidth = qMax(0, value);
    updateGeometries();
}

// The tree view sets its viewport margins for its header each time; the border goes around both.
void TTreeView::updateGeometries()
{
    QTreeWidget::updateGeometries();
    const int top = header()->isHidden() ? 0 : header()->sizeHint().height();
    // Setting margins lays out the viewport, which can lead back here; the comparison ends that
    // round. A border of 2 under a visible header 20 high gives a top margin of 22 and 2 on the
    // other sides.
    if (viewportMargins() != QMargins(m_borderWidth, top + m_borderWidth, m_borderWidth, m_borderWidth))
        setViewportMargins(m_borderWidth, top + m_borderWidth, m_borderWidth, m_borderWidth);
}

void TTreeView::SetImages(TImageList *value)
{
    m_images = value;
    watchImages(m_imagesLink, value);
}

void TTreeView::SetStateImages(TImageList *value)
{
    m_stateImages = value;
    watchImages(m_stateImagesLink, value);
}

// A change of a list repaints the nodes; the link to a list given up goes with it.
void TTreeView::watchImages(QPointer<TChangeLink> &link, TImageList *list)
{
    qiv::controls::watchImageList(link, this, list, [this] { viewport()->update(); });
    setIconSize(QSize());
}

// Puts the node's state picture beside its image, and is called for each node as it is drawn. The
// image index events run only when there is an image list, so a tree with state images alone does
// not raise them. A failing handler does not stop the drawing; the node is shown with the indexes
// it has then.
QImage TTreeView::nodePicture(QTreeWidgetItem *item, bool selected)
{
    if (!item || (!m_images && !m_stateImages))
        return {};
    TTreeNode *node = TTreeNodes::of(this)->nodeOf(item);
    QImage picture;
    if (m_images) {
        // The node is painted from what they set.
        if (OnGetImageIndex) {
            const qiv::text::ObjectHold::Handling handling(this, "OnGetImageIndex");
            qiv::ui::guarded(this, [&] { OnGetImageIndex(this, node); });
        }
        if (selected && OnGetSelectedIndex) {
            const qiv::text::ObjectHold::Handling handling(this, "OnGetSelectedIndex");
            qiv::ui::guarded(this, [&] { OnGetSelectedIndex(this, node); });
        }
        // A negative SelectedIndex falls back to the normal image: with ImageIndex 3 and
        // SelectedIndex -1 a selected node shows image 3, and with SelectedIndex 5 it shows image
        // 5 while selected.
        picture = m_images->image(selected && node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex());
    }
    return qiv::controls::sideBySide(m_stateImages ? m_stateImages->image(node->StateIndex()) : QImage(), picture);
}

// A click or a key that would move the selection asks OnChanging first; a refused move leaves
// the current node and the selection as they were. A click on a node's button only opens or
// closes it.
void TTreeView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // A node's rectangle starts after its indentation, so a press on its row left of that is in
    // the branch area. With root buttons shown and nothing scrolled, x = 10 on a top-level node is
    // left of its start at 19.
    const bool onButton = at.isValid() && event->position().x() < visualRect(at).left();
    if (!onButton && !allowsChangeTo(itemFromIndex(at))) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

QModelIndex TTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The base class only works out where the key would lead. Returning the current index instead
    // makes the key press a move to the same place.
    const QModelIndex to = QTreeWidget::moveCursor(cursorAction, modifiers);
    return allowsChangeTo(itemFromIndex(to)) ? to : currentIndex();
}

bool TTreeView::allowsChangeTo(QTreeWidgetItem *item)
{
    // No question is asked for the node that is already current, nor for no node at all, as with a
    // click on the empty area.
    if (!OnChanging || !item || item == currentItem())
        return true;
    bool allow = true;
    const qiv::text::ObjectHold::Handling handling(this, "OnChanging");
    // Both must hold: the handler ran without failing and left allow true.
    return qiv::ui::guarded(this, [&] { OnChanging(this, TTreeNodes::of(this)->nodeOf(item), allow); }) && allow;
}

void TTreeView::selectItem(QTreeWidgetItem *item)
{
    if (allowsChangeTo(item))
        setCurrentItem(item);
}

bool TTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Qt calls this for each possible trigger, enabled or not, so the handler is asked only when
    // the trigger can open an editor. AllEditTriggers is what a call of edit from code passes, and
    // it counts even when the view's own triggers are off.
    if (OnEditing && index.isValid() && trigger != QAbstractItemView::NoEditTriggers
        && (editTriggers() & trigger || trigger == QAbstractItemView::AllEditTriggers)) {
        bool allow = true;
        TTreeNode *node = TTreeNodes::of(this)->nodeOf(itemFromIndex(index));
        const qiv::text::ObjectHold::Handling handling(this, "OnEditing");
        if (!qiv::ui::guarded(this, [&] { OnEditing(this, node, allow); }) || !allow)
            return false;
    }
    const bool editing = QTreeWidget::edit(index, trigger, event);
    // Ties the new editor to its node, which commitData looks up when the text is stored.
    if (editing)
        qiv::controls::EditorItem::tie(*this, index);
    return editing;
}

void TTreeView::commitData(QWidget *editor)
{
    using qiv::controls::EditorItem;
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (OnEdited && line) {
        QString text = line->text();
        // The node the editor was opened on, whichever node is current by now.
        QTreeWidgetItem *edited = EditorItem::isTied(editor) ? itemFromIndex(EditorItem::of(editor)) : currentItem();
        const qiv::text::ObjectHold::Handling handling(this, "OnEdited");
        if (QTreeWidgetItem *item = edited)
            qiv::ui::guarded(this, [&] { OnEdited(this, TTreeNodes::of(this)->nodeOf(item), text); });
        // The base class takes the text for the node from the editor, so the handler's version has
        // to be back in the line edit before it runs.
        line->setText(text);
    }
    QTreeWidget::commitData(editor);
}

// Tells children before their parent: for A with children B and C the handler gets B, C and then
// A. It must run before the removal, while the nodes can still be looked up.
void TTreeView::tellDeletion(QTreeWidgetItem *item)
{
    if (!OnDeletion || !item)
        return;
    // The nodes it is told of are still in the tree, and the removal deletes them next.
    const qiv::text::ObjectHold::Handling handling(this, "OnDeletion");
    for (int i = 0; i < item->childCount(); ++i)
        tellDeletion(item->child(i));
    TTreeNode *node = TTreeNodes::of(this)->nodeOf(item);
    qiv::ui::guarded(this, [&] { OnDeletion(this, node); });
}

// Sorts by the first order available: the comparison passed in, then OnCompare, then the text
// without regard to case. A negative result puts the first node ahead; 0 makes neither smaller
// than the other.
void TTreeView::sortNodes(QTreeWidgetItem *parent, bool recurse, const std::function<int(QTreeWidgetItem *, QTreeWidgetItem *)> &compare)
{
    TTreeNodes *nodes = TTreeNodes::of(this);
    // A handler that fails ends the sort with its error, every node where it was.
    nodes->sortChildren(parent, recurse, [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        if (compare)
            return compare(a, b) < 0;
        if (!OnCompare)
            return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
        int result = 0;
        const qiv::text::ObjectHold::Handling handling(this, "OnCompare");
        // Called without the guard used for the other events, so that an error leaves the sort
        // instead of being taken as a result.
        OnCompare(this, nodes->nodeOf(a), nodes->nodeOf(b), 0, result);
        return result < 0;
    });
}

// TToolBar

TToolBar::TToolBar(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    resize(150, 29);
}

TToolButton::TToolButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
}

// TStatusBar

TStatusBar::TStatusBar(QWidget *parent) : QFrame(parent), m_panels(new TStatusPanels(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // One line of the bar's font high.
    resize(150, fontMetrics().height() + 2 * frameWidth() + 4);
}

void TStatusBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    // In simple mode the one text takes the whole bar and the panels are not drawn.
    if (m_simplePanel) {
        p.drawText(contentsRect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, m_simpleText);
        return;
    }
    const QList<QRect> rects = panelRects();
    for (int i = 0; i < rects.size(); ++i) {
        TStatusPanel *panel = m_panels->Items(i);
        // The dividing line takes the panel's last pixel column; the last panel has none, as it
        // ends at the bar's edge.
        if (i + 1 < rects.size())
            p.drawLine(rects[i].topRight(), rects[i].bottomRight());
        // An owner-drawn panel stays blank when there is no handler; its Text is not drawn in its
        // place.
        if (panel->Style() == TStatusPanel::psOwnerDraw) {
            if (OnDrawPanel)
                drawPanel(p, panel, rects[i]);
            continue;
        }
        const Qt::Alignment align = panel->UseRightToLeftAlignment() ? Qt::AlignRight : Qt::AlignLeft;
        p.drawText(rects[i].adjusted(3, 0, -3, 0), align | Qt::AlignVCenter, panel->Text());
    }
}

// The handler draws inside the panel's dividing lines, on the bar's canvas with the bar's colours.
void TStatusBar::drawPanel(QPainter &painter, TStatusPanel *panel, const QRect &rect)
{
    const QRect inside = rect.adjusted(1, 1, -1, -1);
    TCanvas *canvas = TCanvas::of(this);
    canvas->Brush()->SetColor(qiv::controls::tColorFromColor(palette().color(QPalette::Window)));
    canvas->Font()->SetColor(qiv::controls::tColorFromColor(palette().color(QPalette::WindowText)));
    // Save and restore keep the clip, and the pens or fonts a handler sets, from reaching the
    // panels painted after this one.
    painter.save();
    painter.setClipRect(inside);
    {
        // The scope's braces end the canvas's use of this painter before the painter is restored.
        const TCanvas::PaintScope scope(canvas, &painter);
        qiv::ui::guarded(this, [&] { OnDrawPanel(this, panel, inside); });
    }
    painter.restore();
}

void TStatusBar::SetAutoHint(bool value)
{
    m_autoHint = value;
    if (value)
        TApplication::instance();
}

void TStatusBar::showHint(const QString &hint)
{
    if (!m_autoHint)
        return;
    // A handler replaces the bar's own display entirely, so neither the simple text nor panel 0
    // changes then.
    if (OnHint) {
        qiv::ui::guarded(this, [&] { OnHint(this); });
        return;
    }
    if (m_simplePanel || m_panels->Count() == 0)
        SetSimpleText(hint);
    else
        m_panels->Items(0)->SetText(hint);
}

// TTabSheet

TTabSheet::TTabSheet(QWidget *parent) : QWidget(parent) {}

// A freed sheet leaves its control's pages at once: a count or an index that still took it in
// would name nothing.
TTabSheet::~TTabSheet()
{
    if (m_pageControl)
        m_pageControl->m_pages.removeAll(this);
}


// TTreeView (sorting and buttons)

void TTreeView::SetShowButtons(bool value)
{
    // Hiding the buttons must not stop nodes from opening by key or double click, so they stay
    // expandable either way.
    m_showButtons = value;
    setRootIsDecorated(value);
    setItemsExpandable(true);
}

void TTreeView::SetSortType(TSortType value)
{
    m_sortType = value;
    // The other sort types switch Qt's sorting off and leave the nodes in the order they have.
    const bool byText = value == stText || value == stBoth;
    setSortingEnabled(byText);
    if (byText)
        sortItems(0, Qt::AscendingOrder);
}

// TListView (check boxes, headers, sorting)

void TListView::SetCheckboxes(bool value)
{
    m_checkboxes = value;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = topLevelItem(i);
        // Writing the state back looks idle, but a row shows a box only once it has check state
        // data. A row without any reads as unchecked and so gets an empty box; clearing the data
        // takes the box away, and its state with it.
        if (value)
            row->setCheckState(0, row->checkState(0));
        else
            row->setData(0, Qt::CheckStateRole, QVariant());
    }
}

void TListView::SetShowColumnHeaders(bool value)
{
    m_showColumnHeaders = value;
    // Headers show only in report style, so the flag is kept for when the view changes to it.
    setHeaderHidden(m_viewStyle != vsReport || !value);
}

void TListView::SetSortType(TSortType value)
{
    m_sortType = value;
    const bool byText = value == stText || value == stBoth;
    setSortingEnabled(byText);
    if (byText)
        sortItems(0, Qt::AscendingOrder);
}

// TStatusPanel, TStatusPanels

TStatusPanel::TStatusPanel(TStatusPanels *panels) : QObject(panels) { panels->adopt(this); }

// The constructor makes the collection the panel's parent. Giving a panel another parent would
// break this cast and everything that repaints through it.
TStatusPanels *TStatusPanel::panels() const { return static_cast<TStatusPanels *>(parent()); }

void TStatusPanel::SetText(const QString &value)
{
    qiv::text::checkShownLine(value);
    m_text = value;
    panels()->bar()->update();
}
void TStatusPanel::SetWidth(int value)
{
    m_width = std::max(0, value);
    panels()->bar()->update();
}
void TStatusPanel::SetBiDiMode(TBiDiMode value)
{
    m_biDiMode = value;
    // A direction of its own ends following the bar; SetParentBiDiMode(true) takes the bar's
    // direction up again.
    m_parentBiDiMode = false;
    panels()->bar()->update();
}
void TStatusPanel::SetParentBiDiMode(bool value)
{
    m_parentBiDiMode = value;
    if (value)
        ParentBiDiModeChanged();
}
void TStatusPanel::ParentBiDiModeChanged()
{
    if (m_parentBiDiMode)
        m_biDiMode = panels()->bar()->layoutDirection() == Qt::RightToLeft ? bdRightToLeft : bdLeftToRight;
}
int TStatusPanel::Index() const { return panels()->indexOf(this); }
void TStatusPanel::Assign(TStatusPanel *source)
{
    if (!source || source == this)
        return;
    // The fields are copied directly and the text goes last through SetText, whose repaint then
    // covers the new style and width too.
    m_style = source->m_style;
    m_biDiMode = source->m_biDiMode;
    m_parentBiDiMode = source->m_parentBiDiMode;
    m_width = source->m_width;
    SetText(source->m_text);
}

TStatusPanels::TStatusPanels(TStatusBar *bar) : QObject(bar), m_bar(bar) { setObjectName(QStringLiteral("Panels")); }

TStatusPanel *TStatusPanels::Items(int index) const
{
    if (index < 0 || index >= m_panels.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_panels[index];
}
// The panel's constructor adds it to the list through adopt, so adding it here as well would list
// it twice.
TStatusPanel *TStatusPanels::Add() { return new TStatusPanel(this); }
void TStatusPanels::adopt(TStatusPanel *panel)
{
    m_panels << panel;
    // A panel deleted directly, and not through Delete or Clear, leaves the list here. The pointer
    // is only compared, as the panel is already being destroyed.
    QObject::connect(panel, &QObject::destroyed, this, [this, panel] {
        m_panels.removeOne(panel);
        m_bar->update();
    });
    m_bar->update();
}
void TStatusPanels::Clear()
{
    // The list is emptied before the panels are freed, so the destroyed handlers find nothing to
    // remove and do not change a list that is being walked.
    qiv::text::ObjectHold::freeAll(std::exchange(m_panels, {}));
    m_bar->update();
}
void TStatusPanels::Delete(int index)
{
    TStatusPanel *panel = Items(index);
    // Items has already thrown for a bad index. Taking the panel off first keeps Count and the
    // later indexes right whenever the panel is actually freed.
    m_panels.removeOne(panel);
    qiv::text::ObjectHold::free(panel);
    m_bar->update();
}
void TStatusPanels::Move(int from, int to)
{
    // Both calls are only bounds checks: either index out of range throws before the list is
    // touched.
    Items(from);
    Items(to);
    m_panels.move(from, to);
    m_bar->update();
}

void TStatusPanels::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    // A bar without panels stores nothing, as a new bar has none.
    if (m_panels.isEmpty() || !prefix.endsWith(QLatin1Char('.')))
        return;
    // Drops the final dot, as the collection is stored under its own name: the prefix "Panels." is
    // written as "Panels".
    writer.WriteStr(prefix.chopped(1));
    writer.WriteCollection(QList<QObject *>(m_panels.cbegin(), m_panels.cend()));
}

bool TStatusPanels::readDefinedProperty(TReader &reader, QStringView name)
{
    // An empty name means the collection itself, matching what writeDefinedProperties stores;
    // other names are left to the caller.
    if (!name.isEmpty())
        return false;
    // Stored panels replace those present; without this, loading into a bar with two panels would
    // append to them.
    Clear();
    reader.ReadCollection([this] { return static_cast<QObject *>(Add()); });
    return true;
}

// TStatusBar (panels)

QList<QRect> TStatusBar::panelRects() const
{
    QList<QRect> rects;
    const QRect area = contentsRect();
    int x = area.left();
    const int n = m_panels->Count();
    for (int i = 0; i < n; ++i) {
        // The last panel takes what is left, whatever its Width. In an area 150 wide, widths 50,
        // 60 and 10 give 50, 60 and 40; if the earlier panels already go past the edge, it gets 0.
        // The added 1 is there because QRect::right is the last column inside.
        const int w = i == n - 1 ? std::max(0, area.right() + 1 - x) : m_panels->Items(i)->Width();
        rects << QRect(x, area.top(), w, area.height());
        x += w;
    }
    return rects;
}

// TTabSheet

void TTabSheet::SetCaption(const QString &value)
{
    m_caption = value;
    if (m_pageControl)
        m_pageControl->sheetChanged(this);
}
void TTabSheet::SetImageIndex(int value)
{
    m_imageIndex = value;
    if (m_pageControl)
        m_pageControl->sheetChanged(this);
}
void TTabSheet::SetHighlighted(bool value)
{
    m_highlighted = value;
    if (m_pageControl)
        m_pageControl->sheetChanged(this);
}
void TTabSheet::SetTabVisible(bool value)
{
    // Inserting the sheet at the index it already has keeps the page order and rebuilds the tabs,
    // which adds or drops this sheet's tab.
    m_tabVisible = value;
    if (m_pageControl)
        m_pageControl->insertPage(this, PageIndex());
}
void TTabSheet::SetPageControl(TPageControl *value)
{
    if (value == m_pageControl)
        return;
    // Refuses a loop at once, so the caller gets the error; the move itself may run later and
    // checks again.
    qiv::controls::refuseParentLoop(this, value);
    // The sheet moves between page controls as any control moves: after a paint that asks for it.
    qiv::controls::changeControl(this, [to = QPointer<TPageControl>(value), toNone = value == nullptr](QWidget *w) {
        auto *sheet = static_cast<TTabSheet *>(w);
        // A null target has two meanings. If none was asked for, the sheet leaves its control; if
        // the target was destroyed while the move waited, the sheet stays where it is.
        if ((!to && !toNone) || to == sheet->m_pageControl)
            return;
        // Moves asked for in the same paint may have made it a loop meanwhile; it is then not made.
        try {
            qiv::controls::refuseParentLoop(sheet, to);
        } catch (const EInvalidOperation &) {
            return;
        }
        // The old control lets go first, while the sheet still points to it; only then does the
        // new one take the sheet as its last page.
        if (sheet->m_pageControl)
            sheet->m_pageControl->removePage(sheet);
        sheet->m_pageControl = to;
        if (to)
            to->insertPage(sheet, to->PageCount());
    });
}
int TTabSheet::PageIndex() const { return m_pageControl ? m_pageControl->pageIndexOf(this) : -1; }
void TTabSheet::SetPageIndex(int value)
{
    if (m_pageControl)
        m_pageControl->insertPage(this, std::clamp(value, 0, m_pageControl->PageCount() - 1));
}
// Counts visible tabs only: with the first of three sheets hidden, the second has PageIndex 1 but
// TabIndex 0.
int TTabSheet::TabIndex() const { return m_pageControl && m_tabVisible ? m_pageControl->indexOf(const_cast<TTabSheet *>(this)) : -1; }

// TPageControl

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent) { resize(289, 193); }

// The sheets go after the control's own part is gone (with its widgets): none is to find it then.
TPageControl::~TPageControl()
{
    // Clearing the link makes the sheet destructor skip m_pages, which no longer exists when the
    // base class deletes its child widgets.
    for (const QPointer<TTabSheet> &sheet : std::as_const(m_pages))
        if (sheet)
            sheet->m_pageControl = nullptr;
}

TTabSheet *TPageControl::Pages(int index) const
{
    if (index < 0 || index >= m_pages.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_pages[index];
}
TTabSheet *TPageControl::ActivePage() const { return qobject_cast<TTabSheet *>(currentWidget()); }
void TPageControl::SetActivePage(TTabSheet *page)
{
    // Ignores null, a sheet of another control and a sheet whose tab is hidden, as none of them
    // has a tab here to select.
    if (page && page->PageControl() == this && page->TabVisible())
        setCurrentWidget(page);
}
int TPageControl::ActivePageIndex() const
{
    const TTabSheet *page = ActivePage();
    return page ? pageIndexOf(page) : -1;
}
void TPageControl::SetActivePageIndex(int value)
{
    // An index past the end is remembered until enough sheets have arrived. Setting 2 on an empty
    // control selects the third sheet as soon as insertPage adds it; a negative index or one in
    // range drops the waiting one.
    m_pendingPage = value >= m_pages.size() ? value : -1;
    if (value >= 0 && value < m_pages.size())
        SetActivePage(m_pages[value]);
}
// Walks round the pages at most once, wrapping at the ends: with three pages, forward from index 2
// gives 0. The current page comes last, so it is returned when no other page qualifies, and null
// when none does.
TTabSheet *TPageControl::FindNextPage(TTabSheet *current, bool goForward, bool checkTabVisible) const
{
    const int n = int(m_pages.size());
    if (n == 0)
        return nullptr;
    int start = current ? pageIndexOf(current) : -1;
    // Without a current page the start is one step before the first candidate: n - 1 makes forward
    // begin at 0, and 0 makes backward begin at n - 1.
    if (start < 0)
        start = goForward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = goForward ? (i + 1) % n : (i - 1 + n) % n;
        if (!checkTabVisible || m_pages[i]->TabVisible())
            return m_pages[i];
    }
    return nullptr;
}
void TPageControl::SelectNextPage(bool goForward)
{
    if (TTabSheet *page = FindNextPage(ActivePage(), goForward, true))
        SetActivePage(page);
}
void TPageControl::insertPage(TTabSheet *sheet, int index)
{
    // Removing first makes this serve for moves as well, with the index counted without the sheet:
    // in A, B, C, inserting A at 2 gives B, C, A.
    m_pages.removeAll(sheet);
    m_pages.insert(std::clamp(index, 0, int(m_pages.size())), sheet);
    rebuildTabs();
    if (m_pendingPage >= 0 && m_pendingPage < m_pages.size()) {
        const int page = std::exchange(m_pendingPage, -1);
        SetActivePage(m_pages[page]);
    }
}
void TPageControl::removePage(TTabSheet *sheet)
{
    m_pages.removeAll(sheet);
    const int i = indexOf(sheet);
    if (i >= 0)
        removeTab(i);
    // Qt's removeTab leaves the page widget a child of the control, so the parent has to be
    // cleared separately.
    qiv::controls::setParentControl(sheet, nullptr);
}
void TPageControl::sheetChanged(TTabSheet *sheet)
{
    // A sheet with a hidden tab has nothing to update; rebuildTabs applies its caption and colour
    // when the tab appears.
    const int i = indexOf(sheet);
    if (i < 0)
        return;
    setTabText(i, sheet->Caption());
    // A highlighted tab stands out in the selection colour.
    tabBar()->setTabTextColor(i, sheet->Highlighted() ? palette().color(QPalette::Highlight) : QColor());
}
void TPageControl::rebuildTabs()
{
    // Taking out all the tabs loses the selection, so the current page is noted here and chosen
    // again at the end. If its tab is now hidden, the tab widget's own choice stands.
    QWidget *current = currentWidget();
    while (count() > 0)
        removeTab(0);
    for (const QPointer<TTabSheet> &sheet : std::as_const(m_pages)) {
        if (!sheet)
            continue;
        if (sheet->TabVisible()) {
            addTab(sheet, sheet->Caption());
            sheetChanged(sheet);
        } else {
            sheet->hide();
        }
    }
    if (current && indexOf(current) >= 0)
        setCurrentWidget(current);
}

// TTabControl

TTabControl::TTabControl(QWidget *parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    resize(289, 193);
    placeBar();
}
QStringList TTabControl::Tabs() const
{
    QStringList tabs;
    for (int i = 0; i < m_bar->count(); ++i)
        tabs << m_bar->tabText(i);
    return tabs;
}
void TTabControl::SetTabs(const QStringList &value)
{
    // The tabs there are keep their place and take the new texts; only the count's difference is
    // added or removed, as each tab added or removed lays the whole bar out again.
    const int keep = m_bar->currentIndex();
    const int given = int(value.size());
    while (m_bar->count() > given)
        m_bar->removeTab(m_bar->count() - 1);
    for (int i = 0; i < given; ++i) {
        if (i < m_bar->count()) {
            // Setting a text lays out the bar again, so equal texts are skipped.
            if (m_bar->tabText(i) != value.at(i))
                m_bar->setTabText(i, value.at(i));
        } else {
            m_bar->addTab(value.at(i));
        }
    }
    // Keeps the selected position where it still exists: with tab 3 selected and two tabs left,
    // tab 1 becomes current.
    m_bar->setCurrentIndex(std::min(keep, m_bar->count() - 1));
    showImages();
}
void TTabControl::SetImages(TImageList *value)
{
    m_images = value;
    qiv::controls::watchImageList(m_imagesLink, this, value, [this] { showImages(); });
    if (value) // a list that goes takes its pictures from the tabs
        connect(value, &QObject::destroyed, this, &TTabControl::showImages, Qt::UniqueConnection);
    showImages();
}
void TTabControl::showImages()
{
    // Tab i shows image i of the list, and tabs past the list's end have their icon cleared. Icons
    // change the bar's size hint, so it is placed again afterwards.
    for (int i = 0; i < m_bar->count(); ++i)
        m_bar->setTabIcon(i, m_images && i < m_images->Count() ? QIcon(QPixmap::fromImage(m_images->image(i))) : QIcon());
    if (m_images)
        m_bar->setIconSize(QSize(m_images->Width(), m_images->Height()));
    placeBar();
}
void TTabControl::SetStyle(TTabStyle value)
{
    m_style = value;
    m_bar->setDrawBase(value == tsTabs);
    m_bar->setShape(value == tsTabs ? QTabBar::RoundedNorth : QTabBar::TriangularNorth);
    // The shape depends on style and side together. Applying the position again replaces the north
    // shape set above where the tabs stand elsewhere, and places the bar.
    SetTabPosition(m_tabPosition);
}
int TTabControl::TabIndex() const { return m_bar->currentIndex(); }
void TTabControl::SetTabIndex(int value)
{
    if (value >= -1 && value < m_bar->count())
        m_bar->setCurrentIndex(value);
}
void TTabControl::SetTabPosition(TTabPosition value)
{
    m_tabPosition = value;
    // Both tables are indexed by the position value, so their order has to match the enum: top,
    // bottom, left, right.
    static const QTabBar::Shape rounded[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest, QTabBar::RoundedEast};
    static const QTabBar::Shape triangular[] = {QTabBar::TriangularNorth, QTabBar::TriangularSouth, QTabBar::TriangularWest, QTabBar::TriangularEast};
    m_bar->setShape(m_style == tsTabs ? rounded[value] : triangular[value]);
    placeBar();
}
void TTabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBar();
}
void TTabControl::placeBar()
{
    // The bar spans the whole side and is as thick as its size hint: at the bottom of a control
    // 193 high, a hint of 24 puts it at y = 169.
    const QSize hint = m_bar->sizeHint();
    switch (m_tabPosition) {
    case tpTop: m_bar->setGeometry(0, 0, width(), hint.height()); break;
    case tpBottom: m_bar->setGeometry(0, height() - hint.height(), width(), hint.height()); break;
    case tpLeft: m_bar->setGeometry(0, 0, hint.width(), height()); break;
    case tpRight: m_bar->setGeometry(width() - hint.width(), 0, hint.width(), height()); break;
    }
}

// TProgressBar

TProgressBar::TProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    resize(150, 16);
}

// The items of the views in layouts

namespace {

const QLatin1StringView kItemsData("Items.Data");

// Shared by both views, which differ only in the encoder; an empty view stores nothing.
void writeItemsData(TWriter &writer, const QString &prefix, const QTreeWidget *view,
                    QByteArray (*encode)(const QTreeWidget *))
{
    if (view->topLevelItemCount() == 0)
        return;
    writer.WriteStr(prefix + kItemsData);
    writer.WriteBinary(encode(view));
}

bool readItemsData(TReader &reader, QStringView name, QTreeWidget *view, void (*decode)(QTreeWidget *, QByteArrayView))
{
    // False tells the caller the property is not this one; the binary value is read only after the
    // name matches, so the reader has not moved on.
    if (name.compare(kItemsData, Qt::CaseInsensitive) != 0)
        return false;
    decode(view, reader.ReadBinary());
    return true;
}

} // namespace

void TTreeView::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    // This encoder and the decoder in readDefinedProperty form a pair: a change of the format has
    // to be made in both.
    writeItemsData(writer, prefix, this, qiv::controls::treeNodesData);
}

bool TTreeView::readDefinedProperty(TReader &reader, QStringView name)
{
    return readItemsData(reader, name, this, qiv::controls::setTreeNodesData);
}

void TListView::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    writeItemsData(writer, prefix, this, qiv::controls::listItemsData);
}

bool TListView::readDefinedProperty(TReader &reader, QStringView name)
{
    return readItemsData(reader, name, this, qiv::controls::setListItemsData);
}
