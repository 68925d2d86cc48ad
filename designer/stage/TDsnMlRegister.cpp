/*
 * Turns mouse presses, moves and releases into one of three operations: creating a control,
 * drawing a selection band or moving the selection. Each of the three mouse methods makes the
 * choice anew, with a selected prototype first; m_band, set by BeginBand and cleared by EndBand,
 * keeps a band going between press and release. With Shift held, a press that would start a move
 * toggles one control in the selection instead. The band's start point is kept in the container's
 * coordinates, while its shape is placed in those of the stage.
 */
#include "designer/stage/TDsnMlRegister.h"

#include "designer/stage/DesignedControls.h"
#include "designer/palette/TCustomCmpPlt.h"
#include "designer/stage/TMultiShape.h"
#include "designer/stage/TTargetList.h"

#include "platform/widgets/vcl/VclColor.h"

namespace {

// $000080, the band's colour.
constexpr int bandColor = 0x000080;

} // namespace

TDsnMlRegister::TDsnMlRegister(QObject *parent) : TDsnRegister(parent) {}

TDsnMlRegister::~TDsnMlRegister() = default;

void TDsnMlRegister::MouseDown(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers Shift, QPoint P)
{
    // A prototype wins over the modifiers, so a Ctrl press still creates. Otherwise Ctrl starts a
    // band even on a control, and a press on the bare stage starts one without it.
    if (DsnPanel() && DsnPanel()->SelectedPrototype())
        BeginCreate(Covered, Hit, Shift, P);
    else if ((Shift & Qt::ControlModifier) || qobject_cast<TDsnStage *>(Hit))
        BeginBand(Covered, Shift, P);
    else
        BeginMove(Covered, Hit, Shift, P);
}

void TDsnMlRegister::MouseMove(QWidget *Covered, QPoint P, Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons)
{
    // Ctrl is not asked about again: once begun, a band goes on even if the key is let go.
    if (DsnPanel() && DsnPanel()->SelectedPrototype())
        DragCreate(Covered, P);
    else if (m_band)
        DragBand(Covered, P);
    else if (Buttons & Qt::LeftButton)
        DragMove(P, Shift);
    else
        shapeSlot().reset();
}

void TDsnMlRegister::MouseUp(QWidget *Covered, QPoint P, Qt::KeyboardModifiers Shift)
{
    if (DsnPanel() && DsnPanel()->SelectedPrototype())
        EndCreate(Covered, P);
    else if (m_band)
        EndBand(Covered, P);
    else
        EndMove(P, Shift);
}

QList<QRect> TDsnMlRegister::bandRects() const
{
    return m_band ? m_band->drawnRects() : QList<QRect>();
}

void TDsnMlRegister::BeginMove(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers Shift, QPoint P)
{
    if (!(Shift & Qt::ShiftModifier)) {
        TDsnRegister::BeginMove(Covered, Hit, Shift, P);
        return;
    }
    // The answer is a set of flags; without saMove the selection stays as it is.
    if (!(askSelect(Hit) & saMove))
        return;
    setContainer(Hit == Covered ? Covered->parentWidget() : Covered);
    ensureSelection();
    const int at = selection()->IndexOf(Hit);
    if (at >= 0)
        selection()->DeleteTarget(at);
    else
        selection()->AddTarget(Hit);
}

void TDsnMlRegister::DragMove(QPoint P, Qt::KeyboardModifiers Shift)
{
    // A Shift press has only toggled a control in the selection, so no drag follows from it.
    if (!(Shift & Qt::ShiftModifier))
        TDsnRegister::DragMove(P, Shift);
}

void TDsnMlRegister::EndMove(QPoint P, Qt::KeyboardModifiers Shift)
{
    if (!(Shift & Qt::ShiftModifier)) {
        TDsnRegister::EndMove(P, Shift);
        return;
    }
    P = SnapToGrid(P);
    shapeSlot().reset();
    if (P != startPoint())
        Moved();
    updateReceivers();
}

void TDsnMlRegister::SelectForPopup(QWidget *Covered, QWidget *Hit)
{
    // A right click on the bare stage leaves the selection as it is.
    if (qobject_cast<TDsnStage *>(Hit)) {
        askSelect(Hit);
        return;
    }
    TDsnRegister::SelectForPopup(Covered, Hit);
}

std::unique_ptr<TMultiShape> TDsnMlRegister::CreateBandShape()
{
    auto band = std::make_unique<TMultiShape>(overlay());
    band->Color = qiv::controls::colorFromTColor(bandColor);
    band->PenWidth = 1;
    band->PenStyle = Qt::DotLine;
    return band;
}

void TDsnMlRegister::BeginBand(QWidget *Covered, Qt::KeyboardModifiers, QPoint P)
{
    // The point must end up in the container's coordinates: (5, 5) on a control at (40, 30) that
    // takes no controls becomes (45, 35) in its parent.
    if (qiv::designer::acceptsControls(Covered)) {
        setContainer(Covered);
    } else {
        setContainer(Covered->parentWidget());
        P += Covered->pos();
    }
    m_band = CreateBandShape();
    setStartPoint(SnapToGrid(P));
    // The overlay's shape needs stage coordinates, so the snapped start is converted once here and
    // DragBand reuses it.
    m_band->Origin = toStage(container(), startPoint()).toPoint();
    m_band->Reset();
    m_band->MoveTo(m_band->Origin);
    m_band->ClipTo(container());
}

void TDsnMlRegister::DragBand(QWidget *Covered, QPoint P)
{
    if (!m_band)
        return;
    P = SnapToGrid(P);
    if (!qiv::designer::acceptsControls(Covered))
        P += Covered->pos();
    // Width and height are signed: a band drawn from x 100 back to x 60 has a width of -40.
    m_band->SetWidth(P.x() - startPoint().x());
    m_band->SetHeight(P.y() - startPoint().y());
    m_band->MoveTo(m_band->Origin);
}

void TDsnMlRegister::EndBand(QWidget *Covered, QPoint P)
{
    // The end of a band is not snapped: a band selects what it touches.
    if (!qiv::designer::acceptsControls(Covered))
        P += Covered->pos();
    m_band.reset();
    ensureSelection();
    // A band replaces the selection, even one made with Ctrl, so a band that meets no control
    // leaves it empty.
    selection()->ClearTargets();
    // The band may run in any direction, so its edges are sorted first: from x 100 to x 60 gives
    // left 60 and right 100.
    const int left = qMin(startPoint().x(), P.x());
    const int right = qMax(startPoint().x(), P.x());
    const int top = qMin(startPoint().y(), P.y());
    const int bottom = qMax(startPoint().y(), P.y());
    QWidget *frame = container();
    if (frame && DsnStage()) {
        // Only direct children of the container are candidates; controls nested deeper are not
        // picked by this band.
        const QList<QWidget *> children = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (!qiv::designer::isDesignedControl(child, DsnStage()->classRegistry()))
                continue;
            // The question comes before the overlap test, so designed children outside the band
            // are asked too.
            if (!(askSelect(child) & saMove))
                continue;
            // Touching counts: any overlap of the two rectangles, edges excluded.
            const bool overlaps = qMax(left, child->x()) < qMin(right, child->x() + child->width())
                && qMax(top, child->y()) < qMin(bottom, child->y() + child->height());
            // Across a band from 60 to 100, a control at x 90 with width 50 overlaps, as 90 < 100,
            // but one at x 100 does not. A band without width or height selects nothing.
            if (overlaps)
                selection()->AddTarget(child);
        }
    }
    updateReceivers();
}
