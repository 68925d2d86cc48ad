/*
 * Tests give a gradient page control and its sheets bitmaps, tab images and colours, then check
 * both the saved layout and the pixels drawn. PagesForm holds the form and its stage; its pages
 * come either from build() or from load(), and layout() turns them back into bytes. Pictures are
 * set directly, through the inspector's picture editor or through its button action, with hooks
 * standing in for the dialogs. Those hooks live in tables shared by the whole process, so they are
 * reset after each test. Drawing is checked by grabbing widgets and reading single pixels, which
 * is why the test tile has a marked corner.
 */
#include "designer/inspector/InspectorButtonActions.h"
#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/inspector/PropertyEditorTable.h"
#include "designer/stage/TDsnStage.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

// A 16 x 16 tile in one colour with a blue top-left pixel, so each tile's origin shows.
QImage tile(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, 0, Qt::blue);
    return image;
}

// Origin has to be a corner of the tile grid. For (16, 16) it expects blue there and at (32, 32),
// and the fill colour at (21, 23). The second blue pixel shows that the picture repeats every 16
// pixels in both directions instead of being stretched or drawn once.
bool tiledAt(const QImage &image, QPoint origin, Qt::GlobalColor colour)
{
    return image.pixelColor(origin) == QColor(Qt::blue) && image.pixelColor(origin + QPoint(16, 16)) == QColor(Qt::blue)
           && image.pixelColor(origin + QPoint(5, 7)) == QColor(colour);
}

// A designed form: a stage holding one gradient page control with two pages.
struct PagesForm
{
    // Sets up the form and an empty stage. Until build() or load() has run, pages is null, and
    // sheet() must not be called.
    explicit PagesForm(const qiv::vcl::ClassRegistry *registry)
    {
        form.setObjectName(QStringLiteral("fmEntry"));
        form.resize(420, 260);
        stage = new TDsnStage(&form);
        stage->setObjectName(QStringLiteral("DsnStage1"));
        // The stage creates controls by class name when it loads, so it needs the registry before
        // load().
        stage->setClassRegistry(registry);
        stage->setGeometry(0, 0, 420, 260);
    }
    void build()
    {
        pages = new TPageControles(stage);
        pages->setObjectName(QStringLiteral("PageControles1"));
        pages->setGeometry(8, 8, 400, 240);
        for (const QString &caption : {QStringLiteral("基本资料"), QStringLiteral("联系方式")}) {
            // Constructing a sheet with the page control as parent is what adds it; there is no
            // separate call. The name below uses the page count at that moment.
            auto *sheet = new TTabSheetes(pages);
            sheet->setObjectName(QStringLiteral("TabSheetes%1").arg(pages->count()));
            sheet->SetCaption(caption);
        }
    }
    // Gives null for an index outside the pages, since widget() returns null there and the cast
    // passes it on.
    TTabSheetes *sheet(int i) const { return qobject_cast<TTabSheetes *>(pages->widget(i)); }
    QByteArray layout() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        stage->SaveToStream(buffer);
        return buffer.data();
    }
    // Replaces build() on a form that is to be read from bytes.
    void load(const QByteArray &bytes)
    {
        QBuffer buffer;
        // The data has to be set before the buffer is opened, as QBuffer ignores setData() while
        // it is open.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        stage->LoadFromStream(buffer);
        // Loading creates new objects, so the pointer is looked up again. It is null if the layout
        // held no page control.
        pages = stage->findChild<TPageControles *>();
    }
    // Held by value and the parent of the stage, so destroying PagesForm takes the stage and the
    // controls on it along.
    QWidget form;
    TDsnStage *stage = nullptr;
    TPageControles *pages = nullptr;
};

} // namespace

// The gradient page control's background bitmaps in designed forms: kept in layouts, set through
// the inspector's picture editor and its button action, drawn tiled.
class tst_PageControlBitmaps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void layoutWithBitmapsRoundTripsByteExactly();
    void damagedBitmapDataLoadsAsAnEmptyBitmap();
    void pictureEditorOfTheBitmapRowSetsTheSheetsBackground();
    void buttonActionLoadsAPictureAndRefusesABadOne();
    void tabImagesPositionAndColoursAreStoredAndShown();
    void hotTrackingDrawsTheTabsFlat();

private:
    qiv::vcl::ClassRegistry m_registry;
};

void tst_PageControlBitmaps::initTestCase()
{
    // These two classes are enough, since the layouts in these tests hold nothing but a page
    // control and its sheets.
    m_registry.RegisterClass<TPageControles, QWidget>();
    m_registry.RegisterClass<TTabSheetes, QWidget>();
    // The editor table is shared by the whole process, so the standard editors are added only
    // while it is empty, which avoids registering them twice.
    if (qiv::designer::propertyEditorTable().count() == 0)
        qiv::designer::registerStandardPropertyEditors(qiv::designer::propertyEditorTable());
}

// Runs after each test and puts back the default editors and choosers. The lambdas set in the
// tests capture locals by reference and must not be called once their test has returned.
void tst_PageControlBitmaps::cleanup()
{
    qiv::designer::inspectorEditors() = qiv::designer::missingEditors();
    qiv::designer::inspectorChoosers() = qiv::designer::standardChoosers();
}

void tst_PageControlBitmaps::layoutWithBitmapsRoundTripsByteExactly()
{
    PagesForm original(&m_registry);
    original.build();
    original.pages->Bitmap()->setImage(tile(Qt::yellow));
    original.pages->TabBitmap()->setImage(tile(Qt::cyan));
    original.pages->SetBevelOuter(TPanel::bvLowered);
    original.sheet(0)->Bitmap()->setImage(tile(Qt::green));
    original.sheet(0)->SetBevelInner(TPanel::bvRaised);
    original.sheet(1)->SetColor(0x0000FF);
    // Page 1 is chosen because 0 is what a fresh control would show anyway, so only a restored
    // index passes the check below.
    original.pages->setCurrentIndex(1);
    const QByteArray layout = original.layout();
    // Pictures go as their Data, in the place of the property; nothing of their size or state.
    QVERIFY(layout.contains("Bitmap.Data"));
    // This name also contains "Bitmap.Data", so the count of 3 further down is made up of the
    // control's Bitmap, its TabBitmap and the first sheet's Bitmap.
    QVERIFY(layout.contains("TabBitmap.Data"));
    QVERIFY(!layout.contains("Bitmap.Width"));
    QVERIFY(!layout.contains("Modified"));
    // The second page has no picture and writes none.
    QCOMPARE(layout.count("Bitmap.Data"), 3);

    PagesForm reopened(&m_registry);
    reopened.load(layout);
    QVERIFY(reopened.pages);
    QCOMPARE(reopened.pages->count(), 2);
    QCOMPARE(reopened.pages->tabText(1), QStringLiteral("联系方式"));
    QCOMPARE(reopened.pages->Bitmap()->image(), original.pages->Bitmap()->image());
    QCOMPARE(reopened.pages->TabBitmap()->image(), original.pages->TabBitmap()->image());
    QCOMPARE(reopened.sheet(0)->Bitmap()->image(), original.sheet(0)->Bitmap()->image());
    QVERIFY(reopened.sheet(1)->Bitmap()->Empty());
    QCOMPARE(reopened.sheet(0)->BevelInner(), TPanel::bvRaised);
    // The chosen page, though the stream names it before the pages come.
    QCOMPARE(reopened.pages->currentIndex(), 1);
    QCOMPARE(reopened.layout(), layout);
    reopened.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reopened.form));
    // The second page was in front, so the first is selected before it is grabbed. The check
    // starts one tile in from the corner, away from the bevel at the sheet's edge.
    reopened.pages->setCurrentIndex(0);
    QVERIFY(tiledAt(reopened.sheet(0)->grab().toImage(), QPoint(16, 16), Qt::green));
}

// A picture whose stored size is impossible has to come back as an empty bitmap, with the pages
// and the sheet's caption intact.
void tst_PageControlBitmaps::damagedBitmapDataLoadsAsAnEmptyBitmap()
{
    PagesForm original(&m_registry);
    original.build();
    original.sheet(0)->Bitmap()->setImage(tile(Qt::green));
    original.sheet(0)->SetCaption(QStringLiteral("损坏"));
    QByteArray layout = original.layout();
    // After the name: the binary tag, the block's size, then the picture's own size, which now
    // claims far more than the block holds.
    const QByteArray name = "Bitmap.Data";
    const qsizetype at = layout.indexOf(name);
    QVERIFY(at > 0);
    // Skips the 11 characters of the name, one type byte and the four bytes of the block's size,
    // so the picture's size starts 16 bytes after the start of the name. The block's size is left
    // alone, so the reader can still tell where the block ends.
    const qsizetype pictureSize = at + name.size() + 1 + 4;
    qToLittleEndian<qint32>(0x7FFFFFF0, layout.data() + pictureSize);

    PagesForm reopened(&m_registry);
    reopened.load(layout);
    QCOMPARE(reopened.pages->count(), 2);
    QVERIFY(reopened.sheet(0)->Bitmap()->Empty());
    // What follows the picture is read as usual.
    QCOMPARE(reopened.sheet(0)->Caption(), QStringLiteral("损坏"));
}

// Drives the real inspector view with the mouse and replaces only the picture editor behind it.
// The first click is cancelled and the second accepted.
void tst_PageControlBitmaps::pictureEditorOfTheBitmapRowSetsTheSheetsBackground()
{
    PagesForm designed(&m_registry);
    designed.build();
    designed.form.show();
    TTabSheetes *sheet = designed.sheet(0);
    // Colours are stored with red in the low byte, so 0x0000FF is red, as the pixel check after
    // the cancelled edit expects.
    sheet->SetColor(0x0000FF);
    InspectorPropertyView view;
    view.resize(400, 500);
    view.rowModel()->setDesignedForm(&designed.form);
    view.rowModel()->setObject(sheet);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    bool accept = false;
    int asked = 0;
    // Captures by reference, so changing accept between the clicks changes the outcome. The
    // picture is written only when the edit is accepted, and the returned value tells the caller
    // whether to use it.
    qiv::designer::inspectorEditors().editPicture = [&](QWidget *, QImage &picture) {
        ++asked;
        if (accept)
            picture = tile(Qt::magenta);
        return accept;
    };
    // Clicking the row brings up its ellipsis button, which is then looked up by name and clicked.
    // The row is scrolled into view first, because the click goes to its place in the viewport. A
    // QVERIFY failing in here leaves just the lambda, so the checks on asked after each call also
    // matter.
    const auto ellipsis = [&] {
        const QModelIndex bitmap = view.rowModel()->indexOfProperty(QStringLiteral("Bitmap"));
        view.scrollTo(bitmap);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(bitmap).center());
        auto *button = view.findChild<QToolButton *>(QStringLiteral("inspectorEllipsis"));
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // Cancel in the picture editor leaves the plain colour.
    ellipsis();
    QCOMPARE(asked, 1);
    QVERIFY(sheet->Bitmap()->Empty());
    // The point (21, 23) is (5, 7) inside a tile that starts at (16, 16), so a tiled picture would
    // show its fill colour here instead of red.
    QCOMPARE(sheet->grab().toImage().pixelColor(21, 23), QColor(Qt::red));
    accept = true;
    ellipsis();
    QCOMPARE(asked, 2);
    QCOMPARE(sheet->Bitmap()->Width(), 16);
    QVERIFY(tiledAt(sheet->grab().toImage(), QPoint(32, 16), Qt::magenta));
}

// Runs the same action twice, with a readable picture and then with a broken one, which has to be
// reported and leave the first picture in place.
void tst_PageControlBitmaps::buttonActionLoadsAPictureAndRefusesABadOne()
{
    PagesForm designed(&m_registry);
    designed.build();
    designed.form.show();
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("背景.png"));
    QVERIFY(tile(Qt::darkGreen).save(good));
    const QString bad = dir.filePath(QStringLiteral("坏图.bmp"));
    {
        // The inner block closes the file before the action reads it, so the text is on disk by
        // then. It starts with the letters of a BMP file but holds no image.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BM 这不是图片");
    }
    QString chosen;
    // Returns whatever chosen holds at the time of the call, so one hook serves both runs.
    qiv::designer::inspectorChoosers().choosePictureFile = [&](QWidget *) { return std::optional<QString>(chosen); };
    qiv::designer::InspectorButtonActions actions;
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.parent = &designed.form;
    call.form = &designed.form;
    call.targets = {designed.pages};
    call.propName = QStringLiteral("Bitmap");
    call.value = &value;

    chosen = good;
    actions.run(call);
    // Right of the tabs, above the pages, the control's own background shows.
    const QImage shown = designed.pages->grab().toImage();
    // The control is 400 pixels wide, so x is 352, which is 22 tiles of 16. The point is therefore
    // a tile's corner, and has to be blue.
    const QPoint origin(designed.pages->width() - 48, 0);
    QCOMPARE(shown.pixelColor(origin), QColor(Qt::blue));
    QCOMPARE(shown.pixelColor(origin + QPoint(5, 7)), QColor(Qt::darkGreen));
    const QImage before = designed.pages->Bitmap()->image();

    chosen = bad;
    // The scripted answer has to be in place before the action runs, since the failure message
    // would otherwise wait for a user.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("inspector.pictureFailed"), qiv::ui::IDOK);
    actions.run(call);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.pictureFailed")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("文件不是可以读取的图片")));
    QCOMPARE(designed.pages->Bitmap()->image(), before);
}

// The two tests defined below this point run as well: Qt Test finds them through the slots
// declared in the class, not through the order of the definitions.
QTEST_MAIN(tst_PageControlBitmaps)
#include "tst_PageControlBitmaps.moc"

void tst_PageControlBitmaps::tabImagesPositionAndColoursAreStoredAndShown()
{
    PagesForm designed(&m_registry);
    designed.build();
    // A gradient ends in black unless told otherwise.
    QCOMPARE(designed.sheet(0)->TabEndColor(), 0);
    // An image list is one of the form's attached components, which come back before the layout.
    auto *images = new TImageList(&designed.form);
    images->setObjectName(QStringLiteral("ImageList1"));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images->Add(red);
    designed.pages->SetTabPosition(TPageControles::tpBottom);
    QCOMPARE(designed.pages->tabPosition(), QTabWidget::South);
    designed.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designed.form));
    // Measured before the image list is attached, as the base for the expected growth of 16 pixels
    // for the image and 5 for the gap.
    const int plainWidth = designed.pages->tabBar()->tabRect(0).width();
    designed.pages->SetImages(images);
    // Only the first sheet gets an image. The second keeps -1 and serves as the control case in
    // the red check and after reopening.
    designed.sheet(0)->SetImageIndex(0);
    // The tab with an image grows by the image and its gap, and shows the image before its caption.
    QCOMPARE(designed.pages->tabBar()->tabRect(0).width(), plainWidth + 16 + 5);
    const QImage bar = designed.pages->tabBar()->grab().toImage();
    const auto redIn = [&bar](const QRect &r) {
        // QRect's right() and bottom() are the last pixels inside the rectangle, so both loops
        // include them.
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (bar.pixelColor(x, y) == QColor(Qt::red))
                    return true;
        return false;
    };
    QVERIFY(redIn(designed.pages->tabBar()->tabRect(0)));
    QVERIFY(!redIn(designed.pages->tabBar()->tabRect(1)));

    const QByteArray layout = designed.layout();
    PagesForm reopened(&m_registry);
    // The layout refers to the image list by name and does not contain it. A list of the same name
    // therefore has to exist before load(), and the control has to end up with this one, not the
    // original.
    auto *reopenedImages = new TImageList(&reopened.form);
    reopenedImages->setObjectName(QStringLiteral("ImageList1"));
    reopened.load(layout);
    QCOMPARE(reopened.pages->TabPosition(), TPageControles::tpBottom);
    QCOMPARE(reopened.pages->Images(), reopenedImages);
    QCOMPARE(reopened.sheet(0)->ImageIndex(), 0);
    QCOMPARE(reopened.sheet(1)->ImageIndex(), -1);
    QCOMPARE(reopened.sheet(0)->TabEndColor(), 0);
}

// Draws the same tab twice, with a gradient and with hot tracking, and compares one pixel that the
// two ways of drawing colour differently.
void tst_PageControlBitmaps::hotTrackingDrawsTheTabsFlat()
{
    PagesForm designed(&m_registry);
    designed.build();
    // Only the start colour is set. The end colour stays at its default, black, which gives the
    // strongest contrast at the far end.
    for (int i = 0; i < 2; ++i)
        designed.sheet(i)->SetTabColor(0xFFFFFF);
    designed.pages->SetTabFillGradient(true);
    designed.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designed.form));
    // The inactive tab runs from white to black: dark at its far end.
    const QRect tab = designed.pages->tabBar()->tabRect(1);
    // Three pixels in from the right edge: close to the gradient's end but inside the tab's
    // border. The first page is current, so tab 1 is an inactive one.
    const QPoint farEnd(tab.right() - 3, tab.center().y());
    QVERIFY(designed.pages->tabBar()->grab().toImage().pixelColor(farEnd).lightness() < 60);
    // The gradient stays switched on, so the white pixel shows that hot tracking takes precedence
    // over it.
    designed.pages->SetHotTrack(true);
    QCOMPARE(designed.pages->tabBar()->grab().toImage().pixelColor(farEnd), QColor(Qt::white));
}
