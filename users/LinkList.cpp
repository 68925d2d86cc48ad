#include "users/LinkList.h"

namespace qiv::users {

QStringList splitLinkList(const QString &text)
{
    QStringList items = text.split(QLatin1Char(';'));
    // The piece after the last ";" is not terminated, so it is no item.
    items.removeLast();
    return items;
}

QString joinLinkList(const QStringList &items)
{
    QString text;
    for (const QString &item : items)
        text += item + QLatin1Char(';');
    return text;
}

bool linkListContains(const QString &text, const QString &name)
{
    if (name.isEmpty())
        return false;
    const QStringList items = splitLinkList(text);
    for (const QString &item : items)
        if (item.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace qiv::users
