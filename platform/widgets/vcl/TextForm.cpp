/*
 * Parses the text form of a layout into a tree of TextFormObject. Reader holds the lines and one
 * position shared by its methods: peek skips blank lines and leaves the line unread, next consumes
 * it, and readObject loops on peek to choose between the end, a child object, for which it calls
 * itself, and a property. Text it cannot read leaves through fail as an EParserError, so a caller
 * gets a whole tree or none.
 */
#include "platform/widgets/vcl/TextForm.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QStringList>

QIV_DECLARE_EXCEPTION(EParserError, Exception)

namespace qiv::controls {

// Case is ignored and the first match wins. The pointer goes into properties, so it holds only
// until that list changes; nullptr means no such property was stored.
const TextFormObject::Property *TextFormObject::find(QStringView propertyName) const
{
    for (const Property &p : properties)
        if (p.name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

namespace {

class Reader
{
public:
    explicit Reader(const QString &text) : m_lines(text.split(u'\n')) {}

    TextFormObject readObject()
    {
        const QString header = next();
        if (!header.startsWith(QLatin1String("object "), Qt::CaseInsensitive)
            && !header.startsWith(QLatin1String("inherited "), Qt::CaseInsensitive))
            fail(QStringLiteral("应为 object"));
        TextFormObject object;
        // Everything after the keyword: "Panel1: TPanel" gives both parts, while a header without
        // a colon is taken as a class name and leaves the name empty.
        const QString decl = header.section(u' ', 1).trimmed();
        const qsizetype colon = decl.indexOf(u':');
        object.name = colon < 0 ? QString() : decl.left(colon).trimmed();
        object.className = (colon < 0 ? decl : decl.mid(colon + 1)).trimmed();
        while (true) {
            const QString line = peek();
            if (line.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
                next();
                return object;
            }
            // The space after the keyword keeps a property such as ObjectCount from being read as
            // a child. The header is only peeked at, so the nested call can read it itself.
            if (line.startsWith(QLatin1String("object "), Qt::CaseInsensitive)
                || line.startsWith(QLatin1String("inherited "), Qt::CaseInsensitive)) {
                object.children.append(readObject());
                continue;
            }
            readProperty(object);
        }
    }

private:
    QString peek()
    {
        while (m_pos < m_lines.size() && m_lines.at(m_pos).trimmed().isEmpty())
            ++m_pos;
        if (m_pos >= m_lines.size())
            fail(QStringLiteral("意外的文件结尾"));
        return m_lines.at(m_pos).trimmed();
    }
    QString next()
    {
        const QString line = peek();
        ++m_pos;
        return line;
    }
    [[noreturn]] void fail(const QString &what) const
    {
        throw EParserError(QStringLiteral("%1（第 %2 行）").arg(what).arg(m_pos + 1));
    }

    void readProperty(TextFormObject &object)
    {
        const QString line = next();
        // Splits at the first =, so one inside a quoted value stays there.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            fail(QStringLiteral("应为 ="));
        TextFormObject::Property p;
        p.name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (value.startsWith(u'{') || value.startsWith(u'(')) {
            // The property is dropped, not stored empty, so find returns nullptr for it.
            skipBlock(value, value.startsWith(u'{') ? u'}' : u')');
            return;
        }
        if (value.startsWith(u'\'') || value.startsWith(u'#')) {
            p.value = readString(value);
        } else if (value.startsWith(u'[')) {
            // [akLeft, akTop] gives two trimmed items; [] gives an empty list, since empty parts
            // are skipped.
            QStringList items;
            for (const QString &item : value.mid(1, value.size() - 2).split(u',', Qt::SkipEmptyParts))
                items << item.trimmed();
            p.value = items;
        } else if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                   || value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            p.value = value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        } else {
            bool ok = false;
            const int number = value.toInt(&ok);
            if (ok) {
                p.value = number;
            } else {
                p.value = value;
                p.isIdent = true;
            }
        }
        object.properties.append(p);
    }

    void skipBlock(const QString &first, QChar close)
    {
        QString line = first;
        // A block closed on its first line, such as (), reads no further; one that is never closed
        // fails in peek when the lines run out.
        while (!line.endsWith(close))
            line = next();
    }

    QString readString(const QString &value)
    {
        QString out;
        qsizetype i = 0;
        while (i < value.size()) {
            const QChar c = value.at(i);
            if (c == u'\'') {
                ++i;
                while (true) {
                    if (i >= value.size())
                        fail(QStringLiteral("字符串没有结束"));
                    if (value.at(i) == u'\'') {
                        // A doubled quote stands for one quote character: 'It''s' gives It's.
                        if (i + 1 < value.size() && value.at(i + 1) == u'\'') {
                            out += u'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    out += value.at(i++);
                }
            } else if (c == u'#') {
                // Quoted parts and character codes may follow each other directly: 'A'#66'C' gives
                // ABC.
                qsizetype j = ++i;
                while (j < value.size() && value.at(j).isDigit())
                    ++j;
                out += QChar(char16_t(value.mid(i, j - i).toUInt()));
                i = j;
            } else {
                fail(QStringLiteral("无效的字符串"));
            }
        }
        return out;
    }

    QStringList m_lines;
    qsizetype m_pos = 0;
};

} // namespace

TextFormObject readTextForm(const QByteArray &bytes)
{
    Reader reader(qiv::text::fromAnsi(bytes));
    return reader.readObject();
}

} // namespace qiv::controls
