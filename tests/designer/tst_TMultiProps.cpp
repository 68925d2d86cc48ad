/*
 * Checks how property text is read from selected objects, merged over a selection and written back
 * to it. Most tests put controls on a fresh form and call the property rules directly; others go
 * through a target list, which tells its attached receivers about changes so that the property set
 * can work out the common names and values again. In the inspector test a value travels the other
 * way, from the inspector through the property set to the selected labels. The last tests cover
 * how lists and receivers attach, detach and handle emptied places.
 */
#include "designer/inspector/MultiPropRules.h"
#include "designer/inspector/TContextProps.h"
#include "designer/inspector/TCustomInspector.h"
#include "designer/inspector/TMultiProps.h"
#include "designer/inspector/TObjInfo.h"
#include "designer/stage/TSelectedComponents.h"
#include "designer/stage/TTargetList.h"

#include "tests/designer/TestInspector_helper.h"

#include "platform/widgets/std/TStdCtrls.h"
#include "platform/vcl/EListError.h"

#include <QtTest/QTest>

// A control with a property of every kind the inspector shows.
class TKindBox : public QWidget
{
    Q_OBJECT
public:
    // Each member is a separate bit, so members combine: akLeft with akTop is 1 + 2 = 3, shown as
    // [akLeft,akTop].
    enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
    Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
    Q_FLAG(TAnchors)
    enum TAlign { alNone, alTop, alBottom, alClient };
    // Registering the enum gives the meta-object its member names, which the tests expect as value
    // text, such as alClient.
    Q_ENUM(TAlign)

private:
    // QWidget has a width property of its own, differing in case. The 120 that valueTextByKind
    // expects comes from this field, not from the widget's size.
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(TAnchors Anchors READ anchors WRITE setAnchors)
    Q_PROPERTY(TAlign Align MEMBER Align)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QChar PasswordChar MEMBER PasswordChar)
    Q_PROPERTY(TKindBox *FocusControl MEMBER FocusControl)
    Q_PROPERTY(QStringList Lines MEMBER Lines)

public:
    // Q_INVOKABLE makes the constructor callable through the meta-object. With a parent given, the
    // parent deletes the box.
    Q_INVOKABLE explicit TKindBox(QWidget *parent = nullptr) : QWidget(parent) {}
    TAnchors anchors() const { return Anchors; }
    void setAnchors(TAnchors value) { Anchors = value; }

    // The starting values matter to settingByKind: its rows with an illegal value expect to read
    // these back, 0 for Width, alNone for Align and True for Enabled.
    int Width = 0;
    // Also the expected text of the Anchors row in valueTextByKind, which sets no anchors itself.
    TAnchors Anchors = TAnchors(akLeft) | akTop;
    TAlign Align = alNone;
    bool Enabled = true;
    double Ratio = 0;
    QString Caption;
    QChar PasswordChar = QLatin1Char('*');
    // A plain pointer that owns nothing. In the tests the box it points to belongs to the same
    // form.
    TKindBox *FocusControl = nullptr;
    QStringList Lines;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TKindBox::TAnchors)

// A receiver that only counts what it is told.
class CountingReceiver : public TReceiveTargets
{
public:
    // The arguments are ignored, so the counters tell how often a receiver was told, not about
    // which target.
    void TargetDestroyed(int) override { ++destroyed; }
    void AddTarget(QWidget *) override { ++added; }
    void ClearTargets() override {}
    void DeleteTarget(int) override { ++deleted; }
    void UpdateTargets() override {}
    int added = 0;
    int deleted = 0;
    int destroyed = 0;
};

namespace {

// The form owns the label. Two tests have a local variable called label, which hides this function
// inside them.
TLabel *label(QWidget *form, const QString &text)
{
    auto *made = new TLabel(form);
    made->setText(text);
    return made;
}

// Reads one property back through a fresh TObjInfo. The name must exist, because IndexOf gives -1
// for an unknown one and that would go straight into GetProp; settingByKind checks this before it
// calls.
QString valueOf(const QObject *object, const QString &name)
{
    TObjInfo info(object);
    TMyPropInfo prop;
    info.GetProp(info.IndexOf(name), prop);
    return prop.Value;
}

} // namespace

// QtTest runs each private slot as a test, apart from init, cleanup and the _data slots. A _data
// slot fills the table for the test of the same name, which then runs once per row.
class tst_TMultiProps : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valueTextByKind_data();
    void valueTextByKind();
    void propertyListStartsWithNameAndRejectsBadIndex();
    void numbersDifferBlankButStringsKeepTheFirst();
    void sharedReferenceShowsItsNameOtherwiseBlank_data();
    void sharedReferenceShowsItsNameOtherwiseBlank();
    void onlyPropertiesAllSelectedPublishInAllowedOrder();
    void leftOutNamesGoWithTheSecondTargetAndComeBack();
    void illegalValueChangesNoneAndLegalChangesAll();
    void emptyValueChangesOnlyStrings();
    void settingByKind_data();
    void settingByKind();
    void nameMustStayUnique();
    void inspectorSetsValueOnSelection();
    void contextPropsSplitCaptionsAndOrder();
    void receiversAttachOnceAndDetachWhenFreed();
    void destroyedTargetKeepsItsPlace();

private:
    // Parent of the controls the tests create, so they need no deleting of their own.
    QWidget *m_form = nullptr;
};

// Runs before each test and before each row of a table, so names and values set by one row can't
// reach the next.
void tst_TMultiProps::init()
{
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("fmEntry"));
}

// Deleting the form deletes its child controls too. Target lists and property sets local to a test
// are gone by then.
void tst_TMultiProps::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

// The kind column holds the kind as an int. Rows that are not of class kind expect Unknown as the
// class name, and a boolean counts as an enumeration with the text True or False.
void tst_TMultiProps::valueTextByKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("className");
    QTest::newRow("integer") << "Width" << "120" << int(tkInteger) << "Unknown";
    QTest::newRow("set") << "Anchors" << "[akLeft,akTop]" << int(tkSet) << "Unknown";
    QTest::newRow("enumeration") << "Align" << "alClient" << int(tkEnumeration) << "Unknown";
    QTest::newRow("boolean") << "Enabled" << "False" << int(tkEnumeration) << "Unknown";
    QTest::newRow("float") << "Ratio" << "1.5" << int(tkFloat) << "Unknown";
    QTest::newRow("string") << "Caption" << "客户" << int(tkLString) << "Unknown";
    QTest::newRow("character") << "PasswordChar" << "#" << int(tkChar) << "Unknown";
    // A reference to a component shows that component's object name, and the class name comes from
    // the pointer's type. Another class, as in the next row, shows its class name in brackets
    // instead.
    QTest::newRow("component reference") << "FocusControl" << "Other1" << int(tkClass) << "TKindBox";
    QTest::newRow("other class") << "Lines" << "(TStrings)" << int(tkClass) << "TStrings";
    // TKindBox declares no Tag. The test sets it with setProperty, which makes a dynamic property,
    // and that must be listed like a declared one.
    QTest::newRow("tag") << "Tag" << "-9000" << int(tkInteger) << "Unknown";
    QTest::newRow("name") << "Name" << "Box1" << int(tkLString) << "Unknown";
}

void tst_TMultiProps::valueTextByKind()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(QString, className);
    auto *box = new TKindBox(m_form);
    box->setObjectName(QStringLiteral("Box1"));
    auto *other = new TKindBox(m_form);
    other->setObjectName(QStringLiteral("Other1"));
    box->Width = 120;
    box->Align = TKindBox::alClient;
    box->Enabled = false;
    box->Ratio = 1.5;
    box->Caption = QStringLiteral("客户");
    box->PasswordChar = QLatin1Char('#');
    box->FocusControl = other;
    box->setProperty("Tag", -9000);

    TObjInfo info(box);
    // Looks up the lower-case name on purpose: width must find the property, while the Name filled
    // in below must come back in its declared spelling, Width.
    const int index = info.IndexOf(name.toLower());
    // QVERIFY leaves the test when it fails, so GetProp isn't called with -1.
    QVERIFY(index >= 0);
    TMyPropInfo prop;
    info.GetProp(index, prop);
    QCOMPARE(prop.Name, name);
    QCOMPARE(prop.Value, value);
    QCOMPARE(int(prop.Kind), kind);
    QCOMPARE(prop.ClassName, className);
}

void tst_TMultiProps::propertyListStartsWithNameAndRejectsBadIndex()
{
    auto *box = new TKindBox(m_form);
    TObjInfo info(box);
    QCOMPARE(info.ClassName(), QStringLiteral("TKindBox"));
    TMyPropInfo prop;
    // Name comes first although TKindBox doesn't declare it; index 0 is reserved for it.
    info.GetProp(0, prop);
    QCOMPARE(prop.Name, QStringLiteral("Name"));
    QCOMPARE(info.IndexOf(QStringLiteral("NoSuchProperty")), -1);
    // Valid indexes run from 0 to Count() - 1, so Count() is the first bad one and must raise.
    QVERIFY_THROWS_EXCEPTION(EListError, info.GetProp(info.Count(), prop));
    // A null object gives an empty list, so callers can loop over it without a check of their own.
    QCOMPARE(TObjInfo(nullptr).Count(), 0);
}

// Merging depends on the kind. Widths 100 and 120 differ and show blank, equal colours show their
// number, differing texts show the first control's text, and a class property such as Font is
// blank as soon as two controls are selected.
void tst_TMultiProps::numbersDifferBlankButStringsKeepTheFirst()
{
    auto *edit1 = new TEdit(m_form);
    auto *edit2 = new TEdit(m_form);
    edit1->resize(100, 21);
    edit2->resize(120, 21);
    edit1->SetColor(0x00FF00);
    edit2->SetColor(0x00FF00);
    edit1->setText(QStringLiteral("甲"));
    edit2->setText(QStringLiteral("乙"));
    QStringList values;
    QStringList names;
    CommonPropsOfList({edit1, edit2}, {"Width", "Enabled", "Color", "Text", "Font"}, {}, values, names);
    QCOMPARE(names, QStringList({"Width", "Enabled", "Color", "Text", "Font"}));
    // A blank value keeps its entry, so names and values stay in step by index. The colour is
    // shown in decimal, 65280.
    QCOMPARE(values, QStringList({"", "True", QString::number(0x00FF00), "甲", ""}));

    // One control shows its own values, class properties included.
    CommonPropsOfList({edit2}, {"Width", "Font"}, {}, values, names);
    QCOMPARE(values, QStringList({"120", "(TFont)"}));
}

// The first two columns name the component each box points to, with an empty name for none. Blank
// is the result both for different references and for none at all, so the shown text can't tell
// these apart.
void tst_TMultiProps::sharedReferenceShowsItsNameOtherwiseBlank_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("shown");
    QTest::newRow("both name the same") << "Other1" << "Other1" << "Other1";
    QTest::newRow("different components") << "Other1" << "Other2" << "";
    QTest::newRow("one names none") << "Other1" << "" << "";
    QTest::newRow("neither names one") << "" << "" << "";
}

void tst_TMultiProps::sharedReferenceShowsItsNameOtherwiseBlank()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, shown);
    auto *other1 = new TKindBox(m_form);
    other1->setObjectName(QStringLiteral("Other1"));
    auto *other2 = new TKindBox(m_form);
    other2->setObjectName(QStringLiteral("Other2"));
    // findChild searches by object name, so both targets must be named before this is used. An
    // empty name gives null.
    const auto target = [&](const QString &name) {
        return name.isEmpty() ? nullptr : m_form->findChild<TKindBox *>(name);
    };
    auto *box1 = new TKindBox(m_form);
    auto *box2 = new TKindBox(m_form);
    box1->FocusControl = target(first);
    box2->FocusControl = target(second);
    QStringList values;
    QStringList names;
    // A sub-object such as a string list still blanks.
    CommonPropsOfList({box1, box2}, {"FocusControl", "Lines"}, {}, values, names);
    QCOMPARE(names, QStringList({"FocusControl", "Lines"}));
    QCOMPARE(values, QStringList({shown, ""}));
}

// A name stays when both controls publish it. AutoSize, Default and Text fall out because at least
// one of the two lacks them, and the rest keep the order of the allowed list.
void tst_TMultiProps::onlyPropertiesAllSelectedPublishInAllowedOrder()
{
    auto *label = new TLabel(m_form);
    auto *button = new TButton(m_form);
    QStringList values;
    QStringList names;
    const QStringList allowed{"Caption", "AutoSize", "Default", "Left", "Text"};
    CommonPropsOfList({label, button}, allowed, {}, values, names);
    QCOMPARE(names, QStringList({"Caption", "Left"}));
}

// Left-out names apply from the second target on. Name is listed for the label alone, goes when
// the button joins, and is back once one target remains.
void tst_TMultiProps::leftOutNamesGoWithTheSecondTargetAndComeBack()
{
    TTargetList selection;
    TMultiProps props;
    props.SetAllowed({"Name", "Caption", "Left"});
    props.SetOutProps({"Name"});
    // Attached before any target is added, so the property set hears of each change below and no
    // test step has to ask it to refresh.
    selection.AddReceiver(&props);
    auto *label = new TLabel(m_form);
    label->setObjectName(QStringLiteral("Label1"));
    auto *button = new TButton(m_form);
    button->setObjectName(QStringLiteral("Button1"));

    selection.AddTarget(label);
    QCOMPARE(props.CommonNames(), QStringList({"Name", "Caption", "Left"}));
    QCOMPARE(props.CommonValues().first(), QStringLiteral("Label1"));
    selection.AddTarget(button);
    QCOMPARE(props.CommonNames(), QStringList({"Caption", "Left"}));
    // Removes the label at index 0. The button moves up to be the first and sole target, so the
    // first common value is now its name.
    selection.DeleteTarget(0);
    QCOMPARE(props.CommonNames(), QStringList({"Name", "Caption", "Left"}));
    QCOMPARE(props.CommonValues().first(), QStringLiteral("Button1"));
    selection.ClearTargets();
    QVERIFY(props.CommonNames().isEmpty());
    // Clearing the selection empties the common names but leaves the allowed list of three as it
    // was set, ready for the next selection.
    QCOMPARE(props.allowedNames().size(), 3);
}

// A value that can't be converted must leave the whole selection alone: with 宽 as Width all three
// edits stay 80 wide. With 50 all three change, and the property name is found in any case.
void tst_TMultiProps::illegalValueChangesNoneAndLegalChangesAll()
{
    QList<QObject *> edits;
    for (int i = 0; i < 3; ++i) {
        auto *edit = new TEdit(m_form);
        edit->resize(80, 21);
        edits << edit;
    }
    // QFAIL ends the test if the call returns without raising. An exception of an unrelated type
    // isn't caught here and fails the test as well.
    try {
        SetPropOnSelection(edits, QStringLiteral("Width"), QStringLiteral("宽"));
        QFAIL("no error");
    } catch (const EPropertyError &e) {
        QCOMPARE(e.Message, QStringLiteral("宽 is illegal (Width)"));
    }
    // The selection is passed as QObject pointers. The cast back is valid because the loop above
    // put in nothing but edits.
    for (QObject *edit : edits)
        QCOMPARE(static_cast<QWidget *>(edit)->width(), 80);
    SetPropOnSelection(edits, QStringLiteral("width"), QStringLiteral("50"));
    for (QObject *edit : edits)
        QCOMPARE(static_cast<QWidget *>(edit)->width(), 50);

    // A control without the property stops the run; those before keep their value.
    auto *label = new TLabel(m_form);
    // The text itself is legal here, but the label has no Text property. The edit comes first in
    // the list, so it has been changed by the time the label raises, and nothing is rolled back.
    QVERIFY_THROWS_EXCEPTION(EPropertyError,
                             SetPropOnSelection({edits.first(), label}, QStringLiteral("Text"), QStringLiteral("新")));
    QCOMPARE(static_cast<TEdit *>(edits.first())->text(), QStringLiteral("新"));
}

// An empty value is a real value for a string, so both captions are cleared. For a number it means
// no change: the width stays 60 and no error is raised. An empty Name is the exception and raises,
// as nameMustStayUnique checks.
void tst_TMultiProps::emptyValueChangesOnlyStrings()
{
    auto *label1 = label(m_form, QStringLiteral("姓名"));
    auto *label2 = label(m_form, QStringLiteral("地址"));
    label1->resize(60, 20);
    SetPropOnSelection({label1, label2}, QStringLiteral("Caption"), QString());
    QCOMPARE(label1->text(), QString());
    QCOMPARE(label2->text(), QString());
    SetPropOnSelection({label1}, QStringLiteral("Width"), QString());
    QCOMPARE(label1->width(), 60);
    // No property name, nothing to do.
    SetPropOnSelection({label1}, QString(), QStringLiteral("x"));
}

// An illegal row expects the box's starting value in the last column, which proves that the failed
// call wrote nothing.
void tst_TMultiProps::settingByKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<QString>("shown"); // the value text afterwards
    QTest::newRow("integer") << "Width" << "42" << true << "42";
    // A leading $ marks hexadecimal: $10 is 1 * 16 + 0 = 16.
    QTest::newRow("hex integer") << "Width" << "$10" << true << "16";
    // The text is a well-formed number but lies above 2147483647, the largest 32-bit int, so it
    // must be refused and not cut down.
    QTest::newRow("integer beyond range") << "Width" << "99999999999" << false << "0";
    QTest::newRow("enumeration any case") << "Align" << "ALTOP" << true << "alTop";
    QTest::newRow("unknown member") << "Align" << "alMiddle" << false << "alNone";
    QTest::newRow("boolean") << "Enabled" << "false" << true << "False";
    QTest::newRow("not a boolean") << "Enabled" << "no" << false << "True";
    QTest::newRow("float") << "Ratio" << "2.25" << true << "2.25";
    QTest::newRow("character takes the first") << "PasswordChar" << "#x" << true << "#";
    // Legal here means that no error is raised. The new set is silently ignored, and the value
    // read back is still the starting one.
    QTest::newRow("set is not changed") << "Anchors" << "[akRight]" << true << "[akLeft,akTop]";
    // The box has no such property, so the last column stays empty and isn't compared.
    QTest::newRow("no such property") << "Colour" << "1" << false << "";
}

void tst_TMultiProps::settingByKind()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, legal);
    QFETCH(QString, shown);
    auto *box = new TKindBox(m_form);
    // Stays false when the call returns normally. Comparing it after the block catches both a
    // missing error and an unexpected one.
    bool raised = false;
    try {
        SetPropOnSelection({box}, name, value);
    } catch (const EPropertyError &e) {
        raised = true;
        QCOMPARE(e.Message, value + QStringLiteral(" is illegal (") + name + QLatin1Char(')'));
    }
    QCOMPARE(raised, !legal);
    // The Colour row has nothing to read back: IndexOf gives -1, and valueOf must not be called
    // with such a name.
    if (TObjInfo(box).IndexOf(name) >= 0)
        QCOMPARE(valueOf(box, name), shown);
}

// Names are compared without regard to case, so edit1 collides with Edit1. An empty name is
// refused too, unlike other empty strings.
void tst_TMultiProps::nameMustStayUnique()
{
    auto *edit1 = new TEdit(m_form);
    edit1->setObjectName(QStringLiteral("Edit1"));
    auto *edit2 = new TEdit(m_form);
    edit2->setObjectName(QStringLiteral("Edit2"));
    QVERIFY_THROWS_EXCEPTION(EPropertyError, SetPropOnSelection({edit2}, QStringLiteral("Name"), QStringLiteral("edit1")));
    QVERIFY_THROWS_EXCEPTION(EPropertyError, SetPropOnSelection({edit2}, QStringLiteral("Name"), QString()));
    SetPropOnSelection({edit2}, QStringLiteral("Name"), QStringLiteral("edtName"));
    QCOMPARE(edit2->objectName(), QStringLiteral("edtName"));
}

// Follows a value all the way round: the inspector's property list gives names and captions, the
// property set takes them, and the target list feeds it the two labels.
void tst_TMultiProps::inspectorSetsValueOnSelection()
{
    TTestInspector inspector;
    inspector.SetSelfProps({"Left|左边", "Caption|标题"});
    TTargetList selection;
    // Held by pointer so that the test can free it while the inspector and the target list are
    // still alive.
    auto props = std::make_unique<TMultiProps>();
    QStringList names;
    QStringList captions;
    inspector.GetPropNames(names, captions);
    props->SetAllowed(names);
    props->SetCaptions(captions);
    // Links both sides: the inspector now knows the property set too, which the next line checks.
    props->SetInspector(&inspector);
    QCOMPARE(inspector.propertySet(), props.get());
    selection.AddReceiver(props.get());
    auto *label1 = label(m_form, QStringLiteral("甲"));
    auto *label2 = label(m_form, QStringLiteral("乙"));
    selection.AddTarget(label1);
    selection.AddTarget(label2);
    // After two added targets and this call the inspector has counted a single update.
    selection.UpdateTargets();
    QCOMPARE(inspector.updates, 1);

    inspector.SetPropValue(QStringLiteral("Left"), QStringLiteral("24"));
    QCOMPARE(label1->x(), 24);
    QCOMPARE(label2->x(), 24);
    // The common values are already current after the write, with no UpdateTargets in between.
    // Left is 24 on both labels, while the differing captions show the first one.
    QCOMPARE(props->CommonValues(), QStringList({"24", "甲"}));
    // Freeing the property set leaves the inspector without one.
    props.reset();
    QCOMPARE(inspector.propertySet(), nullptr);
    // With no property set this must do nothing, so the label stays at 24 and doesn't move to 30.
    inspector.SetPropValue(QStringLiteral("Left"), QStringLiteral("30"));
    QCOMPARE(label1->x(), 24);
}

void tst_TMultiProps::contextPropsSplitCaptionsAndOrder()
{
    QStringList names;
    QStringList captions;
    // The split is at the first bar: Font|字体|粗体 gives the name Font and the caption 字体|粗体. An
    // entry without a bar uses its name as caption.
    SplitPropList({"Color|颜色", "Caption", "Font|字体|粗体"}, names, captions);
    QCOMPARE(names, QStringList({"Color", "Caption", "Font"}));
    QCOMPARE(captions, QStringList({"颜色", "Caption", "字体|粗体"}));
    QCOMPARE(CaptionOf(QStringLiteral("color"), names, captions), QStringLiteral("颜色"));
    // Color is found in any case above, but a name that isn't in the list raises and gives no
    // empty caption.
    QVERIFY_THROWS_EXCEPTION(EListError, CaptionOf(QStringLiteral("Left"), names, captions));

    QStringList common{"Font", "Color"};
    QStringList values{"f", "c"};
    // Sorts the common names into the order of the first list and moves each value with its name:
    // Font/f, Color/c becomes Color/c, Font/f.
    OrderByNames(names, common, values);
    QCOMPARE(common, QStringList({"Color", "Font"}));
    QCOMPARE(values, QStringList({"c", "f"}));

    auto *edit1 = new TEdit(m_form);
    auto *edit2 = new TEdit(m_form);
    edit1->SetColor(255);
    edit2->SetColor(255);
    TContextProps context;
    // Two targets are selected, so the left-out Text goes and Color remains, with its shared value
    // 255.
    context.Setup({"Color|颜色", "Text|内容"}, {"Text"}, {edit1, edit2});
    QCOMPARE(context.CommonNames, QStringList({"Color"}));
    QCOMPARE(context.CommonValues, QStringList({"255"}));
    QCOMPARE(context.Caption(0), QStringLiteral("颜色"));

    TSelectedComponents selected;
    selected.AssignList({edit1, edit2});
    QCOMPARE(selected.Count(), 2);
    QCOMPARE(selected.Items(1), edit2);
    // An index past the end gives null here, where TObjInfo raises for a bad property index.
    QCOMPARE(selected.Items(2), nullptr);
}

// Attaching is recorded on both sides, so whichever side is freed first can take itself out of the
// other. Adding the same receiver twice keeps one link, and a null receiver is ignored.
void tst_TMultiProps::receiversAttachOnceAndDetachWhenFreed()
{
    auto list = std::make_unique<TTargetList>();
    auto receiver = std::make_unique<CountingReceiver>();
    list->AddReceiver(receiver.get());
    list->AddReceiver(receiver.get());
    list->AddReceiver(nullptr);
    QCOMPARE(list->receivers().size(), 1);
    QCOMPARE(receiver->receivers().size(), 1);
    auto *edit = new TEdit(m_form);
    list->AddTarget(edit);
    // One message, not two, although AddReceiver was called twice.
    QCOMPARE(receiver->added, 1);
    receiver.reset();
    QVERIFY(list->receivers().isEmpty());
    list->AddTarget(edit); // tells nobody, and does not crash

    auto other = std::make_unique<CountingReceiver>();
    list->AddReceiver(other.get());
    // This time the list goes first. It must clear the receiver's side, or the receiver would be
    // left with a pointer to a freed list.
    list.reset();
    QVERIFY(other->receivers().isEmpty());
}

// A destroyed target leaves an empty place, so the indexes of the others hold: edit2 stays at 1
// until DeleteTarget(0) closes the gap and moves it to 0.
void tst_TMultiProps::destroyedTargetKeepsItsPlace()
{
    TTargetList list;
    CountingReceiver receiver;
    list.AddReceiver(&receiver);
    auto *edit1 = new TEdit(m_form);
    auto *edit2 = new TEdit(m_form);
    list.AddTarget(edit1);
    list.AddTarget(edit2);
    // Null stands for an index out of range as well as for an emptied place, so Count() is needed
    // to tell them apart.
    QCOMPARE(list.Items(list.Count()), nullptr);
    // Called by hand to report the loss. The edit itself still exists and is freed with the form.
    list.TargetDestroyed(0);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.Items(0), nullptr);
    QCOMPARE(receiver.destroyed, 1);
    list.DeleteTarget(0);
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.Items(0), edit2);
    QCOMPARE(receiver.deleted, 1);
}

// Creates the application object that widgets need before any test runs. The moc output is
// included below because the test classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(tst_TMultiProps)
#include "tst_TMultiProps.moc"
