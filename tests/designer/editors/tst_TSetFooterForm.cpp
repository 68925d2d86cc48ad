#include "tests/core/ModalDriver_helper.h"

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
        data->FieldByName(QStringLiteral("备注"))->SetVisible(false);
        int id = 0;
        for (int amount : {3, 5, 4, 6})
            data->AppendRecord({++id, QStringLiteral("物品%1").arg(id), amount, QString()});
        // A new grid holds one empty column of its own: the fixture's columns take its place.
        for (const char *name : {"名称", "金额", "备注"})
            grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
        while (grid->Columns()->Count() > 3)
            grid->Columns()->Delete(0);
        TColumn *amount = grid->Columns()->Items(1);
        amount->Title()->SetCaption(QStringLiteral("金额（元）"));
        amount->SetWidth(123);
        amount->SetColor(0x00FFFF);
        auto *own = qobject_cast<TQivColumn *>(grid->Columns()->Items(0));
        own->SetFooterType(cfoFormula);
        own->SetFooterFormula({QStringLiteral("begin Result('共' + Str(Count(编号)) + '件'); end")});
        source->SetDataSet(data);
        grid->SetDataSource(source);
    }

    // What the dialog may change, column by column.
    QStringList snapshot() const
    {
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

QTreeWidgetItem *rowOf(TSetFooterForm *form, const QString &field)
{
    QTreeWidgetItem *node = form->fieldNode(field);
    return node ? node->child(0) : nullptr;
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
    void rowCountChangesTheGridAtOnce();
    void sortMarkerSavedForAFieldGoesToItsTitle();
    void savedRowsAndShownFieldsChangeColumnsInPlace();
    void rowCountTurnsTheFooterOffAndOn();
    void ownFormulasAreRecognisedOrLeftAlone_data();
    void ownFormulasAreRecognisedOrLeftAlone();
};

void tst_TSetFooterForm::initTestCase()
{
    RegisterStdFunctions();
}

void tst_TSetFooterForm::treeShowsVisibleFieldsAndTheirRows()
{
    Fixture f;
    TSetFooterForm form(f.data, f.grid);
    QVERIFY(form.prepare());
    QCOMPARE(form.TreeView1->topLevelItemCount(), 3);
    QVERIFY(!form.fieldNode(QStringLiteral("备注")));
    QCOMPARE(form.fieldNode(QStringLiteral("编号"))->childCount(), 0);
    QCOMPARE(rowOf(&form, QStringLiteral("名称"))->text(0), QStringLiteral("第[1]行"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("1"));
    form.show();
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
    const TDBGridColumnsState state = f.grid->Columns()->State();
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("设定底栏"));
        form->TreeView1->setCurrentItem(rowOf(form, QStringLiteral("金额")));
        if (closeBox)
            form->close();
        else
            QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, f.grid));
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(f.grid->Columns()->State(), state);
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
    grid->setSortMarker(grid->Columns()->Items(0), TDBGridEh::smDownEh);
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("名称")));
        QVERIFY(form->ComboBox1->isEnabled());
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("smDownEh"));
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("金额")));
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("smNoneEh"));
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("smUpEh"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // A choice without "保存" is not taken.
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("名称")));
        QTest::keyClick(form->ComboBox1, Qt::Key_Up);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, grid));
    QCOMPARE(grid->Columns()->Items(0)->FieldName(), QStringLiteral("名称"));
    QCOMPARE(grid->sortMarker(grid->Columns()->Items(0)), TDBGridEh::smDownEh);
    QCOMPARE(grid->sortMarker(grid->Columns()->Items(1)), TDBGridEh::smUpEh);
    QCOMPARE(grid->Columns()->Items(1)->Title()->SortMarker(), 2);
    // A grid without sort markers offers none.
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        form->TreeView1->setCurrentItem(form->fieldNode(QStringLiteral("名称")));
        QVERIFY(!form->ComboBox1->isEnabled());
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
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
    QCOMPARE(amount->Title()->Caption(), QStringLiteral("金额（元）"));
    QCOMPARE(amount->Width(), 123);
    QCOMPARE(amount->Color(), 0x00FFFF);
    QCOMPARE(amount->FooterType(), cfoSum);
    QCOMPARE(amount->FooterString(), QStringLiteral("18"));
    auto *id = qobject_cast<TQivColumn *>(columns->Items(0));
    QCOMPARE(id->FooterType(), cfoStatic);
    QCOMPARE(id->FooterString(), QStringLiteral("合计"));
    auto *name = qobject_cast<TQivColumn *>(columns->Items(1));
    QCOMPARE(name->FooterType(), cfoFormula);
    QCOMPARE(name->FooterString(), QStringLiteral("共4件"));
    QCOMPARE(columns->State(), csCustomized);
}

void tst_TSetFooterForm::rowCountTurnsTheFooterOffAndOn()
{
    Fixture f;
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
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
    QCOMPARE(answers.askedContexts().size(), 2);
    QCOMPARE(f.grid->FooterType(), foNone);
    QCOMPARE(f.grid->Columns()->Count(), 4);

    onModal<TSetFooterForm>([&](TSetFooterForm *form) {
        QCOMPARE(form->Edit2->text(), QStringLiteral("0"));
        form->Edit2->setText(QStringLiteral("1"));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QVERIFY(rowOf(form, QStringLiteral("编号")));
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(EditGridFooters(f.data, f.grid));
    QCOMPARE(f.grid->FooterType(), foColumn);
}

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
    int read = -2;
    QString readText;
    qiv::designer::footerOf(column, read, readText);
    QCOMPARE(read, kind);
    QCOMPARE(readText, text);
    // Every generated formula runs over the grid's records.
    if (!column->FooterFormula().isEmpty())
        QVERIFY(!column->FooterString().isEmpty());
    if (kind == qiv::designer::fkAvg)
        QCOMPARE(column->FooterString(), QStringLiteral("4.5"));
}

QTEST_MAIN(tst_TSetFooterForm)
#include "tst_TSetFooterForm.moc"
