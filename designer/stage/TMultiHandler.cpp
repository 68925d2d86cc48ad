/*
 * Shows which controls are selected and lets a single one be resized by dragging. The handler
 * keeps one THandlerRect for each selected control, and that rect owns the TSmallRect handles,
 * which are siblings of the control. A press on an active handle stores the control's bounds and
 * prepares an outline, moves redraw only the outline, and the release sets the geometry and tells
 * the controller. Going between one selected control and several changes how they are shown, so
 * adding and deleting targets may replace or grey existing rects. New handles stay hidden until
 * Reposition places them.
 */
#include "designer/stage/TMultiHandler.h"

#include "designer/stage/CursorClip.h"
#include "designer/stage/DesignedControls.h"
#include "designer/stage/TDsnRegister.h"
#include "designer/stage/TMultiShape.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace {

const QColor activeColor(Qt::black);
const QColor inactiveColor(0x80, 0x80, 0x80);

Qt::CursorShape cursorOf(TSmallRect::Position position)
{
    switch (position) {
    case TSmallRect::RightBottom:
    case TSmallRect::LeftTop: return Qt::SizeFDiagCursor;
    case TSmallRect::RightTop:
    case TSmallRect::LeftBottom: return Qt::SizeBDiagCursor;
    case TSmallRect::TopMiddle:
    case TSmallRect::BottomMiddle: return Qt::SizeVerCursor;
    case TSmallRect::RightMiddle:
    case TSmallRect::LeftMiddle: return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

bool movesLeft(TSmallRect::Position p)
{
    return p == TSmallRect::LeftTop || p == TSmallRect::LeftBottom || p == TSmallRect::LeftMiddle;
}
bool movesRight(TSmallRect::Position p)
{
    return p == TSmallRect::RightTop || p == TSmallRect::RightBottom || p == TSmallRect::RightMiddle;
}
bool movesTop(TSmallRect::Position p)
{
    return p == TSmallRect::LeftTop || p == TSmallRect::RightTop || p == TSmallRect::TopMiddle;
}
bool movesBottom(TSmallRect::Position p)
{
    return p == TSmallRect::LeftBottom || p == TSmallRect::RightBottom || p == TSmallRect::BottomMiddle;
}

// One axis of a resize: the edge that a handle drags moves, the other stays; dragged past the
// edge that stays, the control flips and spans from that edge to the dragged one.
void resizeAxis(bool movesLow, bool movesHigh, int low, int extent, int delta, int &outLow, int &outExtent)
{
    // With neither flag set the axis stays as it was, which is how a middle handle changes one
    // direction only.
    outLow = low;
    outExtent = extent;
    if (movesHigh) {
        // Low 10, extent 20, delta -30 gives e = -10: the result starts at 0 with extent 10, so it
        // ends at the old low edge.
        const int e = extent + delta;
        outExtent = e < 0 ? -e : e;
        outLow = e < 0 ? low + e : low;
    } else if (movesLow) {
        // Low 10, extent 20, delta 30 gives e = -10: the result starts at 30, the old high edge,
        // with extent 10.
        const int e = extent - delta;
        outExtent = e < 0 ? -e : e;
        outLow = e < 0 ? low + extent : low + delta;
    }
}

} // namespace

// ---- TSmallRect

TSmallRect::TSmallRect(THandlerRect *owner, Position position)
    : QWidget(owner->control() ? owner->control()->parentWidget() : nullptr), m_owner(owner), m_position(position)
{
    // The mark also makes AddTarget refuse a handle, so a handle can't itself be selected.
    qiv::designer::markDesignAid(this);
    // The size is read once, here; a later change of handleSize would shift the handle in Place
    // but not resize it.
    setFixedSize(owner->handleSize, owner->handleSize);
    setCursor(cursorOf(position));
    setFocusPolicy(Qt::NoFocus);
}

TSmallRect::~TSmallRect() = default;

void TSmallRect::setActive(bool active)
{
    m_active = active;
    if (active)
        setCursor(cursorOf(m_position));
    else
        unsetCursor();
    update();
}

// Handle and control share a parent, so the control's coordinates serve unchanged. Without a
// control the handle stays where it is.
void TSmallRect::Place()
{
    const QWidget *control = m_owner->control();
    if (!control)
        return;
    const int s = m_owner->handleSize;
    const int l = control->x();
    const int t = control->y();
    const int w = control->width();
    const int h = control->height();
    // Handles stick out 2 pixels beyond the control's edge. With l = 10, w = 100 and s = 6 the
    // right handle starts at 106 and covers 106 to 111, while the control ends at 109; the left
    // one starts at 8.
    const int right = l + w - s + 2;
    const int bottom = t + h - s + 2;
    const int midX = l + w / 2 - s / 2;
    const int midY = t + h / 2 - s / 2;
    switch (m_position) {
    case RightBottom: move(right, bottom); break;
    case RightTop: move(right, t - 2); break;
    case LeftTop: move(l - 2, t - 2); break;
    case LeftBottom: move(l - 2, bottom); break;
    case TopMiddle: move(midX, t - 2); break;
    case BottomMiddle: move(midX, bottom); break;
    case RightMiddle: move(right, midY); break;
    case LeftMiddle: move(l - 2, midY); break;
    }
    // Raised on each placing, since the control is a sibling that could otherwise cover the
    // handle.
    raise();
    show();
}

// Works out each axis by itself. LeftTop on (10, 10, 40 x 20) with dx = 6 and dy = -4 gives (16,
// 6, 34 x 24): the right and bottom edges stay.
QRect TSmallRect::resized(Position position, const QRect &bounds, int dx, int dy)
{
    int left = 0;
    int width = 0;
    int top = 0;
    int height = 0;
    resizeAxis(movesLeft(position), movesRight(position), bounds.x(), bounds.width(), dx, left, width);
    resizeAxis(movesTop(position), movesBottom(position), bounds.y(), bounds.height(), dy, top, height);
    return QRect(left, top, width, height);
}

QPoint TSmallRect::snapped(QPoint p) const
{
    return qiv::designer::snapToGrid(p, m_owner->gridX, m_owner->gridY);
}

void TSmallRect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_active ? activeColor : inactiveColor);
}

void TSmallRect::mousePressEvent(QMouseEvent *event)
{
    QWidget *control = m_owner->control();
    if (!m_active || !control)
        return;
    m_owner->storedBounds = control->geometry();
    // The grab point is snapped like the later drag points, so a press and release at one spot
    // gives a zero delta. It is local to the handle, which stays put during the drag.
    m_grab = snapped(event->position().toPoint());
    auto *stage = m_owner->controller()->DsnStage();
    m_outline = std::make_unique<TMultiShape>(m_owner->controller()->overlay());
    m_outline->Color = m_owner->outlineColor;
    m_outline->PenWidth = m_owner->penWidth;
    // Origin has to be set before AddControl, which stores the rectangle relative to it. Nothing
    // is drawn until the first move calls MoveTo.
    m_outline->Origin = stage ? mapTo(stage, QPoint(0, 0)) : QPoint();
    m_outline->AddControl(control);
    m_outline->ClipTo(control->parentWidget());
}

void TSmallRect::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *control = m_owner->control();
    if (!m_outline || !control)
        return;
    const QPoint d = snapped(qiv::designer::CursorClip::confined(this, event->position().toPoint())) - m_grab;
    // Computed from the bounds stored at the press, not from the last move, so steps don't add up.
    const QRect bounds = resized(m_position, m_owner->storedBounds, d.x(), d.y());
    // Drops the rectangle recorded at the press: from here the size is set directly and the
    // position comes from MoveTo.
    m_outline->Reset();
    m_outline->SetWidth(bounds.width());
    m_outline->SetHeight(bounds.height());
    auto *stage = m_owner->controller()->DsnStage();
    // The bounds are in the parent's coordinates, but the overlay draws in the stage's, which
    // differ for a control inside a container.
    const QPoint at = stage && control->parentWidget() ? control->parentWidget()->mapTo(stage, bounds.topLeft())
                                                       : bounds.topLeft();
    m_outline->MoveTo(at);
}

void TSmallRect::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget *control = m_owner->control();
    if (!m_outline)
        return;
    // The release point is read while the pointer is still kept in the parent.
    const QPoint d = snapped(qiv::designer::CursorClip::confined(this, event->position().toPoint())) - m_grab;
    // Destroying the outline takes it off the overlay and ends the pointer's confinement, even
    // when the control is gone and nothing is resized.
    m_outline.reset();
    if (!control)
        return;
    control->setGeometry(resized(m_position, m_owner->storedBounds, d.x(), d.y()));
    // Taken into locals so that nothing after BoundsChanged reads this handle's members; the owner
    // must still exist then.
    TDsnRegister *controller = m_owner->controller();
    THandlerRect *owner = m_owner;
    controller->BoundsChanged();
    owner->Reposition();
    // Read back from the control, whose size limits may have altered the requested geometry.
    if (owner->control())
        owner->storedBounds = owner->control()->geometry();
}

// ---- THandlerRect

THandlerRect::THandlerRect(TDsnRegister *controller, QWidget *control, int handleCount)
    : m_controller(controller), m_control(control)
{
    // The corners come first, so a count of 4 gives corner handles only, 8 adds the edge middles
    // and 0 makes none.
    constexpr TSmallRect::Position order[] = {TSmallRect::RightBottom,  TSmallRect::RightTop,    TSmallRect::LeftTop,
                                              TSmallRect::LeftBottom,   TSmallRect::TopMiddle,   TSmallRect::BottomMiddle,
                                              TSmallRect::RightMiddle,  TSmallRect::LeftMiddle};
    if (!control || !control->parentWidget())
        return;
    for (int i = 0; i < handleCount && i < 8; ++i)
        m_handles << new TSmallRect(this, order[i]);
}

THandlerRect::~THandlerRect()
{
    for (const QPointer<TSmallRect> &handle : std::as_const(m_handles)) {
        // Deletion is deferred because a handle may still be inside its own event handler; hiding
        // makes it vanish at once.
        if (handle)
            handle->deleteLater();
        if (handle)
            handle->hide();
    }
}

QList<TSmallRect *> THandlerRect::handles() const
{
    QList<TSmallRect *> result;
    for (const QPointer<TSmallRect> &handle : m_handles) {
        if (handle)
            result << handle.data();
    }
    return result;
}

void THandlerRect::Reposition()
{
    for (TSmallRect *handle : handles())
        handle->Place();
    if (!m_handles.isEmpty() || !m_control)
        return;
    // A marked control: the overlay repaints its marks.
    if (m_controller && m_controller->overlay())
        m_controller->overlay()->refresh();
}

void THandlerRect::deactivate()
{
    for (TSmallRect *handle : handles())
        handle->setActive(false);
}

// ---- TMultiHandler

TMultiHandler::TMultiHandler(TDsnRegister *controller) : m_controller(controller) {}

TMultiHandler::~TMultiHandler()
{
    m_rects.clear();
}

// Reaches only rects created afterwards; existing ones keep the values copied by withSettings. The
// same holds for setGrid.
void TMultiHandler::setOutline(const QColor &color, int penWidth)
{
    m_outlineColor = color;
    m_penWidth = penWidth;
}

void TMultiHandler::setGrid(int x, int y)
{
    m_gridX = x;
    m_gridY = y;
}

std::unique_ptr<THandlerRect> TMultiHandler::withSettings(std::unique_ptr<THandlerRect> rect) const
{
    rect->outlineColor = m_outlineColor;
    rect->penWidth = m_penWidth;
    rect->gridX = m_gridX;
    rect->gridY = m_gridY;
    return rect;
}

std::unique_ptr<THandlerRect> TMultiHandler::CreateHandlerRect(QWidget *Control)
{
    return withSettings(std::make_unique<THandlerRect>(m_controller, Control, 4));
}

std::unique_ptr<THandlerRect> TMultiHandler::CreateMarkRect(QWidget *Control)
{
    return withSettings(std::make_unique<THandlerRect>(m_controller, Control, 0));
}

void TMultiHandler::AddTarget(QWidget *Target)
{
    if (!Target || qiv::designer::isDesignAid(Target))
        return;
    for (const auto &rect : std::as_const(m_rects)) {
        if (rect->control() == Target)
            return;
    }
    m_rects.push_back(CreateHandlerRect(Target));
    // The first control's handles turn grey when the second arrives; for later ones it is grey
    // already, and only the new rect needs it.
    if (m_rects.size() == 2)
        m_rects.front()->deactivate();
    if (m_rects.size() > 1)
        m_rects.back()->deactivate();
    m_controller->HandlerChangedNotice();
}

void TMultiHandler::DeleteTarget(int Index)
{
    if (Index < 0 || Index >= int(m_rects.size()))
        return;
    m_rects.erase(m_rects.begin() + Index);
    // The control is fetched before the clear destroys its rect. AddTarget is virtual, so each
    // variant builds its own single-selection look, and it sends the notice, hence the early
    // return.
    if (m_rects.size() == 1 && m_rects.front()->control()) {
        // The one left gets active handles again.
        QWidget *control = m_rects.front()->control();
        m_rects.clear();
        AddTarget(control);
        return;
    }
    m_controller->HandlerChangedNotice();
}

void TMultiHandler::TargetDestroyed(int Index)
{
    // The rect stays in the list without a control, so the indices of the others don't shift.
    if (Index >= 0 && Index < int(m_rects.size()))
        m_rects[size_t(Index)]->forgetControl();
}

void TMultiHandler::ClearTargets()
{
    m_rects.clear();
    m_controller->HandlerChangedNotice();
}

void TMultiHandler::UpdateTargets()
{
    for (const auto &rect : std::as_const(m_rects))
        rect->Reposition();
}

// ---- TMultiDpHandler

std::unique_ptr<THandlerRect> TMultiDpHandler::CreateHandlerRect(QWidget *Control)
{
    return withSettings(std::make_unique<THandlerRect>(controller(), Control, 8));
}

// Replaces the base version without calling it: the second target turns the first one's eight
// handles into marks, and later targets just add a mark rect.
void TMultiDpHandler::AddTarget(QWidget *Target)
{
    if (!Target || qiv::designer::isDesignAid(Target))
        return;
    for (const auto &rect : std::as_const(rects())) {
        if (rect->control() == Target)
            return;
    }
    if (rects().size() >= 2) {
        rects().push_back(CreateMarkRect(Target));
    } else if (rects().size() == 1) {
        // Must be read before the clear, which destroys the rect holding it.
        QWidget *first = rects().front()->control();
        rects().clear();
        rects().push_back(CreateMarkRect(first));
        rects().push_back(CreateMarkRect(Target));
    } else {
        rects().push_back(CreateHandlerRect(Target));
    }
    controller()->HandlerChangedNotice();
}
