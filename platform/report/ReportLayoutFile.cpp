#include "platform/report/ReportLayoutFile.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <cmath>

namespace qiv::report {

namespace {

constexpr int kFormatVersion = 1;
// Objects may lie outside the paper (a designer drags them there) but not without bound.
constexpr double kMaxCoordinate = 100000;

const char *kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Memo: return "Memo";
    case ObjectKind::Line: return "Line";
    case ObjectKind::Rectangle: return "Rect";
    case ObjectKind::Picture: return "Picture";
    }
    return "Memo";
}

const char *bandAlignName(BandAlign align)
{
    switch (align) {
    case BandAlign::None: return "none";
    case BandAlign::Left: return "left";
    case BandAlign::Right: return "right";
    case BandAlign::Center: return "center";
    }
    return "none";
}

QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

class LayoutReader
{
public:
    explicit LayoutReader(const QByteArray &bytes) : m_xml(bytes) {}

    ReportLayout read()
    {
        ReportLayout layout;
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("QivReport"))
            fail(QStringLiteral("不是报表格式文件"));
        const int version = integer(QStringLiteral("version"), 1, kFormatVersion);
        Q_UNUSED(version);
        layout.title = m_xml.attributes().value(QLatin1String("title")).toString();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("Page"))
                fail(QStringLiteral("未知的元素“%1”").arg(m_xml.name().toString()));
            if (layout.pages.size() >= ReportLayoutFile::kMaxPages)
                fail(QStringLiteral("页数太多"));
            layout.pages.append(readPage());
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // Nothing may follow the document element but comments and white space.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                fail(QStringLiteral("文件末尾有多余的内容"));
        }
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            fail(m_xml.errorString());
        return layout;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw EReportError(QStringLiteral("报表格式文件有错（第 %1 行）：%2").arg(m_xml.lineNumber()).arg(why));
    }

    QString text(const QString &name, const QString &fallback = QString()) const
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        return attributes.hasAttribute(name) ? attributes.value(name).toString() : fallback;
    }

    double real(const QString &name, double low, double high, double fallback) const
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        if (!attributes.hasAttribute(name))
            return fallback;
        bool ok = false;
        const double value = attributes.value(name).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < low || value > high)
            fail(QStringLiteral("属性 %1 的值“%2”不在允许的范围内").arg(name, attributes.value(name).toString()));
        return value;
    }

    int integer(const QString &name, int low, int high, int fallback = 0) const
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        if (!attributes.hasAttribute(name))
            return fallback;
        bool ok = false;
        const int value = attributes.value(name).toInt(&ok);
        if (!ok || value < low || value > high)
            fail(QStringLiteral("属性 %1 的值“%2”不在允许的范围内").arg(name, attributes.value(name).toString()));
        return value;
    }

    bool flag(const QString &name, bool fallback) const { return integer(name, 0, 1, fallback ? 1 : 0) != 0; }

    QColor colour(const QString &name, const QColor &fallback) const
    {
        const QString value = text(name);
        if (value.isEmpty())
            return fallback;
        // #RRGGBB or #AARRGGBB: the forms the writer writes back unchanged.
        const QColor colour = QColor::fromString(value);
        if (!colour.isValid() || !value.startsWith(QLatin1Char('#')) || (value.size() != 7 && value.size() != 9))
            fail(QStringLiteral("颜色“%1”无效").arg(value));
        return colour;
    }

    ReportPage readPage()
    {
        ReportPage page;
        page.widthMm = real(QStringLiteral("width"), 10, ReportLayoutFile::kMaxPaperMm, page.widthMm);
        page.heightMm = real(QStringLiteral("height"), 10, ReportLayoutFile::kMaxPaperMm, page.heightMm);
        page.landscape = text(QStringLiteral("orientation"), QStringLiteral("portrait")) == QLatin1String("landscape");
        page.leftMm = real(QStringLiteral("left"), 0, page.widthMm / 2, page.leftMm);
        page.rightMm = real(QStringLiteral("right"), 0, page.widthMm / 2, page.rightMm);
        page.topMm = real(QStringLiteral("top"), 0, page.heightMm / 2, page.topMm);
        page.bottomMm = real(QStringLiteral("bottom"), 0, page.heightMm / 2, page.bottomMm);
        while (m_xml.readNextStartElement()) {
            if (++m_items > ReportLayoutFile::kMaxItems)
                fail(QStringLiteral("对象太多"));
            if (m_xml.name() == QLatin1String("Band"))
                page.bands.append(readBand());
            else
                page.objects.append(readObject());
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return page;
    }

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

    ReportObject readObject()
    {
        ReportObject object;
        const QStringView name = m_xml.name();
        if (name == QLatin1String("Memo"))
            object.kind = ObjectKind::Memo;
        else if (name == QLatin1String("Line"))
            object.kind = ObjectKind::Line;
        else if (name == QLatin1String("Rect"))
            object.kind = ObjectKind::Rectangle;
        else if (name == QLatin1String("Picture"))
            object.kind = ObjectKind::Picture;
        else
            fail(QStringLiteral("未知的元素“%1”").arg(name.toString()));
        const double left = real(QStringLiteral("left"), -kMaxCoordinate, kMaxCoordinate, 0);
        const double top = real(QStringLiteral("top"), -kMaxCoordinate, kMaxCoordinate, 0);
        // A line runs from its top left by its width and height, either of which may be negative.
        const double low = object.kind == ObjectKind::Line ? -kMaxCoordinate : 0;
        const double width = real(QStringLiteral("width"), low, kMaxCoordinate, 0);
        const double height = real(QStringLiteral("height"), low, kMaxCoordinate, 0);
        object.rect = QRectF(left, top, width, height);
        object.frame = integer(QStringLiteral("frame"), 0, FrameAll);
        object.frameWidth = real(QStringLiteral("frameWidth"), 0, 100, 1);
        object.fontName = text(QStringLiteral("font"), object.fontName);
        object.fontSize = integer(QStringLiteral("size"), 1, 500, object.fontSize);
        const QString style = text(QStringLiteral("style"));
        object.bold = style.contains(QLatin1Char('b'));
        object.italic = style.contains(QLatin1Char('i'));
        object.underline = style.contains(QLatin1Char('u'));
        object.color = colour(QStringLiteral("color"), object.color);
        object.fill = colour(QStringLiteral("fill"), QColor());
        object.align = integer(QStringLiteral("align"), 0, AlignCodeMask);
        if (object.align & ~AlignCodeMask)
            fail(QStringLiteral("对齐方式 %1 无效").arg(object.align));
        object.wordWrap = flag(QStringLiteral("wrap"), true);
        const QString bandAlign = text(QStringLiteral("bandAlign"), QStringLiteral("none"));
        bool known = false;
        for (BandAlign a : {BandAlign::None, BandAlign::Left, BandAlign::Right, BandAlign::Center})
            if (bandAlign == QLatin1String(bandAlignName(a))) {
                object.bandAlign = a;
                known = true;
            }
        if (!known)
            fail(QStringLiteral("未知的栏内对齐“%1”").arg(bandAlign));
        object.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return object;
    }

    QXmlStreamReader m_xml;
    int m_items = 0;
};

} // namespace

ReportLayout ReportLayoutFile::fromXml(const QByteArray &bytes)
{
    return LayoutReader(bytes).read();
}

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
        xml.writeAttribute(QStringLiteral("width"), number(page.widthMm));
        xml.writeAttribute(QStringLiteral("height"), number(page.heightMm));
        xml.writeAttribute(QStringLiteral("orientation"), page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        xml.writeAttribute(QStringLiteral("left"), number(page.leftMm));
        xml.writeAttribute(QStringLiteral("top"), number(page.topMm));
        xml.writeAttribute(QStringLiteral("right"), number(page.rightMm));
        xml.writeAttribute(QStringLiteral("bottom"), number(page.bottomMm));
        for (const ReportBand &band : page.bands) {
            xml.writeEmptyElement(QStringLiteral("Band"));
            xml.writeAttribute(QStringLiteral("type"), QLatin1String(bandTypeInfo(band.type)->name));
            xml.writeAttribute(QStringLiteral("top"), number(band.top));
            xml.writeAttribute(QStringLiteral("height"), number(band.height));
            if (!band.dataSet.isEmpty())
                xml.writeAttribute(QStringLiteral("dataset"), band.dataSet);
            if (!band.condition.isEmpty())
                xml.writeAttribute(QStringLiteral("condition"), band.condition);
        }
        for (const ReportObject &object : page.objects) {
            xml.writeStartElement(QLatin1String(kindName(object.kind)));
            xml.writeAttribute(QStringLiteral("left"), number(object.rect.left()));
            xml.writeAttribute(QStringLiteral("top"), number(object.rect.top()));
            xml.writeAttribute(QStringLiteral("width"), number(object.rect.width()));
            xml.writeAttribute(QStringLiteral("height"), number(object.rect.height()));
            xml.writeAttribute(QStringLiteral("frame"), QString::number(object.frame));
            xml.writeAttribute(QStringLiteral("frameWidth"), number(object.frameWidth));
            xml.writeAttribute(QStringLiteral("font"), object.fontName);
            xml.writeAttribute(QStringLiteral("size"), QString::number(object.fontSize));
            QString style;
            if (object.bold)
                style += QLatin1Char('b');
            if (object.italic)
                style += QLatin1Char('i');
            if (object.underline)
                style += QLatin1Char('u');
            if (!style.isEmpty())
                xml.writeAttribute(QStringLiteral("style"), style);
            xml.writeAttribute(QStringLiteral("color"), object.color.name(QColor::HexArgb));
            if (object.fill.isValid())
                xml.writeAttribute(QStringLiteral("fill"), object.fill.name(QColor::HexArgb));
            xml.writeAttribute(QStringLiteral("align"), QString::number(object.align));
            xml.writeAttribute(QStringLiteral("wrap"), object.wordWrap ? QStringLiteral("1") : QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("bandAlign"), QLatin1String(bandAlignName(object.bandAlign)));
            xml.writeCharacters(object.text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

ReportLayout ReportLayoutFile::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("无法打开报表文件“%1”：%2").arg(fileName, file.errorString()));
    // A layout file stays small; a huge one is not ours.
    constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    if (file.size() > kMaxFileSize)
        throw EReportError(QStringLiteral("报表文件“%1”太大").arg(fileName));
    return fromXml(file.readAll());
}

void ReportLayoutFile::save(const ReportLayout &layout, const QString &fileName)
{
    // Written beside and renamed into place, so a failed save leaves the old layout whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml(layout)) < 0 || !file.commit())
        throw EReportError(QStringLiteral("无法保存报表文件“%1”：%2").arg(fileName, file.errorString()));
}

} // namespace qiv::report
