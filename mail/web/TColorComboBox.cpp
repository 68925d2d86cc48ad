/*
 * Implements a combo box with three styles and, on top of it, one that offers colours as swatches
 * with names. The base class adds a permanently visible list for style 1 and places it under the
 * edit field. The colour box keeps its value in m_value, apart from the selected row, because a
 * colour need not be in the list. User choices, typed text and SetColorValue all update m_value
 * first and then call fireChange. While the code itself changes items or text, m_building keeps
 * textEdited from taking that for typing.
 */
#include "mail/web/TColorComboBox.h"

#include "platform/ui/Guarded.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QStyledItemDelegate>

#include <array>

namespace {

// The value has red in its low byte, so 0x000080 is red 128, "Maroon", and 0x800000 is "Navy".
struct StandardColor
{
    TColor value;
    const char *name;
};

// The combo's colours in their order; "None" and "Default" are offered only when asked for.
constexpr std::array<StandardColor, 18> kComboColors{{
    {0x000000, "Black"},  {0x000080, "Maroon"}, {0x008000, "Green"},   {0x008080, "Olive"},
    {0x800000, "Navy"},   {0x800080, "Purple"}, {0x808000, "Teal"},    {0x808080, "Gray"},
    {0xC0C0C0, "Silver"}, {0x0000FF, "Red"},    {0x00FF00, "Lime"},    {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},   {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},   {0xFFFFFF, "White"},
    {clNoneColor, "None"}, {clDefaultColor, "Default"},
}};

// Each item carries its colour under this role; painting and lookups go by it and never by the
// name, which can be replaced.
constexpr int kColorRole = Qt::UserRole + 1;
// Where an item's name begins, right of its swatch.
constexpr int kNameIndent = 28;

// The fourth byte is ignored, so clNoneColor (0x1FFFFFFF) is drawn white and clDefaultColor
// (0x20000000) black.
QColor swatchColor(TColor colour)
{
    const auto v = quint32(colour);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Draws an item, in the list or in the closed box: a swatch framed so that it shows on any
// background, then the name.
void paintColorItem(QPainter *painter, const QRect &rect, const QPalette &palette, bool selected, TColor colour,
                    const QString &name, bool displayNames)
{
    painter->save();
    painter->fillRect(rect, selected ? palette.highlight() : palette.base());
    const QColor fill = swatchColor(colour);
    QRect swatch = rect.adjusted(2, 2, 0, -2);
    if (displayNames)
        swatch.setWidth(22);
    else
        swatch.setRight(rect.right() - 3);
    QColor border = fill;
    // A light fill gets a black border and a darker one a white border on the selection; otherwise
    // the border equals the fill and is not seen. Silver, with 192 in each part, is not above the
    // limit and counts as darker.
    if (fill.red() > 192 || fill.green() > 192 || fill.blue() > 192)
        border = Qt::black;
    else if (selected)
        border = Qt::white;
    // The frame is what remains of this fill after the colour is painted one pixel further in.
    painter->fillRect(swatch, border);
    painter->fillRect(swatch.adjusted(1, 1, -1, -1), fill);
    if (displayNames) {
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(rect.adjusted(kNameIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    }
    painter->restore();
}

// Draws and measures the list's items for one combo box, which is also its parent, so the pointer
// does not outlive the box. DisplayNames is asked at each paint, so switching it needs no new
// delegate.
class ColorItemDelegate : public QStyledItemDelegate
{
public:
    ColorItemDelegate(TColorComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        paintColorItem(painter, option.rect, option.palette, option.state & QStyle::State_Selected,
                       index.data(kColorRole).toInt(), index.data(Qt::DisplayRole).toString(), m_combo->DisplayNames());
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_combo->itemHeight());
        return size;
    }

private:
    TColorComboBox *m_combo;
};

} // namespace

// ---- TOwnerDrawComboBox

TOwnerDrawComboBox::TOwnerDrawComboBox(QWidget *parent) : QComboBox(parent)
{
    SetStyle(2);
}

// Style 2 is a plain selection without an edit, style 1 an edit with its list always shown, and
// other values an editable drop-down. Switching to 1 creates the list and switching away deletes
// it; calling again with 1 keeps the existing one.
void TOwnerDrawComboBox::SetStyle(int Value)
{
    m_style = Value;
    // Has to come before the list is built: the event filter below needs the line edit that this
    // creates.
    setEditable(Value != 2);
    if (Value == 1 && !m_list) {
        auto *list = new QListView(this);
        list->setObjectName(QStringLiteral("simpleList"));
        // The list shows the box's own model, so items added to or cleared from the box need no
        // copying.
        list->setModel(model());
        list->setItemDelegate(itemDelegate());
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setFocusPolicy(Qt::NoFocus);
        // A choice in the list is the user's, as one in a drop-down list is.
        connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            // Setting the index in code does not emit activated, so the signal is sent by hand;
            // otherwise a click here would not reach the slots waiting for a user's choice.
            setCurrentIndex(index.row());
            emit activated(index.row());
        });
        // With the list as context object, this connection ends when the list is deleted.
        connect(this, &QComboBox::currentIndexChanged, list, [this, list](int index) {
            list->setCurrentIndex(model()->index(index, modelColumn()));
        });
        m_list = list;
        if (lineEdit())
            lineEdit()->installEventFilter(this);
        placeSimpleParts();
        m_list->show();
    } else if (Value != 1 && m_list) {
        delete m_list;
        m_list = nullptr;
    }
    updateGeometry();
    update();
}

void TOwnerDrawComboBox::showPopup()
{
    // The simple style's list is always there.
    if (m_style != 1)
        QComboBox::showPopup();
}

QSize TOwnerDrawComboBox::sizeHint() const
{
    QSize size = QComboBox::sizeHint();
    if (m_style == 1) {
        // Room for all items between 3 and 8, with a scroll bar beyond that: 16 items of 17 pixels
        // add 8 * 17 + 4 = 140 to the edit's height.
        size.setHeight(size.height() + itemHeight() * std::min(8, std::max(3, count())) + 4);
        // The list's scroll bar takes the place of the arrow, and the items are drawn wider than text.
        size.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + itemHeight();
    }
    return size;
}

QSize TOwnerDrawComboBox::minimumSizeHint() const
{
    QSize size = QComboBox::minimumSizeHint();
    if (m_style == 1)
        size.setHeight(size.height() + itemHeight() * 3 + 4);
    return size;
}

QRect TOwnerDrawComboBox::editLineRect() const
{
    // Asks QComboBox by name, because the virtual sizeHint would include the list's height in
    // style 1.
    return QRect(0, 0, width(), std::min(height(), QComboBox::sizeHint().height()));
}

void TOwnerDrawComboBox::placeSimpleParts()
{
    if (!m_list || m_placing)
        return;
    // Moving the edit below sends Move and Resize events through eventFilter, which calls this
    // method again; the flag ends that recursion and is reset on leaving.
    const QScopedValueRollback<bool> placing(m_placing, true);
    const QRect line = editLineRect();
    if (QLineEdit *edit = lineEdit()) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = line;
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
        edit->setGeometry(style()->subElementRect(QStyle::SE_LineEditContents, &frame, this));
    }
    // Leaves one pixel free above and below the list: with a line of 24 in a box of 164, the list
    // starts at 25, is 138 high and ends at 162.
    m_list->setGeometry(0, line.bottom() + 2, width(), std::max(0, height() - line.height() - 2));
    // Picks up a delegate that was set on the box after the list was built.
    if (m_list->itemDelegate() != itemDelegate())
        m_list->setItemDelegate(itemDelegate());
}

void TOwnerDrawComboBox::resizeEvent(QResizeEvent *event)
{
    // The base class lays out its edit first; placing ours before it would be undone.
    QComboBox::resizeEvent(event);
    placeSimpleParts();
}

void TOwnerDrawComboBox::paintEvent(QPaintEvent *event)
{
    if (m_style != 1) {
        QComboBox::paintEvent(event);
        return;
    }
    // The simple style is an edit's frame over the list; the list draws itself.
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = editLineRect();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
}

bool TOwnerDrawComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // The box puts its edit where a drop-down's would be whenever it lays itself out again.
    if (m_list && watched == lineEdit() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeSimpleParts();
    return QComboBox::eventFilter(watched, event);
}

int TOwnerDrawComboBox::itemHeight() const
{
    return std::max(9, fontMetrics().height() + 1);
}

void TOwnerDrawComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    // Item heights come from the font through itemHeight, so the popup's rows have to be laid out
    // again.
    if (event->type() == QEvent::FontChange && view())
        view()->doItemsLayout();
}

// ---- TColorComboBox

TColorComboBox::TColorComboBox(QWidget *parent) : TOwnerDrawComboBox(parent)
{
    setItemDelegate(new ColorItemDelegate(this));
    // activated reports a user's choice, not an index set in code, so rebuilding the items or
    // setting the value does not pass through itemActivated.
    connect(this, &QComboBox::activated, this, [this](int index) { qiv::ui::guarded(this, [&] { itemActivated(index); }); });
    connect(this, &QComboBox::editTextChanged, this,
            [this](const QString &text) { qiv::ui::guarded(this, [&] { textEdited(text); }); });
    buildItems();
}

// Gives the built-in English name, whatever SetColorNames has set, and an empty text for a colour
// outside the table.
QString TColorComboBox::standardName(TColor colour)
{
    for (const StandardColor &c : kComboColors)
        if (c.value == colour)
            return QString::fromLatin1(c.name);
    return QString();
}

// Refills the list from the table under the present options and names, then selects m_value again.
// The value itself does not change, so OnChange is not called. Items added with insertColorItem
// are lost.
void TColorComboBox::buildItems()
{
    m_building = true;
    clear();
    for (qsizetype i = 0; i < qsizetype(kComboColors.size()); ++i) {
        const StandardColor &c = kComboColors[size_t(i)];
        if (c.value == clDefaultColor && !(m_options & coIncludeDefault))
            continue;
        if (c.value == clNoneColor && !(m_options & coIncludeNone))
            continue;
        // Names are matched by table position, not by row: "None" is 16 and "Default" 17, even
        // when "None" is left out and "Default" stands in row 16. A missing or empty name falls
        // back to the built-in one.
        QString name = m_colorNames.value(i);
        if (name.isEmpty())
            name = QString::fromLatin1(c.name);
        addItem(name, c.value);
        setItemData(count() - 1, c.value, kColorRole);
    }
    const int found = findData(m_value, kColorRole);
    setCurrentIndex(found);
    // A value that is not offered still shows its name where it has one: clNoneColor without
    // coIncludeNone appears as "None".
    if (found < 0 && isEditable())
        setEditText(standardName(m_value));
    m_building = false;
}

// The index has to lie between 0 and count(): insertItem moves others into that range, but
// setItemData would then miss the new item and leave it without a colour.
void TColorComboBox::insertColorItem(int index, const QString &name, TColor colour)
{
    m_building = true;
    insertItem(index, name, colour);
    setItemData(index, colour, kColorRole);
    m_building = false;
}

QSize TColorComboBox::sizeHint() const
{
    // The box measures its names as if drawn from the field's edge; they stand right of the swatch.
    QSize size = TOwnerDrawComboBox::sizeHint();
    if (m_displayNames)
        size.rwidth() += kNameIndent;
    return size;
}

QSize TColorComboBox::minimumSizeHint() const
{
    QSize size = TOwnerDrawComboBox::minimumSizeHint();
    if (m_displayNames)
        size.rwidth() += kNameIndent;
    return size;
}

// An index outside the list gives 0, which is also black, so callers test the index first.
TColor TColorComboBox::itemColor(int index) const
{
    return itemData(index, kColorRole).toInt();
}

// With a selected item, or in style 2, the stored value holds. Otherwise the text decides: an
// item's exact name, then a decimal number, then the stored value again. So "255" gives red, while
// "0xFF" is no decimal number and changes nothing.
TColor TColorComboBox::ColorValue() const
{
    if (Style() == 2 || currentIndex() >= 0)
        return m_value;
    const QString text = currentText();
    const int found = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (found >= 0)
        return itemColor(found);
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number : m_value;
}

void TColorComboBox::SetColorValue(TColor Value)
{
    // Without a selected item even an equal value goes on, which puts the standard name back over
    // typed text and calls OnChange.
    if (currentIndex() >= 0 && Value == m_value)
        return;
    m_value = Value;
    const int found = findData(Value, kColorRole);
    // Selecting a row or setting the text emits editTextChanged; the flag keeps textEdited out, so
    // OnChange comes once, at the end.
    m_building = true;
    if (found >= 0) {
        if (currentIndex() != found)
            setCurrentIndex(found);
    } else {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(standardName(Value));
    }
    m_building = false;
    fireChange();
}

void TColorComboBox::SetColorNames(const QStringList &Value)
{
    m_colorNames = Value;
    buildItems();
}

void TColorComboBox::SetDisplayNames(bool Value)
{
    m_displayNames = Value;
    // Both size hints include the name's indent only while names are shown, so the layout has to
    // ask again.
    updateGeometry();
    update();
}

void TColorComboBox::SetOptions(int Value)
{
    m_options = Value;
    buildItems();
}

void TColorComboBox::itemActivated(int index)
{
    if (index < 0)
        return;
    const TColor colour = itemColor(index);
    // Choosing the present colour again sends no OnChange but still sends OnClick; for a new
    // colour OnChange comes first.
    if (colour != m_value) {
        m_value = colour;
        fireChange();
    }
    if (OnClick)
        OnClick(this);
}

void TColorComboBox::textEdited(const QString &)
{
    if (m_building || Style() == 2)
        return;
    // Text that gives no colour returns m_value and so causes no change. Numbers take effect at
    // each key: with no item selected, typing "255" passes through 2 and 25.
    const TColor now = ColorValue();
    if (now != m_value) {
        m_value = now;
        fireChange();
    }
}

void TColorComboBox::paintEvent(QPaintEvent *event)
{
    if (isEditable()) {
        TOwnerDrawComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws only the frame and arrow; paintColorItem below fills the field, so text and
    // icon are withheld here.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int index = currentIndex();
    // A colour outside the list has no row, so the field stays as the style drew it, without a
    // swatch.
    if (index < 0)
        return;
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The whole field in the list's face, as the list draws the item; with the focus, selected.
    paintColorItem(&painter, field, palette(), hasFocus(), itemColor(index), itemText(index), m_displayNames);
}

// Callers store m_value beforehand, so a handler that asks for the colour gets the new one.
void TColorComboBox::fireChange()
{
    if (OnChange)
        OnChange(this);
}
