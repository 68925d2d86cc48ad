#pragma once

#include "platform/mail/TSakAttachments.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A mail message as the e-mail node keeps it: the published properties below are the ones its
// stored blob carries, in the blob's order; the attachments, the header lines and the raw lines
// follow them in the blob (see MailData.h).
class TSakMsg : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(QString Date MEMBER Date)
    Q_PROPERTY(QString MessageId MEMBER MessageId)
    Q_PROPERTY(QString InReplyTo MEMBER InReplyTo)
    Q_PROPERTY(QString ReturnPath MEMBER ReturnPath)
    Q_PROPERTY(QString ContentType MEMBER ContentType)
    Q_PROPERTY(QString ContentTransferEncoding MEMBER ContentTransferEncoding)
    Q_PROPERTY(QString Sender MEMBER Sender)
    Q_PROPERTY(int SizeInBytes MEMBER SizeInBytes)
    Q_PROPERTY(QString UIDL MEMBER UIDL)
    Q_PROPERTY(QString UserName MEMBER UserName)
    Q_PROPERTY(QString From MEMBER From)
    Q_PROPERTY(QString ReplyTo MEMBER ReplyTo)
    Q_PROPERTY(QString SendTo MEMBER SendTo)
    Q_PROPERTY(QString CC MEMBER CC)
    Q_PROPERTY(QString BCC MEMBER BCC)
    Q_PROPERTY(QString Subject MEMBER Subject)
    Q_PROPERTY(QStringList Text MEMBER Text)
    Q_PROPERTY(QStringList ExtraHeaders MEMBER ExtraHeaders)
    Q_PROPERTY(TPriority Priority MEMBER Priority)
    Q_PROPERTY(QString CharSet MEMBER CharSet)
    Q_PROPERTY(bool ClearRawMailAfterParse MEMBER ClearRawMailAfterParse)
    Q_PROPERTY(TTextEncoding TextEncoding MEMBER TextEncoding)
    Q_PROPERTY(QString XMailer MEMBER XMailer)
    Q_PROPERTY(QString SendServ MEMBER SendServ)
    Q_PROPERTY(bool NewMailMsg MEMBER NewMailMsg)
    Q_PROPERTY(QString AccountName MEMBER AccountName)

public:
    enum TPriority { prHighest, prHigh, prNormal, prLow, prLowest };
    Q_ENUM(TPriority)
    enum TTextEncoding { te8Bit, teBase64 };
    Q_ENUM(TTextEncoding)

    explicit TSakMsg(QObject *parent = nullptr);

    // Every property, attachment and line back to the state of a new message.
    void clear();
    // Copies everything but the object name and parent.
    void assign(const TSakMsg &other);
    bool sameContent(const TSakMsg &other) const;

    // The attachment's name is the path's last part; the content is read from the file. A file that
    // cannot be read raises EMailError.
    void addAttachmentFile(const QString &path);

    int Tag = 0;
    QString Date;
    QString MessageId;
    QString InReplyTo;
    QString ReturnPath;
    QString ContentType;
    QString ContentTransferEncoding;
    QString Sender;
    int SizeInBytes = 0;
    QString UIDL;
    QString UserName;
    QString From;
    QString ReplyTo;
    QString SendTo;
    QString CC;
    QString BCC;
    QString Subject;
    QStringList Text;
    QStringList ExtraHeaders;
    TPriority Priority = prNormal;
    QString CharSet;
    bool ClearRawMailAfterParse = true;
    TTextEncoding TextEncoding = te8Bit;
    QString XMailer;
    QString SendServ;
    bool NewMailMsg = true;
    QString AccountName;

    TSakAttachments Attachments;
    // The header part of the raw message and the whole raw message, line by line.
    QStringList HeaderLines;
    QStringList RawLines;
};
