#pragma once

#include "platform/report/ReportLayout.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QColor>

namespace qiv::report {

// The attribute reading that the layout file and the prepared-pages file share: every value is
// checked against its range and a fault raises EReportError "<what>有错（第 N 行）：<why>", so
// nothing half-read reaches the engine.
class ReportXmlReader
{
public:
    ReportXmlReader(const QByteArray &bytes, const QString &what) : m_xml(bytes), m_bytes(bytes), m_what(what) {}

protected:
    [[noreturn]] void fail(const QString &why) const;
    // Reads the document element, which must be named so; a version above the newest refused, and
    // a document that declares a document type (its entities could grow it without bound).
    void readRoot(const QString &name, const QString &notOurs, int newestVersion);
    // After the document element: nothing but comments and white space may follow.
    void readEnd();

    bool has(const QString &name) const { return m_xml.attributes().hasAttribute(name); }
    QString text(const QString &name, const QString &fallback = QString()) const;
    double real(const QString &name, double low, double high, double fallback) const;
    int integer(const QString &name, int low, int high, int fallback = 0) const;
    bool flag(const QString &name, bool fallback) const { return integer(name, 0, 1, fallback ? 1 : 0) != 0; }
    // #RRGGBB or #AARRGGBB: the forms the writers write.
    QColor colour(const QString &name, const QColor &fallback) const;
    template<typename Enum>
    Enum named(const QList<EnumName<Enum>> &table, const QString &name, Enum fallback) const
    {
        if (!has(name))
            return fallback;
        const EnumName<Enum> *entry = enumByName(table, m_xml.attributes().value(name));
        if (!entry)
            fail(QStringLiteral("属性 %1 的值“%2”未知").arg(name, text(name)));
        return entry->value;
    }

    QXmlStreamReader m_xml;

private:
    QByteArray m_bytes;
    QString m_what;
};

// A number as the files write it: the shortest text that reads back to the same value.
QString xmlNumber(double value);
// The letters b, i and u of a font's style, as the files write it ("" for none).
QString styleLetters(bool bold, bool italic, bool underline);

} // namespace qiv::report
