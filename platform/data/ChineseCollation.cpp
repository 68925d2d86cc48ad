#include "platform/data/ChineseCollation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <cstring>

namespace qiv::data {

namespace {

int compareChineseText(void *collator, int lengthA, const void *a, int lengthB, const void *b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator *>(collator), static_cast<const char *>(a),
                                                lengthA, static_cast<const char *>(b), lengthB, &status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL)
        return r == UCOL_LESS ? -1 : 1;
    // Equal to the collator (or not comparable by it): the bytes decide.
    const int common = lengthA < lengthB ? lengthA : lengthB;
    const int c = common > 0 ? std::memcmp(a, b, std::size_t(common)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

void closeCollator(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
}

} // namespace

bool registerChineseCollation(sqlite3 *db)
{
    if (!db)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // One collator per connection: a connection is used by one thread at a time, a collator too.
    UCollator *collator = ucol_open("zh", &status);
    if (U_FAILURE(status) || !collator)
        return false;
    const QByteArray name = kChineseCollation.toUtf8();
    // On failure SQLite calls closeCollator itself.
    return sqlite3_create_collation_v2(db, name.constData(), SQLITE_UTF8, collator, compareChineseText,
                                       closeCollator)
           == SQLITE_OK;
}

} // namespace qiv::data
