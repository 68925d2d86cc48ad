#include "tests/pascal/ApiScript_helper.h"

#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/text/Codec.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ComponentWriter.h"
#include "platform/vcl/PublishedProperties.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

using namespace qiv::pascal;

// A designed control: its own properties over Qt's widget, one of them read only.
class TFixPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(TFixPanel *Buddy MEMBER Buddy)
public:
    explicit TFixPanel(QWidget *parent = nullptr) : QWidget(parent) {}
    int Count() const { return 7; }
    QString Caption;
    TFixPanel *Buddy = nullptr;
};

namespace {

// The script sees the panel through a class that declares every property below; the run side
// binds none of them, so each reaches the object only if it is published.
struct Fixture {
    std::shared_ptr<ScriptApi> api = std::make_shared<ScriptApi>();
    std::shared_ptr<TIFPSRuntimeClassImporter> importer = std::make_shared<TIFPSRuntimeClassImporter>();
    Fixture()
    {
        ApiBuilder b(nullptr, api);
        const ClassDecl *panel = b.DeclareClass(b.DeclareClass(nullptr, "TObject"), "TFixPanel");
        b.DeclareProperty(panel, "Caption", "string", 0);
        b.DeclareProperty(panel, "Tag", "Integer", 0);
        b.DeclareProperty(panel, "Count", "Integer", 0);
        b.DeclareProperty(panel, "Name", "string", 0);
        b.DeclareProperty(panel, "objectName", "string", 0);
        b.DeclareProperty(panel, "enabled", "Boolean", 0);
        b.DeclareProperty(panel, "toolTip", "string", 0);
        // Declared with a type the panel's property cannot take.
        b.DeclareProperty(panel, "Buddy", "Integer", 0);
        b.DeclareVariable("P", "TFixPanel");
        importer->AddRuntimeClass("TFixPanel", &TFixPanel::staticMetaObject);
    }
};

// The property names of the panel's record in a component stream.
QStringList streamedNames(TFixPanel &panel)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TWriter writer(&buffer);
        qiv::vcl::ComponentWriter(writer).writeComponent(&panel);
    }
    buffer.seek(0);
    TReader reader(&buffer);
    int flags = 0, childPos = 0;
    reader.ReadPrefix(flags, childPos);
    reader.ReadStr(); // class
    reader.ReadStr(); // name
    QStringList names;
    while (!reader.EndOfList()) {
        names << reader.ReadStr();
        reader.SkipValue();
    }
    return names;
}

} // namespace

class tst_ScriptPublishedProperties : public QObject
{
    Q_OBJECT
private slots:
    // As the program does at start-up.
    void initTestCase() { PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>(); }
    void init();
    void scriptSeesWhatTheStreamWrites_data();
    void scriptSeesWhatTheStreamWrites();
    void nameIsTheObjectsName();
    void whatTheScriptWritesIsStreamed();
    void aRefusedValueStopsTheScript();
    void anObjectWithoutThePropertySaysWhy_data();
    void anObjectWithoutThePropertySaysWhy();

private:
    ApiScriptRun run(const QString &script);
    Fixture m_fx;
    std::unique_ptr<TFixPanel> m_panel;
};

ApiScriptRun tst_ScriptPublishedProperties::run(const QString &script)
{
    return runApiScript(qiv::text::toAnsi(script), m_fx.api, m_fx.importer, "P", m_panel.get());
}

void tst_ScriptPublishedProperties::init()
{
    // Values unlike a fresh panel's, so that the stream writes every published property.
    m_panel = std::make_unique<TFixPanel>();
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->Caption = QStringLiteral("标题");
    m_panel->setToolTip(QStringLiteral("tip"));
    qiv::vcl::setComponentTag(m_panel.get(), 5);
}

void tst_ScriptPublishedProperties::scriptSeesWhatTheStreamWrites_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("published");
    QTest::addColumn<QString>("value");
    QTest::newRow("own property") << "Caption" << true << "标题";
    QTest::newRow("Tag, kept for a class without one") << "Tag" << true << "5";
    QTest::newRow("read only: a stream cannot set it again") << "Count" << false << QString();
    QTest::newRow("Qt's objectName") << "objectName" << false << QString();
    QTest::newRow("Qt's enabled") << "enabled" << false << QString();
    QTest::newRow("Qt's toolTip") << "toolTip" << false << QString();
}

void tst_ScriptPublishedProperties::scriptSeesWhatTheStreamWrites()
{
    QFETCH(QString, property);
    QFETCH(bool, published);
    QFETCH(QString, value);
    QCOMPARE(streamedNames(*m_panel).contains(property), published);
    const ApiScriptRun r = run(QStringLiteral("begin WriteLn(P.%1) end.").arg(property));
    QCOMPARE(r.loaded, published);
    if (published) {
        QVERIFY2(r.ran, qPrintable(r.error));
        QCOMPARE(r.output, value + QLatin1Char('\n'));
    } else {
        QCOMPARE(r.error, QStringLiteral("Cannot Import TFIXPANEL.") + property.toUpper());
    }
}

void tst_ScriptPublishedProperties::nameIsTheObjectsName()
{
    // The stream keeps the name in the record's head, not among the properties.
    QVERIFY(!streamedNames(*m_panel).contains(QStringLiteral("Name")));
    const ApiScriptRun r = run(QStringLiteral("begin WriteLn(P.Name); P.Name := 'Panel2' end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("Panel1\n"));
    QCOMPARE(m_panel->objectName(), QStringLiteral("Panel2"));
}

void tst_ScriptPublishedProperties::whatTheScriptWritesIsStreamed()
{
    const ApiScriptRun r = run(QStringLiteral("begin P.Caption := '新'; P.Tag := P.Tag + 1 end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(m_panel->Caption, QStringLiteral("新"));
    QCOMPARE(qiv::vcl::componentTag(m_panel.get()), 6);
}

// A value the property cannot take is a run-time error at that statement, not a write that
// silently did nothing while the script goes on.
void tst_ScriptPublishedProperties::aRefusedValueStopsTheScript()
{
    const ApiScriptRun r = run(QStringLiteral("begin P.Buddy := 3; P.Caption := '之后' end."));
    QVERIFY(r.loaded);
    QVERIFY(!r.ran);
    QCOMPARE(r.error, QStringLiteral("属性 BUDDY 不接受所给的值"));
    QCOMPARE(m_panel->Caption, QStringLiteral("标题"));
    QCOMPARE(m_panel->Buddy, nullptr);
}

void tst_ScriptPublishedProperties::anObjectWithoutThePropertySaysWhy_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("error");
    const QString plain = QStringLiteral("Cannot Import TFIXPANEL.CAPTION：这个对象只是一个普通对象（本系统没有它所属类的实现），没有这个属性");
    const QString widget = QStringLiteral("Cannot Import TFIXPANEL.CAPTION：这个对象的类 QWidget 没有这个属性");
    QTest::newRow("plain object, read") << true << "WriteLn(P.Caption)" << plain;
    QTest::newRow("plain object, write") << true << "P.Caption := 'x'" << plain;
    QTest::newRow("another class, read") << false << "WriteLn(P.Caption)" << widget;
    QTest::newRow("another class, write") << false << "P.Caption := 'x'" << widget;
}

// The program resolved the property for the declared class, but the object the script holds is
// not of it (a class with no native is made as a plain object): the script stops there and the
// error names the member and why this object lacks it.
void tst_ScriptPublishedProperties::anObjectWithoutThePropertySaysWhy()
{
    QFETCH(bool, plain);
    QFETCH(QString, statement);
    QFETCH(QString, error);
    std::unique_ptr<QObject> object = plain ? std::make_unique<QObject>() : std::make_unique<QWidget>();
    const ApiScriptRun r = runApiScript(qiv::text::toAnsi(QStringLiteral("begin %1; WriteLn('went on') end.").arg(statement)),
                                        m_fx.api, m_fx.importer, "P", object.get());
    QVERIFY(r.loaded);
    QVERIFY(!r.ran);
    QVERIFY(!r.output.contains(QLatin1String("went on")));
    QCOMPARE(r.error, error);
}

QTEST_MAIN(tst_ScriptPublishedProperties)
#include "tst_ScriptPublishedProperties.moc"
