#pragma once

#include "platform/widgets/vcl/VclControl.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

// A bar between two controls that the user drags to share the room between them. A bar taller
// than wide moves left and right; the control whose right edge touches its left edge grows or
// shrinks, and the one whose left edge touches its right edge gives or takes the room (a wide bar
// does the same vertically). No control shrinks below MinSize; with AutoSnap a drag past it
// collapses the control to nothing. rsUpdate resizes while dragging, the other styles on release.
class TSplitter : public QWidget, public qiv::controls::VclControl<TSplitter>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool AutoSnap READ AutoSnap WRITE SetAutoSnap)
    Q_PROPERTY(bool Beveled READ Beveled WRITE SetBeveled)
    Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)
    Q_PROPERTY(int ResizeStyle READ ResizeStyle WRITE SetResizeStyle)

public:
    enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

    Q_INVOKABLE explicit TSplitter(QWidget *parent = nullptr);

    bool AutoSnap() const { return m_autoSnap; }
    void SetAutoSnap(bool value) { m_autoSnap = value; }
    bool Beveled() const { return m_beveled; }
    void SetBeveled(bool value);
    int MinSize() const { return m_minSize; }
    void SetMinSize(int value) { m_minSize = std::max(1, value); }
    int ResizeStyle() const { return m_resizeStyle; }
    void SetResizeStyle(int value) { m_resizeStyle = std::clamp(value, int(rsNone), int(rsPattern)); }

    // Before the room is shared: the new size of the control before the bar, which the handler
    // may change, and whether to go on.
    std::function<void(QObject *Sender, int &NewSize, bool &Accept)> OnCanResize;
    std::function<void(QObject *Sender)> OnMoved;

    // Moves the bar by delta pixels, sharing the room as a drag does; false when nothing moved.
    bool moveBy(int delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool vertical() const { return height() >= width(); }
    QWidget *neighbour(bool before) const;
    int dragDelta(const QPoint &global) const;

    bool m_autoSnap = true;
    bool m_beveled = false;
    int m_minSize = 30;
    int m_resizeStyle = rsPattern;
    bool m_dragging = false;
    QPoint m_pressAt;
    int m_applied = 0; // what a live drag has moved already
};
