#include "design-tools/sheet/SheetTools.h"

#include "design-tools/sheet/SheetWorkFiles.h"
#include "design-tools/sheet/TExceltemplate.h"
#include "design-tools/sheet/TexcDataModule.h"

#include "core/SheetHost.h"
#include "scripting/api/SheetReportHost.h"

#include "platform/sheet/OfficeProgram.h"
#include "platform/text/Exception.h"
#include "platform/ui/ProcessWait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>

namespace qiv::designtools {

void installSheetTools()
{
    // LibreOffice lays pages out for seconds: the windows answer meanwhile, with the wait in view,
    // and the user may give it up.
    sheet::OfficeProgram::setWaitHook([](QProcess &process, const QString &doing, int timeoutMs) {
        switch (ui::waitForProcess(process, doing, timeoutMs)) {
        case ui::ProcessWaitEnd::Finished: return sheet::OfficeProgram::WaitEnd::Finished;
        case ui::ProcessWaitEnd::Cancelled: return sheet::OfficeProgram::WaitEnd::Cancelled;
        case ui::ProcessWaitEnd::TimedOut: break;
        }
        return sheet::OfficeProgram::WaitEnd::TimedOut;
    });
    if (!excDataModule())
        setExcDataModule(new TexcDataModule(QCoreApplication::instance()));

    core::SheetHost forms;
    forms.executeTemplateManager = [](QWidget *parent, const QList<TDataSet *> &dataSets) {
        TexcDataModule *module = excDataModule();
        module->ClearDataSets();
        for (TDataSet *d : dataSets)
            module->AddDataSet(d);
        ExecuteExcelTemplateManager(parent, templateWorkFile());
    };
    forms.printForm = [](QWidget *container, TDataSet *dataSet, bool allRecords) {
        excDataModule()->PrintForm(container, dataSet, allRecords);
    };
    core::setSheetHost(std::move(forms));

    scripting::SheetReportHost scripts;
    scripts.printForm = [](QWidget *control, TDataSet *dataSet, bool multiRecord) {
        excDataModule()->PrintForm(control, dataSet, multiRecord);
    };
    scripts.clearDataSets = [] { excDataModule()->ClearDataSets(); };
    scripts.addDataSet = [](TDataSet *dataSet) { excDataModule()->AddDataSet(dataSet); };
    scripts.setPage = [](TDataSet *dataSet, const QString &fieldName) { excDataModule()->SetPage(dataSet, fieldName); };
    scripts.runTemplateReport = [](int templateId, bool preview, bool automatic) {
        TexcDataModule *module = excDataModule();
        // The page setting serves one report, whether it was made or not.
        const auto clearPage = qScopeGuard([module] { module->ClearPage(); });
        try {
            module->RunExcelTemplateReport(templateId, preview, automatic, false, false);
        } catch (const EAbort &) {
            // The user gave up waiting for LibreOffice: the report ends there, and that is no
            // error of the script to report in a box.
        }
    };
    scripting::setSheetReportHost(std::move(scripts));
}

} // namespace qiv::designtools
