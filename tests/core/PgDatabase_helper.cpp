#include "tests/core/PgDatabase_helper.h"

#include "platform/data/TDatabase.h"

#include <QtCore/QProcessEnvironment>

namespace qiv::test {

std::unique_ptr<TDatabase> makePgDatabase(const QString &name)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString host = env.value(QStringLiteral("QIV_PG_HOST"));
    const QString database = env.value(QStringLiteral("QIV_PG_DB"));
    if (host.isEmpty() || database.isEmpty())
        return nullptr;
    auto db = std::make_unique<TDatabase>();
    db->SetLoginPrompt(false);
    db->SetDriverName(QStringLiteral("POSTGRESQL"));
    db->SetParams({QStringLiteral("SERVER NAME=") + host, QStringLiteral("PORT=") + env.value(QStringLiteral("QIV_PG_PORT")),
                   QStringLiteral("DATABASE NAME=") + database,
                   QStringLiteral("USER NAME=") + env.value(QStringLiteral("QIV_PG_USER")),
                   QStringLiteral("PASSWORD=") + env.value(QStringLiteral("QIV_PG_PASSWORD"))});
    db->SetDatabaseName(name);
    return db;
}

} // namespace qiv::test
