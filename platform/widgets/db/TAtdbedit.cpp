/*
 * A field-bound edit with an arrow button that drops down a list of choices. EditorClick opens or
 * closes the list, ListPopup tells it where to appear, and ListCloseUp writes an accepted line to
 * the field. The button's visibility and the text margin beside it are both set in placeButton,
 * which the setters, focus changes and resizes go through. Page keys can move the data set, and
 * the pointer resting on the edit shows the text in bold when hints are on.
 */
#include "platform/widgets/db/TAtdbedit.h"

#include "platform/widgets/std/EditImages.h"
#include "platform/widgets/std/UnderLineLook.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>

#include <algorithm>

TAtdbedit::TAtdbedit(QWidget *AOwner)
    : TDBEdit(AOwner)
    , m_button(new QToolButton(this))
    , m_list(new TPopupListbox(this))
{
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setIcon(qiv::controls::editGlyph(QStringLiteral("arrow")));
    m_button->setGeometry(width() - 19, 0, 12, qMax(1, height() - 7));
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { EditorClick(); }); });
    m_glyph.followPaints();

    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Base, Qt::white);
    m_list->setPalette(pal);
    m_list->OnPopup = [this](QObject *sender, int &caretHeight, QPoint &pos) { ListPopup(sender, caretHeight, pos); };
    // Writing the field can fail, so closing runs guarded, as the button's click does.
    m_list->OnCloseUp = [this](QObject *sender) { qiv::ui::guarded(this, [&] { ListCloseUp(sender); }); };
    // The chosen line goes to the field, not into the text as typing would.
    m_list->OnSendValue = [](QObject *, int, QString &, int &, bool &autoSend) { autoSend = false; };
    // A press on the arrow button is the button's own toggle, not a reason to cancel.
    m_list->OnCancelMode = [this](QObject *, QEvent *event, bool &canClose) {
        // Without this exception the press would close the list, and the click following it would
        // find it closed and drop it down again. The position is mapped from global coordinates
        // because the press may have been delivered to another widget.
        auto *pressed = dynamic_cast<QMouseEvent *>(event);
        if (pressed && m_button->rect().contains(m_button->mapFromGlobal(pressed->globalPosition().toPoint())))
            canClose = false;
    };
    // Keeps the text from running underneath the button.
    setTextMargins(0, 0, m_button->width() + 2, 0);
    qiv::controls::setUnderLineLook(this, true);
}

TAtdbedit::~TAtdbedit()
{
    // Closing an open list reports back to the edit, which must still be whole then.
    if (m_list->shown())
        m_list->CloseUp(false);
}

void TAtdbedit::SetEditorEnabled(bool value)
{
    m_editorEnabled = value;
    placeButton();
}

void TAtdbedit::SetEditorVisible(bool value)
{
    m_editorVisible = value;
    placeButton();
}

void TAtdbedit::SetUnderLine(bool value)
{
    m_underLine = value;
    qiv::controls::setUnderLineLook(this, value);
    placeButton();
}

void TAtdbedit::changeEvent(QEvent *event)
{
    TDBEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange && m_underLine)
        qiv::controls::setUnderLineLook(this, true); // the parent's colour
}

void TAtdbedit::placeButton()
{
    // With a frame the button is as wide as the edit is high: a 200 by 24 edit gets it at x 176,
    // 24 wide and 23 high. Without one it sits at x 178, 20 by 20, leaving the bottom four pixels
    // free. The text margin follows the new width even while the button is hidden, so the text
    // does not shift when it appears.
    m_button->setVisible(m_editorEnabled && m_editorVisible);
    const int b = height();
    if (hasFrame())
        m_button->setGeometry(width() - b, 1, b, height() - 1);
    else
        m_button->setGeometry(width() - b + 2, 0, qMax(1, b - 4), qMax(1, height() - 4));
    setTextMargins(0, 0, m_button->width() + 2, 0);
}

void TAtdbedit::resizeEvent(QResizeEvent *event)
{
    TDBEdit::resizeEvent(event);
    // The inner resize brings its own resize event, and that one places the button, so this one
    // stops here.
    if (height() < 5) {
        resize(width(), 5);
        return;
    }
    placeButton();
}

void TAtdbedit::paintEvent(QPaintEvent *event)
{
    TDBEdit::paintEvent(event);
    // Drawn after the base class, which would otherwise paint over the line.
    if (m_underLine)
        qiv::controls::paintUnderLine(this, 5);
}

void TAtdbedit::EditorClick()
{
    // The handler runs before the count is read, so it can still fill the list for this very
    // click.
    if (OnEditorClick)
        OnEditorClick(this);
    if (m_list->count() == 0 || m_list->shown()) {
        m_list->CloseUp(true);
        return;
    }
    m_list->Popup(this, this, false, 0);
    // The list takes the edit's width, but only if Popup really showed it.
    if (m_list->shown())
        m_list->resize(width(), m_list->height());
}

void TAtdbedit::ListPopup(QObject *, int &CaretHeight, QPoint &Pos)
{
    setToolTip(QString());
    // The edit's full height and top left corner stand in for those of a text caret, so the list
    // lines up with the whole edit.
    CaretHeight = height();
    Pos = mapToGlobal(QPoint(0, 0));
}

void TAtdbedit::ListCloseUp(QObject *)
{
    // A cancelled list leaves the field untouched. For an accepted one the source is asked for
    // edit mode first, since a field takes a new value only while its data set is being edited.
    if (m_list->closeResult() != TPopupListbox::crAccepted)
        return;
    TDataSource *source = DataSource();
    if (!source || !Field())
        return;
    source->Edit();
    Field()->SetAsString(m_list->GetValue());
}

void TAtdbedit::keyPressEvent(QKeyEvent *event)
{
    // Paste and cut change the text without typing, so they are swallowed here while the edit is
    // disabled or read-only; accepting the event keeps it from going on to the parent.
    const bool clipboardChange = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (clipboardChange && (!m_editorEnabled || ReadOnly())) {
        event->accept();
        return;
    }
    TDBEdit::keyPressEvent(event);
    if (!isModified()) {
        // A key that did not change the text: from now on only the list changes the field.
        SetReadOnly(true);
        return;
    }
    // Reached only while the text counts as modified, so page keys move the data set only then.
    TDataSet *dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    if (dataSet && dataSet->Active()) {
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        qiv::ui::guarded(this, [&] {
            if (event->key() == Qt::Key_PageDown) {
                if (ctrl) {
                    dataSet->Last();
                } else {
                    // Stepping past the last record starts a new one. Going up from a record being
                    // inserted leads to the last record, not to the one before it.
                    dataSet->Next();
                    if (dataSet->Eof())
                        dataSet->Append();
                }
            } else if (event->key() == Qt::Key_PageUp) {
                if (ctrl)
                    dataSet->First();
                else if (dataSet->State() == dsInsert)
                    dataSet->Last();
                else
                    dataSet->Prior();
            }
        });
    }
    if (!event->text().isEmpty())
        update();
}

void TAtdbedit::focusInEvent(QFocusEvent *event)
{
    TDBEdit::focusInEvent(event);
    // Both switches come back on with the focus, so turning either off lasts only until the edit
    // is entered again.
    m_editorEnabled = true;
    m_editorVisible = true;
    placeButton();
}

void TAtdbedit::focusOutEvent(QFocusEvent *event)
{
    TDBEdit::focusOutEvent(event);
    // The base class may have taken the focus back while handling its loss; the button then stays.
    if (!hasFocus())
        m_button->hide();
}

void TAtdbedit::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void TAtdbedit::enterEvent(QEnterEvent *event)
{
    if (!m_hint.pointerEntered())
        return;
    // Read before run, which may change whether the hint is shown.
    const bool wasShown = m_hint.hintShown();
    m_hint.run(false);
    if (!m_hint.HintText) {
        TDBEdit::enterEvent(event);
        return;
    }
    if (m_hint.textTooLong() && wasShown)
        return;
    TDBEdit::enterEvent(event);
    if (!text().isEmpty())
        setBold(true);
}

void TAtdbedit::leaveEvent(QEvent *event)
{
    if (!m_hint.pointerLeft())
        return;
    // Taken off unconditionally, as the text or the hint setting may have changed since the
    // pointer came in.
    setBold(false);
    m_hint.hide();
    TDBEdit::leaveEvent(event);
    update();
}

bool TAtdbedit::event(QEvent *event)
{
    // The edit handles the event first, so the hint sees the state that results from it.
    const bool handled = TDBEdit::event(event);
    m_hint.eventSeen(event);
    return handled;
}

void TAtdbedit::SetNumGlyphs(int value)
{
    // Values out of range are pulled in rather than refused: 0 becomes 1 and 9 becomes 4.
    m_glyph.numGlyphs = std::clamp(value, 1, 4);
    m_button->update();
}
