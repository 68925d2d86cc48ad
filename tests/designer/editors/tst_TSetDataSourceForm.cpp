/*
 * Checks one list dialog used for three choices: a data source of a form, a field of a named data
 * source, and an action. The Select functions fill the list with names, run the dialog modally and
 * turn the chosen row back into an object or a field name; ending without OK gives a null pointer
 * or an empty optional. As they block until the dialog closes, each handler is given to onModal
 * before the call. NodeForm supplies the form on which sources are looked up.
 */
#include "tests/core/ModalDriver_helper.h"

#include "platform/widgets/vcl/TBasicAction.h"
#include "designer/editors/TSetDataSourceForm.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TFieldDefs.h"

#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

using qiv::test::onModal;

namespace {

// A node form with two data sources, one on a dataset of two fields.
struct NodeForm
{
    // Must stay the first member: members are initialised in order of declaration, and the objects
    // below take this widget as parent. It also deletes them, so they need no clean-up of their
    // own.
    QWidget form;
    TClientDataSet *data = new TClientDataSet(&form);
    TDataSource *main = new TDataSource(&form);
    TDataSource *other = new TDataSource(&form);
    NodeForm()
    {
        data->setObjectName(QStringLiteral("MainTable"));
        data->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
        data->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
        // Builds the dataset from the definitions added above, so those have to come first.
        data->CreateDataSet();
        main->setObjectName(QStringLiteral("DataSource1"));
        main->SetDataSet(data);
        other->setObjectName(QStringLiteral("数据源2"));
    }
};

QStringList rows(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class tst_TSetDataSourceForm : public QObject
{
    Q_OBJECT
private slots:
    // Checks that OK is enabled only while a row is chosen.
    void okWaitsForARow();
    void dataSourceChosenOrNothing_data();
    void dataSourceChosenOrNothing();
    void fieldsOfTheNamedSource_data();
    void fieldsOfTheNamedSource();
    void actionChosenByRow();
};

void tst_TSetDataSourceForm::okWaitsForARow()
{
    TSetDataSourceForm form;
    form.setNames({QStringLiteral("甲"), QStringLiteral("乙")});
    form.show();
    QVERIFY(!form.BitBtn1->isEnabled());
    // The rectangle is in viewport coordinates, so the click is sent to the viewport and not to
    // the list. The form is shown first so that the list is laid out.
    const QRect second = form.ListBox1->visualItemRect(form.ListBox1->item(1));
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, second.center());
    QVERIFY(form.BitBtn1->isEnabled());
    QCOMPARE(form.selectedRow(), 1);
    // Replacing the names also drops the choice; otherwise OK could accept a row that is gone.
    form.setNames({});
    QVERIFY(!form.BitBtn1->isEnabled());
}

void tst_TSetDataSourceForm::dataSourceChosenOrNothing_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("确定") << true;
    QTest::newRow("取消") << false;
}

void tst_TSetDataSourceForm::dataSourceChosenOrNothing()
{
    QFETCH(bool, ok);
    NodeForm node;
    onModal<TSetDataSourceForm>([&](TSetDataSourceForm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("设定数据源"));
        QCOMPARE(rows(form->ListBox1), QStringList({QStringLiteral("DataSource1"), QStringLiteral("数据源2")}));
        form->ListBox1->setCurrentRow(1);
        QTest::mouseClick(ok ? form->BitBtn1 : form->BitBtn2, Qt::LeftButton);
    });
    // Row 1 is the second source, so OK returns node.other. Cancel returns null although the same
    // row was current.
    QCOMPARE(SelectDataSource(nullptr, &node.form), ok ? node.other : nullptr);
    // Without a form nothing is shown.
    QCOMPARE(SelectDataSource(nullptr, nullptr), nullptr);
}

void tst_TSetDataSourceForm::fieldsOfTheNamedSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("with a dataset") << "DataSource1" << QStringList({QStringLiteral("编号"), QStringLiteral("名称")});
    QTest::newRow("without a dataset") << "数据源2" << QStringList();
    QTest::newRow("no such source") << "DataSource9" << QStringList();
    // Names are compared with case, so this finds no source and the list stays empty.
    QTest::newRow("other case") << "datasource1" << QStringList();
}

void tst_TSetDataSourceForm::fieldsOfTheNamedSource()
{
    QFETCH(QString, source);
    QFETCH(QStringList, fields);
    NodeForm node;
    onModal<TSetDataSourceForm>([&](TSetDataSourceForm *form) {
        QCOMPARE(rows(form->ListBox1), fields);
        // The last field is chosen, here 名称 at row 1, so a result fixed to the first row would
        // fail. With an empty list there is no row to accept, and the dialog is ended with
        // BitBtn2.
        if (!fields.isEmpty())
            form->ListBox1->setCurrentRow(fields.size() - 1);
        QTest::mouseClick(fields.isEmpty() ? form->BitBtn2 : form->BitBtn1, Qt::LeftButton);
    });
    const std::optional<QString> chosen = SelectDataField(source, nullptr, &node.form);
    // An optional keeps "nothing chosen" apart from any field name.
    QCOMPARE(chosen, fields.isEmpty() ? std::nullopt : std::optional<QString>(fields.constLast()));
    QCOMPARE(SelectDataField(QString(), nullptr, &node.form), std::nullopt);
}

void tst_TSetDataSourceForm::actionChosenByRow()
{
    QObject owner;
    auto *save = new TBasicAction(&owner);
    save->setObjectName(QStringLiteral("actSave"));
    auto *print = new TBasicAction(&owner);
    print->setObjectName(QStringLiteral("actPrint"));
    onModal<TSetDataSourceForm>([](TSetDataSourceForm *form) {
        QCOMPARE(rows(form->ListBox1), QStringList({QStringLiteral("actSave"), QStringLiteral("actPrint")}));
        // Filling the list selects nothing, so OK cannot return the first action by default.
        QVERIFY(!form->BitBtn1->isEnabled());
        form->ListBox1->setCurrentRow(1);
        form->BitBtn1->click();
    });
    // The row is an index into the list passed in: row 1 gives print.
    QCOMPARE(SelectAction({save, print}), print);
    // Closing the window counts as cancelling.
    onModal<TSetDataSourceForm>([](TSetDataSourceForm *form) { form->close(); });
    QCOMPARE(SelectAction({save, print}), nullptr);
}

QTEST_MAIN(tst_TSetDataSourceForm)
#include "tst_TSetDataSourceForm.moc"
