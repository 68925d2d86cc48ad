#include "platform/widgets/vcl/CaptionBar.h"

#include "platform/ui/DialogMessageService.h"
#include "platform/widgets/vcl/ControlParent.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

namespace qiv::controls {

namespace {

constexpr char kCaptionBarName[] = "_qiv_captionBar";

// The border around the whole window, drawn above its controls and letting every click through.
class CaptionBorder : public QWidget
{
public:
    explicit CaptionBorder(QWidget *window) : QWidget(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The corner by which a window without a frame is resized. It resizes the window itself, by how far
// the pointer went since the press, rather than handing the resize to the window manager: that
// hand-over starts from where the toolkit last saw the window, which for a dialog just opened under
// the pointer can be somewhere else, and the window then jumps away at the first drag.
class CaptionGrip : public QSizeGrip
{
public:
    explicit CaptionGrip(QWidget *window) : QSizeGrip(window), m_window(window) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        m_pressAt = event->globalPosition().toPoint();
        m_startSize = m_window->size();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed)
            return;
        const QPoint travel = event->globalPosition().toPoint() - m_pressAt;
        m_window->resize((m_startSize + QSize(travel.x(), travel.y()))
                             .expandedTo(m_window->minimumSize())
                             .boundedTo(m_window->maximumSize()));
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_pressed = false; }

private:
    QWidget *m_window;
    bool m_pressed = false;
    QPoint m_pressAt;
    QSize m_startSize;
};

// A cross in the given colour, a quarter of the side in from each edge.
QIcon closeGlyph(const QColor &color, int side)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, qMax(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap));
    const qreal in = side / 4.0;
    painter.drawLine(QPointF(in, in), QPointF(side - in, side - in));
    painter.drawLine(QPointF(side - in, in), QPointF(in, side - in));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

CaptionBar::CaptionBar(QWidget *window) : QWidget(window), m_window(window)
{
    setObjectName(QLatin1String(kCaptionBarName));
    setFocusPolicy(Qt::NoFocus);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    m_height = fontMetrics().height() + 8;
}

CaptionBar *CaptionBar::of(const QWidget *window)
{
    return window ? window->findChild<CaptionBar *>(QLatin1String(kCaptionBarName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

CaptionBar *CaptionBar::install(QWidget *window, Control controls)
{
    if (!window)
        return nullptr;
    if (CaptionBar *existing = of(window))
        return existing;
    auto *bar = new CaptionBar(window);
    if (controls == CloseAndSystemMenu)
        bar->addControls();
    const int top = bar->topExtent();
    const int side = kBorder;
    const QSize grow(2 * side, top + side);

    if (QLayout *layout = window->layout()) {
        QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(margins.left() + side, margins.top() + top, margins.right() + side,
                                   margins.bottom() + side);
    } else {
        for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child != bar && !child->isWindow())
                child->move(child->pos() + QPoint(side, top));
    }
    const bool fixed = window->minimumSize() == window->maximumSize();
    if (fixed)
        window->setFixedSize(window->size() + grow);
    else
        window->resize(window->size() + grow);

    Qt::WindowFlags flags = window->windowFlags();
    flags &= ~(Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
               | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::FramelessWindowHint;
    setControlFlags(window, flags);

    if (!fixed) {
        bar->m_grip = new CaptionGrip(window);
        bar->m_grip->resize(bar->m_grip->sizeHint());
        bar->m_grip->show();
    }
    bar->m_border = new CaptionBorder(window);
    bar->place();
    bar->show();
    bar->m_border->show();
    window->installEventFilter(bar);
    return bar;
}

void CaptionBar::drawUntitledInputBoxes()
{
    qiv::ui::DialogMessageService::setUntitledDialogHook([](QWidget *dialog) { install(dialog, CloseAndSystemMenu); });
}

void CaptionBar::addControls()
{
    const int side = m_height - 4;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("systemMenu"));
    QAction *close = m_menu->addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QStringLiteral("关闭(&C)"));
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(close, &QAction::triggered, m_window, &QWidget::close);
    // Its key works in the window, as the frame's would.
    m_window->addAction(close);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("systemMenuButton"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    // The window's icon (the program's, unless it has its own); without one an arrow says a menu
    // is behind it (the style's stand-in would be the toolkit's logo).
    if (!m_window->windowIcon().isNull())
        m_menuButton->setIcon(m_window->windowIcon());
    else
        m_menuButton->setArrowType(Qt::DownArrow);
    m_menuButton->setFixedSize(side, side);
    connect(m_menuButton, &QToolButton::pressed, this, [this] {
        qiv::ui::refuseEventLoop(QStringLiteral("显示菜单"));
        m_menu->exec(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
        m_menuButton->setDown(false);
    });

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(QStringLiteral("关闭"));
    // Drawn in the bar's text colour: the style's glyph is dark, and the bar is the highlight colour.
    m_close->setIcon(closeGlyph(palette().color(QPalette::Active, QPalette::HighlightedText), side));
    m_close->setIconSize(QSize(side, side));
    m_close->setFixedSize(side, side);
    connect(m_close, &QToolButton::clicked, m_window, &QWidget::close);
}

QRect CaptionBar::titleRect() const
{
    QRect room = rect().adjusted(6, 0, -6, 0);
    if (m_menuButton)
        room.setLeft(m_menuButton->geometry().right() + 4);
    if (m_close)
        room.setRight(m_close->geometry().left() - 4);
    return room;
}

void CaptionBar::place()
{
    setGeometry(kBorder, kBorder, m_window->width() - 2 * kBorder, m_height);
    raise();
    if (m_menuButton) {
        const int top = (m_height - m_menuButton->height()) / 2;
        m_menuButton->move(top, top);
        m_close->move(width() - top - m_close->width(), top);
    }
    if (m_grip) {
        m_grip->move(m_window->width() - kBorder - m_grip->width(), m_window->height() - kBorder - m_grip->height());
        m_grip->raise();
    }
    if (m_border) {
        m_border->setGeometry(m_window->rect());
        m_border->raise();
    }
}

QSize CaptionBar::frameExtra(const QWidget *window)
{
    const CaptionBar *bar = of(window);
    return bar ? QSize(2 * kBorder, bar->topExtent() + kBorder) : QSize();
}

QRect CaptionBar::clientRect(const QWidget *window)
{
    const CaptionBar *bar = of(window);
    if (!bar)
        return window ? window->rect() : QRect();
    return window->rect().adjusted(kBorder, bar->topExtent(), -kBorder, -kBorder);
}

bool CaptionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::ChildAdded:
            place();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
            update();
            break;
        default:
            break;
        }
    }
    return false;
}

void CaptionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = m_window->isActiveWindow();
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect(), palette().color(group, QPalette::Highlight));
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    const QRect room = titleRect();
    const QString title = fontMetrics().elidedText(m_window->windowTitle(), Qt::ElideRight, room.width());
    painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeft, title);
}

// The bar moves the window itself, keeping the point pressed under the pointer. The window manager's
// move is not asked for: it starts from where the toolkit last saw the window, which for a dialog
// just opened under the pointer can be somewhere else, and the window jumped away at the first drag.
// The offset comes from the press's own position in the bar, for the same reason.
void CaptionBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && m_menu) {
        qiv::ui::refuseEventLoop(QStringLiteral("显示菜单"));
        m_menu->exec(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_dragOffset = mapTo(m_window, event->position().toPoint());
}

void CaptionBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        m_window->move(event->globalPosition().toPoint() - m_dragOffset);
}

void CaptionBar::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

} // namespace qiv::controls
