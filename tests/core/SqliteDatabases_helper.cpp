/*
 * Creates named database objects on SQLite files in a temporary folder, optionally fills them, and
 * owns them until the fixture goes.
 */
#include "tests/core/SqliteDatabases_helper.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

namespace qiv::test {

SqliteDatabases::SqliteDatabases() = default;

// Members go in reverse order, so the databases are deleted before the folder that holds their
// files. Defaulted here because deleting a TDatabase needs its full type.
SqliteDatabases::~SqliteDatabases() = default;

TDatabase *SqliteDatabases::add(const QString &name, const QString &fileName, const QStringList &statements)
{
    TDatabase *database = create(name, m_dir.filePath(fileName));
    if (!statements.isEmpty()) {
        const auto connection = database->sqlConnection();
        for (const QString &sql : statements)
            connection->execCommand(sql);
        database->Close();
    }
    return database;
}

TDatabase *SqliteDatabases::addUnopenable(const QString &name)
{
    // SQLite creates a missing file but not a missing folder.
    return create(name, m_dir.filePath(QStringLiteral("no/such/folder/") + name + QStringLiteral(".db")));
}

TDatabase *SqliteDatabases::create(const QString &name, const QString &path)
{
    auto database = std::make_unique<TDatabase>();
    database->SetLoginPrompt(false);
    database->SetDriverName(QStringLiteral("SQLITE"));
    database->SetParams({QStringLiteral("DATABASE NAME=") + path});
    database->SetDatabaseName(name);
    m_databases.push_back(std::move(database));
    // The pointer stays good as the vector grows, since only the owning pointers move.
    return m_databases.back().get();
}

} // namespace qiv::test
