/*
 * Runs a server certificate chain and an account's CA file through the certificate check, with no
 * connection involved. Each chain is read from a PEM file into a list of DER blobs, then passed
 * with a host name and a CA path to the check, whose verdict is compared with the expected words.
 * One test damages the chain and keeps the CA file good; the other keeps the chain good and varies
 * the CA file. Both depend on the certificate directory that is set up before the first test.
 */
#include "platform/mail/CertificateCheck.h"
#include "tests/mail/MailEngineModule_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace qiv::mail;

// The check of a server's chain on its own, for what a hostile or broken server may send and what an
// account may name; the chains are those the loopback servers of scripts/mail-servers.sh present.
class tst_CertificateCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void brokenChainsAreRefusedInWords_data();
    void brokenChainsAreRefusedInWords();
    void caFileMustHoldAuthorities_data();
    void caFileMustHoldAuthorities();

private:
    // The DER certificates of a chain file the servers use ("good", "selfsigned", …).
    QList<QByteArray> chain(const QString &name) const;

    // Set once in initTestCase from the environment; chain() and both tests build their paths from
    // it.
    QString m_tls;
};

void tst_CertificateCheck::initTestCase()
{
    qiv::test::useMailEngineModule();
    // An unset variable leaves just "/tls", so the existence check below also catches a run
    // without the servers' setup. A failure here makes Qt Test skip the other tests.
    m_tls = qEnvironmentVariable("QIV_MAIL_DIR") + QStringLiteral("/tls");
    if (!QFile::exists(m_tls + QStringLiteral("/good.chain")))
        QFAIL("没有测试证书：请用 scripts/test.sh 运行，或先 eval \"$(bash scripts/mail-servers.sh start)\"");
}

// Keeps the order of the file, so the server's own certificate comes first and its issuer after
// it. A file that can't be opened gives an empty list, which callers must check before using
// first().
QList<QByteArray> tst_CertificateCheck::chain(const QString &name) const
{
    QFile f(m_tls + QLatin1Char('/') + name + QStringLiteral(".chain"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString pem = QString::fromLatin1(f.readAll());
    // The lazy group stops at the nearest END line, so two certificates don't merge into one
    // match; the dot must match newlines because the Base64 body spans lines.
    static const QRegularExpression block(QStringLiteral("-----BEGIN CERTIFICATE-----(.*?)-----END CERTIFICATE-----"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QList<QByteArray> der;
    for (auto it = block.globalMatch(pem); it.hasNext();)
        der << QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return der;
}

void tst_CertificateCheck::brokenChainsAreRefusedInWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mangle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no certificate") << "good" << "empty" << QStringLiteral("服务器没有提供证书");
    QTest::newRow("not a certificate") << "good" << "garbage" << QStringLiteral("服务器的证书无法读取");
    QTest::newRow("cut short") << "good" << "truncate" << QStringLiteral("服务器的证书无法读取");
    QTest::newRow("issuer left out") << "good" << "leafOnly" << QStringLiteral("证书不是由受信任的证书颁发机构签发的");
    // An empty reason leaves the wording open: the chain must still be refused with some
    // explanation.
    QTest::newRow("issuer sent first") << "good" << "reverse" << QString();
}

void tst_CertificateCheck::brokenChainsAreRefusedInWords()
{
    QFETCH(QString, name);
    QFETCH(QString, mangle);
    QFETCH(QString, reason);
    QList<QByteArray> der = chain(name);
    // Guards the first(), last() and removeLast() calls below, and proves the chain file was read.
    QCOMPARE(der.size(), 2);
    if (mangle == QLatin1String("empty"))
        der.clear();
    else if (mangle == QLatin1String("garbage"))
        der.first() = QByteArray("\x30\x82\xff\xffnot a certificate", 21);
    else if (mangle == QLatin1String("truncate"))
        der.first().chop(40);
    else if (mangle == QLatin1String("leafOnly"))
        der.removeLast();
    else if (mangle == QLatin1String("reverse"))
        std::swap(der.first(), der.last());
    const CertificateVerdict verdict =
        checkServerCertificate(der, QStringLiteral("127.0.0.2"), {m_tls + QStringLiteral("/ca.crt"), {}});
    QVERIFY(!verdict.trusted);
    QVERIFY(!verdict.reason.isEmpty());
    if (!reason.isEmpty())
        QVERIFY2(verdict.reason.startsWith(reason), qPrintable(verdict.reason));
}

void tst_CertificateCheck::caFileMustHoldAuthorities_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << "missing.crt" << QStringLiteral("不存在");
    QTest::newRow("a key, no certificate") << "ca.key" << QStringLiteral("没有可用的 CA 证书");
    QTest::newRow("the authority") << "ca.crt" << QString();
    // Planted where the account names its file: never waited on nor read.
    for (const char *kind : qiv::test::kUnreadableKinds)
        QTest::newRow(kind) << QString::fromLatin1(kind) << QStringLiteral("它不是普通文件");
}

void tst_CertificateCheck::caFileMustHoldAuthorities()
{
    QFETCH(QString, file);
    QFETCH(QString, problem);
    QString path = m_tls + QLatin1Char('/') + file;
    QTemporaryDir dir;
    std::unique_ptr<qiv::test::FifoPartner> partner;
    // Names with a dot are files in the certificate directory; the unreadable kinds have none and
    // are planted in the temporary directory instead.
    if (!file.contains(QLatin1Char('.'))) {
        path = dir.filePath(QStringLiteral("ca.crt"));
        partner = qiv::test::plantUnreadable(path, file);
        // Without a partner, the path must have been replaced by the kind itself.
        QVERIFY(partner || path == file);
    }
    // Needed beside the next check, since contains() with an empty string is true for any text.
    QCOMPARE(caFileProblem(path).isEmpty(), problem.isEmpty());
    QVERIFY(caFileProblem(path).contains(problem));
    // A connection under an account whose CA file cannot serve is refused with the same words, and
    // the certificate is still shown, so that the user sees what was offered.
    const CertificateVerdict verdict = checkServerCertificate(chain(QStringLiteral("good")), QStringLiteral("127.0.0.2"), {path, {}});
    QCOMPARE(verdict.trusted, problem.isEmpty());
    if (!problem.isEmpty())
        QVERIFY2(verdict.reason.contains(problem), qPrintable(verdict.reason));
    QCOMPARE(verdict.fingerprint, certificateFingerprint(chain(QStringLiteral("good")).first()));
    QVERIFY(verdict.describe().join(QLatin1Char('\n')).contains(QStringLiteral("主题：CN=127.0.0.2")));
    // Comes last so that it covers both the direct calls and the chain check.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

QTEST_GUILESS_MAIN(tst_CertificateCheck)
#include "tst_CertificateCheck.moc"
