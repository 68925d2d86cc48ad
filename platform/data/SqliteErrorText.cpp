/*
 * Maps SQLite result codes to messages for the user and falls back to SQLite's own text. The
 * connection overload collects code, errno and text and passes them to the other one, which tests
 * for used-up descriptors before it trusts a general "cannot open" or I/O code.
 */
#include "platform/data/SqliteErrorText.h"

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace qiv::data {

namespace {

QString limitReached() { return QStringLiteral("打开的文件已达系统允许的上限，请关闭不用的窗口和程序后再试"); }

} // namespace

// Tries a real open and closes it again. Only the process limit (EMFILE) and the system-wide limit
// (ENFILE) count; any other failure answers false.
bool descriptorsExhausted()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EMFILE || errno == ENFILE;
}

QString sqliteErrorText(int code, int systemError, const QString &text)
{
    if (systemError == EMFILE || systemError == ENFILE)
        return limitReached();
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
        // SQLite does not always keep the errno of a failed open; the limit is asked afresh.
        if (descriptorsExhausted())
            return limitReached();
        return QStringLiteral("无法打开数据库文件（文件或它所在的文件夹不存在，或没有访问权限）");
    case SQLITE_IOERR:
        if (systemError == ENOSPC)
            return QStringLiteral("磁盘已满，数据没有写入");
        if (descriptorsExhausted())
            return limitReached();
        return QStringLiteral("读写数据库文件时发生磁盘错误");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据没有写入");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，不能写入");
    case SQLITE_PERM:
        return QStringLiteral("没有访问数据库文件的权限");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_NOTADB:
        return QStringLiteral("文件不是数据库文件");
    case SQLITE_NOLFS:
        return QStringLiteral("文件系统不支持这么大的文件");
    case SQLITE_PROTOCOL:
        return QStringLiteral("数据库文件的锁出错");
    default:
        return text;
    }
}

// Call it right after the failure, since a later call on the connection may replace the stored
// error. A null connection gives an empty text.
QString sqliteErrorText(sqlite3 *db)
{
    if (!db)
        return QString();
    return sqliteErrorText(sqlite3_extended_errcode(db), sqlite3_system_errno(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace qiv::data
