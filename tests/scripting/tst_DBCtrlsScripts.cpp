/*
 * Runs Pascal scripts against lookup controls, a radio group, rich text, memo and picture controls
 * and data links, then plays the user with simulated clicks and keys to see that both sides reach
 * the same record. Each test gets a fresh form holding two datasets: staff, whose records are
 * edited, and departments, which supplies the rows of the lookup lists. A lookup control finds the
 * staff record's department key among the departments and shows the name found there; choosing a
 * row sends the key back the other way. Changes stay pending in the staff dataset until Post, so
 * the checks look at its state as well as its fields. Tests whose script handlers must answer
 * later user actions keep a LiveScript object, while the others use runScriptWith.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/db/TDBEditBtn.h"
#include "platform/widgets/db/TDBLookupControl.h"
#include "platform/widgets/db/TDBRadioGroup.h"
#include "platform/widgets/db/TDBRichEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/std/TPaintControl.h"
#include "platform/widgets/vcl/TPicture.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"

#include <QtCore/QBuffer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QRadioButton>

using Outcome = ScriptOutcome;

// Makes the bytes for a picture field: one flat colour, encoded as PNG. PNG is lossless, so tests
// can compare a pixel with the exact colour after a trip through the field.
static QByteArray pngOf(QColor colour, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so the array is complete once save has returned.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Decodes stored picture bytes, taking the format from the data itself. Empty or undecodable bytes
// give a null image of size 0x0, so a comparison with an expected size fails.
static QImage imageOf(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

// Scripts acting on the lookup controls, the radio group, the rich edit, the picture and the data
// links, each over a client dataset of staff whose department is a key into a second one.
class tst_DBCtrlsScripts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installScriptWiring(); }
    void init();
    void cleanup();

    void lookupComboDropsDownAndWritesTheKey();
    void lookupComboListStandsWhereDropDownAlignSays_data();
    void lookupComboListStandsWhereDropDownAlignSays();
    void lookupListBoxFollowsAndWrites();
    void lookupControlWithoutFieldKeepsItsKey();
    void radioGroupWritesItsValue();
    void radioGroupOfAReadOnlyDatasetKeepsItsValue();
    void richEditKeepsItsFieldsText_data();
    void richEditKeepsItsFieldsText();
    void memoWithoutAutoDisplayLoadsOnDemand();
    void imageShowsLoadsAndWritesItsPicture();
    void imageClipboardEditsTheRecord();
    void textSizesItselfAndEditorsTakeGlyphs();
    void linksMadeByScriptsAreRealLinks();
    void listSourceLinkRereadsItsControlsRows();
    void navDataLinkKeepsItsNavigatorsButtons();
    void paintControlMakesItsControlOnDemand();

private:
    // Parent of both datasets, both sources and the controls the tests put on it; the other
    // pointers here are valid as long as this form is.
    QWidget *m_form = nullptr;
    // The records being edited, reached through m_source.
    TClientDataSet *m_staff = nullptr;
    // The rows offered by the lookup lists, reached through m_listSource.
    TClientDataSet *m_departments = nullptr;
    TDataSource *m_source = nullptr;
    TDataSource *m_listSource = nullptr;
};

// Builds the two tables so that the first staff record has key 20, which is the second department,
// and the second has key 30, the third. Since keys differ from row numbers, a test can tell
// whether a control used the key or the position.
void tst_DBCtrlsScripts::init()
{
    m_form = new QWidget;
    m_staff = new TClientDataSet(m_form);
    m_staff->FieldDefs()->Add(QStringLiteral("姓名"), ftString, 20);
    m_staff->FieldDefs()->Add(QStringLiteral("部门"), ftInteger);
    m_staff->FieldDefs()->Add(QStringLiteral("性别"), ftString, 2);
    m_staff->FieldDefs()->Add(QStringLiteral("简历"), ftMemo);
    m_staff->FieldDefs()->Add(QStringLiteral("照片"), ftBlob);
    m_staff->CreateDataSet();
    // The memo has two lines so that line index 1 can be read, and the 8 by 6 picture has unequal
    // sides so that swapped width and height would show.
    m_staff->AppendRecord({QStringLiteral("张三"), 20, QStringLiteral("男"), QStringLiteral("会计\n出纳"), pngOf(Qt::red, 8, 6)});
    // The null picture gives the tests a record with an empty binary field, used for pasting and
    // for typing formatted text.
    m_staff->AppendRecord({QStringLiteral("李四"), 30, QStringLiteral("女"), QStringLiteral("销售"), QVariant()});
    m_staff->First();
    m_source = new TDataSource(m_form);
    m_source->SetDataSet(m_staff);
    m_departments = new TClientDataSet(m_form);
    m_departments->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
    m_departments->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
    m_departments->CreateDataSet();
    m_departments->AppendRecord({10, QStringLiteral("财务部")});
    m_departments->AppendRecord({20, QStringLiteral("人事部")});
    m_departments->AppendRecord({30, QStringLiteral("销售部")});
    // The lookup test later expects this cursor still to be on record 1, which shows that lookups
    // do not move it.
    m_departments->First();
    m_listSource = new TDataSource(m_form);
    m_listSource->SetDataSet(m_departments);
}

void tst_DBCtrlsScripts::cleanup()
{
    // Deletes the datasets, the sources and the controls parented to the form with it.
    delete m_form;
    m_form = nullptr;
}

// Wires up a lookup combo box or list box, which share these setters. The first three calls
// describe the list (where its rows come from, which field is the key, which is shown) and the
// last two name the record and field being edited. With the first staff record, key 20 is looked
// up and 人事部 is shown.
template <class Lookup>
static Lookup *makeLookup(QWidget *form, TDataSource *source, TDataSource *listSource)
{
    auto *lookup = new Lookup(form);
    lookup->SetListSource(listSource);
    lookup->SetKeyField(QStringLiteral("编号"));
    lookup->SetListField(QStringLiteral("名称"));
    lookup->SetDataSource(source);
    lookup->SetDataField(QStringLiteral("部门"));
    return lookup;
}

// The offsets follow from a control 160 wide and a list 300 wide. Aligned right, the list starts
// at 160 - 300 = -140 from the control's left edge; centred, at half of that, -70.
void tst_DBCtrlsScripts::lookupComboListStandsWhereDropDownAlignSays_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<int>("offset"); // of the list's left edge from the control's
    QTest::newRow("left") << "daLeft" << 0;
    QTest::newRow("right") << "daRight" << -140;
    QTest::newRow("centre") << "daCenter" << -70;
}

void tst_DBCtrlsScripts::lookupComboListStandsWhereDropDownAlignSays()
{
    QFETCH(QString, align);
    QFETCH(int, offset);
    auto *combo = makeLookup<TDBLookupComboBox>(m_form, m_source, m_listSource);
    // The width of 160 is part of the expected offsets, so changing it means recalculating the
    // data rows.
    combo->setGeometry(200, 10, 160, combo->sizeHint().height());
    m_form->show();
    // The position on the screen is compared below, so the window has to be up before the list
    // opens.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    LiveScript script;
    // Both places marked %1 receive the same alignment name, so the script reads back the value it
    // has just set.
    const Outcome r = script.run(QStringLiteral(
        "begin C.DropDownAlign := %1; C.DropDownWidth := 300; C.DropDown;\n"
        "  if C.DropDownAlign = %1 then WriteLn('kept'); end.").arg(align), {{"C", "TDBLookupComboBox", combo}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("kept\n"));
    QListWidget *list = combo->dropDownList();
    QVERIFY(list->isVisible());
    QCOMPARE(list->width(), 300);
    // The list is placed in screen coordinates, so the control's left edge is mapped to the screen
    // before the two are compared.
    QCOMPARE(list->geometry().left() - combo->mapToGlobal(QPoint(0, 0)).x(), offset);
    combo->CloseUp(false);
}

void tst_DBCtrlsScripts::lookupComboDropsDownAndWritesTheKey()
{
    auto *combo = makeLookup<TDBLookupComboBox>(m_form, m_source, m_listSource);
    combo->setGeometry(10, 10, 160, combo->sizeHint().height());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Stays in scope for the whole test because the handlers have to run again when the user opens
    // and closes the list after the script has ended.
    LiveScript script;
    const Outcome r = script.run(QStringLiteral(
        "procedure Opened(Sender: TObject); begin WriteLn('dropped down'); end;\n"
        "procedure Closed(Sender: TObject); begin WriteLn('closed up ' + C.Text); end;\n"
        "begin\n"
        "  C.OnDropDown := @Opened;\n"
        "  C.OnCloseUp := @Closed;\n"
        "  WriteLn(C.Text + ' ' + C.Field.FieldName);\n"
        "  C.DropDownRows := 2;\n"
        "  C.DropDown;\n"
        "  if C.ListVisible then WriteLn('open');\n"
        "  C.CloseUp(False);\n"
        "  if not C.ListVisible then WriteLn('shut');\n"
        "end."), {{"C", "TDBLookupComboBox", combo}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The events run inside the calls that cause them: 'dropped down' is written before DropDown
    // returns and 'open' follows, and in the same way 'closed up' comes before 'shut'.
    QCOMPARE(r.output, QStringLiteral("人事部 部门\ndropped down\nopen\nclosed up 人事部\nshut\n"));
    QCOMPARE(combo->DropDownRows(), 2);
    // The user opens the list and clicks the third department: its key goes into the record.
    QTest::mouseClick(combo, Qt::LeftButton);
    QListWidget *list = combo->dropDownList();
    QVERIFY(list->isVisible());
    // DropDownRows is 2, yet the list holds three rows: the property limits how many are in view,
    // not how many there are.
    QCOMPARE(list->count(), 3);
    // The list opens on the row of the record's present key, 20.
    QCOMPARE(list->currentRow(), 1);
    // The third row may lie below the two in view, and a click at its rectangle would miss it
    // until it has been scrolled into the viewport.
    list->scrollToItem(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QVERIFY(!list->isVisible());
    // Choosing a row starts an edit but does not post it.
    QCOMPARE(m_staff->State(), dsEdit);
    m_staff->Post();
    QCOMPARE(m_staff->FieldByName(QStringLiteral("部门"))->AsInteger(), 30);
    QCOMPARE(combo->Text(), QStringLiteral("销售部"));
    QCOMPARE(combo->KeyValue().toInt(), 30);
    // The handler reads C.Text as the list closes, so the new choice must already be in place by
    // then.
    QVERIFY(script.output().endsWith(QStringLiteral("closed up 销售部\n")));
    // It follows the record, and the list dataset's own cursor was left where it was.
    m_staff->Next();
    // This text belongs to the second record, whose own key is also 30.
    QCOMPARE(combo->Text(), QStringLiteral("销售部"));
    m_staff->Edit();
    m_staff->FieldByName(QStringLiteral("部门"))->SetAsInteger(10);
    // The control follows the pending value; no Post is needed for the new department to show.
    QCOMPARE(combo->Text(), QStringLiteral("财务部"));
    QCOMPARE(m_departments->RecNo(), 1);
    // A key no department has shows nothing.
    m_staff->FieldByName(QStringLiteral("部门"))->SetAsInteger(99);
    QCOMPARE(combo->Text(), QString());
    // Escape closes the list without choosing.
    combo->setFocus();
    // F4 opens the list from the keyboard. The key is still 99 at this point, so Escape must leave
    // that value alone even though no row matches it.
    QTest::keyClick(combo, Qt::Key_F4);
    QVERIFY(combo->ListVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!combo->ListVisible());
    QCOMPARE(m_staff->FieldByName(QStringLiteral("部门"))->AsInteger(), 99);
}

void tst_DBCtrlsScripts::lookupListBoxFollowsAndWrites()
{
    auto *box = makeLookup<TDBLookupListBox>(m_form, m_source, m_listSource);
    m_form->show();
    // The script moves to the second staff record, so the selected item goes from the name for key
    // 20 to the name for key 30.
    const Outcome r = runScriptWith({{"L", "TDBLookupListBox", box}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "begin\n"
        "  L.RowCount := 3;\n"
        "  L.BorderStyle := bsNone;\n"
        "  WriteLn(L.SelectedItem + ' ' + L.Field.FieldName);\n"
        "  DS.DataSet.Next;\n"
        "  WriteLn(L.SelectedItem);\n"
        "  L.SetBounds(4, 5, 120, 80);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("人事部 部门\n销售部\n"));
    QCOMPARE(box->RowCount(), 3);
    QCOMPARE(box->BorderStyle(), TDBLookupListBox::bsNone);
    QCOMPARE(box->geometry(), QRect(4, 5, 120, 80));
    // Key 30 is in the third department row, index 2.
    QCOMPARE(box->list()->currentRow(), 2);
    // Choosing with the keys writes the key of the row.
    box->list()->setFocus();
    // Home goes to row 0, whose key 10 is written into the second staff record as a pending edit.
    QTest::keyClick(box->list(), Qt::Key_Home);
    QCOMPARE(m_staff->State(), dsEdit);
    QCOMPARE(m_staff->FieldByName(QStringLiteral("部门"))->AsInteger(), 10);
    // Leaves edit state, so the dsBrowse check after the read-only key press can show that no new
    // edit was started.
    m_staff->Post();
    QCOMPARE(box->SelectedItem(), QStringLiteral("财务部"));
    // A new department shows at once.
    m_departments->AppendRecord({40, QStringLiteral("技术部")});
    QCOMPARE(box->list()->count(), 4);
    // A read-only link keeps the record's key.
    box->SetReadOnly(true);
    // End would choose the department just added, with key 40. The link refuses it, and the list
    // must stay on row 0 to match the record.
    QTest::keyClick(box->list(), Qt::Key_End);
    QCOMPARE(m_staff->State(), dsBrowse);
    QCOMPARE(m_staff->FieldByName(QStringLiteral("部门"))->AsInteger(), 10);
    QCOMPARE(box->list()->currentRow(), 0);
}

// With no data field bound, the control holds a key of its own that can be set directly and is
// still translated through the list.
void tst_DBCtrlsScripts::lookupControlWithoutFieldKeepsItsKey()
{
    auto *combo = new TDBLookupComboBox(m_form);
    combo->SetListSource(m_listSource);
    combo->SetKeyField(QStringLiteral("编号"));
    combo->SetListField(QStringLiteral("名称"));
    combo->SetKeyValue(30);
    QCOMPARE(combo->Text(), QStringLiteral("销售部"));
    // The dataset whose record it edits cannot be its list.
    combo->SetDataSource(m_source);
    // Staff is already the dataset being edited here, so the call must throw, and the check after
    // it shows that the earlier list source stays in place.
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, combo->SetListSource(m_source));
    QCOMPARE(combo->ListSource(), m_listSource);
    combo->SetDataSource(nullptr);
    // A key field the list dataset has not gives no rows, and no error.
    combo->SetKeyField(QStringLiteral("无此字段"));
    // The missing key field leaves no rows to search, so the text goes empty as well, although key
    // 30 had a match before.
    QCOMPARE(combo->rowCount(), 0);
    QCOMPARE(combo->Text(), QString());
    const Outcome r = runScriptWith({{"C", "TDBLookupControl", combo}}, QStringLiteral(
        "begin if C.Field = nil then WriteLn('no field'); end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("no field\n"));
}

void tst_DBCtrlsScripts::radioGroupWritesItsValue()
{
    auto *group = new TDBRadioGroup(m_form);
    // Items are the captions on the buttons; Values, added by the script, are what is stored in
    // the field. They pair up by index, so the button 男性 stands for the value 男.
    group->SetItems({QStringLiteral("男性"), QStringLiteral("女性")});
    m_form->show();
    LiveScript script;
    const Outcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject); begin WriteLn('changed ' + G.Value); end;\n"
        "begin\n"
        "  G.Values.Add('男'); G.Values.Add('女');\n"
        "  G.OnChange := @Changed;\n"
        "  G.DataSource := DS; G.DataField := '性别';\n"
        "  WriteLn(G.Value + ' ' + G.Field.FieldName);\n"
        "  DS.DataSet.Next;\n"
        "  WriteLn(G.Value);\n"
        "end."), {{"G", "TDBRadioGroup", group}, {"DS", "TDataSource", m_source}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The first 'changed' line comes from binding the field: that loads the record's value and
    // fires OnChange before the script's own WriteLn. Moving to the next record fires it again.
    QCOMPARE(r.output, QStringLiteral("changed 男\n男 性别\nchanged 女\n女\n"));
    QCOMPARE(group->ItemIndex(), 1);
    QCOMPARE(group->Values(), (QStringList{QStringLiteral("男"), QStringLiteral("女")}));
    // A click on the first button writes its value.
    auto buttons = group->findChildren<QRadioButton *>();
    // Button 0 below is taken to be the first item, since findChildren lists children in the order
    // they were added.
    QCOMPARE(buttons.size(), 2);
    // Aims at the round mark near the left edge, because a radio button reacts on its mark and
    // label and the centre of a wide button may lie outside both.
    QTest::mouseClick(buttons.at(0), Qt::LeftButton, {}, QPoint(4, buttons.at(0)->height() / 2));
    QCOMPARE(m_staff->State(), dsEdit);
    m_staff->Post();
    QCOMPARE(m_staff->FieldByName(QStringLiteral("性别"))->AsString(), QStringLiteral("男"));
    QCOMPARE(group->Value(), QStringLiteral("男"));
    // Writing Value from a script chooses the button of that value.
    const Outcome set = runScriptWith({{"G", "TDBRadioGroup", group}}, QStringLiteral("begin G.Value := '女'; end."));
    QVERIFY2(set.ran, qPrintable(set.report));
    QCOMPARE(group->ItemIndex(), 1);
}

// Checks that a refused click is also undone on screen, so the group does not show a choice the
// record does not have.
void tst_DBCtrlsScripts::radioGroupOfAReadOnlyDatasetKeepsItsValue()
{
    auto *group = new TDBRadioGroup(m_form);
    group->SetItems({QStringLiteral("男"), QStringLiteral("女")});
    group->SetDataSource(m_source);
    group->SetDataField(QStringLiteral("性别"));
    m_staff->SetReadOnly(true);
    m_form->show();
    // No Values are given here, so the captions themselves are matched with the field, and the
    // first record's 男 is item 0.
    QCOMPARE(group->ItemIndex(), 0);
    auto buttons = group->findChildren<QRadioButton *>();
    QTest::mouseClick(buttons.at(1), Qt::LeftButton, {}, QPoint(4, buttons.at(1)->height() / 2));
    QCOMPARE(group->ItemIndex(), 0);
    QCOMPARE(m_staff->State(), dsBrowse);
    QCOMPARE(m_staff->FieldByName(QStringLiteral("性别"))->AsString(), QStringLiteral("男"));
}

// The kind of field decides what is stored: a memo field takes the bare text, a binary field keeps
// the formatting too.
void tst_DBCtrlsScripts::richEditKeepsItsFieldsText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("keepsBold");
    QTest::newRow("memo field: plain text") << QStringLiteral("简历") << false;
    QTest::newRow("binary field: formatted text") << QStringLiteral("照片") << true;
}

void tst_DBCtrlsScripts::richEditKeepsItsFieldsText()
{
    QFETCH(QString, field);
    QFETCH(bool, keepsBold);
    // The last staff record has no picture, so in the second row the rich edit starts from an
    // empty binary field and not from PNG bytes.
    m_staff->Last();
    auto *rich = new TDBRichEdit(m_form);
    m_form->show();
    const Outcome r = runScriptWith({{"R", "TDBRichEdit", rich}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "begin\n"
        "  R.DataSource := DS; R.DataField := '%1';\n"
        "  WriteLn(R.Field.FieldName);\n"
        "  if R.AutoDisplay then WriteLn('auto');\n"
        "end.").arg(field));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, field + QStringLiteral("\nauto\n"));
    // The user types a word in bold: the record is edited, and posting writes the text.
    rich->setFocus();
    // Existing text is removed first, so that the posted result is exactly the typed word for both
    // fields.
    rich->selectAll();
    QTest::keyClick(rich, Qt::Key_Delete);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    rich->selectAll();
    // Set after the deletion, so that the letters typed next take the bold format.
    rich->setCurrentCharFormat(bold);
    QTest::keyClicks(rich, QStringLiteral("ab"));
    QCOMPARE(m_staff->State(), dsEdit);
    m_staff->Post();
    // A second control reads the posted field afresh; what it shows can only have come from the
    // record, not from the first control's document.
    auto *again = new TDBRichEdit(m_form);
    again->SetDataSource(m_source);
    again->SetDataField(field);
    QCOMPARE(again->toPlainText(), QStringLiteral("ab"));
    QTextCursor cursor(again->document());
    // charFormat describes the character before the cursor, so the cursor steps past the first
    // letter before the format is read.
    cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cursor.charFormat().fontWeight() == QFont::Bold, keepsBold);
}

// With AutoDisplay off the memo shows the field's name in brackets in place of its text until it
// is told to load, and it goes back to that after a move to another record.
void tst_DBCtrlsScripts::memoWithoutAutoDisplayLoadsOnDemand()
{
    auto *memo = new TNewDBMemo(m_form);
    m_form->show();
    const Outcome r = runScriptWith({{"M", "TDBMemo", memo}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "begin\n"
        "  M.AutoDisplay := False;\n"
        "  M.DataSource := DS; M.DataField := '简历';\n"
        "  WriteLn(M.Lines.Text);\n"
        "  M.LoadMemo;\n"
        "  WriteLn(M.Lines.Strings[1]);\n"
        "  DS.DataSet.Next;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // Lines.Text ends its one line with a carriage return and line feed, and WriteLn adds a
    // further line feed. The last line is the second memo line, readable only after LoadMemo.
    QCOMPARE(r.output, QStringLiteral("(简历)\r\n\n出纳\n"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("(简历)"));
    // A memo not loaded writes nothing: the record keeps its text.
    m_staff->Edit();
    m_staff->FieldByName(QStringLiteral("姓名"))->SetAsString(QStringLiteral("王五"));
    // Posting another field's change must not carry the bracketed name into the memo field.
    m_staff->Post();
    QCOMPARE(m_staff->FieldByName(QStringLiteral("简历"))->AsString(), QStringLiteral("销售"));
    // Enter loads it; then the user's typing edits the record.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->toPlainText(), QStringLiteral("销售"));
    // The Return key is spent on loading: it adds no line break and starts no edit.
    QCOMPARE(m_staff->State(), dsBrowse);
    // Ctrl+End puts the cursor after the loaded text, so the typed 2 lands at the end.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("2"));
    m_staff->Post();
    QCOMPARE(m_staff->FieldByName(QStringLiteral("简历"))->AsString(), QStringLiteral("销售2"));
    // Turning AutoDisplay on shows the field at once.
    memo->SetAutoDisplay(true);
    m_staff->First();
    QCOMPARE(memo->toPlainText(), QStringLiteral("会计\n出纳"));
}

void tst_DBCtrlsScripts::imageShowsLoadsAndWritesItsPicture()
{
    auto *image = new TNewDBImage(m_form);
    image->resize(40, 30);
    m_form->show();
    // Once AutoDisplay is off, leaving the record and coming back gives an empty picture of width
    // 0, and LoadPicture fetches the 8 pixel wide one on demand.
    const Outcome r = runScriptWith({{"I", "TDBImage", image}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "begin\n"
        "  I.DataSource := DS; I.DataField := '照片';\n"
        "  WriteLn(IntToStr(I.Picture.Width) + 'x' + IntToStr(I.Picture.Height) + ' ' + I.Field.FieldName);\n"
        "  I.Stretch := True; I.Center := False; I.QuickDraw := False; I.BorderStyle := bsNone;\n"
        "  I.AutoDisplay := False;\n"
        "  DS.DataSet.Next; DS.DataSet.First;\n"
        "  WriteLn(IntToStr(I.Picture.Width));\n"
        "  I.LoadPicture;\n"
        "  WriteLn(IntToStr(I.Picture.Width));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("8x6 照片\n0\n8\n"));
    QVERIFY(image->Stretch() && !image->Center() && !image->QuickDraw());
    QCOMPARE(image->BorderStyle(), TNewDBImage::bsNone);
    QCOMPARE(image->frameShape(), QFrame::NoFrame);
    // Stretched, the picture fills the control, to its far corner.
    const QImage shown = image->grab(image->contentsRect()).toImage();
    // Opposite corners are compared, since an 8 by 6 picture left at its own size would not reach
    // the far one.
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(shown.width() - 1, shown.height() - 1), QColor(Qt::red));
    // With Center off the picture sits in the top left corner.
    QCOMPARE(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
    // A picture the script assigns edits the record and is written as PNG.
    auto *bitmap = new TBitmap(QImage(5, 4, QImage::Format_ARGB32), m_form);
    // A QImage made from a size and format has undefined pixels until it is filled.
    bitmap->image().fill(Qt::blue);
    // Assigning nil empties the picture, and Assign then copies the bitmap into the Picture object
    // the control still offers.
    const Outcome set = runScriptWith({{"I", "TDBImage", image}, {"B", "TBitmap", bitmap}}, QStringLiteral(
        "begin I.Picture := nil; I.Picture.Assign(B); end."));
    QVERIFY2(set.ran, qPrintable(set.report));
    QCOMPARE(m_staff->State(), dsEdit);
    m_staff->Post();
    // Read from the field and decoded anew, so size and colour are those of the stored bytes and
    // not of the control's picture.
    const QImage stored = imageOf(m_staff->FieldByName(QStringLiteral("照片"))->AsBytes());
    QCOMPARE(stored.size(), QSize(5, 4));
    QCOMPARE(stored.pixelColor(2, 2), QColor(Qt::blue));
    // A read-only dataset keeps its picture.
    image->SetAutoDisplay(true);
    m_staff->SetReadOnly(true);
    // Clearing is refused because the dataset is read-only: the 5 pixel wide picture stays and no
    // edit begins.
    image->SetPicture(nullptr);
    QCOMPARE(image->Picture()->Width(), 5);
    QCOMPARE(m_staff->State(), dsBrowse);
}

void tst_DBCtrlsScripts::imageClipboardEditsTheRecord()
{
    auto *image = new TNewDBImage(m_form);
    image->SetDataSource(m_source);
    image->SetDataField(QStringLiteral("照片"));
    // Cutting puts the picture on the clipboard and empties the field in a pending edit, which the
    // Post below makes final.
    const Outcome cut = runScriptWith({{"I", "TDBImage", image}}, QStringLiteral("begin I.CutToClipboard; end."));
    QVERIFY2(cut.ran, qPrintable(cut.report));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(8, 6));
    m_staff->Post();
    QVERIFY(m_staff->FieldByName(QStringLiteral("照片"))->IsNull());
    m_staff->Next();
    // Depends on the clipboard contents left by the cut. The current record is now the second one,
    // which had no picture, so the red pixel found below can only have been pasted.
    const Outcome paste = runScriptWith({{"I", "TDBImage", image}}, QStringLiteral(
        "begin I.PasteFromClipboard; I.CopyToClipboard; end."));
    QVERIFY2(paste.ran, qPrintable(paste.report));
    m_staff->Post();
    QCOMPARE(imageOf(m_staff->FieldByName(QStringLiteral("照片"))->AsBytes()).pixelColor(1, 1), QColor(Qt::red));
}

// Covers a label that takes its width from its text, and buttons whose glyph may hold several
// pictures side by side.
void tst_DBCtrlsScripts::textSizesItselfAndEditorsTakeGlyphs()
{
    auto *text = new TAdvDBText(m_form);
    auto *atd = new TAtdbedit(m_form);
    auto *btn = new TDBEditBtn(m_form);
    atd->SetEditorVisible(true);
    m_form->show();
    const Outcome r = runScriptWith(
        {{"T", "TDBText", text}, {"A", "TAtdbedit", atd}, {"B", "TDBEditBtn", btn}, {"DS", "TDataSource", m_source}},
        QStringLiteral("begin\n"
                       "  T.DataSource := DS; T.DataField := '姓名'; T.AutoSize := True;\n"
                       "  A.Glyph.Width := 24; A.Glyph.Height := 12; A.NumGlyphs := 2;\n"
                       "  B.Glyph.Width := 10; B.Glyph.Height := 10;\n"
                       "  if T.AutoSize then WriteLn(IntToStr(A.NumGlyphs));\n"
                       "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2\n"));
    // The expected width is that of the text in the label's own font plus 8 pixels.
    QCOMPARE(text->width(), text->fontMetrics().horizontalAdvance(QStringLiteral("张三")) + 8);
    m_staff->Next();
    // The label is measured again when the record changes, not just when AutoSize is set.
    QCOMPARE(text->width(), text->fontMetrics().horizontalAdvance(QStringLiteral("李四")) + 8);
    // The buttons show the first of their glyph's pictures once painted.
    atd->button()->grab();
    // Grabbing forces a paint, which is when the icon is prepared.
    btn->Button()->grab();
    // The glyph is 24 by 12 with NumGlyphs 2, so one picture is 24 / 2 = 12 wide. The other
    // button's glyph is not divided and keeps its 10 by 10.
    QCOMPARE(atd->button()->icon().availableSizes().value(0), QSize(12, 12));
    QCOMPARE(btn->Button()->icon().availableSizes().value(0), QSize(10, 10));
}

// The constructors differ in their parameters, so besides making one link of each kind the test
// checks that a wrong number of arguments is refused at compile time.
void tst_DBCtrlsScripts::linksMadeByScriptsAreRealLinks()
{
    auto *nav = new TDBNavigator(m_form);
    const Outcome r = runScriptWith({{"Nav", "TDBNavigator", nav}}, QStringLiteral(
        "var D: TDataSourceLink; L: TListSourceLink; N: TNavDataLink;\n"
        "begin\n"
        "  D := TDataSourceLink.Create; L := TListSourceLink.Create; N := TNavDataLink.Create(Nav);\n"
        "  if (D <> nil) and (L <> nil) and (N <> nil) then WriteLn('made');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("made\n"));
    // A navigator's link takes the navigator; a lookup link takes nothing.
    const Outcome noNavigator = runScriptWith({}, QStringLiteral("var N: TNavDataLink; begin N := TNavDataLink.Create; end."));
    QVERIFY(!noNavigator.compiled);
    QVERIFY2(noNavigator.report.contains(QLatin1String("Not enough actual parameters")), qPrintable(noNavigator.report));
    const Outcome owner = runScriptWith({}, QStringLiteral("var L: TListSourceLink; begin L := TListSourceLink.Create(nil); end."));
    QVERIFY(!owner.compiled);
    QVERIFY2(owner.report.contains(QLatin1String("Too many actual parameters")), qPrintable(owner.report));
}

void tst_DBCtrlsScripts::listSourceLinkRereadsItsControlsRows()
{
    auto *combo = makeLookup<TDBLookupComboBox>(m_form, m_source, m_listSource);
    // This link is made in addition to the control's own. As a local object it goes at the end of
    // the test, while the combo box still exists.
    TListSourceLink link(combo);
    QCOMPARE(link.control(), combo);
    QCOMPARE(combo->rowCount(), 3);
    // A department renamed shows at once.
    m_departments->Locate(QStringLiteral("编号"), 20, {});
    m_departments->Edit();
    m_departments->FieldByName(QStringLiteral("名称"))->SetAsString(QStringLiteral("人事处"));
    m_departments->Post();
    QCOMPARE(combo->Text(), QStringLiteral("人事处"));
    // A link made on its own serves nobody.
    TListSourceLink alone;
    // Shares the list source with the combo box, so the append that follows also reaches a link
    // without a control to serve.
    alone.SetDataSource(m_listSource);
    m_departments->AppendRecord({50, QStringLiteral("后勤部")});
    QCOMPARE(alone.control(), nullptr);
    // The link of the control's data source is a field link serving the control.
    TDataSourceLink fieldLink(combo);
    QCOMPARE(fieldLink.Control(), combo);
}

void tst_DBCtrlsScripts::navDataLinkKeepsItsNavigatorsButtons()
{
    auto *nav = new TDBNavigator(m_form);
    nav->SetDataSource(m_source);
    m_form->show();
    // The cursor is on the first of two records, so there is a next one; nothing is being edited,
    // so there is nothing to post.
    QVERIFY(nav->button(TDBNavigator::nbNext)->isEnabled());
    QVERIFY(!nav->button(TDBNavigator::nbPost)->isEnabled());
    m_staff->Edit();
    QVERIFY(nav->button(TDBNavigator::nbPost)->isEnabled());
    // Closes the edit so that the second half starts from browse state.
    m_staff->Cancel();
    // A link made for a navigator that is gone is told nothing and does nothing.
    auto *gone = new TDBNavigator(m_form);
    // The link refers to the navigator without keeping it alive; once the navigator is deleted,
    // navigator() must give null.
    TNavDataLink link(gone);
    link.SetDataSource(m_source);
    delete gone;
    QCOMPARE(link.navigator(), nullptr);
    // Each state change notifies the links of the source, among them the one whose navigator is
    // gone.
    m_staff->Edit();
    m_staff->Cancel();
}

// Asking for Handle is what creates the inner control, and DestroyHandle removes it again. The
// class name picks the kind of control without regard to case: 'COMBOBOX' and 'ComboBox' are both
// accepted.
void tst_DBCtrlsScripts::paintControlMakesItsControlOnDemand()
{
    const Outcome r = runScriptWith({{"F", "TWinControl", m_form}}, QStringLiteral(
        "var P: TPaintControl;\n"
        "begin\n"
        "  P := TPaintControl.Create(F, 'COMBOBOX');\n"
        "  if P.Handle <> 0 then WriteLn('made');\n"
        "  P.Ctl3DButton := False;\n"
        "  if not P.Ctl3DButton then WriteLn('flat');\n"
        "  P.DestroyHandle;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("made\nflat\n"));
    auto *paint = new TPaintControl(m_form, QStringLiteral("button"));
    // Makes the form the parent, so that cleanup deletes this object too.
    paint->setParent(m_form);
    QVERIFY(!paint->control());
    // The flat setting is made before the inner control exists and has to be carried over to the
    // button that Handle then creates.
    const Outcome h = runScriptWith({{"P", "TPaintControl", paint}}, QStringLiteral(
        "begin P.Ctl3DButton := False; WriteLn(IntToStr(Ord(P.Handle <> 0))); end."));
    QVERIFY2(h.ran, qPrintable(h.report));
    QCOMPARE(h.output, QStringLiteral("1\n"));
    auto *button = qobject_cast<QPushButton *>(paint->control());
    QVERIFY(button);
    QVERIFY(button->isFlat());
    // The inner control is created hidden.
    QVERIFY(!button->isVisible());
    paint->DestroyHandle();
    QVERIFY(!paint->control());
    TPaintControl combo(m_form, QStringLiteral("ComboBox"));
    // Called for its effect alone: without it control() would still be null.
    combo.Handle();
    QVERIFY(qobject_cast<QComboBox *>(combo.control()));
}

// Supplies main with the Qt application object; the .moc include after it holds the meta-object
// code for the class defined in this source file.
QTEST_MAIN(tst_DBCtrlsScripts)
#include "tst_DBCtrlsScripts.moc"
