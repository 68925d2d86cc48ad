#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

class TDatabase;

namespace qiv::data {

// The database objects by name (any case), as the engine's session knows them: a dataset names
// its database by DatabaseName and finds the object, and through it the shared connection. A
// database object enters when it is given a name and leaves when it is renamed or destroyed.
class DatabaseRegistry
{
public:
    static DatabaseRegistry &global();

    // Raises EDatabaseError when another object already has the name.
    void add(TDatabase *database, const QString &name);
    void remove(TDatabase *database);
    TDatabase *find(const QString &name) const;
    QStringList names() const;

private:
    QHash<QString, TDatabase *> m_byName; // lower-cased name
};

} // namespace qiv::data
