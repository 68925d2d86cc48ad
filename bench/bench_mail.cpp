// The mail store on a platform database (SQLite) holding a large message: a body of 8,000,000
// characters beside a stored message of some 24 MB.
//  (a) Moving it to the deleted folder (and back) may take at most 1.4 times what sqlite3 takes to
//      change the same column of the same row there and back on a connection of its own: the store
//      adds nothing to what the database must do (it never writes the row's body or message itself).
//      Measured 1.04-1.12 (some 350 ms a move while other builds shared the machine: the database
//      writes the row anew, which is why the e-mail node moves rows off its window's thread).
//  (b) Its preview (the body's first 100,000 characters and the length of the whole) may take at
//      most 1.8 times what sqlite3 takes to read a body of 100,000 characters whole with its length:
//      the preview of a body of megabytes reads what it shows, not the body. Measured 1.35-1.40
//      (0.27-0.37 ms); read from the row itself, as before the length was kept, it took 18.5 ms.
// Both sides run on this thread, timed on its CPU clock in rounds (PeerComparison). Exits non-zero
// when a bound is missed.

#include "bench/PeerComparison.h"

#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"
#include "platform/mail/MailStore.h"
#include "platform/mail/TSakMsg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using qiv::mail::MailStore;

constexpr double kMoveBound = 1.4;
constexpr double kPreviewBound = 1.8;
constexpr int kBodyChars = 8000000;
constexpr int kShownChars = 100000;
constexpr int kMessageBytes = 24000000;

// The stored row's id: a received message with a body of chars characters and, when bytes is not
// 0, an attachment of that many bytes.
int storeMessage(MailStore &store, const QString &subject, int chars, int bytes)
{
    TSakMsg msg;
    msg.From = QStringLiteral("li@qiv.test");
    msg.SendTo = QStringLiteral("zhang@qiv.test");
    msg.Subject = subject;
    msg.UIDL = subject;
    msg.Text = {QStringLiteral("正文") + QString(chars - 4, QLatin1Char('x'))};
    if (bytes > 0)
        msg.Attachments = {TSakAttachment{QStringLiteral("大.bin"), {}, false, QByteArray(bytes, 'a'), {}}};
    store.storeReceived({&msg}, QStringLiteral("zhang@qiv.test"));
    for (const qiv::mail::MailRow &row : store.folderRows(qiv::mail::mfInbox))
        if (row.Subject == subject)
            return row.InnerID;
    throw std::runtime_error("the message was not stored");
}

// sqlite3 on a connection of its own: one prepared statement run to its end.
class Peer
{
public:
    explicit Peer(const QString &file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("sqlite3 cannot open the database");
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~Peer() { sqlite3_close(m_db); }

    // Runs sql with the integers bound; the columns of each row are read as the preview reads them.
    void run(const char *sql, std::initializer_list<sqlite3_int64> values)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        int i = 0;
        for (const sqlite3_int64 v : values)
            sqlite3_bind_int64(statement, ++i, v);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                m_read += sqlite3_column_bytes16(statement, c);
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

private:
    sqlite3 *m_db = nullptr;
    qint64 m_read = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aq.db"));
    qiv::data::ConnectionTarget target;
    target.driver = qiv::data::SqlDriver::SQLite;
    target.database = file;
    const std::shared_ptr<qiv::data::SqlConnection> connection = qiv::data::SqlConnection::acquire(target);
    qiv::core::ensurePlatformSchema(connection->database(), QStringLiteral("aq"));
    MailStore store(*connection, 1, nullptr);
    const int big = storeMessage(store, QStringLiteral("大邮件"), kBodyChars, kMessageBytes);
    const int shown = storeMessage(store, QStringLiteral("一屏"), kShownChars, 0);
    Peer peer(file);
    std::printf("a row of %d characters of body and %d bytes of message; %d characters shown\n", kBodyChars, kMessageBytes,
                kShownChars);

    qiv::bench::PeerComparison bench("sqlite3", 9);
    bench.add(
        "move a large row to the deleted folder and back",
        [&] {
            store.moveToDeleted({big});
            peer.run("UPDATE MiniEMailData SET Type = 2 WHERE InnerID = ?", {big});
        },
        [&] {
            peer.run("UPDATE MiniEMailData SET Type = 3 WHERE InnerID = ?", {big});
            peer.run("UPDATE MiniEMailData SET Type = 2 WHERE InnerID = ?", {big});
        },
        kMoveBound);
    bench.add(
        "preview of a large row",
        [&] {
            if (store.body(big, kShownChars).Text.size() != kShownChars)
                throw std::runtime_error("the preview is not what it shows");
        },
        [&] { peer.run("SELECT substr(Text, 1, ?), length(Text) FROM MiniEMailData WHERE InnerID = ?", {kShownChars, shown}); },
        kPreviewBound);
    return bench.run(argc, argv);
}
