/*
 * Implements the tree, list, status bar, page control, tab control and smaller controls on top of
 * Qt widgets. Setters store a value and, where it shows, pass it on to the widget; the tree's Qt
 * signals are forwarded to the On handlers. A status panel reaches its bar through the
 * TStatusPanels that is its parent. A tab sheet reports changes to its page control, which keeps
 * the page order in m_pages and rebuilds the visible tabs from it. Tree and list items go through
 * layouts as one binary value.
 */
#include "controls/TComCtrls.h"

#include "controls/TTreeNodes.h"
#include "controls/ViewItemsData.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"
#include "platform/vcl/EListError.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabBar>

// TAnimate

TAnimate::TAnimate(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    resize(100, 80);
}

// TTreeView

TTreeView::TTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setIndentation(19);
    resize(121, 97);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (OnChange)
            OnChange(this, TTreeNodes::of(this)->nodeOf(current));
        // The current item can be null, as when the tree is emptied. Expansion comes after
        // OnChange, and for a collapsed item it can raise itemExpanded, so OnExpanded then follows
        // OnChange.
        if (m_autoExpand && current)
            current->setExpanded(true);
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (OnExpanded)
            OnExpanded(this, TTreeNodes::of(this)->nodeOf(item));
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (OnCollapsed)
            OnCollapsed(this, TTreeNodes::of(this)->nodeOf(item));
    });
}

// TListView

TListView::TListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    // The field already starts as vsIcon; the call is needed to hide the header, which QTreeWidget
    // shows by default.
    SetViewStyle(vsIcon);
    resize(250, 150);
}

void TListView::SetViewStyle(TViewStyle value)
{
    m_viewStyle = value;
    setHeaderHidden(value != vsReport);
}

// TToolBar

TToolBar::TToolBar(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    resize(150, 29);
}

// TStatusBar

TStatusBar::TStatusBar(QWidget *parent) : QFrame(parent), m_panels(new TStatusPanels(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    resize(150, 19);
}

void TStatusBar::paintEvent(QPaintEvent *event)
{
    // The base class draws the frame first, so the texts land on top of it. In simple mode the one
    // text replaces all panels.
    QFrame::paintEvent(event);
    QPainter p(this);
    if (m_simplePanel) {
        p.drawText(contentsRect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, m_simpleText);
        return;
    }
    const QList<QRect> rects = panelRects();
    for (int i = 0; i < rects.size(); ++i) {
        const TStatusPanel *panel = m_panels->Items(i);
        // Each panel but the last gets a line at its right edge, so three panels are parted by two
        // lines.
        if (i + 1 < rects.size())
            p.drawLine(rects[i].topRight(), rects[i].bottomRight());
        const Qt::Alignment align = panel->UseRightToLeftAlignment() ? Qt::AlignRight : Qt::AlignLeft;
        p.drawText(rects[i].adjusted(3, 0, -3, 0), align | Qt::AlignVCenter, panel->Text());
    }
}

// TTabSheet

TTabSheet::TTabSheet(QWidget *parent) : QWidget(parent) {}


// TTreeView (sorting and buttons)

void TTreeView::SetShowButtons(bool value)
{
    m_showButtons = value;
    setRootIsDecorated(value);
    // Items stay expandable whatever the value, so with the buttons hidden a double click or the
    // keyboard still opens them.
    setItemsExpandable(true);
}

void TTreeView::SetSortType(TSortType value)
{
    m_sortType = value;
    const bool byText = value == stText || value == stBoth;
    setSortingEnabled(byText);
    // Enabling sorting uses the header's present sort column and direction, so this call pins it
    // to column 0, ascending. Turning sorting off leaves the items in the order they have by then.
    if (byText)
        sortItems(0, Qt::AscendingOrder);
}

// TListView (check boxes, headers, sorting)

void TListView::SetCheckboxes(bool value)
{
    m_checkboxes = value;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = topLevelItem(i);
        // A row shows a check box only while it holds check state data. Writing back the reported
        // state turns a missing value into Qt::Unchecked and keeps a row that is already checked;
        // clearing the role removes the box together with its state.
        if (value)
            row->setCheckState(0, row->checkState(0));
        else
            row->setData(0, Qt::CheckStateRole, QVariant());
    }
}

void TListView::SetShowColumnHeaders(bool value)
{
    m_showColumnHeaders = value;
    // Headers need both the report style and a true value.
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

// The cast holds because the constructor accepts only a TStatusPanels as parent; giving a panel
// another parent would break it.
TStatusPanels *TStatusPanel::panels() const { return static_cast<TStatusPanels *>(parent()); }

void TStatusPanel::SetText(const QString &value)
{
    m_text = value;
    panels()->bar()->update();
}
void TStatusPanel::SetWidth(int value)
{
    // A negative width would make panelRects step backwards and overlap panels.
    m_width = std::max(0, value);
    panels()->bar()->update();
}
void TStatusPanel::SetBiDiMode(TBiDiMode value)
{
    m_biDiMode = value;
    // An explicit mode ends the following of the bar; otherwise the next ParentBiDiModeChanged
    // would overwrite it.
    m_parentBiDiMode = false;
    panels()->bar()->update();
}
void TStatusPanel::SetParentBiDiMode(bool value)
{
    // Turning this on takes over the bar's direction at once; turning it off keeps the mode last
    // in force.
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
    m_style = source->m_style;
    m_biDiMode = source->m_biDiMode;
    m_parentBiDiMode = source->m_parentBiDiMode;
    m_width = source->m_width;
    // The text goes last and through SetText, whose update repaints the bar for all the copied
    // fields.
    SetText(source->m_text);
}

TStatusPanels::TStatusPanels(TStatusBar *bar) : QObject(bar), m_bar(bar) { setObjectName(QStringLiteral("Panels")); }

TStatusPanel *TStatusPanels::Items(int index) const
{
    // An index outside 0 to size - 1 throws, and Delete passes the exception on to its caller.
    if (index < 0 || index >= m_panels.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_panels[index];
}
// The panel enters m_panels from its own constructor through adopt, so appending it here would
// list it twice.
TStatusPanel *TStatusPanels::Add() { return new TStatusPanel(this); }
void TStatusPanels::adopt(TStatusPanel *panel)
{
    m_panels << panel;
    // However a panel is deleted, this takes it out of the list, so no dangling pointer stays
    // behind. The pointer is only compared, because the TStatusPanel part is already gone when
    // destroyed is emitted.
    QObject::connect(panel, &QObject::destroyed, this, [this, panel] {
        m_panels.removeOne(panel);
        m_bar->update();
    });
    m_bar->update();
}
void TStatusPanels::Clear()
{
    // takeLast drops the pointer before the delete, so the destroyed handler finds nothing to
    // remove.
    while (!m_panels.isEmpty())
        delete m_panels.takeLast();
    m_bar->update();
}
// The destroyed handler from adopt removes the entry and repaints the bar.
void TStatusPanels::Delete(int index) { delete Items(index); }

// TStatusBar (panels)

QList<QRect> TStatusBar::panelRects() const
{
    // The rects follow each other without gaps, and the last one takes the remaining space
    // whatever its Width. In an area 150 wide, widths of 50, 30 and 50 give rects of 50, 30 and
    // 70. If the earlier panels already pass the edge, the last is 0 wide. QRect::right() is the
    // last pixel inside, hence the + 1.
    QList<QRect> rects;
    const QRect area = contentsRect();
    int x = area.left();
    const int n = m_panels->Count();
    for (int i = 0; i < n; ++i) {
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
    // Without a page control the caption is just kept; addTab reads it once the sheet is inserted.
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
    m_tabVisible = value;
    // Reinserting at the same index leaves the order alone; it is done for the rebuild, which
    // reads m_tabVisible and so needs it set before.
    if (m_pageControl)
        m_pageControl->insertPage(this, PageIndex());
}
void TTabSheet::SetPageControl(TPageControl *value)
{
    if (value == m_pageControl)
        return;
    // The old control gives up the page and its tab before the new one takes the sheet, which is
    // added at the end. A null value leaves the sheet without a control or a parent.
    if (m_pageControl)
        m_pageControl->removePage(this);
    m_pageControl = value;
    if (value)
        value->insertPage(this, value->PageCount());
}
int TTabSheet::PageIndex() const { return m_pageControl ? m_pageControl->pageIndexOf(this) : -1; }
void TTabSheet::SetPageIndex(int value)
{
    // The sheet is itself one of the pages, so the highest place is PageCount() - 1: among three
    // pages, 7 becomes 2.
    if (m_pageControl)
        m_pageControl->insertPage(this, std::clamp(value, 0, m_pageControl->PageCount() - 1));
}
// This counts the tabs on show, PageIndex all pages. If the first of three pages is hidden, the
// second has PageIndex 1 and TabIndex 0.
int TTabSheet::TabIndex() const { return m_pageControl && m_tabVisible ? m_pageControl->indexOf(const_cast<TTabSheet *>(this)) : -1; }

// TPageControl

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent) { resize(289, 193); }

TTabSheet *TPageControl::Pages(int index) const
{
    if (index < 0 || index >= m_pages.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_pages[index];
}
TTabSheet *TPageControl::ActivePage() const { return qobject_cast<TTabSheet *>(currentWidget()); }
void TPageControl::SetActivePage(TTabSheet *page)
{
    // Hidden pages are not in the QTabWidget, so they cannot become current; such calls are
    // ignored.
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
    if (value >= 0 && value < m_pages.size())
        SetActivePage(m_pages[value]);
}
TTabSheet *TPageControl::FindNextPage(TTabSheet *current, bool goForward, bool checkTabVisible) const
{
    const int n = int(m_pages.size());
    if (n == 0)
        return nullptr;
    int start = current ? pageIndexOf(current) : -1;
    // Without a known current page the search starts one step before its first candidate: forward
    // from n - 1 to 0, backward from 0 to n - 1.
    if (start < 0)
        start = goForward ? n - 1 : 0;
    int i = start;
    // In n steps each page is tried once, the starting one last, so a sole match can be the
    // current page itself. Adding n avoids a negative remainder: from 0 of 3 backward, (0 - 1 + 3)
    // % 3 is 2.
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
    // Removing first lets this call move a page as well as add one. The index counts places in the
    // list without the sheet: moving A to 2 in A, B, C gives B, C, A.
    m_pages.removeAll(sheet);
    m_pages.insert(std::clamp(index, 0, int(m_pages.size())), sheet);
    rebuildTabs();
}
void TPageControl::removePage(TTabSheet *sheet)
{
    m_pages.removeAll(sheet);
    const int i = indexOf(sheet);
    if (i >= 0)
        removeTab(i);
    // removeTab does not delete the page. With its parent cleared, the sheet is no longer
    // destroyed along with this control.
    sheet->setParent(nullptr);
}
void TPageControl::sheetChanged(TTabSheet *sheet)
{
    // A hidden sheet has no tab to change; rebuildTabs reads its caption when the tab returns.
    const int i = indexOf(sheet);
    if (i < 0)
        return;
    setTabText(i, sheet->Caption());
    // A highlighted tab stands out in the selection colour.
    tabBar()->setTabTextColor(i, sheet->Highlighted() ? palette().color(QPalette::Highlight) : QColor());
}
void TPageControl::rebuildTabs()
{
    // Emptying the tabs changes the current page, so it is remembered here and chosen again at the
    // end if it still has a tab.
    QWidget *current = currentWidget();
    while (count() > 0)
        removeTab(0);
    for (const QPointer<TTabSheet> &sheet : std::as_const(m_pages)) {
        if (!sheet)
            continue;
        // A page without a tab is outside the stack that shows and hides pages, so it is hidden
        // directly.
        if (sheet->TabVisible())
            addTab(sheet, sheet->Caption());
        else
            sheet->hide();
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
    // The selected index survives the swap, cut to the new length: index 4 with three new tabs
    // becomes 2.
    const int keep = m_bar->currentIndex();
    while (m_bar->count() > 0)
        m_bar->removeTab(0);
    for (const QString &tab : value)
        m_bar->addTab(tab);
    m_bar->setCurrentIndex(std::min(keep, m_bar->count() - 1));
    placeBar();
}
void TTabControl::SetStyle(TTabStyle value)
{
    m_style = value;
    m_bar->setDrawBase(value == tsTabs);
    m_bar->setShape(value == tsTabs ? QTabBar::RoundedNorth : QTabBar::TriangularNorth);
    // The shape set above suits a bar at the top; this call picks the one for the actual side.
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
    // Both tables are indexed by the position, so their entries must keep the order of the enum's
    // values.
    static const QTabBar::Shape rounded[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest, QTabBar::RoundedEast};
    static const QTabBar::Shape triangular[] = {QTabBar::TriangularNorth, QTabBar::TriangularSouth, QTabBar::TriangularWest, QTabBar::TriangularEast};
    m_bar->setShape(m_style == tsTabs ? rounded[value] : triangular[value]);
    placeBar();
}
void TTabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the bar, so it has to be placed again after each resize.
    placeBar();
}
void TTabControl::placeBar()
{
    // The hint supplies the bar's thickness, and the control its length. In a control 193 high, a
    // bar 24 high goes to y = 169 for tpBottom.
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

void writeItemsData(TWriter &writer, const QString &prefix, const QTreeWidget *view,
                    QByteArray (*encode)(const QTreeWidget *))
{
    // An empty view writes no value at all, neither name nor data.
    if (view->topLevelItemCount() == 0)
        return;
    writer.WriteStr(prefix + kItemsData);
    writer.WriteBinary(encode(view));
}

bool readItemsData(TReader &reader, QStringView name, QTreeWidget *view, void (*decode)(QTreeWidget *, QByteArrayView))
{
    // The name has to come without the prefix written above. False means that nothing was read, so
    // the caller can still handle the value.
    if (name.compare(kItemsData, Qt::CaseInsensitive) != 0)
        return false;
    decode(view, reader.ReadBinary());
    return true;
}

} // namespace

void TTreeView::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    writeItemsData(writer, prefix, this, qiv::controls::treeNodesData);
}

bool TTreeView::readDefinedProperty(TReader &reader, QStringView name)
{
    // This decoder must understand what treeNodesData encodes in writeDefinedProperties.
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
