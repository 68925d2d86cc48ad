/*
 * Keeps a form's window settings as dynamic properties on its widget and turns them into window
 * flags, a screen position and a menu bar. A change of border style, border icons or form style
 * goes through applyFlags, which works out the whole flag set afresh from the stored values, while
 * a new position goes to place. The menu bar is run by a MenuHolder, a named child object of the
 * form, so FormWindow has no state of its own. The holder shifts the form's controls when it is
 * made, and only detach shifts them back.
 */
#include "platform/widgets/vcl/FormWindow.h"

#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/TMenus.h"

#include <QtCore/QEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qiv::controls {

namespace {

constexpr char kBorderStyle[] = "_qiv_borderStyle";
constexpr char kBorderIcons[] = "_qiv_borderIcons";
constexpr char kFormStyle[] = "_qiv_formStyle";
constexpr char kPosition[] = "_qiv_position";
constexpr char kMenuHolder[] = "_qiv_formMenu";

// A property that was never set reads as an invalid variant, which gives the fallback; a stored 0,
// such as bsNone, is a real value and is returned.
int kept(const QWidget *form, const char *key, int fallback)
{
    const QVariant v = form->property(key);
    return v.isValid() ? v.toInt() : fallback;
}

// The form's menu bar and the menu it shows; it keeps the bar along the top of the form.
class MenuHolder : public QObject
{
public:
    // The bar is filled before its height is asked for, as the size hint depends on its entries,
    // and the filter goes in last, so the resize here does not reach it. With a bar 22 high, a
    // control at y 10 moves to 32 and a form 300 high becomes 322.
    MenuHolder(QWidget *form, TMainMenu *menu) : QObject(form), m_form(form), m_menu(menu), m_bar(new QMenuBar(form))
    {
        setObjectName(QLatin1String(kMenuHolder));
        m_bar->setObjectName(QStringLiteral("_qiv_formMenuBar"));
        refill();
        m_shift = m_bar->sizeHint().height();
        for (QWidget *child : form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child != m_bar && !child->isWindow())
                child->move(child->x(), child->y() + m_shift);
        form->resize(form->width(), form->height() + m_shift);
        m_bar->setGeometry(0, 0, form->width(), m_shift);
        m_bar->show();
        m_bar->raise();
        form->installEventFilter(this);
    }
    // Takes the bar away and gives the controls their place back (never while the form goes: then
    // the bar goes with it).
    void detach()
    {
        if (!m_bar)
            return;
        // Deleting the bar also clears m_bar, so the loop below no longer meets it among the
        // children and eventFilter ignores the resize that follows.
        delete m_bar.data();
        for (QWidget *child : m_form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                child->move(child->x(), child->y() - m_shift);
        m_form->resize(m_form->width(), std::max(0, m_form->height() - m_shift));
    }

    TMainMenu *menu() const { return m_menu.data(); }
    void refill()
    {
        if (m_menu)
            m_menu->fillMenuBar(m_bar);
        else
            m_bar->clear();
    }

protected:
    // Only listens: returning false lets the form handle the event as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form && m_bar) {
            if (event->type() == QEvent::Resize)
                m_bar->setGeometry(0, 0, m_form->width(), m_shift);
            else if (event->type() == QEvent::Show)
                refill();
        }
        return false;
    }

private:
    QWidget *m_form;
    QPointer<TMainMenu> m_menu;
    QPointer<QMenuBar> m_bar;
    int m_shift = 0;
};

// MenuHolder has no Q_OBJECT, so it is looked up as a plain QObject by name and its type is
// settled by dynamic_cast. Null means the form has no holder.
MenuHolder *holderOf(const QWidget *form)
{
    return dynamic_cast<MenuHolder *>(form->findChild<QObject *>(QLatin1String(kMenuHolder), Qt::FindDirectChildrenOnly));
}

} // namespace

int FormWindow::borderStyle(const QWidget *form) { return kept(form, kBorderStyle, bsSizeable); }

void FormWindow::setBorderStyle(QWidget *form, int value)
{
    form->setProperty(kBorderStyle, value);
    applyFlags(form);
}

int FormWindow::borderIcons(const QWidget *form) { return kept(form, kBorderIcons, biSystemMenu | biMinimize | biMaximize); }

void FormWindow::setBorderIcons(QWidget *form, int value)
{
    form->setProperty(kBorderIcons, value & (biSystemMenu | biMinimize | biMaximize | biHelp));
    applyFlags(form);
}

int FormWindow::formStyle(const QWidget *form) { return kept(form, kFormStyle, fsNormal); }

void FormWindow::setFormStyle(QWidget *form, int value)
{
    form->setProperty(kFormStyle, value);
    applyFlags(form);
}

int FormWindow::position(const QWidget *form) { return kept(form, kPosition, poDesigned); }

void FormWindow::setPosition(QWidget *form, int value)
{
    form->setProperty(kPosition, value);
    if (form->isVisible())
        place(form);
}

void FormWindow::place(QWidget *form)
{
    if (!form->isWindow() || position(form) != poScreenCenter)
        return;
    const QScreen *screen = form->screen();
    if (!screen)
        return;
    // The frame's rectangle is centred, not the client area's, because move() places a window by
    // its frame. On an available area of 1920 x 1040 at the origin, a frame of 800 x 600 goes to
    // (560, 220).
    QRect r = form->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    form->move(r.topLeft());
}

// The flags follow the VCL's window styles: a dialog or tool window has no minimise and
// maximise buttons, a fixed border keeps the size, and the system menu brings the close button.
void FormWindow::applyFlags(QWidget *form)
{
    if (!form->isWindow())
        return;
    const int style = borderStyle(form);
    const int icons = borderIcons(form);
    const bool tool = style == bsToolWindow || style == bsSizeToolWin;
    Qt::WindowFlags flags = tool ? Qt::Tool : style == bsDialog ? Qt::Dialog : Qt::Window;
    if (style == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off the default title bar buttons, so just those added below
        // appear.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (icons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((icons & biMinimize) && !tool && style != bsDialog)
            flags |= Qt::WindowMinimizeButtonHint;
        if ((icons & biMaximize) && !tool && style != bsDialog)
            flags |= Qt::WindowMaximizeButtonHint;
        if (icons & biHelp)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    if (style == bsSingle || style == bsDialog || style == bsToolWindow)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    if (formStyle(form) == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setControlFlags(form, flags);
}

TMainMenu *FormWindow::menu(const QWidget *form)
{
    const MenuHolder *holder = holderOf(form);
    return holder ? holder->menu() : nullptr;
}

void FormWindow::setMenu(QWidget *form, TMainMenu *menu)
{
    MenuHolder *holder = holderOf(form);
    // Setting the same menu again only refills the bar; a new holder would shift the controls a
    // second time.
    if (holder && holder->menu() == menu) {
        holder->refill();
        return;
    }
    if (holder) {
        // Deleting the holder alone would leave the bar, which is the form's child, and the
        // shifted controls behind.
        holder->detach();
        delete holder;
    }
    if (menu)
        new MenuHolder(form, menu);
}

} // namespace qiv::controls
