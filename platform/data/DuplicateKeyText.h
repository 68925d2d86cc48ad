#pragma once

#include "platform/data/SqlDialect.h"

#include <QtCore/QString>

#include <optional>

namespace qiv::data {

// What a write refused for a key value that another record already holds means, in the user's
// words: the table and fields SQLite names ("UNIQUE constraint failed: goods.id"), or the fields
// and value PostgreSQL's detail names ("Key (id)=(1) already exists"). code is SQLite's extended
// result code or PostgreSQL's SQLSTATE, as text; none for any other failure.
std::optional<QString> duplicateKeyText(SqlDriver driver, const QString &code, const QString &text);

} // namespace qiv::data
