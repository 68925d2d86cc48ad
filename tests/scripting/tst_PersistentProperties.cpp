/*
 * Assigns fonts, glyphs, pictures and hint lists from Pascal scripts and checks that the control
 * takes over the values. init() makes a form for each run of a test and cleanup() deletes it with
 * the controls on it. Where a test covers several control classes, its table holds a factory for
 * each. The font and glyph tests also keep a pointer from before the script, to prove that the
 * control's own object was filled and not replaced. Nil is an error for a font or hints but
 * empties a glyph.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/vcl/ClassRegistry.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <functional>

// The objects a control owns and publishes (its Font, a button's Glyph, a Picture, a navigator's
// Hints) as scripts assign them: what is given is copied into the control's own object.
class tst_PersistentProperties : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fontIsCopiedIn_data();
    void fontIsCopiedIn();
    void fontTakenFromItselfStays();
    void nilOrAnotherKindIsRefused_data();
    void nilOrAnotherKindIsRefused();
    void glyphIsCopiedInAndNilEmptiesIt_data();
    void glyphIsCopiedInAndNilEmptiesIt();
    void pictureTakesABitmap();
    void navigatorHintsAreAStringList();

private:
    // Parent of the controls the tests make, so deleting it frees them too.
    TForm *m_form = nullptr;
};

void tst_PersistentProperties::initTestCase()
{
    // Runs once for the class, while init() and cleanup() run again for every data row.
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_PersistentProperties::init()
{
    // The form is never shown, as the tests here read properties and not painted pixels.
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
}

void tst_PersistentProperties::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

using MakeControl = std::function<QWidget *(QWidget *parent)>;
// Lets a test table store the factory in a column and QFETCH read it back. The macro has to stand
// at namespace scope, before the first use of the type in addColumn.
Q_DECLARE_METATYPE(MakeControl)

void tst_PersistentProperties::fontIsCopiedIn_data()
{
    // The rows hold factories and not controls because Qt Test calls a _data function before
    // init(), when the form that will be the parent does not exist yet. The cls column is the
    // class name under which the script sees the control.
    QTest::addColumn<QByteArray>("cls");
    QTest::addColumn<MakeControl>("make");
    QTest::newRow("edit") << QByteArray("TEdit") << MakeControl([](QWidget *p) { return new TEdit(p); });
    QTest::newRow("label") << QByteArray("TLabel") << MakeControl([](QWidget *p) { return new TLabel(p); });
    QTest::newRow("button") << QByteArray("TButton") << MakeControl([](QWidget *p) { return new TButton(p); });
    QTest::newRow("skinned button") << QByteArray("TSeSkinButton") << MakeControl([](QWidget *p) { return new TSeSkinButton(p); });
    QTest::newRow("skinned edit") << QByteArray("TSeSkinEdit") << MakeControl([](QWidget *p) { return new TSeSkinEdit(p); });
}

// The form's font goes into the control's own font object, which stays the control's.
void tst_PersistentProperties::fontIsCopiedIn()
{
    QFETCH(QByteArray, cls);
    QFETCH(MakeControl, make);
    QWidget *control = make(m_form);
    // Taken before the script runs, for the identity check further down. The property system is
    // used because the classes in the table are handled here as plain QWidget pointers.
    TFont *own = control->property("Font").value<TFont *>();
    QVERIFY(own);
    m_form->Font()->SetName(QStringLiteral("黑体"));
    m_form->Font()->SetSize(15);
    m_form->Font()->SetColor(0xFF);
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin X.Font := F.Font; WriteLn(X.Font.Name, ' ', X.Font.Size); end."),
                                           {{"X", cls, control}, {"F", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("黑体 15\n"));
    // The same pointer as before: an assignment that swapped in the form's font object would print
    // the right name and size but fail here.
    QCOMPARE(control->property("Font").value<TFont *>(), own);
    QCOMPARE(own->Name(), QStringLiteral("黑体"));
    QCOMPARE(own->Size(), 15);
    QCOMPARE(own->Color(), 0xFF);
    // The Qt font must follow as well, so filling the font object has to reach the widget and not
    // only the stored values.
    QCOMPARE(control->font().family(), QStringLiteral("黑体"));
}

void tst_PersistentProperties::fontTakenFromItselfStays()
{
    auto *edit = new TEdit(m_form);
    edit->Font()->SetSize(13);
    // Source and target are one object here, so a copy that reset the target before reading the
    // source would lose the 13.
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin E.Font := E.Font; WriteLn(E.Font.Size); end."), {{"E", "TEdit", edit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("13\n"));
}

void tst_PersistentProperties::nilOrAnotherKindIsRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("report");
    QTest::newRow("nil font") << "E.Font := nil" << "Cannot assign a nil to a TFont";
    QTest::newRow("nil hints") << "N.Hints := nil" << "Cannot assign a nil to a TStringList";
    // The cast gets the bitmap past the script compiler's type check, so the refusal has to come
    // at run time.
    QTest::newRow("bitmap as a font") << "E.Font := TFont(TBitmap.Create)" << "Cannot assign a TBitmap to a TFont";
}

// What the platform refuses is a script error in its words, and the control keeps what it had.
void tst_PersistentProperties::nilOrAnotherKindIsRefused()
{
    QFETCH(QString, statement);
    QFETCH(QString, report);
    auto *edit = new TEdit(m_form);
    // Known starting values, so the end of the test can tell whether a refused assignment changed
    // anything.
    edit->Font()->SetSize(11);
    auto *navigator = new TSeSkinNavigator(m_form);
    navigator->SetHints({QStringLiteral("第一条")});
    // Both objects are bound for every row, though a statement touches only one of them; this lets
    // one body serve the whole table.
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin %1; end.").arg(statement),
                                           {{"E", "TEdit", edit}, {"N", "TSeSkinNavigator", navigator}});
    // Compiled but not run to the end: the statement is valid to the compiler and the error is
    // raised by the assignment itself.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    // The report may carry more than the message, so only containment is checked.
    QVERIFY2(r.report.contains(report), qPrintable(r.report));
    QCOMPARE(edit->Font()->Size(), 11);
    QCOMPARE(navigator->Hints(), QStringList{QStringLiteral("第一条")});
}

void tst_PersistentProperties::glyphIsCopiedInAndNilEmptiesIt_data()
{
    QTest::addColumn<QByteArray>("cls");
    QTest::addColumn<MakeControl>("make");
    QTest::newRow("skinned button") << QByteArray("TSeSkinButton") << MakeControl([](QWidget *p) { return new TSeSkinButton(p); });
    QTest::newRow("skinned speed button") << QByteArray("TSeSkinSpeedButton")
                                          << MakeControl([](QWidget *p) { return new TSeSkinSpeedButton(p); });
}

void tst_PersistentProperties::glyphIsCopiedInAndNilEmptiesIt()
{
    QFETCH(QByteArray, cls);
    QFETCH(MakeControl, make);
    QWidget *button = make(m_form);
    // Read as a plain QObject because the glyph's class differs between the button classes.
    QObject *glyph = button->property("Glyph").value<QObject *>();
    QVERIFY(glyph);
    // Tries TBitmap first and takes anything else for a TSpeedButtonGlyph without a check. That
    // holds for the rows above; a button with a third kind of glyph needs its own branch.
    const auto glyphSize = [glyph]() -> QSize {
        if (auto *bitmap = qobject_cast<TBitmap *>(glyph))
            return bitmap->toImage().size();
        return static_cast<TSpeedButtonGlyph *>(glyph)->image().size();
    };
    LiveScript script;
    // Bm is freed inside the script, so the size read afterwards can only come from the button's
    // own copy. Width and height differ so that a swap would show.
    ScriptOutcome r = script.run(QStringLiteral("var Bm: TBitmap;\n"
                                                "begin Bm := TBitmap.Create; Bm.Width := 16; Bm.Height := 12; B.Glyph := Bm; Bm.Free; end."),
                                 {{"B", cls, button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(button->property("Glyph").value<QObject *>(), glyph);
    QCOMPARE(glyphSize(), QSize(16, 12));
    // Nil clears the content and keeps the object: glyphSize() reads through the same pointer
    // again, so the glyph must still exist.
    r = script.run(QStringLiteral("begin B.Glyph := nil; end."), {{"B", cls, button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY(glyphSize().isEmpty());
}

void tst_PersistentProperties::pictureTakesABitmap()
{
    auto *image = new TImage(m_form);
    // The cast only satisfies the type of the Picture property; the object handed over is still a
    // bitmap. The width is printed while Bm exists, and the height is read from C++ after Bm was
    // freed.
    const ScriptOutcome r = runWithObjects(QStringLiteral("var Bm: TBitmap;\n"
                                                          "begin Bm := TBitmap.Create; Bm.Width := 20; Bm.Height := 10;\n"
                                                          "  I.Picture := TPicture(Bm); WriteLn(I.Picture.Width); Bm.Free; end."),
                                           {{"I", "TImage", image}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("20\n"));
    QCOMPARE(image->Picture()->Height(), 10);
}

// The navigator's hints are a string list that reads and changes the navigator's own hints, and a
// list assigned to them is copied in.
void tst_PersistentProperties::navigatorHintsAreAStringList()
{
    auto *navigator = new TSeSkinNavigator(m_form);
    // The count of 1 shows that the list starts empty and that Add reaches the navigator.
    // Assigning L replaces that first hint instead of adding to it, and L is freed before Text is
    // read.
    const ScriptOutcome r = runWithObjects(
        QStringLiteral("var L: TStringList;\n"
                       "begin\n"
                       "  N.Hints.Add('到第一条'); WriteLn(N.Hints.Count, ' ', N.Hints.Strings[0]);\n"
                       "  L := TStringList.Create; L.Add('首'); L.Add('上');\n"
                       "  N.Hints := L; L.Free; WriteLn(N.Hints.Text);\n"
                       "end."),
        {{"N", "TSeSkinNavigator", navigator}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Text ends each item with CR LF, and WriteLn adds its own line feed, hence the extra \n at
    // the end.
    QCOMPARE(r.output, QStringLiteral("1 到第一条\n首\r\n上\r\n\n"));
    QCOMPARE(navigator->Hints(), (QStringList{QStringLiteral("首"), QStringLiteral("上")}));
    // Hints go to the buttons by position: the second one becomes the tool tip of nbPrior.
    QCOMPARE(navigator->button(TSeSkinNavigator::nbPrior)->toolTip(), QStringLiteral("上"));
}

QTEST_MAIN(tst_PersistentProperties)
#include "tst_PersistentProperties.moc"
