#pragma once

#include "platform/text/Exception.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QRubberBand;
class TResizer;

QIV_DECLARE_EXCEPTION(EAssertionFailed, Exception)

// A window that paints nothing; movers lie over controls with it and take their mouse and keys.
class TInvisWin : public QWidget
{
    Q_OBJECT
public:
    explicit TInvisWin(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override {}
};

// Covers one control; dragging it moves the control, Ctrl/Shift with the arrow keys move or size it.
class TMover : public TInvisWin
{
    Q_OBJECT
public:
    TMover(TResizer *resizer, QWidget *control);
    QWidget *control() const { return m_control; }
    // Takes the control's parent and bounds and lies on top of it.
    void cover();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    friend class TResizer;
    TResizer *m_resizer;
    QPointer<QWidget> m_control;
};

// One of the eight 6 x 6 black grab handles around the control being resized.
class TSizer : public QWidget
{
    Q_OBJECT
public:
    TSizer(TResizer *resizer, int index);
    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TResizer *m_resizer;
    int m_index;
};

// Lets the user move and size the controls of a running form on a grid, with an outline while
// dragging and eight handles around the chosen control. Owns its movers and handles, which live
// as children of the controls' parent while shown.
class TResizer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QWidget *ResizeControl READ ResizeControl WRITE SetResizeControl)
    Q_PROPERTY(QWidget *ResizeGroup READ ResizeGroup WRITE SetResizeGroup)
    Q_PROPERTY(int GridX READ GridX WRITE SetGridX)
    Q_PROPERTY(int GridY READ GridY WRITE SetGridY)
    Q_PROPERTY(bool AllowSize READ AllowSize WRITE SetAllowSize)
    Q_PROPERTY(bool AllowMove READ AllowMove WRITE SetAllowMove)
    Q_PROPERTY(bool KeepInParent READ KeepInParent WRITE SetKeepInParent)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)

public:
    using TSizingEvent = std::function<void(TResizer *Sender, int &NewLeft, int &NewTop, int &NewWidth, int &NewHeight)>;
    using TMovingEvent = std::function<void(TResizer *Sender, int &NewLeft, int &NewTop)>;

    Q_INVOKABLE explicit TResizer(QObject *AOwner = nullptr);
    ~TResizer() override;

    bool Active() const { return m_active; }
    void SetActive(bool value);
    QWidget *ResizeControl() const { return m_control; }
    // Raises EAssertionFailed when a group is set and the control is not one of its children.
    void SetResizeControl(QWidget *value);
    QWidget *ResizeGroup() const { return m_group; }
    void SetResizeGroup(QWidget *value);
    int GridX() const { return m_gridX; }
    void SetGridX(int value) { m_gridX = qMax(1, value); }
    int GridY() const { return m_gridY; }
    void SetGridY(int value) { m_gridY = qMax(1, value); }
    bool AllowSize() const { return m_allowSize; }
    void SetAllowSize(bool value) { m_allowSize = value; }
    bool AllowMove() const { return m_allowMove; }
    void SetAllowMove(bool value) { m_allowMove = value; }
    bool KeepInParent() const { return m_keepInParent; }
    void SetKeepInParent(bool value) { m_keepInParent = value; }
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value) { m_hotTrack = value; }

    void ShowHandles();
    void HideHandles();
    // The handle (0-7) and the mover of a control, for whoever drives them (nullptr when none).
    TSizer *sizer(int index) const { return m_sizers[index]; }
    TMover *moverOf(const QWidget *control) const;
    // Whether the dragging outline is shown.
    bool outlineVisible() const;

    TSizingEvent OnSizing;
    TNotifyEvent OnSized;
    TMovingEvent OnMoving;
    TNotifyEvent OnMoved;

private:
    friend class TMover;
    friend class TSizer;

    // Edges with exclusive right and bottom, as the drag arithmetic uses them.
    struct Edges
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        static Edges of(const QRect &r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
        QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    };

    void updateHandles();
    void placeSizers();
    void clearMovers();
    void controlDestroyed(QObject *control);

    // The pressed widget keeps the mouse until the release, so it is not hidden.
    void beginDrag(const QPoint &globalPos, const QWidget *pressed);
    void moveDrag(const QPoint &globalPos);
    void endMove();
    void sizeDrag(int handle, const QPoint &globalPos);
    void endSize();
    bool keyMoveOrSize(int key, Qt::KeyboardModifiers modifiers);

    void shiftInside(Edges &r) const;
    void clipInside(Edges &r) const;
    void applyMoving(Edges &r);
    void applySizing(Edges &r);
    void showOutline(const Edges &r);
    QSize parentClientSize() const;

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_group;
    QList<QPointer<TMover>> m_movers;
    QPointer<TMover> m_spare;
    std::array<QPointer<TSizer>, 8> m_sizers;
    QPointer<QRubberBand> m_outline;
    QPoint m_pressPos;
    Edges m_start;
    Edges m_current;
    int m_gridX = 4;
    int m_gridY = 4;
    bool m_active = true;
    bool m_allowSize = true;
    bool m_allowMove = true;
    bool m_keepInParent = true;
    bool m_hotTrack = false;
    bool m_destroying = false;
};
