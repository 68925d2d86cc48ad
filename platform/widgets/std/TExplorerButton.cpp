/*
 * Implements a flat button whose glyph, caption colour and menu mark follow its state, and the
 * panel it can open. Setters that change the look call applyLook, which sets the Qt button's modes
 * and ends in showState; changes of hover, down or enabled state and of the bitmaps need showState
 * alone. A click settles the group state first and then opens the panel, while mousePressEvent
 * takes presses on the menu mark before the base class sees them. In the panel, m_open links Open
 * to hideEvent, so OnClose fires only after an Open.
 */
#include "platform/widgets/std/TExplorerButton.h"

#include "platform/widgets/std/ButtonGroup.h"
#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/vcl/VclColor.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionToolButton>

TExplorerButton::TExplorerButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The small and large sizes hold a line of the caption beside or under a glyph.
    const QFontMetrics fm(font());
    m_sizes[ebbsSmall] = QSize(4 * fm.height(), 2 * fm.height());
    m_sizes[ebbsLarge] = sizeHint();
    m_sizes[ebbsCustom] = QSize(50, 50);
    resize(sizeHint());
    for (TBitmap *&bitmap : m_bitmaps) {
        bitmap = new TBitmap(this);
        // A bitmap changed in place redraws the button too, without going through a setter.
        bitmap->OnChange = [this](QObject *) { showState(); };
    }
    applyLook();
    connect(this, &QToolButton::clicked, this, [this] {
        // Qt lifts the button before it emits clicked, so a down button that must stay down is set
        // down again here. With AllowAllUp the same click lets it up instead.
        if (m_groupIndex != 0)
            SetDown(m_allowAllUp ? !m_down : true);
        if (m_popup)
            m_popup->Open(this);
    });
}

void TExplorerButton::SetDropDownStyle(TExplorerButtonDropDownStyle Value)
{
    m_dropDownStyle = Value;
    applyLook();
}

void TExplorerButton::SetOptions(TExplorerButtonOptions Value)
{
    m_options = Value;
    applyLook();
}

void TExplorerButton::SetDown(bool Value)
{
    // Outside a group a button never stays down.
    if (m_groupIndex == 0)
        Value = false;
    // Qt's own down flag also changes during a mouse press; m_down holds the lasting state that
    // picks the glyph.
    m_down = Value;
    setDown(Value);
    showState();
    if (Value)
        qiv::controls::letGroupUp(this);
}

void TExplorerButton::SetGroupIndex(int Value)
{
    m_groupIndex = Value;
    // Leaving the group releases the button, while a move to another non-zero group keeps it down.
    if (Value == 0 && m_down)
        SetDown(false);
}

void TExplorerButton::SetLayout(TExplorerButtonLayout Value)
{
    m_layout = Value;
    applyLook();
}

void TExplorerButton::SetBevelStyle(TBevelStyle Value)
{
    m_bevelStyle = Value;
    applyLook();
}

// The menu is held as a guarded QObject pointer, so a deleted menu comes back as null.
TPopupMenu *TExplorerButton::DropDownMenu() const { return qobject_cast<TPopupMenu *>(m_dropDownMenu.data()); }

void TExplorerButton::SetDropDownMenu(TPopupMenu *Value)
{
    m_dropDownMenu = Value;
    applyLook();
}

void TExplorerButton::SetUnselectedFontColor(int Value)
{
    m_unselectedFontColor = Value;
    showState();
}

void TExplorerButton::SetButtonSize(TExplorerButtonButtonSize Value)
{
    m_buttonSize = Value;
    resize(m_sizes[Value]);
}

// A negative side is left as it is: (ebbsCustom, 80, -1) turns 50 by 50 into 80 by 50. Sizes of a
// kind not in use wait for SetButtonSize.
void TExplorerButton::setSizeOf(TExplorerButtonButtonSize kind, int width, int height)
{
    QSize &size = m_sizes[kind];
    if (width >= 0)
        size.setWidth(width);
    if (height >= 0)
        size.setHeight(height);
    if (kind == m_buttonSize)
        resize(size);
}

void TExplorerButton::assignGlyph(GlyphKind kind, TBitmap *source)
{
    // The slot keeps its own TBitmap, and with it the OnChange hook; only the contents change.
    // Null empties it, so showState falls back to another glyph.
    if (source)
        m_bitmaps[kind]->Assign(source);
    else
        m_bitmaps[kind]->setImage(QImage());
    showState();
}

void TExplorerButton::applyLook()
{
    // A popup mark shows as the tool button's menu arrow; without a menu it only marks the button.
    const bool mark = m_dropDownMenu || (m_dropDownStyle != ddsIE && (m_options & boPopupMark));
    // dropDownRect tests this mode, so it also decides whether a press can hit the mark. Without a
    // menu, boPopupMark counts under ddsExplorer but not under ddsIE.
    setPopupMode(mark ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    setAutoRaise(!(m_options & boShowBevel));
    if (m_options & boIconOnly)
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        setToolButtonStyle(m_layout == eblGlyphLeft || m_layout == eblGlyphRight ? Qt::ToolButtonTextBesideIcon
                                                                                : Qt::ToolButtonTextUnderIcon);
    // Qt has no style with the icon after the text, so the right-hand glyph comes from mirroring
    // the whole button.
    setLayoutDirection(m_layout == eblGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
    showState();
    update();
}

void TExplorerButton::showState()
{
    const auto image = [this](GlyphKind kind) { return m_bitmaps[kind] ? m_bitmaps[kind]->toImage() : QImage(); };
    // The first state that applies and has a bitmap wins: a disabled button that is down but has
    // no disabled bitmap shows the down glyph.
    QImage glyph = image(Normal);
    if (!isEnabled() && !image(Disabled).isNull())
        glyph = image(Disabled);
    else if (m_down && !image(DownGlyph).isNull())
        glyph = image(DownGlyph);
    else if (!m_hovered && !image(NoFocus).isNull())
        glyph = image(NoFocus);
    setIcon(glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)));
    if (!glyph.isNull())
        setIconSize(glyph.size());
    // Only a colour of its own touches the palette, so that the button otherwise keeps following
    // its parent's.
    constexpr int windowText = int(0x80000000u | 8);
    if (m_unselectedFontColor == windowText && !m_ownTextColor)
        return;
    // Remembers whether a colour was set, so that going back to the default runs through here once
    // more to restore the parent's colour before the early return applies again.
    m_ownTextColor = m_unselectedFontColor != windowText;
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QPalette();
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, m_hovered || !m_ownTextColor ? inherited.color(QPalette::ButtonText)
                                                                  : qiv::controls::colorFromTColor(m_unselectedFontColor));
    setPalette(p);
}

QRect TExplorerButton::dropDownRect() const
{
    if (popupMode() != QToolButton::MenuButtonPopup)
        return {};
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, this);
}

void TExplorerButton::mousePressEvent(QMouseEvent *event)
{
    const QRect mark = dropDownRect();
    if (event->button() == Qt::LeftButton && !mark.isEmpty() && mark.contains(event->position().toPoint())) {
        if (OnDropDownClick)
            qiv::ui::guarded(this, [&] { OnDropDownClick(this); });
        // The menu is read after OnDropDownClick has run, so a handler can still set or exchange
        // it.
        if (TPopupMenu *menu = DropDownMenu()) {
            const QPoint at = mapToGlobal(QPoint(0, height()));
            menu->SetPopupComponent(this);
            menu->Popup(at.x(), at.y());
        }
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TExplorerButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    showState();
    QToolButton::enterEvent(event);
}

void TExplorerButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    showState();
    QToolButton::leaveEvent(event);
}

void TExplorerButton::changeEvent(QEvent *event)
{
    // Only this change is answered: showState may set the palette, which arrives here as an event
    // of its own and would call it again.
    if (event->type() == QEvent::EnabledChange)
        showState();
    QToolButton::changeEvent(event);
}

// Empty so that Qt keeps no checked state beside m_down.
void TExplorerButton::nextCheckState() {}

QSize TExplorerButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // With a font height of 16, an average character of 7 and a caption 60 wide, 60 + 28 = 88 is
    // below the minimum of 96, giving 96 by 80.
    const int w = fm.horizontalAdvance(text()) + 4 * fm.averageCharWidth();
    return QSize(qMax(w, 6 * fm.height()), 5 * fm.height());
}

// TExplorerPopup

TExplorerPopup::TExplorerPopup(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    resize(185, 41);
    // An explicit hide keeps Qt from showing the panel together with its parent.
    hide();
}

void TExplorerPopup::fire(const TNotifyEvent &event)
{
    if (event)
        qiv::ui::guarded(this, [&] { event(this); });
}

void TExplorerPopup::SetUndocked(bool value)
{
    // Requests that change nothing or are not permitted end here, so OnUndock tells only of a real
    // change.
    if (value == m_undocked || (value && !m_undockable) || (!value && !m_redockable))
        return;
    m_undocked = value;
    // An open panel stays open as it changes its window kind.
    qiv::controls::setControlFlags(this, value ? Qt::Tool : Qt::Popup);
    if (value)
        fire(OnUndock);
}

void TExplorerPopup::Open(QWidget *btn)
{
    const QPoint at = btn ? btn->mapToGlobal(QPoint(0, btn->height())) : QCursor::pos();
    qiv::controls::setControlFlags(this, m_undocked ? Qt::Tool : Qt::Popup);
    move(at);
    // Set before the panel shows, so that a hide following at once is still reported.
    m_open = true;
    qiv::controls::setControlVisible(this, true);
    fire(OnOpen);
}

void TExplorerPopup::Close()
{
    if (isVisible())
        hide(); // the hide event tells
}

void TExplorerPopup::CloseIfDocked()
{
    if (!m_undocked)
        Close();
}

// A popup also closes when the user clicks elsewhere: every way it goes fires OnClose once.
void TExplorerPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!m_open)
        return;
    // Cleared before the handler runs: a handler that opens the panel again sets it anew, and
    // clearing it afterwards would lose that panel's OnClose.
    m_open = false;
    fire(OnClose);
}
