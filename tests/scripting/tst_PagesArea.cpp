/*
 * Runs Pascal scripts against live page controls, sheets and bitmap holders, then compares the
 * script's output, the C++ getters and the painted pixels with what is expected. init() builds and
 * shows a form with a two-page control before each test, and cleanup() deletes it. Tests bind
 * script names to such objects, hand over picture files written by picture(), and grab the widgets
 * afterwards. The pixel checks count in steps of 16, the tile size, so a change to tile() means
 * new coordinates in the tests.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TBitmapHolder.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>

namespace {

// A 16 x 16 tile in one colour with a blue top-left pixel, so each tile's origin shows.
QImage tile(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, 0, Qt::blue);
    return image;
}

// The origin must be a tile's top-left corner. The second blue pixel, one tile further right and
// down, proves that the picture repeats, and the offset (5, 7) lies inside the tile, away from its
// corner. The image has to contain origin + (16, 16), as a pixel outside it matches no colour.
bool tiledAt(const QImage &image, QPoint origin, Qt::GlobalColor colour)
{
    return image.pixelColor(origin) == QColor(Qt::blue) && image.pixelColor(origin + QPoint(16, 16)) == QColor(Qt::blue)
           && image.pixelColor(origin + QPoint(5, 7)) == QColor(colour);
}

// Goes in front of a script's own var section. It holds no % markers, and the arg() call in
// holderDrawsOnACanvas() applies to the second literal alone.
const QString kRect = QStringLiteral(
    "function R(L, T, Rt, B: Integer): TRect; begin Result.Left := L; Result.Top := T; Result.Right := Rt;\n"
    "  Result.Bottom := B; end;\n");

} // namespace

// The Pages area: the gradient page control's bitmaps, the shared bitmap holder with its change
// links and the tab change question, each checked on the real objects after a script used them.
class tst_PagesArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bitmapSetByScriptShowsTiled();
    void badPictureRaisesAndKeepsThePicture();
    void holderIsSharedByPageControls();
    void linkHearsItsHolderUntilUnregistered();
    void holderDrawsOnACanvas();
    void changingToTabFromScriptMayRefuse();

private:
    QString picture(Qt::GlobalColor colour) const;
    // Null when i is out of range or the page is of another class.
    TTabSheetes *sheet(int i) const { return qobject_cast<TTabSheetes *>(m_pages->widget(i)); }

    TForm *m_form = nullptr;
    // Child of m_form and deleted with it; init() sets it anew before each test.
    TPageControles *m_pages = nullptr;
    QTemporaryDir m_dir;
};

void tst_PagesArea::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_PagesArea::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(420, 300);
    m_pages = new TPageControles(m_form);
    m_pages->setObjectName(QStringLiteral("PageControles1"));
    m_pages->setGeometry(0, 0, 400, 240);
    // The order matters, since the tests reach these pages as sheet(0) and sheet(1).
    for (const QString &caption : {QStringLiteral("基本资料"), QStringLiteral("联系方式")})
        (new TTabSheetes(m_pages))->SetCaption(caption);
    m_form->show();
    // A failure here makes Qt Test skip the test function.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void tst_PagesArea::cleanup()
{
    // Takes the page control, its sheets and whatever else a test parented to the form with it. It
    // is done here because a failed QVERIFY or QCOMPARE returns from the test at once.
    delete m_form;
    m_form = nullptr;
}

QString tst_PagesArea::picture(Qt::GlobalColor colour) const
{
    // The colour's enum value names the file: Qt::green is 8, which gives 背景8.bmp. Asking again
    // for the same colour rewrites the same file.
    const QString path = m_dir.filePath(QStringLiteral("背景%1.bmp").arg(int(colour)));
    tile(colour).save(path);
    return path;
}

void tst_PagesArea::bitmapSetByScriptShowsTiled()
{
    // Two ways in: B is assigned to the page control and the first sheet, while the second sheet's
    // own bitmap loads a file in place. TabBitmap is left unset, hence the TRUE that ends the
    // output.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var B: TBitmap;\n"
        "begin\n"
        "  B := TBitmap.Create; B.LoadFromFile('%1');\n"
        "  Pages.Bitmap := B; Sheet.Bitmap := B; B.Free;\n"
        "  Sheet2.Bitmap.LoadFromFile('%2');\n"
        "  WriteLn(Pages.Bitmap.Width, ' ', Sheet.Bitmap.Height, ' ', Pages.TabBitmap.Empty);\n"
        "end.").arg(picture(Qt::green), picture(Qt::yellow)),
        {{"Pages", "TPageControles", m_pages}, {"Sheet", "TTabSheetes", sheet(0)}, {"Sheet2", "TTabSheetes", sheet(1)}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("16 16 TRUE\n"));
    // Copies: freeing the script's bitmap leaves the pictures.
    QVERIFY(tiledAt(sheet(0)->grab().toImage(), QPoint(16, 32), Qt::green));
    // The check below reads as far as (48, 32), and a sheet that has not been current yet need not
    // have its full size.
    m_pages->setCurrentIndex(1);
    QVERIFY(tiledAt(sheet(1)->grab().toImage(), QPoint(32, 16), Qt::yellow));
    const QImage pages = m_pages->grab().toImage();
    // The control is 400 wide, so x is 352, exactly 22 tiles, and hits a blue corner; 357 is 5
    // further in and green. Row 0 lies beside the tabs, so that strip must be tiled too, counted
    // from the control's own top left.
    QCOMPARE(pages.pixelColor(m_pages->width() - 48, 0), QColor(Qt::blue));
    QCOMPARE(pages.pixelColor(m_pages->width() - 43, 7), QColor(Qt::green));
}

void tst_PagesArea::badPictureRaisesAndKeepsThePicture()
{
    sheet(0)->Bitmap()->setImage(tile(Qt::green));
    // The content starts with the BM signature of a bitmap file but has no valid header after it,
    // so the file opens and then fails to decode.
    const QString bad = m_dir.filePath(QStringLiteral("坏图.bmp"));
    {
        // The block closes the file, which flushes it, before the script reads it.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BM 这不是图片");
    }
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  try Sheet.Bitmap.LoadFromFile('%1') except WriteLn('失败') end;\n"
        "  WriteLn(Sheet.Bitmap.Width);\n"
        "end.").arg(bad),
        {{"Sheet", "TTabSheetes", sheet(0)}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The script catches the error itself, so the run still counts as successful. Width 16 is the
    // tile set from C++ above.
    QCOMPARE(r.output, QStringLiteral("失败\n16\n"));
    QVERIFY(tiledAt(sheet(0)->grab().toImage(), QPoint(0, 0), Qt::green));
}

void tst_PagesArea::holderIsSharedByPageControls()
{
    auto *other = new TPageControles(m_form);
    other->setGeometry(0, 240, 400, 60);
    // A child added after its parent was shown stays hidden until it is shown itself.
    other->show();
    // The holder is handed out empty and loaded afterwards, so its three users must pick up a
    // later picture. Its owner is the form and the script does not free it, because the C++ checks
    // below still need it.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var H: TBitmapHolder;\n"
        "begin\n"
        "  H := TBitmapHolder.Create(Form); H.Name := 'Holder1';\n"
        "  WriteLn(H.IsEmpty);\n"
        "  Pages.BitmapHolder := H; Other.BitmapHolder := H; Sheet.BitmapHolder := H;\n"
        "  H.Bitmap.LoadFromFile('%1');\n"
        "  WriteLn(H.IsEmpty, ' ', Pages.BitmapHolder = Other.BitmapHolder, ' ', Sheet.BitmapHolder.Name);\n"
        "end.").arg(picture(Qt::cyan)),
        {{"Form", "TForm", m_form}, {"Pages", "TPageControles", m_pages}, {"Other", "TPageControles", other},
         {"Sheet", "TTabSheetes", sheet(0)}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\nFALSE TRUE Holder1\n"));
    auto *holder = m_form->findChild<TBitmapHolder *>(QStringLiteral("Holder1"));
    QVERIFY(holder);
    QCOMPARE(m_pages->BitmapHolder(), holder);
    QCOMPARE(other->BitmapHolder(), holder);
    QVERIFY(tiledAt(sheet(0)->grab().toImage(), QPoint(16, 16), Qt::cyan));
    // A page control without pages shows the holder's picture all over.
    QVERIFY(tiledAt(other->grab().toImage(), QPoint(other->width() - 48, 16), Qt::cyan));
    // The second page has neither a bitmap nor a holder: its colour.
    QCOMPARE(sheet(1)->grab().toImage().pixelColor(16, 16), sheet(1)->palette().color(QPalette::Window));
}

void tst_PagesArea::linkHearsItsHolderUntilUnregistered()
{
    LiveScript script;
    // Five lines are expected: Sender is nil at first, is H after registering, the first load
    // fires Changed, unregistering clears Sender, and freeing H while L is registered clears it
    // again. The second load prints nothing. One arg() call fills both %1 markers.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var H: TBitmapHolder; L: TLinkChange;\n"
        "procedure Changed(Sender: TObject); begin WriteLn('换了 ', Sender = H); end;\n"
        "begin\n"
        "  H := TBitmapHolder.Create(nil); L := TLinkChange.Create;\n"
        "  L.OnChange := @Changed; WriteLn(L.Sender = nil);\n"
        "  H.RegisterChanges(L); WriteLn(L.Sender = H);\n"
        "  H.Bitmap.LoadFromFile('%1');\n"
        "  H.UnRegisterChanges(L); WriteLn(L.Sender = nil);\n"
        "  H.Bitmap.LoadFromFile('%1');\n"
        "  H.RegisterChanges(L); H.Free; WriteLn(L.Sender = nil);\n"
        "  L.Free;\n"
        "end.").arg(picture(Qt::green)),
        {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\nTRUE\n换了 TRUE\nTRUE\nTRUE\n"));
}

void tst_PagesArea::holderDrawsOnACanvas()
{
    // Tiles of 16 leave a partial third tile in 40 pixels: (32, 32) is its corner and (39, 39) is
    // 7 pixels into it. DrawOnH is expected to take the last two numbers of its rectangle as width
    // and height: R(2, 2, 6, 6) covers pixels 2 to 7, so (7, 7) is painted and (8, 8) is still
    // white. StretchOn then spreads one tile over all 20 pixels, which makes (19, 19) yellow.
    const ScriptOutcome r = runWithObjects(kRect + QStringLiteral(
        "var H: TBitmapHolder; B, Big: TBitmap;\n"
        "begin\n"
        "  H := TBitmapHolder.Create(nil); H.Bitmap.LoadFromFile('%1');\n"
        "  Big := TBitmap.Create; Big.Width := 40; Big.Height := 40;\n"
        "  H.TiledOn(R(0, 0, 40, 40), Big.Canvas);\n"
        "  WriteLn(Big.Canvas.Pixels[32, 32] = clBlue, ' ', Big.Canvas.Pixels[39, 39] = clYellow);\n"
        "  B := TBitmap.Create; B.Width := 20; B.Height := 20;\n"
        "  H.DrawOnH(R(2, 2, 6, 6), B.Canvas.Handle, 0, 0);\n"
        "  WriteLn(B.Canvas.Pixels[2, 2] = clBlue, ' ', B.Canvas.Pixels[7, 7] = clYellow, ' ', B.Canvas.Pixels[8, 8] = clWhite);\n"
        "  H.StretchOn(R(0, 0, 20, 20), B.Canvas);\n"
        "  WriteLn(B.Canvas.Pixels[0, 0] = clBlue, ' ', B.Canvas.Pixels[19, 19] = clYellow);\n"
        "  H.Free; B.Free; Big.Free;\n"
        "end.").arg(picture(Qt::yellow)),
        {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\nTRUE TRUE TRUE\nTRUE TRUE\n"));
}

void tst_PagesArea::changingToTabFromScriptMayRefuse()
{
    // Must outlive the click below: Asked is called after the script's main block has ended, and
    // its line lands in this object's output.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Asked(Sender: TObject; tab: Integer; var AllowChange: Boolean);\n"
        "begin WriteLn('要换到 ', tab); AllowChange := tab <> 1; end;\n"
        "begin\n"
        "  Pages.TabFillGradient := True; Sheet.TabColor := clRed; Sheet.TabEndColor := clBlue;\n"
        "  Pages.OnChangingToTab := @Asked;\n"
        "end."),
        {{"Pages", "TPageControles", m_pages}, {"Sheet", "TTabSheetes", sheet(0)}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY(m_pages->TabFillGradient());
    // A TColor keeps blue in the high byte, as 0xBBGGRR, so clBlue is 0xFF0000.
    QCOMPARE(sheet(0)->TabEndColor(), 0xFF0000);
    // A click on the tab takes the user's route. The handler gets 1, tab <> 1 is false, and page 0
    // has to stay current.
    QTest::mouseClick(m_pages->tabBar(), Qt::LeftButton, {}, m_pages->tabBar()->tabRect(1).center());
    QCOMPARE(script.output(), QStringLiteral("要换到 1\n"));
    QCOMPARE(m_pages->currentIndex(), 0);
}

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included after the
// declaration.
QTEST_MAIN(tst_PagesArea)
#include "tst_PagesArea.moc"
