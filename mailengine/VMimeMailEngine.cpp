#include "mailengine/VMimeMailEngine.h"

#include "mailengine/ByteArrayOutput.h"
#include "mailengine/GnuTlsCertificateCheck.h"
#include "mailengine/HeldAddressList.h"
#include "mailengine/MimeReader.h"
#include "mailengine/MimeWriter.h"
#include "mailengine/MimeWriterStream.h"
#include "mailengine/ParseDepthGuard.h"
#include "mailengine/Pop3Retrieval.h"
#include "mailengine/TlsOffer.h"
#include "mailengine/VMimeSocket.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"
#include "platform/text/Codec.h"
#include "platform/text/HtmlText.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <vmime/net/smtp/SMTPConnection.hpp>
#include <vmime/net/smtp/SMTPTransport.hpp>
#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/vmime.hpp>

#include <mutex>

namespace qiv::mail {

namespace {

constexpr int kTimeoutSeconds = 60;
// The most a received message is given room for before its bytes come.
constexpr size_t kReservedReceiveBytes = 128 * 1024 * 1024;
const vmime::charset &gbCharset()
{
    static const vmime::charset cs("gb18030");
    return cs;
}

std::string std8(const QString &s) { return s.toStdString(); }
QString qs(const std::string &s) { return QString::fromStdString(s); }

void ensurePlatform()
{
    static std::once_flag once;
    std::call_once(once, [] {
        vmime::platform::setHandler<vmime::platforms::posix::posixHandler>();
        engine::installParseGuards();
    });
}

// Checks a server's chain with GnuTLS itself (CertificateCheck) against the name the account gives
// for the server, never the name VMime finds by reverse lookup of a numeric address. It keeps what it
// found, so that a refusal reaches the user with the certificate, and whether it was asked at all
// (a TLS handshake got as far as the certificate).
class ServerVerifier : public vmime::security::cert::certificateVerifier
{
public:
    ServerVerifier(QString host, CertificateTrust trust) : m_host(std::move(host)), m_trust(std::move(trust)) {}

    void verify(std::shared_ptr<vmime::security::cert::certificateChain> chain, const std::string &) override
    {
        m_asked = true;
        QList<QByteArray> der;
        for (size_t i = 0; chain && i < chain->getCount(); ++i) {
            const vmime::byteArray bytes = chain->getAt(i)->getEncoded();
            der.append(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
        }
        m_verdict = engine::checkServerCertificate(der, m_host, m_trust);
        if (!m_verdict.trusted)
            throw vmime::security::cert::certificateException(std8(m_verdict.reason));
    }

    bool asked() const { return m_asked; }
    bool refused() const { return m_asked && !m_verdict.trusted; }

    // Raises EMailCertificateError when the server's certificate was refused.
    void raiseIfRefused() const
    {
        if (!refused())
            return;
        QStringList lines{QStringLiteral("邮件服务器 %1 的证书未通过验证：%2").arg(m_host, m_verdict.reason)};
        if (!m_verdict.fingerprint.isEmpty())
            lines << m_verdict.describe();
        throw EMailCertificateError(lines.join(QLatin1Char('\n')), m_host, m_verdict.fingerprint);
    }

private:
    QString m_host;
    CertificateTrust m_trust;
    CertificateVerdict m_verdict;
    bool m_asked = false;
};

// How long a transfer may go on once the run is stopped: the message under way may still come
// in whole, but a server that takes longer (a message that trickles in without end, a server that
// never answers) is left.
constexpr int kStopGraceMs = 3000;

// A server that says nothing for a minute is given up, and so is a transfer that goes on longer
// than kStopGraceMs after the run was stopped: the stop reaches the connection at its next read or
// write, never only after a message that does not end.
class DeadlineHandler : public vmime::net::timeoutHandler
{
public:
    explicit DeadlineHandler(const std::atomic<bool> *cancel) : m_cancel(cancel) { m_timer.start(); }
    bool isTimeOut() override
    {
        if (m_cancel && m_cancel->load()) {
            if (!m_stopped.isValid())
                m_stopped.start();
            if (m_stopped.elapsed() > kStopGraceMs)
                return true;
        }
        return m_timer.elapsed() > kTimeoutSeconds * 1000;
    }
    void resetTimeOut() override { m_timer.restart(); }
    bool handleTimeOut() override { return false; }

private:
    const std::atomic<bool> *m_cancel;
    QElapsedTimer m_timer;
    QElapsedTimer m_stopped;
};

class DeadlineFactory : public vmime::net::timeoutHandlerFactory
{
public:
    explicit DeadlineFactory(const std::atomic<bool> *cancel = nullptr) : m_cancel(cancel) {}
    std::shared_ptr<vmime::net::timeoutHandler> create() override { return std::make_shared<DeadlineHandler>(m_cancel); }

private:
    const std::atomic<bool> *m_cancel;
};

// Leaves a store's server before any folder of it is let go, whichever way the receive ends.
// VMime 0.9.2 lets a folder go without taking it off its store's list when the folder's own close
// fails on the way (a server gone quiet, a stopped run): the store, disconnected later or as it
// goes, then resets the freed folder's reference to itself a second time and frees itself under its
// last owner. Disconnected first, the store takes its folders off its list while they still exist,
// and they are let go without a word to the server.
class StoreLeaver
{
public:
    explicit StoreLeaver(std::shared_ptr<vmime::net::store> store) : m_store(std::move(store)) {}
    ~StoreLeaver()
    {
        try {
            if (m_store->isConnected())
                m_store->disconnect();
        } catch (const std::exception &) {
            // The run ends either way; the folders are off the list before the farewell is sent.
        }
    }
    StoreLeaver(const StoreLeaver &) = delete;
    StoreLeaver &operator=(const StoreLeaver &) = delete;

private:
    std::shared_ptr<vmime::net::store> m_store;
};

struct Server
{
    QString host;
    int port = 0;
};

Server parseServer(const QString &text, int defaultPort)
{
    Server s;
    const QString t = text.trimmed();
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? t.mid(colon + 1).toInt(&ok) : 0;
    if (ok && port > 0 && port < 65536) {
        s.host = t.left(colon);
        s.port = port;
    } else {
        s.host = t;
        s.port = defaultPort;
    }
    return s;
}

// Sets up a service of the account's credentials and certificate checks. STARTTLS is asked for unless
// the port speaks TLS from the start (implicitTls); its failure always ends the connection, so that a
// caller alone decides whether plain text may follow (only where the server offers no TLS). The
// password goes only where authenticate says.
template <typename Service>
std::shared_ptr<ServerVerifier> configure(Service &service, const TAccountMsg &account, const QString &host,
                                          bool implicitTls, bool startTls, bool authenticate,
                                          const std::atomic<bool> *cancel)
{
    service.setProperty("connection.tls", startTls && !implicitTls);
    service.setProperty("connection.tls.required", startTls && !implicitTls);
    service.setProperty("auth.username", std8(account.AccountName));
    service.setProperty("auth.password", std8(authenticate ? account.AccountPswd : QString()));
    service.setProperty("options.need-authentication", authenticate);
    auto verifier = std::make_shared<ServerVerifier>(host, CertificateTrust{account.CaFile, account.TrustedCerts});
    service.setCertificateVerifier(verifier);
    service.setTimeoutHandlerFactory(std::make_shared<DeadlineFactory>(cancel));
    service.setSocketFactory(std::make_shared<engine::VMimeSocketFactory>());
    return verifier;
}

QString replyOf(const vmime::exception &e)
{
    if (const auto *a = dynamic_cast<const vmime::exceptions::authentication_error *>(&e))
        return qs(a->response()).trimmed();
    if (const auto *c = dynamic_cast<const vmime::exceptions::command_error *>(&e))
        return qs(c->response()).trimmed();
    if (const auto *g = dynamic_cast<const vmime::exceptions::connection_greeting_error *>(&e))
        return qs(g->response()).trimmed();
    return qs(e.what());
}

bool isConnectFailure(const vmime::exception &e)
{
    return dynamic_cast<const vmime::exceptions::socket_exception *>(&e)
        || dynamic_cast<const vmime::exceptions::connection_error *>(&e)
        || dynamic_cast<const vmime::exceptions::operation_timed_out *>(&e);
}

bool isLoginFailure(const vmime::exception &e)
{
    return dynamic_cast<const vmime::exceptions::authentication_error *>(&e)
        || dynamic_cast<const vmime::exceptions::authentication_exception *>(&e);
}

// Whether e is the server's refusal of a command that begins with name.
bool refused(const vmime::exception &e, const char *name)
{
    const auto *c = dynamic_cast<const vmime::exceptions::command_error *>(&e);
    return c && qs(c->command()).trimmed().startsWith(QLatin1String(name), Qt::CaseInsensitive);
}

// An account that logs in without a password to give: nothing goes to the server, an empty
// password least of all.
void refuseEmptyPassword(const TAccountMsg &account, const QString &host)
{
    if (account.AccountPswd.isEmpty())
        throw EMailError(QStringLiteral("帐户“%1”没有密码，没有登录邮件服务器 %2。")
                             .arg(account.MailMark.isEmpty() ? account.AccountName : account.MailMark, host));
}

[[noreturn]] void raiseFrom(const vmime::exception &e, const QString &host)
{
    if (isLoginFailure(e))
        throw EMailLoginError(replyOf(e));
    if (refused(e, "STARTTLS") || refused(e, "STLS"))
        throw EMailError(QStringLiteral("邮件服务器 %1 不提供加密连接（%2），没有发送任何内容。").arg(host, replyOf(e)));
    if (isConnectFailure(e))
        throw EMailConnectError(QStringLiteral("无法连接邮件服务器 %1：%2").arg(host, qs(e.what())));
    if (dynamic_cast<const vmime::exceptions::tls_exception *>(&e)
        || dynamic_cast<const vmime::exceptions::operation_not_supported *>(&e))
        throw EMailError(QStringLiteral("邮件服务器 %1 不能建立加密连接（%2）").arg(host, qs(e.what())));
    throw EMailError(replyOf(e));
}

// A server that names STARTTLS or STLS among its capabilities and then refuses it: plain text is
// never the answer to that, the account's permission notwithstanding.
[[noreturn]] void raiseOfferedTlsRefused(const vmime::exception &e, const QString &host)
{
    throw EMailError(QStringLiteral("邮件服务器 %1 声明提供加密连接，却拒绝了加密请求（%2），没有发送任何内容。")
                         .arg(host, replyOf(e)));
}

vmime::text encodedText(const QString &value)
{
    // Plain ASCII stays as it is; anything else goes out as GB18030 encoded words.
    bool ascii = true;
    for (const QChar c : value)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return vmime::text(vmime::word(std8(value), vmime::charsets::US_ASCII));
    const QByteArray bytes = qiv::text::toAnsi(value);
    return vmime::text(vmime::word(std::string(bytes.constData(), size_t(bytes.size())), gbCharset()));
}

// Bytes in the charset a message names, as text. Bytes that name none (VMime takes raw 8-bit
// header text and a part without a charset for US-ASCII) and bytes in a charset the converter does
// not know read as UTF-8 where they are valid UTF-8 and as GB18030 otherwise: never as "�" or as
// the converter's complaint.
QString textIn(const std::string &bytes, const vmime::charset &cs)
{
    // The codec reads bytes that name no encoding as a file's: UTF-8 where valid, else GB18030.
    const auto unlabelled = [&bytes] {
        return qiv::text::fromAnsi(qiv::text::fileToAnsi(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
    };
    if (cs == vmime::charset(vmime::charsets::US_ASCII))
        return unlabelled();
    try {
        std::string utf8;
        vmime::charset::convert(bytes, utf8, cs, vmime::charsets::UTF_8);
        return qs(utf8);
    } catch (const vmime::exception &) {
        return unlabelled();
    }
}

// A header's text word by word, each in its own charset.
QString decoded(const vmime::text &t)
{
    QString out;
    for (size_t i = 0; i < t.getWordCount(); ++i) {
        const auto word = t.getWordAt(i);
        out += textIn(word->getBuffer(), word->getCharset());
    }
    return out;
}

QString mailboxText(const vmime::mailbox &mb)
{
    const QString email = qs(mb.getEmail().toString());
    const QString name = decoded(mb.getName()).trimmed();
    return name.isEmpty() ? email : QStringLiteral("%1 <%2>").arg(name, email);
}

QString addressListText(const std::shared_ptr<const vmime::addressList> &list)
{
    QString out;
    if (!list)
        return out;
    const auto append = [&out](const vmime::mailbox &mb) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += mailboxText(mb);
    };
    // A received field is read an address at a time into the text, at about the field's size.
    if (const auto *held = dynamic_cast<const engine::HeldAddressList *>(list.get())) {
        const qsizetype size = qsizetype(held->text().size());
        out.reserve(size + size / 8);
        held->forEachMailbox(append);
        if (out.capacity() - out.size() > 4096)
            out.squeeze();
        return out;
    }
    for (const auto &mb : list->toMailboxList()->getMailboxList())
        append(*mb);
    return out;
}

// Appends the addresses of text to list; an address already in seen (compared without regard to
// case) is left out, so that each recipient gets one copy however often the message names it.
void appendAddresses(vmime::addressList &list, const QString &text, QSet<QString> &seen)
{
    for (const QString &address : splitAddresses(text)) {
        auto mb = std::make_shared<vmime::mailbox>(vmime::emailAddress());
        mb->parse(std8(address));
        if (mb->getEmail().isEmpty())
            throw EMailError(QStringLiteral("邮件地址“%1”无效").arg(address));
        const QString key = qs(mb->getEmail().toString()).toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        list.appendAddress(mb);
    }
}

const char *priorityHeader(TSakMsg::TPriority p)
{
    switch (p) {
    case TSakMsg::prHighest: return "1 (Highest)";
    case TSakMsg::prHigh: return "2 (High)";
    case TSakMsg::prNormal: return "3 (Normal)";
    case TSakMsg::prLow: return "4 (Low)";
    case TSakMsg::prLowest: return "5 (Lowest)";
    }
    return "3 (Normal)";
}

QStringList crlfLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines of a message's header as it came (its line breaks CR LF or bare), without the empty
// line that ends it; each line made from its bytes alone.
QStringList headerLinesOf(QByteArrayView header)
{
    QStringList lines;
    lines.reserve(header.count('\n'));
    while (!header.isEmpty()) {
        const qsizetype lf = header.indexOf('\n');
        QByteArrayView line = lf < 0 ? header : header.first(lf);
        header = lf < 0 ? QByteArrayView() : header.sliced(lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(QString::fromLatin1(line));
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A message as it goes out: the writer of its MIME text and the text's size, and who it goes
// from and to.
struct Outgoing
{
    std::unique_ptr<engine::MimeWriter> text;
    qsizetype size = 0;
    vmime::mailbox from{vmime::emailAddress()};
    vmime::mailboxList recipients;
};

void appendMailboxes(vmime::mailboxList &recipients, const vmime::addressList &list)
{
    for (const auto &mb : list.toMailboxList()->getMailboxList())
        recipients.appendMailbox(mb);
}

// The writer of the message's MIME text as it is sent, with its Date and Message-ID set now; the
// message keeps its header (with the blind copies, which the text sent never names) and its raw
// text only when it asks to keep it (ClearRawMailAfterParse), so that its sent copy is stored at
// about its size. The message's attachments stay as they are while the text is written.
Outgoing writeOutgoing(TSakMsg &msg)
{
    Outgoing out;
    if (msg.From.trimmed().isEmpty())
        throw EMailError(QStringLiteral("邮件没有发件人地址"));
    out.from.parse(std8(msg.From.trimmed()));
    vmime::addressList to;
    vmime::addressList cc;
    vmime::addressList bcc;
    QSet<QString> seen;
    appendAddresses(to, msg.SendTo, seen);
    appendAddresses(cc, msg.CC, seen);
    appendAddresses(bcc, msg.BCC, seen);
    if (to.isEmpty() && cc.isEmpty() && bcc.isEmpty())
        throw EMailError(QStringLiteral("邮件没有收件人地址"));
    for (const vmime::addressList *list : {&to, &cc, &bcc})
        appendMailboxes(out.recipients, *list);
    vmime::header header;
    header.From()->setValue(out.from);
    if (!to.isEmpty())
        header.To()->setValue(to);
    if (!cc.isEmpty())
        header.Cc()->setValue(cc);
    header.Subject()->setValue(encodedText(msg.Subject));
    header.Date()->setValue(vmime::datetime::now());
    msg.Date = qs(header.Date()->getValue()->generate());
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@')
        + (msg.From.contains(QLatin1Char('@')) ? msg.From.section(QLatin1Char('@'), -1).remove(QLatin1Char('>')).trimmed()
                                               : QStringLiteral("localhost"));
    header.MessageId()->setValue(vmime::messageId(std8(id)));
    msg.MessageId = QLatin1Char('<') + id + QLatin1Char('>');
    header.appendField(vmime::headerFieldFactory::getInstance()->create("X-Priority", priorityHeader(msg.Priority)));
    if (!msg.XMailer.isEmpty())
        header.appendField(vmime::headerFieldFactory::getInstance()->create("X-Mailer", std8(msg.XMailer)));
    out.text = std::make_unique<engine::MimeWriter>(header, msg);
    out.size = out.text->size();
    if (!bcc.isEmpty())
        header.Bcc()->setValue(bcc);
    msg.HeaderLines = crlfLines(QByteArray::fromStdString(header.generate()));
    msg.RawLines = msg.ClearRawMailAfterParse ? QStringList() : crlfLines(out.text->whole());
    msg.SizeInBytes = int(out.size);
    return out;
}

Outgoing outgoingOf(TSakMsg &msg)
{
    ensurePlatform();
    try {
        return writeOutgoing(msg);
    } catch (const vmime::exception &e) {
        throw EMailError(QStringLiteral("邮件无法生成：%1").arg(qs(e.what())));
    }
}

// Hands the transfer of one message on as whole percents, each once, 0 at its start and 100 at its end.
// expected: the message's size where the server told it; a POP3 retrieval reports no total of its own.
class PercentListener : public vmime::utility::progressListener
{
public:
    explicit PercentListener(const TransferEvents &events, size_t expected = 0) : m_events(events), m_expected(expected) {}

    void start(const size_t) override { report(0); }
    void progress(const size_t current, const size_t total) override
    {
        const size_t whole = m_expected > 0 && (total == 0 || total == current) ? m_expected : total;
        if (whole > 0)
            report(int(std::min(current, whole) * 100 / whole));
    }
    void stop(const size_t) override { report(100); }

private:
    void report(int percent)
    {
        if (percent == m_last || !m_events.progress)
            return;
        m_last = percent;
        m_events.progress(percent);
    }

    const TransferEvents &m_events;
    size_t m_expected = 0;
    int m_last = -1;
};

} // namespace

VMimeMailEngine::VMimeMailEngine()
{
    ensurePlatform();
}

QByteArray VMimeMailEngine::toMime(TSakMsg &msg)
{
    return outgoingOf(msg).text->whole();
}

namespace {

// The fields of a message's header that the message list shows and replies use.
void readHeader(const vmime::header &header, TSakMsg &msg)
{
    if (header.hasField(vmime::fields::FROM))
        msg.From = mailboxText(*header.From()->getValue<vmime::mailbox>());
    if (header.hasField(vmime::fields::TO))
        msg.SendTo = addressListText(header.To()->getValue<vmime::addressList>());
    if (header.hasField(vmime::fields::CC))
        msg.CC = addressListText(header.Cc()->getValue<vmime::addressList>());
    if (header.hasField(vmime::fields::SUBJECT))
        msg.Subject = decoded(*header.Subject()->getValue<vmime::text>());
    if (header.hasField(vmime::fields::DATE))
        msg.Date = qs(header.Date()->getValue()->generate());
    if (header.hasField(vmime::fields::MESSAGE_ID))
        msg.MessageId = qs(header.MessageId()->getValue()->generate());
    if (header.hasField(vmime::fields::REPLY_TO))
        msg.ReplyTo = qs(header.ReplyTo()->getValue()->generate());
    if (header.hasField("X-Priority")) {
        const int p = qs(header.findField("X-Priority")->getValue()->generate()).trimmed().left(1).toInt();
        if (p >= 1 && p <= 5)
            msg.Priority = TSakMsg::TPriority(p - 1);
    }
    if (header.hasField("X-Mailer"))
        msg.XMailer = qs(header.findField("X-Mailer")->getValue()->generate()).trimmed();
}

// A received attachment's name as a name to save under: no folder part (both separators become
// "_"), no control, format (direction marks and overrides among them) or line-separating character,
// no run of dots and none in front, so that it never climbs out of the folder it is saved in, hides
// itself or shows another extension than it has.
QString safeAttachmentName(const QString &name)
{
    QString out;
    for (const char32_t c : name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            continue;
        if (c == U'/' || c == U'\\') {
            out += QLatin1Char('_');
            continue;
        }
        if (c == U'.' && (out.isEmpty() || out.endsWith(QLatin1Char('.'))))
            continue;
        out += QString::fromUcs4(&c, 1);
    }
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("附件") : out;
}

// A received message that cannot be read is kept as its raw text, so that nothing of it is lost and
// it is not fetched again; its header alone (which nests nothing) gives its sender and subject
// where it can be read.
void keepAsRaw(const QByteArray &mime, TSakMsg &msg, const QString &reason)
{
    qsizetype headerEnd = mime.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        headerEnd = mime.indexOf("\n\n");
    const QByteArray headerText = headerEnd < 0 ? mime : mime.left(headerEnd + 2);
    // Field by field: a field that cannot be read (the address field that refused the message,
    // say) takes nothing from the others, so the list still shows who sent it and its subject.
    QList<QByteArray> fields;
    for (const QByteArray &line : headerText.split('\n')) {
        if (!fields.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
            fields.last() += '\n' + line;
        else if (!line.trimmed().isEmpty())
            fields.append(line);
    }
    for (const QByteArray &field : std::as_const(fields)) {
        try {
            const engine::ParseDepthGuard bounded;
            vmime::header header;
            header.parse((field + '\n').toStdString());
            readHeader(header, msg);
        } catch (const std::exception &) {
            // Without this field the message still keeps the others and its text.
        }
    }
    msg.Text = QStringList{QStringLiteral("（这封邮件无法解析：%1以下是它的原文。）").arg(reason), QString()}
        + QString::fromLatin1(mime).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    msg.HeaderLines = crlfLines(headerText);
    msg.RawLines = crlfLines(mime);
    msg.SizeInBytes = int(mime.size());
}

} // namespace

void VMimeMailEngine::fromMime(const QByteArray &mime, TSakMsg &msg)
{
    ensurePlatform();
    try {
        // The parser descends once a level of parts and of address groups: bounded as it reads.
        // The message is read where it lies, and each attachment is kept as it is decoded.
        const engine::ParseDepthGuard bounded;
        TSakAttachments attachments;
        const engine::MimeReader reader(mime, [&attachments](const vmime::word &name, QByteArray content) {
            TSakAttachment a;
            // A received name is only a name: nothing in it may steer where it is saved.
            a.FileName = safeAttachmentName(textIn(name.getBuffer(), name.getCharset()));
            a.BodyBin = std::move(content);
            attachments.append(a);
        });
        attachments.squeeze();
        readHeader(reader.header(), msg);
        // The plain text where the message has one, else its first text part.
        if (const engine::MimeReader::Text &body = reader.text(); body.found) {
            QString text = textIn(body.bytes, body.charset);
            // A body only in HTML is kept as the text it shows: its markup is never shown, and
            // nothing of it (scripts, remote pictures) is run or loaded.
            if (body.html)
                text = qiv::text::htmlToPlainText(text);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            msg.Text = text.split(QLatin1Char('\n'));
            if (!msg.Text.isEmpty() && msg.Text.last().isEmpty())
                msg.Text.removeLast();
        }
        msg.Attachments = std::move(attachments);
        // The header as it came: a field of megabytes is neither read into objects nor written anew.
        msg.HeaderLines = headerLinesOf(reader.headerBytes());
        // Parsed, the message keeps what it shows (its header, text and attachments); its raw text
        // stays only when the message asks for it, so that it is stored at about its own size.
        msg.RawLines = msg.ClearRawMailAfterParse ? QStringList() : crlfLines(mime);
        msg.SizeInBytes = int(mime.size());
    } catch (const EMailError &) {
        throw;
    } catch (const std::exception &e) {
        // Whatever else the parser or the conversions raise (VMime's errors, a failed allocation)
        // is this message's failure, never the receive run's.
        throw EMailError(QStringLiteral("邮件无法解析：%1").arg(QString::fromUtf8(e.what())));
    }
}

void VMimeMailEngine::send(TSakMsg &msg, const TAccountMsg &account, const TransferEvents &events,
                           const std::atomic<bool> *cancel)
{
    // The account's own server: a server named in the stored message (which any member may
    // change) never receives the account's login.
    const Server server = parseServer(account.SmtpServ.isEmpty() ? msg.SendServ : account.SmtpServ, 25);
    const Outgoing out = outgoingOf(msg);
    try {
        auto session = vmime::net::session::create();
        const bool implicitTls = server.port == 465;
        const bool plainAllowed = account.Security == msPlainAllowed;
        vmime::utility::url url(implicitTls ? "smtps" : "smtp", std8(server.host), vmime::port_t(server.port));
        // The first try asks for TLS and logs in; what the server offers decides a second try.
        bool startTls = !implicitTls;
        // A login goes only to the account's own server: none to a server only the message names.
        bool login = !account.AccountName.isEmpty() && !account.SmtpServ.trimmed().isEmpty();
        if (login)
            refuseEmptyPassword(account, server.host);
        std::shared_ptr<vmime::net::transport> transport;
        for (;;) {
            transport = session->getTransport(url);
            const auto verifier = configure(*transport, account, server.host, implicitTls, startTls, login, cancel);
            try {
                transport->connect();
                break;
            } catch (const vmime::exception &e) {
                // A refused certificate ends it: nothing, a password least of all, goes to that server.
                verifier->raiseIfRefused();
                const auto smtp = std::dynamic_pointer_cast<vmime::net::smtp::SMTPTransport>(transport);
                const auto connection = smtp ? smtp->getConnection() : nullptr;
                if (!connection || isConnectFailure(e))
                    throw;
                // Plain text only where the account allows it and the server offers no TLS at all: no
                // handshake began and its answer to EHLO names no STARTTLS in any case (VMime reads the
                // names case-sensitively: asked again on a connection of its own). A login only where
                // the server asks for one.
                if (startTls && plainAllowed && !verifier->asked()) {
                    const bool offered = connection->hasExtension("STARTTLS")
                        || engine::offersTls(std8(server.host), vmime::port_t(server.port), engine::TlsProtocol::Smtp,
                                             DeadlineFactory(cancel).create());
                    if (!offered) {
                        startTls = false;
                        login = login && connection->hasExtension("AUTH");
                        continue;
                    }
                    if (refused(e, "STARTTLS"))
                        raiseOfferedTlsRefused(e, server.host);
                }
                if (refused(e, "STARTTLS") && connection->hasExtension("STARTTLS"))
                    raiseOfferedTlsRefused(e, server.host);
                const bool loginFailed = isLoginFailure(e) || refused(e, "AUTH");
                if (login && loginFailed && !connection->hasExtension("AUTH")) {
                    login = false;
                    continue;
                }
                throw;
            }
        }
        // The text goes out as it is written, a piece at a time: it is never held whole.
        engine::MimeWriterStream text(*out.text);
        try {
            PercentListener listener(events);
            transport->send(out.from, out.recipients, text, size_t(out.size), &listener);
        } catch (...) {
            try {
                transport->disconnect();
            } catch (const vmime::exception &) {
            }
            throw;
        }
        transport->disconnect();
    } catch (const vmime::exception &e) {
        raiseFrom(e, server.host);
    }
}

std::vector<std::unique_ptr<TSakMsg>> VMimeMailEngine::receive(const TAccountMsg &account, const QSet<QString> &known,
                                                               const TransferEvents &events,
                                                               const std::atomic<bool> *cancel)
{
    std::vector<std::unique_ptr<TSakMsg>> received;
    const bool imap = account.ReceiveType == 1;
    if (account.ReceiveType == 2)
        throw EMailError(QStringLiteral("不支持 HTTP 邮件服务器，请改用 POP3 或 IMAP。"));
    const int plainPort = imap ? 143 : 110;
    const int tlsPort = imap ? 993 : 995;
    const Server server = parseServer(account.ReceiveServ, account.Security == msTlsRequired ? tlsPort : plainPort);
    const bool implicitTls = server.port == tlsPort;
    const bool plainAllowed = account.Security == msPlainAllowed;
    refuseEmptyPassword(account, server.host);
    try {
        auto session = vmime::net::session::create();
        const std::string protocol = imap ? (implicitTls ? "imaps" : "imap") : (implicitTls ? "pop3s" : "pop3");
        vmime::utility::url url(protocol, std8(server.host), vmime::port_t(server.port));
        // The first try asks for TLS; a certificate that fails its check ends the connection before
        // the login. Plain text follows only where the account allows it and the server offers no
        // TLS at all: it refused STLS or STARTTLS before any handshake began, and its capabilities,
        // asked on a connection of their own, name neither. A server that offers TLS and then
        // refuses it gets nothing, a password least of all.
        bool startTls = !implicitTls;
        std::shared_ptr<vmime::net::store> store;
        for (;;) {
            store = session->getStore(url);
            const auto verifier = configure(*store, account, server.host, implicitTls, startTls, true, cancel);
            try {
                store->connect();
                break;
            } catch (const vmime::exception &e) {
                verifier->raiseIfRefused();
                const bool tlsRefused = refused(e, imap ? "STARTTLS" : "STLS");
                if (!startTls || !plainAllowed || verifier->asked() || !tlsRefused)
                    throw;
                if (engine::offersTls(std8(server.host), vmime::port_t(server.port),
                                      imap ? engine::TlsProtocol::Imap : engine::TlsProtocol::Pop3, DeadlineFactory(cancel).create()))
                    raiseOfferedTlsRefused(e, server.host);
                startTls = false;
            }
        }
        auto folder = store->getDefaultFolder();
        // Declared after the folder, so that it goes first.
        const StoreLeaver leaver(store);
        folder->open(vmime::net::folder::MODE_READ_ONLY);
        const auto pop3 = std::dynamic_pointer_cast<vmime::net::pop3::POP3Store>(store);
        const size_t count = folder->getMessageCount();
        if (count > 0) {
            auto messages = folder->getMessages(vmime::net::messageSet::byNumber(1, count));
            folder->fetchMessages(messages, vmime::net::fetchAttributes(vmime::net::fetchAttributes::UID
                                                                        | vmime::net::fetchAttributes::SIZE));
            for (size_t i = 0; i < messages.size(); ++i) {
                if (cancel && cancel->load())
                    break;
                if (events.beforeMessage)
                    events.beforeMessage(int(i) + 1, int(count));
                const QString uid = qs(messages[i]->getUID());
                if (known.contains(uid))
                    continue;
                // Received straight into the bytes the message is read from, at the size the server
                // names (believed up to a bound: beyond it the bytes grow as they come).
                QByteArray mime;
                mime.reserve(qsizetype(std::min<size_t>(messages[i]->getSize(), kReservedReceiveBytes)));
                PercentListener listener(events, messages[i]->getSize());
                try {
                    // POP3 is read here rather than by VMime, whose reading adds a dot to lines
                    // that begin with one.
                    if (pop3) {
                        engine::retrievePop3Message(*pop3, messages[i]->getNumber(), mime, &listener,
                                                    messages[i]->getSize());
                    } else {
                        engine::ByteArrayOutput os(mime);
                        messages[i]->extract(os, &listener);
                    }
                } catch (const vmime::exception &) {
                    // Stopped during its transfer: what came before it is kept, and it comes next time.
                    if (cancel && cancel->load())
                        break;
                    throw;
                }
                auto msg = std::make_unique<TSakMsg>();
                try {
                    fromMime(mime, *msg);
                } catch (const Exception &e) {
                    msg = std::make_unique<TSakMsg>();
                    keepAsRaw(mime, *msg, e.Message);
                    if (events.keptAsRaw)
                        events.keptAsRaw(int(i) + 1, msg->Subject, msg->From, e.Message);
                }
                // Read, the message's bytes go before it is stored.
                mime = QByteArray();
                msg->UIDL = uid;
                msg->UserName = account.AccountName;
                msg->NewMailMsg = false;
                if (!events.received) {
                    received.push_back(std::move(msg));
                } else if (!events.received(std::move(msg))) {
                    if (!events.notStored || (cancel && cancel->load()))
                        break;
                    engine::ByteArrayOutput again(mime);
                    messages[i]->extract(again);
                    const bool goOn = events.notStored(mime);
                    mime = QByteArray();
                    if (!goOn)
                        break;
                }
            }
        }
        try {
            folder->close(false);
            store->disconnect();
        } catch (const vmime::exception &) {
            // A stopped run may find the server gone quiet: it leaves without the last word.
            if (!(cancel && cancel->load()))
                throw;
        }
    } catch (const vmime::exception &e) {
        raiseFrom(e, server.host);
    }
    return received;
}

CertificateVerdict VMimeMailEngine::checkServerCertificate(const QList<QByteArray> &derChain, const QString &host,
                                                           const CertificateTrust &trust)
{
    return engine::checkServerCertificate(derChain, host, trust);
}

QString VMimeMailEngine::caFileProblem(const QString &path)
{
    return engine::caFileProblem(path);
}

} // namespace qiv::mail

qiv::mail::MailEngine *qivMailEngine()
{
    static qiv::mail::VMimeMailEngine engine;
    return &engine;
}
