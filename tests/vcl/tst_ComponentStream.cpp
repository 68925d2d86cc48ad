/*
 * Checks the binary component stream from both sides: an object tree built in code and a byte
 * string written by hand must turn into one another. Writing compares bytes, reading compares
 * objects, and the result is written again to show nothing was lost. The remaining tests alter the
 * golden bytes or compose short records to reach errors, tolerant skipping, references, component
 * lists, collections and event names. They share one class registry, which must be filled before a
 * reader or writer uses it and must be handed to both.
 */
#include "tests/vcl/FilerTest_helper.h"

#include "platform/text/Codec.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/EFilerError.h"
#include "platform/vcl/EventBindings.h"

#include <QtCore/QDateTime>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtTest/QTest>

// Fixture classes with one property of every kind the streams handle.
class TFixFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int Size MEMBER Size)
public:
    Q_INVOKABLE explicit TFixFont(QObject *parent = nullptr) : QObject(parent) {}
    QString Name = QStringLiteral("宋体");
    int Size = 9;
};

// Holds one property per kind of value. The hand-written stream follows the order of the property
// declarations, inherited ones first, so reordering them changes the expected bytes.
class TFixControl : public QObject
{
    Q_OBJECT
public:
    // The numeric values matter to the enum tests: alNone is 0 and alClient is 3, so 3 is the
    // largest number a stream may give for Align.
    enum TAlign { alNone, alTop, alBottom, alClient };
    Q_ENUM(TAlign)
    enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
    Q_DECLARE_FLAGS(TAnchors, TAnchor)
    Q_FLAG(TAnchors)

private:
    // Font has no setter, so its parts travel as dotted names such as Font.Name and are set on the
    // existing object. Buddy is writable and travels as the name of another component.
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(TAlign Align MEMBER Align)
    Q_PROPERTY(TAnchors Anchors READ Anchors WRITE SetAnchors)
    Q_PROPERTY(QStringList Lines MEMBER Lines)
    Q_PROPERTY(QByteArray Data MEMBER Data)
    Q_PROPERTY(TFixFont *Font READ Font CONSTANT)
    Q_PROPERTY(TFixControl *Buddy MEMBER Buddy)
    Q_PROPERTY(int Secret MEMBER Secret STORED false)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(QPoint Spot MEMBER Spot)

public:
    Q_INVOKABLE explicit TFixControl(QObject *parent = nullptr) : QObject(parent) {}
    TAnchors Anchors() const { return m_anchors; }
    void SetAnchors(TAnchors value) { m_anchors = value; }
    TFixFont *Font() const { return m_font; }

    int Left = 0;
    bool Visible = true;
    QString Caption;
    TAlign Align = alNone;
    QStringList Lines;
    QByteArray Data;
    TFixControl *Buddy = nullptr;
    int Secret = 0;
    double Ratio = 1.0;
    QPoint Spot;

private:
    // Because left and top are the initial anchors, a set holding exactly these two is a default
    // and is not written.
    TAnchors m_anchors = TAnchors(akLeft | akTop);
    TFixFont *m_font = new TFixFont(this);
};

// Declares its own Tag, so no dynamic one is added.
class TFixButton : public TFixControl
{
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(bool Default MEMBER Default)
    Q_PROPERTY(qint64 Big MEMBER Big)
    Q_PROPERTY(QDateTime Stamp MEMBER Stamp)
    Q_PROPERTY(QVariant Value MEMBER Value)
public:
    Q_INVOKABLE explicit TFixButton(QObject *parent = nullptr) : TFixControl(parent) {}
    int Tag = 0;
    bool Default = false;
    qint64 Big = 0;
    QDateTime Stamp;
    // A QVariant fixes no type of its own, so the kind byte in the stream decides what it holds:
    // 06 01 76 gives the string "v".
    QVariant Value;
};

// Lives only inside a button, as a control only inside a widget.
class TFixGlyph : public QObject
{
    Q_OBJECT
public:
    explicit TFixGlyph(TFixButton *parent) : QObject(parent) {}
};

class TFixUnregistered : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

namespace {

// Prefixes the length byte, so s("Left") gives 04 4C 65 66 74. Searching for such a string also
// pins where the name starts.
QByteArray s(const char *latin1)
{
    return shortStr(QByteArray(latin1));
}

// Text is stored in the ANSI code page, not as UTF-8, so length bytes count encoded bytes: the
// three characters of the root's caption take six.
QByteArray ansi(const QString &text)
{
    return qiv::text::toAnsi(text);
}

// fmMain (TFixControl) > Panel1 (TFixControl) > Button1 (TFixButton), by hand from the stored form.
QByteArray goldenStream()
{
    // A component is its class name, its object name, its properties up to an empty name (00),
    // then its children up to another 00. The signature stands once, before the root. A property
    // is a name followed by a kind byte and its data; a set is a run of names closed by an empty
    // one, and a list runs until 00. Values equal to the class defaults are absent, which is why
    // Panel1 has no Left, Visible or Font.Size.
    return QByteArray("TPF0")
        + s("TFixControl") + s("fmMain")
        + s("Tag") + hex("02 07")
        + s("Left") + hex("03 C8 00")
        + s("Caption") + hex("06 06") + ansi(QStringLiteral("主窗体"))
        + hex("00")
        /**/ + s("TFixControl") + s("Panel1")
        /**/ + s("Align") + hex("07") + s("alClient")
        /**/ + s("Anchors") + hex("0B") + s("akLeft") + s("akRight") + hex("00")
        /**/ + s("Lines.Strings") + hex("01 06 02") + ansi(QStringLiteral("一")) + hex("06") + s("two") + hex("00")
        /**/ + s("Font.Name") + hex("06") + s("Arial")
        /**/ + s("Buddy") + hex("07") + s("Button1")
        /**/ + hex("00")
        /**/ /**/ + s("TFixButton") + s("Button1")
        /**/ /**/ + s("Visible") + hex("08")
        /**/ /**/ + s("Data") + hex("0A 02 00 00 00 01 02")
        /**/ /**/ + s("Ratio") + hex("05 00 00 00 00 00 00 00 80 FE 3F")
        /**/ /**/ + s("Tag") + hex("02 03")
        /**/ /**/ + s("Default") + hex("09")
        /**/ /**/ + s("Big") + hex("13 00 00 00 00 00 01 00 00")
        /**/ /**/ + s("Stamp") + hex("11 00 00 00 00 D0 D5 E1 40")
        /**/ /**/ + s("Value") + hex("06 01 76")
        /**/ /**/ + hex("00")
        /**/ /**/ + hex("00") // Button1 has no children
        /**/ + hex("00")      // Panel1's children end
        + hex("00");          // fmMain's children end
}

} // namespace

class tst_ComponentStream : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void writesGoldenStream();
    void freshComponentWritesOnlyItsHeader();
    void readsGoldenStreamIntoEqualObjects();
    void readsIntoGivenRoot();
    void unknownPropertyRaisesByDefault();
    void unknownPropertyIsSkippedWhenTolerant();
    void wrongValueIsSkippedFromItsStartWhenTolerant();
    void enumPropertyTakesOnlyValuesItNames_data();
    void enumPropertyTakesOnlyValuesItNames();
    void unregisteredClassRaisesClassNotFound();
    void truncatedStreamRaisesAtEveryOffset();
    void componentListReadsIntoOwnerAndResolvesReferencesAfterLastRecord();
    void emptyComponentListIsOneByte();
    void nameTheOwnerUsesRaises();
    void setNameHandlerRenamesBeforeProperties();
    void inheritedRecordReadsIntoExistingComponent();
    void componentInParentOfWrongKindRaises();
    void unsupportedPropertyTypeIsNotWrittenAndRaisesWhenRead();
    void unresolvedReferenceStaysEmpty();
    void collectionItemsRoundTrip();
    void eventPropertiesAreKeptAndWrittenBack();

private:
    // Builds the tree that goldenStream() describes; the root is owned by the caller.
    TFixControl *buildTree();
    QByteArray write(QObject *root);
    QObject *read(const QByteArray &bytes, const TReader::TReaderError &onError = {});
    QString readError(const QByteArray &bytes);

    // Lives as long as the test object, so the classes registered for the first test serve the
    // later ones too.
    qiv::vcl::ClassRegistry m_registry;
};

// Qt Test calls this before each test function. The lookup skips the registrations once the shared
// registry has been filled.
void tst_ComponentStream::init()
{
    if (!m_registry.FindClass(u"TFixButton")) {
        m_registry.RegisterClass<TFixControl>();
        m_registry.RegisterClass<TFixButton>();
        // The second argument is the parent a glyph needs; the wrong-parent test depends on it.
        m_registry.RegisterClass<TFixGlyph, TFixButton>();
    }
}

TFixControl *tst_ComponentStream::buildTree()
{
    auto *root = new TFixControl;
    root->setObjectName(QStringLiteral("fmMain"));
    // TFixControl declares no Tag, so the value is set through the component helper. It is written
    // ahead of the declared properties.
    qiv::vcl::setComponentTag(root, 7);
    // 200 is past 127, the largest signed byte, so the stream needs the two-byte form 03 C8 00,
    // low byte first. Button1's Tag of 3 fits the one-byte form 02 03.
    root->Left = 200;
    root->Caption = QStringLiteral("主窗体");

    auto *panel = new TFixControl(root);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->Align = TFixControl::alClient;
    // Left and right differ from the default left and top, so the set is written: 0B, the two
    // names, then 00. Right alone being added would not do, since the whole set is stored and not
    // the difference.
    panel->SetAnchors(TFixControl::TAnchors(TFixControl::akLeft | TFixControl::akRight));
    panel->Lines = QStringList{QStringLiteral("一"), QStringLiteral("two")};
    panel->Font()->Name = QStringLiteral("Arial");
    panel->Secret = 5;          // not stored
    panel->Spot = QPoint(1, 2); // no codec for its type

    auto *button = new TFixButton(panel);
    button->setObjectName(QStringLiteral("Button1"));
    button->Visible = false;
    button->Data = hex("01 02");
    // Stored as a ten-byte extended: the mantissa ends in 80 and the exponent word is 3FFE, one
    // below the bias 3FFF, which gives 1.0 times 2 to the power -1, or 0.5.
    button->Ratio = 0.5;
    button->Tag = 3;
    button->Default = true;
    // Too large for 32 bits, so it takes the eight-byte form. With the low byte first, the single
    // 01 stands at index 5, and 5 times 8 bits is 40.
    button->Big = qint64(1) << 40;
    // Dates are stored as a double counting days from 30 December 1899. This day is number 36526
    // and noon adds a half, so the eight bytes hold 36526.5.
    button->Stamp = QDateTime(QDate(2000, 1, 1), QTime(12, 0));
    button->Value = QStringLiteral("v");
    // The button is a child of the panel and follows it in the stream, so this reference points
    // forward and can't be resolved at the moment it is read.
    panel->Buddy = button;

    new TFixControl(panel);                                         // unnamed: not written
    (new TFixUnregistered(root))->setObjectName(QStringLiteral("X")); // unregistered: not written
    return root;
}

// Without the registry the writer could not tell registered classes from others or find the
// defaults it leaves out.
QByteArray tst_ComponentStream::write(QObject *root)
{
    return writtenBytes([&](TWriter &w) {
        w.setRegistry(&m_registry);
        w.WriteRootComponent(root);
    });
}

// Passing a null root makes the reader create the root from the class name in the stream. The
// object has no parent, so the caller must delete it. An empty onError leaves errors to be raised.
QObject *tst_ComponentStream::read(const QByteArray &bytes, const TReader::TReaderError &onError)
{
    BufferReader reader(bytes);
    reader->setRegistry(&m_registry);
    reader->OnError = onError;
    return reader->ReadRootComponent(nullptr);
}

// Returns the message of the error raised, or a null string when the read succeeds; the object
// from a successful read is deleted at once.
QString tst_ComponentStream::readError(const QByteArray &bytes)
{
    try {
        delete read(bytes);
    } catch (const Exception &e) {
        return e.Message;
    }
    return QString();
}

void tst_ComponentStream::writesGoldenStream()
{
    std::unique_ptr<TFixControl> root(buildTree());
    QCOMPARE(write(root.get()).toHex(' '), goldenStream().toHex(' '));
}

void tst_ComponentStream::freshComponentWritesOnlyItsHeader()
{
    TFixButton button;
    // The three zeros are the empty object name, the end of the properties and the end of the
    // children. Any property whose default failed to match the fresh object would show up between
    // them.
    QCOMPARE(write(&button), QByteArray("TPF0") + s("TFixButton") + hex("00 00 00"));
}

void tst_ComponentStream::readsGoldenStreamIntoEqualObjects()
{
    std::unique_ptr<QObject> root(read(goldenStream()));
    auto *form = qobject_cast<TFixControl *>(root.get());
    QVERIFY(form);
    QCOMPARE(form->objectName(), QStringLiteral("fmMain"));
    QCOMPARE(qiv::vcl::componentTag(form), 7);
    QCOMPARE(form->Caption, QStringLiteral("主窗体"));

    auto *panel = form->findChild<TFixControl *>(QStringLiteral("Panel1"), Qt::FindDirectChildrenOnly);
    QVERIFY(panel);
    QCOMPARE(panel->Align, TFixControl::alClient);
    QCOMPARE(panel->Anchors(), TFixControl::TAnchors(TFixControl::akLeft | TFixControl::akRight));
    QCOMPARE(panel->Lines, (QStringList{QStringLiteral("一"), QStringLiteral("two")}));
    QCOMPARE(panel->Font()->Name, QStringLiteral("Arial"));
    // Size is not in the stream, so it must keep the value the constructor gave it.
    QCOMPARE(panel->Font()->Size, 9);

    auto *button = panel->findChild<TFixButton *>(QStringLiteral("Button1"), Qt::FindDirectChildrenOnly);
    QVERIFY(button);
    QCOMPARE(panel->Buddy, button); // a reference to a component read after it
    QCOMPARE(button->Visible, false);
    QCOMPARE(button->Data, hex("01 02"));
    QCOMPARE(button->Ratio, 0.5);
    QCOMPARE(button->Tag, 3);
    QVERIFY(button->Default);
    QCOMPARE(button->Big, qint64(1) << 40);
    QCOMPARE(button->Stamp, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    QCOMPARE(button->Value, QVariant(QStringLiteral("v")));
    // property() also finds dynamic properties, so the second check is needed to show that the
    // value went to the declared Tag and no dynamic twin was added.
    QVERIFY(!button->property("Tag").isNull() && !button->dynamicPropertyNames().contains("Tag"));

    // Whatever was read writes the same bytes again.
    QCOMPARE(write(form).toHex(' '), goldenStream().toHex(' '));
}

// Here the caller supplies the root: its name and properties come from the stream, and the
// children are created beneath it. Reaching the end shows that the closing zeros were consumed
// too.
void tst_ComponentStream::readsIntoGivenRoot()
{
    TFixControl form;
    BufferReader reader(goldenStream());
    reader->setRegistry(&m_registry);
    QCOMPARE(reader->ReadRootComponent(&form), &form);
    QCOMPARE(form.objectName(), QStringLiteral("fmMain"));
    QCOMPARE(form.Left, 200);
    QVERIFY(form.findChild<TFixButton *>(QStringLiteral("Button1")));
    QVERIFY(reader->atEnd());
}

void tst_ComponentStream::unknownPropertyRaisesByDefault()
{
    QByteArray bytes = goldenStream();
    bytes.replace(s("Font.Name"), s("Colour"));
    const QString message = readError(bytes);
    // The path in the message runs from the root through the parents to the property. The offset
    // is left open here because it would change with the golden bytes.
    QVERIFY2(message.startsWith(QLatin1String("Error reading fmMain.Panel1.Colour: Property Colour does not exist (offset ")),
             qPrintable(message));
}

// The value of Extra is an outer list (01) holding an inner list (01) with a set of one name (0B
// 01 61 00) and the integer 5 (02 05), followed by a 00 for each list. Stopping at the first 00
// would leave the reader inside the value, and Align after it would be lost.
void tst_ComponentStream::unknownPropertyIsSkippedWhenTolerant()
{
    QByteArray bytes = goldenStream();
    // An unknown property whose value nests lists and a set, in front of Panel1's Align.
    bytes.replace(s("Align"), s("Extra") + hex("01 01 0B 01 61 00 02 05 00 00") + s("Align"));
    bytes.replace(s("Font.Name"), s("Font.Colour"));
    QStringList messages;
    std::unique_ptr<QObject> root(read(bytes, [&](TReader &, const QString &message, bool &handled) {
        messages << message;
        handled = true;
    }));
    auto *panel = root->findChild<TFixControl *>(QStringLiteral("Panel1"));
    QCOMPARE(panel->Align, TFixControl::alClient);
    QCOMPARE(panel->Font()->Name, QStringLiteral("宋体"));
    // A later property still arrives intact, so both skips ended exactly where their values did.
    QCOMPARE(panel->Buddy, root->findChild<TFixButton *>(QStringLiteral("Button1")));
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages[0].startsWith(QLatin1String("Error reading fmMain.Panel1.Extra: Property Extra does not exist")));
    QVERIFY(messages[1].startsWith(QLatin1String("Error reading fmMain.Panel1.Font.Colour: Property Font.Colour does not exist")));
}

void tst_ComponentStream::wrongValueIsSkippedFromItsStartWhenTolerant()
{
    // Left holds a list of integers: reading it as an integer fails after its first byte. Only
    // going back to where the value began lets the skip find the Caption after it.
    const QByteArray bytes = QByteArray("TPF0") + s("TFixControl") + s("fmMain")
        + s("Left") + hex("01 02 05 02 06 00")
        + s("Caption") + hex("06 01 78")
        + hex("00 00");
    // The offset in the expected message is where the value starts: 4 bytes of signature, 12 for
    // the class name, 7 for the object name and 5 for the property name make 28.
    QString seen;
    std::unique_ptr<QObject> root(read(bytes, [&](TReader &, const QString &message, bool &handled) {
        seen = message;
        handled = true;
    }));
    auto *form = qobject_cast<TFixControl *>(root.get());
    QCOMPARE(form->Left, 0);
    QCOMPARE(form->Caption, QStringLiteral("x"));
    QCOMPARE(seen, QStringLiteral("Error reading fmMain.Left: Invalid property value: Integer expected, found vaList (offset 28)"));
}

void tst_ComponentStream::enumPropertyTakesOnlyValuesItNames_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("align");   // -1: the read fails
    QTest::addColumn<QString>("error");
    QTest::newRow("name") << QByteArray(hex("07") + s("alBottom")) << int(TFixControl::alBottom) << QString();
    QTest::newRow("number it names") << hex("02 03") << int(TFixControl::alClient) << QString();
    QTest::newRow("number past the last") << hex("02 04") << -1 << QStringLiteral("Invalid property value: 4");
    // The one-byte integer is signed, so FF reads as -1 and not as 255.
    QTest::newRow("negative number") << hex("02 FF") << -1 << QStringLiteral("Invalid property value: -1");
    QTest::newRow("unknown name") << QByteArray(hex("07") + s("alNowhere")) << -1
                                  << QStringLiteral("Invalid property value: alNowhere");
}

void tst_ComponentStream::enumPropertyTakesOnlyValuesItNames()
{
    QFETCH(QByteArray, value);
    QFETCH(int, align);
    QFETCH(QString, error);
    const QByteArray bytes = QByteArray("TPF0") + s("TFixControl") + s("fmMain") + s("Align") + value + hex("00 00");
    // A negative align marks a row that must fail. Its offset is 29 because Align with its length
    // byte takes 6 bytes after the 23 of signature, class name and object name.
    if (align < 0) {
        const QString message = readError(bytes);
        QVERIFY2(message.startsWith(QStringLiteral("Error reading fmMain.Align: ") + error + QStringLiteral(" (offset 29)")),
                 qPrintable(message));
        return;
    }
    std::unique_ptr<QObject> root(read(bytes));
    QCOMPARE(int(qobject_cast<TFixControl *>(root.get())->Align), align);
}

// The handler accepts whatever it is offered, yet the error must still come out: a component of an
// unknown class can't be passed over like a property. The added path must also leave the
// exception's type as EClassNotFound.
void tst_ComponentStream::unregisteredClassRaisesClassNotFound()
{
    QByteArray bytes = goldenStream();
    bytes.replace(s("TFixButton"), s("TFixNope"));
    try {
        delete read(bytes, [](TReader &, const QString &, bool &handled) { handled = true; });
        QFAIL("no error raised");
    } catch (const EClassNotFound &e) {
        QVERIFY2(e.Message.startsWith(QLatin1String("Error reading fmMain.Panel1.Button1: Class TFixNope not found")),
                 qPrintable(e.Message));
    }
}

// Cuts the golden stream at each length from 0 up to one byte short of the whole. Both modes must
// raise EReadError, so a tolerant handler can't turn missing data into a finished object. An
// exception of another type would escape the catch and fail the test.
void tst_ComponentStream::truncatedStreamRaisesAtEveryOffset()
{
    const QByteArray bytes = goldenStream();
    const auto tolerant = [](TReader &, const QString &, bool &handled) { handled = true; };
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        for (const bool lenient : {false, true}) {
            try {
                delete read(bytes.left(length), lenient ? TReader::TReaderError(tolerant) : TReader::TReaderError());
                QFAIL(qPrintable(QStringLiteral("a stream cut at %1 bytes was read").arg(length)));
            } catch (const EReadError &) {
            }
        }
    }
}

// In a list, each record carries its own signature and a final 00 ends the list. Table1 names
// Source1 before that record has been read, so the link can be made no earlier than the second
// record. The tag bytes D8 DC form DCD8, or 56536, which as a signed 16-bit number is 56536 -
// 65536 = -9000.
void tst_ComponentStream::componentListReadsIntoOwnerAndResolvesReferencesAfterLastRecord()
{
    const QByteArray bytes = QByteArray("TPF0") + s("TFixControl") + s("Table1")
        + s("Tag") + hex("03 D8 DC") // -9000
        + s("Buddy") + hex("07") + s("Source1")
        + hex("00 00")
        + QByteArray("TPF0") + s("TFixButton") + s("Source1")
        + s("Caption") + hex("06 01 73")
        + hex("00 00")
        + hex("00");
    TFixControl form;
    form.setObjectName(QStringLiteral("fmNode"));
    BufferReader reader(bytes);
    reader->setRegistry(&m_registry);
    QList<QObject *> told;
    reader->ReadComponents(&form, nullptr, [&](QObject *c) { told << c; });
    QVERIFY(reader->atEnd());

    auto *table = form.findChild<TFixControl *>(QStringLiteral("Table1"));
    auto *source = form.findChild<TFixButton *>(QStringLiteral("Source1"));
    QVERIFY(table && source);
    QCOMPARE(table->parent(), &form);
    QCOMPARE(source->parent(), &form);
    QCOMPARE(qiv::vcl::componentTag(table), -9000);
    QCOMPARE(table->Buddy, source);
    // The callback is told of the components in stream order.
    QCOMPARE(told, (QList<QObject *>{table, source}));
}

void tst_ComponentStream::emptyComponentListIsOneByte()
{
    TFixControl form;
    BufferReader reader(hex("00"));
    reader->setRegistry(&m_registry);
    reader->ReadComponents(&form, nullptr);
    QVERIFY(reader->atEnd());
    QCOMPARE(form.findChildren<TFixControl *>().size(), 0);
}

// TABLE1 and Table1 clash because component names are compared without regard to case. The failed
// read must also remove the component it had begun, or the owner would be left with two.
void tst_ComponentStream::nameTheOwnerUsesRaises()
{
    TFixControl form;
    form.setObjectName(QStringLiteral("fmNode"));
    (new TFixControl(&form))->setObjectName(QStringLiteral("TABLE1"));
    BufferReader reader(QByteArray("TPF0") + s("TFixControl") + s("Table1") + hex("00 00 00"));
    reader->setRegistry(&m_registry);
    try {
        reader->ReadComponents(&form, nullptr);
        QFAIL("no error raised");
    } catch (const EComponentError &e) {
        QVERIFY2(e.Message.contains(QLatin1String("A component named Table1 already exists")), qPrintable(e.Message));
    }
    QCOMPARE(form.findChildren<TFixControl *>().size(), 1); // the half-read one is gone again
}

void tst_ComponentStream::setNameHandlerRenamesBeforeProperties()
{
    TFixControl form;
    (new TFixControl(&form))->setObjectName(QStringLiteral("Table1"));
    BufferReader reader(QByteArray("TPF0") + s("TFixControl") + s("Table1") + s("Left") + hex("02 05") + hex("00 00 00"));
    reader->setRegistry(&m_registry);
    // The handler gets the name by reference and runs before it is applied. Keeping Table1 would
    // clash with the component already in the form, so the read succeeds only through the new
    // name.
    reader->OnSetName = [](TReader &, QObject *component, QString &name) {
        QCOMPARE(qobject_cast<TFixControl *>(component)->Left, 0); // properties not read yet
        name = QStringLiteral("Table2");
    };
    reader->ReadComponents(&form, nullptr);
    auto *renamed = form.findChild<TFixControl *>(QStringLiteral("Table2"));
    QVERIFY(renamed);
    QCOMPARE(renamed->Left, 5);
}

// The leading F1 marks a record for a component that already exists, so the reader looks up the
// name under the root and owner set beforehand and creates nothing. The value 02 2A sets Left to
// 42 on the same Panel1 object. A name that can't be found, such as Panel9, raises EReadError.
void tst_ComponentStream::inheritedRecordReadsIntoExistingComponent()
{
    std::unique_ptr<TFixControl> root(buildTree());
    auto *panel = root->findChild<TFixControl *>(QStringLiteral("Panel1"));
    const QByteArray bytes = hex("F1") + s("TFixControl") + s("Panel1") + s("Left") + hex("02 2A") + hex("00 00");
    BufferReader reader(bytes);
    reader->setRegistry(&m_registry);
    reader->SetRoot(root.get());
    reader->SetOwner(root.get());
    QCOMPARE(reader->ReadComponent(nullptr), panel);
    QCOMPARE(panel->Left, 42);

    BufferReader missing(hex("F1") + s("TFixControl") + s("Panel9") + hex("00 00"));
    missing->setRegistry(&m_registry);
    missing->SetRoot(root.get());
    missing->SetOwner(root.get());
    QVERIFY_THROWS_EXCEPTION(EReadError, missing->ReadComponent(nullptr));
}

// The glyph was registered as needing a TFixButton, and Panel1 is a plain TFixControl. The record
// is inserted right after the 00 that ends Panel1's properties, where its children begin.
void tst_ComponentStream::componentInParentOfWrongKindRaises()
{
    QByteArray bytes = goldenStream();
    // A glyph as Panel1's first child: only a button may hold one.
    bytes.replace(s("Buddy") + hex("07") + s("Button1") + hex("00"),
                  s("Buddy") + hex("07") + s("Button1") + hex("00") + s("TFixGlyph") + s("Glyph1") + hex("00 00"));
    const QString message = readError(bytes);
    QVERIFY2(message.startsWith(QLatin1String("Error reading fmMain.Panel1.Glyph1: Cannot create a TFixGlyph inside a TFixControl")),
             qPrintable(message));
}

// The writing half is covered by the golden stream, which has no Spot although buildTree sets one.
// When a stream does name it, the error gives the property's type.
void tst_ComponentStream::unsupportedPropertyTypeIsNotWrittenAndRaisesWhenRead()
{
    const QByteArray bytes = QByteArray("TPF0") + s("TFixControl") + s("fmMain") + s("Spot") + hex("02 01") + hex("00 00");
    QVERIFY2(readError(bytes).startsWith(QLatin1String("Error reading fmMain.Spot: Invalid property type: QPoint")),
             qPrintable(readError(bytes)));
}

void tst_ComponentStream::unresolvedReferenceStaysEmpty()
{
    const QByteArray bytes = QByteArray("TPF0") + s("TFixControl") + s("fmMain") + s("Buddy") + hex("07") + s("Gone")
        + hex("00 00");
    std::unique_ptr<QObject> root(read(bytes));
    // A name that matches nothing is no error: the property stays null.
    QCOMPARE(qobject_cast<TFixControl *>(root.get())->Buddy, nullptr);

    // A reference may be renamed before it is looked up; the root itself can be named.
    BufferReader reader(bytes);
    reader->setRegistry(&m_registry);
    reader->OnReferenceName = [](TReader &, QString &name) {
        QCOMPARE(name, QStringLiteral("Gone"));
        // The upper-case name finds fmMain, so references too are matched without regard to case,
        // and Buddy ends up pointing at its own component.
        name = QStringLiteral("FMMAIN");
    };
    std::unique_ptr<QObject> renamed(reader->ReadRootComponent(nullptr));
    QCOMPARE(qobject_cast<TFixControl *>(renamed.get())->Buddy, renamed.get());
}

void tst_ComponentStream::collectionItemsRoundTrip()
{
    TFixFont first;
    first.Name = QStringLiteral("Arial");
    TFixFont second;
    second.Size = 12;
    const QByteArray bytes = writtenBytes([&](TWriter &w) {
        w.setRegistry(&m_registry);
        w.WriteCollection({&first, &second});
    });
    // 0E opens the collection, and 01 and 00 enclose each item's properties. The first item omits
    // Size and the second omits Name, as both equal the defaults. The last 00 closes the
    // collection.
    const QByteArray expected = hex("0E")
        + hex("01") + s("Name") + hex("06") + s("Arial") + hex("00")
        + hex("01") + s("Size") + hex("02 0C") + hex("00")
        + hex("00");
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));

    // Items may carry their order index in front.
    BufferReader reader(hex("0E 02 00") + bytes.mid(1));
    QObject owner;
    QList<TFixFont *> items;
    reader->ReadCollection([&] {
        items << new TFixFont(&owner);
        return items.last();
    });
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->Name, QStringLiteral("Arial"));
    QCOMPARE(items[1]->Size, 12);
    QVERIFY(reader->atEnd());
}

// The controls publish no event properties: the handler names a stream gives them are kept on the
// component, in their order, and written back after its other properties, byte for byte.
void tst_ComponentStream::eventPropertiesAreKeptAndWrittenBack()
{
    std::unique_ptr<TFixControl> root(buildTree());
    auto *button = root->findChild<TFixButton *>(QStringLiteral("Button1"));
    qiv::vcl::setEventBinding(button, QStringLiteral("OnMouseMove"), QStringLiteral("AOnMouseMove"));
    qiv::vcl::setEventBinding(button, QStringLiteral("OnClick"), QStringLiteral("AOnClick"));
    // The event name matches OnClick despite its case, so this replaces the handler in place: the
    // count stays at two, and the first spelling and position are kept.
    qiv::vcl::setEventBinding(button, QStringLiteral("onclick"), QStringLiteral("Button1Click"));
    const QByteArray bytes = write(root.get());
    // The length byte in front matters here, since the handler AOnMouseMove also contains the text
    // OnMouseMove.
    QVERIFY(bytes.contains(s("OnMouseMove")) && bytes.contains(s("OnClick")));
    QVERIFY(!bytes.contains("AOnClick"));

    std::unique_ptr<QObject> back(read(bytes));
    auto *readButton = back->findChild<TFixButton *>(QStringLiteral("Button1"));
    QVERIFY(readButton);
    const QList<qiv::vcl::EventBinding> bindings = qiv::vcl::eventBindings(readButton);
    QCOMPARE(bindings.size(), 2);
    QCOMPARE(bindings[0].event, QStringLiteral("OnMouseMove"));
    QCOMPARE(bindings[0].handler, QStringLiteral("AOnMouseMove"));
    QCOMPARE(bindings[1].event, QStringLiteral("OnClick"));
    QCOMPARE(bindings[1].handler, QStringLiteral("Button1Click"));
    QVERIFY(qiv::vcl::eventBindings(back.get()).isEmpty());
    QCOMPARE(write(back.get()).toHex(' '), bytes.toHex(' '));

    // Removing the handler removes the property.
    qiv::vcl::setEventBinding(readButton, QStringLiteral("OnMouseMove"), QString());
    qiv::vcl::setEventBinding(readButton, QStringLiteral("OnClick"), QString());
    QCOMPARE(write(back.get()).toHex(' '), goldenStream().toHex(' '));
}

QTEST_GUILESS_MAIN(tst_ComponentStream)
#include "tst_ComponentStream.moc"
