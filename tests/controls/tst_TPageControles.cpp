/*
 * Checks how a page control with two coloured tabs paints them and how it lets a handler veto a
 * change of page. Each test gets a fresh control with two sheets running from red to blue; colour
 * tests grab the tab bar as an image and sample single pixels, while the veto test clicks the
 * second tab and watches the current index.
 */
#include "controls/TPageControles.h"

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

private:
    QImage tabs() const { return m_pages->tabBar()->grab().toImage(); }
    // Samples a quarter of the way down the tab, at a fraction of its width: 0.05 is near the left
    // edge, 0.95 near the right.
    QColor at(const QImage &image, int tab, double xFraction) const
    {
        const QRect r = m_pages->tabBar()->tabRect(tab);
        return image.pixelColor(r.left() + int(r.width() * xFraction), r.top() + r.height() / 4);
    }

    std::unique_ptr<TPageControles> m_pages;
    TTabSheetes *m_first = nullptr;
    TTabSheetes *m_second = nullptr;
};

namespace {

constexpr int kRed = 0x0000FF; // TColor: blue, green, red from the high byte down
constexpr int kBlue = 0xFF0000;

// The wide gap between the limits lets a pixel close to a gradient's end still count, while a
// mixed colour from the middle, such as 128 and 128, is neither reddish nor bluish.
bool reddish(const QColor &c)
{
    return c.red() > 160 && c.blue() < 96;
}

bool bluish(const QColor &c)
{
    return c.blue() > 160 && c.red() < 96;
}

} // namespace

void tst_TPageControles::init()
{
    m_pages = std::make_unique<TPageControles>();
    m_pages->resize(400, 200);
    // Loops over the addresses of the two members, so each new sheet is stored in its member and
    // the address also tells which caption to use.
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
    // Both ends of each tab are red although an end colour is set: without the gradient that
    // colour is not used.
    const QImage image = tabs();
    for (int tab : {0, 1}) {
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
    bool allow = false;
    m_pages->OnChangingToTab = [&](QObject *sender, int tab, bool &allowed) {
        QCOMPARE(sender, m_pages.get());
        asked << tab;
        // Writing false through the reference keeps the current page. The handler reads allow at
        // each call, so the test can change the answer between clicks.
        allowed = allow;
    };
    const QPoint second = m_pages->tabBar()->tabRect(1).center();
    QTest::mouseClick(m_pages->tabBar(), Qt::LeftButton, {}, second);
    QCOMPARE(asked, QList<int>{1});
    QCOMPARE(m_pages->currentIndex(), 0);
    allow = true;
    QTest::mouseClick(m_pages->tabBar(), Qt::LeftButton, {}, second);
    QCOMPARE(m_pages->currentIndex(), 1);
    // A click on the chosen tab asks nothing.
    QTest::mouseClick(m_pages->tabBar(), Qt::LeftButton, {}, second);
    // Two questions for three clicks: the refused one and the accepted one.
    QCOMPARE(asked.size(), 2);
}

QTEST_MAIN(tst_TPageControles)
#include "tst_TPageControles.moc"
