/*
 * Checks the cell base class, the class references that create cells by type, and the byte forms
 * produced by the stream writer and reader. Byte tests write through written(), then read the same
 * array back through a TAdvReader. The fixture cells give the class-reference tests an own label,
 * an inherited label and a class that cannot be created.
 */
#include "core/TAdvCell.h"
#include "core/TAdvFiler.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>

// Cell kinds as descendants declare them: a label of their own, or the one they inherit.
class TFixTableCell : public TAdvCell
{
    Q_OBJECT
    Q_CLASSINFO("CellLabel", "表格")
public:
    // Q_INVOKABLE puts the constructor in the meta-object. TFixNoConstructorCell below lacks it,
    // and Create() raises for that class.
    Q_INVOKABLE explicit TFixTableCell(QObject *parent = nullptr) : TAdvCell(parent) {}
    bool CanEditLabel() override { return false; }
};

// Declares no CellLabel itself. Qt's class info lookup goes on to the base class, so the label is
// still 表格.
class TFixUserCell : public TFixTableCell
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFixUserCell(QObject *parent = nullptr) : TFixTableCell(parent) {}
};

class TFixNoConstructorCell : public TAdvCell
{
    Q_OBJECT
public:
    explicit TFixNoConstructorCell(QObject *parent = nullptr) : TAdvCell(parent) {}
};

namespace {

QByteArray written(const std::function<void(TAdvWriter &)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TAdvWriter writer(&buffer);
    write(writer);
    // The array is copied out before the writer is destroyed, so a writer that held bytes back
    // until its destructor would lose them here.
    return buffer.data();
}

} // namespace

// Qt Test runs the private slots in declaration order, and a slot ending in _data supplies the
// rows for the slot it is named after.
class tst_TAdvCell : public QObject
{
    Q_OBJECT
private slots:
    void baseCellStoreAndLoadConsumeNoBytes();
    void captionKeepsLastTextAndReadsEmptyWhenUnset();
    void changedFiresOnChangedWithCellAsSender();
    void parentIsForgottenWhenTheNodeGoes();
    void baseOperationsDoNothing();
    void cellClassMakesCellsAndNamesTheirKind();
    void cellClassWithoutInvokableConstructorRaises();
    void smallIntIsTwoBytesReadUnsigned_data();
    void smallIntIsTwoBytesReadUnsigned();
    void shortStringOfEmptyIsOneZeroByte();
    void shortStringIsCutOnCharacterBoundary_data();
    void shortStringIsCutOnCharacterBoundary();
    void nodeRecordHasItsStoredForm();
};

void tst_TAdvCell::baseCellStoreAndLoadConsumeNoBytes()
{
    TAdvCell cell;
    cell.SetCaption(QStringLiteral("节点"));
    const QByteArray bytes = written([&](TAdvWriter &w) { cell.Store(w); });
    QCOMPARE(bytes.size(), 0);

    QByteArray data("\x02\x05", 2);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TAdvReader reader(&buffer);
    // Load must leave the position at 0. The two bytes then read as the integer 5, which fails if
    // Load took even one of them.
    cell.Load(reader);
    QCOMPARE(reader.Position(), 0);
    QCOMPARE(reader.ReadInteger(), 5);
}

void tst_TAdvCell::captionKeepsLastTextAndReadsEmptyWhenUnset()
{
    TAdvCell cell;
    QVERIFY(cell.Caption().isEmpty());
    cell.SetCaption(QStringLiteral("第一"));
    cell.SetCaption(QStringLiteral("第二"));
    QCOMPARE(cell.Caption(), QStringLiteral("第二"));
    // Reads through the meta-object, so the declared property and the getter must give the same
    // text.
    QCOMPARE(cell.property("Caption").toString(), QStringLiteral("第二"));
    cell.SetCaption(QString());
    QVERIFY(cell.Caption().isEmpty());
}

void tst_TAdvCell::changedFiresOnChangedWithCellAsSender()
{
    TAdvCell cell;
    cell.Changed(); // unassigned: nothing happens
    QList<QObject *> senders;
    cell.OnChanged = [&](QObject *sender) { senders << sender; };
    cell.Changed();
    QCOMPARE(senders, QList<QObject *>{&cell});
}

void tst_TAdvCell::parentIsForgottenWhenTheNodeGoes()
{
    TAdvCell cell;
    QVERIFY(!cell.Linked());
    {
        // The node dies at the closing brace. The cell must then report no parent instead of a
        // dangling pointer, while the Linked flag is separate and survives.
        QObject node;
        cell.SetParent(&node);
        cell.SetLinked(true);
        QCOMPARE(cell.Parent(), &node);
    }
    QCOMPARE(cell.Parent(), nullptr);
    QVERIFY(cell.Linked());
}

void tst_TAdvCell::baseOperationsDoNothing()
{
    TAdvCell cell;
    QVERIFY(cell.CanEditLabel());
    QVERIFY(cell.Design(nullptr));
    QCOMPARE(cell.RunForm(QStringLiteral("标题"), nullptr, true), nullptr);
    cell.Run();
    cell.StopForm(nullptr);
}

void tst_TAdvCell::cellClassMakesCellsAndNamesTheirKind()
{
    QCOMPARE(TCellClass::of<TAdvCell>().CellLabel(), QString());
    QCOMPARE(TCellClass::of<TFixTableCell>().CellLabel(), QStringLiteral("表格"));
    QCOMPARE(TCellClass::of<TFixUserCell>().CellLabel(), QStringLiteral("表格")); // inherited

    const TCellClass userClass = TCellClass::of<TFixUserCell>();
    // Create() hands the new cell to the caller. It has no QObject parent, so the unique_ptr is
    // its only owner.
    std::unique_ptr<TAdvCell> cell(userClass.Create());
    QVERIFY(qobject_cast<TFixUserCell *>(cell.get()));
    QVERIFY(!cell->CanEditLabel()); // the virtual operations are the class's own
    QCOMPARE(cell->parent(), nullptr);
    QCOMPARE(cell->ClassType(), userClass);
    // Sharing an inherited label does not make two classes equal.
    QVERIFY(cell->ClassType() != TCellClass::of<TFixTableCell>());

    const TCellClass nil;
    QVERIFY(!nil);
    QCOMPARE(nil.Create(), nullptr);
    // A meta-object from outside the TAdvCell family gives a null reference.
    QVERIFY(!TCellClass::fromMetaObject(&QObject::staticMetaObject));
    QCOMPARE(TCellClass::fromMetaObject(&TFixTableCell::staticMetaObject), TCellClass::of<TFixTableCell>());
}

void tst_TAdvCell::cellClassWithoutInvokableConstructorRaises()
{
    try {
        // The delete frees the cell if Create() returns normally, before QFAIL ends the test.
        delete TCellClass::of<TFixNoConstructorCell>().Create();
        QFAIL("no error raised");
    } catch (const Exception &e) {
        QVERIFY2(e.Message.contains(QLatin1String("TFixNoConstructorCell")), qPrintable(e.Message));
    }
}

void tst_TAdvCell::smallIntIsTwoBytesReadUnsigned_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("readBack");
    QTest::newRow("0") << 0 << QByteArray::fromHex("0000") << 0;
    // The low byte comes first: 300 is 0x012C, stored as 2C 01.
    QTest::newRow("300") << 300 << QByteArray::fromHex("2C01") << 300;
    QTest::newRow("65535") << 65535 << QByteArray::fromHex("FFFF") << 65535;
    // Only the low 16 bits are kept, so the sign is lost: -1 becomes FFFF and reads as 65535.
    QTest::newRow("-1 reads as 65535") << -1 << QByteArray::fromHex("FFFF") << 65535;
}

void tst_TAdvCell::smallIntIsTwoBytesReadUnsigned()
{
    QFETCH(int, value);
    QFETCH(QByteArray, bytes);
    QFETCH(int, readBack);
    QCOMPARE(written([&](TAdvWriter &w) { w.WriteSmallInt(value); }), bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TAdvReader reader(&buffer);
    QCOMPARE(reader.ReadSmallInt(), readBack);
    // The first read used up both bytes, so a second one must raise instead of returning a made-up
    // number.
    QVERIFY_THROWS_EXCEPTION(EReadError, reader.ReadSmallInt());
}

void tst_TAdvCell::shortStringOfEmptyIsOneZeroByte()
{
    QByteArray bytes = written([](TAdvWriter &w) { w.WriteShortString(QString()); });
    // Built from a count and a character, because a plain "\0" literal would give an empty array.
    QCOMPARE(bytes, QByteArray(1, '\0'));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TAdvReader reader(&buffer);
    QCOMPARE(reader.ReadShortString(), QString());
    QVERIFY(reader.atEnd());
}

void tst_TAdvCell::shortStringIsCutOnCharacterBoundary_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("readBack");
    const QString zhong(150, QChar(0x4E2D)); // 300 bytes
    // At two bytes a character, 127 characters take 254 bytes. The next would need 256, one more
    // than the length byte can count.
    QTest::newRow("300 chinese bytes") << zhong << zhong.left(127);
    QTest::newRow("1 + 300 bytes fills 255") << QLatin1Char('a') + zhong << QLatin1Char('a') + zhong.left(127);
    QTest::newRow("255 bytes stay whole") << QString(255, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
    // The emoji takes two QChars, so it cannot be repeated by the fill constructor and replaces a
    // placeholder instead. At four bytes each, 63 make 252 and a 64th would make 256.
    QTest::newRow("four-byte characters") << QString(70, QChar(0x20AC)).replace(QChar(0x20AC), QStringLiteral("😀"))
                                          << QString(63, QChar(0x20AC)).replace(QChar(0x20AC), QStringLiteral("😀"));
}

void tst_TAdvCell::shortStringIsCutOnCharacterBoundary()
{
    QFETCH(QString, caption);
    QFETCH(QString, readBack);
    QByteArray bytes = written([&](TAdvWriter &w) { w.WriteShortString(caption); });
    QVERIFY(bytes.size() <= 256);
    // The cast matters for long strings, since a length of 255 held in a signed char would compare
    // as -1.
    QCOMPARE(quint8(bytes.at(0)), bytes.size() - 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TAdvReader reader(&buffer);
    QCOMPARE(reader.ReadShortString(), readBack);
    QVERIFY(reader.atEnd());
}

void tst_TAdvCell::nodeRecordHasItsStoredForm()
{
    // caption, key, the cell's data (none for a base cell), child count
    TAdvCell cell;
    const QByteArray bytes = written([&](TAdvWriter &w) {
        w.WriteShortString(QStringLiteral("中"));
        w.WriteString(QStringLiteral("Menu24511"));
        cell.Store(w);
        w.WriteSmallInt(0);
    });
    // 02 counts the two caption bytes d6 d0, 09 counts the nine key characters, the base cell adds
    // nothing, and the child count is 00 00.
    QCOMPARE(bytes.toHex(' '), QByteArray("02 d6 d0 06 09 4d 65 6e 75 32 34 35 31 31 00 00"));
}

// A QCoreApplication is enough because no widget is made. The .moc include is needed since the
// Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(tst_TAdvCell)
#include "tst_TAdvCell.moc"
