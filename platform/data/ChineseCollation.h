#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QString>

struct sqlite3;

namespace qiv::data {

// The order Chinese users expect of text: Chinese characters by their pinyin, the other scripts
// as ICU's Chinese collator places them; texts it finds equal are ordered by their bytes, so only
// equal texts compare equal (a deterministic order, as paging by the last row read needs).
// PostgreSQL's ICU collation of this name gives the same order, and SQLite connections get ours
// under the same name, so one SQL text orders alike on both databases.
inline const QString kChineseCollation = QStringLiteral("zh-x-icu");

// Whether columns of the type are ordered in the collation: character types only (PostgreSQL
// refuses a collation on a uuid, and numbers keep their own order).
inline bool collatesAsText(TFieldType type)
{
    return type == ftString || type == ftWideString || type == ftFixedChar || type == ftMemo || type == ftFmtMemo;
}

// Registers the collation on a SQLite connection; false when ICU offers no Chinese collator.
bool registerChineseCollation(sqlite3 *db);

} // namespace qiv::data
