// The README's commands for sharing a program among the accounts of a group run as written in a
// folder as the first start leaves it, and leave what they promise: a second account of the group
// writes the database and the report layouts in the shared data folder and reads the settings,
// while the program's folder, its program, modules and settings stay its owner's to change. The
// owner's next start leaves the settings to the group, and a member's start then reads them.
#include "app/Startup.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "platform/os/TRegistry.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/TestPaths.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <cstdio>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The shell block that follows the README's words about accounts sharing the folder.
QString sharedFolderCommands()
{
    QFile file(qiv::test::sourcePath(QStringLiteral("README.md")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype from = text.indexOf(QLatin1String("several accounts of one computer share the program"));
    if (from < 0)
        return QString();
    static const QRegularExpression block(QStringLiteral("```sh\\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
    return block.match(text, from).captured(1);
}

struct stat statOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

bool writeFile(const QString &path, QFileDevice::Permissions permissions, const QByteArray &bytes = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

// Set in the child: the program folder whose program it starts.
const char *const kChildFolder = "QIV_SHARED_PROGRAM_FOLDER";

// The child's part: starts the program of the folder as whoever the child runs as, answers the
// boxes of unreadable and of writable settings, and says on its output what came of it: "STARTED" when the login
// came, then the texts of the boxes it was shown.
void startProgramAndSay(const QString &folder)
{
    QStandardPaths::setTestModeEnabled(true);
    TRegistry::setStoreFolder(QDir(QDir::homePath()).filePath(QStringLiteral("registry")));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("startup.unreadableSettings"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("startup.writableSettings"), qiv::ui::IDOK);
    QString said;
    try {
        qiv::app::Startup startup(QDir(folder).filePath(QStringLiteral("qiv")), [&](TfmMain &) {
            said += QStringLiteral("STARTED\n");
            return false;
        });
        startup.start();
    } catch (const std::exception &e) {
        said += QStringLiteral("FAILED %1\n").arg(QString::fromLocal8Bit(e.what()));
    }
    for (const qiv::ui::Question &question : answers.asked())
        said += question.context + QLatin1Char(' ') + question.text + QLatin1Char('\n');
    FinalizeGlobalState();
    FreeApplicationDatabases();
    std::fputs(("SAID\n" + said + "END\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// This test program as another account can start it: the build tree may lie in a folder only its
// owner enters (root's home, a private temporary folder), so the program and the libraries it loads
// beside it are linked, or copied, into a folder everyone enters, in the same places.
QString reachableProgram()
{
    static QTemporaryDir reachable;
    static QString program;
    if (!program.isEmpty() || !reachable.isValid())
        return program;
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QDir root(reachable.path());
    if (!root.mkpath(QStringLiteral("tests")) || !root.mkpath(QStringLiteral("bin")))
        return program;
    const auto place = [](const QString &from, const QString &to) {
        return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
    };
    QDirIterator libraries(self.dir().filePath(QStringLiteral("../bin")), {QStringLiteral("libqiv_*.so")}, QDir::Files);
    while (libraries.hasNext()) {
        const QString library = libraries.next();
        if (!place(library, root.filePath(QStringLiteral("bin/")) + QFileInfo(library).fileName()))
            return program;
    }
    const QString copy = root.filePath(QStringLiteral("tests/")) + self.fileName();
    if (!place(self.filePath(), copy))
        return program;
    for (const QString &folder : {root.path(), root.filePath(QStringLiteral("tests")), root.filePath(QStringLiteral("bin"))})
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                               | QFileDevice::ExeOther);
    program = copy;
    return program;
}

// What the program of the folder said when started as the account (with the group besides its
// own), or as this test's own account when account is 0.
QString startAs(const QString &folder, const QString &home, uid_t account, gid_t group)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFolder), folder);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(home);
    QStringList arguments{account != 0 ? reachableProgram() : QCoreApplication::applicationFilePath(), QStringLiteral("-nocrashhandler"),
                          QStringLiteral("commandsShareWhatTheySay")};
    if (account != 0)
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(account), QStringLiteral("--regid=%1").arg(account),
                                QStringLiteral("--groups=%1").arg(group)}
                    + arguments;
    child.start(account != 0 ? QStringLiteral("setpriv") : arguments.takeFirst(), arguments);
    if (!child.waitForFinished(120000))
        child.kill();
    // What the child said between its marks; all it wrote when it never got that far.
    const QString output = QString::fromUtf8(child.readAllStandardOutput()) + QString::fromLocal8Bit(child.readAllStandardError());
    const qsizetype from = output.indexOf(QLatin1String("SAID\n"));
    const qsizetype to = output.indexOf(QLatin1String("END\n"), from);
    return from < 0 || to < 0 ? output : output.mid(from + 5, to - from - 5);
}

} // namespace

class tst_ReadmeSharedFolder : public QObject
{
    Q_OBJECT
private slots:
    void commandsShareWhatTheySay();
};

void tst_ReadmeSharedFolder::commandsShareWhatTheySay()
{
    if (const QString folder = qEnvironmentVariable(kChildFolder); !folder.isEmpty()) {
        startProgramAndSay(folder);
        return;
    }
    if (::geteuid() != 0)
        QSKIP("giving files to another group and acting as a second account need the superuser");
    const QString commands = sharedFolderCommands();
    QVERIFY2(commands.contains(QLatin1String("chgrp qiv ")), qPrintable(commands));
    QVERIFY2(commands.contains(QLatin1String("data=/srv/qiv-data\n")), qPrintable(commands));
    // A group of the system stands for "qiv", and a made-up account of it for a second member.
    const gid_t groupId = 65534;
    const uid_t member = 65533;
    const struct group *entry = ::getgrgid(groupId);
    QVERIFY(entry);
    // The shared folder where the test can put it, with a Chinese name: the settings hold it in
    // their own encoding.
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7755)));
    const QString dataFolder = QDir(shared.path()).filePath(QStringLiteral("共享数据"));
    QString script = commands;
    script.replace(QRegularExpression(QStringLiteral("\\bchgrp( -R)? qiv\\b")), QStringLiteral("chgrp\\1 ") + QString::fromLocal8Bit(entry->gr_name));
    script.replace(QLatin1String("data=/srv/qiv-data"), QStringLiteral("data='%1'").arg(dataFolder));

    // The program's folder as the installation and the first start leave it: the program and its
    // modules, the settings and the files the program makes, its owner's alone.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
    const QString folder = dir.path();
    const auto path = [&](const QString &name) { return QDir(folder).filePath(name); };
    const auto data = [&](const QString &name) { return QDir(dataFolder).filePath(name); };
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions program = own | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(writeFile(path(QStringLiteral("qiv")), program));
    QVERIFY(writeFile(path(QStringLiteral("libqiv_mailengine.so")), program | QFileDevice::WriteGroup));
    // The database the first start made (an empty file is an empty SQLite database).
    QVERIFY(writeFile(path(QStringLiteral("aq.db")), own, QByteArray()));
    QVERIFY(QDir(folder).mkpath(QStringLiteral("bde")));
    QVERIFY(QFile::copy(qiv::test::sourcePath(QStringLiteral("resources/bde/borland.rdf")), path(QStringLiteral("bde/borland.rdf"))));
    {
        QFile ini(path(QStringLiteral("qiv.InI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[UsesLocalDB]\r\nUses=0\r\n[IC]\r\nbank=0");
    }
    QVERIFY(QFile::setPermissions(path(QStringLiteral("qiv.InI")), own));
    QVERIFY(QDir(folder).mkpath(QStringLiteral("报表/销售")));
    QVERIFY(writeFile(path(QStringLiteral("报表/月报.qrp")), own | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(writeFile(path(QStringLiteral("报表/销售/日报.qrp")), own | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-e"), QStringLiteral("-c"), script});
    QVERIFY(shell.waitForFinished(60000));
    QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
             qPrintable(script + QStringLiteral("\n") + QString::fromLocal8Bit(shell.readAllStandardError())));

    // The settings name the shared folder, and the data lies there, the group's.
    const TIniFile settings(path(QStringLiteral("qiv.InI")));
    QCOMPARE(settings.ReadString(QStringLiteral("共享"), QStringLiteral("数据文件夹"), QString()), dataFolder);
    QCOMPARE(settings.ReadString(QStringLiteral("IC"), QStringLiteral("bank"), QString()), QStringLiteral("0"));
    for (const QString &name : {QStringLiteral("aq.db"), QStringLiteral("报表")})
        QVERIFY2(!QFileInfo::exists(path(name)), qPrintable(name));
    for (const QString &name : {QString(), QStringLiteral("aq.db"), QStringLiteral("报表"), QStringLiteral("报表/月报.qrp"),
                                QStringLiteral("报表/销售"), QStringLiteral("报表/销售/日报.qrp")})
        QVERIFY2(statOf(data(name)).st_gid == groupId, qPrintable(name));
    QVERIFY(statOf(dataFolder).st_mode & S_ISGID);
    QVERIFY(statOf(data(QStringLiteral("报表/销售"))).st_mode & S_ISGID);
    QCOMPARE(statOf(dataFolder).st_mode & 0007, mode_t(0));
    // Nothing of the program's folder may be written by anybody but its owner.
    for (const QString &name : {QString(), QStringLiteral("qiv"), QStringLiteral("libqiv_mailengine.so"), QStringLiteral("qiv.InI")})
        QVERIFY2((statOf(path(name)).st_mode & 0022) == 0, qPrintable(name));
    QCOMPARE(statOf(path(QStringLiteral("qiv.InI"))).st_gid, groupId);
    QCOMPARE(statOf(path(QStringLiteral("qiv.InI"))).st_mode & 0077, mode_t(0040));

    // What a second member of the group can do, and what not: the data is shared, while the
    // program, its modules and its settings can be neither changed nor replaced.
    QProcess second;
    second.setWorkingDirectory(folder);
    const QString checks = QStringLiteral(
        "d='%1';"
        " test -r qiv.InI && ! test -w qiv.InI && test -x qiv && test -r libqiv_mailengine.so"
        " && test -r \"$d/aq.db\" && test -w \"$d/aq.db\" && test -w \"$d/报表/月报.qrp\" && test -w \"$d/报表/销售/日报.qrp\""
        " && : > \"$d/报表/新报表.qrp\" && : > \"$d/报表/销售/新报表.qrp\" && : > \"$d/aq.db-wal\""
        " && ! (: > qiv) 2>/dev/null && ! mv qiv qiv.old 2>/dev/null && ! rm -f libqiv_mailengine.so 2>/dev/null"
        " && ! (: > libqiv_mailengine.so) 2>/dev/null && ! mv qiv.InI qiv.old 2>/dev/null && ! (: > 新文件) 2>/dev/null"
        " && ! ln -s /etc/passwd 链接 2>/dev/null && test -f qiv && test -f libqiv_mailengine.so && echo shared")
                               .arg(dataFolder);
    second.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(member), QStringLiteral("--regid=%1").arg(member),
                                            QStringLiteral("--groups=%1").arg(groupId), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                            checks});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(QString::fromLocal8Bit(second.readAllStandardOutput()).trimmed(), QStringLiteral("shared"));
    // What the second member made there belongs to the group too.
    QCOMPARE(statOf(data(QStringLiteral("报表/销售/新报表.qrp"))).st_gid, groupId);
    QCOMPARE(statOf(data(QStringLiteral("aq.db-wal"))).st_gid, groupId);

    // The owner starts the program again: the start writes the settings back, and they stay the
    // group's to read whatever the owner's own group is.
    QTemporaryDir ownerHome;
    QVERIFY(ownerHome.isValid());
    QVERIFY(::getegid() != groupId);
    const QString ownerSaid = startAs(folder, ownerHome.path(), 0, 0);
    QVERIFY2(ownerSaid.startsWith(QLatin1String("STARTED\n")), qPrintable(ownerSaid));
    QCOMPARE(statOf(path(QStringLiteral("qiv.InI"))).st_gid, groupId);
    QCOMPARE(statOf(path(QStringLiteral("qiv.InI"))).st_mode & 0777, mode_t(0640));
    QCOMPARE(TIniFile(path(QStringLiteral("qiv.InI"))).ReadString(QStringLiteral("数据库"), QStringLiteral("DATABASE NAME"), QString()),
             data(QStringLiteral("aq.db")));

    // Then a member starts it, from a home of his own: the settings lead him to the shared data.
    QTemporaryDir memberHome;
    QVERIFY(memberHome.isValid());
    QVERIFY(::chown(QFile::encodeName(memberHome.path()).constData(), member, member) == 0);
    const QString memberSaid = startAs(folder, memberHome.path(), member, groupId);
    QVERIFY2(memberSaid.startsWith(QLatin1String("STARTED\n")), qPrintable(memberSaid));

    // Settings the member may not read end his start with a box that names them and says why.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("qiv.InI")), own));
    const QString refusedSaid = startAs(folder, memberHome.path(), member, groupId);
    QVERIFY2(refusedSaid.startsWith(QStringLiteral("startup.unreadableSettings 无法读取设置文件“%1”：没有读取它的权限")
                                        .arg(path(QStringLiteral("qiv.InI")))),
             qPrintable(refusedSaid));

    // Settings the group may write could name any member's programs to run at a colleague's
    // login: his start ends with a box that names them, their mode and the mode to set.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("qiv.InI")), own | QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    const QString writableSaid = startAs(folder, memberHome.path(), member, groupId);
    QVERIFY2(writableSaid.startsWith(QStringLiteral("startup.writableSettings 设置文件“%1”的权限是 0660（rw-rw----）")
                                         .arg(path(QStringLiteral("qiv.InI")))),
             qPrintable(writableSaid));
    QVERIFY2(writableSaid.contains(QStringLiteral("0640（rw-r-----）")), qPrintable(writableSaid));
    QVERIFY2(!writableSaid.contains(QLatin1String("STARTED")), qPrintable(writableSaid));

    // With local copies of the node tables in use, the owner and then the member start as usual,
    // each with a copy of his own in his own data folder; none lies in the shared folders.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("qiv.InI")), own | QFileDevice::ReadGroup));
    TIniFile(path(QStringLiteral("qiv.InI"))).WriteString(QStringLiteral("UsesLocalDB"), QStringLiteral("Uses"), QStringLiteral("1"));
    QCOMPARE(startAs(folder, ownerHome.path(), 0, 0), QStringLiteral("STARTED\n"));
    QCOMPARE(startAs(folder, memberHome.path(), member, groupId), QStringLiteral("STARTED\n"));
    QCOMPARE(startAs(folder, memberHome.path(), member, groupId), QStringLiteral("STARTED\n"));
    const auto localCopies = [](const QString &top) {
        QStringList found;
        QDirIterator it(top, {QStringLiteral("local.db")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    const QStringList ownersCopy = localCopies(ownerHome.path());
    const QStringList membersCopy = localCopies(memberHome.path());
    QCOMPARE(ownersCopy.size(), 1);
    QCOMPARE(membersCopy.size(), 1);
    QCOMPARE(statOf(membersCopy.first()).st_uid, member);
    QCOMPARE(statOf(membersCopy.first()).st_mode & 0777, mode_t(0600));
    QVERIFY(localCopies(folder).isEmpty());
    QVERIFY(localCopies(dataFolder).isEmpty());
}

QTEST_MAIN(tst_ReadmeSharedFolder)
#include "tst_ReadmeSharedFolder.moc"
