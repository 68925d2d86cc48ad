/*
 * Checks the page control TPageControles and its sheets TTabSheetes mostly by looking at pixels:
 * widgets are grabbed into images and single points compared with expected colours. For each test
 * init shows a control with two sheets whose tabs run from red to blue, and the tests change a
 * property and grab again. The tile image, green with one blue corner, lets them see where a tiled
 * background starts. The other tests cover the event that can refuse a tab change, the life of a
 * shared bitmap holder, and how a sheet becomes a page.
 */
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TBitmapHolder.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/vcl/VclColor.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>

#include <memory>

class tst_TPageControles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabsAreFlatWithoutGradient();
    void gradientRunsTheOtherWayOnTheChosenTab();
    void changingToTabMayKeepThePage();
    void ownBitmapIsTiledOverThePage();
    void pageBackgroundComesFromBitmapHolderOrColor_data();
    void pageBackgroundComesFromBitmapHolderOrColor();
    void holderChangeRepaintsItsPagesAndGoingLeavesTheColor();
    void pageControlShowsItsBitmapBehindTheTabs();
    void bevelsFrameThePage();
    void madeWithTheControlAsParentASheetIsAPage();

private:
    QImage tabs() const { return m_pages->tabBar()->grab().toImage(); }
    // Picks a point at a fraction of the tab's width, a quarter of the way down. For a tab 100
    // pixels wide starting at 0, a fraction of 0.05 reads x = 5. Tab coordinates are used directly
    // as image pixels, which holds at a device pixel ratio of 1.
    QColor at(const QImage &image, int tab, double xFraction) const
    {
        const QRect r = m_pages->tabBar()->tabRect(tab);
        return image.pixelColor(r.left() + int(r.width() * xFraction), r.top() + r.height() / 4);
    }

    // Owns the sheets through the parent link, so resetting it deletes them too; m_first and
    // m_second are plain pointers.
    std::unique_ptr<TPageControles> m_pages;
    TTabSheetes *m_first = nullptr;
    TTabSheetes *m_second = nullptr;
};

namespace {

constexpr int kRed = 0x0000FF; // TColor: blue, green, red from the high byte down
constexpr int kBlue = 0xFF0000;

// The limits leave room for a gradient: 5 percent away from pure red is about (242, 0, 13) and
// still counts, while the middle, about (128, 0, 128), is neither reddish nor bluish.
bool reddish(const QColor &c)
{
    return c.red() > 160 && c.blue() < 96;
}

bool bluish(const QColor &c)
{
    return c.blue() > 160 && c.red() < 96;
}

// A 16 x 16 tile, green with a blue top-left pixel, so each tile's origin shows.
QImage tile()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.setPixelColor(0, 0, Qt::blue);
    return image;
}

// Scans row by row from the left, so expected lists must name the points of the top row first.
QList<QPoint> blueOrigins(const QImage &image)
{
    QList<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::blue))
                found << QPoint(x, y);
    return found;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    // The counter does not own the widget; Qt drops the filter when the counter is destroyed.
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on, so the widget still paints while it is counted.
        return false;
    }
};

} // namespace

void tst_TPageControles::init()
{
    m_pages = std::make_unique<TPageControles>();
    m_pages->resize(400, 200);
    // Looping over the addresses of the members lets the body fill in the pointers themselves and
    // tell the first sheet from the second.
    for (TTabSheetes **sheet : {&m_first, &m_second}) {
        *sheet = new TTabSheetes(m_pages.get());
        (*sheet)->SetCaption(sheet == &m_first ? QStringLiteral("基本资料") : QStringLiteral("联系方式"));
        (*sheet)->SetTabColor(kRed);
        (*sheet)->SetTabEndColor(kBlue);
        m_pages->addSheet(*sheet);
    }
    m_pages->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pages.get()));
}

void tst_TPageControles::cleanup()
{
    m_pages.reset();
}

void tst_TPageControles::tabsAreFlatWithoutGradient()
{
    const QImage image = tabs();
    for (int tab : {0, 1}) {
        // Both ends are red although TabEndColor is blue: without the gradient the end colour is
        // not used.
        QVERIFY(reddish(at(image, tab, 0.1)));
        QVERIFY(reddish(at(image, tab, 0.9)));
    }
    // Captions fit their tabs in the tabs' own font.
    const QFontMetrics metrics(m_pages->tabBar()->font());
    QVERIFY(m_pages->tabBar()->tabRect(1).width() > metrics.horizontalAdvance(QStringLiteral("联系方式")));
}

void tst_TPageControles::gradientRunsTheOtherWayOnTheChosenTab()
{
    m_pages->SetTabFillGradient(true);
    // The checks below rely on tab 0 being the chosen one, since the direction depends on it.
    QCOMPARE(m_pages->currentIndex(), 0);
    const QImage image = tabs();
    // The chosen tab runs from the end colour to TabColor, the others from TabColor on.
    QVERIFY(bluish(at(image, 0, 0.05)));
    QVERIFY(reddish(at(image, 0, 0.95)));
    QVERIFY(reddish(at(image, 1, 0.05)));
    QVERIFY(bluish(at(image, 1, 0.95)));
}

void tst_TPageControles::changingToTabMayKeepThePage()
{
    QList<int> asked;
    // The handler reads this through a reference, so changing it between clicks changes the
    // answer.
    bool allow = false;
    m_pages->OnChangingToTab = [&](QObject *sender, int tab, bool &allowed) {
        QCOMPARE(sender, m_pages.get());
        asked << tab;
        allowed = allow;
    };
    const QPoint second = m_pages->tabBar()->tabRect(1).center();
    QTest::mouseClick(m_pages->tabBar(), Qt::LeftButton, {}, second);
    // The event came with the index of the wanted tab, and since the answer was no the first page
    // stays.
    QCOMPARE(asked, QList<int>{1});
    QCOMPARE(m_pages->currentIndex(), 0);
    allow = true;
    QTest::mouseClick(m_pages->tabBar(), Qt::LeftButton, {}, second);
    QCOMPARE(m_pages->currentIndex(), 1);
    // A click on the chosen tab asks nothing.
    QTest::mouseClick(m_pages->tabBar(), Qt::LeftButton, {}, second);
    // Two clicks asked, the refused one and the accepted one; the third added nothing.
    QCOMPARE(asked.size(), 2);
}

void tst_TPageControles::ownBitmapIsTiledOverThePage()
{
    // 40 pixels make two and a half tiles of 16 each way.
    m_first->resize(40, 40);
    const TBitmap bitmap(tile());
    m_first->SetBitmap(&bitmap);
    // The sheet keeps a copy of its own.
    QVERIFY(m_first->Bitmap() != &bitmap);
    const QImage image = m_first->grab(QRect(0, 0, 40, 40)).toImage();
    // Three columns and rows of tiles, the last ones cut to 8 pixels.
    QCOMPARE(blueOrigins(image), (QList<QPoint>{{0, 0}, {16, 0}, {32, 0}, {0, 16}, {16, 16}, {32, 16}, {0, 32}, {16, 32}, {32, 32}}));
    // The last corner falls at 7, 7 inside its cut tile, so it is green.
    QCOMPARE(image.pixelColor(39, 39), QColor(Qt::green));
}

void tst_TPageControles::pageBackgroundComesFromBitmapHolderOrColor_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("holder");
    QTest::addColumn<bool>("holderLoaded");
    QTest::addColumn<QColor>("expected");
    // Together the rows give the order of choice: own bitmap, then a loaded holder, then the
    // colour.
    QTest::newRow("own bitmap over a loaded holder") << true << true << true << QColor(Qt::green);
    QTest::newRow("holder's when the own one is empty") << false << true << true << QColor(Qt::yellow);
    QTest::newRow("colour when the holder is empty") << false << true << false << QColor(Qt::red);
    QTest::newRow("colour with neither") << false << false << false << QColor(Qt::red);
}

void tst_TPageControles::pageBackgroundComesFromBitmapHolderOrColor()
{
    QFETCH(bool, own);
    QFETCH(bool, holder);
    QFETCH(bool, holderLoaded);
    QFETCH(QColor, expected);
    TBitmapHolder shared;
    QImage yellow(8, 8, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    if (holderLoaded)
        shared.setImage(yellow);
    if (holder)
        m_first->SetBitmapHolder(&shared);
    // The bitmap may go at the end of this block because the sheet works from its copy.
    if (own) {
        const TBitmap bitmap(tile());
        m_first->SetBitmap(&bitmap);
    }
    m_first->SetColor(kRed);
    // Setting a colour also stops the sheet from taking its parent's.
    QVERIFY(!m_first->ParentColor());
    // Inside the first tile, off its origin.
    QCOMPARE(m_first->grab().toImage().pixelColor(17, 18), expected);
}

void tst_TPageControles::holderChangeRepaintsItsPagesAndGoingLeavesTheColor()
{
    auto holder = std::make_unique<TBitmapHolder>();
    m_first->SetBitmapHolder(holder.get());
    m_pages->SetBitmapHolder(holder.get());
    QCOMPARE(m_first->BitmapHolder(), holder.get());
    // Lets the repaints caused by the setup pass before counting starts; otherwise one of them
    // could pass for the reaction to the new picture.
    QTest::qWait(50);
    PaintCounter counter(m_first);
    // A picture loaded into the holder's own bitmap, as a script's LoadFromFile does.
    holder->Bitmap()->setImage(tile());
    // A requested repaint arrives through the event loop, so the check is retried until it comes.
    QTRY_VERIFY(counter.paints > 0);
    // Point 16, 16 is the corner of the second tile across and down, so blue means that the new
    // picture is really tiled.
    QCOMPARE(m_first->grab(QRect(0, 0, 20, 20)).toImage().pixelColor(16, 16), QColor(Qt::blue));
    // A sheet's own picture hides the holder's; emptying it shows the holder's again.
    const TBitmap mine(QImage(4, 4, QImage::Format_RGB32));
    m_first->SetBitmap(&mine);
    QVERIFY(m_first->grab(QRect(0, 0, 20, 20)).toImage().pixelColor(16, 16) != QColor(Qt::blue));
    m_first->SetBitmap(nullptr);
    QCOMPARE(m_first->grab(QRect(0, 0, 20, 20)).toImage().pixelColor(16, 16), QColor(Qt::blue));
    // The pages forget a holder that goes and show the plain colour.
    m_first->SetColor(kRed);
    // Both the sheet and the control still refer to the holder here, so both must drop it.
    holder.reset();
    QCOMPARE(m_first->BitmapHolder(), nullptr);
    QCOMPARE(m_pages->BitmapHolder(), nullptr);
    QCOMPARE(m_first->grab(QRect(0, 0, 20, 20)).toImage().pixelColor(16, 16), QColor(Qt::red));
}

void tst_TPageControles::pageControlShowsItsBitmapBehindTheTabs()
{
    const TBitmap bitmap(tile());
    m_pages->SetBitmap(&bitmap);
    const QImage image = m_pages->grab().toImage();
    // Right of the last tab, above the pages, the control's own background shows, tiled from
    // the control's top-left corner.
    const QRect last = m_pages->tabBar()->geometry();
    // Rounds up to the next multiple of 16 and goes one tile further. If the tab bar ends at 149,
    // then (150 + 15) / 16 * 16 is 160 and x becomes 176, a tile's left edge clear of the tabs.
    const int x = (last.right() + 1 + 15) / 16 * 16 + 16;
    // The whole tile must lie within the control, or the points below would be outside the image.
    QVERIFY(x + 16 < m_pages->width());
    QCOMPARE(image.pixelColor(x, 0), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(x + 1, 1), QColor(Qt::green));
    // TabBitmap is kept, as a copy, and the tabs do not draw it.
    const QImage before = tabs();
    m_pages->SetTabBitmap(&bitmap);
    QCOMPARE(m_pages->TabBitmap()->image(), bitmap.image());
    // The whole tab bar is compared, pixel for pixel.
    QCOMPARE(tabs(), before);
}

void tst_TPageControles::bevelsFrameThePage()
{
    m_first->SetColor(kRed);
    m_first->SetBevelOuter(TPanel::bvLowered);
    m_first->SetBevelInner(TPanel::bvRaised);
    // At width 2 the outer bevel covers pixels 0 and 1 from each edge and the inner one pixels 2
    // and 3. Hence 1 and w - 2 read the outer bevel, 3 and w - 4 the inner.
    m_first->SetBevelWidth(2);
    const QImage image = m_first->grab().toImage();
    const QRgb shadow = qiv::controls::colorFromTColor(int(0x80000000u | 16)).rgb();
    const QRgb light = qiv::controls::colorFromTColor(int(0x80000000u | 20)).rgb();
    // If the two colours were equal, a bevel drawn the wrong way round would pass.
    QVERIFY(shadow != light);
    const int w = image.width();
    const int h = image.height();
    // Lowered outside: shadow top-left, highlight bottom-right; raised inside the other way.
    QCOMPARE(image.pixel(1, h / 2), shadow);
    QCOMPARE(image.pixel(w / 2, 1), shadow);
    QCOMPARE(image.pixel(w - 2, h / 2), light);
    QCOMPARE(image.pixel(3, h / 2), light);
    QCOMPARE(image.pixel(w - 4, h / 2), shadow);
    QCOMPARE(image.pixel(w / 2, h - 4), shadow);
    QCOMPARE(image.pixelColor(w / 2, h / 2), QColor(Qt::red));
}

void tst_TPageControles::madeWithTheControlAsParentASheetIsAPage()
{
    auto *third = new TTabSheetes(m_pages.get());
    // The constructor alone makes the sheet a page. A count of 3 also shows that the addSheet
    // calls in init did not enter the first two sheets twice.
    QCOMPARE(m_pages->count(), 3);
    QCOMPARE(m_pages->indexOf(third), 2);
    // The caption is set after the sheet has joined, and must still reach its tab.
    third->SetCaption(QStringLiteral("备注"));
    QCOMPARE(m_pages->tabText(2), QStringLiteral("备注"));
    // Streams write the pages in tab order.
    const QList<QObject *> children = m_pages->GetChildren();
    // Only the first three children are compared, so further ones after the pages would not
    // matter.
    QCOMPARE(children.mid(0, 3), (QList<QObject *>{m_first, m_second, third}));
}

QTEST_MAIN(tst_TPageControles)
#include "tst_TPageControles.moc"
