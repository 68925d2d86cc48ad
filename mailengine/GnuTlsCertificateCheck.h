#pragma once

#include "platform/mail/CertificateCheck.h"

// The certificate checks of CertificateCheck.h, done with GnuTLS.
namespace qiv::mail::engine {

CertificateVerdict checkServerCertificate(const QList<QByteArray> &derChain, const QString &host,
                                          const CertificateTrust &trust);
QString caFileProblem(const QString &path);

} // namespace qiv::mail::engine
