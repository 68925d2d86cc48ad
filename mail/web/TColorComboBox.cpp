#include "mail/web/TColorComboBox.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>

#include <array>

namespace {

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

constexpr int kColorRole = Qt::UserRole + 1;

QColor swatchColor(TColor colour)
{
    const auto v = quint32(colour);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Draws an item: a swatch framed so that it shows on any background, then the name.
class ColorItemDelegate : public QStyledItemDelegate
{
public:
    ColorItemDelegate(TColorComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        const TColor colour = index.data(kColorRole).toInt();
        const QColor fill = swatchColor(colour);
        QRect swatch = option.rect.adjusted(2, 2, 0, -2);
        if (m_combo->DisplayNames())
            swatch.setWidth(22);
        else
            swatch.setRight(option.rect.right() - 3);
        QColor border = fill;
        if (fill.red() > 192 || fill.green() > 192 || fill.blue() > 192)
            border = Qt::black;
        else if (selected)
            border = Qt::white;
        painter->fillRect(swatch, border);
        painter->fillRect(swatch.adjusted(1, 1, -1, -1), fill);
        if (m_combo->DisplayNames()) {
            painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
            const QRect text = option.rect.adjusted(28, 0, 0, 0);
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
        }
        painter->restore();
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

void TOwnerDrawComboBox::SetStyle(int Value)
{
    m_style = Value;
    setEditable(Value != 2);
}

int TOwnerDrawComboBox::itemHeight() const
{
    return std::max(9, fontMetrics().height() + 1);
}

void TOwnerDrawComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange && view())
        view()->doItemsLayout();
}

// ---- TColorComboBox

TColorComboBox::TColorComboBox(QWidget *parent) : TOwnerDrawComboBox(parent)
{
    setItemDelegate(new ColorItemDelegate(this));
    connect(this, &QComboBox::activated, this, &TColorComboBox::itemActivated);
    connect(this, &QComboBox::editTextChanged, this, &TColorComboBox::textEdited);
    buildItems();
}

QString TColorComboBox::standardName(TColor colour)
{
    for (const StandardColor &c : kComboColors)
        if (c.value == colour)
            return QString::fromLatin1(c.name);
    return QString();
}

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
        QString name = m_colorNames.value(i);
        if (name.isEmpty())
            name = QString::fromLatin1(c.name);
        addItem(name, c.value);
        setItemData(count() - 1, c.value, kColorRole);
    }
    const int found = findData(m_value, kColorRole);
    setCurrentIndex(found);
    if (found < 0 && isEditable())
        setEditText(standardName(m_value));
    m_building = false;
}

void TColorComboBox::insertColorItem(int index, const QString &name, TColor colour)
{
    m_building = true;
    insertItem(index, name, colour);
    setItemData(index, colour, kColorRole);
    m_building = false;
}

TColor TColorComboBox::itemColor(int index) const
{
    return itemData(index, kColorRole).toInt();
}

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
    if (currentIndex() >= 0 && Value == m_value)
        return;
    m_value = Value;
    const int found = findData(Value, kColorRole);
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
    const TColor now = ColorValue();
    if (now != m_value) {
        m_value = now;
        fireChange();
    }
}

void TColorComboBox::fireChange()
{
    if (OnChange)
        OnChange(this);
}
