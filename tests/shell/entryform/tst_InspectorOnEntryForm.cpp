#include "../../core/ModalDriver_helper.h"
#include "../../core/NodeTable_helper.h"

#include "shell/NodeFormDesigner.h"
#include "shell/NodeForms.h"
#include "shell/QueryDialogs.h"
#include "shell/TCellDataForm.h"

#include "designer/InspectorPropertyView.h"
#include "designer/InspectorRowModel.h"
#include "designer/TDsnDpRegister.h"
#include "designer/TDsnInspector.h"
#include "designer/TDsnStage.h"
#include "designer/TInspectorFm.h"

#include "controls/ControlClasses.h"
#include "controls/EntryFormLayout.h"
#include "controls/TDBEdit.h"
#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/QueryCellHost.h"
#include "core/TTableCell.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolButton>

namespace {

const QString kSys = QStringLiteral("aq");

// Design mode as the designer library gives it to a node form: a controller over the stage and
// the inspector with the form's cell.
class TInspectingDesigner : public qiv::shell::NodeFormDesigner
{
public:
    bool startDesign(TNodeForm &form, TDsnStage &stage) override
    {
        controller = new TDsnDpRegister(&form);
        inspector = new TDsnInspector(&form);
        inspector->SetCell(form.CELL());
        controller->SetDsnStage(&stage);
        controller->SetDsnInspector(inspector);
        controller->SetDesigning(true);
        inspector->ShowWindow();
        return true;
    }
    void endDesign(TNodeForm &, TDsnStage &) override
    {
        if (controller)
            controller->SetDesigning(false);
    }
    void toggleInspector(TNodeForm &) override {}

    static inline QPointer<TDsnDpRegister> controller;
    static inline QPointer<TDsnInspector> inspector;
};

TDBEdit *editorOf(TCellDataForm *form, const QString &field)
{
    for (auto *edit : form->DsnStage1->findChildren<TDBEdit *>())
        if (edit->DataField().compare(field, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

} // namespace

class tst_InspectorOnEntryForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dataFieldSetInTheInspectorStaysWithTheForm();

private:
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
};

void tst_InspectorOnEntryForm::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::installEntryFormLayout();
    qiv::shell::registerNodeForms();
    qiv::core::QueryCellHost host;
    qiv::shell::installQueryDialogs(host);
    qiv::core::setQueryCellHost(std::move(host));
}

void tst_InspectorOnEntryForm::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_owner = std::make_unique<QObject>();
    UseADO = true;
    IsAdmin = true;
    DictTableName = kSys + QStringLiteral("_Columns");
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)"));
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果', 10), (2, '香蕉', 20)"));
    });
    qiv::shell::setNodeFormDesigner(std::make_unique<TInspectingDesigner>());
}

void tst_InspectorOnEntryForm::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qiv::shell::setNodeFormDesigner(nullptr);
    m_fixture.reset();
    UseADO = false;
    IsAdmin = false;
    DBFilePath.clear();
    DictTableName = QStringLiteral("fielddefs");
}

void tst_InspectorOnEntryForm::dataFieldSetInTheInspectorStaysWithTheForm()
{
    auto *cell = new TTableCell(m_owner.get());
    cell->SetTEMPLATE(TCellDataForm::templateName());
    cell->SetDataSetName(QStringLiteral("goods"));
    cell->SetCaption(QStringLiteral("商品录入"));
    qiv::ui::ScriptedAnswers answers;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        TDBEdit *edit = editorOf(form, QStringLiteral("name"));
        QVERIFY(edit);
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(TInspectingDesigner::inspector);
        // Select the edit on the stage: the inspector shows it.
        QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(3, 3));
        TInspectorFm *window = TInspectingDesigner::inspector->window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->ListBox1->rowModel()->object(), edit);
        // Its DataField row offers the dataset's fields; choose "qty".
        InspectorPropertyView *rows = window->ListBox1;
        const QModelIndex field = rows->rowModel()->indexOfProperty(QStringLiteral("DataField"));
        QVERIFY(field.isValid());
        rows->scrollTo(field);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(field).center());
        auto *pick = rows->findChild<QComboBox *>(QStringLiteral("inspectorPick"));
        QVERIFY(pick);
        QVERIFY(pick->findText(QStringLiteral("qty")) >= 0);
        for (int i = 0; i < pick->count() && pick->currentText() != QLatin1String("qty"); ++i)
            QTest::keyClick(pick, Qt::Key_Down);
        QCOMPARE(edit->DataField(), QStringLiteral("qty"));
        QTest::mouseClick(design, Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());

    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QVERIFY(!form->autoLayout());
        QVERIFY(!editorOf(form, QStringLiteral("name")));
        TDBEdit *edit = editorOf(form, QStringLiteral("qty"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("10"));
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

QTEST_MAIN(tst_InspectorOnEntryForm)
#include "tst_InspectorOnEntryForm.moc"
