#include "mailengine/GnuTlsCertificateCheck.h"

#include "platform/text/RegularFile.h"

#include <QtCore/QFileInfo>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <memory>
#include <optional>
#include <vector>

namespace qiv::mail::engine {

namespace {

struct TrustListDeleter
{
    void operator()(gnutls_x509_trust_list_st *list) const { gnutls_x509_trust_list_deinit(list, 1); }
};
using TrustList = std::unique_ptr<gnutls_x509_trust_list_st, TrustListDeleter>;

struct CertDeleter
{
    void operator()(gnutls_x509_crt_int *crt) const { gnutls_x509_crt_deinit(crt); }
};
using Cert = std::unique_ptr<gnutls_x509_crt_int, CertDeleter>;

TrustList newTrustList()
{
    gnutls_x509_trust_list_t list = nullptr;
    if (gnutls_x509_trust_list_init(&list, 0) < 0)
        return nullptr;
    return TrustList(list);
}

// The largest CA file read: it holds some hundred authorities at most, a larger one is none.
constexpr qint64 kCaFileLimit = 16 * 1024 * 1024;

// The bytes of the CA file an account names, read once as a plain file (a FIFO or a device put
// there is never waited on nor read); nothing, and why in the user's words, when it cannot be read.
std::optional<QByteArray> readCaFile(const QString &path, QString &problem)
{
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(path, kCaFileLimit, &reason);
    if (!bytes)
        problem = QFileInfo::exists(path) ? QStringLiteral("CA 证书文件“%1”无法读取：%2").arg(path, reason)
                                          : QStringLiteral("CA 证书文件“%1”不存在").arg(path);
    return bytes;
}

// The number of authorities the file's bytes added to list (PEM or DER), or a negative GnuTLS error.
int addCaFile(gnutls_x509_trust_list_t list, const QByteArray &bytes)
{
    const gnutls_datum_t data{reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData())), unsigned(bytes.size())};
    const int pem = gnutls_x509_trust_list_add_trust_mem(list, &data, nullptr, GNUTLS_X509_FMT_PEM, 0, 0);
    if (pem > 0)
        return pem;
    const int der = gnutls_x509_trust_list_add_trust_mem(list, &data, nullptr, GNUTLS_X509_FMT_DER, 0, 0);
    return der > 0 ? der : std::min(pem, der);
}

// Why the CA file cannot serve, or nothing; a file that can is added to list.
QString addCaFileOrSay(gnutls_x509_trust_list_t list, const QString &path)
{
    QString problem;
    const std::optional<QByteArray> bytes = readCaFile(path, problem);
    if (!bytes)
        return problem;
    if (addCaFile(list, *bytes) <= 0)
        return QStringLiteral("文件“%1”中没有可用的 CA 证书").arg(path);
    return {};
}

QString distinguishedName(gnutls_x509_crt_t crt, bool issuer)
{
    gnutls_datum_t dn{nullptr, 0};
    if ((issuer ? gnutls_x509_crt_get_issuer_dn3(crt, &dn, 0) : gnutls_x509_crt_get_dn3(crt, &dn, 0)) < 0)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(dn.data), int(dn.size));
    gnutls_free(dn.data);
    return text;
}

// The user's line for what GnuTLS found wrong, the most telling fault first.
QString reasonOf(unsigned status, const QString &host)
{
    static const struct
    {
        unsigned flag;
        const char16_t *text;
    } reasons[] = {
        {GNUTLS_CERT_EXPIRED, u"证书已过期"},
        {GNUTLS_CERT_NOT_ACTIVATED, u"证书尚未生效"},
        {GNUTLS_CERT_SIGNATURE_FAILURE, u"证书链中的签名无效（证书不是由其声称的颁发者签发的）"},
        {GNUTLS_CERT_SIGNER_NOT_FOUND, u"证书不是由受信任的证书颁发机构签发的（可能是自签名证书）"},
        {GNUTLS_CERT_SIGNER_NOT_CA, u"证书的颁发者不是证书颁发机构"},
        {GNUTLS_CERT_REVOKED, u"证书已被吊销"},
        {GNUTLS_CERT_INSECURE_ALGORITHM, u"证书使用了不安全的签名算法"},
        {GNUTLS_CERT_SIGNER_CONSTRAINTS_FAILURE, u"证书链违反了颁发者的约束（证书不是由其声称的颁发者正当签发的）"},
        {GNUTLS_CERT_UNEXPECTED_OWNER, u"证书不属于服务器 %1"},
    };
    for (const auto &r : reasons) {
        if (status & r.flag) {
            const QString text = QString::fromUtf16(r.text);
            return text.contains(QLatin1String("%1")) ? text.arg(host) : text;
        }
    }
    return QStringLiteral("证书不可信");
}

} // namespace

QString caFileProblem(const QString &path)
{
    TrustList list = newTrustList();
    if (!list)
        return QStringLiteral("无法建立受信任的证书颁发机构列表");
    return addCaFileOrSay(list.get(), path);
}

CertificateVerdict checkServerCertificate(const QList<QByteArray> &derChain, const QString &host,
                                          const CertificateTrust &trust)
{
    CertificateVerdict verdict;
    if (derChain.isEmpty()) {
        verdict.reason = QStringLiteral("服务器没有提供证书");
        return verdict;
    }
    std::vector<Cert> owned;
    std::vector<gnutls_x509_crt_t> chain;
    for (const QByteArray &der : derChain) {
        gnutls_x509_crt_t crt = nullptr;
        if (gnutls_x509_crt_init(&crt) < 0)
            break;
        owned.emplace_back(crt);
        const gnutls_datum_t data{reinterpret_cast<unsigned char *>(const_cast<char *>(der.constData())), unsigned(der.size())};
        if (gnutls_x509_crt_import(crt, &data, GNUTLS_X509_FMT_DER) < 0) {
            verdict.reason = QStringLiteral("服务器的证书无法读取");
            return verdict;
        }
        chain.push_back(crt);
    }
    if (chain.size() != size_t(derChain.size())) {
        verdict.reason = QStringLiteral("服务器的证书无法读取");
        return verdict;
    }
    gnutls_x509_crt_t own = chain.front();
    verdict.fingerprint = certificateFingerprint(derChain.front());
    verdict.subject = distinguishedName(own, false);
    verdict.issuer = distinguishedName(own, true);
    verdict.notBefore = QDateTime::fromSecsSinceEpoch(gnutls_x509_crt_get_activation_time(own), Qt::UTC);
    verdict.notAfter = QDateTime::fromSecsSinceEpoch(gnutls_x509_crt_get_expiration_time(own), Qt::UTC);

    // The user looked at this very certificate and trusted it for the account.
    if (trust.TrustedCerts.contains(verdict.fingerprint, Qt::CaseInsensitive)) {
        verdict.trusted = true;
        return verdict;
    }

    TrustList list = newTrustList();
    if (!list) {
        verdict.reason = QStringLiteral("无法建立受信任的证书颁发机构列表");
        return verdict;
    }
    // The file is read once, and the authorities checked are those read.
    if (!trust.CaFile.isEmpty()) {
        const QString problem = addCaFileOrSay(list.get(), trust.CaFile);
        if (!problem.isEmpty()) {
            verdict.reason = problem;
            return verdict;
        }
    }
    gnutls_x509_trust_list_add_system_trust(list.get(), 0, 0);
    const QByteArray name = host.toUtf8();
    gnutls_typed_vdata_st data{GNUTLS_DT_DNS_HOSTNAME, reinterpret_cast<unsigned char *>(const_cast<char *>(name.constData())), 0};
    unsigned status = 0;
    const int rc = gnutls_x509_trust_list_verify_crt2(list.get(), chain.data(), unsigned(chain.size()), &data, 1, 0,
                                                      &status, nullptr);
    if (rc < 0) {
        verdict.reason = QStringLiteral("证书无法验证（%1）").arg(QString::fromUtf8(gnutls_strerror(rc)));
        return verdict;
    }
    if (status != 0) {
        verdict.reason = reasonOf(status, host);
        return verdict;
    }
    verdict.trusted = true;
    return verdict;
}

} // namespace qiv::mail::engine
