/*
 * Converts prepared pages to XML and back. Reading runs from load through fromXml to
 * PreparedReader, which walks the root, its pages and their items in document order and gives up
 * the whole report at the first fault. Writing has one path, writeXml, which save points at a file
 * and toXml at a buffer in memory. The two directions must agree on element names, attribute names
 * and the defaults of whatever the writer leaves out, so a change in one half needs its match in
 * the other.
 */
#include "platform/report/PreparedReportFile.h"

#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportXmlReader.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QXmlStreamWriter>

namespace qiv::report {

namespace {

// Written as the root's version attribute and handed to readRoot when reading, so both sides move
// together when the format changes.
constexpr int kPagesFormatVersion = 1;
// The bound, in design units, for positions and extents of an item. Positions may be negative, so
// an item can start off the page.
constexpr double kMaxPageCoordinate = 1000000;

// The element name of each item kind, used for lookup by name when reading and by kind when
// writing. A new Kind needs a row here, because the writer uses the row it finds without a test.
// The names are part of the file format: renaming "Rect" would make saved files unreadable.
const QList<EnumName<PreparedItem::Kind>> &itemKinds()
{
    static const QList<EnumName<PreparedItem::Kind>> kinds = {
        {PreparedItem::Text, "Text", ""},         {PreparedItem::Line, "Line", ""},         {PreparedItem::Rectangle, "Rect", ""},
        {PreparedItem::Picture, "Picture", ""},   {PreparedItem::RichText, "RichText", ""}, {PreparedItem::CheckBox, "CheckBox", ""},
        {PreparedItem::Shape, "Shape", ""},       {PreparedItem::BarCode, "BarCode", ""},   {PreparedItem::Chart, "Chart", ""},
    };
    return kinds;
}

// A reader for one document: it consumes its stream and counts items as it goes, so every parse
// needs a new instance.
class PreparedReader : public ReportXmlReader
{
public:
    explicit PreparedReader(const QByteArray &bytes) : ReportXmlReader(bytes, QStringLiteral("报表页文件")) {}

    PreparedReport read()
    {
        PreparedReport report;
        readRoot(QStringLiteral("QivPreparedReport"), QStringLiteral("不是报表页文件"), kPagesFormatVersion);
        // Attributes belong to the start element the stream stands on, so the title is taken
        // before the loop moves on to the pages.
        report.title = text(QStringLiteral("title"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("Page"))
                fail(QStringLiteral("未知的元素“%1”").arg(m_xml.name().toString()));
            // Tested before the page is read, so exactly kMaxPages pages are accepted and the next
            // one is refused.
            if (report.pages.size() >= PreparedReportFile::kMaxPages)
                fail(QStringLiteral("页数太多"));
            report.pages.append(readPage());
        }
        readEnd();
        return report;
    }

private:
    PreparedPage readPage()
    {
        PreparedPage page;
        // No bigger than the paper a layout may have: the preview draws whole pages.
        const double paper = ReportLayoutFile::kMaxPaperMm * kUnitsPerMm;
        // A page without a size gets 794 by 1123 units, which at 1/96 inch is about 210 by 297 mm.
        page.size = QSizeF(real(QStringLiteral("width"), 1, paper, 794), real(QStringLiteral("height"), 1, paper, 1123));
        page.landscape = flag(QStringLiteral("landscape"), false);
        while (m_xml.readNextStartElement()) {
            // The count runs on across pages, so the limit holds for the whole report however its
            // items are spread.
            if (++m_items > PreparedReportFile::kMaxItems)
                fail(QStringLiteral("对象太多"));
            page.items.append(readItem());
        }
        // readNextStartElement returns false for a parse error as well as for the closing tag.
        // Without this test a page cut off in the middle would pass as a complete one.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return page;
    }

    PreparedItem readItem()
    {
        PreparedItem item;
        const EnumName<PreparedItem::Kind> *kind = enumByName(itemKinds(), m_xml.name());
        if (!kind)
            fail(QStringLiteral("未知的元素“%1”").arg(m_xml.name().toString()));
        item.kind = kind->value;
        // A line runs from topLeft to bottomRight, so its extents carry a direction and may be
        // negative: from (100, 50) to (40, 80) is width -60 and height 30. Other kinds need a
        // width and height of at least 0.
        const double low = item.kind == PreparedItem::Line ? -kMaxPageCoordinate : 0;
        item.rect = QRectF(real(QStringLiteral("left"), -kMaxPageCoordinate, kMaxPageCoordinate, 0), real(QStringLiteral("top"), -kMaxPageCoordinate, kMaxPageCoordinate, 0),
                           real(QStringLiteral("width"), low, kMaxPageCoordinate, 0), real(QStringLiteral("height"), low, kMaxPageCoordinate, 0));
        item.font = QFont(text(QStringLiteral("font")));
        item.font.setPointSizeF(real(QStringLiteral("size"), 0.5, 1000, 10));
        // The letters b, i and u may stand in any order, and other letters are ignored.
        const QString style = text(QStringLiteral("style"));
        item.font.setBold(style.contains(QLatin1Char('b')));
        item.font.setItalic(style.contains(QLatin1Char('i')));
        item.font.setUnderline(style.contains(QLatin1Char('u')));
        item.color = colour(QStringLiteral("color"), item.color);
        // A missing fill becomes an invalid QColor, which stands for no fill; the writer leaves
        // the attribute out in the same case.
        item.fill = colour(QStringLiteral("fill"), QColor());
        item.frame = integer(QStringLiteral("frame"), 0, FrameAll, 0);
        item.frameWidth = real(QStringLiteral("frameWidth"), 0, 100, 1);
        item.alignment = integer(QStringLiteral("align"), 0, 0xffff, item.alignment);
        item.wordWrap = flag(QStringLiteral("wrap"), true);
        // Shape, symbology and checked are read for every kind, though the writer emits each for
        // its own kind only. Elsewhere the defaults of PreparedItem remain.
        item.shape = named(shapeTypes(), QStringLiteral("shape"), item.shape);
        item.barcode = named(barcodeTypes(), QStringLiteral("symbology"), item.barcode);
        item.checked = flag(QStringLiteral("checked"), false);
        while (m_xml.readNextStartElement()) {
            // A copy: the reader's name view goes with the text it reads next.
            const QString name = m_xml.name().toString();
            // A nested element raises a parser error here, which ends the loop and is reported by
            // the test after it.
            const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (name == QLatin1String("Text")) {
                item.text = content;
            } else if (name == QLatin1String("Image")) {
                // The base64 decoder skips characters outside its alphabet, so damaged data shows
                // up only as an image that does not decode. An empty Image element is refused in
                // the same way.
                item.picture = QImage::fromData(QByteArray::fromBase64(content.toLatin1()), "PNG");
                if (item.picture.isNull())
                    fail(QStringLiteral("图片数据无效"));
            } else {
                fail(QStringLiteral("未知的元素“%1”").arg(name));
            }
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return item;
    }

    // Items read so far in all pages together; it is not reset between pages.
    int m_items = 0;
};

} // namespace

PreparedReport PreparedReportFile::fromXml(const QByteArray &bytes)
{
    return PreparedReader(bytes).read();
}

// Holds the whole XML in memory; save avoids this by writing straight into the file.
QByteArray PreparedReportFile::toXml(const PreparedReport &report)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    writeXml(report, out);
    return bytes;
}

// Expects out to be open for writing already. Title, landscape, style, fill, text and picture are
// left out when empty or unset, and the reader's defaults restore them.
void PreparedReportFile::writeXml(const PreparedReport &report, QIODevice &out)
{
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("QivPreparedReport"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(kPagesFormatVersion));
    if (!report.title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), report.title);
    for (const PreparedPage &page : report.pages) {
        xml.writeStartElement(QStringLiteral("Page"));
        xml.writeAttribute(QStringLiteral("width"), xmlNumber(page.size.width()));
        xml.writeAttribute(QStringLiteral("height"), xmlNumber(page.size.height()));
        if (page.landscape)
            xml.writeAttribute(QStringLiteral("landscape"), QStringLiteral("1"));
        for (const PreparedItem &item : page.items) {
            xml.writeStartElement(QLatin1String(enumByValue(itemKinds(), item.kind)->name));
            xml.writeAttribute(QStringLiteral("left"), xmlNumber(item.rect.left()));
            xml.writeAttribute(QStringLiteral("top"), xmlNumber(item.rect.top()));
            xml.writeAttribute(QStringLiteral("width"), xmlNumber(item.rect.width()));
            xml.writeAttribute(QStringLiteral("height"), xmlNumber(item.rect.height()));
            xml.writeAttribute(QStringLiteral("font"), item.font.family());
            // A font sized in pixels reports a point size of -1, which lies below the reader's
            // minimum of 0.5. Such a font is stored as 10, the reader's own default.
            xml.writeAttribute(QStringLiteral("size"), xmlNumber(item.font.pointSizeF() > 0 ? item.font.pointSizeF() : 10));
            const QString style = styleLetters(item.font.bold(), item.font.italic(), item.font.underline());
            if (!style.isEmpty())
                xml.writeAttribute(QStringLiteral("style"), style);
            // The form with alpha (#AARRGGBB) keeps a translucent colour translucent after
            // loading.
            xml.writeAttribute(QStringLiteral("color"), item.color.name(QColor::HexArgb));
            if (item.fill.isValid())
                xml.writeAttribute(QStringLiteral("fill"), item.fill.name(QColor::HexArgb));
            xml.writeAttribute(QStringLiteral("frame"), QString::number(item.frame));
            xml.writeAttribute(QStringLiteral("frameWidth"), xmlNumber(item.frameWidth));
            xml.writeAttribute(QStringLiteral("align"), QString::number(item.alignment));
            xml.writeAttribute(QStringLiteral("wrap"), item.wordWrap ? QStringLiteral("1") : QStringLiteral("0"));
            if (item.kind == PreparedItem::Shape)
                xml.writeAttribute(QStringLiteral("shape"), QLatin1String(enumByValue(shapeTypes(), item.shape)->name));
            if (item.kind == PreparedItem::BarCode)
                xml.writeAttribute(QStringLiteral("symbology"), QLatin1String(enumByValue(barcodeTypes(), item.barcode)->name));
            if (item.kind == PreparedItem::CheckBox)
                xml.writeAttribute(QStringLiteral("checked"), item.checked ? QStringLiteral("1") : QStringLiteral("0"));
            if (!item.text.isEmpty())
                xml.writeTextElement(QStringLiteral("Text"), item.text);
            // Decided by the picture and not by the kind, so charts take the same path as picture
            // items.
            if (!item.picture.isNull()) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.picture.save(&buffer, "PNG");
                xml.writeTextElement(QStringLiteral("Image"), QString::fromLatin1(png.toBase64()));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}

PreparedReport PreparedReportFile::load(const QString &fileName)
{
    // The size limit passed to readRegularFile: 1 GiB, or 1,073,741,824 bytes.
    constexpr qint64 kMaxFileSize = 1024LL * 1024 * 1024;
    QString reason;
    const std::optional<QByteArray> bytes = qiv::text::readRegularFile(fileName, kMaxFileSize, &reason);
    if (!bytes)
        throw EReportError(QStringLiteral("无法打开报表页文件“%1”：%2").arg(fileName, reason));
    return fromXml(*bytes);
}

void PreparedReportFile::save(const PreparedReport &report, const QString &fileName)
{
    // Written into the new file as it is made: a long report's XML is many times its pages.
    const auto write = [&report](QIODevice &file, QString &) {
        writeXml(report, file);
        return true;
    };
    QString reason;
    // Only Failed raises an error; any other result counts as saved.
    if (qiv::text::saveWholeFile(fileName, write, true, &reason) == qiv::text::NewFile::Failed)
        throw EReportError(QStringLiteral("无法保存报表页文件“%1”：%2").arg(fileName, reason));
}

} // namespace qiv::report
