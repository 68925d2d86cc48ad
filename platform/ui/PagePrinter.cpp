#include "platform/ui/PagePrinter.h"

#include "platform/ui/PrintSpool.h"

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <memory>

namespace qiv::ui {

namespace {

QString &pdfTarget()
{
    static QString name;
    return name;
}

QString &chosenPrinter()
{
    static QString name;
    return name;
}

// A printer set up for one job. A job for the chosen PDF file is printed into the spool and saved
// under the chosen name when it is done (finished).
struct PrintJob
{
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<PrintSpool> spool;
};

// A job ready to print, or (no printer) the reason there is none.
PrintJob openPrinter(const QString &jobName, QPrinter::PrinterMode mode, QString &error)
{
    PrintJob job;
    auto printer = std::make_unique<QPrinter>(mode);
    printer->setDocName(jobName);
    if (!pdfTarget().isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfTarget());
        job.spool = std::make_unique<PrintSpool>(jobName);
        if (!job.spool->take(*printer)) {
            error = job.spool->error();
            return {};
        }
        job.printer = std::move(printer);
        return job;
    }
    // A printer chosen in a setup that has gone since falls back to the default.
    QPrinterInfo target = chosenPrinter().isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(chosenPrinter());
    if (target.isNull())
        target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (all.isEmpty()) {
            error = QStringLiteral("没有可用的打印机，无法打印“%1”").arg(jobName);
            return {};
        }
        target = all.first();
    }
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(target.printerName());
    job.printer = std::move(printer);
    return job;
}

QString notStarted(const QPrinter &printer, const QString &jobName)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("无法打印“%1”：不能写入文件 %2").arg(jobName, pdfTarget());
    return QStringLiteral("无法打印“%1”：打印机 %2 没有就绪").arg(jobName, printer.printerName());
}

QString finished(const PrintJob &job, const QString &jobName)
{
    const QPrinter &printer = *job.printer;
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return QStringLiteral("打印“%1”失败：打印机 %2 报告错误").arg(jobName, printer.printerName());
    return job.spool ? job.spool->save(nullptr) : QString();
}

} // namespace

void PagePrinter::setPdfFile(const QString &fileName) { pdfTarget() = fileName; }

QString PagePrinter::pdfFile() { return pdfTarget(); }

void PagePrinter::setPrinterName(const QString &name) { chosenPrinter() = name; }

QString PagePrinter::printerName() { return chosenPrinter(); }

bool PagePrinter::hasPrinter() { return !QPrinterInfo::availablePrinters().isEmpty(); }

QString PagePrinter::printImage(const QImage &image, Scale scale, int screenDpi, const QString &jobName)
{
    if (image.isNull())
        return QStringLiteral("无法打印“%1”：没有可打印的内容").arg(jobName);
    QString error;
    const PrintJob job = openPrinter(jobName, QPrinter::HighResolution, error);
    QPrinter *printer = job.printer.get();
    if (!printer)
        return error;
    QPainter painter;
    if (!painter.begin(printer))
        return notStarted(*printer, jobName);
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect area(QPoint(0, 0), page.size());
    QSize size = image.size();
    switch (scale) {
    case AsPixels: break;
    case Proportional: {
        const double factor = double(printer->resolution()) / double(screenDpi > 0 ? screenDpi : 96);
        size = QSize(qRound(size.width() * factor), qRound(size.height() * factor));
        break;
    }
    case FitToPage: size = size.scaled(area.size(), Qt::KeepAspectRatio); break;
    }
    painter.drawImage(QRect(area.topLeft(), size), image);
    painter.end();
    return finished(job, jobName);
}

QString PagePrinter::printDocument(const QTextDocument &document, const QString &jobName)
{
    QString error;
    // At the screen's resolution, so that text sized in pixels keeps the size it has on screen
    // (a printer's own dots would make it a speck).
    const PrintJob job = openPrinter(jobName, QPrinter::ScreenResolution, error);
    QPrinter *printer = job.printer.get();
    if (!printer)
        return error;
    // print() says nothing of a file it cannot write: find that out first.
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        QFile file(printer->outputFileName());
        if (!file.open(QIODevice::WriteOnly))
            return notStarted(*printer, jobName);
    }
    document.print(printer);
    return finished(job, jobName);
}

} // namespace qiv::ui
