#include "platform/widgets/std/EditMask.h"

#include <QtCore/QStringList>

namespace qiv::controls {

namespace {

// One VCL directive and the Qt directive that accepts the same characters.
struct MaskDirective
{
    QChar vcl;
    QChar qt;
};

constexpr MaskDirective directives[] = {
    {u'L', u'A'}, // letter required
    {u'l', u'a'}, // letter optional
    {u'A', u'N'}, // letter or digit required
    {u'a', u'n'}, // letter or digit optional
    {u'C', u'X'}, // any character required
    {u'c', u'x'}, // any character optional
    {u'0', u'9'}, // digit required
    {u'9', u'0'}, // digit optional
    {u'#', u'#'}, // digit or sign optional
};

// Qt treats these as directives; as VCL literals they must be escaped.
bool isQtDirective(QChar c)
{
    return QStringView(u"AaNnXx90Dd#HhBb><!\\;{}[]").contains(c);
}

} // namespace

QString qtInputMask(const QString &vclMask)
{
    if (vclMask.isEmpty())
        return {};
    // The fields after the mask proper: ";save-literals;blank". Only unescaped separators count.
    QString body;
    QStringList fields;
    for (qsizetype i = 0; i < vclMask.size(); ++i) {
        const QChar c = vclMask.at(i);
        QString &target = fields.isEmpty() ? body : fields.last();
        if (c == u'\\' && fields.isEmpty() && i + 1 < vclMask.size()) {
            target += c;
            target += vclMask.at(++i);
        } else if (c == u';' && fields.size() < 2) {
            fields.append(QString());
        } else {
            target += c;
        }
    }
    QChar blank = u'_';
    if (fields.size() >= 2 && !fields.at(1).isEmpty())
        blank = fields.at(1).at(0);

    QString qt;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == u'\\') {
            if (i + 1 < body.size())
                qt += QStringLiteral("\\") + body.at(++i);
            continue;
        }
        if (c == u'<' && i + 1 < body.size() && body.at(i + 1) == u'>') {
            qt += u'!';
            ++i;
            continue;
        }
        if (c == u'>' || c == u'<') {
            qt += c;
            continue;
        }
        if (c == u'!')
            continue; // dropping leading blanks has no Qt counterpart; the text is kept whole
        if (c == u'_') {
            qt += u' ';
            continue;
        }
        bool mapped = false;
        for (const MaskDirective &d : directives) {
            if (d.vcl == c) {
                qt += d.qt;
                mapped = true;
                break;
            }
        }
        if (mapped)
            continue;
        if (isQtDirective(c))
            qt += u'\\';
        qt += c;
    }
    if (qt.isEmpty())
        return {};
    return qt + u';' + blank;
}

} // namespace qiv::controls
