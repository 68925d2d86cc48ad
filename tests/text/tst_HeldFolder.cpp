// Files below a held folder (the data folder the accounts share, a folder the user chose) are read
// and saved beneath a descriptor of it, with no link in any component: a member who puts a link to
// a colleague's home in place of a folder inside it, once or again and again while the colleague
// saves, leads nothing out of it. A save over a file a member planted takes the saver's own mode.
#include "tests/text/FileBytes_helper.h"

#include "platform/text/RegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using qiv::text::ChosenFolder;
using qiv::text::HeldFolder;
using qiv::text::NewFile;

class tst_HeldFolder : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qiv::text::resolveByWalk(false); }
    void linkInAFolderBelowIsRefused_data();
    void linkInAFolderBelowIsRefused();
    void linkSwappedInWhileSavingNeverLeadsOut_data();
    void linkSwappedInWhileSavingNeverLeadsOut();
    void chosenFolderIsNeverALink_data();
    void chosenFolderIsNeverALink();
    void chosenFileIsSavedBeneathItsFolder_data();
    void chosenFileIsSavedBeneathItsFolder();
    void chosenPathPassesOnlyOwnLinks_data();
    void chosenPathPassesOnlyOwnLinks();
    void plantedModeIsNotTaken_data();
    void plantedModeIsNotTaken();
    void permissionsAreNeverSetThroughALink();
    void nothingAtAsksWithoutFollowingALink_data();
    void nothingAtAsksWithoutFollowingALink();
    void namesMoveAndGoWithoutFollowingALink_data();
    void namesMoveAndGoWithoutFollowingALink();
};

using qiv::test::writeBytes;
using qiv::test::bytesOf;
using qiv::test::symlinkTo;

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

enum class Road { Read, InPlace, Whole, Streamed, ForWriting };

// One road into the file: what it read or whether it wrote, and what it said.
QByteArray take(Road road, const QString &name, QString &said)
{
    switch (road) {
    case Road::Read: return qiv::text::readRegularFile(name, 1000, &said).value_or(QByteArray("<none>"));
    case Road::InPlace: return qiv::text::writeNewFile(name, "新的", true, &said) == NewFile::Written ? "written" : "<none>";
    case Road::Whole: return qiv::text::saveWholeFile(name, QByteArray("新的"), true, &said) == NewFile::Written ? "written" : "<none>";
    case Road::Streamed: {
        const auto write = [](QIODevice &file, QString &) { return file.write("新的") == 6; };
        return qiv::text::saveWholeFile(name, write, true, &said) == NewFile::Written ? "written" : "<none>";
    }
    case Road::ForWriting: {
        const int fd = qiv::text::openPlainFileForWriting(name, true, &said);
        if (fd < 0)
            return "<none>";
        ::close(fd);
        return "written";
    }
    }
    return {};
}

const char *roadName(Road road)
{
    switch (road) {
    case Road::Read: return "read";
    case Road::InPlace: return "in place";
    case Road::Whole: return "whole";
    case Road::Streamed: return "streamed";
    case Road::ForWriting: return "for writing";
    }
    return "";
}

constexpr Road kRoads[] = {Road::Read, Road::InPlace, Road::Whole, Road::Streamed, Road::ForWriting};

// A member who swaps two names of his folder (RENAME_EXCHANGE) again and again, on a thread of
// his own, from the first swap (made before the constructor returns) until he is stopped.
class Swapper
{
public:
    Swapper(const QByteArray &one, const QByteArray &other)
        : m_thread([this, one, other] {
            while (!m_stop.load() && m_swaps.load() < 1000000)
                if (::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE) == 0)
                    ++m_swaps;
        })
    {
        for (int wait = 0; wait < 5000 && m_swaps.load() == 0; ++wait)
            QThread::msleep(1);
    }
    ~Swapper() { stop(); }
    Swapper(const Swapper &) = delete;
    Swapper &operator=(const Swapper &) = delete;

    // How often he swapped.
    int stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_swaps.load();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};

} // namespace

void tst_HeldFolder::linkInAFolderBelowIsRefused_data()
{
    QTest::addColumn<bool>("walk");
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("layout"); // what stands in the data folder, "报表" and below
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("reason");
    for (const bool walk : {false, true})
        for (const Road road : kRoads) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s, %s%s", name, roadName(road), walk ? ", walked" : "") << walk << int(road);
            };
            row("own folder") << "folder" << false << QString();
            row("link in place of the folder") << "link" << true << QStringLiteral("文件夹路径中有符号链接");
            row("link two folders down") << "deep link" << true << QStringLiteral("文件夹路径中有符号链接");
            row("link to a folder inside") << "inner link" << true << QStringLiteral("文件夹路径中有符号链接");
            row("file in place of the folder") << "file" << true << QStringLiteral("不是文件夹");
        }
}

// A member renamed 报表/ away and put a link to a colleague's folder in its place: the colleague's
// read finds nothing there and his save writes nothing there.
void tst_HeldFolder::linkInAFolderBelowIsRefused()
{
    QFETCH(bool, walk);
    QFETCH(int, road);
    QFETCH(QString, layout);
    QFETCH(bool, refused);
    QFETCH(QString, reason);
    qiv::text::resolveByWalk(walk);
    QTemporaryDir data;
    QTemporaryDir home;
    QVERIFY(writeBytes(home.filePath(QStringLiteral("打印用.qrp")), "私人的"));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("sub"))));
    QVERIFY(writeBytes(home.filePath(QStringLiteral("sub/打印用.qrp")), "私人的"));
    const QString reports = data.filePath(QStringLiteral("报表"));
    QString name = reports + QStringLiteral("/打印用.qrp");
    if (layout == QLatin1String("folder") || layout == QLatin1String("inner link")) {
        QVERIFY(QDir().mkdir(reports));
        QVERIFY(writeBytes(name, "旧的"));
    }
    if (layout == QLatin1String("link")) {
        QVERIFY(symlinkTo(home.path(), reports));
    } else if (layout == QLatin1String("deep link")) {
        QVERIFY(QDir().mkdir(reports));
        QVERIFY(symlinkTo(home.path(), reports + QStringLiteral("/年度")));
        name = reports + QStringLiteral("/年度/sub/打印用.qrp");
    } else if (layout == QLatin1String("inner link")) {
        // Even a link that stays inside the folder is none of its folders.
        QVERIFY(symlinkTo(reports, data.filePath(QStringLiteral("别名"))));
        name = data.filePath(QStringLiteral("别名/打印用.qrp"));
    } else if (layout == QLatin1String("file")) {
        QVERIFY(writeBytes(reports, "不是文件夹"));
    }
    const QStringList homeBefore = entriesOf(home.path());
    HeldFolder held(data.path());
    QVERIFY2(held.isHeld(), qPrintable(held.errorString()));
    QString said;
    const QByteArray got = take(Road(road), name, said);
    if (refused) {
        QCOMPARE(got, QByteArray("<none>"));
        QVERIFY2(said.contains(reason), qPrintable(said));
    } else {
        QCOMPARE(got, Road(road) == Road::Read ? QByteArray("旧的") : QByteArray("written"));
    }
    // The colleague's files are as they were, and nothing new lies beside them.
    QCOMPARE(bytesOf(home.filePath(QStringLiteral("打印用.qrp"))), QByteArray("私人的"));
    QCOMPARE(bytesOf(home.filePath(QStringLiteral("sub/打印用.qrp"))), QByteArray("私人的"));
    QCOMPARE(entriesOf(home.path()), homeBefore);
}

void tst_HeldFolder::linkSwappedInWhileSavingNeverLeadsOut_data()
{
    QTest::addColumn<bool>("walk");
    QTest::addColumn<int>("road");
    for (const bool walk : {false, true})
        for (const Road road : kRoads)
            QTest::addRow("%s%s", roadName(road), walk ? ", walked" : "") << walk << int(road);
}

// The member swaps the link in and out again and again while the colleague saves: whatever the
// moment, a save lands in the data folder's own 报表/ or is refused.
void tst_HeldFolder::linkSwappedInWhileSavingNeverLeadsOut()
{
    QFETCH(bool, walk);
    QFETCH(int, road);
    qiv::text::resolveByWalk(walk);
    QTemporaryDir data;
    QTemporaryDir home;
    QVERIFY(writeBytes(home.filePath(QStringLiteral("打印用.qrp")), "私人的"));
    const QByteArray reports = QFile::encodeName(data.filePath(QStringLiteral("报表")));
    const QByteArray spare = QFile::encodeName(data.filePath(QStringLiteral("链接")));
    QVERIFY(QDir().mkdir(QFile::decodeName(reports)));
    QVERIFY(writeBytes(QFile::decodeName(reports) + QStringLiteral("/打印用.qrp"), "旧的"));
    QVERIFY(symlinkTo(home.path(), QFile::decodeName(spare)));
    HeldFolder held(data.path());
    QVERIFY(held.isHeld());

    Swapper member(reports, spare);
    for (int i = 0; i < 400; ++i) {
        QString said;
        if (take(Road(road), QFile::decodeName(reports) + QStringLiteral("/打印用.qrp"), said) == "<none>")
            QVERIFY2(said.contains(QStringLiteral("符号链接")) || said.contains(QStringLiteral("不存在")), qPrintable(said));
    }
    QVERIFY(member.stop() > 0);
    QCOMPARE(bytesOf(home.filePath(QStringLiteral("打印用.qrp"))), QByteArray("私人的"));
    QCOMPARE(entriesOf(home.path()), QStringList{QStringLiteral("打印用.qrp")});
    // With the member gone and the folder back in its place, the save goes in.
    if (QFileInfo(QFile::decodeName(reports)).isSymLink())
        QCOMPARE(::renameat2(AT_FDCWD, reports.constData(), AT_FDCWD, spare.constData(), RENAME_EXCHANGE), 0);
    QString said;
    QVERIFY2(take(Road(road), QFile::decodeName(reports) + QStringLiteral("/打印用.qrp"), said) != "<none>", qPrintable(said));
}

void tst_HeldFolder::chosenFolderIsNeverALink_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("reason"); // empty: held
    QTest::newRow("folder") << "folder" << QString();
    QTest::newRow("folder named with a slash") << "folder/" << QString();
    QTest::newRow("link to a folder") << "link" << QStringLiteral("符号链接");
    QTest::newRow("plain file") << "file" << QStringLiteral("不是文件夹");
    QTest::newRow("missing") << "missing" << QStringLiteral("不存在");
}

// 保存全部附件 into a folder: the folder chosen is held as itself, never as what a link in its place
// points at, and the attachments go only into it.
void tst_HeldFolder::chosenFolderIsNeverALink()
{
    QFETCH(QString, chosen);
    QFETCH(QString, reason);
    QTemporaryDir parent;
    QTemporaryDir config;
    QVERIFY(QDir().mkdir(parent.filePath(QStringLiteral("folder"))));
    QVERIFY(symlinkTo(config.path(), parent.filePath(QStringLiteral("link"))));
    QVERIFY(writeBytes(parent.filePath(QStringLiteral("file")), "x"));
    const QString folder = parent.filePath(chosen);
    HeldFolder held(folder);
    if (!reason.isEmpty()) {
        QVERIFY(!held.isHeld());
        QVERIFY2(held.errorString().contains(reason), qPrintable(held.errorString()));
        return;
    }
    QVERIFY2(held.isHeld(), qPrintable(held.errorString()));
    // A link planted inside the chosen folder after it was chosen leads nowhere either.
    QVERIFY(symlinkTo(config.path(), QDir(folder).filePath(QStringLiteral("应用"))));
    QString said;
    QCOMPARE(qiv::text::writeNewFile(QDir(folder).filePath(QStringLiteral("应用/a.desktop")), "[Desktop Entry]", false, &said),
             NewFile::Failed);
    QVERIFY2(said.contains(QStringLiteral("符号链接")), qPrintable(said));
    QCOMPARE(qiv::text::writeNewFile(QDir(folder).filePath(QStringLiteral("b.txt")), "附件", false, &said), NewFile::Written);
    QCOMPARE(bytesOf(parent.filePath(QStringLiteral("folder/b.txt"))), QByteArray("附件"));
    QCOMPARE(entriesOf(config.path()), QStringList());
}

void tst_HeldFolder::chosenFileIsSavedBeneathItsFolder_data()
{
    QTest::addColumn<QString>("chosen"); // below the parent folder, or as it stands when it starts with "."
    QTest::addColumn<QString>("reason"); // empty: saved
    QTest::newRow("file in a folder") << "folder/报表.pdf" << QString();
    QTest::newRow("file in the data folder held") << "报表.pdf" << QString();
    // The refusal names the folder as the link, not the file.
    QTest::newRow("file in a link to a colleague's folder") << "link/报表.pdf" << QStringLiteral("它所在的文件夹“%1”是一个符号链接");
    QTest::newRow("file in a plain file") << "file/报表.pdf" << QStringLiteral("它所在的“%1”不是文件夹");
    QTest::newRow("name counted from the working folder") << "./race报表.qrp" << QStringLiteral("不是完整的路径");
}

// A file named in a save dialog, or typed for a print to a file, in a folder the accounts share: a
// link a member put in place of that folder leads the save nowhere, and a name that would count
// from wherever the program stands is refused.
void tst_HeldFolder::chosenFileIsSavedBeneathItsFolder()
{
    QFETCH(QString, chosen);
    QFETCH(QString, reason);
    QTemporaryDir parent;
    QTemporaryDir home;
    QVERIFY(QDir().mkdir(parent.filePath(QStringLiteral("folder"))));
    QVERIFY(writeBytes(home.filePath(QStringLiteral("报表.pdf")), "私人的"));
    QVERIFY(symlinkTo(home.path(), parent.filePath(QStringLiteral("link"))));
    const HeldFolder data(parent.path());
    QVERIFY(data.isHeld());
    QVERIFY(writeBytes(parent.filePath(QStringLiteral("file")), "x"));
    const QString name = chosen.startsWith(QLatin1Char('.')) ? chosen : parent.filePath(chosen);
    if (reason.contains(QLatin1String("%1")))
        reason = reason.arg(QFileInfo(name).absolutePath());
    QString said;
    const NewFile saved = qiv::text::saveChosenFile(name, "新的", &said);
    QCOMPARE(saved, reason.isEmpty() ? NewFile::Written : NewFile::Failed);
    QVERIFY2(said.contains(reason), qPrintable(said));
    if (reason.isEmpty())
        QCOMPARE(bytesOf(name), QByteArray("新的"));
    QCOMPARE(bytesOf(home.filePath(QStringLiteral("报表.pdf"))), QByteArray("私人的"));
    QCOMPARE(entriesOf(home.path()), QStringList{QStringLiteral("报表.pdf")});
    QVERIFY(!QFileInfo::exists(QStringLiteral("race报表.qrp")));
}

namespace {

enum class Way { NamedFile, ChosenFolder, SavedByName };

const char *wayName(Way way)
{
    switch (way) {
    case Way::NamedFile: return "file";
    case Way::ChosenFolder: return "folder";
    case Way::SavedByName: return "saved by name";
    }
    return "";
}

} // namespace

void tst_HeldFolder::chosenPathPassesOnlyOwnLinks_data()
{
    QTest::addColumn<int>("way");         // a file named in a dialog, a folder chosen (保存全部附件), a name saved
    QTest::addColumn<bool>("colleagues"); // the link on the way is another account's
    QTest::addColumn<bool>("last");       // the link is the chosen folder itself, not one above it
    QTest::addColumn<bool>("swapped");    // a colleague swaps his link with the user's own, again and again
    for (const Way way : {Way::NamedFile, Way::ChosenFolder, Way::SavedByName}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s %s", wayName(way), name) << int(way);
        };
        row("below one's own link") << false << false << false;
        row("below a colleague's link") << true << false << false;
        row("in one's own link") << false << true << false;
        row("in a colleague's link") << true << true << false;
        row("below one's own link swapped with a colleague's") << false << false << true;
    }
}

// A save into a folder the user chose, or to a file named there or by a script, whose way passes
// a link (higher up, or as the folder itself): a link of one's own (or the administrator's) leads where it
// points, but a link another account put in a folder the accounts share, pointing into the
// user's home, is refused in words that name it, and nothing reaches the home. A link is judged
// once: a colleague who swaps his own link into the place of the user's between two looks at it
// never gets the user's files into his folder.
void tst_HeldFolder::chosenPathPassesOnlyOwnLinks()
{
    QFETCH(int, way);
    QFETCH(bool, colleagues);
    QFETCH(bool, last);
    QFETCH(bool, swapped);
    if ((colleagues || swapped) && ::geteuid() != 0)
        QSKIP("only the administrator makes a link that another account owns");
    QTemporaryDir shared;
    QTemporaryDir home;
    QTemporaryDir his;
    QVERIFY(QDir().mkdir(home.filePath(QStringLiteral("报告"))));
    QVERIFY(QDir().mkdir(his.filePath(QStringLiteral("报告"))));
    QVERIFY(writeBytes(home.filePath(QStringLiteral("报告/报表.pdf")), "私人的"));
    const QString link = shared.filePath(QStringLiteral("pub"));
    QVERIFY(symlinkTo(last ? home.filePath(QStringLiteral("报告")) : home.path(), link));
    // The account nobody stands for the member who made the link.
    if (colleagues)
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    const QString folder = last ? link : link + QStringLiteral("/报告");
    const QString name = folder + QStringLiteral("/新.pdf");
    const auto save = [&](QString &said) {
        if (Way(way) == Way::NamedFile)
            return qiv::text::saveChosenFile(name, "新的", &said);
        if (Way(way) == Way::SavedByName)
            return qiv::text::saveWholeFile(name, QByteArray("新的"), true, &said);
        const ChosenFolder held(folder);
        said = held.errorString();
        return held.isHeld() ? qiv::text::writeNewFile(name, "新的", true, &said) : NewFile::Failed;
    };
    const QString words = QStringLiteral("“%1”是其他用户建立的符号链接").arg(link);
    if (swapped) {
        const QByteArray own = QFile::encodeName(link);
        const QByteArray spare = QFile::encodeName(shared.filePath(QStringLiteral("spare")));
        QVERIFY(symlinkTo(his.path(), QFile::decodeName(spare)));
        QCOMPARE(::lchown(spare.constData(), 65534, 65534), 0);
        Swapper member(own, spare);
        int written = 0;
        for (int i = 0; i < 1500; ++i) {
            QString said;
            if (save(said) == NewFile::Written)
                ++written;
            else
                QVERIFY2(said.contains(QStringLiteral("其他用户建立的符号链接")), qPrintable(said));
        }
        QVERIFY(member.stop() > 0);
        QVERIFY(written > 0);
        QCOMPARE(entriesOf(his.filePath(QStringLiteral("报告"))), QStringList());
        QCOMPARE(bytesOf(home.filePath(QStringLiteral("报告/新.pdf"))), QByteArray("新的"));
    } else {
        QString said;
        const NewFile saved = save(said);
        if (colleagues) {
            QCOMPARE(saved, NewFile::Failed);
            QVERIFY2(said.contains(words), qPrintable(said));
            QCOMPARE(entriesOf(home.filePath(QStringLiteral("报告"))), QStringList{QStringLiteral("报表.pdf")});
        } else {
            QVERIFY2(saved == NewFile::Written, qPrintable(said));
            QCOMPARE(bytesOf(home.filePath(QStringLiteral("报告/新.pdf"))), QByteArray("新的"));
        }
    }
    QCOMPARE(bytesOf(home.filePath(QStringLiteral("报告/报表.pdf"))), QByteArray("私人的"));
}

void tst_HeldFolder::plantedModeIsNotTaken_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("planted");
    QTest::addColumn<int>("saved");
    QTest::newRow("writable by all, umask 022") << 022 << 0666 << 0664;
    QTest::newRow("everything for all, umask 022") << 022 << 0777 << 0664;
    QTest::newRow("writable by all, umask 007") << 007 << 0666 << 0660;
    QTest::newRow("everything for all, umask 007") << 007 << 0777 << 0660;
    QTest::newRow("set-id bits, umask 007") << 007 << 06770 << 0660;
    QTest::newRow("read by all, umask 007") << 007 << 0644 << 0640;
    QTest::newRow("the group's, umask 022") << 022 << 0660 << 0660;
    QTest::newRow("narrower than the umask") << 022 << 0640 << 0640;
    QTest::newRow("owner's alone") << 007 << 0600 << 0600;
}

// A member planted a layout writable by all (or executable) in the shared folder: the colleague's
// save keeps what the owner and the group may do with it, and gives the rest only as the
// colleague's own new files get it.
void tst_HeldFolder::plantedModeIsNotTaken()
{
    QFETCH(int, umask);
    QFETCH(int, planted);
    QFETCH(int, saved);
    QTemporaryDir data;
    const QString name = data.filePath(QStringLiteral("打印用.qrp"));
    QVERIFY(writeBytes(name, "种下的"));
    QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(planted)), 0);
    const mode_t before = ::umask(mode_t(umask));
    const auto restored = qScopeGuard([before] { ::umask(before); });
    for (const Road road : {Road::Whole, Road::Streamed}) {
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), mode_t(planted)), 0);
        QString said;
        QCOMPARE(take(road, name, said), QByteArray("written"));
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), saved);
        QCOMPARE(bytesOf(name), QByteArray("新的"));
    }
}

// A script's FileSetAttr: the bits go to the file named, never to what a link there points at.
void tst_HeldFolder::permissionsAreNeverSetThroughALink()
{
    QTemporaryDir dir;
    QTemporaryDir home;
    const QString precious = home.filePath(QStringLiteral("precious.txt"));
    QVERIFY(writeBytes(precious, "秘密"));
    QCOMPARE(::chmod(QFile::encodeName(precious).constData(), 0600), 0);
    QVERIFY(symlinkTo(precious, dir.filePath(QStringLiteral("link"))));
    QString said;
    QVERIFY(!qiv::text::setFilePermissions(dir.filePath(QStringLiteral("link")), 0400, &said));
    QVERIFY2(said.contains(QStringLiteral("符号链接")), qPrintable(said));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(precious).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0600);
    QVERIFY(qiv::text::setFilePermissions(precious, 0400, &said));
    QCOMPARE(::stat(QFile::encodeName(precious).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0400);
}

void tst_HeldFolder::nothingAtAsksWithoutFollowingALink_data()
{
    QTest::addColumn<bool>("walk");
    QTest::addColumn<QString>("layout"); // what stands in the data folder at "报表" and "报表/月报.qrp"
    QTest::addColumn<bool>("nothing");
    QTest::addColumn<bool>("plain");     // a plain file of one name, the only thing worth asking to replace
    for (const bool walk : {false, true}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, walk ? ", walked" : "") << walk;
        };
        row("file") << "file" << false << true;
        row("no file in the folder") << "empty folder" << true << false;
        row("no folder") << "none" << true << false;
        // The colleague's home has no such file, yet the name is no missing file: its read says why.
        row("link in place of the folder") << "folder link" << false << false;
        row("link to nowhere as the file") << "dangling" << false << false;
        row("link to a plain file as the file") << "file link" << false << false;
        row("file with a second name") << "hard link" << false << false;
        row("FIFO as the file") << "fifo" << false << false;
        row("file in place of the folder") << "file as folder" << false << false;
    }
}

// Whether a layout is missing, or a plain file the user may be asked to replace, is asked as its
// read goes: a link in the way is something there, and no plain file.
void tst_HeldFolder::nothingAtAsksWithoutFollowingALink()
{
    QFETCH(bool, walk);
    QFETCH(QString, layout);
    QFETCH(bool, nothing);
    QFETCH(bool, plain);
    qiv::text::resolveByWalk(walk);
    QTemporaryDir data;
    QTemporaryDir home;
    QVERIFY(writeBytes(home.filePath(QStringLiteral("私人的")), "私人的"));
    const QString reports = data.filePath(QStringLiteral("报表"));
    const QString name = reports + QStringLiteral("/月报.qrp");
    if (layout != QLatin1String("none") && layout != QLatin1String("folder link") && layout != QLatin1String("file as folder"))
        QVERIFY(QDir().mkdir(reports));
    if (layout == QLatin1String("file"))
        QVERIFY(writeBytes(name, "布局"));
    else if (layout == QLatin1String("folder link"))
        QVERIFY(symlinkTo(home.path(), reports));
    else if (layout == QLatin1String("dangling"))
        QVERIFY(symlinkTo(data.filePath(QStringLiteral("无")), name));
    else if (layout == QLatin1String("file link"))
        QVERIFY(symlinkTo(home.filePath(QStringLiteral("私人的")), name));
    else if (layout == QLatin1String("hard link"))
        QCOMPARE(::link(QFile::encodeName(home.filePath(QStringLiteral("私人的"))).constData(), QFile::encodeName(name).constData()), 0);
    else if (layout == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    else if (layout == QLatin1String("file as folder"))
        QVERIFY(writeBytes(reports, "不是文件夹"));
    HeldFolder held(data.path());
    QVERIFY2(held.isHeld(), qPrintable(held.errorString()));
    QCOMPARE(qiv::text::nothingAt(name), nothing);
    QCOMPARE(qiv::text::plainFileOfOneName(name), plain);
}

namespace {

enum class Call { RenameFrom, RenameTo, Delete, MakeFolder, RemoveFolder };

const char *callName(Call call)
{
    switch (call) {
    case Call::RenameFrom: return "rename from";
    case Call::RenameTo: return "rename to";
    case Call::Delete: return "delete";
    case Call::MakeFolder: return "make folder";
    case Call::RemoveFolder: return "remove folder";
    }
    return "";
}

// The name in 报表/ each call acts on: one the colleague's home has, for the calls that would harm
// it there, and one it lacks, for those that would make something there.
QString nameOf(Call call)
{
    switch (call) {
    case Call::RenameFrom:
    case Call::Delete: return QStringLiteral("月报.qrp");
    case Call::RenameTo: return QStringLiteral("新.qrp");
    case Call::MakeFolder: return QStringLiteral("新");
    case Call::RemoveFolder: return QStringLiteral("空");
    }
    return {};
}

} // namespace

void tst_HeldFolder::namesMoveAndGoWithoutFollowingALink_data()
{
    QTest::addColumn<bool>("walk");
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("layout"); // what stands at "报表" or at the name in it
    QTest::addColumn<QString>("reason"); // empty: done
    const QString folderLink = QStringLiteral("文件夹路径中有符号链接");
    const QString exists = QStringLiteral("已经存在");
    for (const bool walk : {false, true}) {
        const auto row = [&](Call call, const char *name) -> QTestData & {
            return QTest::addRow("%s, %s%s", callName(call), name, walk ? ", walked" : "") << walk << int(call);
        };
        for (const Call call : {Call::RenameFrom, Call::RenameTo, Call::Delete, Call::MakeFolder, Call::RemoveFolder})
            row(call, "own folder") << "own" << QString();
        // A link or FIFO that is the name moves or goes as itself; what it points at stays.
        for (const char *layout : {"dangling", "file link", "folder link", "fifo"}) {
            row(Call::RenameFrom, layout) << layout << QString();
            row(Call::Delete, layout) << layout << QString();
            // A name that is there, even a link to nowhere, is never replaced nor followed.
            row(Call::RenameTo, layout) << layout << exists;
            row(Call::MakeFolder, layout) << layout << exists;
        }
        row(Call::RemoveFolder, "dangling") << "dangling" << QStringLiteral("符号链接");
        row(Call::RemoveFolder, "file link") << "file link" << QStringLiteral("符号链接");
        row(Call::RemoveFolder, "folder link") << "folder link" << QStringLiteral("符号链接");
        row(Call::RemoveFolder, "fifo") << "fifo" << QStringLiteral("不是文件夹");
        for (const Call call : {Call::RenameFrom, Call::RenameTo, Call::Delete, Call::MakeFolder, Call::RemoveFolder})
            row(call, "link in place of the folder") << "in place" << folderLink;
    }
}

// A script renames, deletes and makes files and folders in 报表/, where a member put links and a
// FIFO, or a link to a colleague's home in place of the folder: the colleague's home is left as
// it was whatever the call, and a rename onto a link to nowhere makes no file where it points.
void tst_HeldFolder::namesMoveAndGoWithoutFollowingALink()
{
    QFETCH(bool, walk);
    QFETCH(int, call);
    QFETCH(QString, layout);
    QFETCH(QString, reason);
    qiv::text::resolveByWalk(walk);
    QTemporaryDir data;
    QTemporaryDir home;
    QVERIFY(writeBytes(home.filePath(QStringLiteral("月报.qrp")), "私人的"));
    QVERIFY(QDir().mkdir(home.filePath(QStringLiteral("空"))));
    const QString reports = data.filePath(QStringLiteral("报表"));
    const QString name = reports + QLatin1Char('/') + nameOf(Call(call));
    const QString draft = data.filePath(QStringLiteral("草稿.qrp"));
    QVERIFY(writeBytes(draft, "脚本的"));
    if (layout == QLatin1String("in place")) {
        QVERIFY(symlinkTo(home.path(), reports));
    } else {
        QVERIFY(QDir().mkdir(reports));
        if (layout == QLatin1String("dangling"))
            QVERIFY(symlinkTo(home.filePath(QStringLiteral("不在")), name));
        else if (layout == QLatin1String("file link"))
            QVERIFY(symlinkTo(home.filePath(QStringLiteral("月报.qrp")), name));
        else if (layout == QLatin1String("folder link"))
            QVERIFY(symlinkTo(home.filePath(QStringLiteral("空")), name));
        else if (layout == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        else if (Call(call) == Call::RemoveFolder)
            QVERIFY(QDir().mkdir(name));
        else if (Call(call) != Call::RenameTo && Call(call) != Call::MakeFolder)
            QVERIFY(writeBytes(name, "共享的"));
    }
    const QStringList homeBefore = entriesOf(home.path());
    HeldFolder held(data.path());
    QVERIFY2(held.isHeld(), qPrintable(held.errorString()));
    const QString renamed = reports + QStringLiteral("/改名.qrp");
    QString said;
    bool done = false;
    switch (Call(call)) {
    case Call::RenameFrom: done = qiv::text::renameFile(name, renamed, &said); break;
    case Call::RenameTo: done = qiv::text::renameFile(draft, name, &said); break;
    case Call::Delete: done = qiv::text::removeFile(name, &said); break;
    case Call::MakeFolder: done = qiv::text::makeFolder(name, &said, qiv::text::ExistingFolder::Refuse); break;
    case Call::RemoveFolder: done = qiv::text::removeFolder(name, &said); break;
    }
    QCOMPARE(done, reason.isEmpty());
    QVERIFY2(said.contains(reason), qPrintable(said));
    if (done) {
        struct stat info = {};
        const bool there = ::lstat(QFile::encodeName(name).constData(), &info) == 0;
        QCOMPARE(there, Call(call) == Call::RenameTo || Call(call) == Call::MakeFolder);
        if (Call(call) == Call::RenameTo)
            QCOMPARE(bytesOf(name), QByteArray("脚本的"));
        if (Call(call) == Call::RenameFrom)
            QCOMPARE(::lstat(QFile::encodeName(renamed).constData(), &info), 0);
    } else {
        // Refused: the script's own file is where it was.
        QCOMPARE(bytesOf(draft), QByteArray("脚本的"));
    }
    // The colleague's file and folder are as they were, and nothing new lies beside them.
    QCOMPARE(bytesOf(home.filePath(QStringLiteral("月报.qrp"))), QByteArray("私人的"));
    QVERIFY(QFileInfo(home.filePath(QStringLiteral("空"))).isDir());
    QCOMPARE(entriesOf(home.path()), homeBefore);
}

QTEST_GUILESS_MAIN(tst_HeldFolder)
#include "tst_HeldFolder.moc"
