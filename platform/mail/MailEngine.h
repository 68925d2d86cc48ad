#pragma once

#include "platform/mail/CertificateCheck.h"
#include "platform/mail/MailStore.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <atomic>
#include <memory>
#include <vector>

class TSakMsg;

namespace qiv::mail {

struct TransferEvents;

// What speaks to mail servers and reads and writes MIME: SMTP, POP3 and IMAP on VMime, certificates
// checked with GnuTLS (MailTransport and CertificateCheck say what each call does). It lives in a
// module of its own, loaded when mail is first sent, received or converted, or a certificate
// checked: a start that does none of it maps neither VMime nor GnuTLS. The start-up names the
// module's file (setMailEngineModule).
class MailEngine
{
public:
    virtual ~MailEngine() = default;
    virtual void send(TSakMsg &msg, const TAccountMsg &account, const TransferEvents &events,
                      const std::atomic<bool> *cancel) = 0;
    virtual std::vector<std::unique_ptr<TSakMsg>> receive(const TAccountMsg &account, const QSet<QString> &known,
                                                          const TransferEvents &events,
                                                          const std::atomic<bool> *cancel) = 0;
    virtual QByteArray toMime(TSakMsg &msg) = 0;
    virtual void fromMime(const QByteArray &mime, TSakMsg &msg) = 0;
    virtual CertificateVerdict checkServerCertificate(const QList<QByteArray> &derChain, const QString &host,
                                                      const CertificateTrust &trust) = 0;
    virtual QString caFileProblem(const QString &path) = 0;
};

// The module's engine, loaded on the first call (from any thread); a module that cannot be loaded
// raises EMailError with a Chinese message that names its file and the reason.
MailEngine &mailEngine();

// The file name of the module, which the build puts beside the program.
inline constexpr char MailEngineModuleName[] = "libqiv_mailengine.so";
// The function of the module that returns its engine (extern "C", no arguments).
inline constexpr char MailEngineEntry[] = "qivMailEngine";
using MailEngineFunction = MailEngine *(*)();

// Where the module is; the start-up names the file beside the program.
void setMailEngineModule(const QString &path);
QString mailEngineModule();
// Whether the module has been loaded into this process.
bool mailEngineLoaded();

} // namespace qiv::mail
