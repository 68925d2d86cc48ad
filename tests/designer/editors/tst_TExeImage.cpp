/*
 * Builds small PE files in memory, writes them to a temporary folder and reads them back through
 * TExeImage. One complete file with a bitmap, an icon, a string block and a menu serves the tests
 * of names, pictures and lines. The damaged files are mostly copies of it with one field
 * overwritten at its offset, and each names the error expected on opening or on walking the
 * resources. The last test offers paths that are no plain files and expects them to be refused
 * before anything reads them.
 */
#include "tests/designer/editors/PeFile_helper.h"
#include "tests/designer/editors/ResourceWalk_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "designer/editors/TExeImage.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <memory>


using qiv::test::PeFile;
using qiv::test::PeResource;

namespace {

// Only the upper left quarter is red and only the lower right one is blue, so a picture read
// upside down, mirrored or with red and blue exchanged differs from this one. The subtractions let
// the blue part reach the edge at odd sizes too.
QImage sample(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::blue);
    return picture;
}

QByteArray menuData()
{
    // "文件" popup with "打开" (101), a separator and "退出" (102, last); then "帮助" (103, last).
    QByteArray m(4, '\0');
    // Flag 16 marks a popup, which carries no id, so those two bytes are left out. Flag 128 marks
    // the last item of its level. The text follows as 16-bit units and ends with a zero unit.
    const auto item = [&](quint16 flags, int id, const QString &text) {
        QByteArray b(2, '\0');
        PeFile::put16(b, 0, flags);
        if (!(flags & 16)) {
            b += QByteArray(2, '\0');
            PeFile::put16(b, 2, quint16(id));
        }
        for (QChar c : text) {
            QByteArray ch(2, '\0');
            PeFile::put16(ch, 0, c.unicode());
            b += ch;
        }
        b += QByteArray(2, '\0');
        m += b;
    };
    item(16, 0, QStringLiteral("文件"));
    item(0, 101, QStringLiteral("打开"));
    // A separator is an item with no flags, id 0 and an empty text.
    item(0, 0, QString());
    // The flag closes the popup, so the next item belongs to the top level again.
    item(128, 102, QStringLiteral("退出"));
    item(128, 103, QStringLiteral("帮助"));
    return m;
}

// The numbers 2, 6 and 4 are the Windows resource types for bitmaps, string blocks and menus. The
// order matters: the tests reach the types by index, and the damaged files rely on the bitmap
// coming first.
PeFile fullFile()
{
    PeFile pe;
    pe.resources.append({2, {}, 0, QStringLiteral("TBUTTON"), PeFile::dibOf(sample(24, 20))});
    PeFile::iconResources(sample(16, 16), 1, 7, pe.resources);
    pe.resources.append({6, {}, 1, {}, qiv::test::stringBlock({QStringLiteral("零"), QString(), QStringLiteral("二 two")})});
    pe.resources.append({4, {}, 5, {}, menuData()});
    return pe;
}

} // namespace

class tst_TExeImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rootListsTypesAndKeepsImagesAside();
    void bitmapCopiesAsTheSameImage();
    void iconGroupListsItsImagesByEntry();
    void stringBlockAndMenuBecomeLines();
    void leafIsNoListAndWrongCopyIsRefused();
    void damagedFilesRaiseTheirTexts_data();
    void damagedFilesRaiseTheirTexts();
    void onlyAPlainFileIsOpened_data();
    void onlyAPlainFileIsOpened();

private:
    QString write(const QByteArray &bytes);
    QTemporaryDir m_dir;
    // The counter gives each written file a name of its own.
    int m_files = 0;
};

QString tst_TExeImage::write(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("文件%1.dll").arg(++m_files));
    QFile f(path);
    // If the file cannot be written, the path is returned all the same and the reader fails on it.
    // The QFile closes, and so flushes, on leaving this function, before the caller opens the
    // path.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void tst_TExeImage::initTestCase()
{
    // Every file goes into this folder; if it is missing, Qt Test skips the other tests.
    QVERIFY(m_dir.isValid());
}

void tst_TExeImage::rootListsTypesAndKeepsImagesAside()
{
    PeFile pe = fullFile();
    TExeImage exe(write(pe.build()));
    TResourceList *root = exe.Resources();
    QStringList names;
    for (int i = 0; i < root->Count(); ++i)
        names << root->Items(i)->ResName();
    // The icon images (type 3) are kept aside; the group type shows.
    QCOMPARE(names, QStringList({QStringLiteral("Bitmap"), QStringLiteral("Icon"), QStringLiteral("String"),
                                 QStringLiteral("Menu")}));
    QVERIFY(exe.iconImages());
    QCOMPARE(exe.iconImages()->Count(), 1);
    // The file has no cursors, so the list is null rather than empty.
    QCOMPARE(exe.cursorImages(), nullptr);
    QVERIFY(root->Items(0)->IsList());
    // An entry that is a list has no data of its own, so its size is 0.
    QCOMPARE(root->Items(0)->RawSize(), 0);
    TResourceItem *bitmap = root->Items(0)->List()->Items(0);
    QCOMPARE(bitmap->ResName(), QStringLiteral("TBUTTON"));
    QCOMPARE(bitmap->className(), "TBitMapResource");
    QVERIFY(!bitmap->IsList());
}

void tst_TExeImage::bitmapCopiesAsTheSameImage()
{
    PeFile pe = fullFile();
    TExeImage exe(write(pe.build()));
    const QImage image = exe.Resources()->Items(0)->List()->Items(0)->toImage();
    QCOMPARE(image.size(), QSize(24, 20));
    // QImage compares pixels in a common format, so the picture is first converted to the format
    // of the sample.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), sample(24, 20));
}

void tst_TExeImage::iconGroupListsItsImagesByEntry()
{
    PeFile pe = fullFile();
    TExeImage exe(write(pe.build()));
    TResourceItem *groupType = exe.Resources()->Items(1);
    TResourceItem *group = groupType->List()->Items(0);
    // 7 is the group id given in fullFile; a resource without a name shows its number.
    QCOMPARE(group->ResName(), QStringLiteral("7"));
    QVERIFY(group->IsList());
    QCOMPARE(group->List()->Count(), 1);
    TResourceItem *icon = group->List()->Items(0);
    // Only the size and the ending are checked; the number of colours between them is left open.
    QVERIFY(icon->ResName().startsWith(QStringLiteral("16 X 16 ")));
    QVERIFY(icon->ResName().endsWith(QStringLiteral(" Colors")));
    const QImage image = icon->toImage();
    QCOMPARE(image.size(), QSize(16, 16));
    // At 16 by 16 the red quarter covers 0 to 7 and the blue one 8 to 15, so both points lie well
    // inside their colour.
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(image.pixelColor(12, 12), QColor(Qt::blue));
}

void tst_TExeImage::stringBlockAndMenuBecomeLines()
{
    PeFile pe = fullFile();
    TExeImage exe(write(pe.build()));
    // Block 1 holds the strings 0 to 15; the empty one is left out.
    QCOMPARE(exe.Resources()->Items(2)->List()->Items(0)->toStrings(),
             QStringList({QStringLiteral("0,  \"零\""), QStringLiteral("2,  \"二 two\"")}));
    // Items inside the popup are indented by two spaces. ENDPOPUP follows 退出, which carries the
    // end flag, and so 帮助 stands at the top level.
    QCOMPARE(exe.Resources()->Items(3)->List()->Items(0)->toStrings(),
             QStringList({QStringLiteral("POPUP \"文件\""), QStringLiteral("  MENUITEM \"打开\",  101"),
                          QStringLiteral("  MENUITEM SEPARATOR"), QStringLiteral("  MENUITEM \"退出\",  102"),
                          QStringLiteral("ENDPOPUP"), QStringLiteral("MENUITEM \"帮助\",  103")}));
}

void tst_TExeImage::leafIsNoListAndWrongCopyIsRefused()
{
    PeFile pe = fullFile();
    TExeImage exe(write(pe.build()));
    TResourceItem *bitmap = exe.Resources()->Items(0)->List()->Items(0);
    // This makes sure the call throws at all; the block below would pass silently if it did not,
    // and is there for the text.
    QVERIFY_THROWS_EXCEPTION(EExeError, bitmap->List());
    try {
        bitmap->List();
    } catch (const EExeError &e) {
        QCOMPARE(e.Message, QStringLiteral("ResourceItem is not a list"));
    }
    try {
        bitmap->toStrings();
        // Nothing before this proves that the copy is refused, so arriving here must fail the
        // test.
        QFAIL("a bitmap became lines");
    } catch (const EConvertError &e) {
        QCOMPARE(e.Message, QStringLiteral("Cannot assign a TBitMapResource to a TStrings"));
    }
}

void tst_TExeImage::damagedFilesRaiseTheirTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The first text is the error from opening the file and the second the one from walking it; an
    // empty text means that the step must succeed.
    QTest::addColumn<QString>("onOpen");
    QTest::addColumn<QString>("onWalk");
    const QString format = QStringLiteral("unrecognized file format");
    const QString notPe = QStringLiteral("Not a PE (WIN32 Executable) file");
    const QString none = QStringLiteral("No resources in this file.");

    QTest::newRow("text file") << QByteArray("Icons.dll 不是程序\r\n") << format << QString();
    QTest::newRow("empty file") << QByteArray() << format << QString();
    // The two letters pass the first check, so the error changes from an unknown format to a
    // missing PE header.
    QTest::newRow("MZ alone") << QByteArray("MZ") << notPe << QString();
    QByteArray mz(128, '\0');
    mz[0] = 'M';
    mz[1] = 'Z';
    // The header offset at byte 60 is 0 and points back to the letters MZ, where no PE signature
    // stands.
    QTest::newRow("MZ without PE header") << mz << notPe << QString();
    QByteArray far = mz;
    PeFile::put32(far, 60, 0x7FFFFFF0u);
    QTest::newRow("header offset past the end") << far << notPe << QString();
    QByteArray negative = mz;
    // Read as a signed number this offset is -16, which a check against the file's end alone would
    // let through.
    PeFile::put32(negative, 60, 0xFFFFFFF0u);
    QTest::newRow("header offset at the top") << negative << notPe << QString();

    PeFile noRes = fullFile();
    noRes.withResourceSection = false;
    QTest::newRow("no resources") << noRes.build() << QString() << none;

    PeFile pe = fullFile();
    const QByteArray good = pe.build();
    // The file offset of the resource section; the patches below add their place within the
    // section to it.
    const qint64 rsrc = pe.sectionRaw;
    QTest::newRow("sound file") << good << QString() << QString();

    QByteArray sections = good;
    // The PE header starts at 64, and the section count follows its 4-byte signature and 2-byte
    // machine field. The real sections are still found, so this file must open and walk without an
    // error.
    PeFile::put16(sections, 64 + 6, 0xFFFF);
    QTest::newRow("section count past the end") << sections << QString() << QString();

    QByteArray rawPast = good;
    // The section table follows 248 bytes of headers (4 + 20 + 224), and byte 20 of its first
    // entry is where the section's data starts in the file.
    PeFile::put32(rawPast, 64 + 248 + 20, 0x7FFFFFFFu);
    QTest::newRow("section start past the end") << rawPast << QString() << none;

    QByteArray entries = good;
    // Byte 14 of a directory counts its entries with ids. At 8 bytes each, 65535 entries would
    // need 524280 bytes.
    PeFile::put16(entries, rsrc + 14, 0xFFFF);
    QTest::newRow("root entry count past the end") << entries << QString() << format;

    QByteArray subdir = good;
    // A directory's entries start after its 16-byte header, and the second half of an entry is its
    // offset. The top bit says that it leads to another directory.
    PeFile::put32(subdir, rsrc + 16 + 4, 0x80000000u | 0x7FFFFF00u);
    QTest::newRow("subdirectory past the end") << subdir << QString() << format;

    QByteArray loop = good;
    // Offset 0 is the root itself, so a reader that simply followed it would never come to an end.
    PeFile::put32(loop, rsrc + 16 + 4, 0x80000000u);
    QTest::newRow("directory pointing at the root") << loop << QString() << format;

    QByteArray dataAddress = good;
    // A data entry begins with its address, followed by its size. This close to the top, adding a
    // size can overflow 32 bits.
    PeFile::put32(dataAddress, rsrc + pe.firstDataEntry, 0xFFFFFFF0u);
    QTest::newRow("data address past the end") << dataAddress << QString() << format;

    QByteArray dataBelow = good;
    // Address 0 lies below the section, so subtracting the section's start would give a negative
    // offset.
    PeFile::put32(dataBelow, rsrc + pe.firstDataEntry, 0);
    QTest::newRow("data address before the section") << dataBelow << QString() << format;

    QByteArray dataSize = good;
    PeFile::put32(dataSize, rsrc + pe.firstDataEntry + 4, 0xFFFFFFFFu);
    QTest::newRow("data size past the end") << dataSize << QString() << format;

    QByteArray name = good;
    // The bitmap's name entry: the first entry of the first type's directory.
    const quint32 typeDir = qFromLittleEndian<quint32>(good.constData() + rsrc + 16 + 4) & 0x7FFFFFFFu;
    // The first half of an entry is its name; with the top bit set it is the offset of a text,
    // here far past the end.
    PeFile::put32(name, rsrc + typeDir + 16, 0x80000000u | 0x7FFFFFF0u);
    QTest::newRow("name past the end") << name << QString() << format;

    // The headers are complete, so the file opens; the loss shows only when the resources are
    // read.
    QByteArray truncated = good.left(good.size() - 40);
    QTest::newRow("cut short") << truncated << QString() << format;
}

void tst_TExeImage::damagedFilesRaiseTheirTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, onOpen);
    QFETCH(QString, onWalk);
    const QString path = write(bytes);
    try {
        TExeImage exe(path);
        QVERIFY2(onOpen.isEmpty(), "the file opened");
        // The walk catches the reader's errors and returns their text, so the handler below sees
        // only those raised on opening. If a file that should open fails, its message is compared
        // with an empty text and the test fails.
        QCOMPARE(qiv::test::walkResources(exe), onWalk);
    } catch (const EExeError &e) {
        QCOMPARE(e.Message, onOpen);
    }
}

void tst_TExeImage::onlyAPlainFileIsOpened_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : qiv::test::kUnreadableKinds)
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A library named by the settings (the inspector's Icons.dll) that is no plain file is refused with
// its reason: a FIFO is never waited on (its partner meets no reader), a device never mapped.
void tst_TExeImage::onlyAPlainFileIsOpened()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("Icons.dll"));
    const std::unique_ptr<qiv::test::FifoPartner> partner = qiv::test::plantUnreadable(name, kind);
    // Either a partner waits at the planted path, or the name has been replaced by the kind
    // itself, which is then the path to open.
    QVERIFY(partner || name == kind);
    try {
        TExeImage exe(name);
        QFAIL("a file that is no plain file was opened");
    } catch (const EExeError &e) {
        QVERIFY2(e.Message.contains(QStringLiteral("它不是普通文件")), qPrintable(e.Message));
    }
    // No reader met means that the path was refused without being opened for reading.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

QTEST_MAIN(tst_TExeImage)
#include "tst_TExeImage.moc"
