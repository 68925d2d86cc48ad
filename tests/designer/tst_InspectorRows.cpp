/*
 * Drives a property inspector's view and row model against a designed form, and checks what each
 * kind of property shows, accepts and refuses. A small control supplies properties of many kinds;
 * its fields are often written directly, after which the model must be refreshed before its texts
 * are read. Edits go in either through simulated mouse and keyboard events on the view or straight
 * through the model's commit call, and results are read back from both the control and the row.
 * Refused input is detected through a process-wide beep counter, so the tests compare differences,
 * not totals. The later tests leave the rows and exercise the property editor table and the data
 * set and font editors, with modal dialogs answered by callbacks installed beforehand.
 */
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/inspector/PropertyEditorTable.h"
#include "designer/inspector/TListScreen.h"

#include "tests/core/ModalDriver_helper.h"

#include "controls/ControlClasses.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/skin/TSeSkinForm.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TGraphic.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/TStrings.h"

#include <QtTest/QTest>
#include <QtCore/QScopeGuard>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLineEdit>

// A control with a property of every kind the rows show.
class TRowBox : public QWidget
{
    Q_OBJECT
public:
    // Each member is its own bit, so a set is the OR of its members: left and top give 1 | 2 = 3,
    // and adding right gives 7. The declaration order is also the order of the element rows when
    // the set is expanded.
    enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
    Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
    Q_FLAG(TAnchors)
    enum TAlign { alNone, alTop, alBottom, alClient };
    // Declaration order matters: a double click steps to the next member and wraps from alClient
    // back to alNone, and the pick list shows the names in this order.
    Q_ENUM(TAlign)

private:
    // MEMBER properties read and write the field itself and none here has a NOTIFY signal, so
    // nothing announces a direct assignment to a field. Font has no WRITE: its row can change the
    // font object but cannot swap the pointer.
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(TAnchors Anchors READ anchors WRITE setAnchors)
    Q_PROPERTY(TAlign Align MEMBER Align)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(TFont *Font READ font)
    Q_PROPERTY(TDataSource *DataSource MEMBER DataSource)
    Q_PROPERTY(QString DataField MEMBER DataField)
    Q_PROPERTY(QStringList Lines MEMBER Lines)
    Q_PROPERTY(int Color MEMBER Color)

public:
    // The font is created with the control, so the Font property has an object to expand from the
    // start. Q_INVOKABLE makes the constructor reachable through the meta-object.
    Q_INVOKABLE explicit TRowBox(QWidget *parent = nullptr) : QWidget(parent), m_font(new TFont(this)) {}
    TAnchors anchors() const { return Anchors; }
    void setAnchors(TAnchors value) { Anchors = value; }
    TFont *font() const { return m_font; }

    int Width = 100;
    // The explicit TAnchors on the first operand is needed: the flag operators are declared only
    // after the class, so a plain akLeft | akTop would be an int here, which does not convert to
    // the flags type.
    TAnchors Anchors = TAnchors(akLeft) | akTop;
    TAlign Align = alNone;
    bool Enabled = true;
    double Ratio = 0;
    QString Caption;
    TDataSource *DataSource = nullptr;
    QString DataField;
    QStringList Lines;
    // The literal does not fit a signed int, so it is cast; the stored number is negative, and
    // code that compares or prints it must expect that.
    int Color = int(0x8000000F); // clBtnFace

private:
    TFont *m_font;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TRowBox::TAnchors)

// The in-place line editor open in the view now (closed ones are freed first).
QLineEdit *openLineEditor(QWidget *view)
{
    // An editor closed with deleteLater stays a child of the view until its deferred delete event
    // is delivered. Delivering those events first keeps the search below from finding an editor
    // that is already finished.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hidden line edits are skipped, and the first visible one wins, so the result is meaningful
    // while at most one is open. Callers must check for null, which means that no editor is open.
    for (QLineEdit *line : view->findChildren<QLineEdit *>()) {
        if (line->isVisible())
            return line;
    }
    return nullptr;
}

class tst_InspectorRows : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and also around each data
    // row, so every row starts from a fresh control with its default values.
    void init();
    void cleanup();
    void valueTexts_data();
    void valueTexts();
    void coloursShowAndTakeTheirNames_data();
    void coloursShowAndTakeTheirNames();
    void lettersInAnIntegerRowAreRefused();
    void typedValuesFollowTheKind_data();
    void typedValuesFollowTheKind();
    void setExpandsIntoElementsThatToggle();
    void fontExpandsAndCollapses();
    void gridFontsAndOptionsShowAndOptionsToggle();
    void skinEngineValueTakesTheSkinFormsEngine();
    void enumerationDoubleClickStepsAndWraps();
    void fieldDropDownNeedsADataSource();
    void pickListShowsSixRowsAndEscChangesNothing();
    void pickListIsAsHighAsItsChoices_data();
    void pickListIsAsHighAsItsChoices();
    void valueDoubleClickRunsTheRowAction_data();
    void valueDoubleClickRunsTheRowAction();
    void editorTableFindsByClassAndReplaces();
    void inactiveDataSetIsNotOpenedWithoutYes();
    void fontEditorShowsTheChoiceAndCancelPutsItBack();
    void fontEditorCancelKeepsWhatApplyApplied();

private:
    QModelIndex valueIndex(const QString &name) const;
    void clickValue(const QString &name);

    // The form owns the box and whatever else a test creates with the form as parent. The view has
    // no parent and is deleted separately.
    QWidget *m_form = nullptr;
    TRowBox *m_box = nullptr;
    InspectorPropertyView *m_view = nullptr;
};

// Builds the fixture: the model is told the form first and then the object to show. Waiting for
// exposure matters because the tests click at positions taken from visualRect, which need a
// laid-out, visible view. The form itself is never shown here.
void tst_InspectorRows::init()
{
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_box = new TRowBox(m_form);
    m_box->setObjectName(QStringLiteral("Box1"));
    m_view = new InspectorPropertyView;
    m_view->resize(400, 500);
    m_view->rowModel()->setDesignedForm(m_form);
    m_view->rowModel()->setObject(m_box);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

// The view goes first, while the form and the box its model was given still exist; deleting the
// form then frees the box with it. This also runs after a failed check, so tests need no teardown
// of their own for children of the form.
void tst_InspectorRows::cleanup()
{
    delete m_view;
    delete m_form;
}

// Looks the row up by property name each time, so callers do not depend on row numbers. The index
// returned is in the value column, as its data is the value's text; tests that expand a row take
// the column 0 index of the same row instead.
QModelIndex tst_InspectorRows::valueIndex(const QString &name) const
{
    return m_view->rowModel()->indexOfProperty(name);
}

// Scrolls before asking for the rectangle, because a row outside the visible part has a rectangle
// outside the viewport and the click would miss it. For a typed row such as Width the click opens
// the line editor that openLineEditor then finds.
void tst_InspectorRows::clickValue(const QString &name)
{
    const QModelIndex at = valueIndex(name);
    m_view->scrollTo(at);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(at).center());
}

// The tag is more than a label here: the test compares it to decide which preparation a row needs,
// so renaming "empty set", "named reference" or "cut to 75" silently drops that preparation.
void tst_InspectorRows::valueTexts_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty set") << "Anchors" << "[]";
    QTest::newRow("set") << "Anchors" << "[akLeft,akTop]";
    // A null reference shows the class name of the property, while a set one shows the object's
    // name, as the next row expects.
    QTest::newRow("nil reference") << "DataSource" << "TDataSource";
    QTest::newRow("named reference") << "DataSource" << "DataSource1";
    QTest::newRow("font") << "Font" << "TFont";
    QTest::newRow("string list") << "Lines" << "TStrings";
    QTest::newRow("cut to 75") << "Caption" << QString(75, QLatin1Char('x'));
    // 1234.5678 is shown as 1,234.6, padded to ten decimals and with a grouping comma. The text
    // therefore holds fewer digits than the property does.
    QTest::newRow("float") << "Ratio" << "1,234.6000000000";
    QTest::newRow("boolean") << "Enabled" << "True";
    QTest::newRow("integer") << "Width" << "-5";
    QTest::newRow("enumeration") << "Align" << "alClient";
}

void tst_InspectorRows::valueTexts()
{
    QFETCH(QString, property);
    QFETCH(QString, expected);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // The "set" row relies on the default anchors, so only the empty case has to change the field.
    if (tag == QLatin1String("empty set"))
        m_box->Anchors = {};
    if (tag == QLatin1String("named reference")) {
        m_box->DataSource = new TDataSource(m_form);
        m_box->DataSource->setObjectName(QStringLiteral("DataSource1"));
    }
    if (tag == QLatin1String("cut to 75"))
        m_box->Caption = QString(100, QLatin1Char('x'));
    // These values are set for every data row, which does no harm because each row compares a
    // single property.
    m_box->Ratio = 1234.5678;
    m_box->Width = -5;
    m_box->Align = TRowBox::alClient;
    // The fields were assigned behind the model's back, so it must reread them before the text is
    // compared.
    m_view->rowModel()->refresh();
    QCOMPARE(valueIndex(property).data().toString(), expected);
}

// Types into a real line editor, first something that is not a number and then a number. The
// refusal must leave the property at 100 and beep once; the accepted 240 must add no further beep.
void tst_InspectorRows::lettersInAnIntegerRowAreRefused()
{
    // The counter keeps running across tests, so its starting value is taken here and only the
    // increase is checked.
    const int beeps = qiv::controls::beepCount();
    clickValue(QStringLiteral("Width"));
    auto *editor = openLineEditor(m_view);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("100"));
    // Selecting everything makes the typed keys replace the old text; without it the 100 would
    // remain and the letters would be added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits an editor's Return later
    QCOMPARE(m_box->Width, 100);
    QCOMPARE(qiv::controls::beepCount(), beeps + 1);
    QCOMPARE(valueIndex(QStringLiteral("Width")).data().toString(), QStringLiteral("100"));

    // Moving to another row and back opens the Width editor anew, so the check below proves that a
    // new editor starts from the stored 100 and not from the refused letters.
    clickValue(QStringLiteral("Caption"));
    clickValue(QStringLiteral("Width"));
    editor = openLineEditor(m_view);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("100"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("240"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_box->Width, 240);
    QCOMPARE(qiv::controls::beepCount(), beeps + 1);
}

// The taken column also decides the expected beep: a refused text beeps once, an accepted one not
// at all. Refused rows expect the default to survive, such as 100 for Width or alNone for Align.
void tst_InspectorRows::typedValuesFollowTheKind_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer") << "Width" << "77" << true << "77";
    // Emptiness is judged by kind: an integer row refuses an empty text, whereas a string row
    // takes it as a value.
    QTest::newRow("empty integer") << "Width" << "" << false << "100";
    // Member names match in any case, but the row shows the declared spelling afterwards, so ALTOP
    // comes back as alTop.
    QTest::newRow("enumeration any case") << "Align" << "ALTOP" << true << "alTop";
    QTest::newRow("unknown member") << "Align" << "alMiddle" << false << "alNone";
    QTest::newRow("float") << "Ratio" << "2.5" << true << "2.5000000000";
    QTest::newRow("float letters") << "Ratio" << "x" << false << "0.0000000000";
    QTest::newRow("empty string") << "Caption" << "" << true << "";
    QTest::newRow("chinese string") << "Caption" << "商品名称" << true << "商品名称";
}

// Commits through the model without opening an editor, so this covers the conversion rules apart
// from the view's key handling.
void tst_InspectorRows::typedValuesFollowTheKind()
{
    QFETCH(QString, property);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    // The caption starts non-empty so that the empty string row proves a change; from an empty
    // caption, an ignored commit would look the same as an accepted one.
    m_box->Caption = QStringLiteral("旧");
    const int beeps = qiv::controls::beepCount();
    m_view->rowModel()->refresh();
    QCOMPARE(m_view->rowModel()->commitText(valueIndex(property), text), taken);
    QCOMPARE(valueIndex(property).data().toString(), shown);
    QCOMPARE(qiv::controls::beepCount(), beeps + (taken ? 0 : 1));
}

// Colours hold blue in the high byte and red in the low one, so 0x0000FF is clRed and typing 255
// gives clRed too. A value without a name shows in decimal: 0x302010 is 3153936, and the typed
// hexadecimal $00102030 reads back as 1056816. A bare "red" is refused, as the names carry their
// cl prefix.
void tst_InspectorRows::coloursShowAndTakeTheirNames_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("after");
    QTest::newRow("system colour, a name typed") << int(0x8000000F) << "clBtnFace" << "clRed" << true << "clRed";
    QTest::newRow("any case") << 0x0000FF << "clRed" << "CLWINDOW" << true << "clWindow";
    // The same system colour is also recognised with FF in its top byte: 0xFF000005 shows as
    // clWindow.
    QTest::newRow("system colour of the later form") << int(0xFF000005) << "clWindow" << "clRed" << true << "clRed";
    QTest::newRow("decimal of a named colour") << 0 << "clBlack" << "255" << true << "clRed";
    QTest::newRow("no name: decimal") << 0x302010 << "3153936" << "$00102030" << true << "1056816";
    QTest::newRow("not a colour") << 0xFFFFFF << "clWhite" << "red" << false << "clWhite";
}

void tst_InspectorRows::coloursShowAndTakeTheirNames()
{
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, after);
    m_box->Color = value;
    m_view->rowModel()->refresh();
    QCOMPARE(valueIndex(QStringLiteral("Color")).data().toString(), shown);
    // Taken after the shown text is checked and right before the commit, so the difference belongs
    // to that one commit.
    const int beeps = qiv::controls::beepCount();
    QCOMPARE(m_view->rowModel()->commitText(valueIndex(QStringLiteral("Color")), typed), taken);
    QCOMPARE(valueIndex(QStringLiteral("Color")).data().toString(), after);
    QCOMPARE(qiv::controls::beepCount(), beeps + (taken ? 0 : 1));
    // Checks the round trip: the text now shown must parse back to exactly the number stored in
    // the control, whether it is a name or a decimal.
    if (taken)
        QCOMPARE(qiv::controls::colorFromText(after), std::optional<int>(m_box->Color));
}

// Double-clicking the set opens one True/False row per member, and double-clicking such a row
// flips its bit in the control. The parent's bracketed text must follow the change.
void tst_InspectorRows::setExpandsIntoElementsThatToggle()
{
    InspectorRowModel *model = m_view->rowModel();
    // Child rows hang under column 0, so expanding, counting and reaching elements all use this
    // index and not the value index.
    const QModelIndex anchors = model->index(valueIndex(QStringLiteral("Anchors")).row(), 0);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(anchors).center());
    QVERIFY(m_view->isExpanded(anchors));
    QCOMPARE(model->rowCount(anchors), 4);
    // Element 2 is akRight, the third member declared. The index is used again after the toggle,
    // so the element rows must stay in place when the set's value changes.
    const QModelIndex right = model->index(2, InspectorRowModel::ValueColumn, anchors);
    QCOMPARE(model->index(2, 0, anchors).data().toString(), QStringLiteral("akRight"));
    QCOMPARE(right.data().toString(), QStringLiteral("False"));
    QCOMPARE(model->index(0, InspectorRowModel::ValueColumn, anchors).data().toString(), QStringLiteral("True"));
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(right).center());
    // The box started with left and top, so the flip gives 1 | 2 | 4 = 7 and keeps the bits
    // already set.
    QCOMPARE(int(m_box->Anchors), int(TRowBox::akLeft | TRowBox::akTop | TRowBox::akRight));
    QCOMPARE(right.data().toString(), QStringLiteral("True"));
    QCOMPARE(valueIndex(QStringLiteral("Anchors")).data().toString(), QStringLiteral("[akLeft,akTop,akRight]"));
    // An element row takes no typing.
    const int beeps = qiv::controls::beepCount();
    QVERIFY(!model->commitText(right, QStringLiteral("False")) || right.data().toString() == QStringLiteral("False"));
    QCOMPARE(qiv::controls::beepCount(), beeps + 1);
}

// Repeats the set checks on a real grid, whose options are a container with contains() instead of
// bit flags. The rows must behave the same for both forms.
void tst_InspectorRows::gridFontsAndOptionsShowAndOptionsToggle()
{
    qiv::vcl::ClassRegistry registry;
    qiv::controls::registerControlClasses(registry);
    auto *grid = new TQivDBGrid(m_form);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // dgIndicator is left out on purpose for the test below, which switches it on by double click.
    grid->SetOptions({dgEditing, dgTitles, dgRowLines});
    InspectorRowModel *model = m_view->rowModel();
    model->setObject(grid);
    QCOMPARE(valueIndex(QStringLiteral("Font")).data().toString(), QStringLiteral("TFont"));
    QCOMPARE(valueIndex(QStringLiteral("TitleFont")).data().toString(), QStringLiteral("TFont"));
    QCOMPARE(valueIndex(QStringLiteral("Options")).data().toString(), QStringLiteral("[dgEditing,dgTitles,dgRowLines]"));

    const QModelIndex options = model->index(valueIndex(QStringLiteral("Options")).row(), 0);
    m_view->scrollTo(options);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(options).center());
    QVERIFY(m_view->isExpanded(options));
    // Elements that are not in the set get a row too, and their position comes from the member
    // order, not from the order or number of options set.
    QCOMPARE(model->index(3, 0, options).data().toString(), QStringLiteral("dgIndicator"));
    const QModelIndex indicator = model->index(3, InspectorRowModel::ValueColumn, options);
    QCOMPARE(indicator.data().toString(), QStringLiteral("False"));
    // Expanding adds rows, so the element may lie below the visible part; it is scrolled into view
    // before its rectangle is used.
    m_view->scrollTo(indicator);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(indicator).center());
    QVERIFY(grid->Options().contains(dgIndicator));
    QVERIFY(grid->Options().contains(dgRowLines));
    // The option added last appears between dgTitles and dgRowLines, so the text follows member
    // order and not the order of insertion.
    QCOMPARE(valueIndex(QStringLiteral("Options")).data().toString(),
             QStringLiteral("[dgEditing,dgTitles,dgIndicator,dgRowLines]"));
    model->setObject(m_box);
}

// The SkinEngine row takes its value from the form's skin form on a double click. The same action
// is run before and after such a skin form exists, and the row's editor kind must change from
// read-only to a button once a value is set.
void tst_InspectorRows::skinEngineValueTakesTheSkinFormsEngine()
{
    auto *navigator = new TSeSkinNavigator(m_form);
    navigator->setObjectName(QStringLiteral("SeSkinNavigator1"));
    InspectorRowModel *model = m_view->rowModel();
    model->setObject(navigator);
    // Looks the index up again on each call, so a change of rows between the two double clicks
    // cannot leave it stale.
    const auto doubleClickValue = [&] {
        const QModelIndex value = valueIndex(QStringLiteral("SkinEngine"));
        m_view->scrollTo(value);
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(value).center());
    };
    // A form without a skin form has no engine to give.
    doubleClickValue();
    QCOMPARE(navigator->SkinEngine(), nullptr);
    QCOMPARE(model->editorKind(valueIndex(QStringLiteral("SkinEngine"))), InspectorRowModel::ReadOnlyEditor);
    auto *engine = new TSeSkinEngine(m_form);
    engine->setObjectName(QStringLiteral("SeSkinEngine1"));
    auto *skinForm = new TSeSkinForm(m_form);
    skinForm->setObjectName(QStringLiteral("SeSkinForm1"));
    // The model is neither refreshed nor given the object again after this, so the second double
    // click has to find the new skin form by itself.
    skinForm->SetSkinEngine(engine);
    doubleClickValue();
    QCOMPARE(navigator->SkinEngine(), engine);
    QCOMPARE(valueIndex(QStringLiteral("SkinEngine")).data().toString(), QStringLiteral("SeSkinEngine1"));
    // Set, the row shows its button, which takes the engine again.
    QCOMPARE(model->editorKind(valueIndex(QStringLiteral("SkinEngine"))), InspectorRowModel::ButtonEditor);
    model->setObject(m_box);
}

// Follows the Font row from collapsed to expanded and back, with an edit of a nested value in
// between. The nested edit must reach the control's own font object.
void tst_InspectorRows::fontExpandsAndCollapses()
{
    InspectorRowModel *model = m_view->rowModel();
    const QModelIndex font = model->index(valueIndex(QStringLiteral("Font")).row(), 0);
    // The label carries the expansion mark: "+Font" when collapsed and "- Font", with a space,
    // when expanded. Trimming removes only the white space around it.
    QCOMPARE(InspectorRowModel::labelText(*model->rowAt(font)).trimmed(), QStringLiteral("+Font"));
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(font).center());
    QVERIFY(m_view->isExpanded(font));
    QStringList names;
    // Collects the child names so that Size and Style can be found by name below, without fixing
    // the order in which the font's properties are listed.
    for (int i = 0; i < model->rowCount(font); ++i)
        names << model->index(i, 0, font).data().toString();
    QVERIFY(names.contains(QStringLiteral("Name")));
    QVERIFY(names.contains(QStringLiteral("Size")));
    QCOMPARE(InspectorRowModel::labelText(*model->rowAt(font)).trimmed(), QStringLiteral("- Font"));
    // Editing a font row changes the control's font.
    const QModelIndex size = model->index(int(names.indexOf(QStringLiteral("Size"))), InspectorRowModel::ValueColumn, font);
    QVERIFY(model->commitText(size, QStringLiteral("14")));
    QCOMPARE(m_box->font()->Size(), 14);
    // Expanding the style set one level deeper, then collapsing the font, frees both levels.
    const QModelIndex style = model->index(int(names.indexOf(QStringLiteral("Style"))), 0, font);
    m_view->expand(style);
    QVERIFY(model->rowCount(style) > 0);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(font).center());
    QVERIFY(!m_view->isExpanded(font));
    // Collapsing removes the child rows instead of merely hiding them, so the size and style
    // indexes taken above must not be used after this point.
    QCOMPARE(model->rowCount(font), 0);
}

// Starting at alBottom, two double clicks cover both the plain step to alClient and the wrap to
// alNone. A boolean behaves like a two-member enumeration: True goes to False and back.
void tst_InspectorRows::enumerationDoubleClickStepsAndWraps()
{
    m_box->Align = TRowBox::alBottom;
    m_view->rowModel()->refresh();
    const QModelIndex align = valueIndex(QStringLiteral("Align"));
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(align).center());
    QCOMPARE(m_box->Align, TRowBox::alClient);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(align).center());
    QCOMPARE(m_box->Align, TRowBox::alNone);
    const QModelIndex enabled = valueIndex(QStringLiteral("Enabled"));
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(enabled).center());
    QCOMPARE(m_box->Enabled, false);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, m_view->visualRect(enabled).center());
    QCOMPARE(m_box->Enabled, true);
}

void tst_InspectorRows::fieldDropDownNeedsADataSource()
{
    InspectorRowModel *model = m_view->rowModel();
    const QModelIndex field = valueIndex(QStringLiteral("DataField"));
    // The row is a pick row even when it has nothing to offer; without a data source its list is
    // empty, and the button press below must then open nothing.
    QCOMPARE(model->editorKind(field), InspectorRowModel::PickEditor);
    QVERIFY(model->pickList(field).isEmpty());
    clickValue(QStringLiteral("DataField"));
    auto *dropDown = m_view->findChild<QToolButton *>(QStringLiteral("inspectorDropDown"));
    QVERIFY(dropDown);
    QTest::mouseClick(dropDown, Qt::LeftButton);
    QVERIFY(!m_view->dropDownOpen());
    QVERIFY(!m_view->pickList()->isVisible());

    // The data source row offers the form's data sources in the pick list; a click takes one.
    auto *source = new TDataSource(m_form);
    source->setObjectName(QStringLiteral("DataSource1"));
    const QModelIndex sourceRow = valueIndex(QStringLiteral("DataSource"));
    // Each choice is a pair whose first part is the text shown. The source was created just now,
    // so the list is gathered from the form when asked for.
    const auto choices = model->pickList(sourceRow);
    QCOMPARE(choices.size(), 1);
    QCOMPARE(choices.first().first, QStringLiteral("DataSource1"));
    QVERIFY(m_view->dropDown(sourceRow));
    TListScreen *pick = m_view->pickList();
    QVERIFY(pick->isVisible() && m_view->dropDownOpen());
    QCOMPARE(pick->ListBox1->count(), 1);
    QListWidgetItem *row = pick->ListBox1->item(0);
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click is sent there and not to the list itself.
    QTest::mouseClick(pick->ListBox1->viewport(), Qt::LeftButton, {}, pick->ListBox1->visualItemRect(row).center());
    QCOMPARE(m_box->DataSource, source);
    QVERIFY(!pick->isVisible());
    QVERIFY(!m_view->dropDownOpen());
}

// Covers the height limit, the refusal of a second drop-down, and both ways of leaving the list by
// key: Escape discards the highlighted row, Enter commits it.
void tst_InspectorRows::pickListShowsSixRowsAndEscChangesNothing()
{
    // Eight data sources: six rows show, the list scrolls.
    for (int i = 1; i <= 8; ++i)
        (new TDataSource(m_form))->setObjectName(QStringLiteral("Source%1").arg(i));
    const QModelIndex source = valueIndex(QStringLiteral("DataSource"));
    QVERIFY(m_view->dropDown(source));
    TListScreen *pick = m_view->pickList();
    QCOMPARE(pick->ListBox1->count(), 8);
    const int rowHeight = pick->ListBox1->visualItemRect(pick->ListBox1->item(0)).height();
    // Together the two bounds say that maxRows whole rows fit and one more does not, without
    // fixing the exact pixel height of the frame or padding.
    QVERIFY(pick->ListBox1->viewport()->height() < rowHeight * (TListScreen::maxRows + 1));
    QVERIFY(pick->ListBox1->viewport()->height() >= rowHeight * TListScreen::maxRows);
    // A second drop-down while one is open opens nothing.
    QVERIFY(!m_view->dropDown(source));
    // Moves the highlight first, so that Escape is shown to drop a changed selection and not
    // merely an untouched one.
    QTest::keyClick(pick->ListBox1, Qt::Key_Down);
    QTest::keyClick(pick->ListBox1, Qt::Key_Escape);
    QVERIFY(!pick->isVisible());
    QCOMPARE(m_box->DataSource, nullptr);
    // Enter takes the current row; an enumeration lists its names.
    const QModelIndex align = valueIndex(QStringLiteral("Align"));
    // The pick pointer from the first drop-down is used again here, so the view has to reuse one
    // list window and refill it for each row.
    QVERIFY(m_view->dropDown(align));
    QCOMPARE(pick->ListBox1->count(), 4);
    // The list opens on the property's present value. From alNone, one Down reaches alTop, which
    // Enter then takes.
    QCOMPARE(pick->ListBox1->currentItem()->text(), QStringLiteral("alNone"));
    QTest::keyClick(pick->ListBox1, Qt::Key_Down);
    QTest::keyClick(pick->ListBox1, Qt::Key_Return);
    QCOMPARE(m_box->Align, TRowBox::alTop);
}

// Both counts stay below the row limit, where the list's height must follow the number of choices.
void tst_InspectorRows::pickListIsAsHighAsItsChoices_data()
{
    QTest::addColumn<int>("choices");
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
}

void tst_InspectorRows::pickListIsAsHighAsItsChoices()
{
    QFETCH(int, choices);
    for (int i = 1; i <= choices; ++i)
        (new TDataSource(m_form))->setObjectName(QStringLiteral("Source%1").arg(i));
    const QModelIndex source = valueIndex(QStringLiteral("DataSource"));
    QVERIFY(m_view->dropDown(source));
    TListScreen *pick = m_view->pickList();
    QCOMPARE(pick->ListBox1->count(), choices);
    // No empty rows under the last choice: the list ends within a row of it.
    const int rowHeight = pick->ListBox1->visualItemRect(pick->ListBox1->item(0)).height();
    QVERIFY2(pick->ListBox1->viewport()->height() >= rowHeight * choices,
             qPrintable(QStringLiteral("%1 px for %2 rows of %3 px, hbar %4, list %5").arg(pick->ListBox1->viewport()->height()).arg(choices).arg(rowHeight).arg(pick->ListBox1->horizontalScrollBar()->isVisible()).arg(pick->ListBox1->height())));
    QVERIFY2(pick->ListBox1->viewport()->height() < rowHeight * (choices + 1),
             qPrintable(QStringLiteral("%1 px for %2 rows of %3 px").arg(pick->ListBox1->viewport()->height()).arg(choices).arg(rowHeight)));
    // Closes the list again, so that it is not left open when cleanup deletes the view.
    QTest::keyClick(pick->ListBox1, Qt::Key_Escape);
}

// Each property runs with its row unselected and already selected. A first click can leave an
// editor lying over the value, so the following double click may arrive at a different widget; the
// row's action must run either way.
void tst_InspectorRows::valueDoubleClickRunsTheRowAction_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("selectedFirst");
    QTest::newRow("Visible") << "Visible" << false;
    QTest::newRow("Visible, row selected") << "Visible" << true;
    QTest::newRow("Picture") << "Picture" << false;
    QTest::newRow("Picture, row selected") << "Picture" << true;
}

void tst_InspectorRows::valueDoubleClickRunsTheRowAction()
{
    QFETCH(QString, property);
    QFETCH(bool, selectedFirst);
    // This table is shared by the whole process, so the standard editors are registered only if
    // nothing has filled it yet.
    if (qiv::designer::propertyEditorTable().count() == 0)
        qiv::designer::registerStandardPropertyEditors(qiv::designer::propertyEditorTable());
    int pictureEdits = 0;
    // Puts the real picture editor back on every way out, including the early return of a failed
    // check. The guard is declared after the counter, so it is destroyed first and the hook never
    // outlives the counter it refers to.
    const auto restore = qScopeGuard([saved = qiv::designer::inspectorEditors().editPicture] {
        qiv::designer::inspectorEditors().editPicture = saved;
    });
    // Stands in for the picture dialog: it counts the call and returns false without touching the
    // image, so no modal window blocks the test.
    qiv::designer::inspectorEditors().editPicture = [&](QWidget *, QImage &) {
        ++pictureEdits;
        return false;
    };
    auto *image = new TImage(m_form);
    image->setObjectName(QStringLiteral("Image1"));
    m_view->rowModel()->setObject(image);
    const QModelIndex value = valueIndex(property);
    QVERIFY(value.isValid());
    m_view->scrollTo(value);
    // The pointer's events go through the window, to whichever widget is under it, as a user's do.
    QWindow *window = m_view->window()->windowHandle();
    // Events sent to a QWindow need window coordinates, so the centre of the value is mapped from
    // the viewport to the top-level widget.
    const QPoint at = m_view->viewport()->mapTo(m_view->window(), m_view->visualRect(value).center());
    if (selectedFirst) {
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCOMPARE(m_view->currentIndex().row(), value.row());
    } else {
        // Makes sure the unselected case really starts on another row; otherwise both variants
        // would test the same thing.
        QVERIFY(m_view->currentIndex().row() != value.row());
    }
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    if (property == QLatin1String("Visible")) {
        // One double click must run the action exactly once: a second run would flip Visible back
        // to True, and the count below catches the same for the picture.
        QCOMPARE(image->Visible(), false);
        QCOMPARE(valueIndex(property).data().toString(), QStringLiteral("False"));
        QCOMPARE(pictureEdits, 0);
    } else {
        QCOMPARE(pictureEdits, 1);
        QCOMPARE(image->Visible(), true);
    }
    m_view->rowModel()->setObject(m_box);
}

// Checks lookup by the object's class, including null and a class without an editor, and then that
// adding an editor for a known class replaces the old entry.
void tst_InspectorRows::editorTableFindsByClassAndReplaces()
{
    qiv::designer::PropertyEditorTable table;
    qiv::designer::registerStandardPropertyEditors(table);
    const int registered = table.count();
    QVERIFY(!table.HasPropertyEditor(nullptr));
    TBitmap bitmap(QImage(4, 4, QImage::Format_ARGB32));
    QVERIFY(table.HasPropertyEditor(&bitmap));
    // A picture, and a graphic of any other kind, have the picture editor too.
    TPicture picture;
    QVERIFY(table.HasPropertyEditor(&picture));
    TIcon icon;
    QVERIFY(table.HasPropertyEditor(&icon));
    TStringList list;
    QVERIFY(table.HasPropertyEditor(&list));
    QVERIFY(!table.HasPropertyEditor(m_box));
    QStringList ran;
    table.AddPropertyEditor(&TFont::staticMetaObject, [&](void *, QObject *o) { ran << o->metaObject()->className(); });
    // The count is unchanged because the standard set already has an entry for TFont, which the
    // new function took over.
    QCOMPARE(table.count(), registered);
    table.ExecutePropertyEditor(m_box->font());
    // Running the editor for a class without an entry does nothing, so the list below holds just
    // the font's call.
    table.ExecutePropertyEditor(m_box);
    QCOMPARE(ran, QStringList{QStringLiteral("TFont")});
}

// The question whether to open the data set is answered No by script. The object holding the
// answers must stay alive during the call, and it also records which questions were asked.
void tst_InspectorRows::inactiveDataSetIsNotOpenedWithoutYes()
{
    TTable table;
    table.setObjectName(QStringLiteral("Table1"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("inspector.activateDataSet"), qiv::ui::IDNO);
    // The inspector view and the form are top-level widgets already, so the number is compared
    // before and after instead of with zero.
    const int windows = int(QApplication::topLevelWidgets().size());
    qiv::designer::EditDataSetProperty(&table);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.activateDataSet")});
    QVERIFY(!table.Active());
    QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);
}

void tst_InspectorRows::fontEditorShowsTheChoiceAndCancelPutsItBack()
{
    TFont *font = m_box->font();
    font->SetSize(10);
    const QString name = font->Name();
    int shown = 0;
    // The handler must be installed before the editor is called, because that call does not return
    // until the dialog closes. The lambda runs while it is open and closes it with reject.
    qiv::test::onModal<QFontDialog>([&shown, font](QFontDialog *dialog) {
        QFont other = dialog->currentFont();
        other.setPointSize(21);
        dialog->setCurrentFont(other);
        // The designed control shows the choice while the dialog is open.
        shown = font->Size();
        dialog->reject();
    });
    qiv::designer::EditFontProperty(font);
    // The size goes from 10 to 21 while the dialog is open and back to 10 on Cancel. Starting
    // shown at 0 makes the check fail if the handler never ran.
    QCOMPARE(shown, 21);
    QCOMPARE(font->Size(), 10);
    QCOMPARE(font->Name(), name);
}

// Apply moves the point that Cancel returns to: the size starts at 10, 21 is applied, 30 is only
// tried, and Cancel must end at 21, neither 30 nor the original 10.
void tst_InspectorRows::fontEditorCancelKeepsWhatApplyApplied()
{
    TFont *font = m_box->font();
    font->SetSize(10);
    qiv::test::onModal<QFontDialog>([](QFontDialog *dialog) {
        QFont applied = dialog->currentFont();
        applied.setPointSize(21);
        dialog->setCurrentFont(applied);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *apply = nullptr;
        // The button is found by its role, so the search does not depend on the translated
        // caption, which is checked separately below.
        for (QAbstractButton *button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::ApplyRole)
                apply = qobject_cast<QPushButton *>(button);
        QVERIFY(apply && apply->isVisible());
        QCOMPARE(apply->text(), QStringLiteral("应用"));
        QTest::mouseClick(apply, Qt::LeftButton);
        // A later choice shows too, until Cancel puts back what Apply applied.
        QFont later = dialog->currentFont();
        later.setPointSize(30);
        dialog->setCurrentFont(later);
        dialog->reject();
    });
    qiv::designer::EditFontProperty(font);
    QCOMPARE(font->Size(), 21);
}

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc
// include after it is required because classes with Q_OBJECT are defined in this source file; the
// properties the rows show come from that generated code.
QTEST_MAIN(tst_InspectorRows)
#include "tst_InspectorRows.moc"
