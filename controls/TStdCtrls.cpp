/*
 * Holds the parts of the standard controls that need more than a call to their Qt widget. Mostly
 * these replace whole lists, where the choice or text has to outlive clear(), and translate
 * between VCL and Qt values. The content stays in the widgets, so each list is built afresh when
 * read.
 */
#include "controls/TStdCtrls.h"

#include <QtGui/QFontMetrics>

// TLabel

TLabel::TLabel(QWidget *parent) : QLabel(parent) {}

// Fits the label to its text at once; switching it off leaves the size as it is.
void TLabel::SetAutoSize(bool value)
{
    m_autoSize = value;
    if (value)
        adjustSize();
}

// TEdit

TEdit::TEdit(QWidget *parent) : QLineEdit(parent) { setMaxLength(32767); }

// TMemo

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent) {}

QStringList TMemo::lines() const
{
    const QString text = toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is answered with no
    // lines at all.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// TListBox

TListBox::TListBox(QWidget *parent) : QListWidget(parent) {}

QStringList TListBox::items() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << item(i)->text();
    return lines;
}

void TListBox::setItems(const QStringList &lines)
{
    // The selected line stays selected when it is still there.
    const int row = currentRow();
    // Clearing loses the current row, so it is read before this.
    clear();
    addItems(lines);
    if (row >= 0 && row < count())
        setCurrentRow(row);
}

void TListBox::SetSorted(bool value)
{
    setSortingEnabled(value);
    // Puts the lines already there in order; switching sorting off does not bring the old order
    // back.
    if (value)
        sortItems();
}

bool TListBox::Selected(int Index) const
{
    // An index outside the list finds no item and counts as not selected.
    const QListWidgetItem *it = item(Index);
    return it && it->isSelected();
}

void TListBox::SetSelected(int Index, bool Value)
{
    if (QListWidgetItem *it = item(Index))
        it->setSelected(Value);
}

// TComboBox

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent) { setEditable(true); }

QStringList TComboBox::items() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << itemText(i);
    return lines;
}

void TComboBox::setItems(const QStringList &lines)
{
    // Read first, because clear() can empty it.
    const QString text = currentText();
    clear();
    addItems(lines);
    // New items choose none of themselves (Qt would take the first): the text stays what it was,
    // so a box stored with items and no choice reopens the same.
    if (findText(text) < 0)
        setCurrentIndex(-1);
    SetText(text);
}

void TComboBox::SetText(const QString &value)
{
    // An exact, case-sensitive match chooses the item. Otherwise an editable box takes the text as
    // typed, and a plain drop-down list keeps its choice.
    const int i = findText(value);
    if (i >= 0)
        setCurrentIndex(i);
    else if (isEditable())
        setEditText(value);
}

// TButton, TCheckBox, TRadioButton, TGroupBox

TButton::TButton(QWidget *parent) : QPushButton(parent) {}

TCheckBox::TCheckBox(QWidget *parent) : QCheckBox(parent) {}

TCheckBox::TCheckBoxState TCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState value)
{
    // Setting gray also switches AllowGrayed on, and it stays on when another state follows.
    if (value == cbGrayed)
        setTristate(true);
    setCheckState(value == cbChecked ? Qt::Checked : value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

TRadioButton::TRadioButton(QWidget *parent) : QRadioButton(parent) {}

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent) {}

// TStaticText

TStaticText::TStaticText(QWidget *parent) : QLabel(parent) {}

void TStaticText::SetAutoSize(bool value)
{
    m_autoSize = value;
    if (value)
        adjustSize();
}

// TScrollBar

TScrollBar::TScrollBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {}

void TScrollBar::SetParams(int APosition, int AMin, int AMax)
{
    // The range goes first, because the position is clamped to it. A maximum below the minimum is
    // raised: position 5 with 10 and 3 gives the range 10 to 10 and position 10.
    setRange(AMin, std::max(AMin, AMax));
    setValue(APosition);
}
