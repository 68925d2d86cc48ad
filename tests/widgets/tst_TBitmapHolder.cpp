/*
 * Tests painting helpers and a bitmap holder by drawing on small images and reading single pixels
 * back. Each painter has a block of its own, so that painting has ended before pixels are read.
 * The link test follows the holder's notices: a registered TLinkChange hears of a change through
 * OnChange, and loses its Sender() when it is unregistered or the holder goes.
 */
#include "platform/widgets/std/Grafxes.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TBitmapHolder.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <memory>

class tst_TBitmapHolder : public QObject
{
    Q_OBJECT
private slots:
    void tilesAreCutAtTheEdges();
    void gradientStripsRunFromStartToEnd_data();
    void gradientStripsRunFromStartToEnd();
    void linksHearOfChangesAndForgetAGoneHolder();
    void drawAndStretchTakeRightAndBottomAsSizes();
};

namespace {

// A 16 x 16 tile, red with a blue top-left pixel, so each tile's origin shows.
QImage tile()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixelColor(0, 0, Qt::blue);
    return image;
}

} // namespace

void tst_TBitmapHolder::tilesAreCutAtTheEdges()
{
    QImage canvas(60, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        qiv::controls::TileBitmap(p, QRect(10, 10, 40, 40), tile());
    }
    // Only the top-left pixel of a tile is blue, so counting blue pixels counts tiles: columns
    // start at 10, 26 and 42, and the area ends at 50.
    int origins = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            origins += canvas.pixelColor(x, y) == QColor(Qt::blue) ? 1 : 0;
    // Three columns and rows of tiles; the last ones 8 pixels wide, nothing outside the area.
    QCOMPARE(origins, 9);
    QCOMPARE(canvas.pixelColor(42, 42), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(49, 49), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(50, 49), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(9, 10), QColor(Qt::white));
}

void tst_TBitmapHolder::gradientStripsRunFromStartToEnd_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("last");
    QTest::newRow("horizontal") << int(qiv::controls::gsHorizontal) << QPoint(0, 5) << QPoint(511, 5);
    QTest::newRow("vertical") << int(qiv::controls::gsVertical) << QPoint(5, 0) << QPoint(5, 511);
}

void tst_TBitmapHolder::gradientStripsRunFromStartToEnd()
{
    QFETCH(int, style);
    QFETCH(QPoint, first);
    QFETCH(QPoint, last);
    // 512 pixels over 256 strips come out even, so the first and last pixels show the pure colours
    // and pixel 256 begins strip 128.
    QImage canvas(512, 512, QImage::Format_RGB32);
    {
        QPainter p(&canvas);
        // TColor $00BBGGRR: from pure red to pure blue.
        qiv::controls::GradientFill(p, canvas.rect(), 0x0000FF, style, 0xFF0000);
    }
    QCOMPARE(canvas.pixelColor(first), QColor(255, 0, 0));
    QCOMPARE(canvas.pixelColor(last), QColor(0, 0, 255));
    // Strip 128 of 256 (two pixels each): 255 + 128 * -255 div 255 = 127.
    const QPoint middle = style == qiv::controls::gsHorizontal ? QPoint(256, 5) : QPoint(5, 256);
    // Blue runs the other way: 0 + 128 * 255 div 255 = 128.
    QCOMPARE(canvas.pixelColor(middle), QColor(127, 0, 128));
}

void tst_TBitmapHolder::linksHearOfChangesAndForgetAGoneHolder()
{
    auto holder = std::make_unique<TBitmapHolder>();
    QVERIFY(holder->IsEmpty());
    TLinkChange a;
    auto b = std::make_unique<TLinkChange>();
    int heardA = 0;
    int heardB = 0;
    a.OnChange = [&](TBitmapHolder *sender) {
        QCOMPARE(sender, holder.get());
        ++heardA;
    };
    b->OnChange = [&](TBitmapHolder *) { ++heardB; };
    holder->RegisterChanges(&a);
    holder->RegisterChanges(b.get());
    QCOMPARE(a.Sender(), holder.get());
    holder->setImage(tile());
    QVERIFY(!holder->IsEmpty());
    QCOMPARE(heardA, 1);
    QCOMPARE(heardB, 1);
    // A link that goes leaves its holder.
    b.reset();
    TBitmap bitmap(tile());
    holder->SetBitmap(&bitmap);
    // Only the link a is left to hear this change; the holder must not call the one that b held.
    QCOMPARE(heardA, 2);
    holder->UnRegisterChanges(&a);
    QCOMPARE(a.Sender(), nullptr);
    holder->Changed();
    QCOMPARE(heardA, 2);
    // Registered again so that the holder has a link to release when it is destroyed.
    holder->RegisterChanges(&a);
    holder.reset();
    QCOMPARE(a.Sender(), nullptr);
}

void tst_TBitmapHolder::drawAndStretchTakeRightAndBottomAsSizes()
{
    TBitmapHolder holder;
    holder.setImage(tile());
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        // The rectangle has right 6 and bottom 6. Read as a size this covers pixels 4 to 9, where
        // a plain QRect would end at pixel 6, so (9, 9) tells the two apart.
        holder.DrawOn(p, QRect(QPoint(4, 4), QPoint(6, 6)), 0, 0);
    }
    // Six by six pixels from (4, 4): Dest.Right and Dest.Bottom are the size.
    QCOMPARE(canvas.pixelColor(4, 4), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(9, 9), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(10, 10), QColor(Qt::white));
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        // A size of 29 from (0, 0) reaches pixel 28.
        holder.StretchOn(p, QRect(QPoint(0, 0), QPoint(29, 29)));
    }
    QCOMPARE(canvas.pixelColor(28, 28), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(30, 30), QColor(Qt::white));
}

QTEST_MAIN(tst_TBitmapHolder)
#include "tst_TBitmapHolder.moc"
