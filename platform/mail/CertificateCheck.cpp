/*
 * Prepares certificate details for display and forms fingerprints, while the checks of chains and
 * CA files go to the engine that mailEngine() returns.
 */
#include "platform/mail/CertificateCheck.h"

#include "platform/mail/MailEngine.h"

#include <QtCore/QCryptographicHash>

namespace qiv::mail {

QStringList CertificateVerdict::describe() const
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    // Validity is shown in local time, so the hours match the user's clock.
    return {QStringLiteral("主题：%1").arg(subject), QStringLiteral("颁发者：%1").arg(issuer),
            QStringLiteral("有效期：%1 至 %2").arg(notBefore.toLocalTime().toString(format), notAfter.toLocalTime().toString(format)),
            QStringLiteral("SHA-256 指纹：%1").arg(fingerprint)};
}

QString certificateFingerprint(const QByteArray &der)
{
    // SHA-256 gives 32 bytes, so the text is 32 pairs with 31 colons, 95 characters.
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
}

QString caFileProblem(const QString &path)
{
    return mailEngine().caFileProblem(path);
}

CertificateVerdict checkServerCertificate(const QList<QByteArray> &derChain, const QString &host,
                                          const CertificateTrust &trust)
{
    return mailEngine().checkServerCertificate(derChain, host, trust);
}

} // namespace qiv::mail
