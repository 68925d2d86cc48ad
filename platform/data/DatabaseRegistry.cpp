/*
 * Maps lower-cased names to database objects it does not own, through one registry shared by the
 * whole process.
 */
#include "platform/data/DatabaseRegistry.h"

#include "platform/data/EDatabaseError.h"

#include <QtCore/QStringList>

namespace qiv::data {

DatabaseRegistry &DatabaseRegistry::global()
{
    static DatabaseRegistry registry;
    return registry;
}

// Adding the same object again under its name is harmless, but an earlier name stays registered
// until remove is called.
void DatabaseRegistry::add(TDatabase *database, const QString &name)
{
    if (name.isEmpty())
        return;
    const QString key = name.toLower();
    if (TDatabase *other = m_byName.value(key); other && other != database)
        throw EDatabaseError(QStringLiteral("数据库名“%1”重复").arg(name));
    m_byName.insert(key, database);
}

// Compares pointers only, dropping every name the object has.
void DatabaseRegistry::remove(TDatabase *database)
{
    for (auto it = m_byName.begin(); it != m_byName.end();) {
        if (it.value() == database)
            it = m_byName.erase(it);
        else
            ++it;
    }
}

TDatabase *DatabaseRegistry::find(const QString &name) const
{
    return m_byName.value(name.toLower());
}

QStringList DatabaseRegistry::names() const
{
    // The names come back lower-cased, and sorted because a QHash has no stable order.
    QStringList out = m_byName.keys();
    out.sort();
    return out;
}

} // namespace qiv::data
