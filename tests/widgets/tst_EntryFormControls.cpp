/*
 * Drives the data-aware entry form controls against a real table, and reads the results from
 * widget state, dataset state and the modal viewer that some of them open. Before each test a new
 * database, owner, table and data source are built, and the controls are bound to that source.
 * Tests that open a viewer arm a ViewerSpy first, because the click does not return until the
 * modal viewer has closed.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/db/ControlProps.h"
#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/db/TNewAdvDBText.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/db/TOleDBEdit.h"
#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

using qiv::test::NavFixture;
using Mode = TfrmGridAux::Mode;

namespace {

// Records the BLOB viewer that the next modal loop shows, and closes it.
struct ViewerSpy
{
    bool opened = false;
    Mode mode = Mode::None;
    bool readOnly = false;
    QString caption;
    TField *field = nullptr;

    // Must be called before the action that opens the viewer. The zero timer cannot fire until an
    // event loop runs, and the first to do so is normally the viewer's own modal loop, where the
    // lambda copies the viewer's state and rejects it so that the blocked click can return. The
    // lambda holds a pointer to this spy, which therefore has to live until the timer has fired.
    void arm()
    {
        QTimer::singleShot(0, [this] {
            if (auto *viewer = qobject_cast<TfrmGridAux *>(QApplication::activeModalWidget())) {
                opened = true;
                mode = viewer->mode();
                readOnly = viewer->ReadOnly;
                caption = viewer->windowTitle();
                field = viewer->Field;
                viewer->reject();
            }
        });
    }
    // Runs the timer when no modal loop has done so. There is then no active modal widget, so
    // opened stays false, and no pending timer is left to touch the spy after the test function
    // ends.
    void settle() { QCoreApplication::processEvents(); }
};

} // namespace

class tst_EntryFormControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void propertiesAreBoundByPublishedName();
    void buttonOpensViewerByFieldType_data();
    void buttonOpensViewerByFieldType();
    void buttonOnReadOnlyQueryOpensReadOnlyViewer();
    void buttonWithoutDatafieldDoesNothing();
    void buttonCaptionsAndUnderLine();
    void labelBorderDrawsOutline();
    void dbTextShowsFieldText();
    void entryFormVariantsAreReadOnly();
    void drawMemoOnlyShowsItsField();
    void memoDoubleClickOpensMemoViewer();
    void memoShowsFieldNameAndBoldUnderPointer();
    void memoShowsTheStartOfEachRecord_data();
    void memoShowsTheStartOfEachRecord();
    void imagePagesThroughRecords();
    void oleEditOpensOnlyObjectFields_data();
    void oleEditOpensOnlyObjectFields();
    void streamsPublishedProperties();

private:
    // Declared before m_owner, so that even without cleanup() the objects using the database would
    // be destroyed before the fixture.
    std::unique_ptr<NavFixture> m_db;
    std::unique_ptr<QObject> m_owner;
    // Owned by m_owner; the raw pointer is valid only between init() and cleanup().
    TTable *m_table = nullptr;
    TDataSource *m_source = nullptr;
};

// Every test function, and each data row of it, starts here, so edits and record moves in one
// never reach the next. The table starts on the record with id 1.
void tst_EntryFormControls::init()
{
    m_db = std::make_unique<NavFixture>();
    m_db->createPeople();
    m_owner = std::make_unique<QObject>();
    m_table = m_db->openTable(QStringLiteral("people"), m_owner.get());
    m_source = NavFixture::sourceFor(m_table);
}

// The order matters: the owner takes the table with it while the database fixture still exists.
void tst_EntryFormControls::cleanup()
{
    m_owner.reset();
    m_db.reset();
}

void tst_EntryFormControls::propertiesAreBoundByPublishedName()
{
    TAdvLabel label;
    // A plain label has no data binding, so the setters report false for both names instead of
    // failing loudly. The caption does exist on it, and ends up as the label's text.
    QVERIFY(!SetControlObjectProp(&label, QStringLiteral("DataSource"), m_source));
    QVERIFY(!SetControlStrProp(&label, QStringLiteral("DataField"), QStringLiteral("name")));
    QVERIFY(SetControlStrProp(&label, QStringLiteral("caption"), QStringLiteral("姓名")));
    QCOMPARE(label.text(), QStringLiteral("姓名"));

    TAdvButton button;
    QVERIFY(SetControlStrProp(&button, QStringLiteral("DataField"), QStringLiteral("photo")));
    QCOMPARE(button.Datafield(), QStringLiteral("photo"));
    QObject notASource;
    // An object of the wrong class is refused and the property keeps its null value.
    QVERIFY(!SetControlObjectProp(&button, QStringLiteral("DataSource"), &notASource));
    QCOMPARE(button.DataSource(), nullptr);
    // Property names are matched without regard to case: datasource finds DataSource.
    QVERIFY(SetControlObjectProp(&button, QStringLiteral("datasource"), m_source));
    QCOMPARE(button.DataSource(), m_source);
    // Datafield exists but holds a string, so setting it as an object must report false.
    QVERIFY(!SetControlObjectProp(&button, QStringLiteral("Datafield"), m_source));
}

void tst_EntryFormControls::buttonOpensViewerByFieldType_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("mode");
    QTest::newRow("blob") << "photo" << true << int(Mode::Ole);
    QTest::newRow("memo") << "notes" << true << int(Mode::Memo);
    // For rows that open nothing, the mode is only a filler: the test compares it just when a
    // viewer is expected.
    QTest::newRow("string") << "name" << false << int(Mode::None);
    QTest::newRow("boolean") << "active" << false << int(Mode::None);
}

void tst_EntryFormControls::buttonOpensViewerByFieldType()
{
    QFETCH(QString, field);
    QFETCH(bool, opens);
    QFETCH(int, mode);
    TAdvButton button;
    button.SetDataSource(m_source);
    button.SetDatafield(field);
    button.show();
    // The simulated click is sent to a window, so the button has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    ViewerSpy spy;
    spy.arm();
    QTest::mouseClick(&button, Qt::LeftButton);
    // Needed for the rows that open nothing; where a viewer opened, the timer has already fired
    // inside its loop.
    spy.settle();
    QCOMPARE(spy.opened, opens);
    if (opens) {
        QCOMPARE(int(spy.mode), mode);
        QCOMPARE(spy.caption, QStringLiteral("查看"));
        QVERIFY(!spy.readOnly);
        // Compares the pointers: the viewer works on the table's own field object, not on a
        // lookalike.
        QCOMPARE(spy.field, m_table->FieldByName(field));
    }
}

void tst_EntryFormControls::buttonOnReadOnlyQueryOpensReadOnlyViewer()
{
    QObject owner;
    auto *query = new TQuery(&owner);
    query->SetDatabaseName(NavFixture::databaseName());
    // The join is what makes this result impossible to modify. The check on CanModify() below
    // confirms that precondition, since otherwise a viewer open for editing would be correct and
    // the test would prove nothing.
    query->SetSQL({QStringLiteral("select p.photo, q.name from people p join people q on q.id = p.id")});
    auto *source = new TDataSource(&owner);
    source->SetDataSet(query);
    query->Open();
    QVERIFY(!query->CanModify());
    TAdvButton button;
    button.SetDataSource(source);
    button.SetDatafield(QStringLiteral("photo"));
    ViewerSpy spy;
    spy.arm();
    button.Click();
    QVERIFY(spy.opened);
    // The button itself was never set read-only, so the viewer must have taken this from the
    // dataset.
    QVERIFY(spy.readOnly);
}

void tst_EntryFormControls::buttonWithoutDatafieldDoesNothing()
{
    TAdvButton button;
    button.SetDataSource(m_source);
    // The spy is armed although nothing should open: if a viewer did appear, it would be closed
    // and reported instead of blocking the test run.
    ViewerSpy spy;
    spy.arm();
    button.Click();
    spy.settle();
    QVERIFY(!spy.opened);
}

void tst_EntryFormControls::buttonCaptionsAndUnderLine()
{
    TAdvButton plain;
    TAdvGraphicButton graphic;
    TAdvmemoButton memo;
    QCOMPARE(plain.text(), QStringLiteral("查看详细数据"));
    QCOMPARE(graphic.text(), QStringLiteral("查看图片"));
    QCOMPARE(memo.text(), QStringLiteral("查看备注"));
    QCOMPARE(graphic.recordedFieldType(), ftGraphic);
    QCOMPARE(memo.recordedFieldType(), ftMemo);
    // The underlined look is the default and has no frame. Switching it off gives a box on a white
    // ground, so this one property controls both the frame and the background.
    QVERIFY(plain.UnderLine());
    QCOMPARE(plain.frameShape(), QFrame::NoFrame);
    plain.SetUnderLine(false);
    QCOMPARE(plain.frameShape(), QFrame::Box);
    QCOMPARE(plain.palette().color(QPalette::Window), QColor(Qt::white));
}

void tst_EntryFormControls::labelBorderDrawsOutline()
{
    TAdvLabel label;
    label.resize(60, 20);
    QPalette pal = label.palette();
    // The outline is drawn in the text colour, so a strong red makes it easy to tell from the
    // background in the grabbed image.
    pal.setColor(QPalette::WindowText, Qt::red);
    label.setPalette(pal);
    const QImage plain = label.grab().toImage();
    label.SetBorderStyle(TAdvLabel::bsSingle);
    const QImage framed = label.grab().toImage();
    QVERIFY(plain.pixelColor(0, 0) != QColor(Qt::red));
    QCOMPARE(framed.pixelColor(0, 0), QColor(Qt::red));
    // The label is 60 by 20, so (59, 19) is its last pixel. Together with (0, 0) it shows that the
    // outline reaches both opposite corners, while the centre pixel must stay as it was.
    QCOMPARE(framed.pixelColor(59, 19), QColor(Qt::red));
    QCOMPARE(framed.pixelColor(30, 10), plain.pixelColor(30, 10));
}

void tst_EntryFormControls::dbTextShowsFieldText()
{
    TAdvDBText text;
    text.SetDataSource(m_source);
    text.SetDataField(QStringLiteral("name"));
    QCOMPARE(text.text(), QStringLiteral("甲"));
    // Only the dataset moves; the control has to follow through its data source without being
    // told.
    m_table->Next();
    QCOMPARE(text.text(), QStringLiteral("乙"));
    QVERIFY(!text.grab().isNull());
}

void tst_EntryFormControls::entryFormVariantsAreReadOnly()
{
    TNewAdvDBMemo memo;
    TNewAdvDBImage image;
    TNewAdvDBText text;
    TNewAdvDBCheckBox check;
    QVERIFY(memo.ReadOnly());
    QVERIFY(memo.isReadOnly());
    QVERIFY(image.ReadOnly());
    QVERIFY(text.ReadOnly());
    QVERIFY(check.ReadOnly());
    // The entry form variants share one background colour, checked here for the memo and the text.
    QCOMPARE(memo.palette().color(QPalette::Base), QColor(248, 245, 231));
    QCOMPARE(text.palette().color(QPalette::Base), QColor(248, 245, 231));
    text.SetDataSource(m_source);
    text.SetDataField(QStringLiteral("name"));
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    QTest::keyClicks(&text, QStringLiteral("x"));
    // A key that got through would have switched the table from browsing to editing, so the state
    // shows that the keystroke was refused.
    QCOMPARE(m_table->State(), dsBrowse);
}

void tst_EntryFormControls::drawMemoOnlyShowsItsField()
{
    TDrawDBMemo memo;
    memo.SetDataSource(m_source);
    memo.SetDataField(QStringLiteral("notes"));
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    // The memo displays its text while disabled. That is why neither the click nor the key below
    // may give it focus or start an edit.
    QVERIFY(!memo.isEnabled());
    QCOMPARE(memo.toPlainText(), m_table->FieldByName(QStringLiteral("notes"))->AsString());
    QTest::mouseClick(memo.viewport(), Qt::LeftButton);
    QTest::keyClicks(&memo, QStringLiteral("x"));
    QVERIFY(!memo.hasFocus());
    QCOMPARE(m_table->State(), dsBrowse);
}

void tst_EntryFormControls::memoDoubleClickOpensMemoViewer()
{
    TNewDBMemo memo;
    memo.SetDataSource(m_source);
    memo.SetDataField(QStringLiteral("notes"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("备注一"));
    QCOMPARE(memo.InColor(), 0xFFFF00);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    ViewerSpy spy;
    spy.arm();
    // Mouse events of a scrolling text widget arrive at its viewport, so the double click is sent
    // there and not to the memo.
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton);
    spy.settle();
    QVERIFY(spy.opened);
    QCOMPARE(spy.mode, Mode::Memo);
    QVERIFY(!spy.readOnly);

    // The read-only variant still opens the viewer, but passes its own restriction on: the table
    // is as editable as before, yet the viewer must be read-only.
    TNewAdvDBMemo readOnly;
    readOnly.SetDataSource(m_source);
    readOnly.SetDataField(QStringLiteral("notes"));
    readOnly.show();
    QVERIFY(QTest::qWaitForWindowExposed(&readOnly));
    ViewerSpy second;
    second.arm();
    QTest::mouseDClick(readOnly.viewport(), Qt::LeftButton);
    second.settle();
    QVERIFY(second.opened);
    QVERIFY(second.readOnly);
}

void tst_EntryFormControls::memoShowsTheStartOfEachRecord_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("memo") << QStringLiteral("TNewDBMemo");
    QTest::newRow("read-only memo") << QStringLiteral("TNewAdvDBMemo");
}

// Guards against a scroll position carried over from one record to the next. The memo is scrolled
// to the end of one text, the table moves, and the new text has to appear from its first line, in
// both directions.
void tst_EntryFormControls::memoShowsTheStartOfEachRecord()
{
    QFETCH(QString, className);
    // Texts longer than the memo's one line: the user last read the first one to its end.
    m_table->Close();
    const auto lines = [](const QString &first) {
        return QStringList{first, QStringLiteral("第二行"), QStringLiteral("第三行"), QStringLiteral("末行")}.join(
            QLatin1Char('\n'));
    };
    // The table is closed during these updates and opened afterwards, so it reads the long texts.
    m_db->exec(QStringLiteral("UPDATE people SET notes = ? WHERE id = 1"), {lines(QStringLiteral("甲的开头"))});
    m_db->exec(QStringLiteral("UPDATE people SET notes = ? WHERE id = 2"), {lines(QStringLiteral("乙的开头"))});
    m_table->Open();
    QWidget form;
    form.resize(300, 100);
    // Created by class name, so that one body serves both rows; the cast also holds for the
    // read-only memo.
    auto *memo = qobject_cast<TNewDBMemo *>(qiv::test::createControl(className, &form));
    QVERIFY(memo);
    memo->setFrameShape(QFrame::Box);
    // At 17 pixels high only one line fits, so the scroll position alone decides which line is
    // seen.
    memo->setGeometry(10, 10, 140, 17);
    memo->SetDataSource(m_source);
    memo->SetDataField(QStringLiteral("notes"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Asks which text block lies under a point just inside the frame, which is the line the user
    // sees at the top.
    const auto topLine = [memo] { return memo->cursorForPosition(QPoint(6, 6)).block().text(); };
    QCOMPARE(topLine(), QStringLiteral("甲的开头"));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // Confirms that the memo really scrolled. Without this, the checks after Next() would pass
    // even if nothing ever reset the position.
    QVERIFY(topLine() != QStringLiteral("甲的开头"));

    m_table->Next();
    QCOMPARE(topLine(), QStringLiteral("乙的开头"));
    QCOMPARE(memo->textCursor().position(), 0);
    // Scrolls the second record as well, so that the way back with Prior() is tested from a
    // scrolled state too.
    memo->moveCursor(QTextCursor::End);
    m_table->Prior();
    QCOMPARE(topLine(), QStringLiteral("甲的开头"));
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
}

void tst_EntryFormControls::memoShowsFieldNameAndBoldUnderPointer()
{
    TNewDBMemo memo;
    memo.SetDataField(QStringLiteral("notes"));
    // The events are built and sent by hand, so the result does not depend on where the real
    // pointer is. Entering sets bold type and the field name as tooltip; leaving must undo both.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&memo, &enter);
    QVERIFY(memo.font().bold());
    QCOMPARE(memo.toolTip(), QStringLiteral("notes"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&memo, &leave);
    QVERIFY(!memo.font().bold());
    QVERIFY(memo.toolTip().isEmpty());
}

void tst_EntryFormControls::imagePagesThroughRecords()
{
    TNewDBImage image;
    image.SetDataSource(m_source);
    image.SetDataField(QStringLiteral("photo"));
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    // Plain Page Down moves one record, from id 1 to 2. With Ctrl it jumps to the last record, id
    // 4, and Ctrl with Page Up returns to the first.
    QTest::keyClick(&image, Qt::Key_PageDown);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    QTest::keyClick(&image, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
    QTest::keyClick(&image, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
}

void tst_EntryFormControls::oleEditOpensOnlyObjectFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("opens");
    QTest::newRow("blob") << "photo" << true;
    // Unlike TAdvButton, which opens a viewer for memo fields too, this edit reacts to object
    // fields only.
    QTest::newRow("memo") << "notes" << false;
    QTest::newRow("string") << "name" << false;
}

void tst_EntryFormControls::oleEditOpensOnlyObjectFields()
{
    QFETCH(QString, field);
    QFETCH(bool, opens);
    TOleDBEdit edit;
    edit.SetDataSource(m_source);
    edit.SetDataField(field);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    ViewerSpy spy;
    spy.arm();
    QTest::mouseClick(&edit, Qt::LeftButton);
    spy.settle();
    QCOMPARE(spy.opened, opens);
    if (opens)
        QCOMPARE(spy.mode, Mode::Ole);
}

// Writes each control to a stream, reads it into a new one and compares the properties. The cast
// checks that the class came back as well.
void tst_EntryFormControls::streamsPublishedProperties()
{
    TAdvLabel label;
    label.setText(QStringLiteral("姓名"));
    label.SetBorderStyle(TAdvLabel::bsSingle);
    label.setGeometry(12, 34, 56, 18);
    const auto labelCopy = qiv::test::streamCopy(&label);
    auto *readLabel = qobject_cast<TAdvLabel *>(labelCopy.get());
    QVERIFY(readLabel);
    QCOMPARE(readLabel->text(), QStringLiteral("姓名"));
    QCOMPARE(readLabel->BorderStyle(), TAdvLabel::bsSingle);
    QCOMPARE(readLabel->geometry(), QRect(12, 34, 56, 18));

    TAdvmemoButton button;
    button.SetDatafield(QStringLiteral("notes"));
    // The default is true, so reading false back proves that the value was stored.
    button.SetUnderLine(false);
    const auto buttonCopy = qiv::test::streamCopy(&button);
    auto *readButton = qobject_cast<TAdvmemoButton *>(buttonCopy.get());
    QVERIFY(readButton);
    QCOMPARE(readButton->Datafield(), QStringLiteral("notes"));
    QVERIFY(!readButton->UnderLine());

    TNewDBMemo memo;
    // Differs from the default 0xFFFF00, so a copy that merely kept its default would fail.
    memo.SetInColor(0x123456);
    memo.SetDataField(QStringLiteral("notes"));
    const auto memoCopy = qiv::test::streamCopy(&memo);
    auto *readMemo = qobject_cast<TNewDBMemo *>(memoCopy.get());
    QVERIFY(readMemo);
    QCOMPARE(readMemo->InColor(), 0x123456);
    QCOMPARE(readMemo->DataField(), QStringLiteral("notes"));
}

QTEST_MAIN(tst_EntryFormControls)
#include "tst_EntryFormControls.moc"
