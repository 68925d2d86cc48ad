// Printing a workbook through LibreOffice, here a stand-in program on the search path that records
// how it was started: the profile it is given is a fresh private one, never a folder somebody else
// left in the shared temporary folder, and a LibreOffice that fails makes the print fail.
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <sys/stat.h>
#include <unistd.h>

using qiv::sheet::OfficeProgram;

class tst_OfficeProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void printsWithAFreshPrivateProfile_data();
    void printsWithAFreshPrivateProfile();
    void failingLibreOfficeIsAFailedPrint_data();
    void failingLibreOfficeIsAFailedPrint();

private:
    // The stand-in writes its arguments, one a line, then the profile folder's owner, mode and
    // entries, and ends with the exit code it is given.
    void installStandIn(int exitCode);
    QStringList recorded() const;

    std::unique_ptr<QTemporaryDir> m_bin;
    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_path;
    QByteArray m_tmpdir;
};

void tst_OfficeProgram::init()
{
    m_bin = std::make_unique<QTemporaryDir>();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_bin->isValid() && m_temp->isValid());
    m_path = qgetenv("PATH");
    m_tmpdir = qgetenv("TMPDIR");
    qputenv("PATH", m_bin->path().toLocal8Bit() + ":/usr/bin:/bin");
    qputenv("TMPDIR", m_temp->path().toLocal8Bit());
}

void tst_OfficeProgram::cleanup()
{
    qputenv("PATH", m_path);
    if (m_tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_tmpdir);
    m_bin.reset();
    m_temp.reset();
}

void tst_OfficeProgram::installStandIn(int exitCode)
{
    QFile script(m_bin->filePath(QStringLiteral("soffice")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "out='%1'\n"
                                ": > \"$out\"\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                                "profile=$(printf '%s' \"$1\" | sed 's|^-env:UserInstallation=file://||')\n"
                                "stat -c 'owner=%u mode=%a' \"$profile\" >> \"$out\"\n"
                                "echo \"entries=$(ls -A \"$profile\" | wc -l)\" >> \"$out\"\n"
                                "exit %2\n")
                     .arg(m_bin->filePath(QStringLiteral("arguments.txt")))
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QStringList tst_OfficeProgram::recorded() const
{
    QFile file(m_bin->filePath(QStringLiteral("arguments.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_OfficeProgram::printsWithAFreshPrivateProfile_data()
{
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("printer");
    QTest::newRow("another account's profile, default printer") << 65534u << 0777u << QString();
    QTest::newRow("a folder nobody may enter, named printer") << uint(getuid()) << 0u << QStringLiteral("办公室");
}

void tst_OfficeProgram::printsWithAFreshPrivateProfile()
{
    QFETCH(uint, owner);
    QFETCH(uint, mode);
    QFETCH(QString, printer);
    installStandIn(0);
    // What an earlier print of the old kind, or another account, left in the shared folder.
    const QString planted = QDir(m_temp->path()).filePath(QStringLiteral("qiv-office-print"));
    QVERIFY(QDir().mkpath(planted + QStringLiteral("/user/basic")));
    QVERIFY(::chown(planted.toLocal8Bit().constData(), owner, owner) == 0);
    const auto open = qScopeGuard([&] { ::chmod(planted.toLocal8Bit().constData(), 0755); });
    QVERIFY(::chmod(planted.toLocal8Bit().constData(), mode) == 0);

    OfficeProgram::print(QStringLiteral("/somewhere/报表.xlsx"), printer);

    const QStringList lines = recorded();
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.first().startsWith(QStringLiteral("-env:UserInstallation=")));
    const QString profile = QUrl(lines.first().mid(lines.first().indexOf(QLatin1Char('=')) + 1)).toLocalFile();
    QVERIFY2(!profile.startsWith(planted), qPrintable(profile));
    QVERIFY2(profile.startsWith(m_temp->path() + QLatin1Char('/')), qPrintable(profile));
    QVERIFY2(lines.contains(QStringLiteral("owner=%1 mode=700").arg(getuid())), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.contains(QStringLiteral("entries=0")));
    QVERIFY2(!QFileInfo::exists(profile), "the profile outlives the print");
    const QStringList expected = printer.isEmpty() ? QStringList{QStringLiteral("-p"), QStringLiteral("/somewhere/报表.xlsx")}
                                                   : QStringList{QStringLiteral("--pt"), printer, QStringLiteral("/somewhere/报表.xlsx")};
    for (const QString &argument : expected)
        QVERIFY2(lines.contains(argument), qPrintable(argument));
}

void tst_OfficeProgram::failingLibreOfficeIsAFailedPrint_data()
{
    QTest::addColumn<QString>("printer");
    QTest::newRow("default printer") << QString();
    QTest::newRow("named printer") << QStringLiteral("办公室");
}

void tst_OfficeProgram::failingLibreOfficeIsAFailedPrint()
{
    QFETCH(QString, printer);
    installStandIn(77);
    try {
        OfficeProgram::print(QStringLiteral("/somewhere/报表.xlsx"), printer);
        QFAIL("a print LibreOffice failed was reported as started");
    } catch (const ESheetError &e) {
        QCOMPARE(e.Message, QStringLiteral("LibreOffice 没能打印文件“报表.xlsx”。"));
    }
    QVERIFY(!recorded().isEmpty());
}

QTEST_GUILESS_MAIN(tst_OfficeProgram)
#include "tst_OfficeProgram.moc"
