/*
 * Splits each line at its first "=", so "A=b=c" gives name "A" and value "b=c"; only names are
 * trimmed.
 */
#include "platform/data/TParamList.h"

#include "platform/text/Codec.h"

TParamList::TParamList(const QStringList &Params, QObject *parent) : QObject(parent)
{
    for (const QString &line : Params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        m_names << (eq < 0 ? line : line.left(eq)).trimmed();
        m_buffer += qiv::text::toAnsi(eq < 0 ? QString() : line.mid(eq + 1));
        m_buffer += '\0';
    }
}
