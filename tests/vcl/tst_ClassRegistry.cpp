/*
 * Exercises a class registry that maps class names to entries holding a meta-object and a factory.
 * Small QObject fixtures stand in for control classes, and each test builds its own registry, so
 * no registration carries over between tests. The checks follow an entry from registration through
 * lookup by name to the factory call that makes an object inside a given parent. They also cover
 * the default values gathered per class and the table rows that register classes in bulk.
 */
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ControlClassInfo.h"
#include "platform/vcl/EFilerError.h"

#include <QtCore/QObject>
#include <QtTest/QTest>

// A hierarchy as the control classes have it: a base that can be made from a stream, one that
// cannot (no invokable constructor), and the class registered.
class TRegBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER Width)
public:
    // Q_INVOKABLE lets the meta-object construct the class without naming its type, so the
    // registry can make this ancestor when just a derived class was registered.
    Q_INVOKABLE explicit TRegBase(QObject *parent = nullptr) : QObject(parent) {}
    int Width = 10;
};

class TRegMiddle : public TRegBase
{
    Q_OBJECT
public:
    explicit TRegMiddle(QObject *parent = nullptr) : TRegBase(parent) {}
};

class TRegPart : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
public:
    using QObject::QObject;
    QString Name = QStringLiteral("宋体");
};

class TRegLeaf : public TRegMiddle
{
    Q_OBJECT
    Q_PROPERTY(TRegPart *Part READ Part CONSTANT)
    Q_PROPERTY(TRegBase *Link MEMBER Link)
public:
    // Link is writable and points at another object, while Part is a fixed sub-object without a
    // setter. The defaults test relies on this difference: Part is opened up into dotted names and
    // Link is left out.
    explicit TRegLeaf(QObject *parent = nullptr) : TRegMiddle(parent) { Link = new TRegBase(this); }
    TRegPart *Part() const { return m_part; }
    TRegBase *Link = nullptr;

private:
    TRegPart *m_part = new TRegPart(this);
};

// A class that can only live inside a TRegBase, as a control only inside a widget.
class TRegChild : public QObject
{
    Q_OBJECT
public:
    // The parent type is narrower than QObject, so registration must name TRegBase as a second
    // template argument for the factory to check against.
    explicit TRegChild(TRegBase *parent) : QObject(parent) {}
};

class tst_ClassRegistry : public QObject
{
    Q_OBJECT
private slots:
    void findsClassWhateverTheCase();
    void getClassRaisesClassNotFound();
    void registeringAgainChangesNothing();
    void registersAncestorsThatCanBeMade();
    void factoryMakesObjectInItsParent();
    void factoryRefusesParentOfWrongKind();
    void registeredNameNamesTheClassInStreams();
    void defaultsComeFromFreshInstance();
    void rowsRegisterTheClassesStreamsName();
};

void tst_ClassRegistry::findsClassWhateverTheCase()
{
    qiv::vcl::ClassRegistry registry;
    registry.RegisterClass<TRegBase>();
    QVERIFY(registry.FindClass(u"tregbase"));
    QCOMPARE(registry.FindClass(u"TREGBASE")->metaObject, &TRegBase::staticMetaObject);
    QCOMPARE(registry.FindClass(u"TRegBase")->name, QStringLiteral("TRegBase"));
    QVERIFY(!registry.FindClass(u"TRegBas"));
}

void tst_ClassRegistry::getClassRaisesClassNotFound()
{
    qiv::vcl::ClassRegistry registry;
    try {
        registry.GetClass(u"TNope");
        QFAIL("no error raised");
    } catch (const EClassNotFound &e) {
        QCOMPARE(e.Message, QStringLiteral("Class TNope not found"));
    }
}

void tst_ClassRegistry::registeringAgainChangesNothing()
{
    qiv::vcl::ClassRegistry registry;
    registry.RegisterClass<TRegBase>();
    const auto *first = registry.FindClass(u"TRegBase");
    // The second factory returns null on purpose. Had it replaced the first, the object made below
    // would be null and the cast would fail, even if the entry's address stayed the same.
    registry.RegisterClass(&TRegBase::staticMetaObject, [](QObject *) -> QObject * { return nullptr; });
    QCOMPARE(registry.FindClass(u"TRegBase"), first);
    std::unique_ptr<QObject> made(first->factory(nullptr));
    QVERIFY(qobject_cast<TRegBase *>(made.get()));
}

void tst_ClassRegistry::registersAncestorsThatCanBeMade()
{
    qiv::vcl::ClassRegistry registry;
    registry.RegisterClass<TRegLeaf>();
    QVERIFY(registry.FindClass(u"TRegLeaf"));
    QVERIFY(!registry.FindClass(u"TRegMiddle")); // no invokable constructor
    // The walk up the hierarchy must go on past the skipped TRegMiddle: TRegBase is found here
    // although nothing registered it directly.
    const auto *base = registry.FindClass(u"TRegBase");
    QVERIFY(base);
    QObject owner;
    QObject *made = base->factory(&owner);
    QCOMPARE(made->metaObject(), &TRegBase::staticMetaObject);
    QCOMPARE(made->parent(), &owner);
}

void tst_ClassRegistry::factoryMakesObjectInItsParent()
{
    qiv::vcl::ClassRegistry registry;
    registry.RegisterClass<TRegLeaf>();
    QObject owner;
    QObject *made = registry.GetClass(u"tregleaf").factory(&owner);
    QVERIFY(qobject_cast<TRegLeaf *>(made));
    QCOMPARE(made->parent(), &owner);
}

void tst_ClassRegistry::factoryRefusesParentOfWrongKind()
{
    qiv::vcl::ClassRegistry registry;
    registry.RegisterClass<TRegChild, TRegBase>();
    const auto &entry = registry.GetClass(u"TRegChild");
    QObject plain;
    // A plain QObject is no TRegBase, so the factory answers null instead of raising. A caller has
    // to test the result before using it.
    QCOMPARE(entry.factory(&plain), nullptr);
    TRegBase base;
    QCOMPARE(entry.factory(&base)->parent(), &base);
}

void tst_ClassRegistry::registeredNameNamesTheClassInStreams()
{
    qiv::vcl::ClassRegistry registry;
    registry.RegisterClass<TRegBase>(QStringLiteral("TAlias"));
    TRegBase registered;
    TRegPart unregistered;
    // A registered alias wins over the meta-object's name; a class the registry doesn't know falls
    // back to its own class name.
    QCOMPARE(registry.streamClassName(&registered), QStringLiteral("TAlias"));
    QCOMPARE(registry.streamClassName(&unregistered), QStringLiteral("TRegPart"));
    QVERIFY(registry.FindClass(u"talias"));
}

void tst_ClassRegistry::defaultsComeFromFreshInstance()
{
    qiv::vcl::ClassRegistry registry;
    registry.RegisterClass<TRegLeaf>();
    // Width is inherited from TRegBase, and Part.Name shows that a sub-object's properties are
    // listed under a dotted path. Tag appears with 0 although no fixture here declares it.
    const auto &defaults = registry.defaultValues(&TRegLeaf::staticMetaObject);
    QCOMPARE(defaults.value("Width"), QVariant(10));
    QCOMPARE(defaults.value("Part.Name"), QVariant(QStringLiteral("宋体")));
    QCOMPARE(defaults.value("Tag"), QVariant(0));
    // The fresh instance's own link pointed into it; it must not pass for a default later.
    QVERIFY(!defaults.contains("Link"));
    QVERIFY(!defaults.contains("objectName"));
}

// A row made at run time is registered with its factory; a design-only row and a row that only
// names a class a higher library makes are left to the designer and to that library.
void tst_ClassRegistry::rowsRegisterTheClassesStreamsName()
{
    using qiv::vcl::ControlClassInfo;
    // The three rows cover the three outcomes: one with a factory and a required parent type, one
    // marked design-only, and one that has a name but no C++ type to construct.
    const qiv::vcl::ControlClassTable table = {
        ControlClassInfo::of<TRegChild, TRegBase>(),
        ControlClassInfo::of<TRegLeaf>().designOnly(1),
        ControlClassInfo::named("TRegElsewhere")
            .onPalette(0, 0, "Elsewhere", "Dpst_TRegElsewhere", qiv::vcl::kPaletteBox),
    };
    qiv::vcl::ClassRegistry registry;
    qiv::vcl::registerRunTimeClasses(registry, table);
    const qiv::vcl::ClassRegistry::Entry *child = registry.FindClass(u"TRegChild");
    QVERIFY(child);
    TRegBase base;
    QObject *made = child->factory(&base);
    QVERIFY(made);
    QCOMPARE(made->metaObject(), &TRegChild::staticMetaObject);
    QCOMPARE(made->parent(), &base);
    QObject plain;
    QCOMPARE(child->factory(&plain), nullptr);
    QVERIFY(!registry.FindClass(u"TRegLeaf"));
    QVERIFY(!registry.FindClass(u"TRegElsewhere"));
}

// The Q_OBJECT classes are defined in this source file, so the moc output has to be included at
// its end.
QTEST_GUILESS_MAIN(tst_ClassRegistry)
#include "tst_ClassRegistry.moc"
