/*
 * Drives a lookup combo box with simulated key and mouse events and checks both what it shows and
 * what reaches the tables. For each test, init builds a form whose combo edits the city field of
 * people and looks its codes up in cities. A choice travels from the current cities record, shown
 * in the popup grid, into the people field, so the tests look at the combo's text, the lookup
 * table's cursor and the state of people together. Several tests first step to the second person,
 * whose city is empty, to start without a match.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

class tst_TAdvDBLookupCombo : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around each test function and each data row, so every case
    // starts from a new fixture, form and combo.
    void init();
    void cleanup();
    void showsKeyOfFieldValue();
    void choosingWritesKeyAndShowsIt();
    void typedPrefixFindsRecordOnOpening_data();
    void typedPrefixFindsRecordOnOpening();
    void emptyValueOpensOnFirstRecordUnhighlighted();
    void popupHeightFollowsRecords_data();
    void popupHeightFollowsRecords();
    void popupIsRightAlignedUnderCombo();
    void dropDownListIgnoresTypingAndOpensOnClick();
    void f5RereadsLookupDataSet();
    void escapeInComboOnlyUndoesTyping();
    void typedKeyIsStoredWhenLeaving_data();
    void typedKeyIsStoredWhenLeaving();
    void duplicateSourceRaises();
    void missingKeyFieldRaises();
    void cannotDropDownWithoutLookup();
    void streamsPublishedProperties();

private:
    std::unique_ptr<qiv::test::EditFixture> m_db;
    QWidget *m_form = nullptr;
    TTable *m_people = nullptr;
    TTable *m_cities = nullptr;
    TAdvDBLookupCombo *m_combo = nullptr;
    QLineEdit *m_other = nullptr;
};

void tst_TAdvDBLookupCombo::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createCities();
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_people = m_db->openTable(QStringLiteral("people"), m_form);
    m_cities = m_db->openTable(QStringLiteral("cities"), m_form);
    m_combo = new TAdvDBLookupCombo(m_form);
    m_combo->SetLookupDataset(m_cities);
    m_combo->SetLookupField(QStringLiteral("code"));
    // Two display names give the popup two columns, code and name, while the combo's own text
    // shows only the key.
    m_combo->SetLookupDisplay(QStringLiteral("code;name"));
    m_combo->SetDataSource(qiv::test::EditFixture::sourceOf(m_people));
    m_combo->SetDataField(QStringLiteral("city"));
    m_other = new QLineEdit(m_form);
    layout->addWidget(m_combo);
    layout->addWidget(m_other);
    m_form->resize(260, 90);
    m_form->move(40, 40);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Starting outside the combo makes the setFocus calls in the tests a real change of focus.
    m_other->setFocus();
}

void tst_TAdvDBLookupCombo::cleanup()
{
    // The form goes before the fixture, because the tables opened with it belong to the fixture's
    // database.
    delete m_form;
    m_db.reset();
}

// Finding the field's value also moves the cursor of the lookup table, which is why the name can
// be read from m_cities directly.
void tst_TAdvDBLookupCombo::showsKeyOfFieldValue()
{
    QCOMPARE(m_combo->text(), QStringLiteral("SH"));
    QVERIFY(m_combo->grid()->found());
    QCOMPARE(m_cities->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("上海"));
    m_people->Next();
    QCOMPARE(m_combo->text(), QString());
    QVERIFY(!m_combo->grid()->found());
}

void tst_TAdvDBLookupCombo::choosingWritesKeyAndShowsIt()
{
    m_combo->setFocus();
    QTest::keyClick(m_combo, Qt::Key_F4);
    TPopupGrid *grid = m_combo->grid();
    QVERIFY(grid->isVisible());
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("上海"));
    QCOMPARE(grid->currentRow(), 1);
    // Down already moves the cities cursor from SH to SZ. Return then writes the key to the field,
    // and people stays in edit state until the Post below sends it to the database.
    QTest::keyClick(m_combo, Qt::Key_Down);
    QCOMPARE(m_cities->FieldByName(QStringLiteral("code"))->AsString(), QStringLiteral("SZ"));
    QTest::keyClick(m_combo, Qt::Key_Return);
    QVERIFY(!grid->isVisible());
    QCOMPARE(m_people->State(), dsEdit);
    QCOMPARE(m_people->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("SZ"));
    QCOMPARE(m_combo->text(), QStringLiteral("SZ"));
    m_people->Post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT city FROM people WHERE id = 1")).toString(), QStringLiteral("SZ"));
    m_other->setFocus();
    QCOMPARE(m_combo->text(), QStringLiteral("SZ"));
}

void tst_TAdvDBLookupCombo::typedPrefixFindsRecordOnOpening_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    // The codes come in the order BJ, SH, SZ, so the prefix s fits two records and the first one
    // wins.
    QTest::newRow("lower-case prefix") << "s" << "SH";
    QTest::newRow("two letters, mixed case") << "sZ" << "SZ";
    QTest::newRow("whole key") << "bj" << "BJ";
}

void tst_TAdvDBLookupCombo::typedPrefixFindsRecordOnOpening()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    m_people->Next(); // an empty city
    m_combo->setFocus();
    QTest::keyClicks(m_combo, typed);
    QTest::keyClick(m_combo, Qt::Key_F4);
    QVERIFY(m_combo->grid()->found());
    QCOMPARE(m_cities->FieldByName(QStringLiteral("code"))->AsString(), found);
    // One highlighted record counts as two items, one for each display column.
    QCOMPARE(m_combo->grid()->selectedItems().size(), 2);
}

// Without a match the cursor still stands on the first record, so the first Down has to mark that
// record instead of skipping it: RecNo is 1 on opening, 1 after the first press and 2 after the
// second.
void tst_TAdvDBLookupCombo::emptyValueOpensOnFirstRecordUnhighlighted()
{
    m_people->Next();
    m_combo->setFocus();
    QTest::keyClick(m_combo, Qt::Key_F4);
    TPopupGrid *grid = m_combo->grid();
    QVERIFY(!grid->found());
    QCOMPARE(m_cities->RecNo(), 1);
    QVERIFY(grid->selectedItems().isEmpty());
    QTest::keyClick(m_combo, Qt::Key_Down); // only highlights
    QVERIFY(grid->found());
    QCOMPARE(m_cities->RecNo(), 1);
    QVERIFY(!grid->selectedItems().isEmpty());
    QTest::keyClick(m_combo, Qt::Key_Down);
    QCOMPARE(m_cities->RecNo(), 2);
}

void tst_TAdvDBLookupCombo::popupHeightFollowsRecords_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("titles");
    QTest::addColumn<int>("rows");
    // The rows column counts the title line too: three records with titles make 4, and an empty
    // table still keeps the height of one row.
    QTest::newRow("three records") << false << false << 3;
    QTest::newRow("three records and titles") << false << true << 4;
    QTest::newRow("no records: one row") << true << false << 1;
}

void tst_TAdvDBLookupCombo::popupHeightFollowsRecords()
{
    QFETCH(bool, empty);
    QFETCH(bool, titles);
    QFETCH(int, rows);
    if (empty) {
        m_db->exec(QStringLiteral("DELETE FROM cities"));
        // The delete bypasses the open table, which has to be reopened to see that its records are
        // gone.
        m_cities->Close();
        m_cities->Open();
    }
    if (titles)
        m_combo->SetOptions(TAdvDBLookupList::loTitles);
    m_combo->setFocus();
    QTest::keyClick(m_combo, Qt::Key_F4);
    const int extra = titles ? 1 : 0;
    // The popup adds 2 pixels to its rows, and one more when titles are shown. With a row height
    // of 20, three records give 60 + 2 = 62, and with titles 1 + 80 + 2 = 83.
    QCOMPARE(m_combo->grid()->height(), extra + m_combo->grid()->defaultRowHeight() * rows + 2);
}

void tst_TAdvDBLookupCombo::popupIsRightAlignedUnderCombo()
{
    m_combo->setFocus();
    QTest::keyClick(m_combo, Qt::Key_F4);
    const QRect popup = m_combo->grid()->geometry();
    const QPoint origin = m_combo->mapToGlobal(QPoint(0, 0));
    // The popup covers the combo's bottom pixel row: a combo 24 high at y 50 ends at 73, and the
    // popup starts there. QRect::right() is likewise the last pixel inside, hence the - 1 in the
    // next check.
    QCOMPARE(popup.top(), origin.y() + m_combo->height() - 1);
    QCOMPARE(popup.right(), origin.x() + m_combo->width() - 1);
    QCOMPARE(m_combo->DropDownWidth(), popup.width()); // computed once, then kept
}

void tst_TAdvDBLookupCombo::dropDownListIgnoresTypingAndOpensOnClick()
{
    m_combo->SetStyle(TCustomAdvButtonEdit::besDropDownList);
    QTest::mouseClick(m_combo, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(m_combo->hasFocus());
    QVERIFY(m_combo->grid()->isVisible());
    QCOMPARE(m_combo->text(), QStringLiteral("SH")); // the key even while focused
    QTest::keyClicks(m_combo, QStringLiteral("xy"));
    QCOMPARE(m_combo->text(), QStringLiteral("SH"));
    QVERIFY(m_combo->grid()->isVisible());
}

void tst_TAdvDBLookupCombo::f5RereadsLookupDataSet()
{
    m_combo->setFocus();
    QTest::keyClick(m_combo, Qt::Key_F4);
    QCOMPARE(m_combo->grid()->rowCount(), 3);
    // The row is inserted behind the open table's back, and the grid picks it up when F5 reads the
    // table again.
    m_db->exec(QStringLiteral("INSERT INTO cities VALUES ('GZ', '广州')"));
    QTest::keyClick(m_combo, Qt::Key_F5);
    QCOMPARE(m_combo->grid()->rowCount(), 4);
}

// Typing alone does not touch the record, so after Escape people is still in browse state. The
// popup is never opened here.
void tst_TAdvDBLookupCombo::escapeInComboOnlyUndoesTyping()
{
    m_people->Next();
    m_combo->setFocus();
    QTest::keyClicks(m_combo, QStringLiteral("sz"));
    QTest::keyClick(m_combo, Qt::Key_Escape);
    QCOMPARE(m_combo->text(), QString());
    QCOMPARE(m_people->State(), dsBrowse);
}

void tst_TAdvDBLookupCombo::typedKeyIsStoredWhenLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Tells whether leaving the combo puts people into edit state. A match is written as the full
    // key, so b becomes BJ. The text xx fits no key, so it is dropped and the record stays
    // untouched.
    QTest::addColumn<bool>("editing");
    QTest::newRow("whole key, other case") << "sz" << "SZ" << true;
    QTest::newRow("prefix of a key") << "b" << "BJ" << true;
    QTest::newRow("no such key") << "xx" << "" << false;
}

void tst_TAdvDBLookupCombo::typedKeyIsStoredWhenLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, editing);
    m_people->Next(); // an empty city
    m_combo->setFocus();
    QTest::keyClicks(m_combo, typed);
    QTest::keyClick(m_combo, Qt::Key_Tab);
    QVERIFY(!m_combo->hasFocus());
    // What the combo shows once left is what the record holds.
    QCOMPARE(m_people->FieldByName(QStringLiteral("city"))->AsString(), stored);
    QCOMPARE(m_combo->text(), stored);
    QCOMPARE(m_people->State() == dsEdit, editing);
}

// A refused source must leave the combo as it was, still bound to people. QFAIL returns from the
// function, so a missing exception cannot end in the catch block.
void tst_TAdvDBLookupCombo::duplicateSourceRaises()
{
    TDataSource *citySource = qiv::test::EditFixture::sourceOf(m_cities);
    try {
        m_combo->SetDataSource(citySource);
        QFAIL("no exception");
    } catch (const EInvalidOperation &e) {
        QCOMPARE(e.Message, QStringLiteral("Unable to use duplicate DataSource and LookupSource"));
    }
    QCOMPARE(m_combo->DataSource(), qiv::test::EditFixture::sourceOf(m_people));
}

// With the lookup table open, the name is resolved as soon as it is assigned. A failure leaves the
// key field null instead of keeping the one for code.
void tst_TAdvDBLookupCombo::missingKeyFieldRaises()
{
    try {
        m_combo->SetLookupField(QStringLiteral("nope"));
        QFAIL("no exception");
    } catch (const EInvalidOperation &e) {
        QCOMPARE(e.Message, QStringLiteral("Field 'nope' not found"));
    }
    QVERIFY(!m_combo->grid()->keyField());
    m_combo->SetLookupField(QStringLiteral("code")); // closing the tables would report it again
    QVERIFY(m_combo->grid()->keyField());
}

void tst_TAdvDBLookupCombo::cannotDropDownWithoutLookup()
{
    // Lives on the stack although m_form is its parent: it is destroyed when the test returns,
    // before cleanup deletes the form, and so is not deleted twice.
    TAdvDBLookupCombo bare(m_form);
    bare.SetDataSource(qiv::test::EditFixture::sourceOf(m_people));
    bare.SetDataField(QStringLiteral("city"));
    QVERIFY(!bare.CanDropDown());
    QVERIFY(m_combo->CanDropDown());
    // A click in the drop-down-list style opens nothing when there is nothing to list.
    bare.SetStyle(TCustomAdvButtonEdit::besDropDownList);
    bare.resize(m_combo->size());
    bare.show();
    QTest::mouseClick(&bare, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(bare.hasFocus());
    QVERIFY(!bare.grid()->isVisible());
}

void tst_TAdvDBLookupCombo::streamsPublishedProperties()
{
    TAdvDBLookupCombo combo;
    combo.setObjectName(QStringLiteral("Combo1"));
    // No table is attached here, so field names can be set without being looked up, unlike in
    // missingKeyFieldRaises.
    combo.SetDataField(QStringLiteral("city"));
    combo.SetLookupField(QStringLiteral("code"));
    combo.SetLookupDisplay(QStringLiteral("code;name"));
    combo.SetStyle(TCustomAdvButtonEdit::besDropDownList);
    combo.SetDropDownCount(5);
    combo.SetOptions(TAdvDBLookupList::loTitles | TAdvDBLookupList::loColLines);
    combo.SetUnderLine(false);
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(&combo);
    auto *read = qobject_cast<TAdvDBLookupCombo *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->DataField(), QStringLiteral("city"));
    QCOMPARE(read->LookupField(), QStringLiteral("code"));
    QCOMPARE(read->LookupDisplay(), QStringLiteral("code;name"));
    QCOMPARE(read->Style(), TCustomAdvButtonEdit::besDropDownList);
    // ReadOnly is not assigned above; it comes with the drop-down-list style.
    QVERIFY(read->ReadOnly());
    QCOMPARE(read->DropDownCount(), 5);
    QCOMPARE(read->Options(), TAdvDBLookupList::loTitles | TAdvDBLookupList::loColLines);
    QVERIFY(!read->UnderLine());
}

QTEST_MAIN(tst_TAdvDBLookupCombo)
#include "tst_TAdvDBLookupCombo.moc"
