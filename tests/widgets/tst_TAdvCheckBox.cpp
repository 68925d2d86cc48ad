/*
 * Tests a check box with drawn bitmaps and its database versions, first alone and then linked to a
 * table. The plain tests cover state, mouse tracking, keys, automatic size and streaming. The
 * database tests open the people table on its first record, which is active, and follow a value
 * from field to box and, after a click, back through the field into the database. There the box
 * holds the new value while the table is in edit, moving the focus away hands it to the field, and
 * Post stores it.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

using qiv::test::NavFixture;

class tst_TAdvCheckBox : public QObject
{
    Q_OBJECT

private slots:
    void grayedStateIsKeptUnchecked();
    void bitmapFollowsStateEnabledAndPress_data();
    void bitmapFollowsStateEnabledAndPress();
    void pressTogglesOnlyWhenReleasedInside_data();
    void pressTogglesOnlyWhenReleasedInside();
    void autoSizeFollowsCaption();
    void spaceClicksOnlyWithoutModifiers_data();
    void spaceClicksOnlyWithoutModifiers();
    void accelerator_clicksAndFocuses();
    void streamsPublishedProperties();

    void dbBoxShowsFieldValue();
    void dbBoxClickWritesFieldOnLeave();
    void dbBoxReadOnlyLinkDoesNotToggle();
    void dbBoxEnterIsDiscardedAndEscapeResets();
    void newAdvDbBoxIsReadOnly();
};

// The box has no third state: asking for grayed gives unchecked. It is checked beforehand so that
// a request that was merely ignored would show up as still checked.
void tst_TAdvCheckBox::grayedStateIsKeptUnchecked()
{
    TAdvCheckBox box;
    box.SetState(TCustomAdvCheckBox::cbChecked);
    box.SetState(TCustomAdvCheckBox::cbGrayed);
    QCOMPARE(box.State(), TCustomAdvCheckBox::cbUnchecked);
    QVERIFY(!box.Checked());
}

// The expected names are not symmetrical: a disabled unchecked box keeps the ordinary unchecked
// bitmap, while a disabled checked box has one of its own.
void tst_TAdvCheckBox::bitmapFollowsStateEnabledAndPress_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QString>("bitmap");
    QTest::newRow("unchecked") << false << true << false << "CHKBOX_UNCHECKED";
    QTest::newRow("unchecked disabled") << false << false << false << "CHKBOX_UNCHECKED";
    QTest::newRow("unchecked down") << false << true << true << "CHKBOX_UNCHECKEDDOWN";
    QTest::newRow("checked") << true << true << false << "CHKBOX_CHECKED";
    QTest::newRow("checked disabled") << true << false << false << "CHKBOX_CHECKEDDISABLED";
    QTest::newRow("checked down") << true << true << true << "CHKBOX_CHECKEDDOWN";
}

void tst_TAdvCheckBox::bitmapFollowsStateEnabledAndPress()
{
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(QString, bitmap);
    TAdvCheckBox box;
    box.SetCaption(QStringLiteral("选项"));
    box.SetChecked(checked);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The button is held down while the name is read, because the pressed bitmap applies between
    // press and release.
    if (pressed)
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    box.setEnabled(enabled);
    QCOMPARE(box.boxBitmapName(), bitmap);
    // Grabbing makes the widget paint itself, so the drawing code runs for each combination too,
    // not just the choice of name.
    QVERIFY(!box.grab().isNull());
    // Ends the press before the box is destroyed. This release toggles the box, which no longer
    // matters as the name has been compared.
    if (pressed)
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
}

// Points are relative to the box, which the test puts at (20, 20) in its host. (400, 5) is then
// (420, 25) and (5, -10) is (25, 10) in the host: outside the box, but still within the 600 by 100
// host.
void tst_TAdvCheckBox::pressTogglesOnlyWhenReleasedInside_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("inside") << QPoint(5, 5) << true;
    QTest::newRow("right of it") << QPoint(400, 5) << false;
    QTest::newRow("above it") << QPoint(5, -10) << false;
}

void tst_TAdvCheckBox::pressTogglesOnlyWhenReleasedInside()
{
    QFETCH(QPoint, release);
    QFETCH(bool, toggles);
    QWidget host;
    host.resize(600, 100);
    auto *box = new TAdvCheckBox(&host);
    box->move(20, 20);
    box->SetCaption(QStringLiteral("记住"));
    int clicks = 0;
    box->OnClick = [&](QObject *) { ++clicks; };
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
    // Tracking lasts from press to release wherever the pointer goes, while Pressed also needs the
    // pointer to be over the box.
    QVERIFY(box->Tracking());
    QVERIFY(box->Pressed());
    QTest::mouseMove(box, release);
    // Moving out must lift the pressed look at once, before the button is released.
    QCOMPARE(box->Pressed(), toggles);
    QTest::mouseRelease(box, Qt::LeftButton, {}, release);
    QVERIFY(!box->Tracking());
    QVERIFY(!box->Pressed());
    QCOMPARE(box->Checked(), toggles);
    // A release outside is a cancelled click: neither the state changes nor the handler runs.
    QCOMPARE(clicks, toggles ? 1 : 0);
}

// The size follows the caption while AutoSize is on, which it is from the start. An empty box is
// 23 wide, 2 more than the 21 of its bitmap area.
void tst_TAdvCheckBox::autoSizeFollowsCaption()
{
    TAdvCheckBox box;
    QCOMPARE(TCustomAdvCheckBox::boxSize(), QSize(21, 15));
    QCOMPARE(box.width(), 23);
    QCOMPARE(box.height(), 32);
    box.SetCaption(QStringLiteral("一个较长的标题"));
    QVERIFY(box.width() > 23 + 20);
    const int wide = box.width();
    box.SetAutoSize(false);
    box.SetCaption(QStringLiteral("短"));
    // With AutoSize off the shorter caption must leave the width of the longer one in place.
    QCOMPARE(box.width(), wide);
}

void tst_TAdvCheckBox::spaceClicksOnlyWithoutModifiers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("plain") << int(Qt::NoModifier) << true;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << false;
    QTest::newRow("alt") << int(Qt::AltModifier) << false;
}

void tst_TAdvCheckBox::spaceClicksOnlyWithoutModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(bool, toggles);
    TAdvCheckBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The modifiers travel through the data table as an int and are turned back into Qt flags
    // here.
    QTest::keyClick(&box, Qt::Key_Space, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box.Checked(), toggles);
}

// The letter after the ampersand in the caption is the accelerator, so Alt+S must both toggle the
// box and move the focus to it.
void tst_TAdvCheckBox::accelerator_clicksAndFocuses()
{
    QWidget host;
    auto *edit = new QLineEdit(&host);
    auto *box = new TAdvCheckBox(&host);
    box->move(0, 40);
    box->SetCaption(QStringLiteral("保存密码(&S)"));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The focus starts in the line edit, so the box can have it at the end only through the
    // accelerator.
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Sent to the host rather than to the box, which must react without having the focus.
    QTest::keyClick(&host, Qt::Key_S, Qt::AltModifier);
    QVERIFY(box->Checked());
    QTRY_VERIFY(box->hasFocus());
}

// Writes a box out and reads it back as a new object. The properties are moved off their initial
// values first, since an untouched one would match even if it had not been streamed.
void tst_TAdvCheckBox::streamsPublishedProperties()
{
    TAdvCheckBox box;
    box.setObjectName(QStringLiteral("chkRemember"));
    box.SetCaption(QStringLiteral("记住我"));
    box.SetState(TCustomAdvCheckBox::cbChecked);
    box.SetTextYOffset(3);
    box.SetAutoSize(false);
    const auto copy = qiv::test::streamCopy(&box);
    auto *read = qobject_cast<TAdvCheckBox *>(copy.get());
    // The cast gives null if the copy came back as another class, and the test must stop before
    // using it.
    QVERIFY(read);
    QCOMPARE(read->objectName(), box.objectName());
    QCOMPARE(read->Caption(), box.Caption());
    QVERIFY(read->Checked());
    QCOMPARE(read->TextYOffset(), 3);
    QVERIFY(!read->AutoSize());

    TAdvDBCheckBox dbBox;
    dbBox.SetDataField(QStringLiteral("active"));
    dbBox.SetValueChecked(QStringLiteral("是"));
    dbBox.SetUnderLine(false);
    const auto dbCopy = qiv::test::streamCopy(&dbBox);
    auto *readDb = qobject_cast<TAdvDBCheckBox *>(dbCopy.get());
    QVERIFY(readDb);
    QCOMPARE(readDb->DataField(), QStringLiteral("active"));
    QCOMPARE(readDb->ValueChecked(), QStringLiteral("是"));
    // Never set on the source box, so the initial text has to come back unchanged beside the
    // changed ValueChecked.
    QCOMPARE(readDb->ValueUnchecked(), QStringLiteral("False"));
    QVERIFY(!readDb->UnderLine());
}

void tst_TAdvCheckBox::dbBoxShowsFieldValue()
{
    // Locals are destroyed in reverse order: the box first, then the owner given to openTable, and
    // the database fixture last.
    NavFixture db;
    db.createPeople();
    QObject owner;
    TTable *table = db.openTable(QStringLiteral("people"), &owner);
    TAdvDBCheckBox box;
    box.SetDataSource(NavFixture::sourceFor(table));
    box.SetDataField(QStringLiteral("active"));
    QVERIFY(box.Checked());
    // The second record is inactive. Moving the table is enough to update the box; nothing is
    // called on the box itself.
    table->Next();
    QVERIFY(!box.Checked());
    QCOMPARE(box.Field(), table->FieldByName(QStringLiteral("active")));
}

void tst_TAdvCheckBox::dbBoxClickWritesFieldOnLeave()
{
    NavFixture db;
    db.createPeople();
    QObject owner;
    TTable *table = db.openTable(QStringLiteral("people"), &owner);
    table->Next(); // id 2, inactive
    QWidget host;
    auto *box = new TAdvDBCheckBox(&host);
    box->SetDataSource(NavFixture::sourceFor(table));
    box->SetDataField(QStringLiteral("active"));
    auto *other = new QLineEdit(&host);
    other->move(0, 40);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(box->Checked());
    // The click puts the table into edit by itself, with no call to Edit.
    QCOMPARE(table->State(), dsEdit);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QVERIFY(table->FieldByName(QStringLiteral("active"))->AsBoolean());
    table->Post();
    // Asks the database directly, since the field would show the new value even if Post had stored
    // nothing.
    QCOMPARE(db.scalar(QStringLiteral("SELECT active FROM people WHERE id = 2")).toInt(), 1);
}

void tst_TAdvCheckBox::dbBoxReadOnlyLinkDoesNotToggle()
{
    NavFixture db;
    db.createPeople();
    QObject owner;
    TTable *table = db.openTable(QStringLiteral("people"), &owner);
    TAdvDBCheckBox box;
    box.SetDataSource(NavFixture::sourceFor(table));
    box.SetDataField(QStringLiteral("active"));
    box.SetReadOnly(true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    // Had both the click and Space toggled the box, it would be checked again. The table still
    // being in browse state is what rules that out.
    QTest::keyClick(&box, Qt::Key_Space);
    QVERIFY(box.Checked());
    QCOMPARE(table->State(), dsBrowse);
}

// Return neither toggles the box nor starts an edit. Space does both, and Escape then brings back
// the field's value, here checked.
void tst_TAdvCheckBox::dbBoxEnterIsDiscardedAndEscapeResets()
{
    NavFixture db;
    db.createPeople();
    QObject owner;
    TTable *table = db.openTable(QStringLiteral("people"), &owner);
    TAdvDBCheckBox box;
    box.SetDataSource(NavFixture::sourceFor(table));
    box.SetDataField(QStringLiteral("active"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Return);
    QVERIFY(box.Checked());
    QCOMPARE(table->State(), dsBrowse);
    QTest::keyClick(&box, Qt::Key_Space);
    QVERIFY(!box.Checked());
    QCOMPARE(table->State(), dsEdit);
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(box.Checked());
}

// This subclass is read-only from construction, so a form that wants it to change data must turn
// that off.
void tst_TAdvCheckBox::newAdvDbBoxIsReadOnly()
{
    TNewAdvDBCheckBox box;
    QVERIFY(box.ReadOnly());
}

QTEST_MAIN(tst_TAdvCheckBox)
#include "tst_TAdvCheckBox.moc"
