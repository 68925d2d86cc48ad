/*
 * Runs reports the way their callers do: from a report cell, from the print button of an entry
 * form, and from a cell whose report is yet to be designed. Each test saves or designs a layout
 * file, runs the cell, and compares the texts or the title of the prepared report in the preview.
 * Modal windows are handled by nested onModal calls, each set up before the action that opens its
 * window. The tests share one temporary directory and the global paths, database settings and
 * registrations.
 */
#include "design-tools/report/ReportDesigner.h"
#include "design-tools/report/ReportPreview.h"
#include "tests/core/CellFixtures_helper.h"
#include "design-tools/report/TReportDlgForm.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/core/QueryCellFixtures_helper.h"

#include "controls/ControlClasses.h"
#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/NodePayload.h"
#include "core/SqlDesignHost.h"
#include "core/TReportCell.h"
#include "core/TTableCell.h"
#include "platform/data/SqlConnection.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "shell/entryform/NodeForms.h"
#include "shell/entryform/TCellDataForm.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

using namespace qiv::report;
using qiv::test::onModal;

namespace {

// A list of one field's values under a title.
ReportLayout fieldList(const QString &field)
{
    ReportLayout layout;
    ReportPage page;
    page.bands = {{BandType::ReportTitle, 10, 30, {}, {}}, {BandType::MasterData, 50, 20, QStringLiteral("AfrDBDataset"), {}}};
    ReportObject title;
    title.rect = QRectF(20, 12, 300, 20);
    title.text = QStringLiteral("清单");
    // The copy keeps the left edge, width and height; only the top moves, from 12 to 52, beside
    // the master data band that is given at 50.
    ReportObject value = title;
    value.rect.moveTop(52);
    // For the field a this gives 值：["a"], which the preview shows as 值：1 for a record whose a is
    // 1.
    value.text = QStringLiteral("值：[\"%1\"]").arg(field);
    page.objects = {title, value};
    layout.pages.append(page);
    return layout;
}

QStringList previewTexts(TReportDlgForm *form)
{
    // Texts come page by page and in item order, so the comparisons in the tests check the order
    // as well as the content.
    QStringList texts;
    for (const PreparedPage &page : form->frPreview1()->report().pages)
        for (const PreparedItem &item : page.items)
            texts << item.text;
    return texts;
}

// The table goods of two rows in the platform database, which the entry forms open, and the
// layout listing their names: its file.
QString goodsAndTheirList(const QTemporaryDir &dir)
{
    // This stays set after the call; init puts it back to false before the next test or data row.
    appDatabases().UseADO = true;
    appDatabases().DictTableName = appDatabases().SysDatabaseName + QStringLiteral("_Columns");
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
        // The entry form's table opens through the ADO road, on the platform database's file.
        appPaths().DBFilePath = c.database().databaseName();
        // The statement has no "if not exists", so each call needs a platform database that has no
        // goods table yet. The callers create a NodeTableFixture first for this.
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果'), (2, '香蕉')"));
    });
    const QString file = dir.filePath(QStringLiteral("商品.qrp"));
    ReportLayoutFile::save(fieldList(QStringLiteral("name")), file);
    return file;
}

// An entry form's cell over goods.
void showsGoods(TTableCell &cell)
{
    cell.SetTEMPLATE(TCellDataForm::templateName());
    cell.SetDataSetName(QStringLiteral("goods"));
}

// A node of the tree as the cell's holder sees it: only its name counts here.
class NamedNode : public qiv::core::NodePayload
{
public:
    explicit NamedNode(const QString &name) : m_name(name) {}
    QString nodeCaption() const override { return m_name; }

private:
    QString m_name;
};

} // namespace

class tst_ReportCallers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void reportCellRunsTheReport_data();
    void reportCellRunsTheReport();
    void printButtonAsksForAMissingFileStoresItAndPreviews_data();
    void printButtonAsksForAMissingFileStoresItAndPreviews();
    void newReportOfACellIsSavedUnderANewNameAndKept();
    void printButtonTitlesTheReportAfterTheNode_data();
    void printButtonTitlesTheReportAfterTheNode();

private:
    // One directory serves all tests and data rows, so a file saved by one is still there for the
    // next. Names that must be missing have to differ from those that any test saves.
    QTemporaryDir m_dir;
};

void tst_ReportCallers::initTestCase()
{
    // The registrations are global, so they are made once here, while init runs again before each
    // data row.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::shell::registerNodeForms();
    qiv::designtools::installReportWindows();
}

void tst_ReportCallers::init()
{
    // QTemporaryDir gives its path without a trailing slash, so one is added.
    appPaths().ReportPath = m_dir.path() + QLatin1Char('/');
    appDatabases().UseADO = false;
}

void tst_ReportCallers::reportCellRunsTheReport_data()
{
    QTest::addColumn<bool>("showForm");
    QTest::newRow("embedded") << false;
    QTest::newRow("modal") << true;
}

void tst_ReportCallers::reportCellRunsTheReport()
{
    QFETCH(bool, showForm);
    auto databases = qiv::test::oneRowDatabase();
    const QString file = m_dir.filePath(QStringLiteral("单值.qrp"));
    ReportLayoutFile::save(fieldList(QStringLiteral("a")), file);
    TReportCell cell;
    cell.SetCaption(QStringLiteral("单值报表"));
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetSQLText({QStringLiteral("select * from t")});
    cell.SetREPORTFILE(file);
    QStringList seen;
    // The modal run returns only after the form is closed, so its texts must be read from inside
    // the handler.
    if (showForm)
        onModal<TReportDlgForm>([&](TReportDlgForm *form) {
            seen = previewTexts(form);
            form->close();
        });
    // Run embedded, the call hands back the open form, which the test reads and then deletes. Run
    // modally, it gives back null.
    QWidget *returned = cell.RunForm(QString(), nullptr, showForm);
    if (showForm) {
        QCOMPARE(returned, nullptr);
    } else {
        auto *form = qobject_cast<TReportDlgForm *>(returned);
        QVERIFY(form);
        seen = previewTexts(form);
        delete form;
    }
    // The table has one row, so the title is followed by a single value, the same in both ways of
    // running.
    QCOMPARE(seen, (QStringList{QStringLiteral("清单"), QStringLiteral("值：1")}));
}

void tst_ReportCallers::printButtonAsksForAMissingFileStoresItAndPreviews_data()
{
    // A file first chosen whose name shows as another's (the cell stores the name): it is refused
    // in a box and another asked for.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");
    // The administrator's choice is marked for the node to store, so that it is not asked for
    // again after a restart; another person's serves this run only.
    QTest::addColumn<bool>("admin");
    QTest::newRow("plain name") << QString() << QString() << true;
    QTest::newRow("plain name, not the administrator") << QString() << QString() << false;
    // The zero-width space is invisible, so this name looks just like 商品.qrp, the file chosen
    // afterwards.
    QTest::newRow("zero-width space first") << QStringLiteral("商\u200B品.qrp") << QStringLiteral("U+200B") << true;
    // The override makes the characters after it show from right to left: prq.品商 reads as 商品.qrp,
    // though the stored name does not end in .qrp.
    QTest::newRow("direction override first") << QStringLiteral("\u202Eprq.品商") << QStringLiteral("U+202E") << true;
}

void tst_ReportCallers::printButtonAsksForAMissingFileStoresItAndPreviews()
{
    QFETCH(QString, refused);
    QFETCH(QString, reason);
    QFETCH(bool, admin);
    // Puts the old value back on leaving the function, also when a failed check returns early.
    const QScopedValueRollback asAdmin(appUser().IsAdmin, admin);
    qiv::test::NodeTableFixture fixture;
    const QString file = goodsAndTheirList(m_dir);
    TTableCell cell;
    showsGoods(cell);
    cell.SetCaption(QStringLiteral("商品"));
    // No test creates this file, so the print button has to ask for another.
    cell.SetREPORTFILE(m_dir.filePath(QStringLiteral("没有.qrp")));
    // The file with the misleading name really exists and holds a valid layout, so the refusal can
    // only come from its name.
    if (!refused.isEmpty())
        ReportLayoutFile::save(fieldList(QStringLiteral("name")), m_dir.filePath(refused));
    qiv::ui::ScriptedAnswers answers;
    if (!refused.isEmpty())
        answers.answer(QStringLiteral("reportFile.badFileName"), qiv::ui::IDOK);
    QStringList seen;
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        // Sets up the handler for the next file dialog. The path is copied into the handler, which
        // runs after choose has returned.
        const auto choose = [form](const QString &chosen) {
            onModal<QFileDialog>([chosen](QFileDialog *dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择报表文件"));
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(chosen);
                QTest::keyClick(name, Qt::Key_Return);
            }, form);
        };
        if (refused.isEmpty()) {
            choose(file);
        } else {
            onModal<QFileDialog>([&](QFileDialog *dialog) {
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(m_dir.filePath(refused));
                // The handler for the second dialog is set up while the first is still open,
                // because Return leads straight on to the refusal box and the next file dialog.
                choose(file);
                QTest::keyClick(name, Qt::Key_Return);
            }, form);
        }
        // Set up before the click below, which leads through the file dialogs to the preview. The
        // entry form is closed only after the preview has gone.
        onModal<TReportDlgForm>([&](TReportDlgForm *report) {
            seen = previewTexts(report);
            report->close();
        }, form);
        QTest::mouseClick(form->btnSetReport, Qt::LeftButton);
        form->close();
    });
    cell.RunForm(QStringLiteral("商品"), nullptr, true);
    QCOMPARE(cell.REPORTFILE(), file);
    // The file is taken over for everyone, but the mark that makes the node store it is set for
    // the administrator only.
    QCOMPARE(cell.ISDESIGN(), admin);
    if (!refused.isEmpty()) {
        // Exactly one box is expected, and its text must name the code point, such as U+200B,
        // since the character itself cannot be seen.
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportFile.badFileName")});
        QVERIFY2(answers.asked()[0].text.contains(reason), qPrintable(answers.asked()[0].text));
    }
    // The title appears once and the value line once for each of the two goods rows.
    QCOMPARE(seen, (QStringList{QStringLiteral("清单"), QStringLiteral("值：苹果"), QStringLiteral("值：香蕉")}));
}

void tst_ReportCallers::newReportOfACellIsSavedUnderANewNameAndKept()
{
    auto databases = qiv::test::oneRowDatabase();
    qiv::core::SqlDesignHost sqlDesign;
    // Returns at once in place of a query designer window, which would otherwise wait for a user.
    sqlDesign.executeQueryDesigner = [](TQueryCell &, TSeSkinEngine *) { return 0; };
    qiv::core::setSqlDesignHost(std::move(sqlDesign));
    // The cell names a report whose file is gone: the new one must not be written under that name
    // without asking.
    const QString gone = m_dir.filePath(QStringLiteral("已删除.qrp"));
    TReportCell cell;
    cell.SetCaption(QStringLiteral("新报表"));
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetMANUALSQL(true);
    cell.SetSQLText({QStringLiteral("select * from t")});
    cell.SetREPORTFILE(gone);
    qiv::ui::ScriptedAnswers answers;
    // The first answer agrees to design a report, the second to save it when the designer closes.
    // The contexts asked are compared below in this order.
    answers.answer(QStringLiteral("reportCell.designReport"), qiv::ui::IDYES);
    answers.answer(QStringLiteral("reportDesigner.saveChanges"), qiv::ui::IDYES);
    const QString chosen = m_dir.filePath(QStringLiteral("单值清单.qrp"));
    onModal<qiv::designtools::ReportDesigner>([&](qiv::designtools::ReportDesigner *designer) {
        // The default list of the query's field, under no name yet.
        QCOMPARE(designer->windowTitle(), QStringLiteral("报表设计 - 未命名"));
        // Saving a report without a name opens a file dialog, so its handler has to wait before
        // the close button is clicked.
        onModal<QFileDialog>([&](QFileDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(chosen);
            QTest::keyClick(name, Qt::Key_Return);
        }, designer);
        auto *bar = designer->findChild<QToolBar *>();
        // Clicks the button that the tool bar shows for the action, as a user would, instead of
        // triggering the action directly.
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("close"))), Qt::LeftButton);
    });
    QVERIFY(cell.Design(nullptr));
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("reportCell.designReport"), QStringLiteral("reportDesigner.saveChanges")}));
    QCOMPARE(cell.REPORTFILE(), chosen);
    // The old path must still be empty: the new report went only to the file chosen in the dialog.
    QVERIFY(!QFileInfo::exists(gone));

    // As the node keeps it: the cell's stream, read into a new cell, runs the saved report.
    TReportCell restored;
    qiv::test::loadCell(restored, qiv::test::storedCell(cell));
    QCOMPARE(restored.REPORTFILE(), chosen);
    // The node tree names the database and the caption when it runs a node.
    restored.SetDatabaseName(QStringLiteral("qdb"));
    restored.SetCaption(QStringLiteral("新报表"));
    auto *form = qobject_cast<TReportDlgForm *>(restored.RunForm(QString(), nullptr, false));
    QVERIFY(form);
    // The default report shows the cell's caption as its title, then the column heading a, then
    // the value 1 of the single row.
    QCOMPARE(previewTexts(form), (QStringList{QStringLiteral("新报表"), QStringLiteral("a"), QStringLiteral("1")}));
    delete form;
}

void tst_ReportCallers::printButtonTitlesTheReportAfterTheNode_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    // Without a caption the node's name 商品 becomes the title; with one, the caption 商品清单 wins over
    // the node's name.
    QTest::newRow("the node's name, the cell having no caption") << QString() << QStringLiteral("商品");
    QTest::newRow("the cell's own caption") << QStringLiteral("商品清单") << QStringLiteral("商品清单");
}

// The report a node's form prints is titled as the node is called: the preview's print job, the
// PDF's title and every box of the print name it.
void tst_ReportCallers::printButtonTitlesTheReportAfterTheNode()
{
    QFETCH(QString, caption);
    QFETCH(QString, title);
    qiv::test::NodeTableFixture fixture;
    const QString file = goodsAndTheirList(m_dir);
    NamedNode node(QStringLiteral("商品"));
    TTableCell cell;
    // The cell is given the node's address, so the node is declared first and outlives it.
    cell.SetParent(&node);
    showsGoods(cell);
    cell.SetCaption(caption);
    cell.SetREPORTFILE(file);
    QString seen;
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        onModal<TReportDlgForm>([&](TReportDlgForm *report) {
            // Read before closing, while the preview and its prepared report still exist.
            seen = report->frPreview1()->report().title;
            report->close();
        }, form);
        QTest::mouseClick(form->btnSetReport, Qt::LeftButton);
        form->close();
    });
    cell.RunForm(QStringLiteral("商品"), nullptr, true);
    QCOMPARE(seen, title);
}

// The Q_OBJECT class is defined in this source, so its moc output is included below, after the
// class.
QTEST_MAIN(tst_ReportCallers)
#include "tst_ReportCallers.moc"
