#pragma once

#include "designer/stage/TTargetList.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

class TDsnRegister;
class THandlerRect;
class TMultiShape;

// One grab handle: a small square on the control's parent that resizes the control on the grid
// when dragged, showing the new bounds as an outline meanwhile. Only an active (black) handle
// drags; the handles of a multi-selection are grey and inert. A design aid: never in a layout.
class TSmallRect : public QWidget
{
    Q_OBJECT

public:
    // Where the handle sits and which edges it moves.
    enum Position { RightBottom, RightTop, LeftTop, LeftBottom, TopMiddle, BottomMiddle, RightMiddle, LeftMiddle };

    TSmallRect(THandlerRect *owner, Position position);
    ~TSmallRect() override;

    Position position() const { return m_position; }
    bool active() const { return m_active; }
    void setActive(bool active);
    void Place();
    // The control's bounds after releasing the drag at the handle-local point (already snapped),
    // the grab point being (sx, sy).
    static QRect resized(Position position, const QRect &bounds, int dx, int dy);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint snapped(QPoint p) const;

    THandlerRect *m_owner;
    Position m_position;
    bool m_active = true;
    QPoint m_grab;
    std::unique_ptr<TMultiShape> m_outline;
};

// The handles of one selected control; none for a control shown by marks instead.
class THandlerRect
{
public:
    THandlerRect(TDsnRegister *controller, QWidget *control, int handleCount);
    ~THandlerRect();
    THandlerRect(const THandlerRect &) = delete;
    THandlerRect &operator=(const THandlerRect &) = delete;

    QWidget *control() const { return m_control; }
    void forgetControl() { m_control = nullptr; }
    TDsnRegister *controller() const { return m_controller; }
    void Reposition();
    void deactivate();
    QList<TSmallRect *> handles() const;

    // The bounds when a drag last started or ended (empty until then).
    QRect storedBounds;
    int handleSize = 6;
    int gridX = 6;
    int gridY = 6;
    QColor outlineColor = QColor(0x80, 0x80, 0x80);
    int penWidth = 2;

private:
    TDsnRegister *m_controller;
    QPointer<QWidget> m_control;
    QList<QPointer<TSmallRect>> m_handles;
};

// The handle set of a selection: four black handles on a single selected control; with more
// selected, grey handles that do not drag. Variants show a multi-selection otherwise.
class TMultiHandler : public TReceiveTargets
{
public:
    explicit TMultiHandler(TDsnRegister *controller);
    ~TMultiHandler() override;

    void TargetDestroyed(int Index) override;
    void AddTarget(QWidget *Target) override;
    void ClearTargets() override;
    void DeleteTarget(int Index) override;
    void UpdateTargets() override;

    void setOutline(const QColor &color, int penWidth);
    void setGrid(int x, int y);
    int count() const { return int(m_rects.size()); }
    THandlerRect *rect(int index) const { return m_rects.at(size_t(index)).get(); }

protected:
    virtual std::unique_ptr<THandlerRect> CreateHandlerRect(QWidget *Control);
    // A rect without handles: the control carries marks instead.
    std::unique_ptr<THandlerRect> CreateMarkRect(QWidget *Control);
    std::unique_ptr<THandlerRect> withSettings(std::unique_ptr<THandlerRect> rect) const;
    std::vector<std::unique_ptr<THandlerRect>> &rects() { return m_rects; }
    TDsnRegister *controller() const { return m_controller; }

private:
    TDsnRegister *m_controller;
    std::vector<std::unique_ptr<THandlerRect>> m_rects;
    QColor m_outlineColor = QColor(0x80, 0x80, 0x80);
    int m_penWidth = 2;
    int m_gridX = 6;
    int m_gridY = 6;
};

// The handle set the forms use: eight handles on a single selected control, and grey corner
// marks (painted, no handle windows) on each control of a multi-selection.
class TMultiDpHandler : public TMultiHandler
{
public:
    using TMultiHandler::TMultiHandler;
    void AddTarget(QWidget *Target) override;

protected:
    std::unique_ptr<THandlerRect> CreateHandlerRect(QWidget *Control) override;
};
