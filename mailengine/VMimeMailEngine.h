#pragma once

#include "platform/mail/MailEngine.h"

namespace qiv::mail {

// The module's engine: the transport and MIME on VMime, certificates with GnuTLS.
class VMimeMailEngine : public MailEngine
{
public:
    VMimeMailEngine();
    void send(TSakMsg &msg, const TAccountMsg &account, const TransferEvents &events,
              const std::atomic<bool> *cancel) override;
    std::vector<std::unique_ptr<TSakMsg>> receive(const TAccountMsg &account, const QSet<QString> &known,
                                                  const TransferEvents &events,
                                                  const std::atomic<bool> *cancel) override;
    QByteArray toMime(TSakMsg &msg) override;
    void fromMime(const QByteArray &mime, TSakMsg &msg) override;
    CertificateVerdict checkServerCertificate(const QList<QByteArray> &derChain, const QString &host,
                                              const CertificateTrust &trust) override;
    QString caFileProblem(const QString &path) override;
};

} // namespace qiv::mail

// The module's entry (qiv::mail::MailEngineEntry), found by name when it is loaded.
extern "C" Q_DECL_EXPORT qiv::mail::MailEngine *qivMailEngine();
