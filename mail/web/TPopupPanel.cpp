/*
 * Shows a panel's contents in a separate pop-up window placed below a button. The panel creates
 * the window on first use and keeps it for later calls, passing on its close handler each time.
 * Any hiding of the window, by the user or by ClosePopup, ends in hideEvent, which reports back to
 * that handler.
 */
#include "mail/web/TPopupPanel.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

TPopupPanel::TPopupPanel(QWidget *parent) : QWidget(parent)
{
    hide();
}

TPopupPanel::~TPopupPanel()
{
    // The pop-up's parent is the panel's window, not the panel, so it would otherwise outlive the
    // panel.
    delete m_popup.data();
}

void TPopupPanel::Popup(QWidget *Button, int Alignment)
{
    m_button = Button;
    if (!m_popup)
        m_popup = new TPopup(this);
    // This is a copy, so a handler set later takes effect at the next Popup.
    m_popup->OnClose = OnClose;
    m_popup->showUnder(Button, Alignment);
}

void TPopupPanel::ClosePopup()
{
    if (m_popup)
        m_popup->hide();
}

bool TPopupPanel::isPoppedUp() const
{
    return m_popup && m_popup->isVisible();
}

TPopup::TPopup(TPopupPanel *panel) : QFrame(panel->window(), Qt::Popup), m_panel(panel)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TPopup::showUnder(QWidget *button, int alignment)
{
    // Must come before m_button is set, since hiding a visible pop-up clears it.
    hide();
    m_button = button;
    resize(m_panel->size());
    for (QObject *child : m_panel->children()) {
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow()) {
            w->setParent(this);
            w->show();
        }
    }
    const QPoint corner = button ? button->mapToGlobal(QPoint(button->width(), button->height())) : QCursor::pos();
    const int buttonWidth = button ? button->width() : 0;
    int x = corner.x() - (width() - buttonWidth) / 2;
    // For a button at x 300, 40 wide, corner.x() is 340: a 200 wide pop-up starts at 300 for
    // alignment 0 and at 140 for alignment 1.
    if (alignment == 0)
        x = corner.x() - buttonWidth;
    else if (alignment == 1)
        x = corner.x() - width();
    move(x, corner.y());
    show();
    setFocus();
}

void TPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    m_button = nullptr;
    if (OnClose && m_panel)
        qiv::ui::guarded(this, [this] { OnClose(m_panel); });
}
