/*
 * Qt Test cases that drive a data-bound entry form through EntryFormCell and then inspect the
 * widgets that appear. The usual path is a table in the fixture's database, a cell opened on it,
 * field properties set on the cell, then CreateControlsAt() on a parent widget, which generates a
 * label and editor pair for each field that qualifies. Settings have to be in place before that
 * call, because the checks read only what it left behind. Some tests compare exact pixels using
 * fixed metrics, others send real focus, keys and clicks, and the last saves a picture. The tests
 * share just the fixture member, renewed around each run, and the process-wide class registry and
 * label colour.
 */
#include "tests/core/EntryFormCell_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "core/EntryFormLayout.h"
#include "core/TFieldProp.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TTable.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/db/EntryFormLook.h"
#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/std/TAdvLabel.h"

#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using qiv::core::EntryFormMetrics;
using qiv::test::EditFixture;
using qiv::test::EntryFormCell;

namespace {

// Round numbers in place of a font: every character is ten pixels wide in captions.
class FixedMetrics : public EntryFormMetrics
{
public:
    // Gives the row height of 20 that geometry() expects: 14 plus six borders of 1.
    int charHeight() const override { return 14; }
    // Multiplied by the display width in characters, so a field of 6 characters yields an editor
    // 54 wide.
    int maxCharWidth() const override { return 9; }
    int borderHeight() const override { return 1; }
    // Counts the full-width colon added to a caption too: "编号：" has three characters and measures
    // 30.
    int textWidth(const QString &text) const override { return 10 * int(text.size()); }
};

} // namespace

// Qt Test runs the private slots as tests in the order declared here, except for the reserved
// names: initTestCase() runs once at the start, init() and cleanup() surround each test and each
// data row, and a slot ending in _data fills the table for its namesake.
class tst_EntryFormLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void geometry_data();
    void geometry();
    void detailNamesAndItems();
    void captionTakesHintAndColour();
    void rebuildFreesTheParentsControls();
    void editorsShowAndWriteFields();
    void editorButtonRunsFieldEvent();
    void tableLookupEditorReadsItsQuery();
    void resultLayoutShowsFieldsByType_data();
    void resultLayoutShowsFieldsByType();
    void tenFieldFormPicture();

private:
    // Held by pointer so that init() can build a new one and cleanup() can destroy it between
    // runs, while the test object itself lives on.
    std::unique_ptr<EditFixture> m_fixture;
};

void tst_EntryFormLayout::initTestCase()
{
    // The editor classes the fields below name, as the program registers them.
    qiv::vcl::ClassRegistry &registry = qiv::vcl::ClassRegistry::global();
    // The registry is global, so registering once serves every test. A field whose editor class is
    // not found by name gets no controls, which geometry() checks with TNoSuchEdit.
    registry.RegisterClass<TNewDBEdit, QWidget>();
    registry.RegisterClass<TAtdbedit, QWidget>();
    registry.RegisterClass<TAdvDBLookupCombo, QWidget>();
}

void tst_EntryFormLayout::init()
{
    // Runs before each data row as well, so a test may create its own extra table for every row
    // without meeting the one left by the row before.
    m_fixture = std::make_unique<EditFixture>();
    // The column sizes feed the editor widths: 4, 6, 40 and 2 characters, of which 40 is cut to 10
    // by the layout.
    m_fixture->exec(QStringLiteral("CREATE TABLE goods (code VARCHAR(4), name VARCHAR(6), spec VARCHAR(40), qty "
                                   "VARCHAR(2))"));
    m_fixture->exec(QStringLiteral("INSERT INTO goods VALUES ('A1', '螺丝', 'M3 不锈钢', '5')"));
}

void tst_EntryFormLayout::cleanup()
{
    // Runs after the test function has returned, so the cells and widgets local to it are gone
    // before the fixture they use.
    m_fixture.reset();
}

// Each row gives the inputs of one layout and the label names, label positions and common widths
// worked out by hand for it.
void tst_EntryFormLayout::geometry_data()
{
    // Captions "编号：", "名称：", "规格说明：", "数量：" are 30, 30, 50 and 30 pixels wide; the
    // label width is the widest plus 4, the row height 14 + 6 borders, the editor width the
    // widest display width (at most 10) times 9. Pairs step by label + editor - 2 and wrap when
    // the next would pass the right edge; rows step by the row height - 1.
    QTest::addColumn<int>("parentWidth");
    QTest::addColumn<QStringList>("editClasses");
    QTest::addColumn<QList<int>>("hiddenFields");
    QTest::addColumn<QStringList>("labelNames");
    QTest::addColumn<QList<QPoint>>("labelPlaces");
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<int>("editorWidth");

    const QStringList edits{QStringLiteral("TNewDBEdit")};
    const QStringList all{QStringLiteral("AdvLabel0"), QStringLiteral("AdvLabel1"), QStringLiteral("AdvLabel2"),
                          QStringLiteral("AdvLabel3")};
    // "规格说明" has 40 characters of display width: its editor is 10 widest characters wide.
    QTest::newRow("wide parent: one row") << 1000 << edits << QList<int>{} << all
                                          << QList<QPoint>{{30, 50}, {172, 50}, {314, 50}, {456, 50}} << 54 << 90;
    // Even the first pair does not fit in 100 pixels, as it would end at 173, yet it is placed at
    // 30. A row therefore holds at least one pair.
    QTest::newRow("narrow parent: a row per pair")
        << 100 << edits << QList<int>{} << all << QList<QPoint>{{30, 50}, {30, 69}, {30, 88}, {30, 107}} << 54 << 90;
    // The second pair ends at 172 + 54 + 90 - 1 = 315. A third at 314 would end at 457, past 400,
    // so it starts a new row at 50 + 19 = 69.
    QTest::newRow("two pairs a row") << 400 << edits << QList<int>{} << all
                                     << QList<QPoint>{{30, 50}, {172, 50}, {30, 69}, {172, 69}} << 54 << 90;
    // Hiding field 2 also takes it out of the width calculation: the widest caption left is 30,
    // giving labels of 34, and the widest field is 6 characters, giving editors of 54. The step is
    // 34 + 54 - 2 = 86. Names keep the field's own index, so AdvLabel3 follows AdvLabel1.
    QTest::newRow("hidden field leaves no gap")
        << 400 << edits << QList<int>{2}
        << QStringList{QStringLiteral("AdvLabel0"), QStringLiteral("AdvLabel1"), QStringLiteral("AdvLabel3")}
        << QList<QPoint>{{30, 50}, {116, 50}, {202, 50}} << 34 << 54;
    // Skipped fields do not count towards the widths either. Fields 0 and 3 remain, the wider
    // having 4 characters, so editors are 36 wide and the step is 34 + 36 - 2 = 68.
    QTest::newRow("no editor class and unknown class are skipped")
        << 400
        << QStringList{QStringLiteral("TNewDBEdit"), QString(), QStringLiteral("TNoSuchEdit"),
                       QStringLiteral("TAtdbedit")}
        << QList<int>{} << QStringList{QStringLiteral("AdvLabel0"), QStringLiteral("AdvLabel3")}
        << QList<QPoint>{{30, 50}, {98, 50}} << 34 << 36;
}

// Lays out the goods table once per data row and compares every label and editor with the expected
// places, then counts the parent's children to catch extra widgets.
void tst_EntryFormLayout::geometry()
{
    QFETCH(int, parentWidth);
    QFETCH(QStringList, editClasses);
    QFETCH(QList<int>, hiddenFields);
    QFETCH(QStringList, labelNames);
    QFETCH(QList<QPoint>, labelPlaces);
    QFETCH(int, labelWidth);
    QFETCH(int, editorWidth);

    EntryFormCell cell(*m_fixture, QStringLiteral("goods"));
    cell.describeFields(editClasses, {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格说明"),
                                      QStringLiteral("数量")});
    for (int i : hiddenFields)
        cell.DATASET()->Fields()->Fields(i)->SetVisible(false);
    // Declared after the cell, so it is destroyed first and takes the generated editors with it
    // while the cell still exists. The other tests keep the same order.
    QWidget parent;
    parent.resize(parentWidth, 300);
    EntryFormLayout *layout = EntryFormLayout::of(cell);
    // Has to come before CreateControlsAt(), or the widths would follow the real font and miss the
    // expected pixels.
    layout->SetMetrics(std::make_shared<FixedMetrics>());
    cell.CreateControlsAt(&parent);

    QCOMPARE(layout->STATE(), EntryFormLayout::Idle);
    QCOMPARE(layout->rowHeight(), 20);
    QCOMPARE(layout->labelWidth(), labelWidth);
    QCOMPARE(layout->editorWidth(), editorWidth);
    const QList<TAdvLabel *> labels = layout->labels();
    QCOMPARE(labels.size(), labelNames.size());
    for (int i = 0; i < labels.size(); ++i) {
        TAdvLabel *label = labels.at(i);
        QWidget *editor = layout->editorOf(label);
        QVERIFY(editor);
        QCOMPARE(label->objectName(), labelNames.at(i));
        QCOMPARE(label->pos(), labelPlaces.at(i));
        QCOMPARE(label->size(), QSize(labelWidth, 20));
        // The editor starts on the label's last pixel column so that the two borders share one
        // line: a label at 30 that is 54 wide puts its editor at 83.
        QCOMPARE(editor->pos(), labelPlaces.at(i) + QPoint(labelWidth - 1, 0));
        QCOMPARE(editor->size(), QSize(editorWidth, 20));
        QCOMPARE(editor->parentWidget(), &parent);
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(label->BorderStyle(), TAdvLabel::bsSingle);
        // Tests isHidden() instead of isVisible(), because the parent is never shown here and a
        // child of an unshown parent is not visible even when it is not hidden.
        QVERIFY(!label->isHidden());
        QVERIFY(!editor->isHidden());
        // The last character of the label's name is the field index, so "AdvLabel3" must belong to
        // field 3. This works for single-digit indexes only.
        QCOMPARE(editor->property("DataField").toString(),
                 cell.DATASET()->Fields()->Fields(labelNames.at(i).right(1).toInt())->FieldName());
        // Generated edits draw a box, not the underline they have by default.
        QCOMPARE(editor->property("UnderLine"), QVariant(false));
    }
    // Two children per generated pair and nothing else.
    QCOMPARE(parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 2 * labelNames.size());
}

// Checks that the master-detail setting puts an "F" before the index in control names, and that a
// field's drop-down lines end up in its editor.
void tst_EntryFormLayout::detailNamesAndItems()
{
    EntryFormCell cell(*m_fixture, QStringLiteral("goods"));
    cell.describeFields({QStringLiteral("TNewDBEdit"), QStringLiteral("TAtdbedit")}, {});
    QWidget parent;
    parent.resize(600, 300);
    // Property 3 belongs to qty, the field expected to get the TAtdbedit. The lines are set before
    // the layout because building the editor is what moves them over.
    TFieldProp *units = cell.FIELDPROPS()->GetProp(3);
    units->SetItems(QStringList{QStringLiteral("个"), QStringLiteral("箱")});
    cell.SetISMASTERDETAIL(true);
    cell.CreateControlsAt(&parent);
    QVERIFY(parent.findChild<TAdvLabel *>(QStringLiteral("AdvLabelF0")));
    QVERIFY(parent.findChild<TNewDBEdit *>(QStringLiteral("TNewDBEditF0")));
    auto *unitEdit = parent.findChild<TAtdbedit *>(QStringLiteral("TAtdbeditF3"));
    QVERIFY(unitEdit);
    // The item editor keeps the drop-down lines; the property lets them go.
    QCOMPARE(unitEdit->Items(), (QStringList{QStringLiteral("个"), QStringLiteral("箱")}));
    QVERIFY(units->Items().isNull());
    QVERIFY(!parent.findChild<TAdvLabel *>(QStringLiteral("AdvLabel0")));
    // The names follow the cell's setting each time the form is laid out.
    cell.SetISMASTERDETAIL(false);
    // Laying out again on the same parent replaces the earlier controls, so the names with "F"
    // must be gone and not merely joined by the new ones.
    cell.CreateControlsAt(&parent);
    QVERIFY(parent.findChild<TAdvLabel *>(QStringLiteral("AdvLabel0")));
    QVERIFY(!parent.findChild<TAdvLabel *>(QStringLiteral("AdvLabelF0")));
}

void tst_EntryFormLayout::captionTakesHintAndColour()
{
    qiv::controls::setEntryLabelColor(0x0000FF); // red, stored blue-green-red
    EntryFormCell cell(*m_fixture, QStringLiteral("goods"));
    cell.describeFields({QStringLiteral("TNewDBEdit")}, {});
    cell.FIELDPROPS()->GetProp(1)->SetDescription(QStringLiteral("商品的通用名称"));
    QWidget parent;
    parent.resize(600, 300);
    cell.CreateControlsAt(&parent);
    // Set back before the first check, because a failing QVERIFY returns from the function at once
    // and would leave red labels for the tests that follow.
    qiv::controls::setEntryLabelColor(0);
    auto *label = parent.findChild<TAdvLabel *>(QStringLiteral("AdvLabel1"));
    QVERIFY(label);
    QCOMPARE(label->toolTip(), QStringLiteral("商品的通用名称"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// Checks that a layout clears its parent first, whoever created the children, so a parent handed
// to CreateControlsAt() must not hold widgets that are meant to stay.
void tst_EntryFormLayout::rebuildFreesTheParentsControls()
{
    EntryFormCell cell(*m_fixture, QStringLiteral("goods"));
    cell.describeFields({QStringLiteral("TNewDBEdit")}, {});
    QWidget parent;
    parent.resize(600, 300);
    // QPointer turns null when its object is deleted, which lets the test see the deletion without
    // touching freed memory.
    QPointer<QWidget> stranger = new QWidget(&parent);
    cell.CreateControlsAt(&parent);
    QVERIFY(!stranger);
    QPointer<TAdvLabel> first = parent.findChild<TAdvLabel *>(QStringLiteral("AdvLabel0"));
    QVERIFY(first);
    cell.CreateControlsAt(&parent);
    // The old label must already be destroyed when the call returns; one merely queued with
    // deleteLater() would normally still be there.
    QVERIFY(!first);
    // Four fields with two widgets each. Had the second layout added to the first, there would be
    // 16.
    QCOMPARE(parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 8);
    // Closing the dataset forgets the controls; arranging then does nothing.
    cell.CloseDataset();
    QVERIFY(EntryFormLayout::of(cell)->labels().isEmpty());
    cell.ArrangeControls();
}

// Follows a value both ways: from the record into the editors, then from typed keys through the
// dataset into the table.
void tst_EntryFormLayout::editorsShowAndWriteFields()
{
    EntryFormCell cell(*m_fixture, QStringLiteral("goods"));
    cell.describeFields({QStringLiteral("TNewDBEdit")}, {});
    QWidget window;
    window.resize(700, 300);
    window.show();
    // Keyboard focus is given only to widgets in the active window, so the focus checks below
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    cell.CreateControlsAt(&window);

    auto *code = window.findChild<TNewDBEdit *>(QStringLiteral("TNewDBEdit0"));
    auto *name = window.findChild<TNewDBEdit *>(QStringLiteral("TNewDBEdit1"));
    QVERIFY(code && name);
    // The layout puts the focus in the first editor. QTRY_VERIFY keeps processing events until
    // that has happened or the time runs out.
    QTRY_VERIFY(code->hasFocus());
    QCOMPARE(code->text(), QStringLiteral("A1"));
    QCOMPARE(name->text(), QStringLiteral("螺丝"));
    QCOMPARE(window.findChild<TAdvLabel *>(QStringLiteral("AdvLabel1"))->buddy(), name);

    name->setFocus();
    // With the old text selected, the typed text replaces it instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Bolt"));
    // Leaves the editor as a user would before the record is posted.
    QTest::keyClick(name, Qt::Key_Tab);
    cell.DATASET()->Post();
    // Reads the row with a separate SQL query, so the check covers what was stored and not just
    // what the dataset holds.
    QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT name FROM goods WHERE code = 'A1'")).toString(),
             QStringLiteral("Bolt"));
}

void tst_EntryFormLayout::tableLookupEditorReadsItsQuery()
{
    m_fixture->exec(QStringLiteral("CREATE TABLE units (unit VARCHAR(4), title VARCHAR(10))"));
    m_fixture->exec(QStringLiteral("INSERT INTO units VALUES ('个', '单个'), ('箱', '整箱')"));
    EntryFormCell cell(*m_fixture, QStringLiteral("goods"));
    cell.describeFields({QStringLiteral("TNewDBEdit"), QStringLiteral("TNewDBEdit"), QStringLiteral("TNewDBEdit"),
                         QStringLiteral("TAdvDBLookupCombo")},
                        {});
    TField *qty = cell.DATASET()->Fields()->Fields(3);
    // For this editor, KeyFields carries the name of the lookup table, LookupKeyFields the column
    // to display and LookupResultField the column whose value is taken. The checks below find the
    // last two as LookupDisplay and LookupField.
    qty->SetKeyFields(QStringLiteral("units"));
    qty->SetLookupKeyFields(QStringLiteral("title"));
    qty->SetLookupResultField(QStringLiteral("unit"));
    QWidget parent;
    parent.resize(700, 300);
    cell.CreateControlsAt(&parent);

    auto *tableCombo = parent.findChild<TAdvDBLookupCombo *>(QStringLiteral("TAdvDBLookupCombo3"));
    QVERIFY(tableCombo);
    QVERIFY(tableCombo->LookupDataset() && tableCombo->LookupDataset()->Active());
    // Both rows inserted into units, which shows that the layout opened the lookup query itself.
    QCOMPARE(tableCombo->LookupDataset()->RecordCount(), 2);
    QCOMPARE(tableCombo->LookupField(), QStringLiteral("unit"));
    QCOMPARE(tableCombo->LookupDisplay(), QStringLiteral("title"));
}

void tst_EntryFormLayout::editorButtonRunsFieldEvent()
{
    EntryFormCell cell(*m_fixture, QStringLiteral("goods"));
    cell.describeFields({QStringLiteral("TNewDBEdit")}, {});
    // Giving the property an event name is what makes the button appear. The text itself plays no
    // part in the event expected below, which is built from the field name.
    cell.FIELDPROPS()->GetProp(1)->SetEVENTNAME(QStringLiteral("ignored"));
    QWidget window;
    window.resize(700, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    cell.CreateControlsAt(&window);

    auto *plain = window.findChild<TNewDBEdit *>(QStringLiteral("TNewDBEdit0"));
    auto *withButton = window.findChild<TNewDBEdit *>(QStringLiteral("TNewDBEdit1"));
    QVERIFY(!plain->EditorVisible());
    QVERIFY(withButton->EditorVisible());
    withButton->setFocus();
    // The button is shown once its editor has the focus, so the click has to wait for it.
    QTRY_VERIFY(withButton->editorButton()->isVisible());
    QTest::mouseClick(withButton->editorButton(), Qt::LeftButton);
    // Comparing the whole list also proves that one click raises exactly one event.
    QCOMPARE(cell.events, QStringList{QStringLiteral("name#OnEditorClick")});
}

// One row per column of the notes table, with the control class chosen from the field's type. Only
// the blob row expects the field itself to become read-only; the memo and the image are made
// read-only as controls.
void tst_EntryFormLayout::resultLayoutShowsFieldsByType_data()
{
    QTest::addColumn<int>("fieldIndex");
    QTest::addColumn<QString>("controlClass");
    QTest::addColumn<bool>("fieldReadOnly");
    QTest::newRow("string") << 0 << QStringLiteral("TAdvDBText") << false;
    QTest::newRow("memo") << 1 << QStringLiteral("TNewDBMemo") << false;
    QTest::newRow("blob") << 2 << QStringLiteral("TAdvButton") << true;
    QTest::newRow("graphic") << 3 << QStringLiteral("TNewDBImage") << false;
}

void tst_EntryFormLayout::resultLayoutShowsFieldsByType()
{
    QFETCH(int, fieldIndex);
    QFETCH(QString, controlClass);
    QFETCH(bool, fieldReadOnly);

    m_fixture->exec(QStringLiteral("CREATE TABLE notes (title VARCHAR(10), body TEXT, scan BLOB, photo GRAPHIC)"));
    m_fixture->exec(QStringLiteral("INSERT INTO notes VALUES ('甲', '正文', NULL, NULL)"));
    EntryFormCell cell(*m_fixture, QStringLiteral("notes"));
    // Selects the result layout, which picks controls by field type and needs no describeFields()
    // call.
    cell.result = true;
    TField *field = cell.DATASET()->Fields()->Fields(fieldIndex);
    QWidget parent;
    parent.resize(300, 300);
    cell.CreateControlsAt(&parent);

    // No field property is needed: every visible field is shown.
    const QList<TAdvLabel *> labels = EntryFormLayout::of(cell)->labels();
    QCOMPARE(labels.size(), 4);
    // Label positions match field indexes here because all four fields are visible and none is
    // skipped.
    TAdvLabel *label = labels.at(fieldIndex);
    QWidget *control = EntryFormLayout::of(cell)->editorOf(label);
    QCOMPARE(control->metaObject()->className(), controlClass);
    QCOMPARE(label->text(), field->DisplayLabel() + QStringLiteral("："));
    QCOMPARE(label->BorderStyle(), TAdvLabel::bsSingle);
    // The control classes spell this property in two ways, and property() returns an invalid value
    // for a name the control lacks, so the second spelling is tried then.
    QCOMPARE(control->property("DataField").isValid() ? control->property("DataField").toString()
                                                      : control->property("Datafield").toString(),
             field->FieldName());
    QCOMPARE(field->ReadOnly(), fieldReadOnly);
    if (auto *memo = qobject_cast<TNewDBMemo *>(control)) {
        QVERIFY(memo->ReadOnly());
        // The first line of the text fits the one-row box whole.
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QRect line = memo->cursorRect(QTextCursor(memo->document()));
        QVERIFY2(line.top() >= 0 && line.bottom() < memo->viewport()->height(),
                 qPrintable(QStringLiteral("%1..%2 in %3").arg(line.top()).arg(line.bottom()).arg(memo->viewport()->height())));
    }
    if (auto *image = qobject_cast<TNewDBImage *>(control))
        QVERIFY(image->ReadOnly());
    if (auto *button = qobject_cast<TAdvButton *>(control))
        QVERIFY(!button->UnderLine());
    QCOMPARE(parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 8);
}

// Lays out ten fields with the real font, so it checks no exact pixels, only that the editors stay
// inside a window 760 wide, and saves a picture to look at.
void tst_EntryFormLayout::tenFieldFormPicture()
{
    m_fixture->exec(QStringLiteral("CREATE TABLE staff (f0 VARCHAR(8), f1 VARCHAR(10), f2 VARCHAR(2), f3 VARCHAR(12), "
                                   "f4 VARCHAR(20), f5 VARCHAR(6), f6 VARCHAR(30), f7 VARCHAR(4), f8 VARCHAR(10), "
                                   "f9 VARCHAR(40))"));
    m_fixture->exec(QStringLiteral("INSERT INTO staff VALUES ('0012', '王小明', '男', '13800001234', '北京市海淀区', "
                                   "'技术部', '负责数据库维护', '工程师', '2020-03-01', '备注文字')"));
    EntryFormCell cell(*m_fixture, QStringLiteral("staff"));
    const QStringList titles{QStringLiteral("工号"),     QStringLiteral("姓名"),     QStringLiteral("性别"),
                             QStringLiteral("联系电话"), QStringLiteral("家庭住址"), QStringLiteral("所属部门"),
                             QStringLiteral("工作职责"), QStringLiteral("职称"),     QStringLiteral("入职日期"),
                             QStringLiteral("备注")};
    // One class name is enough for all ten fields, while the titles are matched to f0 to f9 in
    // order.
    cell.describeFields({QStringLiteral("TNewDBEdit")}, titles);
    QWidget window;
    window.resize(760, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    cell.CreateControlsAt(&window);
    QCOMPARE(EntryFormLayout::of(cell)->labels().size(), 10);
    // Every pair lies inside the window.
    for (TAdvLabel *label : EntryFormLayout::of(cell)->labels())
        QVERIFY(window.rect().contains(EntryFormLayout::of(cell)->editorOf(label)->geometry()));
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/entry-form-ten-fields.png");
    // The picture goes next to the test program and has the same name on each run. The test fails
    // if the file cannot be written there.
    QVERIFY(window.grab().toImage().save(file));
    qInfo("%s", qPrintable(file));
}

// Supplies main() with an application object. The .moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_EntryFormLayout)
#include "tst_EntryFormLayout.moc"
