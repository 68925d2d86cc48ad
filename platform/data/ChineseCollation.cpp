#include "platform/data/ChineseCollation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <cstring>

namespace qiv::data {

namespace {

// The collator of one connection, opened at its first comparison: opening it reads ICU's Chinese
// collation data (a megabyte and more of pages), which a connection that never sorts by pinyin,
// such as the start-up's, need not pay for. A connection is used by one thread at a time, so it is
// opened once without a lock.
struct LazyCollator
{
    UCollator *collator = nullptr;
    bool tried = false;

    UCollator *get()
    {
        if (!tried) {
            tried = true;
            UErrorCode status = U_ZERO_ERROR;
            collator = ucol_open("zh", &status);
            if (U_FAILURE(status) && collator) {
                ucol_close(collator);
                collator = nullptr;
            }
        }
        return collator;
    }
};

int compareChineseText(void *context, int lengthA, const void *a, int lengthB, const void *b)
{
    // Without ICU's data (it cannot be opened) the bytes decide, as they do between equals.
    if (UCollator *collator = static_cast<LazyCollator *>(context)->get()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(collator, static_cast<const char *>(a), lengthA,
                                                    static_cast<const char *>(b), lengthB, &status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL)
            return r == UCOL_LESS ? -1 : 1;
    }
    // Equal to the collator (or not comparable by it): the bytes decide.
    const int common = lengthA < lengthB ? lengthA : lengthB;
    const int c = common > 0 ? std::memcmp(a, b, std::size_t(common)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

void closeCollator(void *context)
{
    auto *lazy = static_cast<LazyCollator *>(context);
    if (lazy->collator)
        ucol_close(lazy->collator);
    delete lazy;
}

} // namespace

bool registerChineseCollation(sqlite3 *db)
{
    if (!db)
        return false;
    // One collator per connection: a connection is used by one thread at a time, a collator too.
    auto *collator = new LazyCollator;
    const QByteArray name = kChineseCollation.toUtf8();
    // On failure SQLite calls closeCollator itself.
    return sqlite3_create_collation_v2(db, name.constData(), SQLITE_UTF8, collator, compareChineseText,
                                       closeCollator)
           == SQLITE_OK;
}

} // namespace qiv::data
