/*
 * Stores the attached components of a form as bytes, loads those bytes into a second form and
 * checks that components, links and values survive. attachedComponentStream writes, readBack
 * reads, and a second write has to give the same bytes again. Other tests damage the bytes, by
 * cutting the end or overwriting a stored length, and expect EReadError. The last ones check the
 * separate integer and string helpers, which treat a negative length differently. The tests share
 * only the class registry that initTestCase fills; otherwise each builds its own objects.
 */
#include "designer/stage/AttachedComponents.h"
#include "designer/palette/DesignClasses.h"
#include "designer/stage/StreamProcs.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TImageList.h"
#include "core/CoreClasses.h"
#include "core/TemplateProps.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

using qiv::designer::kAttachedTag;

namespace {

// Reads the stream into a fresh form as the node forms do when they show.
std::unique_ptr<QObject> readBack(QByteArray stream)
{
    // The unique_ptr matters for the tests that expect EReadError: when loading throws, the
    // half-filled form is deleted with whatever children it already got.
    auto form = std::make_unique<QObject>();
    form->setObjectName(QStringLiteral("fmEntry"));
    // QBuffer keeps a pointer to the array and takes no const one, hence the by-value parameter,
    // which outlives the buffer.
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    LoadTemplateProps(form.get(), buffer);
    return form;
}

} // namespace

// Qt Test runs the slots in the order they are declared, initTestCase first; a slot ending in
// _data fills the table for the test of the same name and is not a test itself.
class tst_AttachedComponents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void formWithoutAttachedComponentsStoresOneByte();
    void linkedComponentsComeBackWhateverTheirOrder();
    void componentsWithOtherTagsAreNotStored();
    void imageListKeepsItsImages();
    void streamWithoutListEndCannotBeRead();
    void storedStringLongerThanTheStreamIsRefused_data();
    void storedStringLongerThanTheStreamIsRefused();
    void streamStringsRoundTrip();
    void streamStringLengthIsCheckedAgainstBytesLeft_data();
    void streamStringLengthIsCheckedAgainstBytesLeft();
};

void tst_AttachedComponents::initTestCase()
{
    // The registry is global and stays filled for the whole run, so this is done once and not
    // before each test.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::designer::RegisterDesignClasses(qiv::vcl::ClassRegistry::global());
}

void tst_AttachedComponents::formWithoutAttachedComponentsStoresOneByte()
{
    QObject form;
    // With nothing to store, the stream is the zero byte that ends the list, without the TPF0
    // signature in front.
    QCOMPARE(qiv::designer::attachedComponentStream(&form), QByteArray(1, '\0'));
    const std::unique_ptr<QObject> back = readBack(QByteArray(1, '\0'));
    QVERIFY(back->children().isEmpty());
}

void tst_AttachedComponents::linkedComponentsComeBackWhateverTheirOrder()
{
    QObject form;
    form.setObjectName(QStringLiteral("fmEntry"));
    // The data source stands before the table it names.
    auto *source = new TDataSource(&form);
    source->setObjectName(QStringLiteral("DataSource1"));
    // The tag decides what is stored: a component without kAttachedTag is left out of the stream.
    qiv::vcl::setComponentTag(source, kAttachedTag);
    auto *table = new TTable(&form);
    table->setObjectName(QStringLiteral("Table1"));
    table->SetTableName(QStringLiteral("商品"));
    qiv::vcl::setComponentTag(table, kAttachedTag);
    // The link points forward in the stream, to a table that is not yet read when the data source
    // is. It can only hold if the name is resolved after the table exists.
    source->SetDataSet(table);
    const QByteArray stream = qiv::designer::attachedComponentStream(&form);
    QVERIFY(stream.startsWith("TPF0"));
    // After the last component comes the zero byte that ends the list, the same byte that an empty
    // form stores alone.
    QCOMPARE(stream.back(), '\0');
    const std::unique_ptr<QObject> back = readBack(stream);
    auto *source2 = back->findChild<TDataSource *>(QStringLiteral("DataSource1"));
    auto *table2 = back->findChild<TTable *>(QStringLiteral("Table1"));
    QVERIFY(source2 && table2);
    // Compares pointers: the link must lead to the table made in the new form, not to the one in
    // the old form, which is still alive here.
    QCOMPARE(source2->DataSet(), static_cast<TDataSet *>(table2));
    QCOMPARE(table2->TableName(), QStringLiteral("商品"));
    // The tag has to come back too, or the form read back would store nothing the next time.
    QCOMPARE(qiv::vcl::componentTag(table2), kAttachedTag);
    // Written again, the same bytes.
    QCOMPARE(qiv::designer::attachedComponentStream(back.get()), stream);
}

void tst_AttachedComponents::componentsWithOtherTagsAreNotStored()
{
    QObject form;
    auto *images = new TImageList(&form);
    images->setObjectName(QStringLiteral("ImageList1"));
    // One component has a foreign tag and the other has none set; neither may reach the stream.
    qiv::vcl::setComponentTag(images, 9000);
    auto *plain = new TTable(&form);
    plain->setObjectName(QStringLiteral("Table1"));
    QCOMPARE(qiv::designer::attachedComponentStream(&form), QByteArray(1, '\0'));
}

void tst_AttachedComponents::imageListKeepsItsImages()
{
    // What the image list editor filled comes back with the form.
    QObject form;
    form.setObjectName(QStringLiteral("fmEntry"));
    auto *images = new TImageList(&form);
    images->setObjectName(QStringLiteral("ImageList1"));
    qiv::vcl::setComponentTag(images, kAttachedTag);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::transparent);
    // One opaque pixel on a transparent ground, off the diagonal, so that swapped coordinates or
    // lost transparency would show in the checks below.
    red.setPixel(4, 5, qRgb(0xFF, 0, 0));
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 0xFF));
    images->Add(red);
    images->Add(blue);
    const QByteArray stream = qiv::designer::attachedComponentStream(&form);
    QVERIFY(stream.contains("Bitmap"));
    const std::unique_ptr<QObject> back = readBack(stream);
    auto *images2 = back->findChild<TImageList *>(QStringLiteral("ImageList1"));
    QVERIFY(images2);
    QCOMPARE(images2->Count(), 2);
    QCOMPARE(images2->image(0).pixel(4, 5), qRgb(0xFF, 0, 0));
    // qRgb compares with alpha 0xFF, so the pixel check covers opacity; this one covers the
    // transparent ground.
    QCOMPARE(qAlpha(images2->image(0).pixel(0, 0)), 0);
    QCOMPARE(images2->image(1).pixel(15, 15), qRgb(0, 0, 0xFF));
    QCOMPARE(qiv::designer::attachedComponentStream(back.get()), stream);
}

void tst_AttachedComponents::streamWithoutListEndCannotBeRead()
{
    QObject form;
    auto *table = new TTable(&form);
    table->setObjectName(QStringLiteral("Table1"));
    qiv::vcl::setComponentTag(table, kAttachedTag);
    QByteArray stream = qiv::designer::attachedComponentStream(&form);
    // Takes away only the zero that ends the list. The table's own record is whole, yet reading
    // must fail instead of taking the end of the data for the end of the list.
    stream.chop(1);
    QVERIFY_THROWS_EXCEPTION(EReadError, readBack(stream));
}

void tst_AttachedComponents::storedStringLongerThanTheStreamIsRefused_data()
{
    QTest::addColumn<qint32>("length");
    QTest::newRow("one byte beyond") << qint32(301);
    // The largest positive qint32, which would overflow if it were added to a position in 32 bits.
    QTest::newRow("two gigabytes") << qint32(0x7FFFFFFF);
    QTest::newRow("negative") << qint32(-5);
}

void tst_AttachedComponents::storedStringLongerThanTheStreamIsRefused()
{
    QFETCH(qint32, length);
    QObject form;
    auto *table = new TTable(&form);
    table->setObjectName(QStringLiteral("Table1"));
    // A name longer than 255 bytes is stored with a 4-byte length.
    const QString name(300, QLatin1Char('a'));
    table->SetTableName(name);
    qiv::vcl::setComponentTag(table, kAttachedTag);
    QByteArray stream = qiv::designer::attachedComponentStream(&form);
    const qsizetype at = stream.indexOf(QByteArray(300, 'a'));
    // indexOf gives -1 when the name is not found. The check also guarantees the four bytes before
    // the name that are read here and overwritten below.
    QVERIFY(at > 4);
    QCOMPARE(qFromLittleEndian<qint32>(stream.constData() + at - 4), qint32(300));
    // The value ends the stream's last record but for two list ends: 301 promises a byte too many
    // only when nothing follows the name.
    QByteArray damaged = stream.left(at + 300);
    // Overwrites the length 300 in place, little-endian, and leaves the characters alone. With
    // 301, the reader finds 300 bytes where 301 are promised.
    qToLittleEndian<qint32>(length, damaged.data() + at - 4);
    QVERIFY_THROWS_EXCEPTION(EReadError, readBack(damaged));
    // The intact stream reads.
    QCOMPARE(readBack(stream)->findChild<TTable *>()->TableName(), name);
}

void tst_AttachedComponents::streamStringsRoundTrip()
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qiv::designer::WriteStreamInteger(buffer, -7);
    qiv::designer::WriteStreamString(buffer, QStringLiteral("合计a"));
    qiv::designer::WriteStreamString(buffer, QString());
    // Four bytes for the integer, four for each length, and five for the text: two for each
    // Chinese character and one for the letter. The length counts stored bytes, not characters,
    // and an empty string is a bare length of 0.
    QCOMPARE(buffer.size(), qint64(4 + 4 + 5 + 4));
    buffer.seek(0);
    QCOMPARE(qiv::designer::ReadStreamInteger(buffer), -7);
    QCOMPARE(qiv::designer::ReadStreamString(buffer), QStringLiteral("合计a"));
    QCOMPARE(qiv::designer::ReadStreamString(buffer), QString());
    QVERIFY(buffer.atEnd());
}

void tst_AttachedComponents::streamStringLengthIsCheckedAgainstBytesLeft_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("text");
    // The size is given because the literal contains zero bytes, at which a plain conversion would
    // stop. The literal is split because a hex escape takes every hex digit that follows, so "abc"
    // would become part of the last one.
    QTest::newRow("exact") << QByteArray("\x03\x00\x00\x00" "abc", 7) << false << QStringLiteral("abc");
    QTest::newRow("one short") << QByteArray("\x04\x00\x00\x00" "abc", 7) << true << QString();
    QTest::newRow("huge") << QByteArray("\xff\xff\xff\x7f" "abc", 7) << true << QString();
    // The bytes are -2 in little-endian. This helper reads a negative length as an empty string,
    // while a negative length inside a component record raises EReadError.
    QTest::newRow("negative is empty") << QByteArray("\xfe\xff\xff\xff", 4) << false << QString();
    // Only two of the four length bytes are there, so the failure comes before any length is
    // known.
    QTest::newRow("length cut") << QByteArray("\x03\x00", 2) << true << QString();
}

void tst_AttachedComponents::streamStringLengthIsCheckedAgainstBytesLeft()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fails);
    QFETCH(QString, text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(EReadError, qiv::designer::ReadStreamString(buffer));
        // The position stays where the value began.
        QCOMPARE(buffer.pos(), qint64(0));
        return;
    }
    QCOMPARE(qiv::designer::ReadStreamString(buffer), text);
}

QTEST_MAIN(tst_AttachedComponents)
#include "tst_AttachedComponents.moc"
