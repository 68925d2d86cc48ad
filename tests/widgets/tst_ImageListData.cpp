/*
 * Checks the binary form of an image list: imageListData writes it and setImageListData reads it
 * back. The layout is tested at fixed byte offsets, then by a round trip that includes
 * transparency and overlays, and finally with damaged copies. Reading must either replace the
 * whole list or raise EReadError and leave the list as it was.
 */
#include "platform/widgets/vcl/ImageListData.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/text/Exception.h"

#include <QtCore/QtEndian>
#include <QtTest/QTest>

using qiv::controls::imageListData;
using qiv::controls::setImageListData;

namespace {

// Fills the image first, since a new QImage has undefined pixels. The single opaque pixel shows
// whether position and transparency survive.
QImage dot(QRgb colour, int x, int y, QSize size = QSize(16, 16))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(x, y, colour);
    return image;
}

// Converts to one pixel format, so that comparing lists does not depend on how each stores its
// images.
QList<QImage> imagesOf(const TImageList &list)
{
    QList<QImage> images;
    for (int i = 0; i < list.Count(); ++i)
        images << list.image(i).convertToFormat(QImage::Format_ARGB32);
    return images;
}

} // namespace

class tst_ImageListData : public QObject
{
    Q_OBJECT
private slots:
    void headerIsTheSystemImageListHeader();
    void imagesComeBackWithTheirHoles();
    void damagedDataRaisesAndChangesNothing_data();
    void damagedDataRaisesAndChangesNothing();
};

void tst_ImageListData::headerIsTheSystemImageListHeader()
{
    TImageList list;
    for (int i = 0; i < 5; ++i)
        list.Add(dot(qRgb(10 * i, 0, 0), i, i));
    list.Overlay(3, 1);
    const QByteArray data = imageListData(list);
    // "IL", version 1.1, five images, room for five, growing by four, 16 x 16, no background
    // colour, a mask and 24-bit colour.
    QCOMPARE(data.left(20).toHex(' '),
             QByteArray::fromHex("494C 0101 0500 0500 0400 1000 1000 FFFFFFFF 1900").toHex(' '));
    // Four little-endian overlay slots: slot 1 holds image 3, and FFFF marks an unused one.
    QCOMPARE(data.mid(20, 8).toHex(' '), QByteArray::fromHex("FFFF 0300 FFFF FFFF").toHex(' '));
    // The pictures, four to a row: two rows of 16 pixels.
    QCOMPARE(data.mid(28, 2), QByteArray("BM"));
    // Offsets 18 and 22 of a BMP file hold its width and height: 4 x 16 = 64, and five images need
    // two rows, 2 x 16 = 32.
    QCOMPARE(qFromLittleEndian<qint32>(data.constData() + 28 + 18), 64);
    QCOMPARE(qFromLittleEndian<qint32>(data.constData() + 28 + 22), 32);
}

void tst_ImageListData::imagesComeBackWithTheirHoles()
{
    TImageList list;
    list.SetWidth(24);
    list.SetHeight(12);
    list.Add(dot(qRgb(0xFF, 0, 0), 3, 4, QSize(24, 12)));
    QImage full(24, 12, QImage::Format_ARGB32);
    full.fill(QColor(0x20, 0x40, 0x60));
    list.Add(full);
    list.Overlay(1, 0);
    const QByteArray data = imageListData(list);

    TImageList back;
    // The target starts with another size and picture, so the checks also show that old contents
    // are replaced.
    back.Add(dot(qRgb(0, 0xFF, 0), 0, 0));
    setImageListData(back, data);
    QCOMPARE(back.Width(), 24);
    QCOMPARE(back.Height(), 12);
    QCOMPARE(imagesOf(back), imagesOf(list));
    QCOMPARE(back.overlayImage(0), 1);
    QCOMPARE(imageListData(back), data);
}

void tst_ImageListData::damagedDataRaisesAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    TImageList list;
    list.Add(dot(qRgb(0xFF, 0, 0), 1, 1));
    const QByteArray good = imageListData(list);
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray noWidth = good;
    // Low byte of the width; the high byte is already zero, so the width becomes 0.
    noWidth[10] = 0;
    QByteArray tooMany = good;
    // Claims 64 images where the picture was written for one.
    tooMany[4] = char(0x40);
    QByteArray bitmapTooLong = good;
    // Top byte of the BMP's own size field, which now claims about 2 GB.
    bitmapTooLong[28 + 5] = char(0x7F);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << good.left(28);
    QTest::newRow("not an image list") << wrongMagic;
    QTest::newRow("no image width") << noWidth;
    QTest::newRow("more images than the picture holds") << tooMany;
    QTest::newRow("picture longer than the data") << bitmapTooLong;
    QTest::newRow("mask missing") << good.left(good.size() - 10);
}

void tst_ImageListData::damagedDataRaisesAndChangesNothing()
{
    QFETCH(QByteArray, data);
    TImageList list;
    list.Add(dot(qRgb(0, 0, 0xFF), 2, 2));
    // The bytes taken before the failed read must match those after it, which covers size, images
    // and overlays at once.
    const QByteArray before = imageListData(list);
    QVERIFY_THROWS_EXCEPTION(EReadError, setImageListData(list, data));
    QCOMPARE(imageListData(list), before);
}

QTEST_MAIN(tst_ImageListData)
#include "tst_ImageListData.moc"
