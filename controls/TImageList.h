#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtGui/QImage>

class QPainter;

// A list of equally sized images drawn by index (the grids' cell and title images).
class TImageList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    Q_INVOKABLE explicit TImageList(QObject *AOwner = nullptr);

    int Width() const { return m_width; }
    void SetWidth(int value) { m_width = value; }
    int Height() const { return m_height; }
    void SetHeight(int value) { m_height = value; }
    int Count() const { return int(m_images.size()); }
    // Adds the image scaled to the list's size; returns its index.
    int Add(const QImage &image);
    void Clear() { m_images.clear(); }
    QImage image(int index) const { return m_images.value(index); }
    // Draws image index with its top-left corner at (X, Y); nothing for an index out of range.
    void Draw(QPainter &canvas, int X, int Y, int Index) const;

private:
    QList<QImage> m_images;
    int m_width = 16;
    int m_height = 16;
};
