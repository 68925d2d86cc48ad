// The README's commands for sharing the program's folder among the accounts of a group run as
// written in a folder as the first start leaves it, and leave what they promise: a second account
// of the group writes the database and the report layouts and reads the settings, which only
// their owner writes.
#include "tests/TestPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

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
    const qsizetype from = text.indexOf(QLatin1String("several accounts of one computer share the program's folder"));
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

bool writeFile(const QString &path, QFileDevice::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.setPermissions(permissions);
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
    if (::geteuid() != 0)
        QSKIP("giving files to another group and acting as a second account need the superuser");
    const QString commands = sharedFolderCommands();
    QVERIFY2(commands.contains(QLatin1String("chgrp qiv ")), qPrintable(commands));
    // A group of the system stands for "qiv", and a made-up account of it for a second member.
    const gid_t groupId = 65534;
    const uid_t member = 65533;
    const struct group *entry = ::getgrgid(groupId);
    QVERIFY(entry);
    QString script = commands;
    script.replace(QRegularExpression(QStringLiteral("\\bchgrp( -R)? qiv\\b")), QStringLiteral("chgrp\\1 ") + QString::fromLocal8Bit(entry->gr_name));

    // The folder as the first start leaves it: the files the program makes its owner's alone.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
    const QString folder = dir.path();
    const auto path = [&](const QString &name) { return QDir(folder).filePath(name); };
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QVERIFY(writeFile(path(QStringLiteral("aq.db")), own));
    QVERIFY(writeFile(path(QStringLiteral("qiv.InI")), own));
    QVERIFY(QDir(folder).mkpath(QStringLiteral("报表/销售")));
    QVERIFY(writeFile(path(QStringLiteral("报表/月报.qrp")), own | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(writeFile(path(QStringLiteral("报表/销售/日报.qrp")), own | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-e"), QStringLiteral("-c"), script});
    QVERIFY(shell.waitForFinished(60000));
    QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
             qPrintable(script + QStringLiteral("\n") + QString::fromLocal8Bit(shell.readAllStandardError())));

    for (const QString &name : {QStringLiteral("."), QStringLiteral("aq.db"), QStringLiteral("qiv.InI"), QStringLiteral("报表"),
                                QStringLiteral("报表/月报.qrp"), QStringLiteral("报表/销售"), QStringLiteral("报表/销售/日报.qrp")})
        QVERIFY2(statOf(path(name)).st_gid == groupId, qPrintable(name));
    QVERIFY(statOf(folder).st_mode & S_ISGID);
    QVERIFY(statOf(path(QStringLiteral("报表/销售"))).st_mode & S_ISGID);
    QCOMPARE(statOf(path(QStringLiteral("qiv.InI"))).st_mode & 0070, mode_t(0040));

    // What a second member of the group can do there, and what not.
    QProcess second;
    second.setWorkingDirectory(folder);
    const QString checks = QStringLiteral(
        "test -r aq.db && test -w aq.db && test -r qiv.InI && ! test -w qiv.InI"
        " && test -w 报表/月报.qrp && test -w 报表/销售/日报.qrp && : > 报表/新报表.qrp && : > 报表/销售/新报表.qrp"
        " && : > aq.db-wal && echo shared");
    second.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(member), QStringLiteral("--regid=%1").arg(member),
                                            QStringLiteral("--groups=%1").arg(groupId), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                            checks});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(QString::fromLocal8Bit(second.readAllStandardOutput()).trimmed(), QStringLiteral("shared"));
    // What the second member made there belongs to the group too.
    QCOMPARE(statOf(path(QStringLiteral("报表/销售/新报表.qrp"))).st_gid, groupId);
    QCOMPARE(statOf(path(QStringLiteral("aq.db-wal"))).st_gid, groupId);
}

QTEST_GUILESS_MAIN(tst_ReadmeSharedFolder)
#include "tst_ReadmeSharedFolder.moc"
