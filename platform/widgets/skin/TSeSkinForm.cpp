/*
 * Carries a frame's settings over to the window of a control by means of Qt window flags, opacity
 * and size limits. Setters such as SetBlend store their value and call apply(), which does nothing
 * until HookForm has set m_hooked. Form() is worked out from the control on each call, so a change
 * of control has to unhook the old window first. Rolled-up and tray states are kept beside Qt's
 * own window states, and Restore undoes them. An event filter on the form lets OnPaint draw over
 * the form's own painting.
 */
#include "platform/widgets/skin/TSeSkinForm.h"

#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QWidget>

TSeSkinForm::TSeSkinForm(QObject *owner) : QObject(owner)
{
    // An owner that is not a widget leaves the control empty; Form() is then null and HookForm
    // changes nothing.
    if (auto *w = qobject_cast<QWidget *>(owner))
        m_control = w;
    HookForm();
}

QWidget *TSeSkinForm::Form() const { return m_control ? m_control->window() : nullptr; }

void TSeSkinForm::SetControl(QWidget *value)
{
    // Unhooking must come before the assignment, because UnHookForm finds its window through
    // m_control and would otherwise reset the new one.
    if (m_hooked)
        UnHookForm();
    m_control = value;
    HookForm();
}

void TSeSkinForm::SetActive(bool value)
{
    if (value == m_active)
        return;
    m_active = value;
    value ? HookForm() : UnHookForm();
}

void TSeSkinForm::SetBorderIcons(int value)
{
    // The mask keeps the six bits from kbiSystemMenu to kbiTray; 0x47, for example, is stored as
    // 0x07.
    m_borderIcons = value & 0x3F;
    apply();
}

void TSeSkinForm::SetBorderStyle(TKsBorderStyle value)
{
    m_borderStyle = value;
    apply();
}

TSeSkinForm::TKsWindowState TSeSkinForm::WindowState() const
{
    // The rolled state is known to this object alone, so it is tested before the states Qt
    // reports.
    if (m_rolled)
        return kwsRollup;
    QWidget *form = Form();
    if (!form)
        return kwsNormal;
    if (form->isMinimized())
        return kwsMinimized;
    return form->isMaximized() ? kwsMaximized : kwsNormal;
}

void TSeSkinForm::SetWindowState(TKsWindowState value)
{
    switch (value) {
    case kwsNormal: Restore(); break;
    case kwsMinimized: Minimize(); break;
    case kwsMaximized: Maximize(); break;
    case kwsRollup: Rollup(); break;
    }
}

void TSeSkinForm::SetBlend(bool value)
{
    m_blend = value;
    apply();
}

void TSeSkinForm::SetBlendValue(int value)
{
    m_blendValue = std::clamp(value, 0, 255);
    apply();
}

void TSeSkinForm::SetCanResize(bool value)
{
    m_canResize = value;
    apply();
}

void TSeSkinForm::SetStayOnTop(bool value)
{
    m_stayOnTop = value;
    apply();
}

int TSeSkinForm::Width() const { return Form() ? Form()->width() : 0; }
int TSeSkinForm::Height() const { return Form() ? Form()->height() : 0; }

void TSeSkinForm::Close()
{
    if (QWidget *form = Form())
        form->close();
}

void TSeSkinForm::Maximize()
{
    if (QWidget *form = Form())
        form->showMaximized();
}

void TSeSkinForm::Minimize()
{
    if (QWidget *form = Form())
        form->showMinimized();
}

void TSeSkinForm::Restore()
{
    QWidget *form = Form();
    if (!form)
        return;
    // The tray is dealt with first and leaves m_rolled as it was, so a form rolled up before it
    // was hidden comes back rolled up.
    if (InTray())
        return fromTray();
    if (m_rolled) {
        m_rolled = false;
        form->resize(form->width(), m_rolledHeight);
    }
    form->showNormal();
}

void TSeSkinForm::SysMenu()
{
    QWidget *form = Form();
    if (!form)
        return;
    const bool minimized = form->isMinimized() || InTray();
    const bool maximized = form->isMaximized();
    auto *menu = new QMenu(form);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *restore = menu->addAction(QStringLiteral("还原"), this, [this] { qiv::ui::guarded(Form(), [this] { Restore(); }); });
    restore->setEnabled(minimized || maximized || m_rolled);
    QAction *minimize = menu->addAction(QStringLiteral("最小化"), this, [this] { qiv::ui::guarded(Form(), [this] { Minimize(); }); });
    // Each icon is tested by its bit: kbiMinimize is 1, so the mask is 2, which the default set of
    // 7 contains.
    minimize->setEnabled((m_borderIcons & (1 << kbiMinimize)) != 0 && !minimized);
    QAction *maximize = menu->addAction(QStringLiteral("最大化"), this, [this] { qiv::ui::guarded(Form(), [this] { Maximize(); }); });
    maximize->setEnabled((m_borderIcons & (1 << kbiMaximize)) != 0 && !maximized);
    menu->addSeparator();
    menu->addAction(QStringLiteral("关闭"), this, [this] { qiv::ui::guarded(Form(), [this] { Close(); }); });
    menu->popup(form->mapToGlobal(QPoint(0, 0)));
}

// Rolling up leaves only the caption bar; rolling again brings the form back.
void TSeSkinForm::Rollup()
{
    QWidget *form = Form();
    if (!form)
        return;
    if (m_rolled)
        return Restore();
    m_rolled = true;
    // The height is saved before the resize because Restore reads it back; the width stays as it
    // is.
    m_rolledHeight = form->height();
    form->resize(form->width(), 0);
}

void TSeSkinForm::HookForm()
{
    // Watching starts ahead of the Active test, so OnPaint is served for an inactive frame too.
    watchForm();
    if (!m_active || !Form())
        return;
    m_hooked = true;
    apply();
}

void TSeSkinForm::UnHookForm()
{
    QWidget *form = Form();
    m_hooked = false;
    if (!form)
        return;
    form->setWindowOpacity(1.0);
    qiv::controls::setControlFlags(form, form->windowFlags() & ~(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint));
}

void TSeSkinForm::apply()
{
    QWidget *form = Form();
    // Settings changed while unhooked are just stored; the next HookForm brings them to the
    // window.
    if (!m_hooked || !form || form != m_control->window())
        return;
    // Dividing by 255.0 keeps the fraction: 128 gives an opacity of about 0.5, where integer
    // division would give 0.
    form->setWindowOpacity(m_blend ? m_blendValue / 255.0 : 1.0);
    if (!form->isWindow())
        return;
    // The window keeps its kind, a tool window's border aside.
    const Qt::WindowType kind = form->windowType() == Qt::Tool ? Qt::Window : form->windowType();
    // The bits managed here are cleared first and then added back one by one, so an icon or style
    // that was switched off does not linger from the previous call.
    Qt::WindowFlags flags = form->windowFlags() & ~(Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                                     | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint
                                                     | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowType_Mask);
    flags |= kind;
    // CustomizeWindowHint turns off Qt's default title bar hints, so that the ones chosen below
    // decide.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (m_borderIcons & (1 << kbiSystemMenu))
        flags |= Qt::WindowSystemMenuHint;
    if (m_borderIcons & (1 << kbiMinimize))
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_borderIcons & (1 << kbiMaximize) && m_canResize)
        flags |= Qt::WindowMaximizeButtonHint;
    if (m_borderIcons & (1 << kbiHelp))
        flags |= Qt::WindowContextHelpButtonHint;
    if (m_stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (m_borderStyle == kbsNone)
        flags |= Qt::FramelessWindowHint;
    // Window types are values that share bits within the mask, so the old type is cleared before
    // Tool is put in.
    if (m_borderStyle == kbsToolWindow || m_borderStyle == kbsSizeToolWin)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    qiv::controls::setControlFlags(form, flags);
    // With CanResize on, kbsNone, kbsSizeable and kbsSizeToolWin stay resizable; the other styles
    // freeze the form at its present size.
    const bool fixed = !m_canResize || m_borderStyle == kbsSingle || m_borderStyle == kbsDialog || m_borderStyle == kbsToolWindow;
    if (fixed) {
        form->setFixedSize(form->size());
    } else {
        form->setMinimumSize(0, 0);
        form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// The frame hears its form's paints for OnPaint.
void TSeSkinForm::watchForm()
{
    QWidget *form = Form();
    if (form == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = form;
    if (form)
        form->installEventFilter(this);
}

bool TSeSkinForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watched || event->type() != QEvent::Paint || !OnPaint)
        return false;
    QWidget *form = m_watched;
    // The form paints itself first; the handler draws over it.
    form->removeEventFilter(this);
    // The filter is off during this send; otherwise the same paint event would come straight back
    // here and recurse.
    QCoreApplication::sendEvent(form, event);
    form->installEventFilter(this);
    TCanvas *canvas = TCanvas::of(form);
    QPainter painter(form);
    const TCanvas::PaintScope scope(canvas, &painter);
    qiv::ui::guarded(form, [&] { OnPaint(canvas); });
    // Reporting the event as handled keeps the form from painting again over what the handler
    // drew.
    return true;
}

void TSeSkinForm::MinToTray()
{
    QWidget *form = Form();
    if (!form)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        form->showMinimized();
        return;
    }
    // The icon is created once and kept for later use, so its activated signal is connected a
    // single time.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                fromTray();
            else if (auto *menu = qobject_cast<TPopupMenu *>(m_trayMenu.data()); menu && reason == QSystemTrayIcon::Context)
                qiv::ui::guarded(Form(), [&] { menu->Popup(QCursor::pos().x(), QCursor::pos().y()); });
        });
    }
    const QIcon icon = form->windowIcon();
    m_tray->setIcon(icon.isNull() ? QApplication::windowIcon() : icon);
    m_tray->setToolTip(form->windowTitle());
    m_tray->show();
    form->hide();
}

// The icon's visibility is the tray state itself, so fromTray ends that state by hiding the icon,
// even if the form is gone.
bool TSeSkinForm::InTray() const { return m_tray && m_tray->isVisible(); }

void TSeSkinForm::fromTray()
{
    if (m_tray)
        m_tray->hide();
    if (QWidget *form = Form()) {
        form->showNormal();
        form->activateWindow();
    }
}
