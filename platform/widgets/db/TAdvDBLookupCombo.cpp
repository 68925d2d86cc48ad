/*
 * An edit with a drop-down grid that looks up the field's value in another dataset. Edit and grid
 * share the combo's m_link: the grid becomes its control and hooks its events, and data changes
 * come back to dataChange(), which has the grid look the value up before the text is set. The
 * keyboard focus stays in the combo, so keyPressEvent() passes the list keys on to the grid. A
 * choice goes through the grid's SelectValue(); typed text is taken or rejected by takeTypedKey()
 * when the focus leaves.
 */
#include "platform/widgets/db/TAdvDBLookupCombo.h"

#include "platform/data/EDatabaseError.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/std/EditMask.h"
#include "platform/widgets/std/UnderLineLook.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

TPopupGrid::TPopupGrid(TAdvDBLookupCombo *combo)
    : TPopupDBLookupList(combo)
    , m_combo(combo)
{
    TFieldDataLink *link = combo->dataLink();
    link->SetControl(this);
    link->OnActiveChange = [this](QObject *) { qiv::ui::guarded(this, [this] { InitFields(true); }); };
    link->OnDataChange = [combo](QObject *) { combo->dataChange(); };
    useFieldLink(link);
}

bool TPopupGrid::ListHasFocus() const
{
    return m_combo->hasFocus();
}

void TPopupGrid::UpdateValue()
{
    TPopupDBLookupList::UpdateValue();
    // A focused combo is left alone here, so a lookup does not overwrite what is being typed.
    if (!m_combo->hasFocus())
        m_combo->showUnfocused(value());
}

void TPopupGrid::SelectValue(const QString &text)
{
    TPopupDBLookupList::SelectValue(text);
    // Returns at once when the list is hidden, as it is when takeTypedKey() selects the value.
    m_combo->CloseUp(false);
}

TAdvDBLookupCombo::TAdvDBLookupCombo(QWidget *AOwner)
    : TCustomAdvButtonEdit(AOwner)
{
    m_link.SetControl(this);
    m_grid = new TPopupGrid(this);
    setPopup(m_grid);
    qiv::controls::setUnderLineLook(this, true);
    dataChange();
}

TAdvDBLookupCombo::~TAdvDBLookupCombo()
{
    // Cleared first, because both handlers lead to the grid and could otherwise run after it is
    // deleted.
    m_link.OnDataChange = nullptr;
    m_link.OnActiveChange = nullptr;
    // The popup grid reads the field through m_link: it goes while the link is still whole, not
    // among the children after the members are gone.
    delete m_grid;
    m_link.SetDataSource(nullptr);
}

void TAdvDBLookupCombo::SetDataSource(TDataSource *value)
{
    m_grid->SetDataSource(value); // raises on a duplicate of the lookup source
    dataChange();
}

void TAdvDBLookupCombo::SetDataField(const QString &value)
{
    m_grid->SetDataField(value);
    dataChange();
}

void TAdvDBLookupCombo::SetLookupDataset(TDataSet *value)
{
    m_grid->SetLookupDataset(value);
    update();
}

void TAdvDBLookupCombo::SetLookupField(const QString &value)
{
    m_grid->SetLookupField(value);
    update();
}

void TAdvDBLookupCombo::SetUnderLine(bool value)
{
    m_underLine = value;
    qiv::controls::setUnderLineLook(this, value);
}

void TAdvDBLookupCombo::changeEvent(QEvent *event)
{
    TCustomAdvButtonEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange && m_underLine)
        qiv::controls::setUnderLineLook(this, true);
}

void TAdvDBLookupCombo::dataChange()
{
    // The flag is static, so while it is set no lookup combo reloads its text here.
    if (TAdvDBLookupList::lookupEditing())
        return;
    m_grid->DoLookup(m_grid->GetFieldValue());
    TField *field = m_link.Field();
    if (!field) {
        setInputMask(QString());
        setMaxLength(32767);
        setText(QString());
        return;
    }
    setInputMask(qiv::controls::qtInputMask(field->EditMask()));
    // Only a string field with a size limits the length; 32767 is QLineEdit's default, and
    // keyPressEvent() reads it as no limit.
    setMaxLength(field->DataType() == ftString && field->Size() > 0 ? field->Size() : 32767);
    // Unfocused, or when typing cannot change the field, the combo shows the looked-up value. Only
    // when the user can type does it show the field's own text, with which takeTypedKey()
    // compares.
    if (!hasFocus())
        showUnfocused(m_grid->value());
    else if (!m_link.CanModify() || Style() == besDropDownList)
        setText(m_grid->value());
    else
        setText(field->Text().left(maxLength()));
}

void TAdvDBLookupCombo::showUnfocused(const QString &text)
{
    setText(text);
    // The start of the value, as it is read.
    setCursorPosition(0);
}

bool TAdvDBLookupCombo::CanDropDown()
{
    return m_link.Active() && m_link.CanModify() && LookupDataset() && !LookupField().isEmpty();
}

void TAdvDBLookupCombo::RefreshLookup(TDataSet *DataSet)
{
    // Scripts call this with a dataset of their choosing; nil is their mistake, not a reason to die.
    if (!DataSet)
        throw EDatabaseError(QStringLiteral("没有指定要刷新的查找数据集"));
    DataSet->Close();
    DataSet->Open();
}

void TAdvDBLookupCombo::DropDown()
{
    if (m_grid->isVisible() || width() <= 20)
        return;
    TCustomAdvButtonEdit::DropDown();
    // Reopening moves the dataset and can change its record count, so it comes before counting the
    // rows and before DoLookup() finds the row to show.
    if (m_alwaysRefresh && LookupDataset())
        RefreshLookup(LookupDataset());

    const auto options = m_grid->Options();
    // An empty or closed lookup still gets one row: 0 records give 1, and with a limit of 8, 50
    // records give 8.
    int rows = m_grid->lookupActive() ? LookupDataset()->RecordCount() : 0;
    rows = qMin(rows, m_dropDownCount);
    if (rows <= 0)
        rows = 1;
    int line = 0, extra = 0;
    if (options.testFlag(TAdvDBLookupList::loRowLines)) {
        line = 1;
        extra = -1;
    } else {
        extra = options.testFlag(TAdvDBLookupList::loTitles) ? 1 : 0;
    }
    // With row lines, rows 20 high, 5 rows and a title offset of 1 this is -1 + 21 * 6 + 2 = 127;
    // without lines but with titles it is 1 + 20 * 6 + 2 = 123.
    const int height = extra + (m_grid->defaultRowHeight() + line) * (rows + m_grid->titleOffset()) + 2;

    int width;
    if (m_dropDownWidth == 0) {
        // Leaves room for a vertical scroll bar: a bar of 16 and columns of 100 and 60 with column
        // lines give 2 + 16 + 101 + 61 = 180, or the combo's width if that is larger.
        width = 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        for (int c = 0; c < m_grid->columnCount(); ++c)
            width += m_grid->columnWidth(c) + (options.testFlag(TAdvDBLookupList::loColLines) ? 1 : 0);
        width = qMax(width, this->width());
        m_dropDownWidth = width; // later drop-downs keep this width
    } else {
        width = qMax(m_dropDownWidth, this->width());
    }

    int x = 0, y = 0;
    CalcPopupPosition(x, y, width, height, false);
    setFocus();
    // A combo that takes typing opens the list at the text now in the edit, other styles at the
    // field's value.
    m_grid->DoLookup(Style() == besDropDown ? text() : m_grid->GetFieldValue());
    m_grid->setGeometry(x, y, width, height);
    m_grid->show();
    if (isReadOnly())
        update();
}

void TAdvDBLookupCombo::CloseUp(bool Accept)
{
    if (!m_grid->isVisible())
        return;
    TCustomAdvButtonEdit::CloseUp(Accept);
    m_grid->hide();
    if (isReadOnly())
        update();
}

void TAdvDBLookupCombo::ReadOnlyClick(QMouseEvent *)
{
    setFocus(Qt::MouseFocusReason);
    // Without a lookup to list the click only focuses, as a click on the disabled button would.
    if (!CanDropDown() && !m_grid->isVisible())
        return;
    // Also reached when nothing can be listed but the list is still open, so that the click can
    // close it.
    qiv::ui::guarded(this, [this] { ToggleDropDown(); });
}

void TAdvDBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_grid->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_F5:
            if (!(event->modifiers() & Qt::AltModifier)) {
                qiv::ui::guarded(this, [&] { m_grid->handleKey(event); });
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    const QString typed = event->text();
    // Backspace (8) and Delete (127) carry control characters and skip the checks below, as do
    // Ctrl and Alt shortcuts.
    const bool character = !typed.isEmpty() && typed.at(0) >= QChar(32) && typed.at(0) != QChar(127)
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (character) {
        if (Style() == besDropDownList) {
            event->accept();
            return;
        }
        qiv::ui::guarded(this, [this] { CloseUp(false); });
        TField *field = m_link.Field();
        const bool fieldTakesIt = isReadOnly() || !field || field->IsValidChar(typed.at(0));
        const int size = field ? field->Size() : 0;
        // With a size of 10 and ten characters present another is refused, unless a selection is
        // there to be replaced.
        const bool room = maxLength() >= 32767 || hasSelectedText() || text().size() != size;
        if (!fieldTakesIt || !room) {
            qiv::controls::beep();
            event->accept();
            return;
        }
    }
    TCustomAdvButtonEdit::keyPressEvent(event);
}

void TAdvDBLookupCombo::focusOutEvent(QFocusEvent *event)
{
    // The text shown once the combo is left is the record's, never typing the record did not take.
    if (isModified() && !m_grid->isVisible())
        qiv::ui::guarded(this, [this] { takeTypedKey(); });
    TCustomAdvButtonEdit::focusOutEvent(event);
    m_grid->discardSavedValue();
    if (!hasFocus())
        setCursorPosition(0);
}

void TAdvDBLookupCombo::takeTypedKey()
{
    // Cleared before the early returns, so the same typing is not taken again at the next focus
    // loss.
    setModified(false);
    TField *field = m_link.Field();
    const QString typed = text();
    if (!field || Style() != besDropDown || isReadOnly() || typed == field->Text())
        return;
    if (typed.isEmpty()) {
        if (m_link.Edit())
            field->Clear();
        return;
    }
    m_grid->DoLookup(typed);
    if (m_grid->found() && m_grid->keyField()) {
        m_grid->SelectValue(m_grid->keyField()->Text());
        return;
    }
    // No matching record: dataChange() puts the record's value back over the typing.
    qiv::controls::beep();
    dataChange();
}

void TAdvDBLookupCombo::paintEvent(QPaintEvent *event)
{
    TCustomAdvButtonEdit::paintEvent(event);
    if (m_underLine)
        qiv::controls::paintUnderLine(this, 4);
}

void TAdvDBLookupCombo::enterEvent(QEnterEvent *event)
{
    if (!m_hint.pointerEntered())
        return;
    TCustomAdvButtonEdit::enterEvent(event);
    m_hint.run(false);
}

void TAdvDBLookupCombo::leaveEvent(QEvent *event)
{
    if (!m_hint.pointerLeft())
        return;
    TCustomAdvButtonEdit::leaveEvent(event);
    m_hint.hide();
}

bool TAdvDBLookupCombo::event(QEvent *event)
{
    // The base class handles the event first and alone decides the result; m_hint is told
    // afterwards.
    const bool handled = TCustomAdvButtonEdit::event(event);
    m_hint.eventSeen(event);
    return handled;
}
