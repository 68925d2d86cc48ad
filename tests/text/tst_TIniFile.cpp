/*
 * Tests the reading and writing of INI files with the bytes on disk as the measure: a test lays
 * down exact bytes, works through one or more TIniFile objects, and compares the values read or
 * the file afterwards. The tests share one path, cleared before each, so none relies on another's
 * file. An ordinary object follows the file as it changes, while one made by readOnce answers from
 * its single reading; the last tests check what its writes then do.
 */
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/TIniFile.h"
#include "tests/text/FileMode_helper.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <sys/stat.h>
#include <unistd.h>

using qiv::text::fromAnsi;
using qiv::text::toAnsi;

class tst_TIniFile : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each row of a table, so a row does not meet
    // the file of the row before.
    void init();
    void missingFileReadsDefaults();
    void sectionsAndKeysIgnoreCase();
    void valuesAreTrimmedAndUnquoted();
    void readIntegerAcceptsOnlyIntegers_data();
    void readIntegerAcceptsOnlyIntegers();
    void readBoolIsNonZeroInteger_data();
    void readBoolIsNonZeroInteger();
    void writeKeepsEveryOtherLine();
    void writeAppendsKeyAtEndOfSection();
    void writeCreatesSectionAndFile();
    void chineseRoundTripIsGb18030();
    void bytesThatAreNoTextKeepTheirValue();
    void listsSectionsKeysAndValues();
    void eraseSectionAndDeleteKey();
    void seesChangesMadeByOthers();
    void unwritableFileRaises();
    void newFileIsItsOwnersAloneAndAnOldOneKeepsItsMode();
    void readOnceKeepsWhatItRead();
    void readOnceWritesNeitherThroughALinkNorIntoASecondName_data();
    void readOnceWritesNeitherThroughALinkNorIntoASecondName();

private:
    QString write(const QByteArray &bytes);
    QByteArray bytes() const;

    QTemporaryDir m_dir;
    QString m_file;
};

void tst_TIniFile::init()
{
    m_file = m_dir.filePath(QStringLiteral("test.ini"));
    QFile::remove(m_file);
}

QString tst_TIniFile::write(const QByteArray &bytes)
{
    QFile f(m_file);
    // Without the Text flag no line ends are translated, so those in the tests reach the disk as
    // given. Leaving the function closes the file, so a TIniFile used afterwards finds it whole.
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return m_file;
}

QByteArray tst_TIniFile::bytes() const
{
    QFile f(m_file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void tst_TIniFile::missingFileReadsDefaults()
{
    TIniFile ini(m_file);
    QCOMPARE(ini.ReadString("S", "K", "dflt"), QStringLiteral("dflt"));
    QCOMPARE(ini.ReadInteger("S", "K", 7), 7);
    QCOMPARE(ini.ReadBool("S", "K", true), true);
    QVERIFY(ini.ReadSections().isEmpty());
    QVERIFY(!ini.SectionExists("S"));
    QVERIFY(!QFile::exists(m_file));
}

void tst_TIniFile::sectionsAndKeysIgnoreCase()
{
    write("[Data]\r\nUser Name=abc\r\n");
    TIniFile ini(m_file);
    QCOMPARE(ini.ReadString("DATA", "user name", ""), QStringLiteral("abc"));
    // The key is found whatever its case, so its line is changed in place; a second line would
    // make the size below 2.
    ini.WriteString("data", "USER NAME", "xyz");
    QCOMPARE(ini.ReadString("Data", "User Name", ""), QStringLiteral("xyz"));
    QCOMPARE(ini.ReadSection("Data").size(), 1);
}

void tst_TIniFile::valuesAreTrimmedAndUnquoted()
{
    write("[S]\r\n  a =  one two  \r\nb=\"quoted \"\r\nc=\r\nd=\"\r\n");
    TIniFile ini(m_file);
    QCOMPARE(ini.ReadString("S", "a", ""), QStringLiteral("one two"));
    QCOMPARE(ini.ReadString("S", "b", ""), QStringLiteral("quoted "));
    // A key that is there with nothing after the sign answers with an empty text, not the default.
    // In the line for d a single quote is no pair and stays.
    QCOMPARE(ini.ReadString("S", "c", "dflt"), QString());
    QCOMPARE(ini.ReadString("S", "d", ""), QStringLiteral("\""));
}

// The default of 42 is none of the numbers written, so 42 means that the text was not taken as an
// integer. $1F is 1 * 16 + 15 = 31. An empty value gives the default here, unlike in ReadString.
void tst_TIniFile::readIntegerAcceptsOnlyIntegers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("1000") << 1000;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31;
    QTest::newRow("0x hex") << QByteArray("0x10") << 16;
    QTest::newRow("word") << QByteArray("True") << 42;
    QTest::newRow("empty") << QByteArray("") << 42;
    QTest::newRow("float") << QByteArray("1.5") << 42;
}

void tst_TIniFile::readIntegerAcceptsOnlyIntegers()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    write("[S]\r\nk=" + value + "\r\n");
    QCOMPARE(TIniFile(m_file).ReadInteger("S", "k", 42), expected);
}

// In the first three rows the default is the opposite of the result, so the answer must come from
// the file. The word true is no integer and gives way to the default, false.
void tst_TIniFile::readBoolIsNonZeroInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("word keeps default") << QByteArray("true") << false << false;
}

void tst_TIniFile::readBoolIsNonZeroInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    write("[S]\r\nk=" + value + "\r\n");
    QCOMPARE(TIniFile(m_file).ReadBool("S", "k", defaultValue), expected);
}

void tst_TIniFile::writeKeepsEveryOtherLine()
{
    const QByteArray before = "; comment\r\n[A]\r\nx=1\r\n  y = 2 \r\n\r\n[B]\r\nz=3\r\n";
    write(before);
    TIniFile ini(m_file);
    // Only the line of x may change: the comment, the blank line and the spaces around y = 2 must
    // come back byte for byte.
    ini.WriteString("A", "x", "9");
    QCOMPARE(bytes(), QByteArray("; comment\r\n[A]\r\nx=9\r\n  y = 2 \r\n\r\n[B]\r\nz=3\r\n"));
    ini.WriteBool("B", "z", false);
    QCOMPARE(bytes(), QByteArray("; comment\r\n[A]\r\nx=9\r\n  y = 2 \r\n\r\n[B]\r\nz=0\r\n"));
}

void tst_TIniFile::writeAppendsKeyAtEndOfSection()
{
    write("[A]\r\nx=1\r\n\r\n[B]\r\n");
    TIniFile ini(m_file);
    // The new key goes after the last key of its section, before the blank line that parts it from
    // the next.
    ini.WriteInteger("A", "new", 5);
    QCOMPARE(bytes(), QByteArray("[A]\r\nx=1\r\nnew=5\r\n\r\n[B]\r\n"));
}

void tst_TIniFile::writeCreatesSectionAndFile()
{
    TIniFile ini(m_file);
    ini.WriteString("A", "k", "v");
    // A section added to a file with content gets a blank line before it; the first one, in a new
    // file, does not.
    ini.WriteString("B", "k", "w");
    QCOMPARE(bytes(), QByteArray("[A]\r\nk=v\r\n\r\n[B]\r\nk=w\r\n"));
}

void tst_TIniFile::chineseRoundTripIsGb18030()
{
    {
        TIniFile ini(m_file);
        ini.WriteString("消息", "消息客户端路径", "C:\\程序\\客户端.exe");
        ini.WriteInteger("IC", "时间间隔", 1500);
    }
    const QByteArray raw = bytes();
    QVERIFY(raw.contains(toAnsi(QStringLiteral("[消息]"))));
    // Looks at the raw bytes, since reading back alone would also succeed if both directions used
    // the same wrong encoding.
    QVERIFY(!raw.contains(QStringLiteral("消息").toUtf8()));
    TIniFile again(m_file);
    QCOMPARE(again.ReadString("消息", "消息客户端路径", ""), QStringLiteral("C:\\程序\\客户端.exe"));
    QCOMPARE(again.ReadInteger("ic", "时间间隔", 0), 1500);
    QCOMPARE(fromAnsi(raw), QStringLiteral("[消息]\r\n消息客户端路径=C:\\程序\\客户端.exe\r\n\r\n[IC]\r\n时间间隔=1500\r\n"));
}

void tst_TIniFile::bytesThatAreNoTextKeepTheirValue()
{
    // A scrambled credential (0xFF and 0x80 start no character) and a cut Chinese character.
    const QByteArray odd = QByteArray::fromHex("b1fab9ff80");
    // Each of the two characters takes 2 bytes in GB18030, so 3 bytes hold the first and half of
    // the second.
    const QByteArray cut = toAnsi(QStringLiteral("服务")).left(3);
    write("[Login]\r\nPASSWORD=" + odd + "\r\nSERVER NAME=" + cut + "\r\n");
    TIniFile ini(m_file);
    ini.WriteString("Login", "USER NAME", "admin");
    QCOMPARE(bytes(), "[Login]\r\nPASSWORD=" + odd + "\r\nSERVER NAME=" + cut + "\r\nUSER NAME=admin\r\n");
    // A value read and written back is the same bytes.
    ini.WriteString("Copy", "PASSWORD", ini.ReadString("Login", "PASSWORD", ""));
    ini.WriteString("Copy", "SERVER NAME", ini.ReadString("Login", "SERVER NAME", ""));
    QVERIFY(bytes().endsWith("[Copy]\r\nPASSWORD=" + odd + "\r\nSERVER NAME=" + cut + "\r\n"));
    QVERIFY(ini.ReadString("Login", "SERVER NAME", "").startsWith(QStringLiteral("服")));
}

void tst_TIniFile::listsSectionsKeysAndValues()
{
    write("[A]\r\nx=1\r\ny=\"2\"\r\nnoequals\r\n[b]\r\n[a]\r\nz=3\r\n");
    TIniFile ini(m_file);
    // [A] and [a] are one name, listed once in its first spelling. ReadSection takes its keys from
    // the first of the two, so z is not among them, and a line without a sign is no key.
    QCOMPARE(ini.ReadSections(), (QStringList{"A", "b"}));
    QCOMPARE(ini.ReadSection("a"), (QStringList{"x", "y"}));
    QCOMPARE(ini.ReadSectionValues("A"), (QStringList{"x=1", "y=2"}));
    QVERIFY(ini.ValueExists("A", "X"));
    QVERIFY(!ini.ValueExists("A", "noequals"));
}

void tst_TIniFile::eraseSectionAndDeleteKey()
{
    write("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    TIniFile ini(m_file);
    ini.DeleteKey("a", "X");
    QCOMPARE(bytes(), QByteArray("[A]\r\ny=2\r\n[B]\r\nz=3\r\n"));
    ini.EraseSection("A");
    QCOMPARE(bytes(), QByteArray("[B]\r\nz=3\r\n"));
    QVERIFY(!ini.SectionExists("A"));
}

void tst_TIniFile::seesChangesMadeByOthers()
{
    write("[A]\r\nx=1\r\n");
    TIniFile reader(m_file);
    QCOMPARE(reader.ReadString("A", "x", ""), QStringLiteral("1"));
    // The reader exists before this write and has already answered once, so it must look at the
    // file again rather than keep its first answer.
    TIniFile writer(m_file);
    writer.WriteString("A", "x", "22");
    QCOMPARE(reader.ReadString("A", "x", ""), QStringLiteral("22"));
}

void tst_TIniFile::unwritableFileRaises()
{
    TIniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/x.ini")));
    QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteString("A", "k", "v"));
}

void tst_TIniFile::newFileIsItsOwnersAloneAndAnOldOneKeepsItsMode()
{
    // The umask most systems give lets everybody read what is made.
    const qiv::test::ScopedUmask usualMask(022);
    TIniFile fresh(m_file);
    fresh.WriteString("Login", "PASSWORD", "x");
    // Under the mask 022 a file made with 0666 would get 0644, readable by everyone; 0600 shows
    // that narrower rights were set for the new file.
    QCOMPARE(qiv::test::fileMode(m_file), 0600);
    // A file shared by a group stays shared after the program writes it.
    ::chmod(QFile::encodeName(m_file).constData(), 0660);
    fresh.WriteString("Login", "PASSWORD", "y");
    QCOMPARE(qiv::test::fileMode(m_file), 0660);
}

// Settings read once answer from that reading, whatever the file becomes; what they write goes
// into the file with the rest of what was read, and keeps the file's mode.
void tst_TIniFile::readOnceKeepsWhatItRead()
{
    write("; settings\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    ::chmod(QFile::encodeName(m_file).constData(), 0640);
    TIniFile once = TIniFile::readOnce(m_file);
    QVERIFY(once.source().found && once.source().regular && !once.source().link);
    QCOMPARE(once.source().links, quint64(1));
    QCOMPARE(once.source().owner, uint(::geteuid()));
    TIniFile(m_file).WriteString("A", "x", "changed");
    QCOMPARE(once.ReadString("A", "x", ""), QStringLiteral("1"));
    // The file is made from the earlier reading and the new value: x goes back to 1, and the other
    // object's change is lost.
    once.WriteString("B", "z", "3");
    QCOMPARE(bytes(), QByteArray("; settings\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\nz=3\r\n"));
    QCOMPARE(qiv::test::fileMode(m_file), 0640);
}

// A name that is (or becomes, between the reading and the write) a link to another file, or a
// second name of it: the other file is neither read through the link nor written.
void tst_TIniFile::readOnceWritesNeitherThroughALinkNorIntoASecondName_data()
{
    QTest::addColumn<bool>("linkBeforeReading");
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("link before reading") << true << false;
    QTest::newRow("link planted after reading") << false << false;
    QTest::newRow("second name before reading") << true << true;
    QTest::newRow("second name planted after reading") << false << true;
}

void tst_TIniFile::readOnceWritesNeitherThroughALinkNorIntoASecondName()
{
    QFETCH(bool, linkBeforeReading);
    QFETCH(bool, hardLink);
    const QString other = m_dir.filePath(QStringLiteral("private.txt"));
    // init() clears m_file alone, while this name stays from row to row; removing it gives each
    // row a fresh file with a single name.
    QFile::remove(other);
    {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nsecret=1\r\n");
    }
    // The name has to be free first, since making either kind of link fails where the name exists.
    const auto plant = [&] {
        QFile::remove(m_file);
        if (hardLink)
            QVERIFY(::link(QFile::encodeName(other).constData(), QFile::encodeName(m_file).constData()) == 0);
        else
            QVERIFY(QFile::link(other, m_file));
    };
    if (!linkBeforeReading)
        write("[A]\r\nx=1\r\n");
    else
        plant();
    TIniFile once = TIniFile::readOnce(m_file);
    if (linkBeforeReading) {
        QCOMPARE(once.source().link, !hardLink);
        // A hard link is a plain file under this name and is read, with 2 names counted. A
        // symbolic link is not followed, so the value is missing and the count is 0.
        QCOMPARE(once.ReadString("A", "secret", ""), hardLink ? QStringLiteral("1") : QString());
        QCOMPARE(once.source().links, quint64(hardLink ? 2 : 0));
    } else {
        // The name changes after the reading, so what the reading found is not enough for the
        // write to go by; it must look at the name again.
        plant();
    }
    // All four rows must raise. The checks after it make sure that the other file kept its bytes
    // and that a symbolic link still stands, not replaced by a new file.
    QVERIFY_THROWS_EXCEPTION(EIniFileException, once.WriteString("数据库", "DATABASE NAME", "/x/aq.db"));
    QFile f(other);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[A]\r\nsecret=1\r\n"));
    QCOMPARE(QFileInfo(m_file).isSymLink(), !hardLink);
}

QTEST_GUILESS_MAIN(tst_TIniFile)
#include "tst_TIniFile.moc"
