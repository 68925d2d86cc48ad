/*
 * Lets the user move and size a control with the mouse or the arrow keys, through widgets laid
 * over it: a mover that covers it and eight square handles on its border. With a group,
 * SetResizeGroup gives the child controls a mover each; without one, a single spare mover goes to
 * the chosen control. A press calls beginDrag, which records m_pressPos and m_start; moveDrag or
 * sizeDrag work out m_current from these, and endMove or endSize put it on the control. Arrow keys
 * go from the focused mover to keyMoveOrSize, which sets the geometry at once.
 */
#include "platform/widgets/std/TResizer.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QRubberBand>

namespace {

constexpr int kHandleSize = 6;
constexpr int kHandleHalf = 3;

// Handle positions relative to the control's bounds, and the edges each handle moves.
QPoint handlePos(int index, const QRect &bounds)
{
    // x() + width() is one past QRect's right(), so the far handles centre on the outer border.
    // For bounds at (10, 20) of 100 by 50, handle 4 is column 2, row 1, and goes to (110 - 3, 45 -
    // 3) = (107, 42).
    const int xs[3] = {bounds.x(), bounds.x() + bounds.width() / 2, bounds.x() + bounds.width()};
    const int ys[3] = {bounds.y(), bounds.y() + bounds.height() / 2, bounds.y() + bounds.height()};
    static constexpr int column[8] = {0, 1, 2, 0, 2, 0, 1, 2};
    static constexpr int row[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    return QPoint(xs[column[index]] - kHandleHalf, ys[row[index]] - kHandleHalf);
}

Qt::CursorShape handleCursor(int index)
{
    static constexpr Qt::CursorShape cursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                   Qt::SizeHorCursor,   Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                                   Qt::SizeVerCursor,   Qt::SizeFDiagCursor};
    return cursors[index];
}

// Handles count row by row from the top left, leaving out the centre: 0 to 2 are the top row, 3
// and 4 the middle, 5 to 7 the bottom. A corner moves two edges; 5 moves the bottom and the left.
bool movesTop(int i) { return i <= 2; }
bool movesBottom(int i) { return i >= 5; }
bool movesLeft(int i) { return i == 0 || i == 3 || i == 5; }
bool movesRight(int i) { return i == 2 || i == 4 || i == 7; }

} // namespace

TInvisWin::TInvisWin(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

TMover::TMover(TResizer *resizer, QWidget *control)
    : TInvisWin(control ? control->parentWidget() : nullptr), m_resizer(resizer), m_control(control)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TMover::cover()
{
    if (!m_control)
        return;
    // The geometry is in the parent's coordinates, so mover and control must share a parent.
    // setParent hides a widget, which is why ShowHandles and SetResizeGroup call show() after
    // cover().
    if (parentWidget() != m_control->parentWidget())
        setParent(m_control->parentWidget());
    setGeometry(m_control->geometry());
    raise();
}

void TMover::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_control) {
        TInvisWin::mousePressEvent(event);
        return;
    }
    // In a group this is how a press changes the chosen control. It has to come before beginDrag,
    // which works on the resizer's m_control.
    m_resizer->m_control = m_control;
    m_resizer->beginDrag(event->globalPosition().toPoint(), this);
    raise();
}

void TMover::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        qiv::ui::guarded(this, [&] { m_resizer->moveDrag(event->globalPosition().toPoint()); });
}

void TMover::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_control)
        qiv::ui::guarded(this, [&] { m_resizer->endMove(); });
}

void TMover::keyPressEvent(QKeyEvent *event)
{
    bool taken = true;
    qiv::ui::guarded(this, [&] {
        taken = m_resizer->m_control == m_control && m_resizer->keyMoveOrSize(event->key(), event->modifiers());
    });
    if (!taken)
        TInvisWin::keyPressEvent(event);
}

TSizer::TSizer(TResizer *resizer, int index) : QWidget(nullptr), m_resizer(resizer), m_index(index)
{
    setFixedSize(kHandleSize, kHandleSize);
    // A press on a handle must leave the focus on the mover, which takes the arrow keys.
    setFocusPolicy(Qt::NoFocus);
    setCursor(handleCursor(index));
}

void TSizer::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void TSizer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        qiv::ui::guarded(this, [&] { m_resizer->beginDrag(event->globalPosition().toPoint(), this); });
}

void TSizer::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        qiv::ui::guarded(this, [&] { m_resizer->sizeDrag(m_index, event->globalPosition().toPoint()); });
}

void TSizer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        qiv::ui::guarded(this, [&] { m_resizer->endSize(); });
}

TResizer::TResizer(QObject *AOwner) : QObject(AOwner) {}

TResizer::~TResizer()
{
    // Movers, handles and outline are children of the control's parent, not of the resizer, so its
    // own destruction would not free them; they are deleted here one by one.
    m_destroying = true;
    clearMovers();
    delete m_spare.data();
    for (auto &sizer : m_sizers)
        delete sizer.data();
    delete m_outline.data();
}

void TResizer::SetActive(bool value)
{
    if (value == m_active)
        return;
    m_active = value;
    updateHandles();
}

TMover *TResizer::moverOf(const QWidget *control) const
{
    for (const auto &mover : m_movers) {
        if (mover && mover->control() == control)
            return mover;
    }
    if (m_spare && m_spare->control() == control)
        return m_spare;
    return nullptr;
}

void TResizer::SetResizeControl(QWidget *value)
{
    if (value == m_control)
        return;
    if (value) {
        TMover *mover = nullptr;
        // In a group only a direct child that got its mover in SetResizeGroup can be chosen; a
        // child added later has none and fails. Both checks throw before m_control changes, so the
        // old choice stays.
        if (m_group) {
            if (value->parentWidget() != m_group)
                throw EAssertionFailed(QStringLiteral("ResizeControl is not in ResizeGroup!"));
            mover = moverOf(value);
            if (!mover)
                throw EAssertionFailed(QStringLiteral("Assertion failed"));
        } else {
            if (!m_spare)
                m_spare = new TMover(this, nullptr);
            m_spare->m_control = value;
            mover = m_spare;
        }
        mover->cover();
    }
    // controlDestroyed clears the choice whichever control went away, so the old control must not
    // stay connected.
    if (m_control)
        disconnect(m_control, &QObject::destroyed, this, nullptr);
    m_control = value;
    if (value)
        connect(value, &QObject::destroyed, this, &TResizer::controlDestroyed);
    updateHandles();
}

void TResizer::controlDestroyed(QObject *)
{
    if (m_destroying)
        return;
    m_control = nullptr;
    HideHandles();
}

void TResizer::clearMovers()
{
    for (const auto &mover : m_movers)
        delete mover.data();
    m_movers.clear();
}

void TResizer::SetResizeGroup(QWidget *value)
{
    if (value == m_group)
        return;
    // The chosen control loses its mover with the old group, so it cannot keep the handles.
    if (m_control && m_group && m_control->parentWidget() == m_group) {
        disconnect(m_control, &QObject::destroyed, this, nullptr);
        m_control = nullptr;
        HideHandles();
    }
    clearMovers();
    m_group = value;
    if (!value)
        return;
    // A copy, because each new mover becomes a child of the group while the loop runs.
    const QObjectList children = value->children();
    for (QObject *child : children) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow() || qobject_cast<TInvisWin *>(control) || qobject_cast<TSizer *>(control)
            || qobject_cast<QRubberBand *>(control))
            continue;
        auto *mover = new TMover(this, control);
        mover->cover();
        mover->show();
        m_movers.append(mover);
        // A control freed elsewhere takes its mover with it.
        connect(control, &QObject::destroyed, mover, &QObject::deleteLater);
    }
}

void TResizer::updateHandles()
{
    if (!m_control || !m_active)
        HideHandles();
    else
        ShowHandles();
}

void TResizer::placeSizers()
{
    QWidget *parent = m_control->parentWidget();
    for (int i = 0; i < 8; ++i) {
        if (!m_sizers[i])
            m_sizers[i] = new TSizer(this, i);
        TSizer *sizer = m_sizers[i];
        if (sizer->parentWidget() != parent)
            sizer->setParent(parent);
        sizer->move(handlePos(i, m_control->geometry()));
    }
}

void TResizer::ShowHandles()
{
    if (!m_control)
        return;
    TMover *mover = moverOf(m_control);
    // cover raises the mover, so the handles are raised after it; otherwise it would lie over the
    // part of each handle that is inside the control. The focus goes to the mover last, so that
    // the arrow keys arrive there.
    if (mover) {
        mover->cover();
        mover->show();
    }
    placeSizers();
    for (const auto &sizer : m_sizers) {
        sizer->show();
        sizer->raise();
    }
    if (mover && mover->focusPolicy() != Qt::NoFocus && mover->isVisible())
        mover->setFocus(Qt::OtherFocusReason);
}

void TResizer::HideHandles()
{
    for (const auto &sizer : m_sizers) {
        if (sizer) {
            sizer->hide();
            sizer->repaint();
        }
    }
    // A group's movers stay, so that a press can still pick another control.
    if (m_spare)
        m_spare->hide();
}

bool TResizer::outlineVisible() const
{
    return m_outline && m_outline->isVisible();
}

QSize TResizer::parentClientSize() const
{
    QWidget *parent = m_control ? m_control->parentWidget() : nullptr;
    return parent ? parent->size() : QSize();
}

void TResizer::beginDrag(const QPoint &globalPos, const QWidget *pressed)
{
    if (!m_control)
        return;
    // Raising the control puts it above its mover, so the mover is raised again to lie over it.
    m_control->raise();
    if (TMover *mover = moverOf(m_control))
        mover->raise();
    m_pressPos = globalPos;
    // Only the handles go: the pressed widget keeps the mouse until the release.
    for (const auto &sizer : m_sizers) {
        if (sizer && sizer != pressed)
            sizer->hide();
    }
    m_start = m_current = Edges::of(m_control->geometry());
    showOutline(m_current);
}

void TResizer::moveDrag(const QPoint &globalPos)
{
    if (!m_control)
        return;
    if (m_allowMove) {
        // The distance counts from the press point and is added to m_start, not to m_current, so
        // the rounding to the grid does not build up from one mouse move to the next. The grid
        // steps are divisors and must not be 0.
        const QPoint d = globalPos - m_pressPos;
        // Integer division rounds toward zero: a drag of -7 on a grid of 4 moves by -4.
        const int dx = m_gridX * (d.x() / m_gridX);
        const int dy = m_gridY * (d.y() / m_gridY);
        Edges r{m_start.left + dx, m_start.top + dy, m_start.right + dx, m_start.bottom + dy};
        if (m_keepInParent)
            shiftInside(r);
        applyMoving(r);
        m_current = r;
    }
    showOutline(m_current);
    if (m_hotTrack)
        m_control->setGeometry(m_current.rect());
}

void TResizer::endMove()
{
    if (!m_control)
        return;
    // Without hot tracking this is where the control moves. A click without a drag sets the start
    // geometry again and still raises OnMoved.
    m_control->setGeometry(m_current.rect());
    if (m_outline)
        m_outline->hide();
    ShowHandles();
    if (OnMoved)
        OnMoved(this);
}

void TResizer::sizeDrag(int handle, const QPoint &globalPos)
{
    if (!m_control)
        return;
    if (m_allowSize) {
        const QPoint d = globalPos - m_pressPos;
        const int a = d.x() / m_gridX;
        const int b = (d.y() / m_gridY) * m_gridY;
        // Starts from the geometry at the press, and only the edges of this handle change. On a
        // grid of 8, dragging handle 4 by 20 gives 20 / 8 = 2 steps, so the right edge goes 16
        // further.
        Edges r = m_start;
        if (movesTop(handle))
            r.top = m_start.top + b;
        if (movesBottom(handle))
            r.bottom = m_start.bottom + b;
        if (movesLeft(handle))
            r.left = m_start.left + a * m_gridX;
        if (movesRight(handle))
            r.right = m_start.right + a * m_gridX;
        if (m_keepInParent)
            clipInside(r);
        applySizing(r);
        m_current = r;
    }
    showOutline(m_current);
    if (m_hotTrack)
        m_control->setGeometry(m_current.rect().normalized());
}

void TResizer::endSize()
{
    if (!m_control)
        return;
    // When m_keepInParent is off, an edge can be dragged past the opposite one; the swap makes the
    // size positive again before the control gets it.
    if (m_current.right < m_current.left)
        std::swap(m_current.left, m_current.right);
    if (m_current.bottom < m_current.top)
        std::swap(m_current.top, m_current.bottom);
    if (m_outline)
        m_outline->hide();
    m_control->setGeometry(m_current.rect());
    ShowHandles();
    if (OnSized)
        OnSized(this);
}

// Ctrl moves, Shift sizes, and both together do both: on a grid of 8, Ctrl+Shift+Right takes the
// left edge 8 further and the right edge 16. OnMoving and OnSizing are called, OnMoved and OnSized
// are not. An arrow with either modifier counts as taken even when m_allowMove or m_allowSize
// rules the change out.
bool TResizer::keyMoveOrSize(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_active || !m_control)
        return false;
    const bool move = modifiers & Qt::ControlModifier;
    const bool size = modifiers & Qt::ShiftModifier;
    if (!move && !size)
        return false;
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -m_gridX; break;
    case Qt::Key_Right: dx = m_gridX; break;
    case Qt::Key_Up: dy = -m_gridY; break;
    case Qt::Key_Down: dy = m_gridY; break;
    default: return false;
    }
    Edges r = Edges::of(m_control->geometry());
    if (move && m_allowMove) {
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        if (m_keepInParent)
            shiftInside(r);
        applyMoving(r);
    }
    if (size && m_allowSize) {
        r.right += dx;
        r.bottom += dy;
        if (m_keepInParent)
            clipInside(r);
        applySizing(r);
    }
    m_control->setGeometry(r.rect().normalized());
    ShowHandles();
    return true;
}

// Shifts without changing the size: in a parent 200 wide, edges at 170 and 230 become 140 and 200,
// and edges at -10 and 50 become 0 and 60.
void TResizer::shiftInside(Edges &r) const
{
    const QSize client = parentClientSize();
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (r.left < 0)
        r = {0, r.top, w, r.bottom};
    if (r.top < 0)
        r = {r.left, 0, r.right, h};
    if (r.right > client.width())
        r = {client.width() - w, r.top, client.width(), r.bottom};
    if (r.bottom > client.height())
        r = {r.left, client.height() - h, r.right, client.height()};
}

// Cuts at the parent's edges, then keeps the size to at least one grid step: with left at 40 and
// the right edge dragged to 30 on a grid of 8, right becomes 48.
void TResizer::clipInside(Edges &r) const
{
    const QSize client = parentClientSize();
    r.left = qMax(r.left, 0);
    r.top = qMax(r.top, 0);
    r.right = qMin(r.right, client.width());
    r.bottom = qMin(r.bottom, client.height());
    r.right = qMax(r.right, r.left + m_gridX);
    r.bottom = qMax(r.bottom, r.top + m_gridY);
}

// The handler may change left and top; right and bottom follow, so the size is kept. Callers run
// this after shiftInside, so the handler has the last word on the position.
void TResizer::applyMoving(Edges &r)
{
    if (!OnMoving)
        return;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    OnMoving(this, r.left, r.top);
    r.right = r.left + w;
    r.bottom = r.top + h;
}

// Runs after clipInside, so the position and size the handler leaves are not clipped again.
void TResizer::applySizing(Edges &r)
{
    if (!OnSizing)
        return;
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    OnSizing(this, r.left, r.top, w, h);
    r.right = r.left + w;
    r.bottom = r.top + h;
}

void TResizer::showOutline(const Edges &r)
{
    // The outline shows where the control will go; it never moves the control before the release.
    if (m_hotTrack || !m_control)
        return;
    QWidget *parent = m_control->parentWidget();
    // The outline is placed in its parent's coordinates, so one made for another parent is
    // replaced.
    if (!m_outline || m_outline->parentWidget() != parent) {
        delete m_outline.data();
        m_outline = new QRubberBand(QRubberBand::Rectangle, parent);
    }
    // While sizing, the edges can be crossed until endSize swaps them, so the rectangle is
    // normalized for showing.
    m_outline->setGeometry(r.rect().normalized());
    m_outline->show();
    m_outline->raise();
}
