/*
 * Scales images to the list's size as they are added and paints them by index.
 */
#include "controls/TImageList.h"

#include <QtGui/QPainter>

TImageList::TImageList(QObject *AOwner) : QObject(AOwner) {}

int TImageList::Add(const QImage &image)
{
    // Proportions are not kept: at the default size a 32x16 image is squeezed to 16x16.
    m_images.append(image.size() == QSize(m_width, m_height)
                        ? image
                        : image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return int(m_images.size()) - 1;
}

void TImageList::Draw(QPainter &canvas, int X, int Y, int Index) const
{
    if (Index < 0 || Index >= m_images.size())
        return;
    canvas.drawImage(X, Y, m_images[Index]);
}
