/*
 * Runs short Pascal scripts, and some direct C++ calls, against real widgets on a shown form, then
 * compares both the text the script wrote and the state of the Qt object afterwards. Every test
 * function and data row gets a fresh 400 by 300 form, and the expected geometry is worked out from
 * that size. Where a handler must still answer a click, a drag, a paint or the end of a sound
 * after the script's main block has finished, the script is held in a LiveScript, whose output()
 * then gives what was written since. The media tests depend on their order, because a library once
 * loaded stays visible in the process.
 */
#include "tests/scripting/ScriptTest_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "platform/widgets/vcl/ControlAlign.h"
#include "platform/widgets/vcl/ControlScroller.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/std/MediaPlayback.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/std/TMediaPlayer.h"
#include "platform/widgets/std/TOleContainer.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TPageControlesEditor.h"
#include "platform/widgets/vcl/TScrollBox.h"
#include "platform/widgets/vcl/TSizeConstraints.h"
#include "platform/widgets/std/TSplitter.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <cmath>
#include <memory>

namespace {
// A TRect for the scripts, which have no Rect function.
const QString kRect = QStringLiteral(
    "function R(L, T, Rt, B: Integer): TRect; begin Result.Left := L; Result.Top := T; Result.Right := Rt; "
    "Result.Bottom := B; end;\n");
// Script colours keep red in the lowest byte, the reverse of a QRgb, so rgb(0x0000FF) is red and
// rgb(0xFF0000) is blue in the checks below.
QRgb rgb(int tcolor) { return qiv::controls::colorFromTColor(tcolor).rgb(); }
} // namespace

// The drawing objects, the splitter, the scroll box, the OLE container, the media player, the
// page control's editor, the application object, actions, constraints, alignment and docking,
// each checked on the real Qt object after a script has used it.
class tst_ControlAreas : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, and init and cleanup around each test
    // function and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();
    void canvasDrawsIntoABitmap();
    void controlCanvasDrawsOnlyWhilePainting();
    void splitterSharesTheRoomBetweenTwoControls();
    void splitterKeepsMinSizeAndAsksFirst();
    void scrollBoxMovesItsControls_data();
    void scrollBoxMovesItsControls();
    void oleContainerKeepsItsBytes();
    void oleAndMediaMembersThatNeedTheSystemFail_data();
    void oleAndMediaMembersThatNeedTheSystemFail();
    void mediaPlayerButtonsRunTheScriptsEvents();
    // Before the first file is played: it needs a process that has not loaded the media library.
    void mediaPlayerNamesAMissingLibrary();
    void mediaPlayerPlaysASoundToItsEnd();
    void mediaPlayerRefusesAFileThatIsNoMedium();
    void mediaPlayerOpensOnlyAPlainFile_data();
    void mediaPlayerOpensOnlyAPlainFile();
    void pageControlEditorVerbs();
    void applicationObject();
    void actionRunsWhenItsButtonIsClicked();
    void constraintsLimitTheSize();
    void alignAndAnchorsFollowTheParent();
    void alignSetBeforeTheParentTakesEffectOnIt();
    // Qt Test finds a _data slot by the name of its test, so the two need not stand side by side;
    // the next pair lies between this one and its test.
    void alignedControlsStayClearOfTheScrollBars_data();
    void rangeFollowsTheFarthestControl_data();
    void rangeFollowsTheFarthestControl();
    void alignedControlsStayClearOfTheScrollBars();
    void dockAndFloat();
    void freedObjectsAreScriptErrors_data();
    void freedObjectsAreScriptErrors();

private:
    // Parent of the widgets the tests make. It is set by init, deleted by cleanup and null between
    // tests.
    TForm *m_form = nullptr;
};

// The wiring and the class registration must be in place before the first script runs, since the
// scripts name these classes as types and create some of them.
void tst_ControlAreas::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    // The path comes from a build macro. mediaPlayerNamesAMissingLibrary replaces it for a while
    // and sets it again, so the later media tests depend on both places naming the same module.
    qiv::widgets::setMediaPlaybackModule(QStringLiteral(QIV_MEDIAPLAYBACK_MODULE));
}

void tst_ControlAreas::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    // Many expected numbers come from this size, such as the 297 left for a control that starts at
    // 103. Changing it means recalculating them.
    m_form->resize(400, 300);
    // Child widgets count as visible only while their window is shown, and the checks on
    // visibility, painting and mouse clicks need that.
    m_form->show();
}

// Runs after the test function has returned, so a LiveScript held there is already gone while its
// widgets still exist. Deleting the form deletes the widgets that are still its children; a test
// that takes one out of the form has to delete it itself.
void tst_ControlAreas::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void tst_ControlAreas::canvasDrawsIntoABitmap()
{
    TBitmap bitmap;
    bitmap.SetWidth(40);
    bitmap.SetHeight(30);
    // The script reads its own pixels back first and the image is checked afterwards. Pixels[99,
    // 0] lies outside the 40 pixel width and gives -1, and pmNot turns the white background at (0,
    // 2) black. WriteLn puts nothing between its arguments, hence TRUETRUE-1.
    const ScriptOutcome r = runWithObject(kRect + QStringLiteral(
        "begin\n"
        "  Canvas.Brush.Color := clWhite; Canvas.FillRect(R(0, 0, 40, 30));\n"
        "  Canvas.Pen.Color := clRed; Canvas.MoveTo(2, 10); Canvas.LineTo(30, 10);\n"
        "  Canvas.Pixels[5, 20] := clBlue;\n"
        "  Canvas.Brush.Color := clLime; Canvas.Rectangle(R(20, 15, 30, 25));\n"
        "  WriteLn(Canvas.Pixels[10, 10] = clRed, Canvas.Pixels[30, 10] = clWhite, Canvas.Pixels[99, 0]);\n"
        "  Canvas.Pen.Mode := pmNot; Canvas.MoveTo(0, 0); Canvas.LineTo(0, 5);\n"
        "  WriteLn(Canvas.Pixels[0, 2] = clBlack, Canvas.TextWidth('汉字') > Canvas.TextWidth('a'));\n"
        "end."), "Canvas", "TCanvas", bitmap.Canvas());
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUETRUE-1\nTRUETRUE\n"));
    // These checks read the QImage itself, so they would catch a canvas that only agrees with its
    // own Pixels property.
    const QImage &img = bitmap.image();
    QCOMPARE(img.pixel(10, 10), rgb(0x0000FF));
    QCOMPARE(img.pixel(29, 10), rgb(0x0000FF));
    QCOMPARE(img.pixel(30, 10), rgb(0xFFFFFF)); // the end point is not drawn
    QCOMPARE(img.pixel(5, 20), rgb(0xFF0000));
    QCOMPARE(img.pixel(20, 15), rgb(0x0000FF)); // outline in the pen
    // The right and bottom edges of a rectangle are exclusive: R(20, 15, 30, 25) covers 20 to 29
    // and 15 to 24, so (29, 24) is its last corner and (30, 25) is still white.
    QCOMPARE(img.pixel(29, 24), rgb(0x0000FF));
    QCOMPARE(img.pixel(25, 20), rgb(0x00FF00)); // fill in the brush
    QCOMPARE(img.pixel(30, 25), rgb(0xFFFFFF));
}

// Outside its paint event a control has nothing to draw on; in OnPaint its canvas draws on it.
void tst_ControlAreas::controlCanvasDrawsOnlyWhilePainting()
{
    // The script has to stay alive after its run, because the grab below paints the form again and
    // calls the Paint handler.
    LiveScript script;
    // The first LineTo runs outside any painting and must raise the error that the script writes.
    // The handler is attached only after that, and the script frees the image it got from
    // GetFormImage.
    const ScriptOutcome r = script.run(kRect + QStringLiteral(
        "var B: TBitmap;\n"
        "procedure Paint(Sender: TObject);\n"
        "begin Form.Canvas.Brush.Color := clRed; Form.Canvas.FillRect(R(0, 0, 20, 20)); end;\n"
        "begin\n"
        "  try Form.Canvas.LineTo(5, 5) except WriteLn(ExceptionParam) end;\n"
        "  Form.OnPaint := @Paint;\n"
        "  B := Form.GetFormImage; WriteLn(B <> nil); B.Free;\n"
        "end."), {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("Canvas does not allow drawing\nTRUE\n"));
    // grab() renders the form through a paint event, so OnPaint fills the 20 by 20 square here.
    // (10, 10) lies inside it and (30, 30) outside.
    const QImage shot = m_form->grab().toImage();
    QCOMPARE(shot.pixel(10, 10), rgb(0x0000FF));
    QVERIFY(shot.pixel(30, 30) != rgb(0x0000FF));
}

void tst_ControlAreas::splitterSharesTheRoomBetweenTwoControls()
{
    auto *left = new TListBox(m_form);
    auto *split = new TSplitter(m_form);
    auto *right = new TMemo(m_form);
    for (QWidget *w : {static_cast<QWidget *>(left), static_cast<QWidget *>(split), static_cast<QWidget *>(right)})
        w->show();
    LiveScript script;
    // The order of the alignments decides the places: the list takes 0 to 99, the splitter starts
    // at 100 and is 3 wide, and the memo gets the rest, 400 - 103 = 297.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Moved(Sender: TObject); begin WriteLn('moved'); end;\n"
        "begin\n"
        "  Left.Width := 100; Left.Align := alLeft;\n"
        "  Split.Align := alLeft; Split.ResizeStyle := rsUpdate; Split.Beveled := True;\n"
        "  Right.Align := alClient;\n"
        "  Split.OnMoved := @Moved;\n"
        "  WriteLn(Split.Left, ' ', Right.Left, ' ', Right.Width);\n"
        "end."),
        {{"Left", "TListBox", left}, {"Split", "TSplitter", split}, {"Right", "TMemo", right}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("100 103 297\n"));
    // The user drags the bar 40 pixels to the right.
    const QPoint grip(1, 50);
    QTest::mousePress(split, Qt::LeftButton, Qt::NoModifier, grip);
    // The move is built by hand so that it carries the left button as held down, together with a
    // matching global position 40 pixels to the right of the grip.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 0)), split->mapToGlobal(QPointF(grip + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split, &move);
    // With rsUpdate the splitter may already have moved under the pointer, so the release point is
    // mapped back from the global position. Reusing the local point of the move could count the 40
    // pixels twice.
    QTest::mouseRelease(split, Qt::LeftButton, Qt::NoModifier, split->mapFromGlobal(move.globalPosition().toPoint()));
    QCOMPARE(left->width(), 140);
    QCOMPARE(split->x(), 140);
    // The memo starts after the moved splitter, at 140 + 3 = 143, and keeps 400 - 143 = 257
    // pixels.
    QCOMPARE(right->geometry(), QRect(143, 0, 257, 300));
    // Holds only what was written after run() returned, so the line with the three numbers is
    // absent. One drag gives one notice.
    QCOMPARE(script.output(), QStringLiteral("moved\n"));
}

// The three controls are placed by hand without any alignment, so the splitter has to find its
// neighbours from their positions and resize both itself.
void tst_ControlAreas::splitterKeepsMinSizeAndAsksFirst()
{
    auto *left = new TListBox(m_form);
    left->setGeometry(0, 0, 100, 300);
    auto *split = new TSplitter(m_form);
    split->setGeometry(100, 0, 3, 300);
    auto *right = new TMemo(m_form);
    right->setGeometry(103, 0, 297, 300);
    for (QWidget *w : {static_cast<QWidget *>(left), static_cast<QWidget *>(split), static_cast<QWidget *>(right)})
        w->show();
    LiveScript script;
    // The handler treats two sizes specially: 120 is refused through Accept, and 80 is replaced by
    // 75 through the var parameter. AutoSnap is switched off so that a size that is too small
    // stops at MinSize first.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure CanResize(Sender: TObject; var NewSize: Integer; var Accept: Boolean);\n"
        "begin Accept := NewSize <> 120; if NewSize = 80 then NewSize := 75; end;\n"
        "begin Split.MinSize := 50; Split.AutoSnap := False; Split.OnCanResize := @CanResize; end."),
        {{"Split", "TSplitter", split}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // 100 + 20 asks for 120, the size the handler refuses, so moveBy returns false and nothing
    // moves.
    QVERIFY(!split->moveBy(20)); // refused by the handler
    QCOMPARE(left->width(), 100);
    // 100 - 20 asks for 80 and the handler makes it 75. The memo then starts at 75 + 3 = 78 and is
    // 400 - 78 = 322 wide.
    QVERIFY(split->moveBy(-20)); // changed by the handler
    QCOMPARE(left->width(), 75);
    QCOMPARE(right->geometry(), QRect(78, 0, 322, 300));
    // 75 - 60 would be 15, which is raised to the MinSize of 50. The call still returns true,
    // because the bar did move.
    QVERIFY(split->moveBy(-60)); // not below MinSize
    QCOMPARE(left->width(), 50);
    split->SetAutoSnap(true);
    // 50 - 10 gives 40, below MinSize again, but with AutoSnap on the left control closes to 0
    // where it stopped at 50 before.
    QVERIFY(split->moveBy(-10)); // snaps shut
    QCOMPARE(left->width(), 0);
}

// The class name serves twice in the tests: it selects the widget to create, and it is the type
// under which the script sees Box.
void tst_ControlAreas::scrollBoxMovesItsControls_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("scroll box") << QStringLiteral("TScrollBox");
    QTest::newRow("form") << QStringLiteral("TForm");
}

// Scroll boxes and forms scroll the controls that lie beyond them.
void tst_ControlAreas::scrollBoxMovesItsControls()
{
    QFETCH(QString, className);
    QWidget *box = className == QLatin1String("TForm") ? static_cast<QWidget *>(new TForm(m_form)) : new TScrollBox(m_form);
    box->setGeometry(0, 0, 120, 100);
    auto *edit = new TEdit(box);
    // The lower edge at 250 + 20 = 270 lies beyond the 100 pixel height and gives the vertical
    // range. The right edge at 10 + 80 = 90 fits into 120, so no horizontal bar is expected.
    edit->setGeometry(10, 250, 80, 20);
    box->show();
    edit->show();
    // Position 100 moves the edit from 250 to 150. The script then goes back to 0 so that
    // ScrollInView has something to do, and checks both edges of the edit. With AutoScroll off the
    // range is the script's to set, and 0 takes the bar away.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  WriteLn(Box.AutoScroll, Box.VertScrollBar.Range, Box.VertScrollBar.IsScrollBarVisible, Box.HorzScrollBar.IsScrollBarVisible);\n"
        "  Box.VertScrollBar.Position := 100; WriteLn(Edit1.Top, ' ', Box.VertScrollBar.ScrollPos);\n"
        "  Box.VertScrollBar.Position := 0; Box.ScrollInView(Edit1); WriteLn(Edit1.Top >= 0, Edit1.Top + Edit1.Height <= Box.Height);\n"
        "  Box.AutoScroll := False; Box.VertScrollBar.Range := 0; WriteLn(Box.AutoScroll, Box.VertScrollBar.IsScrollBarVisible);\n"
        "end."),
        {{"Box", className.toLatin1(), box}, {"Edit1", "TEdit", edit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE270TRUEFALSE\n150 100\nTRUETRUE\nFALSEFALSE\n"));
}

// Uses the same two rows, since forms and scroll boxes have to behave alike here too.
void tst_ControlAreas::alignedControlsStayClearOfTheScrollBars_data() { scrollBoxMovesItsControls_data(); }

// A bar at the bottom and a panel filling the rest of a window whose other controls reach beyond
// it: both stay in the part the scroll bars leave, and take it back when the bars go.
void tst_ControlAreas::alignedControlsStayClearOfTheScrollBars()
{
    QFETCH(QString, className);
    QWidget *box = className == QLatin1String("TForm") ? static_cast<QWidget *>(new TForm(m_form)) : new TScrollBox(m_form);
    box->setGeometry(0, 0, 200, 150);
    auto *edit = new TEdit(box);
    // Beyond the 200 by 150 box in both directions, so that both scroll bars appear.
    edit->setGeometry(300, 400, 80, 20);
    auto *bar = new TStatusBar(box);
    auto *panel = new TPanel(box);
    box->show();
    // The box is scrolled after the alignment, so the geometry checks also show that aligned
    // controls do not move along with the scrolled ones.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  Bar.Align := alBottom; Panel1.Align := alClient;\n"
        "  Box.VertScrollBar.Position := 50;\n"
        "end."),
        {{"Box", className.toLatin1(), box}, {"Bar", "TStatusBar", bar}, {"Panel1", "TPanel", panel}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Lets pending layout and show events run before the geometry is read.
    QApplication::processEvents();
    const auto *scroller = qiv::controls::ControlScroller::of(box);
    QVERIFY(scroller);
    // The part left for aligned controls: the contents of the box less the strips the two bars
    // occupy.
    const QRect room = box->contentsRect().marginsRemoved(scroller->barMargins());
    QVERIFY(scroller->barMargins().bottom() > 0 && scroller->barMargins().right() > 0);
    QCOMPARE(bar->geometry().bottom(), room.bottom());
    QCOMPARE(bar->width(), room.width());
    // A QRect made from two corners includes both of them, so the panel's last row is the one just
    // above the status bar, bar->y() - 1.
    QCOMPARE(panel->geometry(), QRect(room.topLeft(), QPoint(room.right(), bar->y() - 1)));
    // The edit is the one control that reaches out of the box. Once it is hidden both bars go, the
    // margins drop to zero and the aligned controls grow back.
    edit->hide();
    QApplication::processEvents();
    QCOMPARE(scroller->barMargins(), QMargins());
    QCOMPARE(bar->geometry().bottom(), box->contentsRect().bottom());
    QCOMPARE(panel->width(), box->contentsRect().width());
}

// Each range is the lower edge of the farthest control that still counts. The far edit ends at 250
// + 20 = 270 and the near one at 150 + 20 = 170, so the rows that take the far one out of account
// expect 170.
void tst_ControlAreas::rangeFollowsTheFarthestControl_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("range");
    QTest::newRow("farthest moved in") << QStringLiteral("move far") << 170;
    QTest::newRow("farthest hidden") << QStringLiteral("hide far") << 170;
    QTest::newRow("farthest freed") << QStringLiteral("free far") << 170;
    QTest::newRow("farthest aligned") << QStringLiteral("align far") << 170;
    QTest::newRow("farthest taken elsewhere") << QStringLiteral("reparent far") << 170;
    QTest::newRow("nearer moved in") << QStringLiteral("move near") << 270;
    // The near edit moves to 400 and ends at 420, past the 270 of the far one. The rows below work
    // the same way: 480 + 20, 580 + 20 and 680 + 20.
    QTest::newRow("nearer moved beyond") << QStringLiteral("move near beyond") << 420;
    QTest::newRow("aligned one freed of its alignment") << QStringLiteral("unalign") << 500;
    QTest::newRow("hidden one shown") << QStringLiteral("show hidden") << 600;
    QTest::newRow("one added beyond") << QStringLiteral("add beyond") << 700;
}

// The bars' range follows how far the controls reach, whichever control changed and however.
void tst_ControlAreas::rangeFollowsTheFarthestControl()
{
    QFETCH(QString, change);
    QFETCH(int, range);
    auto *box = new TScrollBox(m_form);
    box->setGeometry(0, 0, 120, 100);
    auto *far = new TEdit(box);
    far->setGeometry(10, 250, 80, 20);
    auto *near = new TEdit(box);
    near->setGeometry(10, 150, 80, 20);
    auto *aligned = new TPanel(box);
    aligned->setGeometry(0, 480, 50, 20);
    // From here on the panel follows its alignment and must not count towards the range, although
    // it was placed at 480.
    qiv::controls::setAlignOf(aligned, qiv::controls::alTop);
    auto *hidden = new TEdit(box);
    hidden->setGeometry(0, 580, 50, 20);
    box->show();
    far->show();
    near->show();
    aligned->show();
    // Showing the box also shows its children unless they were hidden explicitly, so this edit has
    // to be hidden by a call of its own.
    hidden->hide();
    QApplication::processEvents();
    const auto *scroller = qiv::controls::ControlScroller::of(box);
    QVERIFY(scroller);
    // The starting point for every row: 270 from the far edit, with neither the aligned panel nor
    // the hidden edit at 580 taken into account.
    QCOMPARE(scroller->vert()->Range(), 270);
    if (change == QLatin1String("move far"))
        far->move(10, 10);
    else if (change == QLatin1String("hide far"))
        far->hide();
    else if (change == QLatin1String("free far"))
        delete far;
    else if (change == QLatin1String("align far"))
        qiv::controls::setAlignOf(far, qiv::controls::alClient);
    else if (change == QLatin1String("reparent far"))
        far->setParent(m_form);
    else if (change == QLatin1String("move near"))
        near->move(10, 10);
    else if (change == QLatin1String("move near beyond"))
        near->move(10, 400);
    else if (change == QLatin1String("unalign")) {
        // Without its alignment the panel counts like any other control. It is moved back to 480
        // because alTop has a place of its own for it, and its lower edge then gives 500.
        qiv::controls::setAlignOf(aligned, qiv::controls::alNone);
        aligned->move(0, 480);
    } else if (change == QLatin1String("show hidden"))
        hidden->show();
    else if (change == QLatin1String("add beyond")) {
        auto *added = new TEdit(box);
        added->setGeometry(0, 680, 50, 20);
        added->show();
    }
    // The range is read only after the pending events have run, so an update that is posted rather
    // than made at once is covered too.
    QApplication::processEvents();
    QCOMPARE(scroller->vert()->Range(), range);
    // The bars stay above every control, also one added after them.
    const QObjectList children = box->children();
    // Qt keeps sibling widgets in stacking order with the topmost last, so a higher index means
    // lying above. The near edit is the one compared because it stays in the box in every row,
    // while the far one may be deleted or moved to the form.
    QVERIFY(children.indexOf(box->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly).constFirst())
            > children.indexOf(near));
}

void tst_ControlAreas::oleContainerKeepsItsBytes()
{
    QTemporaryDir dir;
    // The length is given explicitly: 8 leading bytes and the 14 characters of the text make 22,
    // the size the script later reads from the stream.
    const QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 stored object", 22);
    {
        // The inner block closes the file, and so writes it out, before the script loads it.
        QFile f(dir.filePath(QStringLiteral("in.ole")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto *ole = new TOleContainer(m_form);
    // State is 0 while empty and 1 once something is loaded. DestroyObject before LoadFromStream
    // makes sure that the bytes saved to the second file came from the stream, and the stream has
    // to be set back to 0 before it is read. The last save, from an empty container, must raise an
    // error.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var M: TMemoryStream;\n"
        "begin\n"
        "  WriteLn(Ord(Ole.State));\n"
        "  Ole.LoadFromFile('%1'); WriteLn(Ord(Ole.State), Ole.Linked, Ole.OleClassName = '');\n"
        "  M := TMemoryStream.Create; Ole.SaveToStream(M); WriteLn(M.Size);\n"
        "  Ole.DestroyObject; M.Position := 0; Ole.LoadFromStream(M); Ole.SaveToFile('%2');\n"
        "  Ole.DestroyObject; try Ole.SaveToFile('%2') except WriteLn(ExceptionParam) end;\n"
        "  M.Free;\n"
        "end.").arg(dir.filePath(QStringLiteral("in.ole")), dir.filePath(QStringLiteral("out.ole"))),
        "Ole", "TOleContainer", ole);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("0\n1FALSETRUE\n22\nOLE 容器中没有对象，不能保存\n"));
    QFile out(dir.filePath(QStringLiteral("out.ole")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    // The refused save named this same file, so the comparison also shows that it left the earlier
    // contents alone.
    QCOMPARE(out.readAll(), bytes);
}

// Each row is one or more script statements and the complete message they must raise. The message
// names the failing member in capitals.
void tst_ControlAreas::oleAndMediaMembersThatNeedTheSystemFail_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("message");
    QTest::newRow("create object") << "Ole.CreateObject('Word.Document', False)"
                                   << "本系统不支持 OLE，OLE 容器不能执行 CREATEOBJECT";
    QTest::newRow("verb") << "Ole.DoVerb(0)" << "本系统不支持 OLE，OLE 容器不能执行 DOVERB";
    QTest::newRow("paste") << "Ole.Paste" << "本系统不支持 OLE，OLE 容器不能执行 PASTE";
    QTest::newRow("eject") << "Player.Eject" << "媒体播放器只能播放媒体文件，不能执行 EJECT";
    QTest::newRow("save") << "Player.Save" << "媒体播放器只能播放媒体文件，不能执行 SAVE";
    QTest::newRow("record") << "Player.StartRecording" << "媒体播放器只能播放媒体文件，不能执行 STARTRECORDING";
    // Naming a file is not enough: Play needs a successful Open first and does not open the file
    // by itself.
    QTest::newRow("play unopened") << "Player.FileName := 'a.wav'; Player.Play" << "媒体播放器还没有打开媒体文件，不能执行 PLAY";
    QTest::newRow("step unopened") << "Player.Step" << "媒体播放器还没有打开媒体文件，不能执行 STEP";
    QTest::newRow("open nothing") << "Player.Open" << "媒体播放器没有指定要打开的文件（FileName）";
    QTest::newRow("open missing") << "Player.FileName := '/nonexistent/铃声.wav'; Player.Open"
                                  << "找不到媒体文件“/nonexistent/铃声.wav”";
}

void tst_ControlAreas::oleAndMediaMembersThatNeedTheSystemFail()
{
    QFETCH(QString, use);
    QFETCH(QString, message);
    auto *ole = new TOleContainer(m_form);
    auto *player = new TMediaPlayer(m_form);
    // The statements go into a try block that writes the exception's text. If nothing is raised
    // the output stays empty and the comparison fails. Both objects are passed in for every row,
    // although a row uses only one.
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin try ") + use
                                               + QStringLiteral(" except WriteLn(ExceptionParam) end; end."),
                                           {{"Ole", "TOleContainer", ole}, {"Player", "TMediaPlayer", player}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output.trimmed(), message);
}

// The player's buttons follow the button sets; a click asks OnClick first, and a button whose
// operation runs on a player with nothing open says so, with no OnPostClick after it.
void tst_ControlAreas::mediaPlayerButtonsRunTheScriptsEvents()
{
    auto *player = new TMediaPlayer(m_form);
    player->setGeometry(0, 0, 240, 30);
    player->show();
    LiveScript script;
    // The handler clears DoDefault for btPlay alone, so a click on play skips the operation while
    // a click on stop goes on to it. Eject is made visible but left out of the enabled set.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Clicked(Sender: TObject; Button: TMPBtnType; var DoDefault: Boolean);\n"
        "begin WriteLn('click ', Ord(Button)); DoDefault := Button <> btPlay; end;\n"
        "procedure Posted(Sender: TObject; Button: TMPBtnType); begin WriteLn('post ', Ord(Button)); end;\n"
        "begin\n"
        "  Player.VisibleButtons := [btPlay, btStop, btEject]; Player.EnabledButtons := [btPlay, btStop];\n"
        "  Player.OnClick := @Clicked; Player.OnPostClick := @Posted; WriteLn(Player.OnNotify = nil);\n"
        "end."),
        {{"Player", "TMediaPlayer", player}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n"));
    // A set arrives in C++ as one bit for each button's ordinal: btPlay is bit 0, btStop bit 2 and
    // btEject bit 8, hence 1, 4 and 256.
    QCOMPARE(player->VisibleButtons(), 1 | 4 | 256);
    QToolButton *play = player->button(TMediaPlayer::btPlay);
    QToolButton *stop = player->button(TMediaPlayer::btStop);
    QToolButton *eject = player->button(TMediaPlayer::btEject);
    QVERIFY(play->isVisible() && stop->isVisible() && eject->isVisible());
    QVERIFY(!player->button(TMediaPlayer::btPause)->isVisible());
    QVERIFY(!eject->isEnabled());
    // The visible buttons share the full 240 pixels of the player; hidden ones take no room.
    QCOMPARE(play->width() + stop->width() + eject->width(), 240);

    // DoDefault is false here, so Play is not attempted and nothing fails on the unopened player,
    // yet OnPostClick still follows.
    QTest::mouseClick(play, Qt::LeftButton);
    // Has to exist before stop is clicked: that operation fails, and its error is put to the user
    // as a question, which this object answers.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::mouseClick(eject, Qt::LeftButton); // disabled: nothing
    // There is no "post 2", because the failed stop ends the click before OnPostClick, and the
    // disabled eject writes nothing at all.
    QCOMPARE(script.output(), QStringLiteral("click 0\npost 0\nclick 2\n"));
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY2(answers.asked().first().text.contains(QStringLiteral("STOP")), qPrintable(answers.asked().first().text));
}

namespace {
// A sine tone as a 16-bit mono PCM wave file.
void writeTone(const QString &fileName, int milliseconds)
{
    constexpr int rate = 8000;
    // At 8000 samples a second, 2500 milliseconds give 20000 samples, which is 40000 bytes of
    // sound.
    const int samples = rate * milliseconds / 1000;
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    // Wave files are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    // An amplitude of 8000 stays well inside the range of a 16-bit sample, so the conversion
    // cannot overflow.
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    QByteArray wave;
    QDataStream head(&wave, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    head.writeRawData("RIFF", 4);
    // This size leaves out the 8 bytes of the tag and the size field itself: the 44 byte header
    // less 8 is 36, plus the sound, so 40036 for 40000 bytes.
    head << quint32(36 + pcm.size());
    head.writeRawData("WAVEfmt ", 8);
    // In order: the length of this block, 1 for PCM, one channel, the sample rate, the bytes per
    // second, the bytes per sample and the bits per sample. The rate is doubled because a mono
    // sample takes two bytes.
    head << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    head.writeRawData("data", 4);
    head << quint32(pcm.size());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wave + pcm);
}
} // namespace

// Qt Multimedia is mapped only once a player opens a file; a media library that is not there is a
// Chinese error that names its file, and the player stays closed.
void tst_ControlAreas::mediaPlayerNamesAMissingLibrary()
{
    // Linux lists the files mapped into the process here, so a library that has been loaded shows
    // up by name. A list that cannot be read counts as not mapped.
    const auto mapped = [](const char *library) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    };
    // Fails if anything earlier in the process has loaded the library, which is why this test has
    // to run before the others that open a medium.
    QVERIFY(!mapped("libQt6Multimedia"));
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("提示音.wav"));
    writeTone(wav, 500);
    auto *player = new TMediaPlayer(m_form);
    player->SetFileName(wav);
    // Replaces the module path for the first Open only; it has to be set back before the second.
    qiv::widgets::setMediaPlaybackModule(QStringLiteral("/nonexistent/libqiv_mediaplayback.so"));
    try {
        player->Open();
        // Reached only if Open returns without an error; QFAIL then ends the test.
        QFAIL("a missing library was loaded");
    } catch (const EInvalidOperation &e) {
        // Only the beginning is compared, so whatever follows the file name in the message is left
        // open.
        QVERIFY2(e.Message.startsWith(QStringLiteral("无法加载媒体组件“/nonexistent/libqiv_mediaplayback.so”")),
                 qPrintable(e.Message));
    }
    QVERIFY(!player->IsOpen());
    QVERIFY(!qiv::widgets::mediaPlaybackLoaded());
    QVERIFY(!mapped("libQt6Multimedia"));
    qiv::widgets::setMediaPlaybackModule(QStringLiteral(QIV_MEDIAPLAYBACK_MODULE));
    // The same player is used again, which shows that a failed load is not remembered and a later
    // Open can succeed.
    player->Open();
    QVERIFY(player->IsOpen());
    QVERIFY(mapped("libQt6Multimedia"));
}

// A script opens a short sound and plays it: the position moves and the end is notified. Then the
// seeking operations move the position, the play button plays it again from the start (AutoRewind),
// and without AutoRewind playing at the end is over at once.
void tst_ControlAreas::mediaPlayerPlaysASoundToItsEnd()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("提示音.wav"));
    // Long enough to catch the sound halfway and to take two steps of a second without reaching
    // the end.
    writeTone(wav, 2500);
    auto *player = new TMediaPlayer(m_form);
    player->setGeometry(0, 0, 270, 30);
    player->show();
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Ended(Sender: TObject); begin WriteLn('end'); end;\n"
        "begin\n"
        "  Player.FileName := '%1'; Player.Open; Player.OnNotify := @Ended;\n"
        "  Player.Play; WriteLn('playing');\n"
        "end.").arg(wav),
        {{"Player", "TMediaPlayer", player}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The script finishes before any end is reported, so Play starts the sound and returns without
    // waiting for it.
    QCOMPARE(r.output, QStringLiteral("playing\n"));
    QVERIFY(player->IsOpen());
    // The QTRY macros keep the event loop running while they wait, which playback needs in order
    // to go on and report its end.
    QTRY_VERIFY_WITH_TIMEOUT(player->PositionMs() > 0, 10000);
    QVERIFY(player->PositionMs() < 2500);
    QTRY_COMPARE_WITH_TIMEOUT(script.output(), QStringLiteral("end\n"), 20000);
    QVERIFY(!player->IsPlaying());
    // Dividing by 100 accepts lengths from 2500 to 2599, so a player that reports slightly more
    // than the written length still passes.
    QCOMPARE(player->LengthMs() / 100, 25);

    // Seeking: a second per step for sound; the ends of the medium.
    player->Rewind();
    // Each seek is waited for, because the position may change only some time after the call.
    QTRY_COMPARE(player->PositionMs(), qint64(0));
    player->Step();
    QTRY_COMPARE(player->PositionMs(), qint64(1000));
    // Two moves in a row with no wait between them: from 1000 a step to 2000 and back to 1000, so
    // the second has to count on the first having been made.
    player->Step();
    player->Back();
    QTRY_COMPARE(player->PositionMs(), qint64(1000));
    player->Next();
    QTRY_COMPARE(player->PositionMs(), player->LengthMs());
    player->Previous();
    QTRY_COMPARE(player->PositionMs(), qint64(0));

    // The play button at the end plays again from the start, and the end is notified again.
    player->Next();
    QTRY_COMPARE(player->PositionMs(), player->LengthMs());
    QTest::mouseClick(player->button(TMediaPlayer::btPlay), Qt::LeftButton);
    // The sound is 2500 long, so a position below 2000 while playing can only mean that it began
    // again and did not go on from the end.
    QTRY_VERIFY_WITH_TIMEOUT(player->IsPlaying() && player->PositionMs() < 2000, 10000);
    player->Pause();
    QVERIFY(!player->IsPlaying());
    const qint64 paused = player->PositionMs();
    // A pause that did not hold would move the position during these 300 milliseconds.
    QTest::qWait(300);
    QCOMPARE(player->PositionMs(), paused);
    player->Resume();
    QTRY_COMPARE_WITH_TIMEOUT(script.output(), QStringLiteral("end\nend\n"), 20000);

    // Without AutoRewind nothing is left to play at the end.
    player->SetAutoRewind(false);
    player->Next();
    QTRY_COMPARE(player->PositionMs(), player->LengthMs());
    player->Play();
    // Checked without waiting, so the notice has to arrive within Play itself. Three lines for
    // three ends reached also show that seeking, pausing and resuming wrote none.
    QCOMPARE(script.output(), QStringLiteral("end\nend\nend\n"));
    QVERIFY(!player->IsPlaying());

    // Closing the player when it tells of the end, from within its own notice.
    player->SetAutoRewind(true);
    // Replaces the script's handler with one that closes the player while the player is still
    // calling it. AutoRewind is on again so that Play starts from the beginning and reaches a real
    // end.
    player->OnNotify = [player](QObject *) { player->Close(); };
    player->Play();
    QTRY_VERIFY_WITH_TIMEOUT(!player->IsOpen(), 20000);
    QCOMPARE(player->PositionMs(), qint64(0));

    // AutoOpen opens the file when the player first shows; Close closes it.
    auto *second = new TMediaPlayer(m_form);
    second->SetFileName(wav);
    second->SetAutoOpen(true);
    // Setting the file name and AutoOpen opens nothing yet; show() does, and the file is open by
    // the time it returns.
    QVERIFY(!second->IsOpen());
    second->show();
    QVERIFY(second->IsOpen());
    second->Close();
    QVERIFY(!second->IsOpen());
    QCOMPARE(second->PositionMs(), qint64(0));
}

void tst_ControlAreas::mediaPlayerRefusesAFileThatIsNoMedium()
{
    QTemporaryDir dir;
    // The name ends like a sound file but the contents are plain text, so the refusal has to come
    // from the contents.
    const QString text = dir.filePath(QStringLiteral("notes.wav"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("these are words, not sound\n");
    // Closed explicitly so that the text is on disk before the player reads it.
    file.close();
    auto *player = new TMediaPlayer(m_form);
    // Play is tried after the failed Open, to show that the player counts as unopened and has not
    // kept a half-opened medium.
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin Player.FileName := '%1'; "
                                                          "try Player.Open except WriteLn(ExceptionParam) end; "
                                                          "try Player.Play except WriteLn(ExceptionParam) end; end.").arg(text),
                                           {{"Player", "TMediaPlayer", player}});
    QVERIFY2(r.ran, qPrintable(r.report));
    const QStringList lines = r.output.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // The text after the colon is the reason given for the failure and is not fixed here. It has
    // to stay on one line, though, or the count of two lines would fail.
    QVERIFY2(lines[0].startsWith(QStringLiteral("无法打开媒体文件“%1”：").arg(text)), qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("媒体播放器还没有打开媒体文件，不能执行 PLAY"));
    QVERIFY(!player->IsOpen());
}

void tst_ControlAreas::mediaPlayerOpensOnlyAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : qiv::test::kUnreadableKinds)
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A FIFO or a device named as a medium is refused with its reason, by the playback itself and by
// the player a script opens it with: nothing waits on the FIFO (its partner meets no reader) nor
// reads the device.
void tst_ControlAreas::mediaPlayerOpensOnlyAPlainFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // Not const, because plantUnreadable may replace the path.
    QString name = dir.filePath(QStringLiteral("铃声.wav"));
    const std::unique_ptr<qiv::test::FifoPartner> partner = qiv::test::plantUnreadable(name, kind);
    // There is either a partner holding the other end of a FIFO, or the path has become the kind
    // itself, as for a device.
    QVERIFY(partner || name == kind);
    const QString refused = QStringLiteral("它不是普通文件（是管道、设备或套接字）");
    {
        // The playback is tried on its own first: here open() returns the reason as text and
        // throws nothing. release() is called through the arrow, so it is the playback's own
        // method and not that of the unique_ptr, which still deletes the object at the end of the
        // block.
        const std::unique_ptr<MediaPlayback> playback(qiv::widgets::createMediaPlayback(nullptr, m_form));
        QCOMPARE(playback->open(name), refused);
        playback->release();
    }
    auto *player = new TMediaPlayer(m_form);
    const ScriptOutcome r = runWithObjects(
        QStringLiteral("begin Player.FileName := '%1'; try Player.Open except WriteLn(ExceptionParam) end; end.").arg(name),
        {{"Player", "TMediaPlayer", player}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Both values are put in by one arg() call, so a percent sign within the path cannot be taken
    // for the second placeholder.
    QCOMPARE(r.output.trimmed(), QStringLiteral("无法打开媒体文件“%1”：%2").arg(name, refused));
    QVERIFY(!player->IsOpen());
    // Rows without a FIFO have no partner to ask. A count of 0 means that neither attempt opened
    // the FIFO for reading.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

void tst_ControlAreas::pageControlEditorVerbs()
{
    auto *pages = new TPageControles(m_form);
    pages->addSheet(new TTabSheetes);
    pages->addSheet(new TTabSheetes);
    TPageControlesEditor editor(pages);
    // The four verbs have the indexes 0 to 3, so ExecuteVerb(4) must raise the range error. The
    // verbs run in the order new, next, previous, previous, delete, which exercises the moves
    // while there are three pages.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var i: Integer;\n"
        "begin\n"
        "  for i := 0 to Editor.GetVerbCount - 1 do Write(Editor.GetVerb(i), ';'); WriteLn('');\n"
        "  Editor.ExecuteVerb(0); Editor.ExecuteVerb(2); Editor.ExecuteVerb(3); Editor.ExecuteVerb(3);\n"
        "  Editor.ExecuteVerb(1);\n"
        "  try Editor.ExecuteVerb(4) except WriteLn(ExceptionParam) end;\n"
        "end."),
        {{"Editor", "TPageControlesEditor", &editor}, {"Pages", "TPageControles", pages}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("New page;delete page;next page;prev page;\nList index out of bounds (4)\n"));
    // Two pages plus the new one make 3, and one deletion leaves 2. The page left at index 1 is
    // the new one, with the caption it was given on creation, so the deletion took one of the
    // first two.
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(pages->tabText(1), QStringLiteral("tbSheetes3"));
}

void tst_ControlAreas::applicationObject()
{
    TApplication app;
    app.setMainForm(m_form);
    qiv::ui::ScriptedAnswers answers;
    // The answer is registered before the script runs, under the name by which the message box
    // asks its question.
    answers.answer(QStringLiteral("script.Application.MessageBox"), qiv::ui::IDNO);
    // The flags 4 + 32 + 256 ask for Yes and No, a question icon and the second button as default,
    // and the result 7 is No. Setting Hint twice to the same text must call OnHint once.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "procedure Hinted(Sender: TObject); begin WriteLn('hint ', Application.Hint); end;\n"
        "procedure Minimized(Sender: TObject); begin WriteLn('minimized'); end;\n"
        "begin\n"
        "  Application.Title := '进销存'; WriteLn(Application.Title);\n"
        "  Application.OnHint := @Hinted; Application.Hint := '提示'; Application.Hint := '提示';\n"
        "  WriteLn(Application.MainForm = Form, Application.MessageBox('保存吗？', '请求确认', 4 + 32 + 256) = 7);\n"
        "  Application.OnMinimize := @Minimized; Application.Minimize;\n"
        "  Application.HintPause := 800; WriteLn(Application.HintPause, Application.Terminated);\n"
        "end."),
        {{"Application", "TApplication", &app}, {"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("进销存\nhint 提示\nTRUETRUE\nminimized\n800FALSE\n"));
    QCOMPARE(answers.asked().size(), 1);
    // The recorded question shows how the flags were taken apart: two buttons, with No as the
    // default because it is the second.
    const qiv::ui::Question &q = answers.asked().first();
    QCOMPARE(q.text, QStringLiteral("保存吗？"));
    QCOMPARE(q.buttons, (QList<int>{qiv::ui::IDYES, qiv::ui::IDNO}));
    QCOMPARE(q.defaultButton, int(qiv::ui::IDNO));
    QCOMPARE(q.icon, qiv::ui::Icon::Question);
}

void tst_ControlAreas::actionRunsWhenItsButtonIsClicked()
{
    auto *button = new TButton(m_form);
    button->setGeometry(10, 10, 80, 25);
    button->show();
    auto *label = new TLabel(m_form);
    LiveScript script;
    // Execute runs the handler once inside the script, and the click below runs it a second time,
    // which is why the caption ends up with the word twice. The action is owned by the form and
    // the LiveScript stays alive, so both still exist when the button is clicked.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var A: TBasicAction;\n"
        "procedure Run(Sender: TObject); begin Label1.Caption := Label1.Caption + '执行'; end;\n"
        "begin\n"
        "  A := TBasicAction.Create(Form); A.OnExecute := @Run; Button1.Action := A;\n"
        "  WriteLn(Button1.Action = A, A.Execute);\n"
        "end."),
        {{"Form", "TForm", m_form}, {"Button1", "TButton", button}, {"Label1", "TLabel", label}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUETRUE\n"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("执行执行"));
}

void tst_ControlAreas::constraintsLimitTheSize()
{
    auto *edit = new TEdit(m_form);
    auto *other = new TEdit(m_form);
    // Set from C++ before the run, so the script meets limits that it did not make itself.
    TSizeConstraints::of(edit)->SetMaxWidth(50);
    TSizeConstraints::of(edit)->SetMinHeight(30);
    // A width of 200 is cut to 50 and a height of 10 raised to 30. Assigning Constraints copies
    // the limits to the second edit, and OnChange fires once for the whole assignment, not once
    // for each limit.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var N: Integer;\n"
        "procedure Changed(Sender: TObject); begin N := N + 1; end;\n"
        "begin\n"
        "  Edit1.Width := 200; Edit1.Height := 10; WriteLn(Edit1.Width, ' ', Edit1.Height);\n"
        "  Edit2.Constraints.OnChange := @Changed; Edit2.Constraints := Edit1.Constraints;\n"
        "  Edit2.Width := 300; WriteLn(Edit2.Width, ' ', N);\n"
        "end."),
        {{"Edit1", "TEdit", edit}, {"Edit2", "TEdit", other}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("50 30\n50 1\n"));
    // The limit is also set on the Qt widget, so a resize that does not come from a script meets
    // it too.
    QCOMPARE(other->maximumWidth(), 50);
}

void tst_ControlAreas::alignAndAnchorsFollowTheParent()
{
    auto *top = new TEdit(m_form);
    auto *memo = new TMemo(m_form);
    auto *button = new TButton(m_form);
    // Leaves 20 pixels to the right edge of the form and 25 to the bottom. The anchors have to
    // keep these distances.
    button->setGeometry(300, 250, 80, 25);
    for (QWidget *w : {static_cast<QWidget *>(top), static_cast<QWidget *>(memo), static_cast<QWidget *>(button)})
        w->show();
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  Top1.Height := 24; Top1.Align := alTop; Memo1.Align := alClient;\n"
        "  Button1.Anchors := [akRight, akBottom];\n"
        "  WriteLn(Memo1.Top, ' ', Memo1.Height, ' ', Top1.Width, ' ', Memo1.Align = alClient, akRight in Button1.Anchors);\n"
        "end."),
        {{"Top1", "TEdit", top}, {"Memo1", "TMemo", memo}, {"Button1", "TButton", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The edit on top takes 24 of the 300 pixels and leaves 276 to the memo.
    QCOMPARE(r.output, QStringLiteral("24 276 400 TRUETRUE\n"));
    m_form->resize(450, 340);
    QApplication::processEvents();
    QCOMPARE(memo->geometry(), QRect(0, 24, 450, 316));
    QCOMPARE(top->width(), 450);
    // With the distances kept, x is 450 - 20 - 80 = 350 and y is 340 - 25 - 25 = 290.
    QCOMPARE(button->pos(), QPoint(350, 290));
}

// Scripts make a control with its owner, align it and give it its parent afterwards; it then
// takes its side of the parent, and of the next parent it moves to.
void tst_ControlAreas::alignSetBeforeTheParentTakesEffectOnIt()
{
    auto *box = new TGroupBox(m_form);
    box->setGeometry(0, 0, 200, 120);
    box->show();
    // Align is set while the bar has an owner but no parent, so there is nothing to align to until
    // Parent is assigned. It must then reach the bottom of the form at 300 and its full width of
    // 400.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var S: TStatusBar;\n"
        "begin\n"
        "  S := TStatusBar.Create(Form1);\n"
        "  S.Name := 'Bar1'; S.Align := alBottom;\n"
        "  S.Parent := Form1;\n"
        "  WriteLn(S.Top + S.Height, ' ', S.Width);\n"
        "  S.Parent := Box1;\n"
        "end."),
        {{"Form1", "TForm", m_form}, {"Box1", "TGroupBox", box}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("300 400\n"));
    // The bar exists only as a variable of the script, so it is looked up by the name the script
    // gave it. The search goes through all levels and finds it inside the group box.
    auto *bar = m_form->findChild<QWidget *>(QStringLiteral("Bar1"));
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget(), box);
    QCOMPARE(bar->geometry().bottom(), box->contentsRect().bottom());
    // Shows that the bar keeps following its second parent, and was not merely placed there once.
    box->resize(260, 150);
    QApplication::processEvents();
    QCOMPARE(bar->geometry().bottom(), box->contentsRect().bottom());
    QCOMPARE(bar->width(), box->contentsRect().width());
}

void tst_ControlAreas::dockAndFloat()
{
    auto *site = new TGroupBox(m_form);
    site->setGeometry(200, 0, 150, 150);
    auto *edit = new TEdit(m_form);
    site->show();
    edit->show();
    // Docking puts the edit into the group box as its only client. ManualFloat takes it out again,
    // which must clear HostDockSite and bring the client count back to 0.
    const ScriptOutcome r = runWithObjects(kRect + QStringLiteral(
        "begin\n"
        "  Edit1.Dock(Site, R(5, 20, 105, 44));\n"
        "  WriteLn(Edit1.HostDockSite = Site, Site.DockClientCount, Site.DockClients[0] = Edit1, Edit1.Floating);\n"
        "  WriteLn(Edit1.ManualFloat(R(300, 300, 400, 330)), Edit1.Floating, Edit1.HostDockSite = nil, Site.DockClientCount);\n"
        "end."),
        {{"Site", "TGroupBox", site}, {"Edit1", "TEdit", edit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE1TRUEFALSE\nTRUETRUETRUE0\n"));
    QVERIFY(edit->isWindow());
    // The floating rectangle runs from 300 to 400 and from 300 to 330, so the edit is 100 by 30.
    QCOMPARE(edit->size(), QSize(100, 30));
    // The edit is now a window of its own, so it is deleted here and not left to the form.
    delete edit;
}

// Each row frees an object and then calls a method on the variable that still refers to it. This
// must end in a script error and not in a crash of the process.
void tst_ControlAreas::freedObjectsAreScriptErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("pointer list") << "var L: TList; begin L := TList.Create; L.Free; L.Add(nil); end.";
    QTest::newRow("parser") << "var M: TMemoryStream; P: TParser; begin M := TMemoryStream.Create; "
                               "P := TParser.Create(M); P.Free; P.NextToken; end.";
    QTest::newRow("action") << "var A: TBasicAction; begin A := TBasicAction.Create(nil); A.Free; A.Execute; end.";
    QTest::newRow("canvas") << "var C: TCanvas; begin C := TCanvas.Create; C.Free; C.MoveTo(1, 1); end.";
    QTest::newRow("command") << "var C: TADOCommand; begin C := TADOCommand.Create(nil); C.Free; C.Cancel; end.";
}

void tst_ControlAreas::freedObjectsAreScriptErrors()
{
    QFETCH(QString, script);
    const ScriptOutcome r = runScript(script);
    // Compiling is checked separately, so that a script rejected by the compiler cannot pass for
    // the expected failure at run time.
    QVERIFY2(r.compiled, qPrintable(r.report));
    QVERIFY(!r.ran);
    QVERIFY(!r.report.isEmpty());
}

// Creates the QApplication that the widgets need and runs the private slots. The moc output is
// included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(tst_ControlAreas)
#include "tst_ControlAreas.moc"
