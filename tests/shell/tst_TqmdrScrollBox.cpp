/*
 * Checks how the scroll box paints its background picture, by grabbing the viewport into an image
 * and reading single pixels back. Every test sizes the box, sets its picture, shows it and only
 * then grabs it. The test picture carries its coordinates in its colours, so a shifted or scaled
 * tile shows up as a wrong red or green value.
 */
#include "shell/mainwin/TqmdrScrollBox.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace {

// A picture whose every pixel tells where it is: red = x, green = y.
QPixmap positions(int w, int h)
{
    // Width and height must not exceed 256, since a colour component ends at 255; the largest
    // picture here is 250 by 200.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor(x, y, 200));
    return QPixmap::fromImage(image);
}

QImage background(TqmdrScrollBox &box)
{
    return box.viewport()->grab().toImage();
}

} // namespace

class tst_TqmdrScrollBox : public QObject
{
    Q_OBJECT
private slots:
    void smallPictureIsTiledFromTheCorner();
    void largePictureIsDrawnOnceAndCut();
    void withoutPictureTheBoxColourShows();
};

void tst_TqmdrScrollBox::smallPictureIsTiledFromTheCorner()
{
    TqmdrScrollBox box;
    box.resize(120, 90);
    box.SetBitmap(positions(25, 20));
    box.show();
    const QImage image = background(box);
    const int dpr = qRound(box.viewport()->devicePixelRatioF());
    QCOMPARE(dpr, 1);
    // (53, 47) lies in the third tile both ways: 53 % 25 = 3 and 47 % 20 = 7, so red 3 and green 7
    // are expected.
    for (const QPoint p : {QPoint(0, 0), QPoint(24, 19), QPoint(25, 20), QPoint(53, 47), QPoint(image.width() - 1, image.height() - 1)}) {
        const QColor c = image.pixelColor(p);
        QCOMPARE(c.red(), p.x() % 25);
        QCOMPARE(c.green(), p.y() % 20);
    }
    QCOMPARE(box.Bitmap().size(), QSize(25, 20));
}

void tst_TqmdrScrollBox::largePictureIsDrawnOnceAndCut()
{
    TqmdrScrollBox box;
    box.resize(100, 80);
    box.SetBitmap(positions(250, 200));
    box.show();
    const QImage image = background(box);
    const QPoint last(image.width() - 1, image.height() - 1);
    QCOMPARE(image.pixelColor(last).red(), last.x());
    QCOMPARE(image.pixelColor(last).green(), last.y());
}

void tst_TqmdrScrollBox::withoutPictureTheBoxColourShows()
{
    TqmdrScrollBox box;
    box.resize(60, 60);
    QPalette pal = box.palette();
    pal.setColor(box.backgroundRole(), QColor(10, 120, 30));
    box.setPalette(pal);
    box.SetBitmap(positions(5, 5));
    // The null picture has to undo the one set just before.
    box.SetBitmap(QPixmap());
    box.show();
    QVERIFY(box.Bitmap().isNull());
    QCOMPARE(background(box).pixelColor(20, 20), QColor(10, 120, 30));
}

QTEST_MAIN(tst_TqmdrScrollBox)
#include "tst_TqmdrScrollBox.moc"
