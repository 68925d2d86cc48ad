/*
 * Fills a stored workbook template from data sets and named values, then shows, prints or opens
 * the result; separately, it draws a form's controls onto A4 pages for the report preview. A
 * report run looks up its data sets by object name and its values by property name while filling,
 * so both must be in place before the run starts. Form printing works through two shared members:
 * PreparePrintForm adds a page and points m_page at it, and DrawControl appends items to that
 * page. A control's pixels are taken as hundredths of an inch and scaled to the preview's 1/96
 * inch when an item is made.
 */
#include "design-tools/sheet/TexcDataModule.h"

#include "design-tools/report/ReportPreview.h"
#include "design-tools/sheet/SheetPrintedPages.h"
#include "design-tools/sheet/SheetReportViewer.h"
#include "design-tools/sheet/SheetTemplateStore.h"
#include "design-tools/sheet/SheetWorkFiles.h"

#include "core/GlobalState.h"

#include "platform/data/ControlsGuard.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/os/Shell.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"
#include "platform/sheet/TemplateFiller.h"
#include "platform/sheet/Workbook.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/PagePrinter.h"
#include "platform/ui/PrintSpool.h"
#include "platform/vcl/Component.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaProperty>
#include <QtCore/QScopeGuard>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A guarded pointer that does not own the module: it turns null when the module is destroyed, so
// callers of excDataModule must expect null then as well as before the first setExcDataModule.
QPointer<TexcDataModule> g_module;

// Prepared pages in the report preview, in a maximized window of their own.
void showPages(qiv::report::PreparedReport pages, QWidget *parent, const QString &name, const QString &title)
{
    QDialog window(parent);
    window.setObjectName(name);
    window.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *preview = new qiv::designtools::ReportPreview(&window);
    preview->setReport(std::move(pages));
    layout->addWidget(preview);
    QObject::connect(preview, &qiv::designtools::ReportPreview::closeRequested, &window, &QDialog::reject);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    window.exec();
}

} // namespace

TexcDataModule *excDataModule()
{
    return g_module;
}

namespace qiv::designtools {
void setExcDataModule(TexcDataModule *module)
{
    g_module = module;
}
} // namespace qiv::designtools

TexcDataModule::TexcDataModule(QObject *AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("excDataModule"));
}

// The count of days since 30 December 1899 with the time of day as the fraction: 1 January 2000 at
// 18:00 gives 36526.75.
double TexcDataModule::CurrentDate() const
{
    // The clock is read once, so the date and the time of day cannot come from either side of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

// Gives the picture as JPEG data, or an empty array when no file is set. A file that cannot be
// read or decoded raises ESheetError.
QByteArray TexcDataModule::MyImage() const
{
    if (PictureFile.isEmpty())
        return {};
    QString reason;
    const std::optional<QByteArray> bytes = qiv::text::readRegularFile(PictureFile, qiv::text::kChosenFileLimit, &reason);
    if (!bytes)
        throw ESheetError(QStringLiteral("无法读取图片文件“%1”：%2").arg(PictureFile, reason));
    // Only the suffix decides, in either letter case: a "jpg" file is passed on byte for byte
    // without being decoded, while others, "jpeg" included, are decoded and encoded again.
    if (QFileInfo(PictureFile).suffix().toUpper() == QLatin1String("JPG"))
        return *bytes;
    const QImage picture = QImage::fromData(*bytes);
    if (picture.isNull())
        throw ESheetError(QStringLiteral("无法读取图片文件“%1”。").arg(PictureFile));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return jpeg;
}

void TexcDataModule::ClearDataSets()
{
    m_dataSets.clear();
}

// Null is ignored and duplicates are kept. The list holds guarded pointers, so a data set
// destroyed later is skipped by DataSets and FindDataSet, though its entry stays until
// ClearDataSets.
void TexcDataModule::AddDataSet(TDataSet *ADataSet)
{
    if (ADataSet)
        m_dataSets.append(ADataSet);
}

QList<TDataSet *> TexcDataModule::DataSets() const
{
    QList<TDataSet *> alive;
    for (const QPointer<TDataSet> &d : m_dataSets)
        if (d)
            alive.append(d);
    return alive;
}

// The name must match in letter case too. When two data sets share a name, the one added first is
// found.
TDataSet *TexcDataModule::FindDataSet(const QString &name) const
{
    for (const QPointer<TDataSet> &d : m_dataSets)
        if (d && d->objectName() == name)
            return d;
    return nullptr;
}

// Any property the module declares can be used as a template value by its name. No value at all
// means the name is unknown, which differs from a property that is merely empty.
std::optional<QVariant> TexcDataModule::TemplateValue(const QString &name) const
{
    const QMetaObject *meta = metaObject();
    // Starting after QObject's own properties keeps objectName from being offered as a template
    // value.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        if (QLatin1String(meta->property(i).name()) == name)
            return meta->property(i).read(this);
    return std::nullopt;
}

// The setting outlasts a report run: it applies to each later run until it is replaced or
// ClearPage is called.
void TexcDataModule::SetPage(TDataSet *ADataSet, const QString &ADataField)
{
    m_pageDataSet = ADataSet;
    m_pageField = ADataField;
}

void TexcDataModule::ClearPage()
{
    m_pageDataSet = nullptr;
    m_pageField.clear();
}

// AShow takes precedence over APrint, and with both false the finished file is opened by the
// desktop. The last two flags have no effect. A missing template, an empty one or an unwritable
// template file raises ESheetError before any filling.
void TexcDataModule::RunExcelTemplateReport(int ATemplateID, bool AShow, bool APrint, bool, bool)
{
    using qiv::designtools::SheetTemplateStore;
    const QString output = qiv::designtools::reportWorkFile();
    m_notes.clear();
    // The previous report goes before the first step that can raise, so a failed run does not
    // leave the old file behind to pass for its result.
    QFile::remove(output);
    const SheetTemplateStore store(appDatabases().SysDatabaseName);
    const std::optional<SheetTemplateStore::Template> stored = store.read(ATemplateID);
    if (!stored)
        throw ESheetError(QStringLiteral("Excel报表模板 %1 不存在。").arg(ATemplateID));
    if (stored->workbook.isEmpty())
        throw ESheetError(QStringLiteral("Excel报表模板“%1”中还没有工作簿。").arg(stored->display));
    QString reason;
    if (qiv::text::saveWholeFile(qiv::designtools::templateWorkFile(), stored->workbook, true, &reason) == qiv::text::NewFile::Failed)
        throw ESheetError(QStringLiteral("无法写入模板文件“%1”：%2").arg(qiv::designtools::templateWorkFile(), reason));

    // The filling works on a copy built from the stored bytes, so the template work file written
    // above keeps the unfilled template.
    qiv::sheet::Workbook book = qiv::sheet::Workbook::fromBytes(stored->workbook);
    qiv::sheet::TemplateFiller::Sources sources;
    // Both callbacks capture this module and are called on demand, so the data sets are looked up
    // at filling time rather than copied here.
    sources.dataSet = [this](const QString &name) { return FindDataSet(name); };
    sources.value = [this](const QString &name) { return TemplateValue(name); };
    qiv::sheet::TemplateFiller filler(sources);
    if (m_pageDataSet)
        filler.setPages(m_pageDataSet, m_pageField);
    // Pending events are delivered here, so the program's own handlers can run between reading the
    // template and filling it. The page data set and field have already been handed to the filler
    // by then.
    QCoreApplication::processEvents();
    filler.fill(book);
    book.saveToFile(output);
    // What the filling passed over stays with the run for whoever asks; a box here would stop an
    // unattended script until someone answers it.
    m_notes = filler.notes();

    if (AShow) {
        ShowReport(stored->display, output);
    } else if (APrint) {
        // The printer the program's other printing goes to: a chosen PDF file, a chosen printer
        // or the default one.
        if (!qiv::ui::PagePrinter::pdfFile().isEmpty()) {
            // Into the spool first, then under the chosen name, asking before it replaces a file.
            qiv::ui::PrintSpool spool(stored->display);
            spool.setTarget(qiv::ui::PagePrinter::pdfFile());
            // The conversion is skipped once the spool reports an error, but save is still called
            // below, and any message it returns is raised.
            if (spool.error().isEmpty())
                qiv::sheet::OfficeProgram::printToPdf(output, spool.file());
            if (const QString error = spool.save(nullptr); !error.isEmpty())
                throw ESheetError(error);
        } else
            qiv::sheet::OfficeProgram::print(output, qiv::ui::PagePrinter::printerName());
    } else {
        // The desktop's failure to open the file is its own to show.
        qiv::os::shellExecute(QStringLiteral("open"), output);
    }
}

void TexcDataModule::ShowReport(const QString &ACaption, const QString &AFileName)
{
    // The pages as they will print, fonts, borders, fills and pictures and all; only LibreOffice
    // lays a workbook out on paper, so without it the grid shows the cells' values and says why.
    QString lacking;
    if (qiv::sheet::OfficeProgram::path().isEmpty()) {
        lacking = QStringLiteral("本机没有安装 LibreOffice，这里只显示单元格的值，字体、边框、底色、合并单元格和图片要打印后才能看到。");
    } else {
        // Only ESheetError leads on to the grid, with its message as the start of the note; other
        // exceptions go to the caller. A successful preview returns, so the grid viewer below is
        // purely the fallback.
        try {
            showPages(qiv::designtools::SheetPrintedPages::of(AFileName, ACaption), nullptr,
                      QStringLiteral("SheetReportPreview"), ACaption);
            return;
        } catch (const ESheetError &e) {
            lacking = e.Message + QStringLiteral("这里只显示单元格的值。");
        }
    }
    qiv::designtools::SheetReportViewer viewer(ACaption, AFileName);
    viewer.setNote(lacking);
    viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    viewer.exec();
}

namespace {

// Paper units are hundredths of an inch; the prepared pages count in 1/96 inch.
constexpr double kDesignPerPaper = 96.0 / 100.0;
// The page a printed form is drawn on: A4, in paper units.
constexpr double kPaperWidth = 827;
// 8.27 by 11.69 inches, which becomes 793.92 by 1122.24 in the prepared page's units.
constexpr double kPaperHeight = 1169;
// In points. Text still too wide at this size is split over two lines by DrawControl.
constexpr int kSmallestFontSize = 4;

// Text measured in paper units with a font, as the paper's canvas measures it.
class PaperText
{
public:
    explicit PaperText(const QFont &font) : m_font(font) { applySize(); }
    double width(const QString &text) const { return m_metrics->horizontalAdvance(text); }
    double height() const { return m_metrics->height(); }
    int pointSize() const { return m_size; }
    // Goes down one point and measures anew. False means the limit is reached and the size is
    // unchanged, which is what ends the caller's loop: a 9-point font can shrink five times, to 4.
    bool shrink()
    {
        if (m_size - 1 < kSmallestFontSize)
            return false;
        --m_size;
        applySize();
        return true;
    }
    // The size is given back in points for the prepared item, although measuring is done in
    // pixels.
    QFont font() const
    {
        QFont f = m_font;
        f.setPointSize(m_size);
        return f;
    }

private:
    void applySize()
    {
        QFont f = m_font;
        // At 100 pixels to the inch, one pixel of the metrics equals one paper unit: 9 points are
        // 12.5 pixels, rounded to 13. Rounding to whole pixels makes the measured widths slightly
        // approximate.
        f.setPixelSize(std::max(1, int(std::lround(m_size * 100.0 / 72.0))));
        m_metrics.emplace(f);
    }

    QFont m_font;
    // A font set in pixels reports no point size and is treated as 9 points. This initializer
    // reads m_font, so m_font must stay declared before it.
    int m_size = std::max(1, m_font.pointSize() > 0 ? m_font.pointSize() : 9);
    std::optional<QFontMetricsF> m_metrics;
};

// The text without its last whole character (a surrogate pair goes as one).
QString withoutLast(const QString &text)
{
    // QString counts UTF-16 units, so a character outside the basic plane takes two; cutting one
    // of them would leave half a character. Empty text stays empty because the cut is limited to
    // the text's size.
    qsizetype cut = 1;
    if (text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate())
        cut = 2;
    return text.chopped(std::min(cut, text.size()));
}

// The longest front part of the text that fits the width; at least one character when any, so
// that a line-by-line walk always ends.
QString fittingFront(const PaperText &metrics, const QString &text, double width, bool atLeastOne)
{
    QString front = text;
    while (!front.isEmpty() && metrics.width(front) > width)
        front = withoutLast(front);
    // Nothing fitted, so the first character is taken despite its width, with both halves of a
    // surrogate pair.
    if (front.isEmpty() && atLeastOne && !text.isEmpty())
        front = text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
    return front;
}

// Position and size come in paper units. For x 100 and width 50 the rectangle starts at 94 and is
// 52 wide, so that after the padding the text itself begins at 96.
qiv::report::PreparedItem textItem(const QString &text, const QFont &font, const QColor &color, double x, double y,
                                   double width, double height)
{
    qiv::report::PreparedItem item;
    item.kind = qiv::report::PreparedItem::Text;
    item.text = text;
    item.font = font;
    item.color = color;
    item.wordWrap = false;
    item.alignment = Qt::AlignLeft | Qt::AlignTop;
    // The painter keeps two units of padding inside a text's rectangle.
    item.rect = QRectF(x * kDesignPerPaper - 2, y * kDesignPerPaper, width * kDesignPerPaper + 4, height * kDesignPerPaper);
    return item;
}

qiv::report::PreparedItem pictureItem(const QImage &picture, double x, double y, double width, double height)
{
    qiv::report::PreparedItem item;
    item.kind = qiv::report::PreparedItem::Picture;
    item.picture = picture;
    item.rect = QRectF(x * kDesignPerPaper, y * kDesignPerPaper, width * kDesignPerPaper, height * kDesignPerPaper);
    return item;
}

// A label of another family than TLabel's (the entry form's captions are TAdvLabel): a QLabel with
// a published Caption that is not bound to a field, whose caption prints as TLabel's does.
bool isCaptionLabel(const QWidget *control, bool dataAware)
{
    return !dataAware && qobject_cast<const QLabel *>(control) && control->metaObject()->indexOfProperty("Caption") >= 0;
}

QColor textColorOf(const QWidget *control)
{
    return control->palette().color(QPalette::WindowText);
}

// Null when the control has no DataSource property, when the property holds something else, or
// when the source has no data set. DrawControl then prints the field as empty text.
TDataSet *dataSetOf(const QObject *control)
{
    auto *source = qobject_cast<TDataSource *>(control->property("DataSource").value<QObject *>());
    return source ? source->DataSet() : nullptr;
}

// The widget whose children are the designed controls. A scroll area's own children are its
// viewport and scroll bars; the controls stand on the page it scrolls.
QWidget *designedControlsOf(QWidget *container)
{
    // A null container passes through as null, which PreparePrintForm relies on.
    auto *scroller = qobject_cast<QScrollArea *>(container);
    return scroller && scroller->widget() ? scroller->widget() : container;
}

// The form is drawn this far from the paper's left and top edges, in screen pixels.
constexpr int kFormMargin = 40;

// A page drawn from a form wider than the paper (laid out on a wide window) is printed smaller and
// whole, with the same margin on the right as on the left, rather than cut at the paper's edge.
void fitToPaperWidth(qiv::report::PreparedPage &page)
{
    // Works in the page's 1/96 inch units. The room is 793.92 - 38.4 = 755.52, so a page whose
    // items reach to 1007.36 is scaled by 0.75. Positions, sizes, fonts and frames all take the
    // same factor, measured from the page's top left corner.
    double right = 0;
    for (const qiv::report::PreparedItem &item : std::as_const(page.items))
        right = std::max(right, item.rect.right());
    const double room = page.size.width() - kFormMargin * kDesignPerPaper;
    if (right <= room)
        return;
    const double f = room / right;
    for (qiv::report::PreparedItem &item : page.items) {
        item.rect = QRectF(item.rect.topLeft() * f, item.rect.size() * f);
        // A QFont carries its size either in points or in pixels and reports -1 for the other, so
        // the one in use is scaled.
        if (item.font.pointSizeF() > 0)
            item.font.setPointSizeF(item.font.pointSizeF() * f);
        else if (item.font.pixelSize() > 0)
            item.font.setPixelSize(std::max(1, int(std::lround(item.font.pixelSize() * f))));
        item.frameWidth *= f;
    }
}

} // namespace

// Makes one page per record when all records are asked for and a data set is given, otherwise a
// single page from the current record. An empty data set therefore gives a report without pages,
// and a null container gives blank pages.
qiv::report::PreparedReport TexcDataModule::PreparePrintForm(QWidget *AContainer, TDataSet *ADataSet, bool AAllRecords)
{
    AContainer = designedControlsOf(AContainer);
    m_preview = {};
    m_preview.title = AContainer ? AContainer->window()->windowTitle() : QString();
    auto newPage = [this] {
        qiv::report::PreparedPage page;
        page.size = QSizeF(kPaperWidth * kDesignPerPaper, kPaperHeight * kDesignPerPaper);
        m_preview.pages.append(page);
        // Kept as an index because appending a page may move the earlier ones in memory.
        m_page = int(m_preview.pages.size()) - 1;
    };
    auto drawChildren = [&] {
        if (!AContainer)
            return;
        // Only direct children are drawn: DrawControl does not descend, so controls inside a
        // nested panel do not appear as items of their own.
        for (QObject *child : AContainer->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            // A negative tag keeps a control off the paper. Layouts, data sources and other
            // children that are not widgets drop out at the cast.
            if (control && qiv::vcl::componentTag(control) >= 0)
                DrawControl(control, kFormMargin, kFormMargin);
        }
        // Must follow the last control, since the scale depends on the item that reaches furthest
        // right.
        fitToPaperWidth(m_preview.pages[m_page]);
    };
    if (AAllRecords && ADataSet) {
        // Declared before the bookmark guard, so it is released after it: the cursor is back on
        // its record before the controls guard ends.
        qiv::data::ControlsGuard quiet(*ADataSet);
        TBookmark mark = ADataSet->GetBookmark();
        // Runs on an exception too, such as a control naming a field the data set lacks. The
        // bookmark is freed even when its record is no longer there to return to.
        const auto back = qScopeGuard([&] {
            if (ADataSet->BookmarkValid(mark))
                ADataSet->GotoBookmark(mark);
            ADataSet->FreeBookmark(mark);
        });
        for (ADataSet->First(); !ADataSet->Eof(); ADataSet->Next()) {
            newPage();
            drawChildren();
        }
    } else {
        newPage();
        drawChildren();
    }
    // Outside a preparation there is no current page, and DrawControl returns without drawing.
    m_page = -1;
    return m_preview;
}

void TexcDataModule::PrintForm(QWidget *AContainer, TDataSet *ADataSet, bool AAllRecords)
{
    // The pages are complete before the window is created, so an error in drawing reaches the
    // caller with no preview opened.
    showPages(PreparePrintForm(AContainer, ADataSet, AAllRecords), AContainer ? AContainer->window() : nullptr,
              QStringLiteral("PrintFormPreview"), QStringLiteral("打印预览"));
}

// The tests below are mostly independent rather than alternatives, so a control gets its box first
// and then the items of whichever kinds it matches. Kinds are told by class name through the
// meta-object. AX and AY are the form's offset on the paper: a control at x 10 with the margin of
// 40 starts at 50 paper units, 48 on the page.
void TexcDataModule::DrawControl(QWidget *AControl, int AX, int AY)
{
    if (!AControl || m_page < 0)
        return;
    // The reference holds only while no page is appended, so nothing below may add one.
    QList<qiv::report::PreparedItem> &items = m_preview.pages[m_page].items;
    const double x = AX + AControl->x();
    const double y = AY + AControl->y();
    const double w = AControl->width();
    const double h = AControl->height();
    const int tag = qiv::vcl::componentTag(AControl);
    // The tag steers printing: 100 leaves out the filled, framed box, and 10 makes a TDBMemo print
    // as a picture instead of as text.
    if (tag != 100) {
        qiv::report::PreparedItem box;
        box.kind = qiv::report::PreparedItem::Rectangle;
        box.rect = QRectF(x * kDesignPerPaper, y * kDesignPerPaper, w * kDesignPerPaper, h * kDesignPerPaper);
        box.fill = AControl->palette().color(QPalette::Window);
        box.frame = qiv::report::FrameAll;
        items.append(box);
    }
    // Having the property is enough, even when it is empty. A data-aware TAdvButton ends with its
    // box alone.
    const bool dataAware = AControl->metaObject()->indexOfProperty("DataField") >= 0;
    if (dataAware) {
        if (AControl->inherits("TAdvButton"))
            return;
        if (AControl->inherits("TDBImage") || (AControl->inherits("TDBMemo") && tag == 10)) {
            items.append(pictureItem(AControl->grab().toImage(), x, y, w, h));
        } else {
            PaperText metrics(AControl->font());
            QString text;
            if (TDataSet *dataSet = dataSetOf(AControl)) {
                // A field the dataset does not have is its own error, raised to the caller.
                TField *field = dataSet->FieldByName(AControl->property("DataField").toString());
                text = field->IsNull() ? QString() : field->AsString();
            }
            // The condition does the work: each pass shrinks the font by a point until the text
            // fits or the smallest size is reached.
            while (metrics.width(text) > w && metrics.shrink()) {
            }
            QString tail;
            // Still too wide at the smallest size: the front that fits stays on this line and the
            // remainder becomes the second. The front may be empty here, since this is a single
            // split and not a loop that has to advance.
            if (metrics.width(text) > w) {
                const QString front = fittingFront(metrics, text, w, false);
                tail = text.mid(front.size());
                text = front;
            }
            const QColor color = textColorOf(AControl);
            items.append(textItem(text, metrics.font(), color, x + 2, y + 3, metrics.width(text), metrics.height()));
            if (!tail.isEmpty()) {
                // There is no third line, so the remainder is shortened until it fits with \"..\"
                // added. In a control narrower than the two dots, just the dots are printed.
                if (metrics.width(tail) > w) {
                    QString front = tail;
                    while (!front.isEmpty() && metrics.width(front + QStringLiteral("..")) > w)
                        front = withoutLast(front);
                    tail = front + QStringLiteral("..");
                }
                items.append(textItem(tail, metrics.font(), color, x + 2, y + 3 + metrics.height(), metrics.width(tail), metrics.height()));
            }
        }
    }
    if (AControl->inherits("TLabel") || isCaptionLabel(AControl, dataAware)) {
        const PaperText metrics(AControl->font());
        const QString caption = AControl->property("Caption").toString();
        const QColor color = textColorOf(AControl);
        const double width = metrics.width(caption);
        const QVariant wordWrap = AControl->property("WordWrap");
        const auto *label = qobject_cast<const QLabel *>(AControl);
        // A published WordWrap property decides when there is one; the QLabel's own setting counts
        // only without it.
        const bool wraps = wordWrap.isValid() ? wordWrap.toBool() : (label && label->wordWrap());
        if (wraps && width > w) {
            QString rest = caption;
            double lineY = y + 3;
            while (!rest.isEmpty()) {
                // Lines break between characters rather than at words. Asking for at least one
                // character makes each pass consume text, so the loop ends even in a control
                // narrower than a letter. The number of lines is not limited by the control's
                // height.
                const QString line = fittingFront(metrics, rest, w, true);
                items.append(textItem(line, metrics.font(), color, x + 1, lineY, metrics.width(line), metrics.height()));
                rest = rest.mid(line.size());
                lineY += metrics.height();
            }
        } else {
            // A control without an Alignment property yields 0 and is printed from the left. When
            // centred, a caption 41 wide in a control 100 wide starts 29 units in.
            const int alignment = AControl->property("Alignment").toInt();
            double left = x + 1;
            if (alignment == 1) // right-justified
                left = x + w - width;
            else if (alignment == 2) // centred
                left = x + std::floor((w - width) / 2);
            items.append(textItem(caption, metrics.font(), color, left, y + 3, width, metrics.height()));
        }
    }
    if (AControl->inherits("TEdit")) {
        const PaperText metrics(AControl->font());
        const QString text = AControl->property("Text").toString();
        const double width = metrics.width(text);
        const QVariant mode = AControl->property("BiDiMode");
        // Without a BiDiMode property, the widget's layout direction chooses between right (1) and
        // left (0). Any other non-zero mode centres the text.
        const int bidi = mode.isValid() ? mode.toInt() : (AControl->layoutDirection() == Qt::RightToLeft ? 1 : 0);
        double left = x + 1;
        if (bidi == 1)
            left = x + w - width;
        else if (bidi != 0)
            left = x + std::floor((w - width) / 2);
        items.append(textItem(text, metrics.font(), textColorOf(AControl), left, y + 3, width, metrics.height()));
    }
    if (AControl->inherits("TImage"))
        items.append(pictureItem(AControl->grab().toImage(), x, y, w, h));
    if (AControl->inherits("TDBGridEh") || AControl->inherits("TQivDBGrid")) {
        // The image is resampled to ten pixels less each way, but its rectangle keeps the
        // control's full size: a grid 300 wide becomes a 290-pixel picture placed over 300 units.
        // The lower bound of 1 keeps a tiny grid from asking for an empty image.
        const QImage grid = AControl->grab().toImage().scaled(std::max(1, int(w) - 10), std::max(1, int(h) - 10));
        items.append(pictureItem(grid, x, y, w, h));
    }
}
