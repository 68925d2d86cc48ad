/*
 * Checked reading of attributes from the element an XML stream stands on, for readers derived from
 * the class. A reader calls readRoot first, walks its own elements with the typed getters, and
 * finishes with readEnd. Each fault ends in fail, which throws, so a value that comes back needs
 * no further check. The free functions at the end produce text for the writers.
 */
#include "platform/report/ReportXmlReader.h"

#include "platform/report/ReportLayoutFile.h"

#include "platform/text/OutsideXml.h"

#include <QtCore/QLocale>

#include <cmath>

namespace qiv::report {

void ReportXmlReader::fail(const QString &why) const
{
    throw EReportError(QStringLiteral("%1有错（第 %2 行）：%3").arg(m_what).arg(m_xml.lineNumber()).arg(why));
}

void ReportXmlReader::readRoot(const QString &name, const QString &notOurs, int newestVersion)
{
    // The raw bytes are examined before the parser reads its first token.
    const QString unsafe = text::outsideXmlRefusal(m_bytes);
    if (!unsafe.isEmpty())
        fail(unsafe);
    if (!m_xml.readNextStartElement() || m_xml.name() != name)
        fail(notOurs);
    integer(QStringLiteral("version"), 1, newestVersion);
}

void ReportXmlReader::readEnd()
{
    // An error also makes atEnd true, so without this check the loop below would be skipped.
    if (m_xml.hasError())
        fail(m_xml.errorString());
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement())
            fail(QStringLiteral("文件末尾有多余的内容"));
    }
    if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        fail(m_xml.errorString());
}

QString ReportXmlReader::text(const QString &name, const QString &fallback) const
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    // An attribute that is present but empty gives empty text, not the fallback.
    return attributes.hasAttribute(name) ? attributes.value(name).toString() : fallback;
}

double ReportXmlReader::real(const QString &name, double low, double high, double fallback) const
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const double value = m_xml.attributes().value(name).toDouble(&ok);
    // NaN compares false with both bounds and would pass the range test without isfinite.
    if (!ok || !std::isfinite(value) || value < low || value > high)
        fail(QStringLiteral("属性 %1 的值“%2”不在允许的范围内").arg(name, text(name)));
    return value;
}

// The fallback is returned unchecked, so it may lie outside low to high and so mark a missing
// attribute.
int ReportXmlReader::integer(const QString &name, int low, int high, int fallback) const
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const int value = m_xml.attributes().value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        fail(QStringLiteral("属性 %1 的值“%2”不在允许的范围内").arg(name, text(name)));
    return value;
}

QColor ReportXmlReader::colour(const QString &name, const QColor &fallback) const
{
    const QString value = text(name);
    if (value.isEmpty())
        return fallback;
    const QColor colour = QColor::fromString(value);
    // QColor also accepts names such as "red" and short forms such as #RGB; the hash and the
    // length of 7 or 9 shut these out.
    if (!colour.isValid() || !value.startsWith(QLatin1Char('#')) || (value.size() != 7 && value.size() != 9))
        fail(QStringLiteral("颜色“%1”无效").arg(value));
    return colour;
}

QString xmlNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The order is fixed: bold and underline give "bu".
QString styleLetters(bool bold, bool italic, bool underline)
{
    QString style;
    if (bold)
        style += QLatin1Char('b');
    if (italic)
        style += QLatin1Char('i');
    if (underline)
        style += QLatin1Char('u');
    return style;
}

} // namespace qiv::report
