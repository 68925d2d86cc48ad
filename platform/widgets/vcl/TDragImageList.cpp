/*
 * Shows one image of the list in a frameless window that follows a drag. SetDragImage picks the
 * image and hot spot, BeginDrag makes the label on first use, DragMove repositions it, and EndDrag
 * hides it but keeps it for the next drag.
 */
#include "platform/widgets/vcl/TDragImageList.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

TDragImageList::TDragImageList(QObject *AOwner) : TImageList(AOwner) {}

// The label has no parent widget that would delete it.
TDragImageList::~TDragImageList() { delete m_image; }

QWidget *TDragImageList::imageWindow() const { return m_dragging ? m_image : nullptr; }

bool TDragImageList::SetDragImage(int Index, int HotSpotX, int HotSpotY)
{
    if (Index < 0 || Index >= Count())
        return false;
    m_index = Index;
    m_hotSpot = QPoint(HotSpotX, HotSpotY);
    if (m_image)
        m_image->setPixmap(QPixmap::fromImage(image(m_index)));
    return true;
}

QPoint TDragImageList::toScreen(int x, int y) const
{
    const QPoint p(x, y);
    // With the window's origin at (100, 50) and hot spot (4, 4), point (10, 10) puts the image at
    // (106, 56).
    return (m_window ? m_window->mapToGlobal(p) : p) - m_hotSpot;
}

bool TDragImageList::BeginDrag(qint64 Window, int X, int Y)
{
    // The index is checked again because the list may have shrunk since SetDragImage.
    if (m_dragging || m_index >= Count())
        return false;
    m_window = Window ? QWidget::find(WId(Window)) : nullptr;
    if (!m_image) {
        m_image = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QPixmap pixmap = QPixmap::fromImage(image(m_index));
    m_image->setPixmap(pixmap);
    m_image->resize(pixmap.size());
    m_image->move(toScreen(X, Y));
    m_image->show();
    // Set only once the label exists, so methods that test this flag use m_image unchecked.
    m_dragging = true;
    return true;
}

bool TDragImageList::DragLock(qint64 Window, int XPos, int YPos)
{
    if (!m_dragging)
        return false;
    m_window = Window ? QWidget::find(WId(Window)) : nullptr;
    m_image->move(toScreen(XPos, YPos));
    m_image->show();
    return true;
}

bool TDragImageList::DragMove(int X, int Y)
{
    if (!m_dragging)
        return false;
    m_image->move(toScreen(X, Y));
    return true;
}

// Later moves take screen coordinates; the image stays shown.
void TDragImageList::DragUnlock() { m_window = nullptr; }

bool TDragImageList::EndDrag()
{
    if (!m_dragging)
        return false;
    m_dragging = false;
    m_image->hide();
    return true;
}

void TDragImageList::HideDragImage()
{
    if (m_image)
        m_image->hide();
}

void TDragImageList::ShowDragImage()
{
    if (m_dragging)
        m_image->show();
}
