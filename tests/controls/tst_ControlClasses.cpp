/*
 * Checks the table of control classes from several sides: that a class can be made by its name,
 * that its properties answer to the expected names, and that it survives a trip through a form's
 * stream. Some tests make controls through the test helper, while the run-time test fills a
 * registry of its own and calls the entry's factory. The streaming tests put an object on a form,
 * copy the form and look the object up in the copy by its object name, so that name has to be set
 * before the copy is made.
 */
#include "tests/controls/ControlRegistry_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/db/ControlProps.h"
#include "core/DictEditors.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/TSeSkinEngine.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/vcl/TForm.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>

// The registered controls publish their bounds and, when data-aware, their data source and field
// under the VCL names that streams, the inspector and scripts use.
class tst_ControlClasses : public QObject
{
    Q_OBJECT

private slots:
    void publishesBoundsAndBinding_data();
    void publishesBoundsAndBinding();
    void dictionaryEditorsAreRegistered();
    void everyRunTimeRowIsMadeAndStreamed_data();
    void everyRunTimeRowIsMadeAndStreamed();
    void ranksAndPaletteSlotsAreUnique();
    void skinEngineReadsBackIntoItsOwnSource();
};

// Lists for each class whether it takes a data source and under which exact name it publishes its
// field. The navigators have a source but no field, and TAdvButton spells its property
// "Datafield".
void tst_ControlClasses::publishesBoundsAndBinding_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("dataSource");
    QTest::addColumn<QString>("fieldProperty"); // empty: none
    const QString field = QStringLiteral("DataField");
    const struct
    {
        const char *name;
        bool dataSource;
        QString fieldProperty;
    } classes[] = {
        {"TDBEdit", true, field},
        {"TNewDBEdit", true, field},
        {"TDBEditBtn", true, field},
        {"TAtdbedit", true, field},
        {"TWoxDBComboBox", true, field},
        {"TAdvDBDateTimeEdit", true, field},
        {"TNewAdvDBDateTimeEdit", true, field},
        {"TAdvDBLookupCombo", true, field},
        {"TDBManLookupCombo", true, field},
        {"TAdvDBLookupList", true, field},
        {"TAdvDBComboBox", true, field},
        {"TAdvDBCheckBox", true, field},
        {"TAdvDBText", true, field},
        {"TNewDBImage", true, field},
        {"TNewDBMemo", true, field},
        {"TDrawDBMemo", true, field},
        {"TAdvButton", true, QStringLiteral("Datafield")},
        {"TDBNavToolBtn", true, {}},
        {"TSeSkinNavigator", true, {}},
        {"TBiDiDBNavigator", true, {}},
        {"TAdvDateTimeEdit", false, {}},
        {"TAdvDateTimePanel", false, {}},
        {"TAdvCalendar", false, {}},
        {"TAdvCheckBox", false, {}},
        {"TAdvLabel", false, {}},
    };
    for (const auto &c : classes)
        QTest::newRow(c.name) << QString::fromLatin1(c.name) << c.dataSource << c.fieldProperty;
}

// Sets the bounds and the binding by name and reads them back. Classes without a binding are
// tested too: for them the setters must report false.
void tst_ControlClasses::publishesBoundsAndBinding()
{
    QFETCH(QString, className);
    QFETCH(bool, dataSource);
    QFETCH(QString, fieldProperty);
    QWidget form;
    QWidget *control = qiv::test::createControl(className, &form);
    QVERIFY(control);
    // setProperty() returns true only for a property the class declares; an unknown name would
    // become a dynamic property and return false. So these lines prove that the names exist, and
    // the geometry below that they move the control.
    QVERIFY(control->setProperty("Left", 7));
    QVERIFY(control->setProperty("Top", 9));
    QVERIFY(control->setProperty("Width", 150));
    QVERIFY(control->setProperty("Height", 40));
    QCOMPARE(control->geometry(), QRect(7, 9, 150, 40));
    QCOMPARE(control->property("Width").toInt(), 150);
    TDataSource source;
    QCOMPARE(SetControlObjectProp(control, QStringLiteral("DataSource"), &source), dataSource);
    if (dataSource)
        QCOMPARE(control->property("DataSource").value<TDataSource *>(), &source);
    // The name is always given as "DataField", yet read back below under the class's own spelling.
    // Qt's property() is case-sensitive, so for TAdvButton the setter has to match "Datafield"
    // without regard to case.
    QCOMPARE(SetControlStrProp(control, QStringLiteral("DataField"), QStringLiteral("title")),
             !fieldProperty.isEmpty());
    if (!fieldProperty.isEmpty())
        QCOMPARE(control->property(fieldProperty.toLatin1().constData()).toString(), QStringLiteral("title"));
}

// The editors that generated entry forms take from the dictionary are found by their class names.
void tst_ControlClasses::dictionaryEditorsAreRegistered()
{
    // Gathers every class name the dictionary's choice can give for the cases below, then makes
    // one control of each.
    QStringList names;
    // The range includes ftFMTBcd. If a field type is added after it, this end has to move for the
    // new type to be covered.
    for (int i = 0; i <= int(ftFMTBcd); ++i) {
        names << qiv::core::editorClassForType(i) << qiv::core::readOnlyEditorClass(TFieldType(i));
    }
    // The same row is filled further at each step, so the later choices are made with the earlier
    // settings still in place: first autoRemember, then a list of items as well, then a lookup
    // table on top.
    qiv::core::DictEditorRow row;
    row.type = ftString;
    row.autoRemember = true;
    names << qiv::core::chooseEditor(row, true).editClass;
    row.lookupItems = QStringLiteral("a");
    names << qiv::core::chooseEditor(row, true).editClass;
    row.lookupTable = QStringLiteral("t");
    names << qiv::core::chooseEditor(row, true).editClass;
    // An empty name means that no editor was chosen, and there is nothing to make for it.
    names.removeAll(QString());
    names.removeDuplicates();
    QWidget form;
    for (const QString &name : std::as_const(names)) {
        QWidget *control = qiv::test::createControl(name, &form);
        QVERIFY2(control, qPrintable(name));
        // The class must be the named one itself; a base or derived class registered under that
        // name would fail here.
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), name);
    }
}

void tst_ControlClasses::everyRunTimeRowIsMadeAndStreamed_data()
{
    QTest::addColumn<const qiv::vcl::ControlClassInfo *>("info");
    // The test rows keep the address of each entry, so the table has to outlive this function, and
    // the loop must go by reference and not over copies.
    for (const qiv::vcl::ControlClassInfo &info : qiv::controls::controlClassTable()) {
        if (info.runTime)
            QTest::newRow(info.className) << &info;
    }
}

// A class that streams and scripts may name is made by its registered name, as its own class, and
// comes back from a form's stream as that class.
void tst_ControlClasses::everyRunTimeRowIsMadeAndStreamed()
{
    QFETCH(const qiv::vcl::ControlClassInfo *, info);
    QVERIFY(info->metaObject);
    // A fresh registry holds just what registerControlClasses() puts there, so classes registered
    // elsewhere cannot hide a missing one.
    qiv::vcl::ClassRegistry registry;
    qiv::controls::registerControlClasses(registry);
    const qiv::vcl::ClassRegistry::Entry *entry = registry.FindClass(QString::fromLatin1(info->className));
    QVERIFY(entry);
    QCOMPARE(entry->metaObject, info->metaObject);
    TForm form;
    form.setObjectName(QStringLiteral("Form1"));
    // The form is passed as the owner, so it deletes the object, and the copy of the form is
    // searched for it among the direct children.
    QObject *made = entry->factory(&form);
    QVERIFY(made);
    QCOMPARE(made->metaObject(), info->metaObject);
    made->setObjectName(QStringLiteral("Made1"));
    std::unique_ptr<QObject> copy;
    QString error;
    // The exception is caught to report its text for this row. Should the text be empty, copy is
    // still null and the check after it fails.
    try {
        copy = qiv::test::streamCopy(&form);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(copy);
    const QObject *back = copy->findChild<QObject *>(QStringLiteral("Made1"), Qt::FindDirectChildrenOnly);
    QVERIFY(back);
    QCOMPARE(back->metaObject(), info->metaObject);
}

// The design ranks and the palette's places are orders: two rows on one rank or one slot would
// leave the designer's or the palette's order to chance.
void tst_ControlClasses::ranksAndPaletteSlotsAreUnique()
{
    QHash<int, const char *> ranks;
    QHash<std::pair<int, int>, const char *> places;
    QSet<QByteArray> prototypes;
    for (const qiv::vcl::ControlClassInfo &info : qiv::controls::controlClassTable()) {
        // A rank of 0 or less means unranked and may repeat.
        if (info.designRank > 0) {
            QVERIFY2(!ranks.contains(info.designRank), info.className);
            ranks.insert(info.designRank, info.className);
        }
        // A negative page keeps a class off the palette. A place is page and slot together: slot 3
        // on pages 0 and 1 is two places, slot 3 twice on page 0 is a clash.
        if (info.palette.page >= 0) {
            const std::pair place(info.palette.page, info.palette.slot);
            QVERIFY2(!places.contains(place), info.className);
            places.insert(place, info.className);
            QVERIFY2(info.palette.prototype && info.palette.hint, info.className);
            // The set holds byte arrays, so prototypes are compared by their text and not by
            // pointer. The null check has to come before this.
            QVERIFY2(!prototypes.contains(info.palette.prototype), info.palette.prototype);
            prototypes.insert(info.palette.prototype);
        }
    }
}

// The macro needs just the class declaration above, so the test defined after it runs like the
// others.
QTEST_MAIN(tst_ControlClasses)
// The skin source is a part the engine makes itself: the form's stream fills it again, and reading
// it back neither fails on its name nor leaves a second source beside it.
void tst_ControlClasses::skinEngineReadsBackIntoItsOwnSource()
{
    TForm form;
    form.setObjectName(QStringLiteral("Form1"));
    auto *engine = new TSeSkinEngine(&form);
    engine->setObjectName(QStringLiteral("SkinEngine1"));
    // Both values are set so that finding them in the copy shows they came through the stream and
    // not from a new engine's defaults.
    engine->SkinSource()->SetSkinName(QStringLiteral("蓝色经典"));
    engine->SkinSource()->SetAuthor(QStringLiteral("王工"));
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(&form);
    QVERIFY(copy);
    const auto *back = copy->findChild<TSeSkinEngine *>(QStringLiteral("SkinEngine1"));
    QVERIFY(back);
    // A source created by the reader in addition to the engine's own would turn up here as a
    // second direct child; the one found must also be the one the engine uses.
    const QList<TSeSkinSource *> sources = back->findChildren<TSeSkinSource *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(sources.size(), 1);
    QCOMPARE(sources.front(), back->SkinSource());
    QCOMPARE(back->SkinSource()->SkinName(), QStringLiteral("蓝色经典"));
    QCOMPARE(back->SkinSource()->Author(), QStringLiteral("王工"));
}

#include "tst_ControlClasses.moc"
