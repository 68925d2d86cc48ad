#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::mail {

// What an account trusts beyond the system's certificate authorities: a file of authorities of its
// own (an office's), and server certificates the user looked at and trusted, by SHA-256 fingerprint.
struct CertificateTrust
{
    QString CaFile;
    QStringList TrustedCerts;
};

// The outcome of checking a server's certificate chain. fingerprint and the fields below it describe
// the server's own certificate (the first of the chain) and are filled whenever it could be read.
struct CertificateVerdict
{
    bool trusted = false;
    QString reason; // why it was refused, for the user
    QString fingerprint;
    QString subject;
    QString issuer;
    QDateTime notBefore;
    QDateTime notAfter;

    // The lines that show the certificate to the user: subject, issuer, validity and fingerprint.
    QStringList describe() const;
};

// Checks a chain (DER, the server's certificate first) with GnuTLS against the system's trusted
// authorities and the account's CA file: every signature up to a trusted authority, the validity
// dates, and that the certificate names host (a name or an IP address, as the account gives it).
// A chain whose first certificate the account trusts by fingerprint is trusted as it is.
CertificateVerdict checkServerCertificate(const QList<QByteArray> &derChain, const QString &host,
                                          const CertificateTrust &trust);

// The SHA-256 fingerprint of a DER certificate as "AB:CD:…".
QString certificateFingerprint(const QByteArray &der);

// Why a CA file cannot serve (missing, unreadable, no certificate in it); empty when it can.
QString caFileProblem(const QString &path);

} // namespace qiv::mail
