/*
 * Replaces SQLite's substr() and substring() on one connection, so that text is cut by characters
 * across its whole stored length, NULs included. registerWholeTextFunctions binds both names to
 * substrFunction, which turns the SQL arguments into a zero-based start and a non-negative count,
 * then walks the text or slices the blob. Nothing is kept between calls.
 */
#include "platform/data/SqliteWholeText.h"

#include <sqlite3.h>

#include <initializer_list>

namespace qiv::data {

namespace {

using Byte = unsigned char;

// Past one UTF-8 character at z, never past end (a lead byte and its continuation bytes).
const Byte *nextCharacter(const Byte *z, const Byte *end)
{
    // Needs z < end, since one byte is taken before any test. A NUL or a stray continuation byte
    // is below 0xc0 and so counts as one character.
    if (*z++ >= 0xc0) {
        while (z < end && (*z & 0xc0) == 0x80)
            ++z;
    }
    return z;
}

sqlite3_int64 characterCount(const Byte *z, const Byte *end)
{
    sqlite3_int64 count = 0;
    for (; z < end; ++count)
        z = nextCharacter(z, end);
    return count;
}

// substr(X, Y [, Z]) by SQLite's own rules (characters of text, bytes of a blob; a negative Y counts
// from the end, a negative Z takes the characters before Y), over the whole value.
void substrFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Returning without setting a result gives SQL NULL.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL))
        return;
    const int type = sqlite3_value_type(argv[0]);
    sqlite3_int64 p1 = sqlite3_value_int(argv[1]);
    const Byte *z = nullptr;
    sqlite3_int64 length = 0;
    const Byte *end = nullptr;
    if (type == SQLITE_BLOB) {
        z = static_cast<const Byte *>(sqlite3_value_blob(argv[0]));
        length = sqlite3_value_bytes(argv[0]);
        if (!z)
            return;
        end = z + length;
    } else {
        // The text is fetched before its byte count, because fetching can convert the value and
        // change its size.
        z = sqlite3_value_text(argv[0]);
        if (!z)
            return;
        end = z + sqlite3_value_bytes(argv[0]);
        // Counting walks the whole text, so it is done just for a start measured from the end.
        if (p1 < 0)
            length = characterCount(z, end);
    }
    sqlite3_int64 p2 = 0;
    bool negativeP2 = false;
    if (argc == 3) {
        p2 = sqlite3_value_int(argv[2]);
        if (p2 < 0) {
            p2 = -p2;
            negativeP2 = true;
        }
    } else {
        p2 = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1);
    }
    // Worked on 'hello': substr(X, -3, 2) gives p1 = -3 + 5 = 2 and yields 'll'. A start before
    // the first character eats into the count: substr('abc', -5, 3) leaves p1 = -2, p2 = 1 and
    // yields 'a'. Start 0 stands before the first character, so it uses up one of the count.
    if (p1 < 0) {
        p1 += length;
        if (p1 < 0) {
            p2 += p1;
            if (p2 < 0)
                p2 = 0;
            p1 = 0;
        }
    } else if (p1 > 0) {
        --p1;
    } else if (p2 > 0) {
        --p2;
    }
    // The count runs backwards from the start: substr('hello', 4, -2) has p1 = 3, moves to 1 and
    // yields 'el'.
    if (negativeP2) {
        p1 -= p2;
        if (p1 < 0) {
            p2 += p1;
            p1 = 0;
        }
    }
    if (type != SQLITE_BLOB) {
        for (; z < end && p1 > 0; --p1)
            z = nextCharacter(z, end);
        const Byte *z2 = z;
        for (; z2 < end && p2 > 0; --p2)
            z2 = nextCharacter(z2, end);
        // z points into the argument's own storage, so SQLite must copy the bytes.
        sqlite3_result_text64(context, reinterpret_cast<const char *>(z), sqlite3_uint64(z2 - z), SQLITE_TRANSIENT,
                              SQLITE_UTF8);
        return;
    }
    if (p1 + p2 > length) {
        p2 = length - p1;
        if (p2 < 0)
            p2 = 0;
    }
    sqlite3_result_blob64(context, z + p1, sqlite3_uint64(p2), SQLITE_TRANSIENT);
}

} // namespace

bool registerWholeTextFunctions(sqlite3 *db)
{
    if (!db)
        return false;
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    bool ok = true;
    for (const char *name : {"substr", "substring"}) {
        // The call stands before "&& ok", so a refusal does not stop the remaining registrations.
        for (const int arguments : {2, 3})
            ok = sqlite3_create_function_v2(db, name, arguments, flags, nullptr, substrFunction, nullptr, nullptr, nullptr)
                    == SQLITE_OK
                && ok;
    }
    return ok;
}

} // namespace qiv::data
