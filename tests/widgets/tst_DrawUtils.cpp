/*
 * Checks drawing helpers that follow the Windows DT_ flags: a bitmap drawn with transparency, and
 * engraved text made of a light and a dark copy. The tests paint on a plain blue canvas in a few
 * pure colours, then find the bounding box of one colour or read single pixels. Colours are
 * compared exactly, so the font is not antialiased and the images are kept in opaque RGB. The
 * application palette is shared by the tests and is set again before each one.
 */
#include "platform/widgets/vcl/DrawUtils.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <QtTest/QTest>

#include <functional>

using namespace qiv::controls;

namespace {

// The five colours differ from one another, so a pixel tells what painted it: the background, the
// bitmap's key or ink, or the light or dark copy of the text.
const QRgb kCanvas = qRgb(0, 0, 255);
const QRgb kKey = qRgb(0, 255, 0);
const QRgb kInk = qRgb(255, 0, 0);
const QRgb kLight = qRgb(255, 255, 0);
const QRgb kDark = qRgb(128, 0, 128);

// A rectangle given by its left, top and exclusive right and bottom edges.
QRect edges(int left, int top, int right, int bottom)
{
    // This QRect constructor takes inclusive corners, hence the minus one: edges(10, 10, 100, 30)
    // is 90 wide and 20 high.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// 16 x 16: the key colour, with ink in the top-left pixel and in a square from (4, 4) to (11, 11).
QImage checkBoxLikeBitmap(QImage::Format format)
{
    QImage image(16, 16, format);
    image.fill(kKey);
    // The lone pixel pins the bitmap's origin. Together with the square, it gives the ink a
    // bounding box of 12 x 12 that starts where the bitmap was drawn.
    image.setPixel(0, 0, kInk);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            image.setPixel(x, y, kInk);
    return image;
}

QImage canvas(int width, int height)
{
    // Pixels of this format read back with full alpha, as qRgb makes them, so they compare equal
    // to the constants.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kCanvas);
    return image;
}

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage &image, QRgb colour)
{
    // Starts as a null rectangle, which the union ignores, so a colour that is not found gives
    // QRect().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

QFont crispFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    // Smoothed edges would blend the text colours with the canvas, and the exact comparison in
    // boxOf would miss them.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QPalette engravingPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Light, kLight);
    palette.setColor(QPalette::Dark, kDark);
    return palette;
}

// Draws engraved text onto a fresh canvas through a painter on a plain image.
QImage engraved(const QRect &rect, const QString &text, int flags, const QSize &size = QSize(300, 100))
{
    QImage image = canvas(size.width(), size.height());
    QPainter painter(&image);
    painter.setFont(crispFont());
    DrawEngravedText(painter, rect, text, flags);
    return image;
}

// A widget that paints engraved text with its own palette.
class EngravedLabel : public QWidget
{
public:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(kCanvas));
        painter.setFont(crispFont());
        // No palette is passed in, so the function has to find this widget's palette through the
        // painter.
        DrawEngravedText(painter, rect(), QStringLiteral("Engraved"), DT_SINGLELINE | DT_VCENTER);
    }
};

} // namespace

class tst_DrawUtils : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, and so undoes the white palette that one of them sets. Text drawn on
    // a plain image takes its colours from here.
    void init() { QApplication::setPalette(engravingPalette()); }
    void transparentBitmapPlacementAndRect_data();
    void transparentBitmapPlacementAndRect();
    void transparencyComesFromAlphaOrLowerLeftPixel_data();
    void transparencyComesFromAlphaOrLowerLeftPixel();
    void engravedTextIsLightShiftedUnderDark();
    void engravedTextUsesThePaintedWidgetsPalette();
    void engravedTextAlignment_data();
    void engravedTextAlignment();
    void ampersandMarksAcceleratorUnlessNoPrefix();
    void calcRectDrawsNothing();
};

void tst_DrawUtils::transparentBitmapPlacementAndRect_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QPoint>("drawnAt");
    QTest::addColumn<QRect>("rectAfter");
    // The rectangle (10, 10, 100, 30) and a 16 x 16 bitmap.
    QTest::newRow("neither centred") << 0 << QPoint(10, 10) << edges(28, 28, 100, 30);
    // Centring splits the spare room: 10 + (90 - 16) / 2 = 47 across, and 10 + (20 - 16) / 2 = 12
    // down.
    QTest::newRow("horizontally centred") << int(DT_CENTER) << QPoint(47, 10) << edges(10, 28, 100, 30);
    QTest::newRow("vertically centred") << int(DT_VCENTER) << QPoint(10, 12) << edges(28, 10, 100, 30);
    QTest::newRow("both centred") << int(DT_CENTER | DT_VCENTER) << QPoint(47, 12) << edges(10, 10, 100, 30);
    QTest::newRow("other flags ignored") << int(DT_RIGHT | DT_SINGLELINE) << QPoint(10, 10) << edges(28, 28, 100, 30);
}

void tst_DrawUtils::transparentBitmapPlacementAndRect()
{
    QFETCH(int, flags);
    QFETCH(QPoint, drawnAt);
    QFETCH(QRect, rectAfter);
    QImage image = canvas(120, 60);
    // Passed by reference and changed by the call, so it is compared with rectAfter afterwards.
    QRect rect = edges(10, 10, 100, 30);
    {
        QPainter painter(&image);
        DrawTransparentBitmap(painter, checkBoxLikeBitmap(QImage::Format_RGB32), rect, flags);
    }
    QCOMPARE(rect, rectAfter);
    QCOMPARE(boxOf(image, kInk), QRect(drawnAt, QSize(12, 12)));
    QCOMPARE(image.pixel(drawnAt), kInk);
    QCOMPARE(image.pixel(drawnAt + QPoint(4, 4)), kInk);
    // This pixel has the key colour in the bitmap, so the canvas must show through.
    QCOMPARE(image.pixel(drawnAt + QPoint(1, 1)), kCanvas);
}

void tst_DrawUtils::transparencyComesFromAlphaOrLowerLeftPixel_data()
{
    QTest::addColumn<QImage>("bitmap");
    QTest::addColumn<bool>("asPixmap");
    QTest::addColumn<QRgb>("keyAreaShows");

    QTest::newRow("opaque bitmap, keyed") << checkBoxLikeBitmap(QImage::Format_RGB32) << false << kCanvas;
    QTest::newRow("opaque pixmap, keyed") << checkBoxLikeBitmap(QImage::Format_RGB32) << true << kCanvas;
    QTest::newRow("indexed bitmap, keyed")
        << checkBoxLikeBitmap(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8) << false << kCanvas;
    // Having an alpha channel is not enough: where no pixel is transparent, the lower-left pixel
    // still gives the key.
    QTest::newRow("alpha format but opaque, keyed") << checkBoxLikeBitmap(QImage::Format_ARGB32) << false << kCanvas;

    // Transparent except the ink and the lower-left pixel, which is opaque key colour: the alpha
    // channel decides, so the key colour is drawn.
    QImage withAlpha = checkBoxLikeBitmap(QImage::Format_ARGB32);
    // Pixel (1, 1) also stays opaque, as the test reads it as a second sample of the key colour.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (withAlpha.pixel(x, y) == kKey && !(x == 0 && y == 15) && !(x == 1 && y == 1))
                withAlpha.setPixel(x, y, qRgba(0, 0, 0, 0));
    QTest::newRow("own alpha wins") << withAlpha << false << kKey;
    QTest::newRow("own alpha wins, pixmap") << withAlpha << true << kKey;
}

void tst_DrawUtils::transparencyComesFromAlphaOrLowerLeftPixel()
{
    QFETCH(QImage, bitmap);
    QFETCH(bool, asPixmap);
    QFETCH(QRgb, keyAreaShows);
    QImage image = canvas(40, 40);
    // The bitmap lands at (10, 10), so canvas pixel (10, 25) is its pixel (0, 15) and (20, 12) is
    // its pixel (10, 2).
    QRect rect = edges(10, 10, 40, 40);
    {
        QPainter painter(&image);
        if (asPixmap)
            DrawTransparentBitmap(painter, QPixmap::fromImage(bitmap), rect, 0);
        else
            DrawTransparentBitmap(painter, bitmap, rect, 0);
    }
    QCOMPARE(image.pixel(10, 10), kInk);
    QCOMPARE(image.pixel(15, 15), kInk);
    QCOMPARE(image.pixel(10, 25), keyAreaShows); // the lower-left pixel
    QCOMPARE(image.pixel(11, 11), keyAreaShows);
    QCOMPARE(image.pixel(20, 12), kCanvas);      // transparent in every case
}

void tst_DrawUtils::engravedTextIsLightShiftedUnderDark()
{
    const QImage image = engraved(QRect(10, 10, 280, 80), QStringLiteral("Engraved"), DT_LEFT);
    const QRect dark = boxOf(image, kDark);
    const QRect light = boxOf(image, kLight);
    QVERIFY(!dark.isEmpty());
    QVERIFY(!light.isEmpty());
    // Dark covers part of the light copy, but not its lower-right edge.
    QCOMPARE(light.right(), dark.right() + 1);
    QCOMPARE(light.bottom(), dark.bottom() + 1);
    // The dark copy is drawn over the light one, so light can never show to the left of it.
    QVERIFY(light.left() >= dark.left());
    // No background is filled around the text.
    QCOMPARE(image.pixel(5, 5), kCanvas);
    // Five pixels out is beyond the one-pixel shift of the light copy, so nothing but canvas may
    // be there.
    QCOMPARE(image.pixel(dark.right() + 5, dark.center().y()), kCanvas);
}

void tst_DrawUtils::engravedTextUsesThePaintedWidgetsPalette()
{
    // Takes the two engraving colours out of the application palette, so finding them in the
    // picture proves that the label's own palette was used.
    QApplication::setPalette(QPalette(Qt::white));
    EngravedLabel label;
    label.setPalette(engravingPalette());
    label.resize(200, 40);
    const QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!boxOf(image, kDark).isEmpty());
    QVERIFY(!boxOf(image, kLight).isEmpty());
}

void tst_DrawUtils::engravedTextAlignment_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("horizontal"); // -1 left, 0 centre, 1 right
    QTest::addColumn<int>("vertical");

    // The rows use -1, 0 and 1 for the near edge, the middle and the far edge, and the test picks
    // its check by these numbers.
    QTest::newRow("left top") << int(DT_LEFT | DT_TOP) << -1 << -1;
    QTest::newRow("centre") << int(DT_CENTER) << 0 << -1;
    QTest::newRow("right") << int(DT_RIGHT) << 1 << -1;
    QTest::newRow("single line, vertical centre") << int(DT_SINGLELINE | DT_VCENTER) << -1 << 0;
    QTest::newRow("single line, bottom") << int(DT_SINGLELINE | DT_BOTTOM | DT_RIGHT) << 1 << 1;
    // Vertical placement applies to single lines only.
    QTest::newRow("vertical centre needs single line") << int(DT_VCENTER | DT_CENTER) << 0 << -1;
    // This bit lies above the low sixteen, and the placement must be the same as for DT_CENTER
    // alone.
    QTest::newRow("high bits ignored") << int(0x10000 | DT_CENTER) << 0 << -1;
}

void tst_DrawUtils::engravedTextAlignment()
{
    QFETCH(int, flags);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    const QRect rect(20, 10, 260, 80);
    // The dark copy is measured because it is unshifted and drawn on top, so its box is the text's
    // true place.
    const QRect text = boxOf(engraved(rect, QStringLiteral("WMW"), flags), kDark);
    QVERIFY(!text.isEmpty());
    const int slack = 8; // side bearings and the font's leading
    switch (horizontal) {
    case -1: QVERIFY(qAbs(text.left() - rect.left()) <= slack); break;
    // Side bearings largely cancel out when text is centred, so 2 pixels are allowed here against
    // 8 at the edges. The rectangle's middle is x = 149.
    case 0: QVERIFY(qAbs(text.center().x() - rect.center().x()) <= 2); break;
    default: QVERIFY(qAbs(text.right() - rect.right()) <= slack); break;
    }
    switch (vertical) {
    case -1: QVERIFY(qAbs(text.top() - rect.top()) <= slack); break;
    case 0: QVERIFY(qAbs(text.center().y() - rect.center().y()) <= slack / 2); break;
    default: QVERIFY(qAbs(text.bottom() - rect.bottom()) <= slack); break;
    }
}

void tst_DrawUtils::ampersandMarksAcceleratorUnlessNoPrefix()
{
    const QRect rect(10, 10, 280, 80);
    const QRect accelerator = boxOf(engraved(rect, QStringLiteral("&&W&W"), 0), kDark);
    // With DT_NOPREFIX, all five characters are drawn. Without it, three remain, so the literal
    // text must be wider.
    const QRect literal = boxOf(engraved(rect, QStringLiteral("&&W&W"), DT_NOPREFIX), kDark);
    const QRect plain = boxOf(engraved(rect, QStringLiteral("&WW"), DT_NOPREFIX), kDark);
    QVERIFY(literal.width() > accelerator.width());
    // "&&" is one ampersand and "&W" an underlined W: the width of "&WW", give or take the underline.
    QVERIFY(qAbs(accelerator.width() - plain.width()) <= 2);
}

void tst_DrawUtils::calcRectDrawsNothing()
{
    // DT_CALCRECT asks for measuring alone, so neither text colour may appear and both boxes stay
    // null.
    const QImage image = engraved(QRect(10, 10, 280, 80), QStringLiteral("Engraved"), DT_CALCRECT);
    QCOMPARE(boxOf(image, kDark), QRect());
    QCOMPARE(boxOf(image, kLight), QRect());
}

QTEST_MAIN(tst_DrawUtils)
#include "tst_DrawUtils.moc"
