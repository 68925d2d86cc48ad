/*
 * Builds panels, shapes, pictures, radio groups and check lists on Qt widgets. The painted
 * controls keep their settings in fields and draw from them in paintEvent, so a setter only
 * stores, adjusts the frame or size and asks for a repaint. The radio group instead recreates its
 * buttons from the item list, with the item index as button id. The check list keeps its state in
 * the list items themselves and raises a flag around changes made by code, so that OnClickCheck
 * answers only to the others.
 */
#include "controls/TExtCtrls.h"

#include "platform/ui/Guarded.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QRadioButton>

// TPanel

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
    resize(185, 41);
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

// A frame has one bevel, so the outer cut wins and the inner one counts only when the outer is
// bvNone. An outer bvSpace therefore gives no frame even over a lowered inner cut.
void TPanel::applyBevel()
{
    const TBevelCut cut = m_outer != bvNone ? m_outer : m_inner;
    setFrameShape(cut == bvNone || cut == bvSpace ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(cut == bvLowered ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

// TShape

TShape::TShape(QWidget *parent) : QWidget(parent)
{
    resize(65, 65);
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(qiv::controls::colorFromTColor(m_penColor));
    pen.setWidth(m_penWidth);
    // Qt draws a pen of width 0 as a one-pixel line, so no outline needs NoPen.
    p.setPen(m_penWidth > 0 ? pen : QPen(Qt::NoPen));
    p.setBrush(qiv::controls::colorFromTColor(m_brushColor));
    const int inset = m_penWidth / 2;
    // Keeps the outline inside the widget; the extra pixel is there because drawRect's outline
    // reaches one past the rectangle's width. With a pen of 3 on a width of 65 the inset is 1 and
    // the rectangle starts at 1 and is 62 wide.
    QRect r = rect().adjusted(inset, inset, -inset - (m_penWidth > 0 ? 1 : 0), -inset - (m_penWidth > 0 ? 1 : 0));
    if (m_shape == stSquare || m_shape == stRoundSquare || m_shape == stCircle) {
        const int side = qMin(r.width(), r.height());
        // Centres the largest square that fits: in a 100 by 60 area the side is 60 and the left
        // edge moves in by 20.
        r = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    }
    switch (m_shape) {
    case stRectangle:
    case stSquare: p.drawRect(r); break;
    case stRoundRect:
    case stRoundSquare: p.drawRoundedRect(r, qMin(r.width(), r.height()) / 4.0, qMin(r.width(), r.height()) / 4.0); break;
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    }
}

// TImage

TImage::TImage(QWidget *parent) : QWidget(parent)
{
    resize(105, 105);
}

void TImage::SetAutoSize(bool value)
{
    m_autoSize = value;
    if (value && !m_pixmap.isNull())
        resize(m_pixmap.size());
}

// Bytes that cannot be decoded are still kept as the picture, but the pixmap stays null, so
// nothing is painted and the size does not change.
void TImage::SetPicture(const QByteArray &value)
{
    m_picture = value;
    m_pixmap = QPixmap();
    if (!value.isEmpty())
        m_pixmap.loadFromData(value);
    // Applies the stored setting again so that an auto-sized control takes the size of the new
    // picture.
    SetAutoSize(m_autoSize);
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    // Stretching fills the whole widget without keeping proportions, and takes precedence over
    // centring.
    if (m_stretch) {
        p.drawPixmap(rect(), m_pixmap);
        return;
    }
    QPoint at;
    // A picture larger than the widget gets a negative offset, so it is cropped equally on both
    // sides.
    if (m_center)
        at = QPoint((width() - m_pixmap.width()) / 2, (height() - m_pixmap.height()) / 2);
    p.drawPixmap(at, m_pixmap);
}

// TPaintBox

TPaintBox::TPaintBox(QWidget *parent) : QWidget(parent)
{
    resize(105, 105);
}

// TRadioGroup

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    new QGridLayout(this);
    resize(185, 105);
}

void TRadioGroup::SetItems(const QStringList &value)
{
    // Read before rebuild, which deletes the buttons that hold the choice. Index 2 survives a new
    // list of three items, but with two it becomes -1.
    const int index = ItemIndex();
    m_items = value;
    rebuild();
    SetItemIndex(index < m_items.size() ? index : -1);
}

// QButtonGroup gives -1 when no button is checked, which is also the value for no choice here.
int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

// An index without a button, such as -1 or one past the end, clears the choice.
void TRadioGroup::SetItemIndex(int value)
{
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
    m_columns = qBound(1, value, 16);
    rebuild();
}

void TRadioGroup::rebuild()
{
    const QList<QAbstractButton *> old = m_group->buttons();
    for (QAbstractButton *button : old) {
        m_group->removeButton(button);
        delete button;
    }
    auto *grid = static_cast<QGridLayout *>(layout());
    // Rounds up, and items then fill column by column. Seven items in 3 columns give 3 rows, so
    // item 4 lands in row 1, column 1 and item 6 in row 0, column 2.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items.at(i), this);
        // The id must equal the item's index, since ItemIndex and SetItemIndex use ids directly.
        m_group->addButton(button, i);
        grid->addWidget(button, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
    }
}

// TCheckListBox

TCheckListBox::TCheckListBox(QWidget *parent) : QListWidget(parent)
{
    resize(121, 97);
    // Qt emits itemChanged for changes of flags and text as well as check marks, and for those
    // made by code, which is why the setters below hold m_programmatic.
    connect(this, &QListWidget::itemChanged, this, [this] {
        if (!m_programmatic && OnClickCheck)
            qiv::ui::guarded(this, [this] { OnClickCheck(this); });
    });
}

// Turns an index outside the list into an EListError, so the methods that go through it never work
// on a null item.
QListWidgetItem *TCheckListBox::line(int Index) const
{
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
    // The rollback restores the earlier value rather than plain false, so the flag also holds
    // through nested use and is reset if an exception leaves the method.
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
    QList<Qt::CheckState> marks;
    for (int i = 0; i < count(); ++i)
        marks << item(i)->checkState();
    clear();
    for (int i = 0; i < value.size(); ++i) {
        // The constructor already adds the line to the list, so the flag and mark set next emit
        // itemChanged; the guard above keeps them from firing OnClickCheck.
        auto *line = new QListWidgetItem(value.at(i), this);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable | (m_allowGrayed ? Qt::ItemIsUserTristate : Qt::NoItemFlags));
        line->setCheckState(marks.value(i, Qt::Unchecked));
    }
}

// A grayed line counts as not checked.
bool TCheckListBox::Checked(int Index) const { return line(Index)->checkState() == Qt::Checked; }

void TCheckListBox::SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
