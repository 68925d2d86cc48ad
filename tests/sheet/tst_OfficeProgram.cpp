// Printing a workbook through LibreOffice, here a stand-in program on the search path that records
// how it was started: the profile it is given is a fresh private one, never a folder somebody else
// left in the shared temporary folder, and a LibreOffice that fails makes the print fail.
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"
#include "tests/text/FifoPartner_helper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using qiv::sheet::OfficeProgram;

// Each test runs against a shell script named soffice that init() makes reachable through PATH, so
// no installed LibreOffice is needed. What the script leaves in m_bin tells the test whether and
// how it was started, and TMPDIR points at m_temp, so the folders the program creates can be told
// from those of other processes.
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
    void aWaitGivenUpEndsLibreOffice_data();
    void aWaitGivenUpEndsLibreOffice();
    void convertingGivesLibreOfficeACopyOfAPlainFile_data();
    void convertingGivesLibreOfficeACopyOfAPlainFile();

private:
    // The stand-in writes its arguments, one a line, then the profile folder's owner, mode and
    // entries, and ends with the exit code it is given.
    void installStandIn(int exitCode);
    QStringList recorded() const;

    // Holds the script and what it writes: arguments.txt, or the marker of a run that reached its
    // end.
    std::unique_ptr<QTemporaryDir> m_bin;
    // Plays the shared temporary folder. Like m_bin it is deleted with its contents when the
    // pointer is reset.
    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_path;
    // Null if TMPDIR was not set before the test, which cleanup() tells apart from an empty value.
    QByteArray m_tmpdir;
};

void tst_OfficeProgram::init()
{
    // Both folders are created before TMPDIR changes, so they lie in the temporary folder of the
    // test run itself.
    m_bin = std::make_unique<QTemporaryDir>();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_bin->isValid() && m_temp->isValid());
    m_path = qgetenv("PATH");
    m_tmpdir = qgetenv("TMPDIR");
    // m_bin comes first so that the script wins over an installed soffice. The system folders stay
    // because the scripts call tools such as sed, stat, head and sleep.
    qputenv("PATH", m_bin->path().toLocal8Bit() + ":/usr/bin:/bin");
    qputenv("TMPDIR", m_temp->path().toLocal8Bit());
}

void tst_OfficeProgram::cleanup()
{
    qputenv("PATH", m_path);
    // Putting back a null value would leave TMPDIR set but empty, which is not the same as unset
    // for the tests that follow.
    if (m_tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_tmpdir);
    m_bin.reset();
    m_temp.reset();
}

// The script takes its first argument for the profile and cuts off the -env prefix to get a path
// it can inspect. It records owner, mode and number of entries while it runs, because the test can
// no longer look once the profile has been removed.
void tst_OfficeProgram::installStandIn(int exitCode)
{
    QFile script(m_bin->filePath(QStringLiteral("soffice")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // arg() replaces a percent sign followed by a digit, so the %s of printf and the %u and %a of
    // stat reach the script unchanged.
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
    // Closing writes out the buffered text, which has to be on disk before the script is started.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// An empty list means that the script has not run, as its first act is to create the file.
// Splitting drops empty lines, among them the one after the last newline.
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
    // The first row plants a folder that is open to everyone but owned by another id, the second
    // one that is the test's own but has no permissions at all.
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
    // The subfolders make the planted profile non-empty, so a run that took it over could not
    // report entries=0.
    QVERIFY(QDir().mkpath(planted + QStringLiteral("/user/basic")));
    // Giving a folder to another user needs privileges (CAP_CHOWN on Linux). Without them the
    // first data row fails here, before anything is printed.
    QVERIFY(::chown(planted.toLocal8Bit().constData(), owner, owner) == 0);
    // A folder of mode 0 could keep m_temp from being deleted. The guard is set before the mode
    // changes, so it also acts when a later check ends the test early.
    const auto open = qScopeGuard([&] { ::chmod(planted.toLocal8Bit().constData(), 0755); });
    QVERIFY(::chmod(planted.toLocal8Bit().constData(), mode) == 0);

    // The script records this path without opening it.
    OfficeProgram::print(QStringLiteral("/somewhere/报表.xlsx"), printer);

    // The record is read at once, without polling, so the test counts on print() returning after
    // the script has ended.
    const QStringList lines = recorded();
    // With the default printer there should be at least five lines: profile, -p, file, owner with
    // mode, and entries. The check also keeps first() below from meeting an empty list.
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.first().startsWith(QStringLiteral("-env:UserInstallation=")));
    const QString profile = QUrl(lines.first().mid(lines.first().indexOf(QLatin1Char('=')) + 1)).toLocalFile();
    QVERIFY2(!profile.startsWith(planted), qPrintable(profile));
    // The slash keeps out a sibling folder whose name merely begins like that of m_temp.
    QVERIFY2(profile.startsWith(m_temp->path() + QLatin1Char('/')), qPrintable(profile));
    QVERIFY2(lines.contains(QStringLiteral("owner=%1 mode=700").arg(getuid())), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.contains(QStringLiteral("entries=0")));
    QVERIFY2(!QFileInfo::exists(profile), "the profile outlives the print");
    const QStringList expected = printer.isEmpty() ? QStringList{QStringLiteral("-p"), QStringLiteral("/somewhere/报表.xlsx")}
                                                   : QStringList{QStringLiteral("--pt"), printer, QStringLiteral("/somewhere/报表.xlsx")};
    // The arguments are looked for one by one, so their order is not checked.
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
    // Any exit code other than 0 would do here.
    installStandIn(77);
    try {
        OfficeProgram::print(QStringLiteral("/somewhere/报表.xlsx"), printer);
        QFAIL("a print LibreOffice failed was reported as started");
    } catch (const ESheetError &e) {
        // The message names the file without its folder.
        QCOMPARE(e.Message, QStringLiteral("LibreOffice 没能打印文件“报表.xlsx”。"));
    }
    // Shows that the script did run, so the error does not come from a program that was not found.
    QVERIFY(!recorded().isEmpty());
}

void tst_OfficeProgram::aWaitGivenUpEndsLibreOffice_data()
{
    // The enum value travels through the data table as an int and is cast back in the hook.
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("silent"); // EAbort: nothing more is said
    QTest::newRow("the user cancels") << int(OfficeProgram::WaitEnd::Cancelled) << true;
    QTest::newRow("it takes too long") << int(OfficeProgram::WaitEnd::TimedOut) << false;
}

// The wait is the hook's: what it answers ends the run, and LibreOffice with it.
void tst_OfficeProgram::aWaitGivenUpEndsLibreOffice()
{
    QFETCH(int, end);
    QFETCH(bool, silent);
    // The script writes this file only after sleeping five seconds, so it exists only if the run
    // was left to finish.
    const QString marker = m_bin->filePath(QStringLiteral("finished"));
    QFile script(m_bin->filePath(QStringLiteral("soffice")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nsleep 5\n: > '%1'\n").arg(marker).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QString doing;
    bool running = false;
    // The hook answers at once, while the script still sleeps, and notes whether the process was
    // running and which text was to be shown.
    OfficeProgram::setWaitHook([&](QProcess &process, const QString &text, int) {
        doing = text;
        running = process.state() != QProcess::NotRunning;
        return OfficeProgram::WaitEnd(end);
    });
    // The hook is set for the whole class and refers to locals of this test. As the guard is
    // declared after them, it removes the hook before they go.
    const auto unhook = qScopeGuard([] { OfficeProgram::setWaitHook({}); });
    bool aborted = false;
    bool failed = false;
    try {
        OfficeProgram::printToPdf(QStringLiteral("/somewhere/报表.xlsx"), m_temp->filePath(QStringLiteral("a.pdf")));
    } catch (const EAbort &) {
        aborted = true;
    } catch (const ESheetError &) {
        failed = true;
    }
    // Exactly one of the two exceptions has to arrive. If neither is thrown, both flags are false
    // and one of these comparisons fails.
    QCOMPARE(aborted, silent);
    QCOMPARE(failed, !silent);
    QVERIFY(running);
    QCOMPARE(doing, QStringLiteral("LibreOffice 正在排出“报表.xlsx”的打印页面……"));
    QTest::qWait(200);
    QVERIFY2(!QFileInfo::exists(marker), "LibreOffice went on after the wait ended");
}

void tst_OfficeProgram::convertingGivesLibreOfficeACopyOfAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"file", "FIFO", "link to a FIFO", "/dev/zero"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// An old workbook chosen for import reaches LibreOffice as a copy of the plain file read, in a
// private folder: a FIFO or a device in its place is refused with its reason, and LibreOffice (a
// stand-in that reads the file it is given, its first megabyte, and writes that as the converted one) never meets it.
void tst_OfficeProgram::convertingGivesLibreOfficeACopyOfAPlainFile()
{
    QFETCH(QString, kind);
    QFile script(m_bin->filePath(QStringLiteral("soffice")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // This script relies on the file being the last argument and on the output folder following
    // --outdir. It names its result after the file, so 旧表.xls becomes 旧表.xlsx. The limit on head
    // matters for /dev/zero, which has no end.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "for a in \"$@\"; do last=\"$a\"; done\n"
                                "while [ \"$1\" != --outdir ]; do shift; done\n"
                                "printf '%s\\n' \"$last\" > '%1'\n"
                                "base=$(basename \"$last\")\n"
                                "head -c 1048576 \"$last\" > \"$2/${base%.*}.xlsx\"\n")
                     .arg(m_bin->filePath(QStringLiteral("arguments.txt")))
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTemporaryDir dir;
    QTemporaryDir out;
    QString name = dir.filePath(QStringLiteral("旧表.xls"));
    // Declared outside the branch so that the partner is still there during the conversion and for
    // the count at the end.
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (kind == QLatin1String("file")) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("旧的表格");
    } else {
        partner = qiv::test::plantUnreadable(name, kind);
        // If no partner comes back, name must by now be the device path itself, as in the
        // /dev/zero row.
        QVERIFY(partner || name == kind);
    }
    try {
        const QString converted = OfficeProgram::convertToXlsx(name, out.path());
        // Getting this far without an exception is right for the plain file alone; the other kinds
        // fail here.
        QCOMPARE(kind, QStringLiteral("file"));
        QCOMPARE(QFileInfo(converted).fileName(), QStringLiteral("旧表.xlsx"));
        QFile file(converted);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("旧的表格"));
        const QStringList given = recorded();
        QCOMPARE(given.size(), 1);
        // The path must differ while the file name stays the same, because the name of the
        // converted file is derived from it.
        QVERIFY2(given.first() != name && given.first().endsWith(QStringLiteral("/旧表.xls")), qPrintable(given.first()));
        QVERIFY2(!QFileInfo::exists(given.first()), "the copy outlives the conversion");
    } catch (const ESheetError &e) {
        QVERIFY2(kind != QLatin1String("file"), qPrintable(e.Message));
        QVERIFY2(e.Message.contains(QStringLiteral("它不是普通文件")), qPrintable(e.Message));
        // No record means that the refusal came before LibreOffice was started.
        QVERIFY(recorded().isEmpty());
    }
    // The error alone is not enough: the partner must also have counted no reader.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc output is
// included below because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_OfficeProgram)
#include "tst_OfficeProgram.moc"
