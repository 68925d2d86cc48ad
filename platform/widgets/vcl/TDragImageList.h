#pragma once

#include "platform/widgets/vcl/TImageList.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>

class QLabel;
class QWidget;

// An image list that shows one of its images under the mouse while something is dragged: a
// small window without frame that follows DragMove. Positions are relative to the window handle
// given to BeginDrag or DragLock (screen positions for 0).
class TDragImageList : public TImageList
{
    Q_OBJECT
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)

public:
    Q_INVOKABLE explicit TDragImageList(QObject *AOwner = nullptr);
    ~TDragImageList() override;

    int DragCursor() const { return m_dragCursor; }
    void SetDragCursor(int value) { m_dragCursor = value; }
    bool Dragging() const { return m_dragging; }
    // The image shown and the point of it that sits under the mouse; false for an index out of range.
    bool SetDragImage(int Index, int HotSpotX, int HotSpotY);
    bool BeginDrag(qint64 Window, int X, int Y);
    bool DragLock(qint64 Window, int XPos, int YPos);
    bool DragMove(int X, int Y);
    void DragUnlock();
    bool EndDrag();
    void HideDragImage();
    void ShowDragImage();

    // The window showing the image while dragging (none otherwise).
    QWidget *imageWindow() const;

private:
    QPoint toScreen(int x, int y) const;

    QPointer<QWidget> m_window; // the window positions are relative to
    QLabel *m_image = nullptr;
    int m_index = 0;
    QPoint m_hotSpot;
    int m_dragCursor = -12; // crDrag
    bool m_dragging = false;
};
