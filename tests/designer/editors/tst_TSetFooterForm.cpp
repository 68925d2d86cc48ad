/*
 * Checks the dialog that edits the footers of a grid: how many footer rows there are, what each
 * column shows in them, which fields are columns, and the sort marker of a title. Its tree has a
 * node for each visible field, with the footer rows of that field's column below it. Edits are
 * first saved into the tree with Button1 and reach the grid when the dialog ends, whichever way
 * that happens; only the row count, applied with BitBtn1, changes the grid while the dialog is
 * open. Most tests set up a handler with onModal, call EditGridFooters, which blocks until the
 * handler ends the dialog, and then inspect the columns. Others call the form or the footer
 * functions directly, or save a layout and read it back.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/designer/DesignedForm_helper.h"

#include "controls/ControlClasses.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TQivDBGrid.h"
#include "designer/editors/TSetFooterForm.h"
#include "expr/StdFunctions.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

using qiv::test::onModal;

namespace {

// A grid of three columns (名称, 金额 with a title, width and colour of its own, and one on a hidden
// field) over four records.
struct Fixture
{
    // Declared first because the members below are constructed with it as their parent; it deletes
    // them at the end.
    QWidget form;
    TClientDataSet *data = new TClientDataSet(&form);
    TDataSource *source = new TDataSource(&form);
    TQivDBGrid *grid = new TQivDBGrid(&form);

    Fixture()
    {
        data->setObjectName(QStringLiteral("MainTable"));
        data->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
        data->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
        data->FieldDefs()->Add(QStringLiteral("金额"), ftInteger);
        data->FieldDefs()->Add(QStringLiteral("备注"), ftString, 20);
        data->CreateDataSet();
        // Hidden only after CreateDataSet, since the field object does not exist before. The grid
        // still gets a column on it, which the dialog must neither list nor lose.
        data->FieldByName(QStringLiteral("备注"))->SetVisible(false);
        // Ids run from 1 to 4 and the amounts are 3, 5, 4 and 6. Tests rely on the resulting sum
        // 18, average 4.5 and count 4.
        int id = 0;
        for (int amount : {3, 5, 4, 6})
            data->AppendRecord({++id, QStringLiteral("物品%1").arg(id), amount, QString()});
        // A new grid holds one empty column of its own: the fixture's columns take its place.
        for (const char *name : {"名称", "金额", "备注"})
            grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
        // New columns are appended, so surplus ones are at the front: with one empty column there
        // are four, and deleting index 0 leaves 名称, 金额, 备注.
        while (grid->Columns()->Count() > 3)
            grid->Columns()->Delete(0);
        TColumn *amount = grid->Columns()->Items(1);
        // Title, width and colour differ from a fresh column's, so a test can tell a column that
        // was kept from one that was built again.
        amount->Title()->SetCaption(QStringLiteral("金额（元）"));
        amount->SetWidth(123);
        amount->SetColor(0x00FFFF);
        auto *own = qobject_cast<TQivColumn *>(grid->Columns()->Items(0));
        own->SetFooterType(cfoFormula);
        // A formula that matches none of the dialog's kinds. Over the four records it gives 共4件.
        own->SetFooterFormula({QStringLiteral("begin Result('共' + Str(Count(编号)) + '件'); end")});
        source->SetDataSet(data);
        grid->SetDataSource(source);
    }

    // What the dialog may change, column by column.
    QStringList snapshot() const
    {
        // The footer type belongs to the whole grid, so it gets a line of its own ahead of the
        // columns.
        QStringList lines{QStringLiteral("footer %1").arg(int(grid->FooterType()))};
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            auto *c = qobject_cast<TQivColumn *>(grid->Columns()->Items(i));
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                         .arg(c->FieldName(), c->Title()->Caption())
                         .arg(c->Width())
                         .arg(c->Color())
                         .arg(int(c->FooterType()))
                         .arg(c->storedFooterString(), c->FooterFormula().join(QLatin1Char('\n')));
        }
        return lines;
    }
};

// Finds the n-th footer row of a field, counting from 1 as the captions do. The result is null
// when the field has no node or has fewer rows, and tests use that to show that a row is absent.
QTreeWidgetItem *rowOf(TSetFooterForm *form, const QString &field, int n = 1)
{
    QTreeWidgetItem *node = form->fieldNode(field);
    return node ? node->child(n - 1) : nullptr;
}

// A browse grid on the fixture's data (through another source when given), with columns 名称 and
// 金额 and that many footer rows.
TDBGridEh *browseGrid(Fixture &f, int rows, QWidget *parent = nullptr, TDataSource *source = nullptr)
{
    // Owned by its parent, so callers do not delete it.
    auto *grid = new TDBGridEh(parent ? parent : &f.form);
    for (const char *name : {"名称", "金额"})
        grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    // As in the fixture, columns the grid already had are at the front and are removed until only
    // the two added ones remain.
    while (grid->Columns()->Count() > 2)
        grid->Columns()->Delete(0);
    grid->SetFooterRowCount(rows);
    grid->SetDataSource(source ? source : f.source);
    return grid;
}

// The rows of the tree under each field, and the footers of each column of the grid, as texts.
QStringList rowsOf(TSetFooterForm *form)
{
    // One line for each field, such as "名称:第[1]行,第[2]行"; a field without rows gives just "编号:".
    QStringList lines;
    for (int i = 0; i < form->TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *field = form->TreeView1->topLevelItem(i);
        QStringList rows;
        for (int n = 0; n < field->childCount(); ++n)
            rows << field->child(n)->text(0);
        lines << field->text(0) + QLatin1Char(':') + rows.join(QLatin1Char(','));
    }
    return lines;
}

// One line for each column, each footer written as its kind number, a space and its text: "金额:1
// 金额,2 金额,0 " is a sum, an average and an empty footer. The trailing space is part of the expected
// texts.
QStringList footersOf(const TQivDBGrid *grid)
{
    QStringList lines;
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
        auto *column = qobject_cast<TQivColumn *>(grid->Columns()->Items(i));
        QStringList cells;
        // Goes by the footers the column holds and not by the grid's row count; the two differ
        // when the grid has no footer rows.
        for (int row = 0; row < column->footerCount(); ++row) {
            int kind = 0;
            QString text;
            qiv::designer::footerOf(column, kind, text, row);
            cells << QStringLiteral("%1 %2").arg(kind).arg(text);
        }
        lines << column->FieldName() + QLatin1Char(':') + cells.join(QLatin1Char(','));
    }
    return lines;
}

// Types a row count into "底端行数" and presses "确定".
void applyRowCount(TSetFooterForm *form, int count)
{
    form->Edit2->setFocus();
    // Selecting everything makes the typed digits replace the old count; otherwise typing 3 after
    // 1 would give 13.
    form->Edit2->selectAll();
    QTest::keyClicks(form->Edit2, QString::number(count));
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
}

// Chooses a footer row of a field, its kind and text, and presses "保存".
void saveRow(TSetFooterForm *form, const QString &field, int n, int kind, const QString &text)
{
    // A failed check here leaves only this helper. The caller's handler goes on and can still end
    // the dialog, while the test counts as failed.
    QTreeWidgetItem *row = rowOf(form, field, n);
    QVERIFY(row);
    const QRect at = form->TreeView1->visualItemRect(row);
    QTest::mouseClick(form->TreeView1->viewport(), Qt::LeftButton, {}, at.center());
    // Confirms that the click landed on the wanted row. If it had missed, the steps below would
    // change and save another row.
    QCOMPARE(form->TreeView1->currentItem(), row);
    QTest::mouseClick(form->kinds->button(kind), Qt::LeftButton);
    form->Edit1->setFocus();
    form->Edit1->selectAll();
    // Clears the previous text by itself, so that an empty text also works, where no typed
    // character would replace the selection.
    QTest::keyClick(form->Edit1, Qt::Key_Delete);
    // Chinese text arrives as typed characters, one key event each.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, form->Edit1, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(form->Edit1->text(), text);
    // Saves into the tree only; the grid's column is unchanged until the dialog ends.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
}

} // namespace

class tst_TSetFooterForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void treeShowsVisibleFieldsAndTheirRows();
    void openAndCloseChangesNothing_data();
    void openAndCloseChangesNothing();
    void savedRowsReachTheGridHoweverTheDialogEnds_data();
    void savedRowsReachTheGridHoweverTheDialogEnds();
    void rowCountChangesTheGridAtOnce();
    void sortMarkerSavedForAFieldGoesToItsTitle();
    void savedRowsAndShownFieldsChangeColumnsInPlace();
    void rowCountTurnsTheFooterOffAndOn();
    void ownFormulasAreRecognisedOrLeftAlone_data();
    void ownFormulasAreRecognisedOrLeftAlone();
    void rowCountAddsAndRemovesRowsOfEveryColumn_data();
    void rowCountAddsAndRemovesRowsOfEveryColumn();
    void rowsSavedGoToTheirRowsAndReopen();
    void severalRowsAreStoredWithTheLayout();

private:
    // Filled once in initTestCase and passed to each DesignedForm, which needs the classes to
    // build a form from its layout.
    qiv::vcl::ClassRegistry m_registry;
};

// Runs once before the tests. The footer formulas and the layout test depend on what is registered
// here.
void tst_TSetFooterForm::initTestCase()
{
    RegisterStdFunctions();
    qiv::controls::registerControlClasses(m_registry);
    // The browse grid of the palette is a class the designer registers.
    m_registry.RegisterClass<TDBGridEh, QWidget>();
}

void tst_TSetFooterForm::treeShowsVisibleFieldsAndTheirRows()
{
    Fixture f;
    TSetFooterForm form(f.data, f.grid);
    // Readies the form for use without running it modally, so its tree can be inspected straight
    // away.
    QVERIFY(form.prepare());
    // Four fields less the hidden 备注.
    QCOMPARE(form.TreeView1->topLevelItemCount(), 3);
    QVERIFY(!form.fieldNode(QStringLiteral("备注")));
    // 编号 is a field but not a column of the grid, so it has a node and no footer rows.
    QCOMPARE(form.fieldNode(QStringLiteral("编号"))->childCount(), 0);
    QCOMPARE(rowOf(&form, QStringLiteral("名称"))->text(0), QStringLiteral("第[1]行"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("1"));
    form.show();
    // What is enabled depends on the node: a field offers the check box that makes it a column, a
    // footer row offers the text. Here the box is unchecked, as 编号 has no column yet.
    form.TreeView1->setCurrentItem(form.fieldNode(QStringLiteral("编号")));
    QVERIFY(form.CheckBox1->isEnabled());
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(!form.Edit1->isEnabled());
    form.TreeView1->setCurrentItem(rowOf(&form, QStringLiteral("名称")));
    QVERIFY(!form.CheckBox1->isEnabled());
    // A formula of the column's own: no kind, its text shown.
    QCOMPARE(form.kinds->checkedId(), -1);
    QVERIFY(form.Edit1->text().contains(QStringLiteral("Count(编号)")));
}

void tst_TSetFooterForm::openAndCloseChangesNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("退出") << false;
    QTest::newRow("close box") << true;
}

void tst_TSetFooterForm::openAndCloseChangesNothing()
{
    QFETCH(bool, closeBox);
    Fixture f;
    const QStringList before = f.snapshot();
    // Compared separately because the snapshot does not contain the columns' state, which a
    // needless rewrite could change.
    const TDBGridColumnsState state = f.grid->Columns()->State();
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("设定底栏"));
        // Selecting a row loads its footer into the controls. That alone must not count as an
        // edit.
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("金额")));
        if (closeBox)
            form->close();
        else
            QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    // True for the close box as well: the result does not tell the ways of ending apart.
    QVERIFY(EditGridFooters(f.data, f.grid));
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(f.grid->Columns()->State(), state);
}

void tst_TSetFooterForm::savedRowsReachTheGridHoweverTheDialogEnds_data()
{
    QTest::addColumn<QString>("end");
    for (const char *end : {"退出", "close box", "Esc"})
        QTest::newRow(end) << QString::fromUtf8(end);
}

void tst_TSetFooterForm::savedRowsReachTheGridHoweverTheDialogEnds()
{
    QFETCH(QString, end);
    Fixture f;
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        saveRow(form, QStringLiteral("金额"), 1, qiv::designer::fkSum, QStringLiteral("金额"));
        // Sent to the text box, which has the focus after saveRow, as a user's Esc would be.
        if (end == QLatin1String("Esc"))
            QTest::keyClick(form->Edit1, Qt::Key_Escape);
        else if (end == QLatin1String("close box"))
            form->close();
        else
            QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, f.grid));
    auto *amount = qobject_cast<TQivColumn *>(f.grid->Columns()->Items(1));
    QCOMPARE(amount->FieldName(), QStringLiteral("金额"));
    QCOMPARE(amount->FooterType(), cfoSum);
    // The sum of the fixture's amounts, 3 + 5 + 4 + 6.
    QCOMPARE(amount->FooterString(), QStringLiteral("18"));
}

void tst_TSetFooterForm::rowCountChangesTheGridAtOnce()
{
    Fixture f;
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        // There is no cancel: the dialog ends by putting the tree into the grid.
        for (QPushButton *button : form->findChildren<QPushButton *>())
            QVERIFY(button->text() != QStringLiteral("取消"));
        form->Edit2->setText(QStringLiteral("0"));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // Checked inside the handler, with the dialog still open, because after it ends the change
        // could no longer be told from one written at the end.
        QCOMPARE(f.grid->FooterType(), foNone);
        form->Edit2->setText(QStringLiteral("1"));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(f.grid->FooterType(), foColumn);
        // The rows are there again to be set.
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("金额")));
        form->kinds->button(qiv::designer::fkSum)->click();
        form->Edit1->setText(QStringLiteral("金额"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, f.grid));
    auto *amount = qobject_cast<TQivColumn *>(f.grid->Columns()->Items(1));
    QCOMPARE(amount->FieldName(), QStringLiteral("金额"));
    QCOMPARE(amount->FooterType(), cfoSum);
}

void tst_TSetFooterForm::sortMarkerSavedForAFieldGoesToItsTitle()
{
    Fixture f;
    auto *grid = new TDBGridEh(&f.form);
    for (const char *name : {"名称", "金额"})
        grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    while (grid->Columns()->Count() > 2)
        grid->Columns()->Delete(0);
    grid->SetDataSource(f.source);
    // Set before the dialog opens, so the test also shows that an existing marker is read into the
    // combo box.
    grid->setSortMarker(grid->Columns()->Items(0), TDBGridEh::smDownEh);
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("名称")));
        QVERIFY(form->ComboBox1->isEnabled());
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("smDownEh"));
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("金额")));
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("smNoneEh"));
        // Two steps down the list lead from smNoneEh to smUpEh.
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("smUpEh"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // A choice without "保存" is not taken.
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("名称")));
        // Moves off smDownEh without saving; the marker checked after the dialog must still be
        // smDownEh.
        QTest::keyClick(form->ComboBox1, Qt::Key_Up);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, grid));
    QCOMPARE(grid->Columns()->Items(0)->FieldName(), QStringLiteral("名称"));
    QCOMPARE(grid->sortMarker(grid->Columns()->Items(0)), TDBGridEh::smDownEh);
    QCOMPARE(grid->sortMarker(grid->Columns()->Items(1)), TDBGridEh::smUpEh);
    // The title stores the marker as a number; smUpEh reads back as 2.
    QCOMPARE(grid->Columns()->Items(1)->Title()->SortMarker(), 2);
    // A grid without sort markers offers none.
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("名称")));
        QVERIFY(!form->ComboBox1->isEnabled());
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    // The fixture's grid is a plain TQivDBGrid, unlike the TDBGridEh above, hence the disabled
    // combo box.
    QVERIFY(EditGridFooters(f.data, f.grid));
}

void tst_TSetFooterForm::savedRowsAndShownFieldsChangeColumnsInPlace()
{
    Fixture f;
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("金额")));
        form->kinds->button(qiv::designer::fkSum)->click();
        form->Edit1->setText(QStringLiteral("金额"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // 编号 becomes a column, its row a fixed text.
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("编号")));
        form->CheckBox1->setChecked(true);
        // Saving the checked field node is what creates its footer row in the tree, so the row can
        // be looked up only after this.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(rowOf(form, QStringLiteral("编号")));
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("编号")));
        form->kinds->button(qiv::designer::fkStaticText)->click();
        form->Edit1->setText(QStringLiteral("合计"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // An edit without "保存" is not taken.
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("名称")));
        form->kinds->button(qiv::designer::fkCount)->click();
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, f.grid));
    TDBGridColumns *columns = f.grid->Columns();
    // The columns follow the dataset's fields; the hidden field's column comes after them.
    QCOMPARE(columns->Count(), 4);
    QCOMPARE(columns->Items(0)->FieldName(), QStringLiteral("编号"));
    QCOMPARE(columns->Items(1)->FieldName(), QStringLiteral("名称"));
    QCOMPARE(columns->Items(2)->FieldName(), QStringLiteral("金额"));
    QCOMPARE(columns->Items(3)->FieldName(), QStringLiteral("备注"));
    auto *amount = qobject_cast<TQivColumn *>(columns->Items(2));
    // Title, width and colour are still those set in the fixture, so the existing column was moved
    // and not replaced by a new one.
    QCOMPARE(amount->Title()->Caption(), QStringLiteral("金额（元）"));
    QCOMPARE(amount->Width(), 123);
    QCOMPARE(amount->Color(), 0x00FFFF);
    QCOMPARE(amount->FooterType(), cfoSum);
    QCOMPARE(amount->FooterString(), QStringLiteral("18"));
    auto *id = qobject_cast<TQivColumn *>(columns->Items(0));
    QCOMPARE(id->FooterType(), cfoStatic);
    QCOMPARE(id->FooterString(), QStringLiteral("合计"));
    auto *name = qobject_cast<TQivColumn *>(columns->Items(1));
    // Still the fixture's own formula: the count kind picked for this row was never saved.
    QCOMPARE(name->FooterType(), cfoFormula);
    QCOMPARE(name->FooterString(), QStringLiteral("共4件"));
    // The columns now differ from the fields' defaults, and their state has to say so.
    QCOMPARE(columns->State(), csCustomized);
}

void tst_TSetFooterForm::rowCountTurnsTheFooterOffAndOn()
{
    Fixture f;
    qiv::ui::ScriptedAnswers answers;
    // One answer for each of the two refused counts below.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        // The first entry is not a number and the second is more rows than this grid takes. Both
        // must leave the existing row in place.
        for (const char *bad : {"二", "2"}) {
            form->Edit2->setText(QString::fromUtf8(bad));
            QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
            QVERIFY(rowOf(form, QStringLiteral("名称")));
        }
        form->Edit2->setText(QStringLiteral("0"));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QVERIFY(!rowOf(form, QStringLiteral("名称")));
        // Showing a field adds no rows while there are none.
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("编号")));
        form->CheckBox1->setChecked(true);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY(!rowOf(form, QStringLiteral("编号")));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, f.grid));
    // Exactly two questions were asked, so setting the count to 0 raised none.
    QCOMPARE(answers.askedContexts().size(), 2);
    QCOMPARE(f.grid->FooterType(), foNone);
    // Turning the footer off does not stop 编号 from becoming a column: the fixture's three columns
    // plus one.
    QCOMPARE(f.grid->Columns()->Count(), 4);

    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        QCOMPARE(form->Edit2->text(), QStringLiteral("0"));
        form->Edit2->setText(QStringLiteral("1"));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // 编号 was made a column in the first run, so it gets a row together with the others.
        QVERIFY(rowOf(form, QStringLiteral("编号")));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, f.grid));
    QCOMPARE(f.grid->FooterType(), foColumn);
}

// Each row is a kind and its text, written with setFooter and read back with footerOf. For the
// calculated kinds the text is a field name, for the fixed text it is the text itself.
void tst_TSetFooterForm::ownFormulasAreRecognisedOrLeftAlone_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("sum") << int(qiv::designer::fkSum) << "金额";
    QTest::newRow("average") << int(qiv::designer::fkAvg) << "金额";
    QTest::newRow("count") << int(qiv::designer::fkCount) << "编号";
    QTest::newRow("field value") << int(qiv::designer::fkFieldValue) << "名称";
    QTest::newRow("fixed text") << int(qiv::designer::fkStaticText) << "小计：";
    QTest::newRow("none") << int(qiv::designer::fkNone) << "";
}

void tst_TSetFooterForm::ownFormulasAreRecognisedOrLeftAlone()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    Fixture f;
    auto *column = qobject_cast<TQivColumn *>(f.grid->Columns()->Items(1));
    qiv::designer::setFooter(column, kind, text);
    // Neither a kind nor the -1 that stands for an unrecognised formula, so the comparison below
    // fails if footerOf leaves it untouched.
    int read = -2;
    QString readText;
    qiv::designer::footerOf(column, read, readText);
    QCOMPARE(read, kind);
    QCOMPARE(readText, text);
    // Every generated formula runs over the grid's records.
    if (!column->FooterFormula().isEmpty())
        QVERIFY(!column->FooterString().isEmpty());
    // 18 over four records. The fraction shows that the average is not cut to a whole number.
    if (kind == qiv::designer::fkAvg)
        QCOMPARE(column->FooterString(), QStringLiteral("4.5"));
}

// The counts cover growing, shrinking, both directions across zero, and pressing the button
// without a change.
void tst_TSetFooterForm::rowCountAddsAndRemovesRowsOfEveryColumn_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("one to three") << 1 << 3;
    QTest::newRow("four to two keeps the first two") << 4 << 2;
    QTest::newRow("two to none") << 2 << 0;
    QTest::newRow("none to two") << 0 << 2;
    QTest::newRow("unchanged") << 2 << 2;
}

// "确定" changes the grid at once: every column gets or loses the footers of the rows, the first
// rows keep theirs, and the shown fields' rows in the tree follow.
void tst_TSetFooterForm::rowCountAddsAndRemovesRowsOfEveryColumn()
{
    QFETCH(int, from);
    QFETCH(int, to);
    Fixture f;
    // A TDBGridEh is needed here, because the fixture's own grid refuses more than one footer row.
    TDBGridEh *grid = browseGrid(f, from);
    // Every row of every column a fixed text naming its place.
    for (int i = 0; i < 2; ++i)
        for (int row = 0; row < from; ++row)
            qiv::designer::setFooter(qobject_cast<TQivColumn *>(grid->Columns()->Items(i)), qiv::designer::fkStaticText,
                                     QStringLiteral("%1-%2").arg(i).arg(row + 1), row);
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        QCOMPARE(form->Edit2->text(), QString::number(from));
        QCOMPARE(form->fieldNode(QStringLiteral("名称"))->childCount(), from);
        applyRowCount(form, to);
        QCOMPARE(grid->FooterRowCount(), to);
        // The grid's footer type follows the count: none at 0, otherwise taken from the columns.
        QCOMPARE(grid->FooterType(), to == 0 ? foNone : foColumn);
        QStringList rows;
        for (int n = 1; n <= to; ++n)
            rows << QStringLiteral("第[%1]行").arg(n);
        // 编号 is listed without rows whatever the count is, since it is not a column of this grid.
        QCOMPARE(rowsOf(form), (QStringList{QStringLiteral("编号:"), QStringLiteral("名称:") + rows.join(QLatin1Char(',')),
                                            QStringLiteral("金额:") + rows.join(QLatin1Char(','))}));
        // The kept rows show their footers, the new ones none.
        for (int n = 1; n <= to; ++n) {
            form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("金额"), n));
            // From one to three rows, row 1 still shows the text 1-1 as fixed text, while rows 2
            // and 3 show the empty kind.
            QCOMPARE(form->kinds->checkedId(), n <= from ? int(qiv::designer::fkStaticText) : int(qiv::designer::fkNone));
            QCOMPARE(form->Edit1->text(), n <= from ? QStringLiteral("1-%1").arg(n) : QString());
        }
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, grid));
    QCOMPARE(grid->FooterRowCount(), to);
    QStringList expected;
    for (int i = 0; i < 2; ++i) {
        QStringList cells;
        // A column keeps one footer even when the grid has no rows. From two to none, 名称 is left
        // with "5 0-1"; from four to two, with "5 0-1,5 0-2"; from none to two, with two empty
        // footers.
        for (int row = 0; row < qMax(1, to); ++row)
            cells << (row < from ? QStringLiteral("5 %1-%2").arg(i).arg(row + 1) : QStringLiteral("0 "));
        expected << QString::fromUtf8(i == 0 ? "名称:" : "金额:") + cells.join(QLatin1Char(','));
    }
    QCOMPARE(footersOf(grid), expected);
}

// Each tree row saved with "保存" becomes the footer of that row of its column; the grid shows
// them all, and the dialog opened again shows them in their rows.
void tst_TSetFooterForm::rowsSavedGoToTheirRowsAndReopen()
{
    Fixture f;
    // Starts with a single row, so the refused count can be seen to leave 1 behind.
    TDBGridEh *grid = browseGrid(f, 1);
    using namespace qiv::designer;
    qiv::ui::ScriptedAnswers answers;
    // A single answer, for the refused row count; nothing else in the handler may ask.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        // More rows than a grid can have are refused in words, and nothing changes.
        applyRowCount(form, TDBGridEh::maxFooterRows + 1);
        QCOMPARE(grid->FooterRowCount(), 1);
        QCOMPARE(form->fieldNode(QStringLiteral("金额"))->childCount(), 1);
        applyRowCount(form, 3);
        saveRow(form, QStringLiteral("金额"), 1, fkSum, QStringLiteral("金额"));
        saveRow(form, QStringLiteral("金额"), 2, fkAvg, QStringLiteral("金额"));
        saveRow(form, QStringLiteral("名称"), 2, fkStaticText, QStringLiteral("合计"));
        saveRow(form, QStringLiteral("名称"), 3, fkCount, QStringLiteral("编号"));
        // 编号 becomes a column with three rows, its last a field value.
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("编号")));
        QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, QPoint(8, form->CheckBox1->height() / 2));
        QVERIFY(form->CheckBox1->isChecked());
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // A field that becomes a column gets as many rows as the count in force, here 3, and not
        // just one.
        QCOMPARE(form->fieldNode(QStringLiteral("编号"))->childCount(), 3);
        saveRow(form, QStringLiteral("编号"), 3, fkFieldValue, QStringLiteral("名称"));
        // A choice without "保存" is not taken.
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("金额"), 3));
        QTest::mouseClick(form->kinds->button(fkCount), Qt::LeftButton);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, grid));
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("底端行数只能是 0 到 %1").arg(TDBGridEh::maxFooterRows));
    QCOMPARE(grid->FooterRowCount(), 3);
    // 编号 has only its third footer set, 名称 its second and third, 金额 its first two. The third of 金额
    // stays "0 " because its count kind was not saved.
    QCOMPARE(footersOf(grid), (QStringList{QStringLiteral("编号:0 ,0 ,4 名称"), QStringLiteral("名称:0 ,5 合计,3 编号"),
                                           QStringLiteral("金额:1 金额,2 金额,0 ")}));
    // Takes a row and a column counted from 0. 编号 was put in front, so 名称 is now column 1 and 金额
    // column 2.
    const auto shown = [grid](int row, int column) { return grid->GetFooterValue(row, grid->Columns()->Items(column)); };
    QCOMPARE(shown(0, 2), QStringLiteral("18"));
    QCOMPARE(shown(1, 2), QStringLiteral("4.5"));
    QCOMPARE(shown(1, 1), QStringLiteral("合计"));
    // The number of records, from the count saved in the third row of 名称.
    QCOMPARE(shown(2, 1), QStringLiteral("4"));
    // The current record's value.
    QCOMPARE(shown(2, 0), f.data->FieldByName(QStringLiteral("名称"))->AsString());

    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        QCOMPARE(form->Edit2->text(), QStringLiteral("3"));
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("名称"), 3));
        QCOMPARE(form->kinds->checkedId(), int(fkCount));
        QCOMPARE(form->Edit1->text(), QStringLiteral("编号"));
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("金额"), 2));
        QCOMPARE(form->kinds->checkedId(), int(fkAvg));
        form->close();
    });
    QVERIFY(EditGridFooters(f.data, grid));
    // Opening the dialog again and closing it must not change the number of rows.
    QCOMPARE(grid->FooterRowCount(), 3);
}

// The rows and their footers are kept with the form's layout: read back, the grid has them all.
void tst_TSetFooterForm::severalRowsAreStoredWithTheLayout()
{
    Fixture f;
    // The first of two designed forms: the layout saved from this one is read into another, so
    // nothing can carry over except through the saved bytes.
    qiv::test::DesignedForm designed(m_registry);
    auto *source = new TDataSource(designed.form.get());
    source->setObjectName(QStringLiteral("DataSource1"));
    source->SetDataSet(f.data);
    // Placed on the designed form's stage and not on the fixture's form, so that it becomes part
    // of the saved layout.
    TDBGridEh *grid = browseGrid(f, 1, designed.stage, source);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        applyRowCount(form, 2);
        saveRow(form, QStringLiteral("金额"), 1, qiv::designer::fkSum, QStringLiteral("金额"));
        saveRow(form, QStringLiteral("名称"), 2, qiv::designer::fkCount, QStringLiteral("编号"));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, grid));
    // Taken together with the layout, as the measure for the grid that is read back.
    const QStringList footers = footersOf(grid);
    const QByteArray layout = designed.save();

    qiv::test::DesignedForm reopened(m_registry);
    auto *again = new TDataSource(reopened.form.get());
    // The same name as on the first form, and set before load: the grid must come back connected
    // to this source.
    again->setObjectName(QStringLiteral("DataSource1"));
    again->SetDataSet(f.data);
    reopened.load(layout);
    auto *read = reopened.find<TDBGridEh>(QStringLiteral("DBGridEh1"));
    QVERIFY(read);
    QCOMPARE(read->DataSource(), again);
    QCOMPARE(read->FooterRowCount(), 2);
    QCOMPARE(footersOf(read), footers);
    // Saving what was just read gives the same bytes, so neither direction drops or reorders
    // anything.
    QCOMPARE(reopened.save(), layout);
    // Only 名称 and 金额 are columns here, so 金额 is column 1: its first row is the sum 18, and the
    // second row of 名称 is the count 4.
    QCOMPARE(read->GetFooterValue(0, read->Columns()->Items(1)), QStringLiteral("18"));
    QCOMPARE(read->GetFooterValue(1, read->Columns()->Items(0)), QStringLiteral("4"));
    // Taken back to one row, the layout keeps no second footer.
    read->SetFooterRowCount(1);
    // The grid's row count and each column's number of footers are set separately. Both go to one
    // before the layout is checked for leftover footers.
    for (int i = 0; i < 2; ++i)
        qobject_cast<TQivColumn *>(read->Columns()->Items(i))->setFooterCount(1);
    QVERIFY(!reopened.save().contains("Footers"));
}

QTEST_MAIN(tst_TSetFooterForm)
#include "tst_TSetFooterForm.moc"
