/*
 * Screens a document by length first, then pulls tokens until one is refused or the reader stops,
 * with both overloads sharing one loop.
 */
#include "platform/text/OutsideXml.h"

namespace qiv::text {

namespace {

QString refusal(QXmlStreamReader &reader, qsizetype size, qsizetype maxCharacters)
{
    QString why = outsideXmlSizeRefusal(size, maxCharacters);
    // Malformed XML also ends the loop, since atEnd() turns true after a parse error, and yields
    // no refusal.
    while (why.isEmpty() && !reader.atEnd())
        why = outsideXmlTokenRefusal(reader.readNext());
    return why;
}

} // namespace

QString outsideXmlRefusal(const QByteArray &xml, qsizetype maxCharacters)
{
    QXmlStreamReader reader(xml);
    // Counts bytes here, but UTF-16 units in the QString overload.
    return refusal(reader, xml.size(), maxCharacters);
}

QString outsideXmlRefusal(const QString &xml, qsizetype maxCharacters)
{
    QXmlStreamReader reader(xml);
    return refusal(reader, xml.size(), maxCharacters);
}

QString outsideXmlSizeRefusal(qsizetype characters, qsizetype maxCharacters)
{
    // A size equal to the limit passes.
    if (characters > maxCharacters)
        return QStringLiteral("XML 文档太大（超过 %1 MB）").arg(maxCharacters / (1024 * 1024));
    return {};
}

QString outsideXmlTokenRefusal(QXmlStreamReader::TokenType token)
{
    if (token == QXmlStreamReader::DTD)
        return QStringLiteral("XML 文档含有文档类型定义（DOCTYPE），这样的文档不予读取");
    return {};
}

} // namespace qiv::text
