// The report preview and the report designer over Chinese sample records, shown for a look (not a
// test): "report_look preview" or "report_look designer".
#include "design-tools/report/ReportDesigner.h"
#include "design-tools/report/ReportPreview.h"
#include "design-tools/report/TReportDlgForm.h"
#include "tests/report/ReportFixture_helper.h"

#include "platform/data/TClientDataSet.h"
#include "platform/ui/ProgramLook.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    // Without an argument, or with a word other than "designer", the preview is shown.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("preview");
    // Declared before the form that uses the records, so they are destroyed after it.
    auto records = qiv::test::salesRecords(100);
    TReportDlgForm form;
    form.setDataSet(records.get(), false);
    TReportDlgForm::BuildDefaultReport(form.AfrReport(), QStringLiteral("销售清单"), true, records.get());
    if (what == QLatin1String("designer")) {
        qiv::designtools::ReportDesigner designer(&form, QDir::tempPath());
        designer.select(3, -1);
        designer.show();
        return app.exec();
    }
    form.AfrReport() = qiv::test::salesLayout();
    // Set after the assignment above, which replaces the whole layout and its title with it, and
    // before the report is prepared, so that the preview gets this title.
    form.AfrReport().title = QStringLiteral("销售清单");
    form.ShowPreparedReport();
    form.resize(900, 700);
    form.show();
    return app.exec();
}
