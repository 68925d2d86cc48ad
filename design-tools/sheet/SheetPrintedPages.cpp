#include "design-tools/sheet/SheetPrintedPages.h"

#include "design-tools/sheet/PdfPagesModule.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>

#include <algorithm>

namespace qiv::designtools {

namespace {

// Design units are 1/96 inch, PDF points 1/72.
constexpr double kDesignPerPoint = 96.0 / 72.0;
// Pictures are rendered at twice the design resolution, so that a zoomed preview and a printer
// still get sharp text; RGB without alpha keeps an A4 page near 6 MB.
constexpr double kDotsPerDesignUnit = 2.0;
// A word's box is about its line's height, a little more than the font's size.
constexpr double kTextPerBoxHeight = 0.8;

} // namespace

qiv::report::PreparedReport SheetPrintedPages::of(const QString &workbookFile, const QString &title)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw ESheetError(QStringLiteral("无法建立临时文件夹来预览“%1”。").arg(QFileInfo(workbookFile).fileName()));
    const QString pdf = folder.filePath(QStringLiteral("pages.pdf"));
    qiv::sheet::OfficeProgram::printToPdf(workbookFile, pdf);
    return fromPdf(pdf, title);
}

qiv::report::PreparedReport SheetPrintedPages::fromPdf(const QString &pdfFile, const QString &title)
{
    qiv::report::PreparedReport report;
    report.title = title;
    const auto addPage = [&](const QSizeF &points, const QImage &picture, const QList<PdfTextRun> &words) {
        if (picture.isNull())
            throw ESheetError(QStringLiteral("无法显示打印页面文件“%1”的第 %2 页。")
                                  .arg(QFileInfo(pdfFile).fileName())
                                  .arg(report.pages.size() + 1));
        const QSizeF size = points * kDesignPerPoint;
        // The renderer leaves the paper transparent; the page is white paper.
        QImage page(picture.size(), QImage::Format_RGB888);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.drawImage(0, 0, picture);
        }
        qiv::report::PreparedPage prepared;
        prepared.size = size;
        prepared.landscape = size.width() > size.height();
        qiv::report::PreparedItem item;
        item.kind = qiv::report::PreparedItem::Picture;
        item.rect = QRectF(QPointF(0, 0), size);
        item.picture = std::move(page);
        prepared.items.append(item);
        // Over the picture, each word drawn without colour where it was printed: a PDF saved or
        // printed from the pages, and the preview's search, still find and copy the text.
        for (const PdfTextRun &word : words) {
            qiv::report::PreparedItem text;
            text.kind = qiv::report::PreparedItem::Text;
            // A little wider than the word: another font's letters are not cut at the box's end.
            text.rect = QRectF(word.box.topLeft() * kDesignPerPoint,
                               QSizeF(word.box.width() + word.box.height(), word.box.height()) * kDesignPerPoint);
            text.text = word.text;
            text.color = Qt::transparent;
            text.font.setPointSizeF(std::max(1.0, word.box.height() * kTextPerBoxHeight));
            text.alignment = Qt::AlignLeft | Qt::AlignVCenter;
            text.wordWrap = false;
            prepared.items.append(text);
        }
        report.pages.append(prepared);
    };
    if (!pdfPages()(pdfFile, kDesignPerPoint * kDotsPerDesignUnit, addPage))
        throw ESheetError(QStringLiteral("无法读取打印页面文件“%1”。").arg(QFileInfo(pdfFile).fileName()));
    return report;
}

} // namespace qiv::designtools
