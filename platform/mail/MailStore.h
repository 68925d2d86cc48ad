#pragma once

#include "platform/mail/EMailError.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <optional>
#include <utility>

class QDateTime;
class TSakMsg;

namespace qiv::data {
class SqlConnection;
}

namespace qiv::mail {

class PasswordBox;
struct ReceivedIdsSource;

// The folders of stored mail (MiniEMailData.Type).
enum MailFolder : int { mfOutbox = 0, mfSent = 1, mfInbox = 2, mfDeleted = 3, mfDrafts = 4 };

// Whether a send run takes the folder's messages (the outbox and the drafts). The others keep
// records of mail received, sent or deleted: those are never sent again or written over.
constexpr bool isOutgoingFolder(int folder) { return folder == mfOutbox || folder == mfDrafts; }

// How an account talks to its servers.
enum MailSecurity : int {
    msTlsRequired = 0, // implicit TLS on 465/995/993, else STARTTLS; a server without TLS is refused
    msPlainAllowed = 1, // STARTTLS when offered, else plain text
};

// One account of the current person in memory, with the password it works with this session.
struct TAccountMsg
{
    QString MailMark;
    QString UEmail;
    QString AccountName;
    QString AccountPswd;
    int ReceiveType = 0;
    QString ReceiveServ;
    QString SmtpServ;
    int Security = msTlsRequired;
    // Trusted besides the system's authorities: a CA file and server certificates by fingerprint.
    QString CaFile;
    QStringList TrustedCerts;
    // A remembered password that this computer's key cannot open (sealed on another computer, or
    // the key file was lost): the account is not tried until the password is typed again.
    bool PasswordLost = false;
    // The password was remembered or typed for other servers, ports, user name or security than
    // the account has now (or remembered by an older program, which kept no place): it is not
    // given out, and the user is asked for it again.
    bool PlaceChanged = false;
};

// What the account wizard collects and the property dialog edits: an account without its mark.
struct MailAccountSettings
{
    QString DisplayName;
    QString UEmail;
    QString AccountName;
    QString Password;
    bool RememberPswd = true;
    int ReceiveType = 0;
    QString ReceiveServ;
    QString SmtpServ;
    int Security = msTlsRequired;
    QString CaFile;
    QStringList TrustedCerts;
    // Read back only: the remembered password could not be opened here, or was given for another
    // place (see TAccountMsg).
    bool PasswordLost = false;
    bool PlaceChanged = false;
    // Read back only: the version of the account's stored rows when they were read (a digest of
    // them), which updateAccount writes over only; empty: over whatever is stored.
    QByteArray StoredVersion;
};

// Where an account's password goes: its receiving protocol and server, its SMTP server (each with
// its port as written), its user name, and its security with what it trusts besides the system's
// authorities. A password is kept together with it (PasswordBox, SessionPasswords) and given out
// only while the account still has the same.
QByteArray passwordPlace(const MailAccountSettings &settings);
QByteArray passwordPlace(const TAccountMsg &account);

// A message of a send run and what became of it. InnerID is the stored row it was read from (-1
// for a message composed now); Folder that row's folder.
struct SendOutcome
{
    int InnerID = -1;
    int Folder = mfDrafts;
    TSakMsg *Msg = nullptr;
    bool Sent = false;
    // The row's blob as the run read it: the row is written over or deleted only while it holds
    // that (empty: whatever it holds).
    QByteArray Stored;
};

// A stored row read back with its message, or listed without it (Msg nullptr: a send run with a
// place to store reads it when it sends it). Mark is the row's sending account.
struct StoredMail
{
    int InnerID = -1;
    int Folder = mfInbox;
    std::unique_ptr<TSakMsg> Msg;
    QString Mark;
    // The blob the message was read from (empty while it is not read).
    QByteArray Stored;
};

// A stored row as its window reads it: the row's folder, the blob as it is stored (what a later
// store over the row is conditional on) and the message made from it; Msg is nullptr and Error
// says why when the row could not be read.
struct LoadedMail
{
    int InnerID = -1;
    int Folder = -1;
    QByteArray Stored;
    std::shared_ptr<TSakMsg> Msg;
    QString Error;
};

// Raised by MailStore::updateMessage when the row is no longer there (deleted, or sent by a send
// run, since it was read); nothing was written.
class EMailGone : public EMailError
{
public:
    using EMailError::EMailError;
};

// One row of a folder as the message list shows it: its columns only. The body and the stored
// message are read for the one row previewed or opened (MailStore::body, MailLoad).
struct MailRow
{
    int InnerID = -1;
    QString Mark;
    int Type = mfInbox;
    bool HaveAttach = false;
    int PRI = 2;
    QString ReceiveMan;
    QString Subject;
    QString ReceiveTime;
    QString SendMan;
    QString SendTime;
    // The row's number of changes when it was listed (MiniEMailVersion): a delete of the row
    // goes only while it is still that.
    qint64 Version = 0;
};

// The body of a row (the column Text) as far as it was read, and the length of the whole in
// characters.
struct MailBody
{
    QString Text;
    qint64 Length = 0;
};

// The next free mark for M: M itself when the person has no account marked M, else M followed by
// one more than the largest number that follows M in the marks given (those that begin with M); a
// tail that is no number counts 0, so the first duplicate gets "1".
QString nextMailMark(const QString &mark, bool markTaken, const QStringList &marksBeginningWithIt);

// The mail tables of one person. Every value is bound; writes that belong together (the outcome of
// a send run and the removal of the drafts it sent) run in one transaction.
class MailStore
{
public:
    // box seals remembered passwords; without it passwords are never stored.
    MailStore(data::SqlConnection &connection, int uid, const PasswordBox *box);

    int uid() const { return m_uid; }
    data::SqlConnection &connection() const { return m_connection; }

    QString uniqueMailMark(const QString &mark);
    bool markTaken(const QString &mark);
    // The display name of the person's first account, empty without accounts.
    QString firstDisplayName();
    // Stores the account under a unique mark and returns its record with the typed password (also
    // when it is not remembered, so that it works for the rest of the session).
    TAccountMsg addAccount(const MailAccountSettings &account);
    QList<TAccountMsg> accounts();
    // The person's marks in the order of the account list.
    QStringList accountMarks();
    // The stored settings of the account, with its password when it was remembered or typed during
    // this session; false when the person has no account of that mark.
    bool readAccount(const QString &mark, MailAccountSettings &settings);
    // Stores the edited account under newMark (its mark may change). A remembered password is sealed;
    // one not remembered is removed from the database and kept for the rest of the session. Raises EMailError when another account of the person already has
    // newMark or the account is gone, and EMailChanged, writing nothing, when the account's rows
    // are no longer settings.StoredVersion (another program stored it since it was read). The
    // version of the rows as stored now.
    QByteArray updateAccount(const QString &mark, const QString &newMark, const MailAccountSettings &settings);
    // Deletes the account's settings (its mail stays). With readVersion (its StoredVersion when it
    // was read) only while it is still that: else EMailChanged, deleting nothing, with the version
    // stored now.
    void deleteAccount(const QString &mark, const QByteArray &readVersion = QByteArray());
    // The account as stored now, with its password where it may be given out; false when the
    // person has no account of that mark.
    bool readRecord(const QString &mark, TAccountMsg &record);
    // The password the user typed for the account as it is stored now: remembered, it is sealed
    // for the account's present place, else kept for the session. The account as readRecord gives it.
    TAccountMsg confirmPassword(const QString &mark, const QString &password);
    // Trusts a server certificate (its SHA-256 fingerprint) for the account from now on; a password
    // the account has now is sealed again for what it trusts.
    void trustCertificate(const QString &mark, const QString &fingerprint);

    // One transaction: a row per new message (Sent in mfSent, else mfOutbox), an outbox row that
    // was sent now moves to mfSent with the message as it went out (its Date, raw text), and the
    // draft rows of the run are deleted. A row another program changed or moved since the run read
    // it (see SendOutcome::Stored) is left as that program stored it: what went out of it is
    // recorded as a new row of mfSent, and a draft stays. The subjects of the rows so left.
    QStringList storeSendOutcome(const QList<SendOutcome> &outcomes);
    // One transaction: a row per message in the inbox, for the account mark, with its server id
    // recorded (see ReceivedIds); a message whose id the account has already is skipped. The
    // number of messages stored.
    int storeReceived(const QList<TSakMsg *> &messages, const QString &mark);
    // The server ids of the messages the account has received, also of those deleted since, so
    // that a message left on the server is not stored twice.
    QSet<QString> knownUidls(const QString &mark);
    // Where a receive run on a thread of its own reads the same ids.
    ReceivedIdsSource receivedIdsSource() const;
    // The rows of the outbox and the drafts with their messages, oldest first.
    std::vector<StoredMail> outgoing();
    // The same rows without their messages: listing them costs nothing of their size.
    std::vector<StoredMail> outgoingRows();
    std::unique_ptr<TSakMsg> message(int innerId);
    // The row's folder, stored blob and message (see LoadedMail); never throws.
    LoadedMail load(int innerId);
    // The folder of the person's row, -1 when there is none.
    int folderOf(int innerId);
    // The person's rows of one folder, in the order they were stored; SendTime as shownSendTime
    // gives it. Neither the bodies nor the stored messages are read.
    QList<MailRow> folderRows(int folder);
    // The row's body: no more than its first most characters (all of it when most is negative),
    // so that a preview of a body of megabytes reads what it shows. Empty for a row that is gone.
    MailBody body(int innerId, qint64 most = -1);
    // The length of the body of lines as body() gives it once stored: characters (a pair of
    // surrogates is one) with each line's end, so that every window names one length for a body.
    static qint64 bodyLength(const QStringList &lines);
    // A message's Date header as the message list shows it: local date and time written as
    // ReceiveTime is, or the header as it stands when it is no date.
    static QString shownSendTime(const QString &dateHeader);

    // A new draft (mfDrafts) from the message; its id. stored, when given, receives the blob written.
    int insertDraft(TSakMsg &msg, QByteArray *stored = nullptr);
    // The row's message and the columns shown from it; its folder and times stay. Only a row of
    // the outbox or the drafts is written over: for any other row (a record of mail received, sent
    // or deleted) EMailError is raised and the row stays as it was, for a row gone EMailGone. readCondition,
    // when given, is the condition over the column MailData that the row still holds what the
    // caller read (with its values); a row that no longer does raises EMailChanged. stored, when
    // given, receives the blob written.
    void updateMessage(int innerId, TSakMsg &msg, const QString &readCondition = QString(),
                       const QVariantList &readValues = {}, QByteArray *stored = nullptr);
    // The condition over MailData, for updateMessage, that the row still holds read (a blob as
    // it was read or stored, empty for none), its value appended to values: on PostgreSQL the
    // blob's SHA-256 is compared, not the blob, which its driver would send as text some eight
    // times its size.
    QString storedCondition(const QByteArray &read, QVariantList &values) const;
    void moveToDeleted(const QList<int> &innerIds);
    // Deletes the person's rows for good, as listed (folderRows): only those still in the folder
    // they were listed in (their Type), so that a draft another program sent or moved meanwhile
    // stays, and only while each is still the version listed. A row another program changed since
    // raises EMailChanged, deleting nothing; its stored lists the changed rows' versions now
    // ("InnerID=Version", one a line), what a delete over them lists (listedAgain).
    void deleteRows(const QList<MailRow> &listed);
    // listed with the versions of the rows a refused delete named (EMailChanged::stored).
    static QList<MailRow> listedAgain(QList<MailRow> listed, const QByteArray &versionsNow);

private:
    // Whether the account's password is stored (sealed): only when remembered and a box seals it.
    bool remembers(const MailAccountSettings &settings) const;
    // The key of the database among the session's typed passwords (SessionPasswords).
    QString databaseKey() const;
    // Keeps a password typed for an account that does not remember it for the rest of the session.
    void keepForSession(const QString &mark, const MailAccountSettings &settings);
    // The account's row of MiniEMailUserSecret: the sealed password when remembered, the security
    // and what the account trusts. keptSeal, when given, is stored instead of sealing the password.
    void insertSecret(const QString &mark, const MailAccountSettings &settings, const QString &keptSeal = QString());
    // Takes the account's row for the transaction under way, so that every store of it waits for
    // the others (PostgreSQL's row lock, SQLite's write lock); false when there is none.
    bool holdAccount(const QString &mark);
    // The version of the account's rows as stored now (see MailAccountSettings::StoredVersion);
    // empty when there is no such account.
    QByteArray storedVersion(const QString &mark);
    // The person's accounts (mark and settings, passwords opened) that also meet condition, an SQL
    // text beginning " AND " over the columns of u (MiniEMailUser) with values bound to it.
    QList<std::pair<QString, MailAccountSettings>> readAccounts(const QString &condition, const QVariantList &values);
    // Moves a row of the outbox that went out now to the sent folder with the message as it was
    // sent, while the row holds read (any blob when read is empty); false when it did not.
    bool markSent(int innerId, TSakMsg &msg, const QByteArray &read);
    // The new row's InnerID; written, when given, receives the blob stored.
    int insertRow(TSakMsg &msg, const QString &mark, int folder, bool stamped, QByteArray *written = nullptr);
    // How a row's blob reaches the database. PostgreSQL takes it in pieces sent before the
    // statement, whose MailData joins them (bound whole, its driver would make some eight times it
    // of text). SQLite binds it whole where the caller keeps it (held); else it is never held whole
    // (for a message of many small parts the stored form and the database's copy of it are each
    // three times the message) but written into the row's pages after the statement, whose
    // MailData is zeros of its size.
    enum class MailDataRoad { Bound, InPlace, InPieces };
    MailDataRoad mailDataRoad(bool held) const;
    static QString mailDataMark(MailDataRoad road);
    // The value bound to the statement's MailData, none for pieces.
    static void bindMailData(QVariantList &values, MailDataRoad road, const TSakMsg &msg, const QByteArray &blob);
    // Before the statement: the pieces sent, of held when given. After it: the blob written in
    // place, the pieces gone.
    void beforeMailData(MailDataRoad road, const TSakMsg &msg, const QByteArray *held = nullptr);
    void afterMailData(MailDataRoad road, int innerId, const TSakMsg &msg);
    // What the statement that writes over or deletes the row a send run read adds to its
    // condition that the row still holds read (nothing for an empty read), its value appended to
    // values; none when the row was found here to hold something else. SQLite compares the row's
    // blob here, a slice at a time, under the transaction's hold on the database: in the statement
    // it would load the row's blob whole beside the one read. PostgreSQL compares digests in the
    // statement, which sees the row as it is when it writes.
    std::optional<QString> asReadClause(int innerId, const QByteArray &read, QVariantList &values);
    // The condition that a row holds the blob read, and its value: on PostgreSQL the blob's
    // SHA-256, since the driver would send the blob itself as text some eight times its size.
    QString readBlobCondition() const;
    QVariant readBlobValue(const QByteArray &read) const;
    // A row's blob, read without a second copy beside it (data::readBlob), and its folder; none
    // when the row is not the person's or holds no blob.
    std::optional<QByteArray> storedForm(int innerId, int *folder);
    QString currentTime() const;
    static QString localTimeText(const QDateTime &when);

    data::SqlConnection &m_connection;
    int m_uid = 0;
    const PasswordBox *m_box = nullptr;
};

} // namespace qiv::mail
