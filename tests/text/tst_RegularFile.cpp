// Files named from outside are read only when they are plain files, never waited on (a FIFO) nor
// read without end (a device), and up to a limit; files saved are made new without following a
// link, and replace only a plain file of their own; a file written piece by piece takes the name only
// when all of it is in, and leaves nothing behind otherwise.
#include "tests/text/FifoPartner_helper.h"
#include "tests/text/FileBytes_helper.h"
#include "tests/text/FileSizeCap_helper.h"

#include "platform/text/RegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using qiv::test::FifoPartner;
using qiv::test::FileSizeCap;
using qiv::text::NewFile;
using qiv::text::RegularFile;

// The tests share no state: each works in a temporary folder of its own, removed when it returns.
// The saving tests look beyond the answer, at the bytes under the name and at what else lies in
// the folder, since a save can report failure and still have changed something.
class tst_RegularFile : public QObject
{
    Q_OBJECT

private slots:
    void onlyPlainFilesAreRead_data();
    void onlyPlainFilesAreRead();
    void linksAreRefusedWhenAsked();
    void savedFilesAreMadeNewWithoutFollowingLinks_data();
    void savedFilesAreMadeNewWithoutFollowingLinks();
    void streamedSaveKeepsTheOldFileWhenItFails_data();
    void streamedSaveKeepsTheOldFileWhenItFails();
    void streamedSaveGoesBackIntoWhatItWrote();
    void copiesAreSavedFromPlainFilesOnly_data();
    void copiesAreSavedFromPlainFilesOnly();
};

using qiv::test::writeBytes;
using qiv::test::bytesOf;
using qiv::test::symlinkTo;

namespace {

// How a test saves: in place (a new attachment), whole through a file beside it (a document saved
// again), or written piece by piece into that file (an export).
enum class Save { InPlace, Whole, Streamed };

// Sends one set of bytes down the chosen way of saving, so that a single table can hold all three
// to the same results. Passing said on lets the caller compare the words as well.
NewFile save(Save how, const QString &name, const QByteArray &bytes, bool replace, QString *said)
{
    switch (how) {
    case Save::InPlace: return qiv::text::writeNewFile(name, bytes, replace, said);
    case Save::Whole: return qiv::text::saveWholeFile(name, bytes, replace, said);
    case Save::Streamed: break;
    }
    // The last half first, then back to the start for the first half.
    const auto write = [&bytes](QIODevice &file, QString &) {
        // For the 6 bytes of 新的, half is 3: three question marks, bytes 3 to 5, back to 0, bytes 0
        // to 2 over the marks, then on to 6. A device that ignored the seek would keep the marks
        // in the saved file. The && chain stops at the first short write or failed seek, and its
        // false tells the save that the writer gave up.
        const qint64 half = bytes.size() / 2;
        return file.write(QByteArray(half, '?')) == half && file.write(bytes.mid(half)) == bytes.size() - half && file.seek(0)
               && file.write(bytes.left(half)) == half && file.seek(bytes.size());
    };
    return qiv::text::saveWholeFile(name, write, replace, said);
}

// What lies in a folder besides the names given.
QStringList leftIn(const QString &folder, const QStringList &names)
{
    // Hidden brings in names that begin with a dot, System brings in FIFOs and broken links;
    // without them a leftover of that kind would go unseen.
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        left.removeAll(name);
    return left;
}

} // namespace

void tst_RegularFile::onlyPlainFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QByteArray>("expected"); // "<none>": refused
    QTest::addColumn<QString>("reason");
    const QByteArray none("<none>");
    // The three characters take 9 bytes in UTF-8, so the limits 100, 9 and 8 lie above, on and
    // below the size; a size equal to the limit is still read.
    QTest::newRow("plain file") << "file" << qint64(100) << QByteArray("甲乙丙") << QString();
    QTest::newRow("plain file at the limit") << "file" << qint64(9) << QByteArray("甲乙丙") << QString();
    QTest::newRow("plain file over the limit") << "file" << qint64(8) << none << QStringLiteral("文件太大");
    QTest::newRow("link to a plain file") << "link to file" << qint64(100) << QByteArray("甲乙丙") << QString();
    QTest::newRow("FIFO") << "fifo" << qint64(100) << none << QStringLiteral("不是普通文件");
    QTest::newRow("link to a FIFO") << "link to fifo" << qint64(100) << none << QStringLiteral("不是普通文件");
    // The device never reports an end, so it has to be refused for its kind: the reason expected
    // is the one for the kind, not the one for a file too large.
    QTest::newRow("endless device") << "/dev/zero" << qint64(100) << none << QStringLiteral("不是普通文件");
    QTest::newRow("folder") << "folder" << qint64(100) << none << QStringLiteral("文件夹");
    QTest::newRow("missing") << "missing" << qint64(100) << none << QStringLiteral("不存在");
}

void tst_RegularFile::onlyPlainFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(qint64, limit);
    QFETCH(QByteArray, expected);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("选的文件"));
    std::unique_ptr<FifoPartner> partner;
    if (kind == QLatin1String("file")) {
        QVERIFY(writeBytes(name, "甲乙丙"));
    } else if (kind == QLatin1String("link to file")) {
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("real")), "甲乙丙"));
        QVERIFY(symlinkTo(dir.filePath(QStringLiteral("real")), name));
    } else if (kind.contains(QLatin1String("fifo"))) {
        const QString fifo = kind == QLatin1String("fifo") ? name : dir.filePath(QStringLiteral("fifo"));
        partner = std::make_unique<FifoPartner>(fifo, FifoPartner::End::Writer);
        QVERIFY(partner->made());
        if (fifo != name)
            QVERIFY(symlinkTo(fifo, name));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(name));
    } else if (kind.startsWith(QLatin1Char('/'))) {
        // A kind that begins with a slash is itself the path to read. The kind "missing" meets
        // none of the branches, so nothing is made under the name.
        name = kind;
    }
    QString said;
    const std::optional<QByteArray> bytes = qiv::text::readRegularFile(name, limit, &said);
    // A refusal gives no value and is turned into the marker, which keeps it apart from a file
    // read as empty.
    QCOMPARE(bytes.value_or(QByteArray("<none>")), expected);
    if (reason.isEmpty())
        QVERIFY(said.isEmpty());
    else
        QVERIFY2(said.contains(reason), qPrintable(said));
}

// The key of a mail account is read only from the file itself, never through a link.
void tst_RegularFile::linksAreRefusedWhenAsked()
{
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("real")), "key"));
    QVERIFY(symlinkTo(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
    // The target is a plain file that could be read, so only the link can be the cause of this
    // refusal, and Failure::Link tells it from other causes.
    RegularFile link(dir.filePath(QStringLiteral("link")), RegularFile::Links::Refuse);
    QVERIFY(!link.isOpen());
    QCOMPARE(link.failure(), RegularFile::Failure::Link);
    RegularFile real(dir.filePath(QStringLiteral("real")), RegularFile::Links::Refuse);
    QVERIFY(real.isOpen());
    // The test has just made the file, so its owner is the effective user of this process.
    QCOMPARE(real.ownerId(), uint(::geteuid()));
    QCOMPARE(real.readAll(3).value_or(QByteArray()), QByteArray("key"));
}

void tst_RegularFile::savedFilesAreMadeNewWithoutFollowingLinks_data()
{
    // Each case written in place, whole through a file beside it, and piece by piece into that file.
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("there");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("saved"); // what the name holds afterwards
    QTest::addColumn<QString>("reason");
    const QByteArray none("<none>");
    for (const Save how : {Save::InPlace, Save::Whole, Save::Streamed}) {
        // Names the row and fills its first column, so each line below starts at the column
        // "there"; the reference returned lets the << chain go on.
        const auto newRow = [how](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, how == Save::Whole ? ", whole" : how == Save::Streamed ? ", streamed" : "") << int(how);
        };
        newRow("nothing") << "nothing" << false << int(NewFile::Written) << QByteArray("新的") << QString();
        // Exists is an answer of its own, not a failure: no reason comes with it, and the old
        // bytes stay.
        newRow("plain file, kept") << "file" << false << int(NewFile::Exists) << QByteArray("旧的") << QString();
        newRow("plain file, replaced") << "file" << true << int(NewFile::Written) << QByteArray("新的") << QString();
        newRow("link to another file") << "link" << false << int(NewFile::Exists) << QByteArray("别人的") << QString();
        newRow("link to another file, replaced") << "link" << true << int(NewFile::Failed) << QByteArray("别人的")
                << QStringLiteral("符号链接");
        // The name is taken although its target is missing. A check that followed the link would
        // find nothing there and take the name for free.
        newRow("link to nowhere") << "dangling link" << false << int(NewFile::Exists) << none << QString();
        newRow("link to nowhere, replaced") << "dangling link" << true << int(NewFile::Failed) << none
                << QStringLiteral("符号链接");
        // Writing in place through a hard link would change the other file too, since both names
        // share one content.
        newRow("hard link to another file, replaced") << "hard link" << true << int(NewFile::Failed)
                << QByteArray("别人的") << QStringLiteral("链接");
        // On Unix, renaming a new file over this one needs rights to the folder alone, so the two
        // ways that go through a file beside it have to look at the old file itself to refuse
        // here.
        newRow("file not to be written, replaced") << "read-only file" << true << int(NewFile::Failed) << QByteArray("旧的")
                << QStringLiteral("没有访问权限");
        newRow("FIFO, replaced") << "fifo" << true << int(NewFile::Failed) << none << QStringLiteral("不是普通文件");
        newRow("folder, replaced") << "folder" << true << int(NewFile::Failed) << none << QStringLiteral("文件夹");
        newRow("name too long") << "long name" << false << int(NewFile::Failed) << none << QStringLiteral("文件名太长");
    }
}

void tst_RegularFile::savedFilesAreMadeNewWithoutFollowingLinks()
{
    QFETCH(int, how);
    QFETCH(QString, there);
    QFETCH(bool, replace);
    QFETCH(int, result);
    QFETCH(QByteArray, saved);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("私人文件"));
    QString name = dir.filePath(QStringLiteral("附件.txt"));
    std::unique_ptr<FifoPartner> partner;
    if (there == QLatin1String("file")) {
        QVERIFY(writeBytes(name, "旧的"));
        // A mode of its own, which a file replaced keeps.
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0604), 0);
    } else if (there == QLatin1String("read-only file")) {
        // Mode 0444 does not stop root, so the refusal expected here would not come.
        if (::geteuid() == 0)
            QSKIP("the administrator may write every file");
        QVERIFY(writeBytes(name, "旧的"));
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0444), 0);
    } else if (there == QLatin1String("link") || there == QLatin1String("hard link")) {
        QVERIFY(writeBytes(other, "别人的"));
        if (there == QLatin1String("link"))
            QVERIFY(symlinkTo(other, name));
        else
            QVERIFY(::link(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()) == 0);
    } else if (there == QLatin1String("dangling link")) {
        QVERIFY(symlinkTo(other, name));
    } else if (there == QLatin1String("fifo")) {
        // A reader on the other end: whatever is written into the FIFO arrives there.
        partner = std::make_unique<FifoPartner>(name, FifoPartner::End::Reader);
        QVERIFY(partner->made());
    } else if (there == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(name));
    } else if (there == QLatin1String("long name")) {
        // 300 letters exceed the 255 bytes that common Unix file systems allow a name.
        name = dir.filePath(QString(300, QLatin1Char('a')));
    }
    QString said;
    const NewFile written = save(Save(how), name, QByteArray("新的"), replace, &said);
    QCOMPARE(int(written), result);
    if (reason.isEmpty())
        QVERIFY(said.isEmpty());
    else
        QVERIFY2(said.contains(reason), qPrintable(said));
    // Behind a link the file to watch is the other one: it must keep its bytes or, for a dangling
    // link, still be missing. A FIFO or folder has no bytes to compare, and reading the FIFO could
    // wait.
    if (there == QLatin1String("link") || there == QLatin1String("hard link") || there == QLatin1String("dangling link"))
        QCOMPARE(bytesOf(other), saved);
    else if (there != QLatin1String("fifo") && there != QLatin1String("folder"))
        QCOMPARE(bytesOf(name), saved);
    // Fails if a save wrote into the FIFO before looking at what kind of file it was.
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
    struct stat info = {};
    if (there == QLatin1String("file")) {
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &info), 0);
        // The mask drops the file type bits. 0604 is unlike the 0644 or 0600 a new file commonly
        // gets, so it shows that the mode came from the old file.
        QCOMPARE(info.st_mode & 07777, mode_t(0604));
    }
    // Nothing is left beside it, whatever became of the save.
    QCOMPARE(leftIn(dir.path(), {QStringLiteral("附件.txt")}), QStringList());
    // The link itself must stay in place too. All three link kinds end in "link", but a hard link
    // is not a symbolic one and is taken out of the comparison.
    QCOMPARE(QFileInfo(name).isSymLink(), there.endsWith(QLatin1String("link")) && there != QLatin1String("hard link"));
}

void tst_RegularFile::streamedSaveKeepsTheOldFileWhenItFails_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reason"); // empty: the writer's exception goes on to the caller
    QTest::newRow("writer throws") << "throws" << QString();
    QTest::newRow("writer gives up, saying why") << "gives up, saying why" << QStringLiteral("页面没有画完");
    QTest::newRow("writer gives up") << "gives up" << QStringLiteral("没能全部写出");
    // The writer does not look at what its writes answer: the save notices on its own.
    QTest::newRow("disk takes no more") << "disk full" << QStringLiteral("文件太大");
}

void tst_RegularFile::streamedSaveKeepsTheOldFileWhenItFails()
{
    QFETCH(QString, writer);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("报表.pdf"));
    QVERIFY(writeBytes(name, "旧的"));
    const QByteArray piece(4096, 'x');
    const auto write = [&](QIODevice &file, QString &why) {
        // 256 pieces of 4096 bytes are 1 MiB, all offered before the writer throws or gives up, so
        // the save has much to discard and not just an empty file.
        for (int i = 0; i < 256; ++i)
            file.write(piece);
        if (writer == QLatin1String("throws"))
            throw std::runtime_error("painting failed");
        if (writer == QLatin1String("gives up, saying why"))
            why = QStringLiteral("页面没有画完");
        // True claims that all went well, although writes past the cap could not be; the save has
        // to find that out by itself. The row that gives up without a word returns false and
        // leaves why empty.
        return writer == QLatin1String("disk full");
    };
    QString said;
    NewFile written = NewFile::Written;
    bool thrown = false;
    {
        // The cap of 64 KiB equals 16 of the 256 pieces. It lives in this block alone, so that it
        // is gone before the checks below.
        std::unique_ptr<FileSizeCap> cap;
        if (writer == QLatin1String("disk full"))
            cap = std::make_unique<FileSizeCap>(64 * 1024);
        try {
            written = qiv::text::saveWholeFile(name, write, true, &said);
        } catch (const std::runtime_error &) {
            thrown = true;
        }
    }
    // An empty reason marks the row that throws. There written still has its starting value, so it
    // is compared only when nothing was thrown.
    QCOMPARE(thrown, reason.isEmpty());
    if (!thrown) {
        QCOMPARE(written, NewFile::Failed);
        QVERIFY2(said.contains(reason), qPrintable(said));
    }
    QCOMPARE(bytesOf(name), QByteArray("旧的"));
    QCOMPARE(leftIn(dir.path(), {QStringLiteral("报表.pdf")}), QStringList());
}

// A zip writer goes back to fill in the sizes of what it packed; a large file passes the buffer
// many times over.
void tst_RegularFile::streamedSaveGoesBackIntoWhatItWrote()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("工作簿.xlsx"));
    QByteArray expected;
    for (int i = 0; i < 200000; ++i)
        expected += QByteArray::number(i) + ',';
    QByteArray header("长度=");
    // Ten digits, padded with zeros, fix the header at 17 bytes, so a writer can leave room for it
    // before filling it in. Here the numbers and commas make 1288890 bytes, written as 0001288890.
    header += QByteArray::number(expected.size()).rightJustified(10, '0');
    expected.prepend(header);
    const auto write = [&](QIODevice &file, QString &) {
        bool ok = file.write(QByteArray(header.size(), ' ')) == header.size();
        // 1288890 is 184127 times 7 and 1 over, so the last piece is a single byte, which the
        // minimum allows for.
        for (qsizetype at = header.size(); ok && at < expected.size(); at += 7)
            ok = file.write(expected.mid(at, 7)) == std::min<qsizetype>(7, expected.size() - at);
        const qint64 end = file.pos();
        // The size must count everything written so far, buffered or not. After the header the
        // position is 17, so without the seek to end the "!" would overwrite the first digit there
        // instead of following the last comma.
        ok = ok && file.size() == expected.size() && file.seek(0) && file.write(header) == header.size() && file.seek(end);
        return ok && file.write("!") == 1;
    };
    QString said;
    QCOMPARE(qiv::text::saveWholeFile(name, write, false, &said), NewFile::Written);
    QVERIFY(said.isEmpty());
    QCOMPARE(bytesOf(name), expected + '!');
    // A name that is there is left alone when it may not be replaced, and the writer is not asked.
    bool asked = false;
    // The first save has made the name, so this one must answer Exists before it calls the writer;
    // a call would set asked.
    QCOMPARE(qiv::text::saveWholeFile(
                 name, [&asked](QIODevice &, QString &) { return asked = true; }, false, &said),
             NewFile::Exists);
    QVERIFY(!asked);
    QCOMPARE(leftIn(dir.path(), {QStringLiteral("工作簿.xlsx")}), QStringList());
}

void tst_RegularFile::copiesAreSavedFromPlainFilesOnly_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("reason"); // empty: copied
    QTest::newRow("plain file") << "file" << qint64(1 << 20) << QString();
    QTest::newRow("plain file over the limit") << "file" << qint64(1000) << QStringLiteral("文件太大");
    QTest::newRow("FIFO") << "fifo" << qint64(1 << 20) << QStringLiteral("不是普通文件");
    QTest::newRow("endless device") << "/dev/zero" << qint64(1 << 20) << QStringLiteral("不是普通文件");
    QTest::newRow("missing") << "missing" << qint64(1 << 20) << QStringLiteral("不存在");
}

void tst_RegularFile::copiesAreSavedFromPlainFilesOnly()
{
    QFETCH(QString, source);
    QFETCH(qint64, limit);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString from = dir.filePath(QStringLiteral("打印的页.pdf"));
    const QString name = dir.filePath(QStringLiteral("页.pdf"));
    QVERIFY(writeBytes(name, "旧的"));
    QByteArray pages;
    // 30000 lines make 348890 bytes: 7 for the characters and line end of each, and 138890 digits
    // in all. That lies between the table's limits of 1000 and 1 << 20.
    for (int i = 0; i < 30000; ++i)
        pages += "第" + QByteArray::number(i) + "页\n";
    std::unique_ptr<FifoPartner> partner;
    if (source == QLatin1String("file")) {
        QVERIFY(writeBytes(from, pages));
    } else if (source == QLatin1String("fifo")) {
        partner = std::make_unique<FifoPartner>(from, FifoPartner::End::Writer);
        QVERIFY(partner->made());
    } else if (source.startsWith(QLatin1Char('/'))) {
        from = source;
    }
    QString said;
    const NewFile written = qiv::text::saveCopyOfFile(from, name, limit, true, &said);
    QCOMPARE(written, reason.isEmpty() ? NewFile::Written : NewFile::Failed);
    // An empty reason is contained in any text, so this line tests the refusals alone.
    QVERIFY2(said.contains(reason), qPrintable(said));
    QCOMPARE(bytesOf(name), reason.isEmpty() ? pages : QByteArray("旧的"));
    QCOMPARE(leftIn(dir.path(), {QStringLiteral("页.pdf"), QStringLiteral("打印的页.pdf")}), QStringList());
    // The FIFO must be refused without the partner at its other end meeting a reader.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

QTEST_MAIN(tst_RegularFile)
#include "tst_RegularFile.moc"
