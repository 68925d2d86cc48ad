/*
 * Shows a prepared report in a scrolled page strip and lets the user move through it, search,
 * print, save and load it. The widget owns the report and the strip only points at it, so each
 * change of report or zoom must go through the strip's setReport before page positions are read.
 * The current page is not stored but worked out from the scroll bar, and the zoom is either a
 * fixed factor or a fit that is computed again on resize and for a new report.
 */
#include "design-tools/report/ReportPreview.h"

#include "design-tools/report/ReportPageStrip.h"

#include "platform/report/PreparedReportFile.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportPainter.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintSpool.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace qiv::designtools {

namespace {

struct ZoomChoice
{
    const char *caption;
    double zoom; // 0: fit the width, -1: fit the page
};

// The order is that of the zoom box, whose index applyZoomChoice uses to look up this table; index
// 2, set in the constructor, has to stay the 100% that m_zoom starts with.
const ZoomChoice kZoomChoices[] = {
    {"50%", 0.5}, {"75%", 0.75}, {"100%", 1.0}, {"150%", 1.5}, {"200%", 2.0}, {"页宽", 0}, {"整页", -1},
};

} // namespace

ReportPreview::ReportPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frPreview1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);

    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    for (const ZoomChoice &choice : kZoomChoices)
        m_zoomBox->addItem(QString::fromUtf8(choice.caption));
    m_zoomBox->setCurrentIndex(2);
    m_toolBar->addWidget(m_zoomBox);
    // activated is sent for the user's choice and not for setCurrentIndex, so code can set the box
    // without changing the zoom.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) { applyZoomChoice(index); });

    // The name becomes the object name by which toolAction finds the button. The slot is copied
    // into the connection because it runs long after this helper has gone out of scope.
    auto addAction = [this](const char *name, const QString &caption, auto slot) {
        QAction *action = m_toolBar->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, slot] { qiv::ui::guarded(this, [&] { slot(); }); });
        return action;
    };
    m_toolBar->addSeparator();
    addAction("firstPage", QStringLiteral("首页"), [this] { goToPage(1); });
    addAction("priorPage", QStringLiteral("上页"), [this] { goToPage(currentPage() - 1); });
    m_pageLabel = new QLabel(m_toolBar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    m_toolBar->addWidget(m_pageLabel);
    addAction("nextPage", QStringLiteral("下页"), [this] { goToPage(currentPage() + 1); });
    addAction("lastPage", QStringLiteral("末页"), [this] { goToPage(pageCount()); });
    m_toolBar->addSeparator();
    addAction("find", QStringLiteral("查找"), [this] { findClicked(); });
    addAction("pageSetup", QStringLiteral("页面设置"), [this] { pageSetupClicked(); });
    addAction("print", QStringLiteral("打印"), [this] { printClicked(); });
    addAction("load", QStringLiteral("打开"), [this] { loadClicked(); });
    addAction("save", QStringLiteral("保存"), [this] { saveClicked(); });
    m_toolBar->addSeparator();
    addAction("help", QStringLiteral("帮助"), [this] { helpClicked(); });
    addAction("exit", QStringLiteral("关闭"), [this] { emit closeRequested(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pages"));
    // With both scroll bars always there, the viewport's size does not depend on the size of the
    // strip. Bars that came and went would change the very space that fitWidth and fitPage
    // measure.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_strip = new ReportPageStrip(m_scroll);
    m_scroll->setWidget(m_strip);
    layout->addWidget(m_scroll, 1);
    // Scrolling by hand changes the current page too, so the label follows the scroll bar as well
    // as goToPage.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updatePageLabel(); });
    updatePageLabel();
}

// Gives null for a name no button has. setReport and loadFrom use the result unchecked, so a
// button named "pageSetup" must exist.
QAction *ReportPreview::toolAction(const QString &name) const
{
    return m_toolBar->findChild<QAction *>(name);
}

// Takes the report over and forgets the found item, whose indexes belong to the old pages. The
// zoom or the fit mode carries over to the new report. Page setup is switched on here, so a caller
// that wants it off has to do that afterwards.
void ReportPreview::setReport(qiv::report::PreparedReport report)
{
    toolAction(QStringLiteral("pageSetup"))->setEnabled(true);
    m_report = std::move(report);
    m_found = {-1, -1};
    m_strip->setMark(-1, -1);
    // The address of m_report stays the same, but the strip's page tops are still those of the old
    // pages until this call.
    m_strip->setReport(&m_report, m_zoom);
    if (m_fit == Fit::Width)
        fitWidth();
    else if (m_fit == Fit::Page)
        fitPage();
    // With a fixed zoom or no pages, no goToPage has run above to refresh the label.
    updatePageLabel();
}

void ReportPreview::setZoom(double zoom)
{
    // Read before the strip is laid out anew: the scroll position only means this page with the
    // page tops of the old zoom. m_fit is left alone, as fitWidth and fitPage come through here
    // too.
    const int page = currentPage();
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    m_strip->setReport(&m_report, m_zoom);
    goToPage(page);
}

void ReportPreview::fitWidth()
{
    // The mode is set even without pages, so that setReport applies it once a report arrives.
    m_fit = Fit::Width;
    if (m_report.pages.isEmpty())
        return;
    // Only the first page is measured. A viewport 824 wide leaves 800 between the gaps, which for
    // a page 400 wide gives zoom 2.
    const double width = m_scroll->viewport()->width() - 2 * ReportPageStrip::kGap;
    setZoom(width / m_report.pages.first().size.width());
}

void ReportPreview::fitPage()
{
    m_fit = Fit::Page;
    if (m_report.pages.isEmpty())
        return;
    const QSizeF page = m_report.pages.first().size;
    const QSize view = m_scroll->viewport()->size() - QSize(2 * ReportPageStrip::kGap, 2 * ReportPageStrip::kGap);
    // The smaller ratio lets both sides fit: 800 x 600 of space for a page of 800 x 1200 gives
    // min(1, 0.5) = 0.5.
    setZoom(std::min(view.width() / page.width(), view.height() / page.height()));
}

void ReportPreview::applyZoomChoice(int index)
{
    const double zoom = kZoomChoices[index].zoom;
    if (zoom == 0) {
        fitWidth();
    } else if (zoom < 0) {
        fitPage();
    } else {
        // The fit has to be dropped, or the next resize would replace the chosen factor.
        m_fit = Fit::None;
        setZoom(zoom);
    }
}

int ReportPreview::currentPage() const
{
    if (m_report.pages.isEmpty())
        return 0;
    return m_strip->pageAt(m_scroll->verticalScrollBar()->value()) + 1;
}

void ReportPreview::goToPage(int page)
{
    if (m_report.pages.isEmpty())
        return;
    // The buttons for the prior and next page pass numbers beyond either end, 0 or pageCount() +
    // 1, and rely on this clamp.
    page = std::clamp(page, 1, pageCount());
    // Stops half a gap above the page. pageAt adds a whole gap, so this position still reads back
    // as the same page.
    m_scroll->verticalScrollBar()->setValue(m_strip->pageTop(page - 1) - ReportPageStrip::kGap / 2);
    updatePageLabel();
}

void ReportPreview::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(currentPage()).arg(pageCount()));
}

bool ReportPreview::find(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Goes on with the item after the last one found, or else starts at the top of the current
    // page. After a hit at page 2, item 5 it resumes at page 2, item 6; there is no wrap to
    // earlier pages.
    int page = m_found.first >= 0 ? m_found.first : std::max(0, currentPage() - 1);
    int item = m_found.first >= 0 ? m_found.second + 1 : 0;
    for (; page < pageCount(); ++page, item = 0) {
        const QList<qiv::report::PreparedItem> &items = m_report.pages[page].items;
        for (; item < items.size(); ++item) {
            if (items[item].kind != qiv::report::PreparedItem::Text || !items[item].text.contains(text, Qt::CaseInsensitive))
                continue;
            m_found = {page, item};
            m_strip->setMark(page, item);
            const QRectF r = items[item].rect;
            // Item rectangles are in unscaled page units, while the page top is already in pixels
            // of the strip.
            const int y = m_strip->pageTop(page) + int(r.top() * m_zoom);
            // The vertical margin of a third of the view keeps the hit away from the edge, with
            // some of its surroundings in sight.
            m_scroll->ensureVisible(m_strip->width() / 2, y, 0, m_scroll->viewport()->height() / 3);
            updatePageLabel();
            return true;
        }
    }
    // Forgetting the last hit makes the next search start from the current page again.
    m_found = {-1, -1};
    m_strip->setMark(-1, -1);
    qiv::ui::messageBox(this, QStringLiteral("reportPreview.notFound"), QStringLiteral("没有找到“%1”。").arg(text), window()->windowTitle(),
                        qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
    return false;
}

void ReportPreview::findClicked()
{
    const std::optional<QString> text = qiv::ui::inputBox(this, QStringLiteral("reportPreview.find"), QStringLiteral("查找"),
                                                          QStringLiteral("要查找的文字"));
    if (text && !text->isEmpty()) {
        m_found = {-1, -1};
        find(*text);
    }
}

void ReportPreview::pageSetupClicked()
{
    // This printer only carries the paper and margins into the dialog and back; nothing is printed
    // on it.
    QPrinter printer;
    if (!m_report.pages.isEmpty()) {
        const QSizeF size = m_report.pages.first().size / qiv::report::kUnitsPerMm;
        // The paper size is given upright and the orientation apart from it: a page of 297 x 210
        // mm becomes 210 x 297 with Landscape.
        const bool wide = size.width() > size.height();
        printer.setPageLayout(QPageLayout(QPageSize(wide ? size.transposed() : size, QPageSize::Millimeter),
                                          wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
    }
    QPageSetupDialog dialog(&printer, this);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // The pages here are not changed directly. The callback's owner prepares the report again and
    // hands it back through setReport.
    if (dialog.exec() == QDialog::Accepted && pageSetupChanged)
        pageSetupChanged(printer.pageLayout());
}

void ReportPreview::printClicked()
{
    QPrinter printer;
    printer.setDocName(m_report.title);
    // Without pages the range would run from 1 to 0; the lower bound of 1 keeps its ends in order.
    printer.setFromTo(1, std::max(1, pageCount()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (qiv::ui::execPrintDialog(dialog) != QDialog::Accepted)
        return;
    // Made after the printer and so destroyed before it: the spool works on the printer it took,
    // which has to outlive it.
    qiv::ui::PrintSpool spool(m_report.title);
    QString error = spool.take(printer) ? QString() : spool.error();
    if (error.isEmpty()) {
        const bool range = printer.printRange() == QPrinter::PageRange;
        // The dialog's page numbers count only when a page range was chosen; otherwise both ends
        // are passed as 0.
        qiv::report::ReportPainter::print(m_report, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
        if (spool.toFile())
            error = spool.save(this);
    }
    if (!error.isEmpty())
        qiv::ui::messageBox(this, QStringLiteral("reportPreview.printFailed"), error, window()->windowTitle(), qiv::ui::Buttons::Ok,
                            qiv::ui::Icon::Error);
}

void ReportPreview::saveClicked()
{
    QStringList filters;
    for (const auto &format : qiv::report::ReportExport::formats())
        filters << QString::fromUtf8(format.filter);
    QString chosenFilter;
    // The question about an existing file is asked below, about the name with its suffix.
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("保存报表"), m_report.title, filters.join(QStringLiteral(";;")),
                                                          &chosenFilter, QFileDialog::DontConfirmOverwrite);
    if (fileName.isEmpty())
        return;
    QString target = fileName;
    // A name typed without a suffix gets that of the chosen filter, because saveTo tells the
    // format by the suffix alone. This has to come before the question about replacing, which must
    // name the file really written.
    if (QFileInfo(target).suffix().isEmpty())
        for (const auto &format : qiv::report::ReportExport::formats())
            if (chosenFilter == QString::fromUtf8(format.filter))
                target += QLatin1Char('.') + QLatin1String(format.suffix);
    if (qiv::ui::mayReplaceFile(this, QStringLiteral("reportPreview.replaceFile"), target, window()->windowTitle()))
        saveTo(target);
}

bool ReportPreview::saveTo(const QString &fileName)
{
    using qiv::report::ReportExport;
    // PDF stands unless a suffix matches below. Case does not matter, and "htm" counts as HTML, so
    // "a.HTM" is written as HTML and "a.xyz" as PDF.
    ReportExport::Format format = ReportExport::Pdf;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const auto &info : ReportExport::formats())
        if (suffix == QLatin1String(info.suffix) || (info.format == ReportExport::Html && suffix == QLatin1String("htm")))
            format = info.format;
    try {
        // The folder chosen is held while the file goes in: a link in its place leads nowhere.
        const qiv::text::ChosenFileFolder folder(fileName);
        // Thrown rather than reported here, so that this failure and one from the writing end in
        // the same message box and the same false.
        if (!folder.isHeld())
            throw qiv::report::EReportError(QStringLiteral("无法保存报表文件“%1”：%2").arg(fileName, folder.errorString()));
        ReportExport::write(m_report, format, fileName);
        return true;
    } catch (const std::exception &e) {
        qiv::ui::messageBox(this, QStringLiteral("reportPreview.saveFailed"), qiv::ui::exceptionMessage(e), window()->windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return false;
    }
}

void ReportPreview::loadClicked()
{
    const QString fileName = qiv::ui::chooseFileToRead(this, QStringLiteral("打开报表页"), QString(),
                                                       QStringLiteral("报表页文件 (*.qpp);;所有文件 (*)"));
    if (!fileName.isEmpty())
        loadFrom(fileName);
}

bool ReportPreview::loadFrom(const QString &fileName)
{
    // Loaded into a local first, so a file that fails leaves the report on show untouched.
    qiv::report::PreparedReport loaded;
    try {
        loaded = qiv::report::PreparedReportFile::load(fileName);
    } catch (const std::exception &e) {
        qiv::ui::messageBox(this, QStringLiteral("reportPreview.loadFailed"),
                            QStringLiteral("载入文件出现错误：\n") + qiv::ui::exceptionMessage(e), window()->windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return false;
    }
    setReport(std::move(loaded));
    // Has to follow setReport, which switches page setup on.
    toolAction(QStringLiteral("pageSetup"))->setEnabled(false);
    goToPage(1);
    return true;
}

void ReportPreview::helpClicked()
{
    qiv::ui::messageBox(this, QStringLiteral("reportPreview.help"),
                        QStringLiteral("缩放：选择显示比例，“页宽”使页面与窗口同宽，“整页”显示整个页面。\n"
                                       "首页、上页、下页、末页：翻到相应的页。\n"
                                       "查找：在报表中查找文字，再按一次继续查找下一处。\n"
                                       "页面设置：选择纸张大小、方向和页边距，报表按新的纸张重新排版。\n"
                                       "打印：选择打印机和要打印的页。\n"
                                       "打开：打开以前保存的报表页文件（*.qpp）。\n"
                                       "保存：把报表保存为 PDF、文本、RTF、CSV、HTML 文件，或保存为报表页文件以便以后打开。\n"
                                       "关闭：关闭预览窗口。"),
                        QStringLiteral("报表预览帮助"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A fixed zoom is kept on resize; only a fit depends on the size of the view.
    if (m_fit == Fit::Width)
        fitWidth();
    else if (m_fit == Fit::Page)
        fitPage();
}

} // namespace qiv::designtools
