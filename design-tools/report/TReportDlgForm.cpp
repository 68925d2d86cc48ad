#include "design-tools/report/TReportDlgForm.h"

#include "design-tools/report/ReportDesigner.h"
#include "design-tools/report/ReportEvaluator.h"
#include "design-tools/report/ReportPreview.h"

#include "core/GlobalState.h"
#include "core/ReportHost.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportPainter.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PagePrinter.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace qiv::report;

namespace {

// The form width a new page of the default layout is laid out on; the columns share 2 x it - 30.
constexpr int kNewPageFormWidth = 380;
constexpr int kColumnFontSize = 11;

// Column i gets T x displaywidth(i) div S, truncated, where T is the width the columns share and
// S the sum of the display widths. When no field has a display width the columns share T alike,
// rather than dividing by nothing.
QList<int> columnWidths(int total, const QList<int> &displayWidths)
{
    const qsizetype count = displayWidths.size();
    const qint64 sum = std::accumulate(displayWidths.cbegin(), displayWidths.cend(), qint64(0));
    QList<int> widths;
    for (qsizetype i = 0; i < count; ++i)
        widths.append(sum > 0 ? int(qint64(total) * displayWidths[i] / sum) : int(total / count));
    return widths;
}

void reportError(QWidget *parent, const char *context, const QString &text)
{
    qiv::ui::messageBox(parent, QLatin1String(context), text, QStringLiteral("报表设计打印"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
}

} // namespace

TReportDlgForm::TReportDlgForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportDlgForm"));
    setWindowTitle(QStringLiteral("报表设计打印"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_preview = new qiv::designtools::ReportPreview(this);
    layout->addWidget(m_preview);
    connect(m_preview, &qiv::designtools::ReportPreview::closeRequested, this, &QDialog::reject);
    m_preview->pageSetupChanged = [this](const QPageLayout &page) { pageSetupChanged(page); };
    // As large as the report designer: a page at full size is read without scrolling sideways.
    // The window placement keeps it within the screen.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(96 * em, 50 * fontMetrics().height());
}

TReportDlgForm::~TReportDlgForm()
{
    // The parameters entered for this report serve it alone.
    scriptShared().ReportVarList.clear();
}

bool TReportDlgForm::BuildDefaultReport(ReportLayout &report, const QString &title, bool framed, TDataSet *dataset)
{
    if (!dataset || dataset->FieldCount() == 0)
        return false;
    ReportPage page;
    page.bands.append({BandType::ReportTitle, 50, 30, {}, {}});
    ReportObject titleMemo;
    titleMemo.rect = QRectF(300, 55, 180, 20);
    titleMemo.bandAlign = BandAlign::Center;
    titleMemo.align = AlignHCenter | AlignVCenter;
    titleMemo.fontName = QStringLiteral("宋体");
    titleMemo.fontSize = 15;
    titleMemo.bold = true;
    titleMemo.text = title.isEmpty() ? QStringLiteral("请输入标题") : title;
    page.objects.append(titleMemo);

    const int fieldCount = dataset->FieldCount();
    QList<int> displayWidths;
    for (int i = 0; i < fieldCount; ++i)
        displayWidths.append(std::max(0, dataset->Fields()->Fields(i)->DisplayWidth()));
    const QList<int> widths = columnWidths(2 * kNewPageFormWidth - 30, displayWidths);
    page.bands.append({BandType::MasterHeader, 100, 30, {}, {}});
    page.bands.append({BandType::MasterData, 150, 25, QStringLiteral("AfrDBDataset"), {}});
    int x = 15;
    for (int i = 0; i < fieldCount; ++i) {
        TField *field = dataset->Fields()->Fields(i);
        const int width = widths[i];
        ReportObject memo;
        memo.rect = QRectF(x, 105, width, 25);
        memo.text = field->FieldName();
        memo.frame = framed ? FrameAll : 0;
        memo.align = AlignHCenter | AlignVCenter;
        memo.fontName = QStringLiteral("宋体");
        memo.fontSize = kColumnFontSize;
        page.objects.append(memo);
        memo.rect.moveTop(150);
        memo.text = QStringLiteral("[\"%1\"]").arg(field->FieldName());
        page.objects.append(memo);
        x += width;
    }
    report.pages = {page};
    return true;
}

void TReportDlgForm::setDataSet(TDataSet *dataSet, bool currentRecordOnly)
{
    m_dataSet = dataSet;
    m_currentRecordOnly = currentRecordOnly;
}

void TReportDlgForm::CopyReportVariables()
{
    m_variables = scriptShared().ReportVarList;
}

bool TReportDlgForm::LoadFromFile(const QString &fileName)
{
    try {
        m_layout = ReportLayoutFile::load(fileName);
        m_fileName = fileName;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

PreparedReport TReportDlgForm::PrepareReport() const
{
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), m_dataSet, m_currentRecordOnly);
    for (const char *empty : {"frDBDataSet1", "frDBDataSet2", "frDBDataSet3"})
        engine.addDataSource(QLatin1String(empty), nullptr);
    engine.setVariables(m_variables);
    engine.setEvaluator(qiv::designtools::reportExpressionEvaluator(m_variables));
    return engine.prepare(m_layout);
}

bool TReportDlgForm::ShowPreparedReport()
{
    try {
        m_preview->setReport(PrepareReport());
        return true;
    } catch (const std::exception &e) {
        reportError(this, "report.prepareFailed", QStringLiteral("报表准备时出现错误！\n") + qiv::ui::exceptionMessage(e));
        return false;
    }
}

void TReportDlgForm::pageSetupChanged(const QPageLayout &page)
{
    const QSizeF size = page.fullRectPoints().size() * (25.4 / 72.0);
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    for (ReportPage &p : m_layout.pages) {
        p.widthMm = size.width();
        p.heightMm = size.height();
        p.landscape = page.orientation() == QPageLayout::Landscape;
        p.leftMm = margins.left();
        p.topMm = margins.top();
        p.rightMm = margins.right();
        p.bottomMm = margins.bottom();
    }
    ShowPreparedReport();
}

namespace {

std::unique_ptr<TReportDlgForm> makeForm(TDataSet *dataSet, bool currentRecordOnly)
{
    auto form = std::make_unique<TReportDlgForm>();
    form->setDataSet(dataSet, currentRecordOnly);
    return form;
}

} // namespace

bool DesignReport(const QString &title, TDataSet *dataSet, const QString &fileName, bool buildDefault, bool framed,
                  bool currentRecordOnly, QString &savedFileName)
{
    std::unique_ptr<TReportDlgForm> form = makeForm(dataSet, currentRecordOnly);
    if (dataSet && !dataSet->Active())
        dataSet->Open();
    form->CopyReportVariables();
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        if (!form->LoadFromFile(fileName)) {
            reportError(nullptr, "report.loadFailed", QStringLiteral("载入文件出现错误, 本次操作将取消！"));
            return false;
        }
    } else {
        form->SetFileName(fileName);
        if (buildDefault)
            TReportDlgForm::BuildDefaultReport(form->AfrReport(), title, framed, dataSet);
    }
    form->AfrReport().title = title;
    qiv::designtools::ReportDesigner designer(form.get(), appPaths().ReportPath);
    designer.exec();
    savedFileName = form->FileName();
    return true;
}

TReportDlgForm *ShowReport(const QString &title, TDataSet *dataSet, const QString &fileName, bool preview, bool printDialog,
                           bool currentRecordOnly)
{
    std::unique_ptr<TReportDlgForm> form = makeForm(dataSet, currentRecordOnly);
    try {
        if (dataSet && !dataSet->Active())
            dataSet->Open();
    } catch (const std::exception &) {
        reportError(nullptr, "report.dataSource", QStringLiteral("数据源有问题，本次操作将取消！"));
        return nullptr;
    }
    form->CopyReportVariables();
    if (!QFileInfo(fileName).isFile()) {
        reportError(nullptr, "report.missingFile", QStringLiteral("报表文件不存在!"));
        return form.release();
    }
    if (!form->LoadFromFile(fileName)) {
        reportError(nullptr, "report.loadFailed", QStringLiteral("载入文件出现错误, 本次操作将取消！"));
        return nullptr;
    }
    form->AfrReport().title = title;
    if (preview) {
        // Nothing to show when the pages could not be prepared; the user was told why.
        if (!form->ShowPreparedReport())
            return nullptr;
        return form.release();
    }
    PreparedReport pages;
    try {
        pages = form->PrepareReport();
    } catch (const std::exception &e) {
        reportError(nullptr, "report.prepareFailed", QStringLiteral("报表准备时出现错误！\n") + qiv::ui::exceptionMessage(e));
        return form.release();
    }
    qiv::ui::guarded(form.get(), [&] {
        // A job that the program sends to a PDF file goes there instead of to paper.
        if (!qiv::ui::PagePrinter::pdfFile().isEmpty()) {
            ReportPainter::writePdf(pages, qiv::ui::PagePrinter::pdfFile());
            return;
        }
        QPrinter printer;
        printer.setDocName(title);
        printer.setCopyCount(1);
        printer.setCollateCopies(true);
        if (printDialog) {
            QPrintDialog dialog(&printer, form.get());
            if (dialog.exec() != QDialog::Accepted)
                return;
        }
        ReportPainter::print(pages, printer);
    });
    return form.release();
}

namespace qiv::designtools {

void installReportWindows()
{
    qiv::core::ReportHost host;
    host.showReport = [](const QString &caption, TDataSet *dataSet, const QString &fileName) -> QWidget * {
        return ShowReport(caption, dataSet, fileName, true, false, false);
    };
    auto design = [](bool currentRecordOnly) {
        return [currentRecordOnly](const QString &caption, TDataSet *dataSet, const QString &fileName) {
            QString saved;
            return DesignReport(caption, dataSet, fileName, true, true, currentRecordOnly, saved) ? saved : QString();
        };
    };
    host.designReport = design(false);
    host.designRecordReport = design(true);
    qiv::core::setReportHost(std::move(host));
    // The report engine draws its chart objects with the chart windows' chart, which the chart
    // library gives it when it is loaded (installChartModule).
}

} // namespace qiv::designtools
