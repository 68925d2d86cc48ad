#include "tests/controls/ControlRegistry_helper.h"

#include "platform/widgets/db/ControlProps.h"
#include "core/DictEditors.h"
#include "platform/data/TDataSource.h"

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
};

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

void tst_ControlClasses::publishesBoundsAndBinding()
{
    QFETCH(QString, className);
    QFETCH(bool, dataSource);
    QFETCH(QString, fieldProperty);
    QWidget form;
    QWidget *control = qiv::test::createControl(className, &form);
    QVERIFY(control);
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
    QCOMPARE(SetControlStrProp(control, QStringLiteral("DataField"), QStringLiteral("title")),
             !fieldProperty.isEmpty());
    if (!fieldProperty.isEmpty())
        QCOMPARE(control->property(fieldProperty.toLatin1().constData()).toString(), QStringLiteral("title"));
}

// The editors that generated entry forms take from the dictionary are found by their class names.
void tst_ControlClasses::dictionaryEditorsAreRegistered()
{
    QStringList names;
    for (int i = 0; i <= int(ftFMTBcd); ++i) {
        names << qiv::core::editorClassForType(i) << qiv::core::readOnlyEditorClass(TFieldType(i));
    }
    qiv::core::DictEditorRow row;
    row.type = ftString;
    row.autoRemember = true;
    names << qiv::core::chooseEditor(row, true).editClass;
    row.lookupItems = QStringLiteral("a");
    names << qiv::core::chooseEditor(row, true).editClass;
    row.lookupTable = QStringLiteral("t");
    names << qiv::core::chooseEditor(row, true).editClass;
    names.removeAll(QString());
    names.removeDuplicates();
    QCOMPARE(names.size(), 13);
    QWidget form;
    for (const QString &name : std::as_const(names))
        QVERIFY2(qiv::test::createControl(name, &form), qPrintable(name));
}

QTEST_MAIN(tst_ControlClasses)
#include "tst_ControlClasses.moc"
