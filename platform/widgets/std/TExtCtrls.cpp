/*
 * Gives a set of VCL-named controls their look and behaviour on top of Qt widgets. Setters
 * typically store a value and then repaint, restyle or rebuild the Qt children. Where Qt children
 * hold the current choice, check state or width, a rebuild reads it back before it replaces them.
 * Qt signals fire for program changes as well as the user's, so the check list and the header
 * raise a flag around their own edits, while the notebook compares the page now shown with the
 * last one. The event callbacks run through qiv::ui::guarded.
 */
#include "platform/widgets/std/TExtCtrls.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/ui/Guarded.h"
#include "platform/text/ObjectHold.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QRadioButton>

// TPanel

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
    resize(185, 41);
    // The field defaults (outer bvRaised, inner bvNone) reach the frame only through this call, so
    // a new panel starts with a raised edge.
    applyBevel();
}

void TPanel::SetCaption(const QString &value)
{
    m_caption = value;
    update();
}

void TPanel::SetBevelInner(TBevelCut value)
{
    m_inner = value;
    applyBevel();
}

void TPanel::SetBevelOuter(TBevelCut value)
{
    m_outer = value;
    applyBevel();
}

void TPanel::applyBevel()
{
    // One Qt frame stands for both bevels, and the inner one counts only while the outer is
    // bvNone. An outer bvSpace with an inner bvLowered therefore draws no frame, since bvSpace is
    // a choice of its own.
    const TBevelCut cut = m_outer != bvNone ? m_outer : m_inner;
    setFrameShape(cut == bvNone || cut == bvSpace ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(cut == bvLowered ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    // The painter is opened after the base class has drawn the frame, because a widget can have
    // only one active painter at a time. contentsRect() leaves the frame out, so the caption is
    // centred inside the bevel.
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

// TShape

TShape::TShape(QWidget *parent) : QWidget(parent), m_pen(new TPen(this)), m_brush(new TBrush(this))
{
    resize(65, 65);
    m_brush->SetColor(0xFFFFFF); // clWhite
    // The header's colour and width setters call no update() of their own. The repaint after them,
    // and after Assign, depends on this handler, which the pen and the brush share.
    m_pen->OnChange = [this](QObject *sender) { StyleChanged(sender); };
    m_brush->OnChange = m_pen->OnChange;
}

void TShape::SetBrush(const TBrush *value)
{
    if (value)
        m_brush->Assign(value);
}

void TShape::SetPen(const TPen *value)
{
    if (value)
        m_pen->Assign(value);
}

void TShape::StyleChanged(QObject *) { update(); }

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int penWidth = m_pen->Style() == TPen::psClear ? 0 : m_pen->Width();
    QPen pen(qiv::controls::colorFromTColor(m_pen->Color()));
    pen.setWidth(penWidth);
    // Qt draws a pen of width 0 as a one-pixel line, so a clear pen or a zero width has to become
    // NoPen to leave no outline.
    p.setPen(penWidth > 0 ? pen : QPen(Qt::NoPen));
    if (m_brush->Style() == TBrush::bsClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(qiv::controls::colorFromTColor(m_brush->Color()));
    const int inset = penWidth / 2;
    // The outline is stroked half inside and half outside the rectangle, so the rectangle shrinks
    // to keep the stroke within the widget. At 65x65, a pen of 4 gives inset 2 and a rectangle at
    // (2, 2) of 60x60; a pen of 1 gives inset 0 and 64x64, the last pixel being left for the
    // stroke.
    QRect r = rect().adjusted(inset, inset, -inset - (penWidth > 0 ? 1 : 0), -inset - (penWidth > 0 ? 1 : 0));
    if (m_shape == stSquare || m_shape == stRoundSquare || m_shape == stCircle) {
        // The square kinds take the shorter side and centre it: an area of 100x40 without a pen
        // gives a side of 40 starting at x = 30.
        const int side = qMin(r.width(), r.height());
        r = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    }
    switch (m_shape) {
    case stRectangle:
    case stSquare: p.drawRect(r); break;
    case stRoundRect:
    // The corner radius is a quarter of the shorter side, so it grows with the shape: 64 gives 16.
    case stRoundSquare: p.drawRoundedRect(r, qMin(r.width(), r.height()) / 4.0, qMin(r.width(), r.height()) / 4.0); break;
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    }
}

// TImage

TImage::TImage(QWidget *parent) : QWidget(parent), m_picture(new TPicture(this))
{
    resize(105, 105);
    m_picture->OnChange = [this](QObject *) { pictureChanged(); };
}

void TImage::SetAutoSize(bool value)
{
    m_autoSize = value;
    // An empty picture leaves the size alone, and so does turning the property off: the control
    // keeps the size it last had.
    if (value && m_picture->Width() > 0 && m_picture->Height() > 0)
        resize(qiv::controls::heldControlSize(QSize(m_picture->Width(), m_picture->Height())));
}

void TImage::SetPicture(const QObject *value)
{
    m_picture->Assign(value);
}

void TImage::pictureChanged()
{
    // Setting the property to its own value applies the new picture's size when AutoSize is on and
    // does nothing to the size otherwise.
    SetAutoSize(m_autoSize);
    update();
}

TCanvas *TImage::Canvas()
{
    // The cast gives null for a missing graphic as well as for one of another kind, so Empty() is
    // reached only with a real bitmap. A bitmap that already has pixels is kept at its own size
    // and drawn on as it is.
    if (!qobject_cast<TBitmap *>(m_picture->Graphic()) || m_picture->Graphic()->Empty()) {
        TBitmap *bitmap = m_picture->Bitmap();
        bitmap->SetWidth(width());
        bitmap->SetHeight(height());
    }
    // The canvas draws straight on the pixels: the screen follows at the next repaint, a layout
    // at its next store.
    update();
    return m_picture->Bitmap()->Canvas();
}

void TImage::paintEvent(QPaintEvent *)
{
    const TGraphic *g = m_picture->Graphic();
    const QImage image = g ? g->toImage() : QImage();
    if (image.isNull())
        return;
    QPainter p(this);
    // Stretch wins over Center and fills the widget without keeping the picture's proportions.
    if (m_stretch) {
        p.drawImage(rect(), image);
        return;
    }
    QPoint at;
    if (m_center)
        at = QPoint((width() - image.width()) / 2, (height() - image.height()) / 2);
    p.drawImage(at, image);
}

// TPaintBox

TPaintBox::TPaintBox(QWidget *parent) : QWidget(parent)
{
    resize(105, 105);
}

// TRadioGroup

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    // The layout must stay a grid, because rebuild() casts layout() to QGridLayout without a
    // check.
    new QGridLayout(this);
    resize(185, 105);
}

void TRadioGroup::SetItems(const QStringList &value)
{
    m_items = value;
    rebuild();
}

int TRadioGroup::ItemIndex() const
{
    // The ids are the item positions that rebuild() hands out, and Qt returns -1 when no button is
    // checked.
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int value)
{
    // An index without a button, such as -1 or one past the end, falls through and clears the
    // choice.
    if (QAbstractButton *button = m_group->button(value)) {
        button->setChecked(true);
        return;
    }
    // No button chosen: the group must let go of the one that is.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}

void TRadioGroup::SetColumns(int value)
{
    // The lower bound of 1 also protects rebuild(), which divides by the column count.
    m_columns = qBound(1, value, 16);
    rebuild();
}

// The buttons are made anew; the chosen item stays chosen while it is still listed.
void TRadioGroup::rebuild()
{
    // Read before the buttons go, since the group holds the only record of the choice.
    const int index = ItemIndex();
    const QList<QAbstractButton *> old = m_group->buttons();
    for (QAbstractButton *button : old) {
        m_group->removeButton(button);
        delete button;
    }
    auto *grid = static_cast<QGridLayout *>(layout());
    // Rounded up so that the last items get a row, and filled column by column. Seven items in 3
    // columns make (7 + 2) / 3 = 3 rows, and item 4 lands in row 1, column 1.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items.at(i), this);
        m_group->addButton(button, i);
        grid->addWidget(button, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
    }
    // The choice is carried over by position, not by text. With item 2 chosen, a new list of two
    // items leaves none chosen.
    SetItemIndex(index < m_items.size() ? index : -1);
}

// TCheckListBox

TCheckListBox::TCheckListBox(QWidget *parent) : QListWidget(parent)
{
    resize(121, 97);
    // itemChanged also fires for text and flag changes and for changes made by code. Methods here
    // that alter items set m_programmatic meanwhile, and a new one must do the same or
    // OnClickCheck will run for it.
    connect(this, &QListWidget::itemChanged, this, [this] {
        if (!m_programmatic && OnClickCheck)
            qiv::ui::guarded(this, [this] { OnClickCheck(this); });
    });
}

QListWidgetItem *TCheckListBox::line(int Index) const
{
    // item() returns null for a negative index or one past the end. Throwing here lets the callers
    // use the result without a check of their own.
    QListWidgetItem *it = item(Index);
    if (!it)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return it;
}

TCheckListBox::TCheckBoxState TCheckListBox::State(int Index) const
{
    switch (line(Index)->checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value)
{
    QListWidgetItem *it = line(Index);
    // The guard puts the former value back on every way out, exceptions included, so a nested call
    // does not end the outer one's silence.
    const QScopedValueRollback guard(m_programmatic, true);
    it->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool TCheckListBox::ItemEnabled(int Index) const { return line(Index)->flags() & Qt::ItemIsEnabled; }

void TCheckListBox::SetItemEnabled(int Index, bool Value)
{
    QListWidgetItem *it = line(Index);
    const QScopedValueRollback guard(m_programmatic, true);
    it->setFlags(Value ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
}

void TCheckListBox::SetAllowGrayed(bool value)
{
    m_allowGrayed = value;
    const QScopedValueRollback guard(m_programmatic, true);
    // This covers the lines that exist now; SetItems gives the flag to later ones. A line that is
    // already grayed stays grayed when the property is turned off.
    for (int i = 0; i < count(); ++i)
        item(i)->setFlags(value ? item(i)->flags() | Qt::ItemIsUserTristate : item(i)->flags() & ~Qt::ItemIsUserTristate);
}

QStringList TCheckListBox::Items() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << item(i)->text();
    return lines;
}

void TCheckListBox::SetItems(const QStringList &value)
{
    const QScopedValueRollback guard(m_programmatic, true);
    // Scripts change the lines through the whole list (Add, Insert, Delete, Strings[i] := ...): the
    // lines before and after the changed run keep their items, so their check marks and enabled
    // flags stay with them; a line written over in place keeps its box, as the list's own does.
    const int old = count(), n = int(value.size());
    // The common start and end are measured first, and only the run between them is touched. From
    // A, B, C to A, X, B, C the prefix is 1 and the suffix 2, which leaves an old run of 0 and a
    // new run of 1: a single insert at 1.
    int prefix = 0;
    while (prefix < old && prefix < n && item(prefix)->text() == value.at(prefix))
        ++prefix;
    int suffix = 0;
    // The bounds subtract the prefix so that no line is counted at both ends. From A, A to A the
    // prefix is 1 and the suffix must stay 0, so one line is removed.
    while (suffix < old - prefix && suffix < n - prefix && item(old - 1 - suffix)->text() == value.at(n - 1 - suffix))
        ++suffix;
    const int oldRun = old - prefix - suffix, newRun = n - prefix - suffix;
    if (oldRun == newRun) {
        for (int i = prefix; i < prefix + newRun; ++i)
            item(i)->setText(value.at(i));
        return;
    }
    // The index stays at prefix because the following lines move up after each removal. takeItem()
    // hands the item over to the caller, hence the delete.
    for (int k = 0; k < oldRun; ++k)
        delete takeItem(prefix);
    for (int k = 0; k < newRun; ++k) {
        auto *line = new QListWidgetItem(value.at(prefix + k));
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable | (m_allowGrayed ? Qt::ItemIsUserTristate : Qt::NoItemFlags));
        // Needed even though it is the unchecked state: Qt draws no check box for an item that has
        // no check state set.
        line->setCheckState(Qt::Unchecked);
        insertItem(prefix + k, line);
    }
}

// A grayed line counts as not checked.
bool TCheckListBox::Checked(int Index) const { return line(Index)->checkState() == Qt::Checked; }

void TCheckListBox::SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }

// TBevel

TBevel::TBevel(QWidget *parent) : QWidget(parent)
{
    resize(50, 50);
}

// A lowered edge is dark above and left, light below and right; a raised one the other way.
void TBevel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QColor first = m_style == bsLowered ? dark : light;
    const QColor second = m_style == bsLowered ? light : dark;
    // The last pixel column and row inside the widget: a width of 50 gives r = 49.
    const int r = width() - 1, b = height() - 1;
    const auto twoLines = [&](QPoint a1, QPoint a2, QPoint b1, QPoint b2) {
        p.setPen(first);
        p.drawLine(a1, a2);
        p.setPen(second);
        p.drawLine(b1, b2);
    };
    switch (m_shape) {
    case bsBox:
        p.setPen(first);
        p.drawLine(0, 0, r, 0);
        p.drawLine(0, 0, 0, b);
        p.setPen(second);
        p.drawLine(0, b, r, b);
        p.drawLine(r, 0, r, b);
        break;
    case bsFrame:
        p.setPen(first);
        // Two outlines, shifted by one pixel, form the groove or ridge. At 50x50 the first covers
        // pixels 0 to 48 and the second 1 to 49, drawn over the first where they cross.
        p.drawRect(0, 0, r - 1, b - 1);
        p.setPen(second);
        p.drawRect(1, 1, r - 1, b - 1);
        break;
    case bsTopLine: twoLines({0, 0}, {r, 0}, {0, 1}, {r, 1}); break;
    case bsBottomLine: twoLines({0, b - 1}, {r, b - 1}, {0, b}, {r, b}); break;
    case bsLeftLine: twoLines({0, 0}, {0, b}, {1, 0}, {1, b}); break;
    case bsRightLine: twoLines({r - 1, 0}, {r - 1, b}, {r, 0}, {r, b}); break;
    }
}

// TPage

TPage::TPage(QWidget *parent) : QWidget(parent) {}

// TNotebook

TNotebook::TNotebook(QWidget *parent) : QWidget(parent), m_stack(new QStackedLayout(this))
{
    resize(150, 150);
    m_stack->setContentsMargins(0, 0, 0, 0);
    SetPages({QStringLiteral("Default")});
    // Recorded before the signal is connected, so the first real switch is compared with the
    // default page.
    m_shown = m_stack->currentWidget();
    // Only another page shown is a change: a page moving in the list is none.
    connect(m_stack, &QStackedLayout::currentChanged, this, [this] {
        QWidget *shown = m_stack->currentWidget();
        if (shown == m_shown)
            return;
        m_shown = shown;
        if (OnPageChanged)
            qiv::ui::guarded(this, [&] { OnPageChanged(this); });
    });
}

QList<TPage *> TNotebook::pages() const
{
    QList<TPage *> list;
    for (int i = 0; i < m_stack->count(); ++i)
        if (auto *page = qobject_cast<TPage *>(m_stack->widget(i)))
            list << page;
    return list;
}

// value() yields null for an index outside the list, which ActivePage() relies on.
TPage *TNotebook::page(int index) const { return pages().value(index); }

QStringList TNotebook::Pages() const
{
    QStringList captions;
    for (const TPage *page : pages())
        captions << page->Caption();
    return captions;
}

// The same number of lines renames the pages in place; otherwise pages are matched by caption, so
// that a deleted line takes its own page (and its controls) and the others keep theirs. Taking the
// shown page away shows another, whose OnPageChanged may set the pages again: the notebook is held
// meanwhile, so the pages this call still lists go only once it has returned, and a page the
// handler took away is passed over.
void TNotebook::SetPages(const QStringList &value)
{
    QList<TPage *> current = pages();
    // Equal counts are a rename even if the lines were only reordered: A, B changed to B, A leaves
    // both pages in place, and the first page, with its controls, is now called B.
    if (value.size() == current.size()) {
        for (int i = 0; i < value.size(); ++i)
            current[i]->SetCaption(value[i]);
        return;
    }
    const qiv::text::ObjectHold held(this, false);
    QList<QPointer<TPage>> wanted;
    for (const QString &caption : value) {
        TPage *match = nullptr;
        for (TPage *page : current)
            if (page->Caption() == caption) {
                match = page;
                break;
            }
        if (match) {
            // Each page can be matched once, so two equal captions take two pages. What remains in
            // current has no line any more: from A, B, C to A, C it is B.
            current.removeOne(match);
        } else {
            match = new TPage(this);
            match->SetCaption(caption);
        }
        wanted << match;
    }
    // A page is out of play if it was destroyed, if the hold reports it freed though the object
    // still exists, or if it now has another parent.
    const auto gone = [this](const QPointer<TPage> &page) {
        return !page || qiv::text::ObjectHold::isFreed(page) || page->parentWidget() != this;
    };
    // Copied into guarded pointers before the first removal, since a handler that runs during the
    // loop can destroy pages listed here.
    const QList<QPointer<TPage>> leaving(current.begin(), current.end());
    for (const QPointer<TPage> &page : leaving) {
        if (gone(page))
            continue;
        // Removing the shown page makes the stack show another, which can run OnPageChanged from
        // inside this call.
        m_stack->removeWidget(page);
        page->hide();
        qiv::text::ObjectHold::free(page);
    }
    int at = 0;
    for (const QPointer<TPage> &page : std::as_const(wanted)) {
        if (gone(page))
            continue;
        // Pages already in place are not touched. From A, B to A, X, B only X is inserted, at 1,
        // and B is then found at 2. The position advances only for pages still present, so a
        // skipped one leaves no gap.
        if (m_stack->indexOf(page) != at)
            m_stack->insertWidget(at, page);
        ++at;
    }
}

int TNotebook::PageIndex() const { return m_stack->currentIndex(); }

void TNotebook::SetPageIndex(int value)
{
    if (value >= 0 && value < m_stack->count())
        m_stack->setCurrentIndex(value);
}

QString TNotebook::ActivePage() const
{
    // With no pages the index is -1, the lookup gives null and the result is an empty string.
    const TPage *page = this->page(PageIndex());
    return page ? page->Caption() : QString();
}

void TNotebook::SetActivePage(const QString &value)
{
    // The match is exact, including case, and the first of several pages with the same caption is
    // taken.
    const int index = int(Pages().indexOf(value));
    if (index < 0)
        throw EListError(QStringLiteral("Notebook page \"%1\" not found").arg(value));
    SetPageIndex(index);
}

// THeader

THeader::THeader(QWidget *parent) : QWidget(parent), m_view(new QHeaderView(Qt::Horizontal, this))
{
    resize(250, 25);
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(nullptr);
    m_view->setSectionsClickable(false);
    m_view->setStretchLastSection(false);
    // Fires for code as well as for the mouse, so m_rebuilding filters out the header's own
    // resizing. The section is remembered in m_sizing until the button is released.
    connect(m_view, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (m_rebuilding)
            return;
        m_sizing = section;
        if (OnSizing)
            qiv::ui::guarded(this, [&] { OnSizing(this, section, size); });
    });
    // Qt delivers a header view's mouse events to its viewport, so the filter has to sit there to
    // see the release.
    m_view->viewport()->installEventFilter(this);
    SetBorderStyle(m_borderStyle);
}

void THeader::SetSections(const QStringList &value)
{
    m_sections = value;
    rebuild();
}

void THeader::rebuild()
{
    const QScopedValueRollback<bool> guard(m_rebuilding, true);
    QList<int> widths;
    // Widths are saved by position before the model can be replaced. With 80 and 120 saved, three
    // titles get 80, 120 and the default 50.
    for (int i = 0; i < m_view->count(); ++i)
        widths << m_view->sectionSize(i);
    auto *model = m_view->model();
    if (!model || model->columnCount() != m_sections.size()) {
        auto *fresh = new QStandardItemModel(0, int(m_sections.size()), m_view);
        m_view->setModel(fresh);
        // The old model is deleted only after the view has let go of it, and only if the view owns
        // it, so a model set from elsewhere survives.
        if (model && model->parent() == m_view)
            delete model;
        model = fresh;
    }
    for (int i = 0; i < m_sections.size(); ++i) {
        model->setHeaderData(i, Qt::Horizontal, m_sections[i]);
        m_view->resizeSection(i, widths.value(i, 50));
    }
    m_view->setSectionResizeMode(m_allowResize ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// The drag of a divider ends with the button's release.
bool THeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_sizing >= 0) {
        const int section = m_sizing;
        // Cleared before the handler runs, so that a release arriving during the handler does not
        // report the same drag again. A release with no resize before it finds -1 and is ignored.
        m_sizing = -1;
        if (OnSized)
            qiv::ui::guarded(this, [&] { OnSized(this, section, m_view->sectionSize(section)); });
    }
    return QWidget::eventFilter(watched, event);
}

int THeader::SectionWidth(int Index) const
{
    return Index >= 0 && Index < m_sections.size() ? m_view->sectionSize(Index) : 0;
}

void THeader::SetSectionWidth(int Index, int Value)
{
    if (Index < 0 || Index >= m_sections.size())
        return;
    // With the flag set the handler returns early, so a width set by code fires no OnSizing and
    // leaves m_sizing alone, which would otherwise make the next release fire OnSized.
    const QScopedValueRollback<bool> guard(m_rebuilding, true);
    m_view->resizeSection(Index, std::max(0, Value));
}

void THeader::SetAllowResize(bool value)
{
    m_allowResize = value;
    m_view->setSectionResizeMode(value ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void THeader::SetBorderStyle(int value)
{
    // Any value other than 0 is stored as 1, so the getter returns one of these two.
    m_borderStyle = value == 0 ? 0 : 1;
    m_view->setFrameShape(m_borderStyle ? QFrame::Box : QFrame::NoFrame);
}

// TControlBar

TControlBar::TControlBar(QWidget *parent) : QWidget(parent)
{
    resize(100, 50);
}
