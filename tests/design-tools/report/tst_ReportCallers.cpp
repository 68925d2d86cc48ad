#include "design-tools/report/ReportPreview.h"
#include "design-tools/report/TReportDlgForm.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/core/QueryCellFixtures_helper.h"

#include "controls/ControlClasses.h"
#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/TReportCell.h"
#include "core/TTableCell.h"
#include "platform/data/SqlConnection.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/vcl/ClassRegistry.h"
#include "shell/entryform/NodeForms.h"
#include "shell/entryform/TCellDataForm.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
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
    ReportObject value = title;
    value.rect.moveTop(52);
    value.text = QStringLiteral("值：[\"%1\"]").arg(field);
    page.objects = {title, value};
    layout.pages.append(page);
    return layout;
}

QStringList previewTexts(TReportDlgForm *form)
{
    QStringList texts;
    for (const PreparedPage &page : form->frPreview1()->report().pages)
        for (const PreparedItem &item : page.items)
            texts << item.text;
    return texts;
}

} // namespace

class tst_ReportCallers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void reportCellRunsTheReport_data();
    void reportCellRunsTheReport();
    void printButtonAsksForAMissingFileStoresItAndPreviews();

private:
    QTemporaryDir m_dir;
};

void tst_ReportCallers::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::shell::registerNodeForms();
    qiv::designtools::installReportWindows();
}

void tst_ReportCallers::init()
{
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
    if (showForm)
        onModal<TReportDlgForm>([&](TReportDlgForm *form) {
            seen = previewTexts(form);
            form->close();
        });
    QWidget *returned = cell.RunForm(QString(), nullptr, showForm);
    if (showForm) {
        QCOMPARE(returned, nullptr);
    } else {
        auto *form = qobject_cast<TReportDlgForm *>(returned);
        QVERIFY(form);
        seen = previewTexts(form);
        delete form;
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("清单"), QStringLiteral("值：1")}));
}

void tst_ReportCallers::printButtonAsksForAMissingFileStoresItAndPreviews()
{
    qiv::test::NodeTableFixture fixture;
    appDatabases().UseADO = true;
    appDatabases().DictTableName = appDatabases().SysDatabaseName + QStringLiteral("_Columns");
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
        // The entry form's table opens through the ADO road, on the platform database's file.
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果'), (2, '香蕉')"));
    });
    const QString file = m_dir.filePath(QStringLiteral("商品.qrp"));
    ReportLayoutFile::save(fieldList(QStringLiteral("name")), file);
    TTableCell cell;
    cell.SetTEMPLATE(TCellDataForm::templateName());
    cell.SetDataSetName(QStringLiteral("goods"));
    cell.SetCaption(QStringLiteral("商品"));
    cell.SetREPORTFILE(m_dir.filePath(QStringLiteral("没有.qrp")));
    QStringList seen;
    onModal<TCellDataForm>([&](TCellDataForm *form) {
        onModal<QFileDialog>([&](QFileDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择报表文件"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        }, form);
        onModal<TReportDlgForm>([&](TReportDlgForm *report) {
            seen = previewTexts(report);
            report->close();
        }, form);
        QTest::mouseClick(form->btnSetReport, Qt::LeftButton);
        form->close();
    });
    cell.RunForm(QStringLiteral("商品"), nullptr, true);
    QCOMPARE(cell.REPORTFILE(), file);
    QCOMPARE(seen, (QStringList{QStringLiteral("清单"), QStringLiteral("值：苹果"), QStringLiteral("值：香蕉")}));
}

QTEST_MAIN(tst_ReportCallers)
#include "tst_ReportCallers.moc"
