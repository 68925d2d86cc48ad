#include "platform/mail/MailStore.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/PgBlobPieces.h"
#include "platform/data/ReadBlob.h"
#include "platform/data/SqliteBlobOutput.h"
#include "platform/data/TransactionGuard.h"
#include "platform/mail/EMailError.h"
#include "platform/mail/MailData.h"
#include "platform/mail/PasswordBox.h"
#include "platform/mail/ReceivedIds.h"
#include "platform/mail/SessionPasswords.h"
#include "platform/mail/TSakMsg.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/Exception.h"
#include "platform/text/LookAlikeNames.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtSql/QSqlRecord>

namespace qiv::mail {

namespace {

// The name the account's mail goes out under, which the recipients' lists show: never one that
// shows as another (a direction override, a zero-width space) or breaks over lines.
void refuseDisplayName(const QString &name)
{
    if (const QString problem = qiv::text::invisibleCharacterProblem(QStringLiteral("显示姓名"), name); !problem.isEmpty())
        throw EMailError(problem);
}

QString accountGone(const QString &mark)
{
    return QStringLiteral("邮件帐户\"%1\"已经不存在。").arg(mark);
}

// The columns of an account as stored, MiniEMailUser's and MiniEMailUserSecret's, for the person
// (bound first) and the condition after it.
QString accountSelect(const QString &condition)
{
    return QStringLiteral("SELECT u.MailMark, u.DisplayName, u.UEmail, u.AccountName, u.RememberPswd, u.ReceiveType, "
                          "u.ReceiveServ, u.SmtpServ, s.AccountSecret, s.Security, s.CaFile, s.TrustedCerts FROM MiniEMailUser u "
                          "LEFT JOIN MiniEMailUserSecret s ON s.UID = u.UID AND s.MailMark = u.MailMark WHERE u.UID = ?")
           + condition + QStringLiteral(" ORDER BY u.MailMark");
}

// The version of the account on the query's row: a digest of every column as stored (the
// password sealed), so that any change another program stores shows.
QByteArray rowVersion(const QSqlQuery &query)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const int columns = query.record().count();
    for (int i = 0; i < columns; ++i) {
        const QVariant value = query.value(i);
        const QByteArray text = value.toString().toUtf8();
        digest.addData(value.isNull() ? QByteArray("-") : QByteArray::number(text.size()) + ':' + text);
    }
    return digest.result().toHex();
}

QString escapeLike(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString bodyText(const TSakMsg &msg)
{
    QString text;
    for (const QString &line : msg.Text)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Outside text as its column keeps it (a NUL included, see storedText), and back.
QString kept(const data::SqlConnection &connection, const QString &text)
{
    return data::storedText(text, connection.driver());
}

QString readBack(const data::SqlConnection &connection, const QVariant &stored)
{
    return data::readStoredText(stored.toString(), connection.driver());
}

QByteArray blobOf(const TSakMsg &msg)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteMailData(buffer, msg);
    return buffer.data();
}

std::unique_ptr<TSakMsg> messageOf(const QByteArray &blob)
{
    auto msg = std::make_unique<TSakMsg>();
    QBuffer buffer;
    buffer.setData(blob);
    buffer.open(QIODevice::ReadOnly);
    ReadMailData(buffer, msg.get());
    return msg;
}

QString idList(const QList<int> &ids, QVariantList &values)
{
    QStringList marks;
    for (int id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    return marks.join(QLatin1Char(','));
}

// The account as the mail windows work with it, with the password it has this session.
TAccountMsg recordOf(const QString &mark, const MailAccountSettings &settings)
{
    TAccountMsg record;
    record.MailMark = mark;
    record.UEmail = settings.UEmail;
    record.AccountName = settings.AccountName;
    record.AccountPswd = settings.Password;
    record.ReceiveType = settings.ReceiveType;
    record.ReceiveServ = settings.ReceiveServ;
    record.SmtpServ = settings.SmtpServ;
    record.Security = settings.Security;
    record.CaFile = settings.CaFile;
    record.TrustedCerts = settings.TrustedCerts;
    record.PasswordLost = settings.PasswordLost;
    record.PlaceChanged = settings.PlaceChanged;
    return record;
}

QByteArray placeOf(int receiveType, const QString &receiveServ, const QString &smtpServ, const QString &accountName,
                   int security, const QString &caFile, const QStringList &trustedCerts)
{
    // One field a line; a field's own line breaks are escaped, so no two places read the same.
    QStringList fields{QString::number(receiveType), receiveServ.trimmed(), smtpServ.trimmed(), accountName,
                       QString::number(security), caFile.trimmed()};
    fields << trustedCerts;
    for (QString &field : fields)
        field.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QStringLiteral("mail-password-place-1\n").toUtf8() + fields.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

QByteArray passwordPlace(const MailAccountSettings &settings)
{
    return placeOf(settings.ReceiveType, settings.ReceiveServ, settings.SmtpServ, settings.AccountName, settings.Security,
                   settings.CaFile, settings.TrustedCerts);
}

QByteArray passwordPlace(const TAccountMsg &account)
{
    return placeOf(account.ReceiveType, account.ReceiveServ, account.SmtpServ, account.AccountName, account.Security,
                   account.CaFile, account.TrustedCerts);
}

QString nextMailMark(const QString &mark, bool markTaken, const QStringList &marksBeginningWithIt)
{
    if (!markTaken)
        return mark;
    qint64 largest = 0;
    for (const QString &m : marksBeginningWithIt) {
        if (!m.startsWith(mark))
            continue;
        bool ok = false;
        const qint64 n = m.mid(mark.size()).toLongLong(&ok);
        if (ok && n > largest)
            largest = n;
    }
    return mark + QString::number(largest > 0 ? largest + 1 : 1);
}

MailStore::MailStore(data::SqlConnection &connection, int uid, const PasswordBox *box)
    : m_connection(connection), m_uid(uid), m_box(box)
{
}

bool MailStore::markTaken(const QString &mark)
{
    return m_connection.scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailUser WHERE UID = ? AND MailMark = ?"),
                               {m_uid, mark}).toInt() > 0;
}

QString MailStore::uniqueMailMark(const QString &mark)
{
    if (!markTaken(mark))
        return mark;
    QStringList marks;
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT MailMark FROM MiniEMailUser WHERE UID = ? AND MailMark LIKE ? ESCAPE '\\'"),
        {m_uid, escapeLike(mark) + QLatin1Char('%')});
    while (query.next())
        marks << query.value(0).toString();
    return nextMailMark(mark, true, marks);
}

QString MailStore::firstDisplayName()
{
    QSqlQuery query = m_connection.exec(QStringLiteral("SELECT DisplayName FROM MiniEMailUser WHERE UID = ?"), {m_uid});
    return query.next() ? query.value(0).toString() : QString();
}

TAccountMsg MailStore::addAccount(const MailAccountSettings &account)
{
    refuseDisplayName(account.DisplayName);
    // The mark is chosen inside the transaction, so that another program's new account of the
    // same address gets another mark rather than this one failing (SQLite: one writer at a time;
    // PostgreSQL: the key refuses a second).
    data::TransactionGuard guard(m_connection);
    const QString mark = uniqueMailMark(account.UEmail.trimmed());
    m_connection.execCommand(
        QStringLiteral("INSERT INTO MiniEMailUser (UID, MailMark, DisplayName, UEmail, AccountName, AccountPswd, "
                       "RememberPswd, ReceiveType, ReceiveServ, SmtpServ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {m_uid, mark, account.DisplayName, account.UEmail, account.AccountName, QString(), remembers(account),
         account.ReceiveType, account.ReceiveServ, account.SmtpServ});
    insertSecret(mark, account);
    guard.commit();
    keepForSession(mark, account);
    return recordOf(mark, account);
}

QList<TAccountMsg> MailStore::accounts()
{
    QList<TAccountMsg> list;
    for (const auto &[mark, settings] : readAccounts(QString(), {}))
        list.append(recordOf(mark, settings));
    return list;
}

QStringList MailStore::accountMarks()
{
    QStringList marks;
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT MailMark FROM MiniEMailUser WHERE UID = ? ORDER BY MailMark"), {m_uid});
    while (query.next())
        marks << query.value(0).toString();
    return marks;
}

bool MailStore::readAccount(const QString &mark, MailAccountSettings &settings)
{
    const auto found = readAccounts(QStringLiteral(" AND u.MailMark = ?"), {mark});
    if (found.isEmpty())
        return false;
    settings = found.first().second;
    return true;
}

QByteArray MailStore::updateAccount(const QString &mark, const QString &newMark, const MailAccountSettings &settings)
{
    refuseDisplayName(settings.DisplayName);
    // Marks are the account's key: two accounts of one person never share one.
    if (newMark != mark && markTaken(newMark))
        throw EMailError(QStringLiteral("邮件帐户\"%1\"已经存在！").arg(newMark));
    data::TransactionGuard guard(m_connection);
    if (!holdAccount(mark))
        throw EMailError(accountGone(mark));
    // Held, the account is compared with what its editor read: nobody stores it in between.
    if (!settings.StoredVersion.isEmpty()) {
        const QByteArray now = storedVersion(mark);
        if (now != settings.StoredVersion)
            throw EMailChanged(QStringLiteral("邮件帐户\"%1\"在打开之后已被其他程序修改并保存，这里的修改没有保存。").arg(mark), now);
    }
    const int rows = m_connection.execCommand(
        QStringLiteral("UPDATE MiniEMailUser SET MailMark = ?, DisplayName = ?, UEmail = ?, AccountName = ?, AccountPswd = ?, "
                       "RememberPswd = ?, ReceiveType = ?, ReceiveServ = ?, SmtpServ = ? WHERE UID = ? AND MailMark = ?"),
        {newMark, settings.DisplayName, settings.UEmail, settings.AccountName, QString(), remembers(settings),
         settings.ReceiveType, settings.ReceiveServ, settings.SmtpServ, m_uid, mark});
    if (rows != 1)
        throw EMailError(accountGone(mark));
    // A remembered password this computer cannot open, or one sealed for another place, stays
    // sealed as it was until one is typed: the account is still not tried with it, rather than
    // tried with an empty password.
    QString keptSeal;
    if (remembers(settings) && (settings.PasswordLost || settings.PlaceChanged) && settings.Password.isEmpty())
        keptSeal = m_connection
                       .scalar(QStringLiteral("SELECT AccountSecret FROM MiniEMailUserSecret WHERE UID = ? AND MailMark = ?"),
                               {m_uid, mark})
                       .toString();
    m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailUserSecret WHERE UID = ? AND MailMark = ?"), {m_uid, mark});
    insertSecret(newMark, settings, keptSeal);
    ReceivedIds(m_connection, m_uid).rename(mark, newMark);
    const QByteArray stored = storedVersion(newMark);
    guard.commit();
    SessionPasswords::forget(databaseKey(), m_uid, mark);
    keepForSession(newMark, settings);
    return stored;
}

bool MailStore::holdAccount(const QString &mark)
{
    return m_connection.execCommand(QStringLiteral("UPDATE MiniEMailUser SET MailMark = MailMark WHERE UID = ? AND MailMark = ?"),
                                    {m_uid, mark})
           == 1;
}

QByteArray MailStore::storedVersion(const QString &mark)
{
    QSqlQuery query = m_connection.exec(accountSelect(QStringLiteral(" AND u.MailMark = ?")), {m_uid, mark});
    return query.next() ? rowVersion(query) : QByteArray();
}

QString MailStore::databaseKey() const
{
    return m_connection.target().key();
}

void MailStore::keepForSession(const QString &mark, const MailAccountSettings &settings)
{
    // A password not remembered works until the program ends; a remembered one is opened from its seal.
    SessionPasswords::keep(databaseKey(), m_uid, mark, remembers(settings) ? QString() : settings.Password,
                           passwordPlace(settings));
}

bool MailStore::remembers(const MailAccountSettings &settings) const
{
    return settings.RememberPswd && m_box;
}

void MailStore::insertSecret(const QString &mark, const MailAccountSettings &settings, const QString &keptSeal)
{
    // The password is never written in clear: remembered, it goes sealed into AccountSecret.
    const QString sealed = !keptSeal.isEmpty()                                   ? keptSeal
                           : remembers(settings) && !settings.Password.isEmpty() ? m_box->seal(settings.Password, passwordPlace(settings))
                                                                                 : QString();
    m_connection.execCommand(
        QStringLiteral("INSERT INTO MiniEMailUserSecret (UID, MailMark, AccountSecret, Security, CaFile, TrustedCerts) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {m_uid, mark, sealed, settings.Security, settings.CaFile, settings.TrustedCerts.join(QLatin1Char('\n'))});
}

QList<std::pair<QString, MailAccountSettings>> MailStore::readAccounts(const QString &condition, const QVariantList &values)
{
    QVariantList bound{m_uid};
    bound << values;
    QSqlQuery query = m_connection.exec(accountSelect(condition), bound);
    QList<std::pair<QString, MailAccountSettings>> list;
    while (query.next()) {
        MailAccountSettings settings;
        settings.StoredVersion = rowVersion(query);
        settings.DisplayName = query.value(1).toString();
        settings.UEmail = query.value(2).toString();
        settings.AccountName = query.value(3).toString();
        settings.RememberPswd = query.value(4).toBool();
        settings.ReceiveType = query.value(5).toInt();
        settings.ReceiveServ = query.value(6).toString();
        settings.SmtpServ = query.value(7).toString();
        settings.Security = query.value(9).toInt();
        settings.CaFile = query.value(10).toString();
        settings.TrustedCerts = query.value(11).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Any member may change these columns: the password opens only for the place it was given for.
        const QByteArray place = passwordPlace(settings);
        const QString sealed = query.value(8).toString();
        if (remembers(settings)) {
            if (!sealed.isEmpty()) {
                const PasswordBox::Opened opened = m_box->open(sealed, place);
                settings.Password = opened.password;
                settings.PasswordLost = opened.state == PasswordBox::Opened::Unreadable;
                settings.PlaceChanged = opened.state == PasswordBox::Opened::OtherPlace;
            }
        } else {
            settings.Password =
                SessionPasswords::of(databaseKey(), m_uid, query.value(0).toString(), place, &settings.PlaceChanged);
        }
        list.append({query.value(0).toString(), settings});
    }
    return list;
}

void MailStore::deleteAccount(const QString &mark, const QByteArray &readVersion)
{
    // The account's mail and the ids of what it received stay: added again, it fetches nothing twice.
    data::TransactionGuard guard(m_connection);
    // Held, the account is compared with what was read, as updateAccount compares it.
    if (!readVersion.isEmpty() && holdAccount(mark)) {
        const QByteArray now = storedVersion(mark);
        if (now != readVersion)
            throw EMailChanged(QStringLiteral("邮件帐户\"%1\"在读出之后已被其他程序修改并保存，没有删除。").arg(mark), now);
    }
    m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailUser WHERE UID = ? AND MailMark = ?"), {m_uid, mark});
    m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailUserSecret WHERE UID = ? AND MailMark = ?"), {m_uid, mark});
    guard.commit();
    SessionPasswords::forget(databaseKey(), m_uid, mark);
}

void MailStore::trustCertificate(const QString &mark, const QString &fingerprint)
{
    // Held while it is read and written, so that a store of the account's editor meanwhile is
    // neither lost nor loses this.
    data::TransactionGuard guard(m_connection);
    MailAccountSettings settings;
    if (!holdAccount(mark) || !readAccount(mark, settings))
        throw EMailError(accountGone(mark));
    if (settings.TrustedCerts.contains(fingerprint, Qt::CaseInsensitive))
        return;
    settings.TrustedCerts.append(fingerprint);
    // What the account trusts is part of the password's place: a password it has now is sealed
    // again with it; one it has not stays as it was, and is asked for.
    const QString keptSeal =
        m_connection
            .scalar(QStringLiteral("SELECT AccountSecret FROM MiniEMailUserSecret WHERE UID = ? AND MailMark = ?"), {m_uid, mark})
            .toString();
    m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailUserSecret WHERE UID = ? AND MailMark = ?"), {m_uid, mark});
    insertSecret(mark, settings, settings.Password.isEmpty() ? keptSeal : QString());
    guard.commit();
    if (!settings.Password.isEmpty())
        keepForSession(mark, settings);
}

bool MailStore::readRecord(const QString &mark, TAccountMsg &record)
{
    MailAccountSettings settings;
    if (!readAccount(mark, settings))
        return false;
    record = recordOf(mark, settings);
    return true;
}

TAccountMsg MailStore::confirmPassword(const QString &mark, const QString &password)
{
    // Held while it is read and written, as trustCertificate holds it.
    data::TransactionGuard guard(m_connection);
    MailAccountSettings settings;
    if (!holdAccount(mark) || !readAccount(mark, settings))
        throw EMailError(accountGone(mark));
    settings.Password = password;
    settings.PasswordLost = false;
    settings.PlaceChanged = false;
    if (remembers(settings)) {
        m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailUserSecret WHERE UID = ? AND MailMark = ?"),
                                 {m_uid, mark});
        insertSecret(mark, settings);
    }
    guard.commit();
    keepForSession(mark, settings);
    return recordOf(mark, settings);
}

QString MailStore::currentTime() const
{
    return localTimeText(QDateTime::currentDateTime());
}

QString MailStore::localTimeText(const QDateTime &when)
{
    // The system's short date and long time, as its DateTimeToStr and StrToDateTime read them.
    const QDateTime local = when.toLocalTime();
    return text::formatDateTime(QStringLiteral("ddddd tt"), local.date(), local.time());
}

qint64 MailStore::bodyLength(const QStringList &lines)
{
    // As bodyText stores it and the database counts it: "\r\n" after each line, characters not
    // UTF-16 units.
    qint64 length = 0;
    for (const QString &line : lines) {
        length += line.size() + 2;
        for (const QChar c : line)
            if (c.isLowSurrogate())
                --length;
    }
    return length;
}

QString MailStore::shownSendTime(const QString &dateHeader)
{
    // SendTime keeps the message's Date header as it came; the list shows it as it shows
    // ReceiveTime, in local time. A header that cannot be read is shown as it stands.
    const QDateTime when = QDateTime::fromString(dateHeader.trimmed(), Qt::RFC2822Date);
    return when.isValid() ? localTimeText(when) : dateHeader;
}

int MailStore::insertRow(TSakMsg &msg, const QString &mark, int folder, bool stamped, QByteArray *written)
{
    const MailDataRoad road = mailDataRoad(written != nullptr);
    const QByteArray blob = written ? blobOf(msg) : QByteArray();
    data::TransactionGuard guard(m_connection);
    beforeMailData(road, msg, written ? &blob : nullptr);
    // HaveAttach is bound as a boolean: SQLite stores it as 1 or 0, PostgreSQL refuses an integer
    // for its boolean column.
    const data::SqlConnection &c = m_connection;
    QVariantList values{m_uid, mark, folder, !msg.Attachments.isEmpty(), int(msg.Priority), kept(c, msg.SendTo),
                        kept(c, msg.Subject), stamped ? currentTime() : QString(), kept(c, folder == mfDrafts ? mark : msg.From),
                        stamped ? kept(c, msg.Date) : QString(), kept(c, bodyText(msg))};
    bindMailData(values, road, msg, blob);
    const QSqlQuery query = m_connection.exec(
        QStringLiteral("INSERT INTO MiniEMailData (UID, Mark, Type, HaveAttach, PRI, ReceiveMan, Subject, ReceiveTime, "
                       "SendMan, SendTime, Text, MailData) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %1)")
            .arg(mailDataMark(road)),
        values);
    const int id = query.lastInsertId().toInt();
    afterMailData(road, id, msg);
    guard.commit();
    if (written)
        *written = blob;
    return id;
}

bool MailStore::markSent(int innerId, TSakMsg &msg, const QByteArray &read)
{
    msg.NewMailMsg = false;
    const MailDataRoad road = mailDataRoad(false);
    data::TransactionGuard guard(m_connection);
    beforeMailData(road, msg);
    const data::SqlConnection &c = m_connection;
    QVariantList values{int(mfSent),          !msg.Attachments.isEmpty(), int(msg.Priority), kept(c, msg.SendTo),
                        kept(c, msg.Subject), currentTime(),              kept(c, msg.From), kept(c, msg.Date),
                        kept(c, bodyText(msg))};
    bindMailData(values, road, msg, QByteArray());
    values << m_uid << innerId << int(mfOutbox);
    const std::optional<QString> asRead = asReadClause(innerId, read, values);
    const bool moved =
        asRead
        && m_connection.execCommand(
               QStringLiteral("UPDATE MiniEMailData SET Type = ?, HaveAttach = ?, PRI = ?, ReceiveMan = ?, Subject = ?, "
                              "ReceiveTime = ?, SendMan = ?, SendTime = ?, Text = ?, MailData = %1 WHERE UID = ? AND InnerID = ? "
                              "AND Type = ?")
                       .arg(mailDataMark(road))
                   + *asRead,
               values)
               == 1;
    // Pieces go whether they were taken or not.
    if (moved || road == MailDataRoad::InPieces)
        afterMailData(road, innerId, msg);
    guard.commit();
    return moved;
}

std::optional<QString> MailStore::asReadClause(int innerId, const QByteArray &read, QVariantList &values)
{
    if (read.isEmpty())
        return QString();
    if (m_connection.driver() == data::SqlDriver::SQLite) {
        if (!data::sqliteBlobHolds(m_connection, QStringLiteral("MiniEMailData"), QStringLiteral("MailData"), innerId, read))
            return std::nullopt;
        return QString();
    }
    values << readBlobValue(read);
    return QStringLiteral(" AND ") + readBlobCondition();
}

QString MailStore::readBlobCondition() const
{
    return m_connection.driver() == data::SqlDriver::PostgreSQL ? QStringLiteral("sha256(MailData) = ?") : QStringLiteral("MailData = ?");
}

QVariant MailStore::readBlobValue(const QByteArray &read) const
{
    if (m_connection.driver() == data::SqlDriver::PostgreSQL)
        return QCryptographicHash::hash(read, QCryptographicHash::Sha256);
    return read;
}

MailStore::MailDataRoad MailStore::mailDataRoad(bool held) const
{
    if (m_connection.driver() != data::SqlDriver::SQLite)
        return MailDataRoad::InPieces;
    return held ? MailDataRoad::Bound : MailDataRoad::InPlace;
}

QString MailStore::mailDataMark(MailDataRoad road)
{
    switch (road) {
    case MailDataRoad::InPlace:
        return QStringLiteral("zeroblob(?)");
    case MailDataRoad::InPieces:
        return data::PgBlobPieces::joined();
    case MailDataRoad::Bound:
        break;
    }
    return QStringLiteral("?");
}

void MailStore::bindMailData(QVariantList &values, MailDataRoad road, const TSakMsg &msg, const QByteArray &blob)
{
    if (road == MailDataRoad::InPlace)
        values << mailDataSize(msg);
    else if (road == MailDataRoad::Bound)
        values << blob;
}

void MailStore::beforeMailData(MailDataRoad road, const TSakMsg &msg, const QByteArray *held)
{
    if (road != MailDataRoad::InPieces)
        return;
    if (held)
        data::PgBlobPieces::write(m_connection, [held](QIODevice &out) { out.write(*held); });
    else
        data::PgBlobPieces::write(m_connection, [&msg](QIODevice &out) { WriteMailData(out, msg); });
}

void MailStore::afterMailData(MailDataRoad road, int innerId, const TSakMsg &msg)
{
    if (road == MailDataRoad::InPlace)
        data::SqliteBlobOutput::write(m_connection, QStringLiteral("MiniEMailData"), QStringLiteral("MailData"), innerId,
                                      [&msg](QIODevice &out) { WriteMailData(out, msg); });
    else if (road == MailDataRoad::InPieces)
        data::PgBlobPieces::clear(m_connection);
}

QStringList MailStore::storeSendOutcome(const QList<SendOutcome> &outcomes)
{
    data::TransactionGuard guard(m_connection);
    QStringList leftAsStored;
    for (const SendOutcome &o : outcomes) {
        if (o.InnerID >= 0 && o.Folder == mfDrafts) {
            // A draft goes with the run only as the run read it.
            QVariantList values{m_uid, int(mfDrafts), o.InnerID};
            const std::optional<QString> asRead = asReadClause(o.InnerID, o.Stored, values);
            if (!asRead
                || m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailData WHERE UID = ? AND Type = ? AND InnerID = ?") + *asRead,
                                            values)
                       == 0) {
                // Nothing of it went out: the draft as the other program stored it is all there is.
                if (!o.Sent)
                    continue;
                leftAsStored << o.Msg->Subject;
            }
        }
        if (o.InnerID >= 0 && o.Folder == mfOutbox) {
            // An outbox row has its row already: sent now, it moves to the sent folder with the
            // time it went out and the text that went out. Not sent, it waits as it is.
            if (!o.Sent || markSent(o.InnerID, *o.Msg, o.Stored))
                continue;
            leftAsStored << o.Msg->Subject;
        }
        o.Msg->NewMailMsg = false;
        insertRow(*o.Msg, o.Msg->AccountName, o.Sent ? mfSent : mfOutbox, true);
    }
    guard.commit();
    return leftAsStored;
}

int MailStore::storeReceived(const QList<TSakMsg *> &messages, const QString &mark)
{
    ReceivedIds ids(m_connection, m_uid);
    int stored = 0;
    data::TransactionGuard guard(m_connection);
    for (TSakMsg *msg : messages) {
        // The id is the claim: a message that another run of the person stored meanwhile is not
        // stored again.
        if (!ids.record(mark, msg->UIDL))
            continue;
        insertRow(*msg, mark, mfInbox, true);
        ++stored;
    }
    guard.commit();
    return stored;
}

QSet<QString> MailStore::knownUidls(const QString &mark)
{
    return ReceivedIds(m_connection, m_uid).of(mark);
}

ReceivedIdsSource MailStore::receivedIdsSource() const
{
    return {m_connection.target(), m_connection.sessionSettings(), m_uid};
}

std::vector<StoredMail> MailStore::outgoing()
{
    std::vector<StoredMail> rows;
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT InnerID, Type, MailData FROM MiniEMailData WHERE UID = ? AND (Type = ? OR Type = ?) "
                       "ORDER BY InnerID"),
        {m_uid, int(mfOutbox), int(mfDrafts)});
    while (query.next()) {
        StoredMail row;
        row.InnerID = query.value(0).toInt();
        row.Folder = query.value(1).toInt();
        row.Stored = query.value(2).toByteArray();
        row.Msg = messageOf(row.Stored);
        row.Msg->setObjectName(QString());
        row.Mark = row.Msg->AccountName;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<StoredMail> MailStore::outgoingRows()
{
    std::vector<StoredMail> rows;
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT InnerID, Type, Mark FROM MiniEMailData WHERE UID = ? AND (Type = ? OR Type = ?) ORDER BY InnerID"),
        {m_uid, int(mfOutbox), int(mfDrafts)});
    while (query.next()) {
        StoredMail row;
        row.InnerID = query.value(0).toInt();
        row.Folder = query.value(1).toInt();
        row.Mark = query.value(2).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::unique_ptr<TSakMsg> MailStore::message(int innerId)
{
    const std::optional<QByteArray> blob = storedForm(innerId, nullptr);
    if (!blob)
        return nullptr;
    return messageOf(*blob);
}

std::optional<QByteArray> MailStore::storedForm(int innerId, int *folder)
{
    // PostgreSQL reads the blob in slices: the row is held as it is meanwhile, under a share lock
    // for the transaction. SQLite reads it through one handle, which sees one version of it.
    const bool slices = m_connection.driver() == data::SqlDriver::PostgreSQL;
    std::optional<data::TransactionGuard> guard;
    if (slices)
        guard.emplace(m_connection);
    const QVariant type = m_connection.scalar(
        QStringLiteral("SELECT Type FROM MiniEMailData WHERE UID = ? AND InnerID = ?") + (slices ? QStringLiteral(" FOR SHARE") : QString()),
        {m_uid, innerId});
    if (type.isNull())
        return std::nullopt;
    if (folder)
        *folder = type.toInt();
    std::optional<QByteArray> blob =
        data::readBlob(m_connection, QStringLiteral("MiniEMailData"), QStringLiteral("MailData"), QStringLiteral("InnerID"), innerId);
    if (guard)
        guard->commit();
    return blob;
}

LoadedMail MailStore::load(int innerId)
{
    LoadedMail loaded;
    loaded.InnerID = innerId;
    try {
        std::optional<QByteArray> stored = storedForm(innerId, &loaded.Folder);
        if (!stored) {
            loaded.Error = QStringLiteral("这封邮件已不在邮箱中。");
            return loaded;
        }
        loaded.Stored = std::move(*stored);
        loaded.Msg = messageOf(loaded.Stored);
    } catch (const Exception &e) {
        loaded.Msg.reset();
        loaded.Error = e.Message;
    } catch (const std::exception &e) {
        loaded.Msg.reset();
        loaded.Error = QString::fromLocal8Bit(e.what());
    }
    return loaded;
}

int MailStore::folderOf(int innerId)
{
    const QVariant folder = m_connection.scalar(QStringLiteral("SELECT Type FROM MiniEMailData WHERE UID = ? AND InnerID = ?"),
                                                {m_uid, innerId});
    return folder.isNull() ? -1 : folder.toInt();
}

QList<MailRow> MailStore::folderRows(int folder)
{
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT d.InnerID, d.Mark, d.Type, d.HaveAttach, d.PRI, d.ReceiveMan, d.Subject, d.ReceiveTime, d.SendMan, "
                       "d.SendTime, v.RowVersion FROM MiniEMailData d LEFT JOIN MiniEMailVersion v ON v.InnerID = d.InnerID "
                       "WHERE d.UID = ? AND d.Type = ? ORDER BY d.InnerID"),
        {m_uid, folder});
    QList<MailRow> rows;
    while (query.next()) {
        MailRow row;
        row.InnerID = query.value(0).toInt();
        row.Mark = query.value(1).toString();
        row.Type = query.value(2).toInt();
        row.HaveAttach = query.value(3).toBool();
        row.PRI = query.value(4).isNull() ? 2 : query.value(4).toInt();
        row.ReceiveMan = readBack(m_connection, query.value(5));
        row.Subject = readBack(m_connection, query.value(6));
        row.ReceiveTime = query.value(7).toString();
        row.SendMan = readBack(m_connection, query.value(8));
        row.SendTime = shownSendTime(readBack(m_connection, query.value(9)));
        row.Version = query.value(10).toLongLong();
        rows.append(row);
    }
    return rows;
}

MailBody MailStore::body(int innerId, qint64 most)
{
    if (most < 0) {
        QSqlQuery query = m_connection.exec(QStringLiteral("SELECT Text FROM MiniEMailData WHERE UID = ? AND InnerID = ?"),
                                            {m_uid, innerId});
        MailBody body;
        if (query.next()) {
            body.Text = readBack(m_connection, query.value(0));
            // Counted as it was read: SQLite's length() stops at a NUL the text holds, and
            // PostgreSQL counts the stored form of one.
            body.Length = body.Text.size();
        }
        return body;
    }
    // The length, and the beginning of a body longer than a preview shows, are kept beside the row
    // (MiniEMailPreview, which the database derives from it): a preview of a body of megabytes
    // reads neither it nor the stored message after it. A shorter body is read from its row.
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT COALESCE(p.TextLength, length(d.Text)), CASE WHEN p.Preview IS NOT NULL AND length(p.Preview) >= ? "
                       "THEN substr(p.Preview, 1, ?) ELSE substr(d.Text, 1, ?) END FROM MiniEMailData d "
                       "LEFT JOIN MiniEMailPreview p ON p.InnerID = d.InnerID WHERE d.UID = ? AND d.InnerID = ?"),
        {most, most, most, m_uid, innerId});
    MailBody body;
    if (query.next()) {
        body.Length = query.value(0).toLongLong();
        body.Text = readBack(m_connection, query.value(1));
    }
    return body;
}

int MailStore::insertDraft(TSakMsg &msg, QByteArray *stored)
{
    msg.NewMailMsg = true;
    return insertRow(msg, msg.AccountName, mfDrafts, false, stored);
}

void MailStore::updateMessage(int innerId, TSakMsg &msg, const QString &readCondition, const QVariantList &readValues,
                              QByteArray *stored)
{
    msg.NewMailMsg = true;
    const MailDataRoad road = mailDataRoad(stored != nullptr);
    const QByteArray blob = stored ? blobOf(msg) : QByteArray();
    data::TransactionGuard guard(m_connection);
    beforeMailData(road, msg, stored ? &blob : nullptr);
    // The sender column takes the sending account: a received message written over would lose
    // who sent it.
    const data::SqlConnection &c = m_connection;
    QVariantList values{msg.AccountName, !msg.Attachments.isEmpty(), int(msg.Priority), kept(c, msg.SendTo),
                        kept(c, msg.Subject),     kept(c, msg.AccountName),   kept(c, bodyText(msg))};
    bindMailData(values, road, msg, blob);
    values << m_uid << innerId << int(mfOutbox) << int(mfDrafts);
    values += readValues;
    const QString read = readCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + readCondition;
    const int changed = m_connection.execCommand(
        QStringLiteral("UPDATE MiniEMailData SET Mark = ?, HaveAttach = ?, PRI = ?, ReceiveMan = ?, Subject = ?, "
                       "SendMan = ?, Text = ?, MailData = %1 WHERE UID = ? AND InnerID = ? AND (Type = ? OR Type = ?)")
                .arg(mailDataMark(road))
            + read,
        values);
    if (changed == 0) {
        QSqlQuery now = m_connection.exec(QStringLiteral("SELECT Type, MailData FROM MiniEMailData WHERE UID = ? AND InnerID = ?"),
                                          {m_uid, innerId});
        if (!now.next())
            throw EMailGone(QStringLiteral("这封邮件已不在邮箱中（已被删除或发出），不能改写。"));
        if (!read.isEmpty() && isOutgoingFolder(now.value(0).toInt()))
            throw EMailChanged(QStringLiteral("这封邮件在打开之后已被其他程序修改并保存，这里的修改没有保存。"),
                               now.value(1).toByteArray());
        throw EMailError(QStringLiteral("这封邮件不在发件箱或草稿中（是收到、已发送或已删除的邮件），不能改写。"));
    }
    afterMailData(road, innerId, msg);
    guard.commit();
    if (stored)
        *stored = blob;
}

QString MailStore::storedCondition(const QByteArray &read, QVariantList &values) const
{
    if (read.isEmpty())
        return QStringLiteral("(MailData IS NULL OR length(MailData) = 0)");
    values << readBlobValue(read);
    return readBlobCondition();
}

void MailStore::moveToDeleted(const QList<int> &innerIds)
{
    if (innerIds.isEmpty())
        return;
    QVariantList values{int(mfDeleted), m_uid};
    const QString ids = idList(innerIds, values);
    data::TransactionGuard guard(m_connection);
    m_connection.execCommand(QStringLiteral("UPDATE MiniEMailData SET Type = ? WHERE UID = ? AND InnerID IN (%1)").arg(ids),
                             values);
    guard.commit();
}

void MailStore::deleteRows(const QList<MailRow> &listed)
{
    if (listed.isEmpty())
        return;
    QHash<int, MailRow> chosen;
    for (const MailRow &row : listed)
        chosen.insert(row.InnerID, row);
    QVariantList values{m_uid};
    const QString ids = idList(chosen.keys(), values);
    data::TransactionGuard guard(m_connection);
    // Held first: a change another program makes to one of them meanwhile waits for the delete
    // (PostgreSQL's row locks; SQLite's transaction holds the whole file already).
    if (m_connection.driver() == data::SqlDriver::PostgreSQL)
        m_connection.exec(QStringLiteral("SELECT InnerID FROM MiniEMailData WHERE UID = ? AND InnerID IN (%1) FOR UPDATE").arg(ids), values);
    QVariantList going{m_uid};
    QStringList goingMarks;
    QStringList changed;
    QByteArray versionsNow;
    {
        QSqlQuery query = m_connection.exec(QStringLiteral("SELECT d.InnerID, d.Type, d.Subject, v.RowVersion FROM MiniEMailData d "
                                                           "LEFT JOIN MiniEMailVersion v ON v.InnerID = d.InnerID "
                                                           "WHERE d.UID = ? AND d.InnerID IN (%1)")
                                                .arg(ids),
                                            values);
        while (query.next()) {
            const MailRow &row = chosen[query.value(0).toInt()];
            // A row another program moved out of the folder it was chosen in stays where it is.
            if (query.value(1).toInt() != row.Type)
                continue;
            const qint64 version = query.value(3).toLongLong();
            if (version != row.Version) {
                changed << readBack(m_connection, query.value(2));
                versionsNow += QByteArray::number(row.InnerID) + '=' + QByteArray::number(version) + '\n';
                continue;
            }
            going << row.InnerID;
            goingMarks << QStringLiteral("?");
        }
    }
    if (!changed.isEmpty())
        throw EMailChanged(QStringLiteral("邮件“%1”在列出之后已被其他程序修改，没有删除。").arg(changed.join(QStringLiteral("”、“"))),
                           versionsNow);
    if (goingMarks.isEmpty())
        return;
    m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailData WHERE UID = ? AND InnerID IN (%1)").arg(goingMarks.join(QLatin1Char(','))),
                             going);
    guard.commit();
}

QList<MailRow> MailStore::listedAgain(QList<MailRow> listed, const QByteArray &versionsNow)
{
    QHash<int, qint64> now;
    for (const QByteArray &line : versionsNow.split('\n')) {
        const qsizetype at = line.indexOf('=');
        if (at > 0)
            now.insert(line.left(at).toInt(), line.mid(at + 1).toLongLong());
    }
    for (MailRow &row : listed)
        row.Version = now.value(row.InnerID, row.Version);
    return listed;
}

} // namespace qiv::mail
