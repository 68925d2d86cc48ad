// Every road a script reads a named file by takes a plain file only: a FIFO is never waited on and
// a device never read without end. Every road it writes by replaces only a plain file with no other
// name: nothing is written through a link or into a second name of another file.
#include "tests/scripting/ScriptTest_helper.h"
#include "tests/text/FifoPartner_helper.h"
#include "tests/text/FileBytes_helper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using qiv::test::FifoPartner;

class tst_FileRoads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installScriptWiring(); }
    void readsTakeOnlyPlainFiles_data();
    void readsTakeOnlyPlainFiles();
    void anImageListLoadsAPictureFile();
    void writesGoThroughNoLink_data();
    void writesGoThroughNoLink();
    void attributesAreNeverSetThroughALink_data();
    void attributesAreNeverSetThroughALink();
};

using qiv::test::writeBytes;
using qiv::test::bytesOf;

namespace {

const QString kScript = QStringLiteral(
    "var L: TStringList; M: TMemoryStream; S: TFileStream; I: TIniFile; J: TMemIniFile; B: TKsBitmap;\n"
    "    Q: TADOQuery; H: Integer; IL: TImageList;\n"
    "begin\n"
    "  try\n"
    "    %1\n"
    "  except on X: Exception do WriteLn(X.Message); end;\n"
    "end.");

} // namespace

void tst_FileRoads::readsTakeOnlyPlainFiles_data()
{
    QTest::addColumn<QString>("code");     // reads the file named %1
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");   // what the script says instead of reading
    const QString refused = QStringLiteral("不是普通文件");
    const QList<std::tuple<const char *, QString, QString>> roads = {
        {"TStringList.LoadFromFile", "L := TStringList.Create; L.LoadFromFile('%1'); WriteLn('read ', L.Count);", refused},
        {"TMemoryStream.LoadFromFile", "M := TMemoryStream.Create; M.LoadFromFile('%1'); WriteLn('read ', M.Size);", refused},
        {"TFileStream fmOpenRead", "S := TFileStream.Create('%1', fmOpenRead); WriteLn('opened');", refused},
        {"TKsBitmap.LoadFromFile", "B := TKsBitmap.Create; B.LoadFromFile('%1'); WriteLn('read');", refused},
        {"saved recordset", "Q := TADOQuery.Create(nil); Q.LoadFromFile('%1'); WriteLn('read');", refused},
        // An INI file that cannot be read reads as empty, as the platform's does.
        {"TIniFile.ReadString", "I := TIniFile.Create('%1'); WriteLn(I.ReadString('节', '键', '无'));", "无"},
        {"TMemIniFile", "J := TMemIniFile.Create('%1'); WriteLn(J.ReadString('节', '键', '无'));", "无"},
        {"ReadIniString", "WriteLn(ReadIniString('%1', '节', '键', '无'));", "无"},
        {"FileOpen", "H := FileOpen('%1', fmOpenRead); WriteLn(H);", "-1"},
        {"TImageList.FileLoad", "IL := TImageList.CreateSize(16, 16); WriteLn(IL.FileLoad(rtBitmap, '%1', clNone), ' ', IL.Count);",
         "FALSE 0"},
    };
    for (const auto &[road, code, answer] : roads)
        for (const char *kind : qiv::test::kUnreadableKinds)
            QTest::addRow("%s, %s", road, kind) << code << QString::fromLatin1(kind) << answer;
}

void tst_FileRoads::readsTakeOnlyPlainFiles()
{
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("数据.txt"));
    // A reader that waits on the FIFO is let go (and counted) instead of waiting for good.
    const std::unique_ptr<FifoPartner> partner = qiv::test::plantUnreadable(name, kind);
    QVERIFY(partner || name == kind);
    const ScriptOutcome r = runScript(kScript.arg(code.arg(name)));
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY2(r.output.contains(answer), qPrintable(r.output));
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

// The ordinary road beside the refused ones: a strip of two pictures loads as two images.
void tst_FileRoads::anImageListLoadsAPictureFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("图标.bmp"));
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::blue);
    QVERIFY(strip.save(name, "BMP"));
    const ScriptOutcome r = runScript(kScript.arg(
        QStringLiteral("IL := TImageList.CreateSize(16, 16); WriteLn(IL.FileLoad(rtBitmap, '%1', clNone), ' ', IL.Count);").arg(name)));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output.trimmed(), QStringLiteral("TRUE 2"));
}

void tst_FileRoads::writesGoThroughNoLink_data()
{
    QTest::addColumn<QString>("code"); // writes the file named %1
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer"); // what the script says instead of writing
    const QList<std::tuple<const char *, QString, QString, bool>> roads = {
        // road, code, what a refused write says (empty: an error naming the reason), whether it
        // reads the file first (and so meets a FIFO as a read)
        {"TStringList.SaveToFile", "L := TStringList.Create; L.Add('新的'); L.SaveToFile('%1');", QString(), false},
        {"TMemoryStream.SaveToFile",
         "L := TStringList.Create; L.Add('新的'); M := TMemoryStream.Create; L.SaveToStream(M); M.SaveToFile('%1');", QString(),
         false},
        {"TFileStream fmCreate", "S := TFileStream.Create('%1', fmCreate); L := TStringList.Create; L.Add('新的'); L.SaveToStream(S);",
         QString(), false},
        {"TFileStream fmOpenWrite",
         "S := TFileStream.Create('%1', fmOpenWrite); L := TStringList.Create; L.Add('新的'); L.SaveToStream(S);", QString(), false},
        {"FileCreate", "H := FileCreate('%1'); WriteLn(H); if H >= 0 then begin FileWrite(H, '新的', 2); FileClose(H); end;",
         "-1", false},
        {"TKsBitmap.SaveToFile", "B := TKsBitmap.Create; B.SetSize(2, 2); B.SaveToFile('%1');", QString(), false},
        {"TIniFile.WriteString", "I := TIniFile.Create('%1'); I.WriteString('节', '键', '新的');", QString(), true},
        {"TMemIniFile.UpdateFile", "J := TMemIniFile.Create('%1'); J.WriteString('节', '键', '新的'); J.UpdateFile;", QString(), true},
        {"WriteIniString", "WriteLn(WriteIniString('%1', '节', '键', '新的'));", "FALSE", true},
    };
    for (const auto &[road, code, answer, reads] : roads) {
        QTest::addRow("%s, link", road) << code << QStringLiteral("link") << (answer.isEmpty() ? QStringLiteral("符号链接") : answer);
        QTest::addRow("%s, hard link", road) << code << QStringLiteral("hard link") << (answer.isEmpty() ? QStringLiteral("链接") : answer);
        if (!reads)
            QTest::addRow("%s, FIFO", road) << code << QStringLiteral("FIFO") << (answer.isEmpty() ? QStringLiteral("不是普通文件") : answer);
        // A FIFO in the folder's place: the words every file road gives, the INI file's among them.
        QTest::addRow("%s, FIFO as the folder", road)
            << code << QStringLiteral("FIFO folder") << (answer.isEmpty() ? QStringLiteral("路径中有一部分不是文件夹") : answer);
        // A name a dialog gave (or the script made), below a link another account put in a shared
        // folder, pointing at a colleague's file.
        QTest::addRow("%s, below a colleague's link", road)
            << code << QStringLiteral("colleague's link") << (answer.isEmpty() ? QStringLiteral("其他用户建立的符号链接") : answer);
    }
}

void tst_FileRoads::writesGoThroughNoLink()
{
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    if (kind == QLatin1String("colleague's link") && ::geteuid() != 0)
        QSKIP("only the administrator makes a link that another account owns");
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // A picture's name: the bitmap takes its format from it, the INI files take any name.
    QString name = dir.filePath(QStringLiteral("数据.bmp"));
    // Another account's file, which a link planted in the folder would have written.
    const QString other = elsewhere.filePath(QStringLiteral("私人文件"));
    QVERIFY(writeBytes(other, "[别人的]\r\n"));
    // A reader on the other end: whatever is written into the FIFO arrives there.
    std::unique_ptr<FifoPartner> partner;
    if (kind == QLatin1String("link"))
        QCOMPARE(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()), 0);
    else if (kind == QLatin1String("hard link"))
        QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()), 0);
    else if (kind == QLatin1String("FIFO folder"))
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("报表"))).constData(), 0600), 0);
    else if (kind == QLatin1String("colleague's link"))
        QVERIFY(qiv::test::symlinkTo(elsewhere.path(), dir.filePath(QStringLiteral("pub"))));
    else
        partner = std::make_unique<FifoPartner>(name, FifoPartner::End::Reader);
    if (kind == QLatin1String("FIFO folder")) {
        name = dir.filePath(QStringLiteral("报表/数据.bmp"));
    } else if (kind == QLatin1String("colleague's link")) {
        QCOMPARE(::lchown(QFile::encodeName(dir.filePath(QStringLiteral("pub"))).constData(), 65534, 65534), 0);
        name = dir.filePath(QStringLiteral("pub/数据.bmp"));
    }
    const ScriptOutcome r = runScript(kScript.arg(code.arg(name)));
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY2(r.output.contains(answer), qPrintable(r.output));
    QCOMPARE(bytesOf(other), QByteArray("[别人的]\r\n"));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("私人文件")});
    QCOMPARE(QFileInfo(name).isSymLink(), kind == QLatin1String("link"));
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
}

void tst_FileRoads::attributesAreNeverSetThroughALink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("attr");
    QTest::addColumn<QString>("answer"); // what FileSetAttr answers
    QTest::addColumn<int>("mode");       // the named file's bits afterwards (the link's target when a link)
    QTest::newRow("own file, read-only") << "file" << 1 << "0" << 0400;
    QTest::newRow("own file, writable") << "file" << 0 << "0" << 0600;
    QTest::newRow("link to another's file, read-only") << "link" << 1 << "5" << 0600;
    QTest::newRow("link to nowhere") << "dangling link" << 1 << "5" << -1;
    QTest::newRow("missing") << "missing" << 1 << "2" << -1;
}

// A colleague's private file behind a link a member planted keeps its bits.
void tst_FileRoads::attributesAreNeverSetThroughALink()
{
    QFETCH(QString, kind);
    QFETCH(int, attr);
    QFETCH(QString, answer);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString precious = elsewhere.filePath(QStringLiteral("precious.txt"));
    QVERIFY(writeBytes(precious, "秘密"));
    QCOMPARE(::chmod(QFile::encodeName(precious).constData(), attr ? 0600 : 0400), 0);
    const QString name = kind == QLatin1String("file") ? precious : dir.filePath(QStringLiteral("数据.txt"));
    if (kind == QLatin1String("link"))
        QCOMPARE(::symlink(QFile::encodeName(precious).constData(), QFile::encodeName(name).constData()), 0);
    else if (kind == QLatin1String("dangling link"))
        QCOMPARE(::symlink("/nowhere/at/all", QFile::encodeName(name).constData()), 0);
    const ScriptOutcome r = runScript(kScript.arg(QStringLiteral("WriteLn(FileSetAttr('%1', %2));").arg(name).arg(attr)));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output.trimmed(), answer);
    if (mode >= 0) {
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(precious).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), mode);
    }
}

QTEST_MAIN(tst_FileRoads)
#include "tst_FileRoads.moc"
