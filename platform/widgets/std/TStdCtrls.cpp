#include "platform/widgets/std/TStdCtrls.h"

#include "platform/widgets/std/CaseValidator.h"

#include <QtCore/QMimeData>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QValidator>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// The accelerator of a label's caption ("&N") reaches its focus control through the label's
// buddy; without one, or without ShowAccelChar, the caption shows its "&" as it is.
void linkAccelerator(QLabel *label, QWidget *focusControl, bool showAccelChar)
{
    label->setBuddy(showAccelChar ? focusControl : nullptr);
}

// An unfocused edit keeps its selection; HideSelection paints it as plain text until the edit
// has the focus again. Only a HideSelection that was set touches the palette, so that an edit
// left alone keeps following its parent's colours.
void showSelectionUnfocused(QWidget *edit, bool hide)
{
    QPalette p = edit->palette();
    if (hide) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
    } else {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    }
    edit->setPalette(p);
}

// An auto-sized label fits its text, as far as a control may reach: a wrapping one keeps its width
// and takes the height the text needs there. Gives the size it took.
QSize fitText(QLabel *label)
{
    if (label->wordWrap())
        label->resize(qiv::controls::heldControlSize(QSize(label->width(), label->heightForWidth(label->width()))));
    else
        label->resize(qiv::controls::heldControlSize(label->sizeHint()));
    return label->size();
}

// A new caption refits a label only while its size is the one it fitted (or one Qt chose): a size
// given to it since, by a form's stream or a designer, stays.
void refitText(QLabel *label, QSize &fitted)
{
    if (!label->testAttribute(Qt::WA_Resized) || label->size() == fitted)
        fitted = fitText(label);
}

} // namespace

// TLabel

TLabel::TLabel(QWidget *parent) : QLabel(parent) {}

void TLabel::SetCaption(const QString &value)
{
    setText(value);
    if (m_autoSize)
        refitText(this, m_fitted);
}

void TLabel::SetAutoSize(bool value)
{
    m_autoSize = value;
    if (value)
        m_fitted = fitText(this);
}

void TLabel::SetFocusControl(QWidget *value)
{
    m_focusControl = value;
    linkAccelerator(this, value, m_showAccelChar);
}

void TLabel::SetShowAccelChar(bool value)
{
    m_showAccelChar = value;
    linkAccelerator(this, m_focusControl, value);
}

int TLabel::Layout() const
{
    const Qt::Alignment v = alignment() & Qt::AlignVertical_Mask;
    return v == Qt::AlignTop ? tlTop : v == Qt::AlignBottom ? tlBottom : tlCenter;
}

void TLabel::SetLayout(int value)
{
    const Qt::Alignment v = value == tlTop ? Qt::AlignTop : value == tlBottom ? Qt::AlignBottom : Qt::AlignVCenter;
    setAlignment((alignment() & Qt::AlignHorizontal_Mask) | v);
}

// TEdit

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(noLengthLimit);
    // A text the case validator had to change (a paste from the context menu) is set anew, which
    // Qt counts as unmodified; the user did change it.
    connect(this, &QLineEdit::textEdited, this, [this] { setModified(true); });
}

QString TEdit::cased(const QString &text) const
{
    return m_charCase == ecUpperCase ? text.toUpper() : m_charCase == ecLowerCase ? text.toLower() : text;
}

// Typed letters change case before they reach the line, so that undo and Modified work as for
// any key; the validator catches what comes another way.
void TEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = cased(event->text());
    if (text == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent converted(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(), quint16(event->count()));
    QLineEdit::keyPressEvent(&converted);
    event->setAccepted(converted.isAccepted());
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = cased(event->commitString());
    if (commit == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent converted(event->preeditString(), event->attributes());
    converted.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&converted);
}

void TEdit::SetCharCase(int value)
{
    m_charCase = value;
    if (auto *own = dynamic_cast<CaseValidator *>(const_cast<QValidator *>(validator())))
        delete own;
    if (value == ecUpperCase || value == ecLowerCase) {
        setValidator(new CaseValidator(value == ecUpperCase, this));
        if (cased(text()) != text())
            setText(cased(text()));
    }
}

void TEdit::SetAutoSize(bool value)
{
    m_autoSize = value;
    if (value)
        resize(width(), qiv::text::heldControlExtent(sizeHint().height()));
}

void TEdit::SetHideSelection(bool value)
{
    m_hideSelection = value;
    showSelectionUnfocused(this, value);
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    // Qt selects all on Tab itself; the mouse places the caret, as the VCL's AutoSelect leaves it.
    const Qt::FocusReason reason = event->reason();
    if (!m_autoSelect && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)) {
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
        return;
    }
    QLineEdit::focusInEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    const int start = selectionStart();
    const int length = selectionLength();
    QLineEdit::focusOutEvent(event);
    if (length > 0 && !hasSelectedText())
        setSelection(start, length);
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // Only a shown edit follows its font: a layout being read sets the font before its form shows
    // and keeps the height it stored.
    if (event->type() == QEvent::FontChange && m_autoSize && isVisible())
        resize(width(), qiv::text::heldControlExtent(sizeHint().height()));
}

// TMemo

namespace {
// Qt wraps a paragraph at word boundaries by looking through each screen line's whole remaining
// word: a run without spaces over many screen lines costs its length squared (a memo with one 4 MB
// line did not show in minutes; 400,000 characters took 44 s). Runs up to this length lay out at
// once, so a memo that holds a longer one wraps anywhere instead.
constexpr qsizetype longRun = 10000;

bool holdsLongRun(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run >= longRun)
            return true;
    }
    return false;
}
} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    SetScrollBars(ssNone);
    setTabChangesFocus(true);
    // A whole text set anew is laid out only when it is shown, after this has chosen its wrapping.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (added < longRun && wordWrapMode() != QTextOption::WrapAnywhere)
            return;
        const bool whole = from == 0 && added >= document()->characterCount() - 1;
        if (!whole && wordWrapMode() == QTextOption::WrapAnywhere)
            return;
        QTextCursor range(document());
        range.setPosition(from);
        // What came in may count the separator after the last paragraph, which no cursor reaches.
        range.setPosition(std::min(from + added, document()->characterCount() - 1), QTextCursor::KeepAnchor);
        fitWrapping(range.selectedText(), whole);
    });
}

void TMemo::fitWrapping(QStringView text, bool whole)
{
    const bool anywhere = holdsLongRun(text);
    if (anywhere || whole)
        setWordWrapMode(anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemo::SetScrollBars(int value)
{
    m_scrollBars = value;
    const bool horizontal = value == ssHorizontal || value == ssBoth;
    const bool vertical = value == ssVertical || value == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetHideSelection(bool value)
{
    m_hideSelection = value;
    showSelectionUnfocused(this, value);
}

int TMemo::room() const
{
    if (m_maxLength <= 0)
        return std::numeric_limits<int>::max();
    const int length = document()->characterCount() - 1;
    const int selected = int(textCursor().selectedText().size());
    return std::max(0, m_maxLength - (length - selected));
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (enter && !m_wantReturns && !ctrl) {
        event->ignore(); // on to the form and its default button
        return;
    }
    const QString text = enter ? QStringLiteral("\n") : event->text();
    const bool typed = !text.isEmpty() && (enter || text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'));
    if (typed && !isReadOnly() && int(text.size()) > room()) {
        event->accept(); // refused, as a full memo refuses a key
        return;
    }
    if (enter && !m_wantReturns) {
        // Ctrl+Enter breaks the line when Enter belongs to the form.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ControlModifier, event->text());
        QPlainTextEdit::keyPressEvent(&plain);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const int fits = room();
    if (int(event->commitString().size()) > fits) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(fits), event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // A line already shown is laid out again as soon as the text goes in.
    if (source->hasText())
        fitWrapping(source->text(), false);
    const int fits = room();
    if (!source->hasText() || int(source->text().size()) <= fits) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData cut;
    cut.setText(source->text().left(fits));
    QPlainTextEdit::insertFromMimeData(&cut);
}

QStringList TMemo::lines() const
{
    const QString text = toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// TListBox

TListBox::TListBox(QWidget *parent)
    : QListWidget(parent), m_items(new qiv::controls::OwnerDrawItems(this, &OnDrawItem, &OnMeasureItem))
{
    setItemDelegate(m_items);
}

void TListBox::SetMultiSelect(bool value)
{
    setSelectionMode(!value ? SingleSelection : m_extendedSelect ? ExtendedSelection : MultiSelection);
}

void TListBox::SetExtendedSelect(bool value)
{
    m_extendedSelect = value;
    if (MultiSelect())
        SetMultiSelect(true);
}

void TListBox::SetStyle(int value)
{
    using qiv::controls::OwnerDrawItems;
    m_style = value;
    m_items->setStyle(value == lbOwnerDrawFixed || value == lbVirtualOwnerDraw ? OwnerDrawItems::Fixed
                      : value == lbOwnerDrawVariable                          ? OwnerDrawItems::Variable
                                                                              : OwnerDrawItems::Standard);
    m_items->setItemHeight(m_itemHeight);
    setUniformItemSizes(m_items->style() == OwnerDrawItems::Fixed);
    layOutColumns();
    doItemsLayout();
    viewport()->update();
}

int TListBox::ItemHeight() const
{
    if (m_items->style() != qiv::controls::OwnerDrawItems::Standard && m_itemHeight > 0)
        return m_itemHeight;
    return fontMetrics().height() + 2;
}

// The height the rows really take, for laying them out.
int TListBox::rowHeight() const
{
    if (m_items->style() != qiv::controls::OwnerDrawItems::Standard && m_itemHeight > 0)
        return m_itemHeight;
    return count() > 0 ? sizeHintForRow(0) : ItemHeight();
}

void TListBox::SetItemHeight(int value)
{
    m_itemHeight = std::max(0, value);
    m_items->setItemHeight(m_itemHeight);
    layOutColumns();
    doItemsLayout();
    fitIntegralHeight();
}

void TListBox::SetColumns(int value)
{
    m_columns = std::max(0, value);
    layOutColumns();
}

// Columns run top to bottom and wrap into the next column; each column is a share of the width.
void TListBox::layOutColumns()
{
    if (m_columns <= 0) {
        setFlow(TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return;
    }
    setFlow(TopToBottom);
    setWrapping(true);
    setResizeMode(Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setGridSize(QSize(std::max(1, viewport()->width() / m_columns), rowHeight()));
}

void TListBox::SetIntegralHeight(bool value)
{
    m_integralHeight = value;
    fitIntegralHeight();
}

void TListBox::fitIntegralHeight()
{
    if (!m_integralHeight || m_items->style() == qiv::controls::OwnerDrawItems::Variable)
        return;
    const int row = rowHeight();
    const int frame = height() - viewport()->height();
    if (row <= 0 || viewport()->height() <= 0)
        return;
    const int fitted = frame + std::max(1, viewport()->height() / row) * row;
    if (fitted != height())
        resize(width(), fitted);
}

void TListBox::SetTabWidth(int value)
{
    m_items->setTabWidth(std::max(0, value));
    viewport()->update();
}

QRect TListBox::ItemRect(int Index) const
{
    const QListWidgetItem *it = item(Index);
    return it ? visualItemRect(it) : QRect();
}

void TListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    if (m_columns > 0)
        setGridSize(QSize(std::max(1, viewport()->width() / m_columns), rowHeight()));
    fitIntegralHeight();
}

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
    clear();
    addItems(lines);
    if (isSortingEnabled())
        sortItems();
    if (row >= 0 && row < count())
        setCurrentRow(row);
}

void TListBox::SetSorted(bool value)
{
    setSortingEnabled(value);
    if (value)
        sortItems();
}

bool TListBox::Selected(int Index) const
{
    const QListWidgetItem *it = item(Index);
    return it && it->isSelected();
}

void TListBox::SetSelected(int Index, bool Value)
{
    if (QListWidgetItem *it = item(Index))
        it->setSelected(Value);
}

// TComboBox

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent), m_items(new qiv::controls::OwnerDrawItems(this, &OnDrawItem, &OnMeasureItem))
{
    setEditable(true);
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    using qiv::controls::OwnerDrawItems;
    m_style = value;
    const QString text = currentText();
    setEditable(value == csDropDown || value == csSimple);
    if (isEditable()) {
        lineEdit()->setMaxLength(m_maxLength > 0 ? m_maxLength : TEdit::noLengthLimit);
        setEditText(text);
    }
    m_items->setStyle(value == csOwnerDrawFixed      ? OwnerDrawItems::Fixed
                      : value == csOwnerDrawVariable ? OwnerDrawItems::Variable
                                                     : OwnerDrawItems::Standard);
    m_items->setItemHeight(m_itemHeight);
    // The list keeps the combo box's own painter until it is first drawn by its owner.
    if (m_items->style() != OwnerDrawItems::Standard && itemDelegate() != m_items)
        setItemDelegate(m_items);
}

void TComboBox::SetSorted(bool value)
{
    m_sorted = value;
    if (value)
        setItems(items());
}

void TComboBox::SetMaxLength(int value)
{
    m_maxLength = std::max(0, value);
    if (QLineEdit *line = lineEdit())
        line->setMaxLength(m_maxLength > 0 ? m_maxLength : TEdit::noLengthLimit);
}

int TComboBox::ItemHeight() const
{
    if (m_items->style() != qiv::controls::OwnerDrawItems::Standard && m_itemHeight > 0)
        return m_itemHeight;
    return fontMetrics().height() + 2;
}

void TComboBox::SetItemHeight(int value)
{
    m_itemHeight = std::max(0, value);
    m_items->setItemHeight(m_itemHeight);
}

void TComboBox::showPopup()
{
    if (OnDropDown) {
        try {
            OnDropDown(this);
        } catch (const std::exception &) {
            return; // a failed handler keeps the list closed, as an exception there does
        }
    }
    QComboBox::showPopup();
}

QStringList TComboBox::items() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << itemText(i);
    return lines;
}

void TComboBox::setItems(const QStringList &lines)
{
    QStringList ordered = lines;
    if (m_sorted)
        std::sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    editItems([&] {
        const QString text = currentText();
        clear();
        addItems(ordered);
        // New items choose none of themselves (Qt would take the first): the text stays what it
        // was, so a box stored with items and no choice reopens the same.
        if (findText(text) < 0)
            setCurrentIndex(-1);
        SetText(text);
    });
}

void TComboBox::editItems(const std::function<void()> &edit)
{
    const bool chosen = currentIndex() >= 0;
    const int index = currentIndex();
    const QString text = currentText();
    {
        const QSignalBlocker quiet(this);
        edit();
    }
    // In the order Qt tells a choice: the text, then the index.
    const QString now = currentText();
    if (now != text) {
        if (isEditable())
            emit editTextChanged(now);
        emit currentTextChanged(now);
    }
    if (currentIndex() != index && (now != text || (currentIndex() >= 0) != chosen))
        emit currentIndexChanged(currentIndex());
}

void TComboBox::SetText(const QString &value)
{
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
    if (value == cbGrayed)
        setTristate(true);
    setCheckState(value == cbChecked ? Qt::Checked : value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

TRadioButton::TRadioButton(QWidget *parent) : QRadioButton(parent) {}

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent) {}

// TStaticText

TStaticText::TStaticText(QWidget *parent) : QLabel(parent) {}

void TStaticText::SetCaption(const QString &value)
{
    setText(value);
    if (m_autoSize)
        refitText(this, m_fitted);
}

void TStaticText::SetAutoSize(bool value)
{
    m_autoSize = value;
    if (value)
        m_fitted = fitText(this);
}

void TStaticText::SetFocusControl(QWidget *value)
{
    m_focusControl = value;
    linkAccelerator(this, value, m_showAccelChar);
}

void TStaticText::SetShowAccelChar(bool value)
{
    m_showAccelChar = value;
    linkAccelerator(this, m_focusControl, value);
}

// TScrollBar

TScrollBar::TScrollBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {}

void TScrollBar::SetParams(int APosition, int AMin, int AMax)
{
    setRange(AMin, std::max(AMin, AMax));
    setValue(APosition);
}
