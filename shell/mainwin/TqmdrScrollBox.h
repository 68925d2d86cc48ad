#pragma once

#include <QtGui/QPixmap>
#include <QtWidgets/QScrollArea>

// The scroll box that hosts embedded node forms, with a background picture tiled from its
// top-left corner (a picture larger than the box is drawn once, cut at the right and bottom);
// without a picture the background is the box's colour. The forms inside paint over it.
class TqmdrScrollBox : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QPixmap Bitmap READ Bitmap WRITE SetBitmap)
public:
    explicit TqmdrScrollBox(QWidget *parent = nullptr);

    QPixmap Bitmap() const { return m_bitmap; }
    // Copies the picture (a null one empties it) and repaints.
    void SetBitmap(const QPixmap &bitmap);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintBackground(QWidget *surface);

    QPixmap m_bitmap;
};
