/*
 * Switches design mode on and off in the user forms and checks that a control placed meanwhile
 * survives. One test works on a single cell, running it twice so that the second run must rebuild
 * what the first one designed; the other goes through a node list and the stored node table and
 * then loads the node into a new cell. The designer, the inspector factory and the event host are
 * global, so they are installed before each test and taken out after it, once the forms are gone.
 */
#include "tests/shell/userforms/UserForms_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "shell/entryform/NodeFormDesignMode.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/entryform/NodeFormInspector.h"
#include "shell/mainwin/ShellClasses.h"
#include "shell/userforms/TAPNavigatorForm.h"
#include "shell/userforms/TMailForm.h"
#include "shell/userforms/TNullForm.h"

#include "designer/palette/DesignClasses.h"
#include "designer/stage/FormDesignMode.h"
#include "designer/inspector/InspectorEventHost.h"
#include "designer/inspector/InspectorFactory.h"
#include "designer/inspector/TCustomInspector.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnStage.h"

#include "platform/widgets/std/TStdCtrls.h"
#include "core/GlobalState.h"
#include "core/NodeRepository.h"
#include "core/TAdvDBItem.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TableCellHost.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtGui/QAction>
#include <QtWidgets/QToolButton>

using qiv::test::UserFormsFixture;

// The custom, navigation and mail-view forms switch design mode on and off with the program's own
// designer, as the data-entry form does, and keep what was designed, with or without a table.
class tst_UserFormsDesignMode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void designOnAndOffKeepsTheLayout_data();
    void designOnAndOffKeepsTheLayout();
    void pageDesignedThroughTheNodeIsStored_data();
    void pageDesignedThroughTheNodeIsStored();

private:
    std::unique_ptr<UserFormsFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
};

// The class registry is global, so filling it once serves the whole run. It has to be done before
// a form is reopened, because controls such as TEdit are then created again from the stored
// design.
void tst_UserFormsDesignMode::initTestCase()
{
    qiv::test::initUserFormsTestCase();
    qiv::shell::registerShellClasses(qiv::vcl::ClassRegistry::global());
    qiv::designer::RegisterDesignClasses(qiv::vcl::ClassRegistry::global());
}

void tst_UserFormsDesignMode::init()
{
    m_fixture = std::make_unique<UserFormsFixture>();
    m_owner = std::make_unique<QObject>();
    // The designer is handed over as a unique_ptr, so the global setting owns it until cleanup
    // replaces it with null.
    qiv::shell::setNodeFormDesigner(std::make_unique<qiv::shell::NodeFormDesignMode>());
    qiv::shell::installFormInspector();
}

// The order matters. Pending deletions run while the cells still exist, and a second pass takes up
// what deleting the cells may have posted. Only then are the designer, the factory and the event
// host removed, so that nothing being destroyed finds them missing.
void tst_UserFormsDesignMode::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qiv::shell::setNodeFormDesigner(nullptr);
    qiv::designer::setInspectorFactory({});
    qiv::designer::setInspectorEventHost(nullptr);
    qiv::core::setTableCellHost({});
    m_fixture.reset();
}

// A cell type of -1 means that the test leaves the cell's type as it was created; an empty table
// name gives a form without data.
void tst_UserFormsDesignMode::designOnAndOffKeepsTheLayout_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<int>("cellType");
    QTest::addColumn<QString>("table");
    QTest::newRow("custom form") << TNullForm::templateName() << int(ct_Null) << "goods";
    QTest::newRow("custom form without a table") << TNullForm::templateName() << int(ct_Null) << "";
    QTest::newRow("navigation") << TAPNavigatorForm::templateName() << int(ct_Navigator) << "";
    QTest::newRow("mail view") << TMailForm::templateName() << -1 << "goods";
}

// Pass 0 designs and closes the form, pass 1 opens the same cell again. The cell is the only link
// between the two, so an edit found in pass 1 must have come out of its design stream.
void tst_UserFormsDesignMode::designOnAndOffKeepsTheLayout()
{
    QFETCH(QString, templateName);
    QFETCH(int, cellType);
    QFETCH(QString, table);
    auto *cell = new TRecordingUserCell(m_owner.get());
    if (cellType >= 0)
        cell->SetCELLTYPE(TUserCellType(cellType));
    if (!templateName.isEmpty())
        cell->SetTEMPLATE(templateName);
    cell->SetDataSetName(table);
    cell->SetCaption(QStringLiteral("设计检查"));
    // Carries the name of the placed control from pass 0 to pass 1.
    QString placed;
    for (int pass = 0; pass < 2; ++pass) {
        // Set by the lambda and checked after RunForm; without it a form that never appeared would
        // pass with none of its checks run.
        bool shown = false;
        qiv::test::onModal<TNodeForm>([&](TNodeForm *form) {
            shown = true;
            if (pass == 1) {
                // What was placed stands on the stage again, and design mode is off.
                QVERIFY(!form->designMode());
                QVERIFY(form->DsnStage1->findChild<TEdit *>(placed));
                form->close();
                return;
            }
            // The mail-view form designs from its menu, the others from the caption bar.
            auto *mail = qobject_cast<TMailForm *>(form);
            // In the mail form this button may be hidden, so its visibility is required only for
            // the others.
            QToolButton *design = form->captionButton(TNodeForm::DesignButton);
            QVERIFY(mail || design->isVisible());
            // The same action starts and ends design mode, so the caption tested below must change
            // in between.
            const auto toggle = [&] {
                if (mail)
                    mail->start->Click();
                else
                    QTest::mouseClick(design, Qt::LeftButton);
            };
            toggle();
            QVERIFY(form->designMode());
            QCOMPARE(mail ? mail->start->Caption() : design->text(), mail ? QStringLiteral("结束设计") : QStringLiteral("结束"));
            QVERIFY(cell->ISDESIGN());
            // The controller is kept in a variable because it is asked again after design mode has
            // ended; it must outlive the switch-off.
            TDsnDpRegister *controller = qiv::designer::formController(form);
            QVERIFY(controller && controller->designing());
            QCOMPARE(controller->DsnStage(), form->DsnStage1);
            // Starting design mode records exactly one undo step. Ending it must empty the list,
            // as checked after the second toggle.
            QCOMPARE(controller->undoCaptions(), QStringList{QStringLiteral("开始设计状态")});
            QVERIFY(qiv::designer::formInspectorOf(form));
            // A control made while designing, as a paste or a drop makes one.
            auto *edit = new TEdit(form->DsnStage1);
            // The name is what pass 1 searches by, so it must be stored along with the control.
            edit->setObjectName(QStringLiteral("DesignedEdit1"));
            edit->setGeometry(400, 40, 120, 24);
            edit->show();
            placed = edit->objectName();
            toggle();
            QVERIFY(!form->designMode());
            QVERIFY(!controller->designing());
            QVERIFY(controller->undoCaptions().isEmpty());
            // Design mode was already ended by the second toggle, so closing happens in the normal
            // state.
            form->close();
        });
        cell->RunForm(QStringLiteral("设计检查"), nullptr, true);
        QVERIFY(shown);
        if (pass == 0)
            QVERIFY(cell->DESIGNSTREAM().size() > 10);
    }
}

// The template name is what the test expects to read back; it is never written to the node
// beforehand, so designing the page has to fill it in.
void tst_UserFormsDesignMode::pageDesignedThroughTheNodeIsStored_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("cellType");
    QTest::addColumn<QString>("templateName");
    QTest::newRow("navigation") << 7 << int(ct_Navigator) << QStringLiteral("导航编辑");
    QTest::newRow("custom form") << 8 << int(ct_Null) << QStringLiteral("自定义窗体");
}

void tst_UserFormsDesignMode::pageDesignedThroughTheNodeIsStored()
{
    QFETCH(int, kind);
    QFETCH(int, cellType);
    QFETCH(QString, templateName);
    // A new node of the kind, as "新建" leaves it: its kind set, no template, nothing designed.
    qiv::core::NodeRepository nodes(QStringLiteral("aq"), QStringLiteral("aq_Cells"));
    // Row 1 is the folder and row 2 the page under it, which is why the list below is rooted at 1
    // and looks for item 2.
    qiv::core::NodeRow folder{1, 0, QStringLiteral("页面"), 0, 0, QString(), 0};
    nodes.insertRow(folder, std::nullopt, QByteArray());
    qiv::core::NodeRow page{2, 1, QStringLiteral("首页"), kind, 0, QString(), 1};
    nodes.insertRow(page, std::nullopt, QByteArray());
    TUserDefinedCell fresh;
    fresh.SetCELLTYPE(TUserCellType(cellType));
    // Stores a cell with nothing but its type set, so a template or design found later can come
    // only from the design run.
    nodes.saveCell(2, fresh);
    appUser().IsAdmin = true;
    // Table, source and list are locals declared in order of use, so they are destroyed in reverse
    // and the list goes before the data it shows.
    TTable cells;
    cells.SetDatabaseName(QStringLiteral("aq"));
    cells.SetTableName(QStringLiteral("aq_Cells"));
    // Opened after both rows and the cell have been written, so the list finds the finished node.
    cells.Open();
    TDataSource source;
    source.SetDataSet(&cells);
    TAdvDBListView list;
    list.SetRootID(1);
    list.SetDataSource(&source);
    list.setCurrentItem(list.FindItem(2));
    QVERIFY(list.Selected());
    // "配置属性" opens the page in design mode: the administrator places an edit and closes it.
    qiv::test::onModal<TNodeForm>([&](TNodeForm *form) {
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(form->designMode());
        auto *edit = new TEdit(form->DsnStage1);
        edit->setObjectName(QStringLiteral("PageEdit1"));
        edit->setGeometry(40, 60, 120, 24);
        edit->show();
        QTest::mouseClick(design, Qt::LeftButton);
        form->close();
    });
    // Runs the form, and with it the lambda above, and returns true because the design was
    // changed.
    QVERIFY(list.DesignItem());
    // The next start reads the node anew: the page and its template are there.
    TUserDefinedCell read;
    // Loads into a new cell, so nothing the list still holds in memory can make the following
    // checks pass.
    QVERIFY(nodes.loadCell(2, &read, {}));
    QCOMPARE(read.TEMPLATE(), templateName);
    QVERIFY(read.DESIGNSTREAM().contains("PageEdit1"));
    // Opened anew from what was read, the page shows the edit placed on it.
    bool reopened = false;
    qiv::test::onModal<TNodeForm>([&](TNodeForm *form) {
        reopened = true;
        QVERIFY(form->DsnStage1->findChild<TEdit *>(QStringLiteral("PageEdit1")));
        form->close();
    });
    // Runs the cell that was just loaded, without the list, so the edit can come only from the
    // stored stream.
    read.RunForm(QStringLiteral("首页"), nullptr, true);
    QVERIFY(reopened);
    // Designing again and closing without a change stores nothing new, and says so.
    const QByteArray stored = nodes.cellStream(2).value();
    qiv::test::onModal<TNodeForm>([&](TNodeForm *form) { form->close(); });
    QVERIFY(!list.DesignItem());
    // Compared byte for byte with the copy taken before the second design run: an unchanged page
    // must leave the stored stream exactly as it was.
    QCOMPARE(nodes.cellStream(2).value(), stored);
}

// Supplies main() with a QApplication, which the widgets in these tests need.
QTEST_MAIN(tst_UserFormsDesignMode)
#include "tst_UserFormsDesignMode.moc"
