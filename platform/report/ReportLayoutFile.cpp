/*
 * Turns a report layout into XML and back, and moves that XML from and to disk. Loading reads the
 * bytes with a size limit, then a reader walks root, pages, and bands and objects in one forward
 * pass, checking each value as it goes. Saving builds the whole XML in memory before the file is
 * touched. Reader and writer mirror each other attribute by attribute, so a new property has to be
 * added to both. Failures to open or save a file raise EReportError with the file's name and the
 * reason.
 */
#include "platform/report/ReportLayoutFile.h"

#include "platform/report/ReportXmlReader.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QXmlStreamWriter>

namespace qiv::report {

namespace {

// Version 2 added the rich text, check box, shape, bar code, chart and cross-tab objects; a file
// of version 1 reads as it always did.
constexpr int kFormatVersion = 2;
// Objects may lie outside the paper (a designer drags them there) but not without bound.
constexpr double kMaxCoordinate = 100000;

// Serves both directions: the writer stores this name and the reader compares against it, so the
// spelling exists only once.
const char *bandAlignName(BandAlign align)
{
    switch (align) {
    case BandAlign::None: return "none";
    case BandAlign::Left: return "left";
    case BandAlign::Right: return "right";
    case BandAlign::Center: return "center";
    }
    // Reached only by a value outside the enumeration, which is written as "none".
    return "none";
}

// Reads one document from start to end; the item count runs on across pages, so an instance serves
// for a single read. The code after a failed check relies on fail() not returning.
class LayoutReader : public ReportXmlReader
{
public:
    explicit LayoutReader(const QByteArray &bytes) : ReportXmlReader(bytes, QStringLiteral("报表格式文件")) {}

    // The title is an attribute of the root, so it has to be taken before the loop moves the
    // reader on to the first page.
    ReportLayout read()
    {
        ReportLayout layout;
        readRoot(QStringLiteral("QivReport"), QStringLiteral("不是报表格式文件"), kFormatVersion);
        layout.title = text(QStringLiteral("title"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("Page"))
                fail(QStringLiteral("未知的元素“%1”").arg(m_xml.name().toString()));
            // Tested before the page is read, so exactly kMaxPages pages are accepted and the next
            // one fails without being parsed.
            if (layout.pages.size() >= ReportLayoutFile::kMaxPages)
                fail(QStringLiteral("页数太多"));
            layout.pages.append(readPage());
        }
        readEnd();
        return layout;
    }

private:
    // Entered with the reader on the Page start tag and left on its end tag. The attributes come
    // first, because the stream reader has them only while it stands on the start tag.
    ReportPage readPage()
    {
        ReportPage page;
        page.widthMm = real(QStringLiteral("width"), 10, ReportLayoutFile::kMaxPaperMm, page.widthMm);
        page.heightMm = real(QStringLiteral("height"), 10, ReportLayoutFile::kMaxPaperMm, page.heightMm);
        // Any other value counts as portrait. The flag does not swap the sides: width and height
        // are stored as the paper stands.
        page.landscape = text(QStringLiteral("orientation"), QStringLiteral("portrait")) == QLatin1String("landscape");
        // The paper size must be known by now, as each margin may take at most half of its side:
        // on paper 210 wide, left and right reach 105 each, so together they never exceed the
        // width.
        page.leftMm = real(QStringLiteral("left"), 0, page.widthMm / 2, page.leftMm);
        page.rightMm = real(QStringLiteral("right"), 0, page.widthMm / 2, page.rightMm);
        page.topMm = real(QStringLiteral("top"), 0, page.heightMm / 2, page.topMm);
        page.bottomMm = real(QStringLiteral("bottom"), 0, page.heightMm / 2, page.bottomMm);
        while (m_xml.readNextStartElement()) {
            // Bands and objects share one count over the whole file, not per page, which bounds
            // the memory a file can claim.
            if (++m_items > ReportLayoutFile::kMaxItems)
                fail(QStringLiteral("对象太多"));
            // Whatever is not a band goes to readObject(), which refuses element names that are
            // not in objectKinds(). Both lists keep the file's order: it decides which of two
            // overlapping bands owns an object and which object is drawn on top.
            if (m_xml.name() == QLatin1String("Band"))
                page.bands.append(readBand());
            else
                page.objects.append(readObject());
        }
        // The loop ends at the page's end tag and on a parse error alike; without this check a
        // page cut off halfway would pass as complete.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return page;
    }

    // All of a band is in its attributes. They are read before skipCurrentElement(), which moves
    // to the end tag and passes over any content.
    ReportBand readBand()
    {
        ReportBand band;
        const BandTypeInfo *info = bandTypeByName(text(QStringLiteral("type")));
        if (!info)
            fail(QStringLiteral("未知的栏类型“%1”").arg(text(QStringLiteral("type"))));
        band.type = info->type;
        band.top = real(QStringLiteral("top"), -kMaxCoordinate, kMaxCoordinate, 0);
        band.height = real(QStringLiteral("height"), 0, kMaxCoordinate, 0);
        band.dataSet = text(QStringLiteral("dataset"));
        band.condition = text(QStringLiteral("condition"));
        m_xml.skipCurrentElement();
        return band;
    }

    // Reads the common attributes, then those of the kind, and the element's text last. Missing
    // attributes mostly fall back to the defaults of a fresh ReportObject.
    ReportObject readObject()
    {
        ReportObject object;
        const EnumName<ObjectKind> *kind = enumByName(objectKinds(), m_xml.name());
        if (!kind)
            fail(QStringLiteral("未知的元素“%1”").arg(m_xml.name().toString()));
        object.kind = kind->value;
        const double left = real(QStringLiteral("left"), -kMaxCoordinate, kMaxCoordinate, 0);
        const double top = real(QStringLiteral("top"), -kMaxCoordinate, kMaxCoordinate, 0);
        // A line runs from its top left by its width and height, either of which may be negative.
        const double low = object.kind == ObjectKind::Line ? -kMaxCoordinate : 0;
        const double width = real(QStringLiteral("width"), low, kMaxCoordinate, 0);
        const double height = real(QStringLiteral("height"), low, kMaxCoordinate, 0);
        // The rectangle is kept as read, not normalized: a line with width 50 and height -20 rises
        // to the right, and normalizing would lose that direction.
        object.rect = QRectF(left, top, width, height);
        object.frame = integer(QStringLiteral("frame"), 0, FrameAll);
        object.frameWidth = real(QStringLiteral("frameWidth"), 0, 100, 1);
        object.fontName = text(QStringLiteral("font"), object.fontName);
        object.fontSize = integer(QStringLiteral("size"), 1, 500, object.fontSize);
        // A set of letters in any order: "bu" is bold and underlined, and other letters are
        // ignored.
        const QString style = text(QStringLiteral("style"));
        object.bold = style.contains(QLatin1Char('b'));
        object.italic = style.contains(QLatin1Char('i'));
        object.underline = style.contains(QLatin1Char('u'));
        object.color = colour(QStringLiteral("color"), object.color);
        // Without the attribute the colour stays invalid, which means transparent; the writer
        // leaves the attribute out in that case.
        object.fill = colour(QStringLiteral("fill"), QColor());
        object.align = integer(QStringLiteral("align"), 0, AlignCodeMask);
        // The range alone is not enough, because the mask 27 (16 + 8 + 2 + 1) has a gap at 4. So
        // 10 (8 + 2) passes, while 12 (8 + 4) lies within 0 to 27 but is refused here.
        if (object.align & ~AlignCodeMask)
            fail(QStringLiteral("对齐方式 %1 无效").arg(object.align));
        object.wordWrap = flag(QStringLiteral("wrap"), true);
        const QString bandAlign = text(QStringLiteral("bandAlign"), QStringLiteral("none"));
        bool known = false;
        // The list is written out by hand, so a new BandAlign value must be added here as well as
        // in bandAlignName(), or files using it are refused.
        for (BandAlign a : {BandAlign::None, BandAlign::Left, BandAlign::Right, BandAlign::Center})
            if (bandAlign == QLatin1String(bandAlignName(a))) {
                object.bandAlign = a;
                known = true;
            }
        if (!known)
            fail(QStringLiteral("未知的栏内对齐“%1”").arg(bandAlign));
        // Each kind reads what it writes, so what is read writes back the same.
        const ObjectKind k = object.kind;
        if (k == ObjectKind::Shape)
            object.shape = named(shapeTypes(), QStringLiteral("shape"), object.shape);
        if (k == ObjectKind::BarCode)
            object.barcode = named(barcodeTypes(), QStringLiteral("symbology"), object.barcode);
        if (k == ObjectKind::Chart)
            object.chart = named(chartTypes(), QStringLiteral("chartType"), object.chart);
        if (k == ObjectKind::Chart || k == ObjectKind::CrossTab) {
            object.dataSet = text(QStringLiteral("dataset"));
            object.rowField = text(QStringLiteral("rowField"));
            object.valueField = text(QStringLiteral("valueField"));
        }
        if (k == ObjectKind::CrossTab)
            object.columnField = text(QStringLiteral("columnField"));
        // Must come after every attribute, since it moves the reader to the element's end tag. A
        // child element inside the text counts as an error, which the check below reports.
        object.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return object;
    }

    // Bands and objects met so far in the whole document.
    int m_items = 0;
};

} // namespace

ReportLayout ReportLayoutFile::fromXml(const QByteArray &bytes)
{
    return LayoutReader(bytes).read();
}

// Needs every band type, object kind, shape, symbology and chart type to have a row in its table,
// as the names are taken from the lookups without a null check.
QByteArray ReportLayoutFile::toXml(const ReportLayout &layout)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("QivReport"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
    if (!layout.title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), layout.title);
    for (const ReportPage &page : layout.pages) {
        xml.writeStartElement(QStringLiteral("Page"));
        xml.writeAttribute(QStringLiteral("width"), xmlNumber(page.widthMm));
        xml.writeAttribute(QStringLiteral("height"), xmlNumber(page.heightMm));
        xml.writeAttribute(QStringLiteral("orientation"), page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        xml.writeAttribute(QStringLiteral("left"), xmlNumber(page.leftMm));
        xml.writeAttribute(QStringLiteral("top"), xmlNumber(page.topMm));
        xml.writeAttribute(QStringLiteral("right"), xmlNumber(page.rightMm));
        xml.writeAttribute(QStringLiteral("bottom"), xmlNumber(page.bottomMm));
        // Bands go out before the objects. Their order relative to each other carries no meaning,
        // as they live in separate lists, but the order within each list is kept.
        for (const ReportBand &band : page.bands) {
            // An empty element closes itself, so it has no writeEndElement() of its own.
            xml.writeEmptyElement(QStringLiteral("Band"));
            xml.writeAttribute(QStringLiteral("type"), QLatin1String(bandTypeInfo(band.type)->name));
            xml.writeAttribute(QStringLiteral("top"), xmlNumber(band.top));
            xml.writeAttribute(QStringLiteral("height"), xmlNumber(band.height));
            // Empty names are left out; a missing attribute reads back as an empty string.
            if (!band.dataSet.isEmpty())
                xml.writeAttribute(QStringLiteral("dataset"), band.dataSet);
            if (!band.condition.isEmpty())
                xml.writeAttribute(QStringLiteral("condition"), band.condition);
        }
        for (const ReportObject &object : page.objects) {
            xml.writeStartElement(QLatin1String(enumByValue(objectKinds(), object.kind)->name));
            xml.writeAttribute(QStringLiteral("left"), xmlNumber(object.rect.left()));
            xml.writeAttribute(QStringLiteral("top"), xmlNumber(object.rect.top()));
            xml.writeAttribute(QStringLiteral("width"), xmlNumber(object.rect.width()));
            xml.writeAttribute(QStringLiteral("height"), xmlNumber(object.rect.height()));
            xml.writeAttribute(QStringLiteral("frame"), QString::number(object.frame));
            xml.writeAttribute(QStringLiteral("frameWidth"), xmlNumber(object.frameWidth));
            xml.writeAttribute(QStringLiteral("font"), object.fontName);
            xml.writeAttribute(QStringLiteral("size"), QString::number(object.fontSize));
            const QString style = styleLetters(object.bold, object.italic, object.underline);
            if (!style.isEmpty())
                xml.writeAttribute(QStringLiteral("style"), style);
            // Written with alpha, opaque black as "#ff000000", so that a partly transparent colour
            // survives saving.
            xml.writeAttribute(QStringLiteral("color"), object.color.name(QColor::HexArgb));
            if (object.fill.isValid())
                xml.writeAttribute(QStringLiteral("fill"), object.fill.name(QColor::HexArgb));
            xml.writeAttribute(QStringLiteral("align"), QString::number(object.align));
            xml.writeAttribute(QStringLiteral("wrap"), object.wordWrap ? QStringLiteral("1") : QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("bandAlign"), QLatin1String(bandAlignName(object.bandAlign)));
            // Each kind writes what it reads, so a memo's element stays as it was.
            switch (object.kind) {
            case ObjectKind::Shape:
                xml.writeAttribute(QStringLiteral("shape"), QLatin1String(enumByValue(shapeTypes(), object.shape)->name));
                break;
            case ObjectKind::BarCode:
                xml.writeAttribute(QStringLiteral("symbology"), QLatin1String(enumByValue(barcodeTypes(), object.barcode)->name));
                break;
            case ObjectKind::Chart:
            case ObjectKind::CrossTab:
                // Charts and cross-tabs share the dataset, row and value fields; only the chart
                // type and the column field differ. readObject() draws the same distinction.
                if (object.kind == ObjectKind::Chart)
                    xml.writeAttribute(QStringLiteral("chartType"), QLatin1String(enumByValue(chartTypes(), object.chart)->name));
                xml.writeAttribute(QStringLiteral("dataset"), object.dataSet);
                xml.writeAttribute(QStringLiteral("rowField"), object.rowField);
                if (object.kind == ObjectKind::CrossTab)
                    xml.writeAttribute(QStringLiteral("columnField"), object.columnField);
                xml.writeAttribute(QStringLiteral("valueField"), object.valueField);
                break;
            default: break;
            }
            xml.writeCharacters(object.text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// The stamp may be null. It is filled before the XML is parsed, so it can be set even when the
// content is then refused.
ReportLayout ReportLayoutFile::load(const QString &fileName, qiv::text::FileStamp *stamp)
{
    // A layout file stays small; a huge one is not ours. Only a plain file is read, never a FIFO
    // or a device somebody put in the reports' folder.
    constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    QString reason;
    std::optional<QByteArray> bytes;
    // A path starting with ":/" is a Qt resource compiled into the program. It gets no stamp: the
    // caller's one stays untouched.
    if (fileName.startsWith(QLatin1String(":/"))) {
        bytes = qiv::text::readRegularFile(fileName, kMaxFileSize, &reason);
    } else {
        // The version read is that of the file opened, whatever takes the name meanwhile.
        qiv::text::RegularFile file(fileName);
        bytes = file.readAll(kMaxFileSize);
        reason = file.errorString();
        if (stamp)
            *stamp = file.stamp();
    }
    if (!bytes)
        throw EReportError(QStringLiteral("无法打开报表文件“%1”：%2").arg(fileName, reason));
    return fromXml(*bytes);
}

// For callers that do not track the file's version: no earlier stamp is passed and the resulting
// one is dropped. The returned bool is ignored too, but a failure still arrives as EReportError.
void ReportLayoutFile::save(const ReportLayout &layout, const QString &fileName)
{
    qiv::text::FileStamp stamp;
    saveOver(layout, fileName, nullptr, stamp);
}

// There are three outcomes: true when the file was written, EReportError when writing failed, and
// false for any other result. False raises nothing, so a caller that passes a stamp in read has to
// check it to know whether the layout was stored.
bool ReportLayoutFile::saveOver(const ReportLayout &layout, const QString &fileName, const qiv::text::FileStamp *read,
                                qiv::text::FileStamp &stamp)
{
    // Written beside and renamed into place, so a failed save leaves the old layout whole; never
    // through a link nor into a file with a second name somebody put in the reports' folder.
    QString reason;
    const qiv::text::NewFile saved = qiv::text::saveWholeFileOver(fileName, toXml(layout), read, stamp, &reason);
    if (saved == qiv::text::NewFile::Failed)
        throw EReportError(QStringLiteral("无法保存报表文件“%1”：%2").arg(fileName, reason));
    return saved == qiv::text::NewFile::Written;
}

} // namespace qiv::report
