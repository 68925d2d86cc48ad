/*
 * Lays out a button inside a data-aware edit and screens input before the edit sees it. The button
 * comes and goes with the focus, and its width sets the text margin on every layout. Keys pass a
 * clipboard test, then IsValidChar(), and what remains goes to the base class.
 */
#include "platform/widgets/db/TDBEditBtn.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/std/EditImages.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

#include <algorithm>

TDBEditBtn::TDBEditBtn(QWidget *AOwner)
    : TDBEdit(AOwner)
    , m_button(new QToolButton(this))
{
    m_button->resize(15, 17);
    m_button->setCursor(Qt::ArrowCursor);
    // A click on the button must not take the focus from the edit, or focusOutEvent() would hide
    // the button.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setIcon(qiv::controls::editGlyph(QStringLiteral("ellipsis")));
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { BtnClick(); }); });
    m_glyph.followPaints();
    setTextMargins(0, 0, m_button->width() + 2, 0);
}

void TDBEditBtn::BtnClick()
{
    if (ReadOnly()) {
        qiv::controls::beep();
        return;
    }
    if (OnBtnClick)
        OnBtnClick(this);
}

void TDBEditBtn::resizeEvent(QResizeEvent *event)
{
    TDBEdit::resizeEvent(event);
    // The nested resize brings its own event, which does the layout. At height 5 the framed
    // button's height() - 5 is 0 and never negative.
    if (height() <= 4) {
        resize(width(), 5);
        return;
    }
    // The button is as wide as the edit is high: a framed edit of 100 x 21 puts it at x = 74,
    // sized 21 x 16, with a text margin of 23.
    const int b = height();
    if (hasFrame())
        m_button->setGeometry(width() - b - 5, 0, b, height() - 5);
    else
        m_button->setGeometry(width() - b, 1, b, height() - 1);
    setTextMargins(0, 0, m_button->width() + 2, 0);
}

void TDBEditBtn::keyPressEvent(QKeyEvent *event)
{
    const bool clipboardChange = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (clipboardChange && (!m_editorEnabled || ReadOnly())) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Tests just the first character. Codes below 32, such as Backspace, and Ctrl combinations
    // skip IsValidChar().
    if (!typed.isEmpty() && typed.at(0) >= QChar(32) && !(event->modifiers() & Qt::ControlModifier)
        && !IsValidChar(typed.at(0))) {
        qiv::controls::beep();
        event->accept();
        return;
    }
    TDBEdit::keyPressEvent(event);
}

void TDBEditBtn::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's paste and cut follow the same rule as the keys.
    QMenu *menu = createStandardContextMenu();
    if (!m_editorEnabled || ReadOnly()) {
        for (QAction *action : menu->actions()) {
            const QString name = action->objectName();
            if (name == QLatin1String("edit-paste") || name == QLatin1String("edit-cut"))
                action->setEnabled(false);
        }
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TDBEditBtn::focusInEvent(QFocusEvent *event)
{
    TDBEdit::focusInEvent(event);
    if (m_editorVisible)
        m_button->show();
}

void TDBEditBtn::focusOutEvent(QFocusEvent *event)
{
    TDBEdit::focusOutEvent(event);
    // Asked after the base handler has run: if the edit has the focus again by then, the button
    // stays.
    if (!hasFocus())
        m_button->hide();
}

void TDBEditBtn::SetNumGlyphs(int value)
{
    m_glyph.numGlyphs = std::clamp(value, 1, 4);
    m_button->update();
}
