/*
 * Runs small Pascal scripts against live widgets and compares both the text they write and the
 * state of the C++ objects afterwards. The script wiring is set up once, while each test gets a
 * fresh, visible form that owns what the test and its scripts create on it. Tests whose handlers
 * must answer later events hold the script in a LiveScript; the others use the one-shot run
 * helpers. A run's own output is in the outcome, and script.output() gathers only what handlers
 * write after it. The ran flag is checked before the output, so a script that failed shows its
 * report instead of a puzzling text difference.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/std/TExplorerButton.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TGraphic.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/widgets/vcl/TTimer.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

namespace {
// A TColor keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is blue. Converting here
// lets the tests compare it with a QImage pixel, which has the opposite order.
QRgb rgb(int tcolor) { return qiv::controls::colorFromTColor(tcolor).rgb(); }

// The header of an enhanced metafile: a 100 x 50 mm frame on a 1000 x 800 pixel, 320 x 240 mm
// reference device, described as "画图\0样张\0\0".
QByteArray enhancedMetafile()
{
    QByteArray bytes(88, '\0');
    // Writes a 32-bit value at a byte offset, in little-endian order whatever the host uses.
    const auto put = [&bytes](int offset, qint32 value) { qToLittleEndian(value, bytes.data() + offset); };
    put(0, 1);
    put(4, 88);
    put(24, 0);
    put(28, 0);
    // The frame is counted in hundredths of a millimetre: 10000 by 5000 is 100 x 50 mm.
    put(32, 10000);
    put(36, 5000);
    put(40, 0x464D4520);
    put(72, 1000);
    put(76, 800);
    put(80, 320);
    put(84, 240);
    // Two names, each closed by a zero, and one more zero to close the list: 2 + 1 + 2 + 1 + 1 = 7
    // characters.
    const QString text = QStringLiteral("画图") + QChar(0) + QStringLiteral("样张") + QChar(0) + QChar(0);
    // The length is given in characters, 7, while the text takes 14 bytes. It starts at byte 88,
    // right behind the header.
    put(60, qint32(text.size()));
    put(64, 88);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // The total size can be filled in only once the text is attached: 88 + 14 = 102 bytes.
    put(48, qint32(bytes.size()));
    return bytes;
}
} // namespace

// The ExtCtrls area: timers, panels, bevels, images and the picture classes, notebooks and
// headers, the stage's settings and the explorer popup, each checked on the real object after a
// script used it.
class tst_ExtCtrlsArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void timerStartsTicksAndStops();
    void timerWithoutHandlerOrIntervalDoesNotTick();
    void panelBevelAndShapeTakeTheirSettings();
    void imageCanvasDrawsOnItsPicture();
    void pictureKeepsTheKindOfItsFile();
    void pictureOfUnknownExtensionIsRefused();
    void bitmapTransparencyAndPixelFormatAreIndependent();
    void graphicChangeAndProgressAreSeparateEvents();
    void pictureReplacedInItsOnChangeIsSaidInWords();
    void metafileKeepsItsHeaderValues();
    void notebookPagesAndActivePage();
    void headerSectionsAndWidths();
    void designerSettingsAndSelection();
    void clipboardFormatsCarryThePicture();
    void clipboardImageOfAnotherProgramLoads();
    void explorerPopupOpensAndCloses();
    void explorerButtonsOfAGroupStayDownOneAtATime();
    void explorerButtonGlyphFollowsTheMouseAndState();
    void explorerButtonDropsItsMenuDown();
    void explorerButtonSizeKinds();
    void iconHandleNamesItsPicture();
    void bitmapHandleKindAndPaletteSwitchAreKept();
    void handlesCarryPicturesBetweenObjects();
    void readOnlyMembersRefuseAssignment_data();
    void readOnlyMembersRefuseAssignment();

private:
    // Parent of the widgets a test makes, so deleting it in cleanup() takes them along.
    TForm *m_form = nullptr;
    // Shared by the tests and removed with the test object, so files written by different tests
    // need different names.
    QTemporaryDir m_dir;
};

void tst_ExtCtrlsArea::initTestCase()
{
    installScriptWiring();
    // Goes into the process-wide registry, so once is enough for the whole run, but it must come
    // before the first script that names a control.
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_ExtCtrlsArea::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(400, 300);
    // The form has to be visible, or the children shown on it would not become visible either.
    m_form->show();
}

void tst_ExtCtrlsArea::cleanup()
{
    // Also runs after a test that stopped at a failed check, so no widget or running timer reaches
    // the next test.
    delete m_form;
    m_form = nullptr;
}

void tst_ExtCtrlsArea::timerStartsTicksAndStops()
{
    // Held in a variable because Tick is called from the event loop after run() has returned, when
    // the script must still exist.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "var T: TTimer; N: Integer;\n"
        "procedure Tick(Sender: TObject);\n"
        "begin\n"
        "  N := N + 1; WriteLn('tick ', N, ' ', Sender = T);\n"
        "  if N = 3 then T.Enabled := False;\n"
        "end;\n"
        "begin\n"
        "  T := TTimer.Create(Form);\n"
        "  WriteLn(T.Enabled, ' ', T.Interval);\n"
        "  T.Interval := 10;\n"
        "  T.OnTimer := @Tick;\n"
        "end."), {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // A new timer is enabled at 1000 ms. No tick is in this text although the handler is set,
    // since timers fire only once the event loop runs again.
    QCOMPARE(r.output, QStringLiteral("TRUE 1000\n"));
    auto *timer = m_form->findChild<TTimer *>();
    QVERIFY(timer);
    QVERIFY(timer->isTicking());
    // Keeps the event loop turning until the three lines are there, instead of relying on a fixed
    // wait.
    QTRY_COMPARE(script.output(), QStringLiteral("tick 1 TRUE\ntick 2 TRUE\ntick 3 TRUE\n"));
    // The third call switched the timer off from inside its own handler.
    QVERIFY(!timer->Enabled());
    QVERIFY(!timer->isTicking());
    // Four intervals of 10 ms, long enough for a further tick to show if the timer were still
    // running.
    QTest::qWait(40);
    QCOMPARE(script.output(), QStringLiteral("tick 1 TRUE\ntick 2 TRUE\ntick 3 TRUE\n"));
}

// The VCL's rule: a timer counts only with an interval above 0 and a handler.
void tst_ExtCtrlsArea::timerWithoutHandlerOrIntervalDoesNotTick()
{
    LiveScript script;
    // A has an interval but no handler, B a handler but an interval of 0, so each lacks one of the
    // two conditions.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Tick(Sender: TObject); begin WriteLn('tick'); end;\n"
        "var A, B: TTimer;\n"
        "begin\n"
        "  A := TTimer.Create(Form); A.Interval := 5;\n"
        "  B := TTimer.Create(Form); B.Interval := 0; B.OnTimer := @Tick;\n"
        "end."), {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    const QList<TTimer *> timers = m_form->findChildren<TTimer *>();
    QCOMPARE(timers.size(), 2);
    // The output alone could not catch A, which has no handler to write anything, so the timers
    // are asked directly.
    for (TTimer *t : timers)
        QVERIFY(!t->isTicking());
    QTest::qWait(30);
    QCOMPARE(script.output(), QString());
}

void tst_ExtCtrlsArea::panelBevelAndShapeTakeTheirSettings()
{
    // GetNamePath on the TCustomPanel answers TPanel, the name the last word of the output checks.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var P: TPanel; B: TBevel; S: TShape; C: TCustomPanel;\n"
        "begin\n"
        "  P := TPanel.Create(Form); P.Parent := Form; P.SetBounds(10, 10, 200, 100);\n"
        "  P.Caption := '面板'; P.Color := clYellow;\n"
        "  B := TBevel.Create(Form); B.Parent := P; B.Shape := bsTopLine; B.Style := bsRaised;\n"
        "  S := TShape.Create(Form); S.Parent := Form; S.SetBounds(220, 10, 40, 40);\n"
        "  S.Shape := stCircle; S.Brush.Color := clRed; S.Pen.Width := 0;\n"
        "  C := TCustomPanel.Create(Form);\n"
        "  WriteLn(P.Caption, ' ', B.Shape = bsTopLine, ' ', S.Brush.Color = clRed, ' ', C.GetNamePath);\n"
        "end."), "Form", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("面板 TRUE TRUE TPanel\n"));
    auto *panel = m_form->findChild<TPanel *>();
    QVERIFY(panel);
    QCOMPARE(panel->Caption(), QStringLiteral("面板"));
    // Yellow is red plus green, which gives 0x00FFFF with red in the low byte.
    QCOMPARE(panel->Color(), 0x00FFFF);
    // Searched for below the panel and not the form: the bevel was created with the form as owner,
    // and setting Parent must have moved it.
    auto *bevel = panel->findChild<TBevel *>();
    QVERIFY(bevel);
    QCOMPARE(bevel->Shape(), TBevel::bsTopLine);
    QCOMPARE(bevel->Style(), TBevel::bsRaised);
    auto *shape = m_form->findChild<TShape *>();
    QCOMPARE(shape->Shape(), TShape::stCircle);
    QCOMPARE(shape->BrushColor(), 0x0000FF);
    const QImage shot = shape->grab().toImage();
    // The middle of the 40 x 40 shape lies well inside the circle, so the brush colour is read and
    // not the outline or the corner.
    QCOMPARE(shot.pixel(20, 20), rgb(0x0000FF));
}

void tst_ExtCtrlsArea::imageCanvasDrawsOnItsPicture()
{
    auto *image = new TImage(m_form);
    image->resize(30, 20);
    image->show();
    // The image has no picture yet. Drawing on its canvas makes one the size of the control, which
    // is why the script reads 30x20 without having set a size.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "function R(L, T, Rt, B: Integer): TRect; begin Result.Left := L; Result.Top := T; Result.Right := Rt;\n"
        "  Result.Bottom := B; end;\n"
        "begin\n"
        "  Image.Canvas.Brush.Color := clBlue; Image.Canvas.FillRect(R(0, 0, 10, 10));\n"
        "  WriteLn(Image.Picture.Width, 'x', Image.Picture.Height, ' ', Image.Picture.Bitmap.Canvas.Pixels[5, 5] = clBlue);\n"
        "end."), "Image", "TImage", image);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("30x20 TRUE\n"));
    QCOMPARE(image->grab().toImage().pixel(5, 5), rgb(0xFF0000));
    // The layout keeps the drawn picture.
    TPicture reread;
    // Sends the picture through its stored form and back, so the checks below see what a saved
    // layout would hold.
    reread.setData(image->Picture()->data());
    const QImage stored = reread.Bitmap()->image();
    QCOMPARE(stored.size(), QSize(30, 20));
    QCOMPARE(stored.pixel(5, 5), rgb(0xFF0000));
    // A point outside the filled 10 x 10 square: a bitmap made this way starts out white.
    QCOMPARE(stored.pixel(15, 15), rgb(0xFFFFFF));
}

void tst_ExtCtrlsArea::pictureKeepsTheKindOfItsFile()
{
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString png = m_dir.filePath(QStringLiteral("绿.png"));
    const QString ico = m_dir.filePath(QStringLiteral("绿.ico"));
    QVERIFY(picture.save(png));
    QVERIFY(picture.save(ico, "ico"));
    const QString bmp = m_dir.filePath(QStringLiteral("存.bmp"));
    auto *image = new TImage(m_form);
    // A PNG is held as a TBitmap and an ICO as a TIcon. Asking the picture for Bitmap while it
    // holds the icon puts an empty bitmap in the icon's place, hence "TRUE TBitmap". The BMP is
    // saved before that, from the PNG, and loaded again at the end, where AutoSize takes the
    // control to the picture's width of 16.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var P: TPicture;\n"
        "begin\n"
        "  P := TPicture.Create;\n"
        "  P.LoadFromFile('%1'); WriteLn(P.Graphic.GetNamePath, ' ', P.Width, 'x', P.Height);\n"
        "  P.SaveToFile('%3');\n"
        "  P.LoadFromFile('%2'); WriteLn(P.Graphic.GetNamePath, ' ', P.Icon.Width);\n"
        "  WriteLn(P.Bitmap.Empty, ' ', P.Graphic.GetNamePath);\n"
        "  P.LoadFromFile('%3'); Image.Picture := P; Image.AutoSize := True;\n"
        "  P.Free;\n"
        "  WriteLn(Image.Picture.Graphic.GetNamePath, ' ', Image.Width);\n"
        "end.").arg(png, ico, bmp), "Image", "TImage", image);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TBitmap 16x8\nTIcon 16\nTRUE TBitmap\nTBitmap 16\n"));
    QFile saved(bmp);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.read(2), QByteArray("BM")); // a bitmap writes the bitmap format
    // The colour must survive the way from PNG to BMP and into the image control, after P itself
    // was freed.
    QCOMPARE(image->Picture()->Bitmap()->image().pixel(3, 3), QColor(Qt::green).rgb());
}

void tst_ExtCtrlsArea::pictureOfUnknownExtensionIsRefused()
{
    const QString file = m_dir.filePath(QStringLiteral("x.qqq"));
    QFile f(file);
    // The file exists and has content, so the refusal can only come from its extension and not
    // from a missing file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    const ScriptOutcome r = runScript(QStringLiteral(
        "var P: TPicture;\n"
        "begin\n"
        "  P := TPicture.Create;\n"
        "  try P.LoadFromFile('%1') except WriteLn(ExceptionParam) end;\n"
        "  WriteLn(P.Graphic = nil);\n"
        "end.").arg(file));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The message names the extension, and the picture is left without a graphic.
    QCOMPARE(r.output, QStringLiteral("Unknown picture file extension (.qqq)\nTRUE\n"));
}

void tst_ExtCtrlsArea::bitmapTransparencyAndPixelFormatAreIndependent()
{
    // In automatic mode the transparent colour is that of the bottom left pixel, here [0, 3] in a
    // 4 x 4 bitmap. Setting a colour switches to fixed mode. Going to one bit then turns the red
    // pixel black, while the chosen lime stays, since it is no longer read from the pixels.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var B: TBitmap;\n"
        "begin\n"
        "  B := TBitmap.Create; B.Width := 4; B.Height := 4;\n"
        "  B.Canvas.Pixels[0, 3] := clRed;\n"
        "  WriteLn(B.TransparentMode = tmAuto, ' ', B.TransparentColor = clRed);\n"
        "  B.TransparentColor := clLime;\n"
        "  WriteLn(B.TransparentMode = tmFixed, ' ', B.PixelFormat = pfDevice);\n"
        "  B.PixelFormat := pf1bit;\n"
        "  WriteLn(B.TransparentColor = clLime, ' ', B.Monochrome, ' ', B.Canvas.Pixels[0, 3] = clBlack);\n"
        "  B.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\nTRUE TRUE\nTRUE TRUE TRUE\n"));
}

void tst_ExtCtrlsArea::graphicChangeAndProgressAreSeparateEvents()
{
    LiveScript script;
    // Setting OnProgress to nil must not take OnChange with it. B.Width := 3 reports the bitmap;
    // assigning B to the picture and changing the height of P.Bitmap report the picture, twice.
    // The height goes to the picture's own copy, so P is 3x2 and B still has height 0.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var B: TBitmap; P: TPicture;\n"
        "procedure Changed(Sender: TObject); begin WriteLn('changed ', TPersistent(Sender).GetNamePath); end;\n"
        "procedure Progress(Sender: TObject; Stage: TProgressStage; PercentDone: Byte; RedrawNow: Boolean;\n"
        "  const R: TRect; const Msg: string); begin WriteLn('progress'); end;\n"
        "begin\n"
        "  B := TBitmap.Create; B.OnChange := @Changed; B.OnProgress := @Progress;\n"
        "  B.OnProgress := nil;\n"
        "  B.Width := 3;\n"
        "  P := TPicture.Create; P.OnChange := @Changed;\n"
        "  P.Bitmap := B; P.Bitmap.Height := 2;\n"
        "  WriteLn(P.Width, 'x', P.Height, ' ', B.Height);\n"
        "  P.Free; B.Free;\n"
        "end."), {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("changed TBitmap\nchanged TPicture\nchanged TPicture\n3x2 0\n"));
}

// A picture asked for a kind of graphic it does not hold makes one; its OnChange putting another
// kind in its place meanwhile leaves the picture with that one and the ask refused in words.
void tst_ExtCtrlsArea::pictureReplacedInItsOnChangeIsSaidInWords()
{
    LiveScript script;
    // Asking for Metafile makes one and fires OnChange, whose handler assigns B. That assignment
    // fires OnChange again, and Busy stops the handler from calling itself without end. The width
    // of 2 shows that B stayed in the picture.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var P: TPicture; B: TBitmap; Busy: Boolean;\n"
        "procedure Changed(Sender: TObject); begin if Busy then Exit; Busy := True; P.Bitmap := B; Busy := False; end;\n"
        "begin\n"
        "  B := TBitmap.Create; B.Width := 2;\n"
        "  P := TPicture.Create; P.OnChange := @Changed;\n"
        "  try WriteLn(P.Metafile <> nil); except WriteLn(ExceptionParam); end;\n"
        "  WriteLn(P.Width);\n"
        "  P.Free; B.Free;\n"
        "end."), {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("图片在它的 OnChange 中换成了另一种图形，没有所要的 TMetafile\n2\n"));
}

void tst_ExtCtrlsArea::metafileKeepsItsHeaderValues()
{
    const QString emf = m_dir.filePath(QStringLiteral("图.emf"));
    QFile f(emf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(enhancedMetafile());
    f.close();
    const QString copy = m_dir.filePath(QStringLiteral("copy.emf"));
    // The copy is saved before Clear empties the metafile.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var P: TPicture; M: TMetafile;\n"
        "begin\n"
        "  P := TPicture.Create; P.LoadFromFile('%1');\n"
        "  M := P.Metafile;\n"
        "  WriteLn(M.Enhanced, ' ', M.MMWidth, ' ', M.MMHeight, ' ', M.Width, 'x', M.Height);\n"
        "  WriteLn(M.CreatedBy, '/', M.Description);\n"
        "  M.SaveToFile('%2'); M.Clear; WriteLn(M.Empty);\n"
        "  P.Free;\n"
        "end.").arg(emf, copy));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The MM sizes come straight from the header, in hundredths of a millimetre. The pixel size is
    // worked out from the reference device and cut, not rounded: 100 mm x 1000 / 320 = 312.5 gives
    // 312, and 50 mm x 800 / 240 = 166.67 gives 166. The description splits at its zero characters
    // into creator and title.
    QCOMPARE(r.output, QStringLiteral("TRUE 10000 5000 312x166\n画图/样张\nTRUE\n"));
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Saving must give back the same bytes, header and description included, and not a metafile
    // built anew.
    QCOMPARE(saved.readAll(), enhancedMetafile());
}

void tst_ExtCtrlsArea::notebookPagesAndActivePage()
{
    auto *book = new TNotebook(m_form);
    LiveScript script;
    // A new notebook has one page, Default. Going to the third page reports index 2. PageIndex :=
    // 9 is out of range and changes nothing, so there is no second report. An unknown page name
    // raises an error instead.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject); begin WriteLn('page ', Book.PageIndex); end;\n"
        "begin\n"
        "  WriteLn(Book.Pages.Count, ' ', Book.ActivePage);\n"
        "  Book.OnPageChanged := @Changed;\n"
        "  Book.Pages.Add('第二页'); Book.Pages.Add('第三页');\n"
        "  Book.ActivePage := '第三页';\n"
        "  Book.PageIndex := 9;\n"
        "  try Book.ActivePage := '无此页' except WriteLn(ExceptionParam) end;\n"
        "  Book.Pages.Delete(0);\n"
        "  WriteLn(Book.Pages.Text);\n"
        "end."), {{"Book", "TNotebook", book}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Deleting the first page leaves the shown one shown.
    QCOMPARE(r.output, QStringLiteral("1 Default\npage 2\nNotebook page \"无此页\" not found\n"
                                      "第二页\r\n第三页\r\n\n"));
    QCOMPARE(book->Pages(), (QStringList{QStringLiteral("第二页"), QStringLiteral("第三页")}));
    // The page widget has to go together with its name.
    QCOMPARE(book->findChildren<TPage *>().size(), 2);
    // Its index moved from 2 to 1 when the first page went, but the page shown is the same, and
    // OnPageChanged did not fire.
    QCOMPARE(book->ActivePage(), QStringLiteral("第三页"));
}

void tst_ExtCtrlsArea::headerSectionsAndWidths()
{
    auto *header = new THeader(m_form);
    header->show();
    LiveScript script;
    // Each line of Text becomes a section. Reading the width of a section that does not exist,
    // here 7, gives 0 and no error. OnSized is set after the width is written, so what it reports
    // later comes from the drag.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Sized(Sender: TObject; ASection, AWidth: Integer); begin WriteLn('sized ', ASection, ' ', AWidth); end;\n"
        "begin\n"
        "  H.Sections.Text := '名称'#13#10'数量';\n"
        "  H.SectionWidth[1] := 80;\n"
        "  H.OnSized := @Sized; H.BorderStyle := bsNone;\n"
        "  WriteLn(H.Sections.Count, ' ', H.SectionWidth[1], ' ', H.SectionWidth[7]);\n"
        "end."), {{"H", "THeader", header}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 80 0\n"));
    QCOMPARE(header->view()->sectionSize(1), 80);
    QCOMPARE(header->BorderStyle(), 0);
    // The user drags the first divider 20 pixels to the right.
    QWidget *vp = header->view()->viewport();
    // One pixel inside the right end of the first section, where the header view takes a press as
    // gripping the divider.
    const int edge = header->view()->sectionSize(0) - 1;
    const int y = vp->height() / 2;
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
    // Built by hand so that it carries the left button as held; the header view does not treat a
    // move without a button as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 20, y), vp->mapToGlobal(QPointF(edge + 20, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(edge + 20, y));
    // The width is read from the header, since the starting width is not set by this test. The
    // whole drag gives one report, for section 0.
    QCOMPARE(script.output(), QStringLiteral("sized 0 %1\n").arg(header->SectionWidth(0)));
    QVERIFY(header->SectionWidth(0) > 50);
}

// A stage's settings made by a script start at 0; a selection takes the objects of a list.
void tst_ExtCtrlsArea::designerSettingsAndSelection()
{
    // AssignList adds to the selection instead of replacing it, so a list of two assigned twice
    // counts 4. An index past the end gives nil. S.List makes a new list on each call: taking an
    // item out of it leaves the selection at 4, and the script frees the list it kept.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var R: TRubberband; S: TSelectedComponents; L: TList;\n"
        "begin\n"
        "  R := TRubberband.Create;\n"
        "  WriteLn(R.Color, ' ', R.PenWidth, ' ', R.MoveWidth, ' ', R.MoveHeight);\n"
        "  R.MoveWidth := 4; WriteLn(R.MoveWidth);\n"
        "  R.Free;\n"
        "  L := TList.Create; L.Add(Form); L.Add(Form.Font);\n"
        "  S := TSelectedComponents.Create; S.AssignList(L); S.AssignList(L);\n"
        "  WriteLn(S.Count, ' ', S.Items[0] = Form, ' ', S.Items[5] = nil);\n"
        "  L.Free;\n"
        "  L := S.List; WriteLn(L.Count, ' ', L.Items[0] = Form, ' ', L.Items[1] = Form.Font, ' ', S.List <> L);\n"
        "  L.Delete(0); WriteLn(L.Count, ' ', S.Count);\n"
        "  L.Free;\n"
        "end."), "Form", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("0 0 0 0\n4\n4 TRUE TRUE\n4 TRUE TRUE TRUE\n3 4\n"));
}

// A picture saved in a clipboard format is on the clipboard, with its image for other programs,
// and its data handle loads it back until the next picture saved in that format replaces it; a
// zero handle loads what the clipboard holds in that format.
void tst_ExtCtrlsArea::clipboardFormatsCarryThePicture()
{
    // Starts from an empty clipboard, so what is loaded through a zero handle can only come from
    // this script.
    QGuiApplication::clipboard()->clear();
    // WriteLn puts width and height side by side, so "32" is 3 by 2. The icon loads the same
    // picture through a zero handle, straight from the clipboard. The second save of B makes the
    // first handle, D, stale, and using it is an error. The empty metafile gets its format number,
    // 14, but leaves no data, so loading it back fails in words.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var B, C: TBitmap; I: TIcon; M: TMetafile; F: Word; D, Old: THandle; P: HPALETTE;\n"
        "begin\n"
        "  B := TBitmap.Create; B.Width := 3; B.Height := 2; B.Canvas.Pixels[1, 1] := clRed;\n"
        "  B.SaveToClipboardFormat(F, D, P); WriteLn(F, ' ', D <> 0, ' ', P);\n"
        "  C := TBitmap.Create; C.LoadFromClipboardFormat(F, D, 0);\n"
        "  WriteLn(C.Width, C.Height, ' ', C.Canvas.Pixels[1, 1] = clRed);\n"
        "  I := TIcon.Create; I.LoadFromClipboardFormat(F, 0, 0); WriteLn(I.Width, I.Height);\n"
        "  try C.LoadFromClipboardFormat(14, D, 0) except WriteLn(ExceptionParam) end;\n"
        "  B.SaveToClipboardFormat(F, Old, P);\n"
        "  try C.LoadFromClipboardFormat(F, D, 0) except WriteLn(ExceptionParam) end;\n"
        "  M := TMetafile.Create; M.SaveToClipboardFormat(F, D, P); WriteLn(F);\n"
        "  try M.LoadFromClipboardFormat(F, 0, 0) except WriteLn(ExceptionParam) end;\n"
        "  B.Free; C.Free; I.Free; M.Free;\n"
        "end."));
    // The output is added to the report because it shows how far the script got through its many
    // steps.
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("2 TRUE 0\n32 TRUE\n32\n不支持的剪贴板格式 14\n"
                                      "LoadFromClipboardFormat: Invalid pointer operation\n14\n"
                                      "剪贴板上没有格式 14 的数据\n"));
}

void tst_ExtCtrlsArea::clipboardImageOfAnotherProgramLoads()
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Placed through Qt alone, so there is no data handle from a script and the load has to use
    // the clipboard's own image.
    QGuiApplication::clipboard()->setImage(image);
    const ScriptOutcome r = runScript(QStringLiteral(
        "var B: TBitmap;\n"
        "begin\n"
        "  B := TBitmap.Create; B.LoadFromClipboardFormat(2, 0, 0); WriteLn(B.Width, B.Height, ' ', B.Canvas.Pixels[2, 2] = clBlue);\n"
        "  B.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // "54" is the width 5 followed by the height 4.
    QCOMPARE(r.output, QStringLiteral("54 TRUE\n"));
}

void tst_ExtCtrlsArea::explorerPopupOpensAndCloses()
{
    auto *button = new TExplorerButton(m_form);
    button->show();
    LiveScript script;
    // P.Open writes the first "open". The popup is docked at that point, so CloseIfDocked closes
    // it, and the button's click opens it again. It is left open for the checks below.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var P: TExplorerPopup;\n"
        "procedure Opened(Sender: TObject); begin WriteLn('open'); end;\n"
        "procedure Closed(Sender: TObject); begin WriteLn('close'); end;\n"
        "begin\n"
        "  P := TExplorerPopup.Create(Form); P.Caption := '弹出';\n"
        "  P.OnOpen := @Opened; P.OnClose := @Closed;\n"
        "  Btn.ExplorerPopup := P;\n"
        "  P.Open(Btn); P.CloseIfDocked;\n"
        "  Btn.Click;\n"
        "end."), {{"Form", "TForm", m_form}, {"Btn", "TExplorerButton", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("open\nclose\nopen\n"));
    auto *popup = m_form->findChild<TExplorerPopup *>();
    QVERIFY(popup && popup->isOpen());
    // Opens with its top left corner at the bottom left corner of the button, in screen
    // coordinates.
    QCOMPARE(popup->pos(), button->mapToGlobal(QPoint(0, button->height())));
    popup->SetUndocked(true);
    QVERIFY(popup->Undocked());
    popup->CloseIfDocked();
    QVERIFY(popup->isOpen()); // an undocked panel stays
    popup->Close();
    // One "close", from the explicit Close(): CloseIfDocked() on the undocked popup neither closed
    // it nor called the handler.
    QCOMPARE(script.output(), QStringLiteral("close\n"));
}

void tst_ExtCtrlsArea::explorerButtonsOfAGroupStayDownOneAtATime()
{
    auto *one = new TExplorerButton(m_form);
    auto *two = new TExplorerButton(m_form);
    // Moved below the first button so that the two do not overlap.
    two->move(0, one->height() + 4);
    const QList<ScriptObject> objects{{"Btn1", "TExplorerButton", one}, {"Btn2", "TExplorerButton", two}};
    // The group has to be set before Down, as the first line of output shows. Within the group,
    // pressing the second button releases the first, giving FALSE and TRUE run together.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  Btn1.Down := True; WriteLn(Btn1.Down);\n" // outside a group a button does not stay down
        "  Btn1.GroupIndex := 1; Btn2.GroupIndex := 1;\n"
        "  Btn1.Down := True; Btn2.Down := True; WriteLn(Btn1.Down, Btn2.Down);\n"
        "end."), objects);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("FALSE\nFALSETRUE\n"));
    QTest::mouseClick(two, Qt::LeftButton);
    QVERIFY(two->Down()); // a down button stays down unless AllowAllUp
    QTest::mouseClick(one, Qt::LeftButton);
    // A real click keeps the group rule just as setting Down from the script does.
    QVERIFY(one->Down() && !two->Down());
    // Set on the first button only, which is also the one that is then clicked up, leaving the
    // whole group up.
    const ScriptOutcome allUp = runWithObjects(QStringLiteral("begin Btn1.AllowAllUp := True; end."), objects);
    QVERIFY2(allUp.ran, qPrintable(allUp.report));
    QTest::mouseClick(one, Qt::LeftButton);
    QVERIFY(!one->Down() && !two->Down());
}

void tst_ExtCtrlsArea::explorerButtonGlyphFollowsTheMouseAndState()
{
    auto *button = new TExplorerButton(m_form);
    button->show();
    // One bitmap is painted over between the four assignments and then freed, so each property
    // must hold its own copy; sharing it would show gray in every state.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var B: TBitmap;\n"
        "procedure Paint(C: TColor);\n"
        "var R: TRect;\n"
        "begin R.Left := 0; R.Top := 0; R.Right := 16; R.Bottom := 16;\n"
        "  B.Canvas.Brush.Color := C; B.Canvas.FillRect(R); end;\n"
        "begin\n"
        "  B := TBitmap.Create; B.Width := 16; B.Height := 16;\n"
        "  Paint(clRed); Btn.Bitmap := B;\n"
        "  Paint(clBlue); Btn.NoFocusBitmap := B;\n"
        "  Paint(clGreen); Btn.DownBitmap := B;\n"
        "  Paint(clGray); Btn.DisabledBitmap := B;\n"
        "  B.Free;\n"
        "  Btn.UnselectedFontColor := clMaroon; Btn.Layout := eblGlyphLeft;\n"
        "  WriteLn(Btn.Bitmap.Width, ' ', Btn.Layout = eblGlyphLeft);\n"
        "end."), {{"Btn", "TExplorerButton", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("16 TRUE\n"));
    // Reads the middle pixel of the icon the button shows now, so a colour is enough to tell which
    // of the four bitmaps is in use.
    const auto shown = [button] { return button->icon().pixmap(16, 16).toImage().pixel(8, 8); };
    QCOMPARE(shown(), rgb(0xFF0000)); // clBlue: away from the mouse
    // The unselected font colour, dark red with red in the low byte, holds only while the mouse is
    // away, as the check after the enter event shows.
    QCOMPARE(button->palette().color(QPalette::ButtonText).rgb(), rgb(0x000080));
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // Sent directly to the button, so the test does not depend on where the real mouse pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    QCOMPARE(shown(), rgb(0x0000FF)); // clRed under the mouse
    QVERIFY(button->palette().color(QPalette::ButtonText).rgb() != rgb(0x000080));
    // Outside a group the button would not stay down, and the down bitmap would not be seen.
    button->SetGroupIndex(3);
    button->SetDown(true);
    // No leave event was sent, so the down bitmap wins over the one for the mouse.
    QCOMPARE(shown(), rgb(0x008000));
    button->setEnabled(false);
    // The button is still down, so disabled comes before down.
    QCOMPARE(shown(), rgb(0x808080));
}

void tst_ExtCtrlsArea::explorerButtonDropsItsMenuDown()
{
    auto *button = new TExplorerButton(m_form);
    button->show();
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "var P: TPopupMenu; I: TMenuItem;\n"
        "procedure Dropped(Sender: TObject); begin WriteLn('下拉 ', TExplorerButton(Sender).Caption); end;\n"
        "procedure Clicked(Sender: TObject); begin WriteLn('按下'); end;\n"
        "begin\n"
        "  P := TPopupMenu.Create(Form); I := TMenuItem.Create(P); I.Caption := '打开'; P.Items.Add(I);\n"
        "  Btn.Caption := '导航'; Btn.DropDownMenu := P;\n"
        "  Btn.OnDropDownClick := @Dropped; Btn.OnClick := @Clicked;\n"
        "end."), {{"Form", "TForm", m_form}, {"Btn", "TExplorerButton", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The part of the button that opens the menu. It must have a size, or the click on its centre
    // would test nothing.
    const QRect mark = button->dropDownRect();
    QVERIFY(!mark.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton, {}, mark.center());
    // A click on this part calls OnDropDownClick and not OnClick.
    QCOMPARE(script.output(), QStringLiteral("下拉 导航\n"));
    auto *menu = m_form->findChild<TPopupMenu *>();
    // The click has already returned while the menu is visible, so showing it does not block the
    // caller.
    QVERIFY(menu && menu->shownMenu() && menu->shownMenu()->isVisible());
    menu->shownMenu()->close();
    // Near the top left corner, away from the drop-down part, so only OnClick is added to the
    // output.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(script.output(), QStringLiteral("下拉 导航\n按下\n"));
}

void tst_ExtCtrlsArea::explorerButtonSizeKinds()
{
    auto *button = new TExplorerButton(m_form);
    // A size that belongs to none of the kinds, so the values printed below must come from the
    // size properties.
    button->resize(97, 88);
    // Changing SmallWidth while the small kind is in use resizes the button at once, to 44.
    // LargeWidth is only remembered, so the width stays 44. The custom kind gives its own 50 x 50,
    // not the 97 x 88 the button had before.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  Btn.SmallWidth := 40; Btn.SmallHeight := 24; Btn.ButtonSize := ebbsSmall;\n"
        "  WriteLn(Btn.Width, ' ', Btn.Height);\n"
        "  Btn.SmallWidth := 44; WriteLn(Btn.Width);\n"
        "  Btn.LargeWidth := 120; WriteLn(Btn.Width);\n" // not the kind in use
        "  Btn.ButtonSize := ebbsCustom; WriteLn(Btn.Width, ' ', Btn.Height);\n"
        "end."), {{"Btn", "TExplorerButton", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("40 24\n44\n44\n50 50\n"));
}

// A handle is a number that names a picture inside the program: what one object gives out another
// takes in, and releasing it hands the picture over and empties the object.
void tst_ExtCtrlsArea::handlesCarryPicturesBetweenObjects()
{
    // B takes over A's picture but answers with a number of its own, while A's number stays the
    // same from one read to the next. The list's two 4 x 3 images come out as one 8 x 3 bitmap,
    // side by side. K takes the image size from the handle, 4, and drops the 8 it was created
    // with. The ten bytes given to M are no metafile, yet they are kept and handed to N.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var A, B: TBitmap; I: TIcon; M, N: TMetafile; L, K: TImageList; S: TMemoryStream; H: HBITMAP;\n"
        "begin\n"
        "  A := TBitmap.Create; A.Width := 4; A.Height := 3; A.Canvas.Pixels[1, 1] := clRed;\n"
        "  B := TBitmap.Create; B.Handle := A.Handle;\n"
        "  WriteLn(B.Width, 'x', B.Height, ' ', B.Canvas.Pixels[1, 1] = clRed, ' ', A.Handle = A.Handle, ' ', B.Handle <> A.Handle);\n"
        "  A.Mask(clRed); B.MaskHandle := A.MaskHandle; WriteLn(B.MaskHandle <> 0, ' ', A.ReleaseMaskHandle <> 0, ' ', A.MaskHandle);\n"
        "  L := TImageList.CreateSize(4, 3); L.AddMasked(A, clNone); L.AddMasked(A, clNone);\n"
        "  B.Handle := L.GetImageBitmap; WriteLn(B.Width, 'x', B.Height);\n"
        "  K := TImageList.CreateSize(8, 8); K.Handle := L.Handle; WriteLn(K.Count, ' ', K.Width, ' ', K.Handle <> L.Handle);\n"
        "  I := TIcon.Create; L.GetIcon(0, I); WriteLn(I.Empty, ' ', I.ReleaseHandle <> 0, ' ', I.Empty);\n"
        "  H := A.ReleaseHandle; WriteLn(A.Empty, ' ', H <> 0, ' ', A.Handle);\n"
        "  B.Handle := H; WriteLn(B.Canvas.Pixels[1, 1] = clRed); B.Handle := 0; WriteLn(B.Empty);\n"
        "  S := TMemoryStream.Create; S.Write('0123456789', 10); S.Position := 0;\n"
        "  M := TMetafile.Create; WriteLn(M.Handle); M.LoadFromStream(S);\n"
        "  N := TMetafile.Create; N.Handle := M.Handle; WriteLn(N.Empty, ' ', M.ReleaseHandle <> 0, ' ', M.Empty);\n"
        "  WriteLn(A.Palette, ' ', A.ReleasePalette);\n"
        "  try B.Handle := 999999; except on E: Exception do WriteLn(E.Message); end;\n"
        "  try K.Handle := 999999; except on E: Exception do WriteLn(E.Message); end;\n"
        "  try A.LoadFromResourceName(0, 'LOGO'); except on E: Exception do WriteLn(E.Message); end;\n"
        "  WriteLn(L.GetResource(rtBitmap, 'LOGO', 4, [], clNone), ' ', L.ResourceLoad(rtBitmap, 'LOGO', clNone));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // A released object answers 0 for its handle and is empty, but the number still works: B loads
    // the red pixel from H. Assigning 0 empties the target, whereas a number that was not given
    // out is an error. A missing resource raises an error for a bitmap and returns FALSE for an
    // image list.
    QCOMPARE(r.output, QStringLiteral("4x3 TRUE TRUE TRUE\n"
                                      "TRUE TRUE 0\n"
                                      "8x3\n"
                                      "2 4 TRUE\n"
                                      "FALSE TRUE TRUE\n"
                                      "TRUE TRUE 0\n"
                                      "TRUE\nTRUE\n"
                                      "0\nFALSE TRUE TRUE\n"
                                      "0 0\n"
                                      "无效的位图句柄 999999\n"
                                      "无效的图像列表句柄 999999\n"
                                      "Resource LOGO not found\n"
                                      "FALSE FALSE\n"));
}

// An icon's handle names its picture as a bitmap's does: either takes the other's, and the number
// goes with the icon when it is freed.
void tst_ExtCtrlsArea::iconHandleNamesItsPicture()
{
    // A is narrowed to one pixel before it takes J's handle, so the width of 5 and the red pixel
    // can only have come back through the icon. A refused number leaves J as it was, still 5 wide.
    // Freeing K makes H invalid although A, where its picture came from, still exists.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var A: TBitmap; I, J, K: TIcon; H: HICON;\n"
        "begin\n"
        "  I := TIcon.Create; WriteLn(I.Handle);\n"
        "  A := TBitmap.Create; A.Width := 5; A.Height := 4; A.Canvas.Pixels[2, 1] := clRed;\n"
        "  I.Handle := A.Handle; WriteLn(I.Width, 'x', I.Height, ' ', I.Empty);\n"
        "  J := TIcon.Create; J.Handle := I.Handle;\n"
        "  WriteLn(J.Width, 'x', J.Height, ' ', I.Handle = I.Handle, ' ', J.Handle <> I.Handle);\n"
        "  A.Width := 1; A.Handle := J.Handle; WriteLn(A.Width, ' ', A.Canvas.Pixels[2, 1] = clRed);\n"
        "  try J.Handle := 999999; except on E: Exception do WriteLn(E.Message); end;\n"
        "  WriteLn(J.Width);\n"
        "  K := TIcon.Create; K.Handle := A.Handle; H := K.Handle; K.Free;\n"
        "  try J.Handle := H; except on E: Exception do WriteLn(E.Message = '无效的图标句柄 ' + IntToStr(H)); end;\n"
        "  J.Handle := 0; WriteLn(J.Empty, ' ', J.Handle);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // A new icon has handle 0, and assigning 0 at the end brings J back to that state.
    QCOMPARE(r.output, QStringLiteral("0\n"
                                      "5x4 FALSE\n"
                                      "5x4 TRUE TRUE\n"
                                      "5 TRUE\n"
                                      "无效的图标句柄 999999\n"
                                      "5\n"
                                      "TRUE\n"
                                      "TRUE 0\n"));
}

// A bitmap's handle kind and palette switch read back what was written and leave the pixels alone;
// the kind goes with the picture when it is assigned, the switch stays with its bitmap.
void tst_ExtCtrlsArea::bitmapHandleKindAndPaletteSwitchAreKept()
{
    // B gets bmDDB through Assign but keeps its own IgnorePalette, FALSE. Setting A back
    // afterwards does not reach B, which still answers bmDDB, so the kind was copied and not
    // shared.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var A, B: TBitmap;\n"
        "begin\n"
        "  A := TBitmap.Create; WriteLn(A.HandleType = bmDIB, ' ', A.IgnorePalette);\n"
        "  A.Width := 3; A.Height := 2; A.Canvas.Pixels[1, 1] := clBlue;\n"
        "  A.HandleType := bmDDB; A.IgnorePalette := True;\n"
        "  WriteLn(A.HandleType = bmDDB, ' ', A.IgnorePalette, ' ', A.Canvas.Pixels[1, 1] = clBlue, ' ', A.Width);\n"
        "  B := TBitmap.Create; B.Assign(A); WriteLn(B.HandleType = bmDDB, ' ', B.IgnorePalette);\n"
        "  A.HandleType := bmDIB; A.IgnorePalette := False;\n"
        "  WriteLn(A.HandleType = bmDIB, ' ', A.IgnorePalette, ' ', B.HandleType = bmDDB);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE FALSE\n"
                                      "TRUE TRUE TRUE 3\n"
                                      "TRUE FALSE\n"
                                      "TRUE FALSE TRUE\n"));
}

void tst_ExtCtrlsArea::readOnlyMembersRefuseAssignment_data()
{
    // Each row is one statement that is put into the same script body.
    QTest::addColumn<QString>("use");
    QTest::newRow("image canvas") << QStringLiteral("Im.Canvas := nil");
    QTest::newRow("graphic empty") << QStringLiteral("B.Empty := True");
    QTest::newRow("picture width") << QStringLiteral("P.Width := 3");
    QTest::newRow("metafile description") << QStringLiteral("M.Description := 'x'");
    // Not an assignment like the others: here a call to the destructor by name must be refused.
    QTest::newRow("no destructor") << QStringLiteral("B.Destroy");
}

void tst_ExtCtrlsArea::readOnlyMembersRefuseAssignment()
{
    QFETCH(QString, use);
    const ScriptOutcome r = runScript(
        QStringLiteral("var Im: TImage; B: TBitmap; P: TPicture; M: TMetafile;\nbegin\n  %1;\nend.").arg(use));
    // The refusal comes from the compiler, so the statement never runs, and it does not matter
    // that the variables were never created.
    QVERIFY(!r.compiled);
    // Guards against a compile that failed for another reason: this text in the report would point
    // to the import and not to the statement under test.
    QVERIFY2(!r.report.contains(QLatin1String("Cannot Import ")), qPrintable(r.report));
}

QTEST_MAIN(tst_ExtCtrlsArea)
#include "tst_ExtCtrlsArea.moc"
