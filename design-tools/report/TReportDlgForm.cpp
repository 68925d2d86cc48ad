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
#include "platform/text/RegularFile.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PagePrinter.h"
#include "platform/ui/PrintSpool.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace qiv::report;

namespace {

// The form width a new page of the default layout is laid out on; the columns share 2 x it - 30.
constexpr int kNewPageFormWidth = 380;
constexpr int kColumnFontSize = 11;

// Column i gets T x displaywidth(i) div S, truncated, where T is the width the columns share and
// S the sum of the display widths. When no field has a display width the columns share T alike,
// rather than dividing by nothing.
// The narrowest a column may be in design units (pixels at 96 dots an inch): a date or time value
// fits its cell on one line of the column font, with the memo's padding; other fields have no
// bound of their own.
int neededWidth(const TField &field)
{
    QString sample;
    switch (field.DataType()) {
    case ftDate:
        sample = QStringLiteral("2000-12-28");
        break;
    case ftTime:
        sample = QStringLiteral("23:59:59");
        break;
    case ftDateTime:
    case ftTimeStamp:
        sample = QStringLiteral("2000-12-28 23:59:59");
        break;
    default:
        return 0;
    }
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(int(std::lround(kColumnFontSize * qiv::report::kUnitsPerInch / 72.0)));
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(sample))) + 8;
}

// Column i gets total x displayWidths[i] / sum (truncating); a column narrower than it needs gets
// what it needs, and the others share what is left by their display widths.
QList<int> columnWidths(int total, const QList<int> &displayWidths, const QList<int> &needed)
{
    const qsizetype count = displayWidths.size();
    QList<bool> fixed(count, false);
    QList<int> widths;
    for (qsizetype round = 0; round <= count; ++round) {
        qint64 left = total;
        qint64 sum = 0;
        qsizetype free = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (fixed[i]) {
                left -= needed[i];
            } else {
                sum += displayWidths[i];
                ++free;
            }
        }
        left = std::max<qint64>(0, left);
        widths.clear();
        bool grew = false;
        for (qsizetype i = 0; i < count; ++i) {
            int width = needed[i];
            if (!fixed[i])
                width = int(sum > 0 ? left * displayWidths[i] / sum : left / std::max<qsizetype>(1, free));
            if (!fixed[i] && width < needed[i]) {
                fixed[i] = true;
                grew = true;
            }
            widths.append(width);
        }
        if (!grew)
            break;
    }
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
    QList<int> needed;
    for (int i = 0; i < fieldCount; ++i) {
        displayWidths.append(std::max(0, dataset->Fields()->Fields(i)->DisplayWidth()));
        needed.append(neededWidth(*dataset->Fields()->Fields(i)));
    }
    const QList<int> widths = columnWidths(2 * kNewPageFormWidth - 30, displayWidths, needed);
    page.bands.append({BandType::MasterHeader, 100, 30, {}, {}});
    page.bands.append({BandType::MasterData, 150, 25, QStringLiteral("AfrDBDataset"), {}});
    int x = 15;
    for (int i = 0; i < fieldCount; ++i) {
        TField *field = dataset->Fields()->Fields(i);
        const int width = widths[i];
        ReportObject memo;
        memo.rect = QRectF(x, 105, width, 25);
        // The column is headed by the field's title from the data dictionary (its name without one).
        memo.text = field->DisplayLabel();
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

bool TReportDlgForm::LoadFromFile(const QString &fileName, QString *why)
{
    try {
        qiv::text::FileStamp stamp;
        m_layout = ReportLayoutFile::load(fileName, &stamp);
        m_fileName = fileName;
        m_fileVersion.setRead(stamp.bytes());
        return true;
    } catch (const std::exception &e) {
        if (why)
            *why = qiv::ui::exceptionMessage(e);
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
    // Whatever stands at the name is loaded, so that a FIFO, a device or a link there is refused in
    // words rather than taken for a new layout.
    if (!qiv::text::nothingAt(fileName)) {
        QString why;
        if (!form->LoadFromFile(fileName, &why)) {
            reportError(nullptr, "report.loadFailed", qiv::designtools::layoutLoadFailure(why));
            return false;
        }
    } else {
        form->SetFileName(fileName);
        if (buildDefault)
            TReportDlgForm::BuildDefaultReport(form->AfrReport(), title, framed, dataSet);
    }
    form->AfrReport().title = title;
    qiv::designtools::ReportDesigner designer(form.get(), appPaths().ReportPath);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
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
    // Only a name where nothing stands is a missing file: a FIFO, a device or a link there is
    // refused by the load, which says what it is.
    if (qiv::text::nothingAt(fileName)) {
        reportError(nullptr, "report.missingFile", QStringLiteral("报表文件不存在!"));
        return form.release();
    }
    QString why;
    if (!form->LoadFromFile(fileName, &why)) {
        reportError(nullptr, "report.loadFailed", qiv::designtools::layoutLoadFailure(why));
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
        // The spool gives the printer its name back when it saves: the printer outlives it.
        QPrinter printer;
        qiv::ui::PrintSpool spool(title);
        // A job that the program sends to a PDF file goes there instead of to paper.
        if (!qiv::ui::PagePrinter::pdfFile().isEmpty()) {
            spool.setTarget(qiv::ui::PagePrinter::pdfFile());
            if (spool.error().isEmpty())
                ReportPainter::writePdf(pages, spool.file());
        } else {
            printer.setDocName(title);
            printer.setCopyCount(1);
            printer.setCollateCopies(true);
            if (printDialog) {
                QPrintDialog dialog(&printer, form.get());
                if (qiv::ui::execPrintDialog(dialog) != QDialog::Accepted)
                    return;
            }
            if (spool.take(printer))
                ReportPainter::print(pages, printer);
        }
        if (const QString error = spool.toFile() ? spool.save(form.get()) : QString(); !error.isEmpty())
            reportError(form.get(), "report.printFailed", error);
    });
    return form.release();
}

namespace qiv::designtools {

QString layoutLoadFailure(const QString &why)
{
    return QStringLiteral("载入文件出现错误, 本次操作将取消！\n") + why;
}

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
