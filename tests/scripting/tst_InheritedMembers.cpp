/*
 * Takes the properties and methods that classes declare for scripts, turns each into a tiny script
 * of its own, and runs it against either an object built in C++ or one the script constructs.
 * failures() looks the class up, runs the property scripts and then passes the same object to
 * methodFailures(); both hand back text lines, so a data row reports its misbehaving members
 * together instead of stopping at the first. The other tests run fixed scripts and compare the
 * printed text, and often the native widget's state as well. Scripts depend on the wiring and
 * class registration done once in initTestCase(), and every row works on a new form from init().
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "scripting/bindings/ImportComCtrls.h"
#include "scripting/bindings/ImportPages.h"
#include "scripting/bindings/ImportSkinCtrls.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/vcl/ClassRegistry.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>

#include <functional>
#include <optional>

// The members a class declares for scripts, run on the objects a form holds and on the objects the
// class's own constructor makes: a member the class tree gives a control works on it, whatever
// native class serves the control.
class tst_InheritedMembers : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: initTestCase() runs once, a slot ending in _data fills
    // the rows of the test it is named after, and init() and cleanup() surround every row.
    void initTestCase();
    void init();
    void cleanup();
    void everyDeclaredMemberRunsOnTheFormsObject_data();
    void everyDeclaredMemberRunsOnTheFormsObject();
    void dataAwareSkinnedControlsHaveTheSkinnedMembers_data();
    void dataAwareSkinnedControlsHaveTheSkinnedMembers();
    void dataAwareSkinnedControlsTakeWhatScriptsGive();
    void constructorMakesAnObjectOfItsClass_data();
    void constructorMakesAnObjectOfItsClass();
    void everyDeclaredMemberRunsOnWhatTheConstructorMakes_data();
    void everyDeclaredMemberRunsOnWhatTheConstructorMakes();
    void baseClassConstructorMakesAWorkingObject_data();
    void baseClassConstructorMakesAWorkingObject();
    void speedButtonGlyphIsABitmap();
    void navigatorIsASkinnedPanel();
    void skinnedPanelCaptionHeight();
    void speedButtonBlends();
    void tabControlConstructorMakesATabControl();
    void scriptPutsSheetsOnAGradientPageControl();

private:
    // Parent of the objects a row builds, and the object scripts see as Form. It is set only
    // between init() and cleanup(), so the _data slots, which run before init(), can't use it.
    TForm *m_form = nullptr;
};

namespace {

using MakeObject = std::function<QObject *(QWidget *form)>;

// Returns a copy of the first entry with this class name, searching the three areas in the order
// listed, or nullopt when none has it. The comparison ignores case, so a row may spell a name as
// TKSCUSTOMMESSAGE.
std::optional<qiv::scripting::ClassDecls> declarationsOf(const QByteArray &cls)
{
    // Each area is a loop variable held by value, so the entry found is copied out and no pointer
    // into it leaves the function.
    for (const auto area : {qiv::scripting::comCtrlsDeclarations(), qiv::scripting::skinCtrlsDeclarations(),
                            qiv::scripting::pagesDeclarations()})
        for (const qiv::scripting::ClassDecls &d : area)
            if (qstricmp(d.className, cls.constData()) == 0)
                return d;
    return std::nullopt;
}

// The arguments a heading's parameters take, when each is of a plain type (a number, a flag, a
// text or an object, given as 0, False, '' or nil); none when one is not.
std::optional<QStringList> plainArguments(const QString &heading)
{
    // Greedy, so the capture runs from the first opening parenthesis to the last closing one. A
    // heading without parentheses gives an empty list, which means "call it with no arguments" and
    // must stay distinct from nullopt, which means "can't be called here".
    static const QRegularExpression params(QStringLiteral("\\((.*)\\)"));
    const QRegularExpressionMatch m = params.match(heading);
    QStringList args;
    if (!m.hasMatch())
        return args;
    // Parameter groups are parted by semicolons: for "(A, B: Integer; S: string)" the two groups
    // yield 0, 0 and '' in that order.
    for (const QString &group : m.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList nameAndType = group.split(QLatin1Char(':'));
        // A group without exactly one colon has no single plain type to read, and a var parameter
        // needs a variable where only literals are on offer, so either one rules the whole method
        // out.
        if (nameAndType.size() != 2 || group.trimmed().startsWith(QLatin1String("var "), Qt::CaseInsensitive))
            return std::nullopt;
        // The type is compared as a whole word, so anything trailing it, such as a default value,
        // matches none of the names below and the method is left out.
        const QString type = nameAndType.at(1).trimmed().toLower();
        QString value;
        if (type == u"integer" || type == u"longint" || type == u"byte" || type == u"word" || type == u"cardinal")
            value = QStringLiteral("0");
        else if (type == u"boolean")
            value = QStringLiteral("False");
        else if (type == u"string")
            value = QStringLiteral("''");
        else if (type == u"tcomponent" || type == u"tobject" || type == u"tpersistent")
            value = QStringLiteral("nil");
        else
            return std::nullopt;
        // One type may serve several names, and each needs its own argument: "A, B" splits into
        // two parts. A leading const stays in the first part and doesn't change the count.
        const qsizetype names = nameAndType.at(0).split(QLatin1Char(',')).size();
        for (qsizetype i = 0; i < names; ++i)
            args << value;
    }
    return args;
}

// What failed of the class's declared methods whose parameters are all of plain types, each called
// in a script of its own as the properties are.
QStringList methodFailures(QWidget *form, const QByteArray &cls, QObject *object, const qiv::scripting::ClassDecls &decls)
{
    // Anchored at the start of the heading, so constructors and destructors don't match and are
    // not called. The second capture is the method's name.
    static const QRegularExpression method(QStringLiteral("^\\s*(procedure|function)\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    // Messages and questions go to the user (their own tests answer them), and so does the
    // frame's system menu, which waits for a choice.
    static const QStringList asksOrUnbound{QStringLiteral("InputBox"),   QStringLiteral("InputQuery"),
                                           QStringLiteral("MessageDlg"), QStringLiteral("MessageDlgPos"),
                                           QStringLiteral("MessageDlgPosHelp"), QStringLiteral("ShowMessage"),
                                           QStringLiteral("ShowMessageFmt"), QStringLiteral("ShowMessagePos"),
                                           QStringLiteral("SysMenu")};
    QStringList failed;
    for (const char *text : decls.headings) {
        const QString heading = QString::fromLatin1(text);
        const QRegularExpressionMatch m = method.match(heading);
        const std::optional<QStringList> args = plainArguments(heading);
        // A skipped heading is neither run nor reported, so a method with, say, an enumeration
        // parameter goes untested here without any sign in the result.
        if (!m.hasMatch() || !args || asksOrUnbound.contains(m.captured(2), Qt::CaseInsensitive))
            continue;
        // A call without arguments is written without parentheses; with them it reads like Name(0,
        // 0, nil).
        const QString call = args->isEmpty() ? m.captured(2) : QStringLiteral("%1(%2)").arg(m.captured(2), args->join(QStringLiteral(", ")));
        // With an object given, O is bound from outside and the script only makes the call.
        // Without one, the script declares O and constructs it first, so every method starts on a
        // newly made object.
        const QString source = object ? QStringLiteral("begin O.%1; end.").arg(call)
                                      : QStringLiteral("var O: %1; begin O := %1.Create(Form); O.%2; end.").arg(QString::fromLatin1(cls), call);
        // Form is bound in both cases because the constructing script passes it to Create; O is
        // bound only when there is an object to bind.
        QList<ScriptObject> objects{{"Form", "TForm", form}};
        if (object)
            objects << ScriptObject{"O", cls, object};
        const ScriptOutcome r = runWithObjects(source, objects);
        // Only a failure to load or a wrong object counts. Other script errors are let through,
        // since arguments of 0, '' and nil may well be refused by a method that is bound
        // correctly.
        if (r.report.contains(QLatin1String("Cannot Import")) || r.report.contains(QLatin1String("Invalid class typecast"))
            || r.report.contains(QStringLiteral("没有这个")))
            failed << QStringLiteral("%1.%2: %3").arg(QString::fromLatin1(cls), call, r.report.trimmed());
    }
    return failed;
}

// What failed of the class's declared members: each property is read into a variable of its type
// and, unless read only, written back, and each method of plain parameters called (above), in a
// script of its own (a member that fails to load stops only its own script). `made` names how O is had: bound to the form's object, or made by the class's
// constructor with the form as owner. A compile-only member must fail to load, and every other
// must neither fail to load nor reach an object that is not of its class; what the member itself
// refuses (an index out of range) is its own business.
QStringList failures(QWidget *form, const QByteArray &cls, QObject *object, const QStringList &compileOnly)
{
    // An unknown class name comes back as a failure line. Returning an empty list instead would
    // let a misspelt row pass without testing a single member.
    const std::optional<qiv::scripting::ClassDecls> decls = declarationsOf(cls);
    if (!decls)
        return {QStringLiteral("%1 declares nothing").arg(QString::fromLatin1(cls))};
    QStringList failed;
    // Counts the property scripts that ran, for the check after the loop.
    int ran = 0;
    for (const qiv::scripting::PropertyDecl &p : decls->properties) {
        // The list holds the property's own type first and then one type per index. With three
        // entries, two indexes are needed and the access becomes Name[0,0]; with one entry it is
        // just Name.
        const QStringList types = QString::fromLatin1(p.typeList).split(QLatin1Char(' '));
        QString access = QString::fromLatin1(p.name);
        if (types.size() > 1)
            access += QLatin1Char('[') + QStringList(types.size() - 1, QStringLiteral("0")).join(QLatin1Char(',')) + QLatin1Char(']');
        const QString make = object ? QString() : QStringLiteral("O := %1.Create(Form);").arg(QString::fromLatin1(cls));
        // Access 1 marks a read-only property, for which an assignment would stop the script from
        // compiling and hide whether reading works. Otherwise the value just read is written back,
        // so the setter gets a value of the right type that the object itself supplied.
        const QString write = p.access == 1 ? QString() : QStringLiteral("O.%1 := V;").arg(access);
        // For an Integer property Width this gives "var V: Integer; begin  V := O.Width; O.Width
        // := V; end." on a bound object. Without one, the declaration of O and its Create call are
        // put in ahead of the read.
        const QString source = QStringLiteral("var V: %1;%2 begin %3 V := O.%4; %5 end.")
                                   .arg(types.first(), object ? QString() : QStringLiteral(" O: %1;").arg(QString::fromLatin1(cls)), make,
                                        access, write);
        QList<ScriptObject> objects{{"Form", "TForm", form}};
        if (object)
            objects << ScriptObject{"O", cls, object};
        const ScriptOutcome r = runWithObjects(source, objects);
        const bool notLoaded = r.report.contains(QLatin1String("Cannot Import"));
        const bool wrongObject = r.report.contains(QLatin1String("Invalid class typecast")) || r.report.contains(QStringLiteral("没有这个"));
        const bool expectedOnly = compileOnly.contains(QString::fromLatin1(p.name), Qt::CaseInsensitive);
        // Loading must go as expected in both directions: a property listed as compile-only that
        // does load is a failure too, reported as "ran" when the script had nothing to say. A
        // wrong object is a failure whether the property is listed or not.
        if (expectedOnly != notLoaded || wrongObject)
            failed << QStringLiteral("%1.%2: %3").arg(QString::fromLatin1(cls), access, r.report.isEmpty() ? QStringLiteral("ran") : r.report.trimmed());
        ran += r.ran;
    }
    // Errors other than the ones looked for are tolerated one by one, so a setup in which every
    // script breaks for some other reason would look like success. Requiring one completed script
    // prevents that; a class without properties is exempt.
    if (ran == 0 && decls->properties.size() > 0)
        failed << QStringLiteral("%1: no member ran").arg(QString::fromLatin1(cls));
    // The methods are tried even when properties failed, so one run shows both kinds of failure.
    return failed + methodFailures(form, cls, object, *decls);
}

} // namespace

// Lets a std::function be stored in a test data column and fetched again. The macro specialises a
// Qt template, so it has to stand outside the unnamed namespace and ahead of the first addColumn
// that uses the type.
Q_DECLARE_METATYPE(MakeObject)

void tst_InheritedMembers::initTestCase()
{
    // The class registry is global and outlasts the forms, so this is done once for the run and
    // not for each row.
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::vcl::ClassRegistry::global().RegisterClass<TSeSkinSpeedButton, QWidget>();
}

void tst_InheritedMembers::init()
{
    // A new form per row keeps objects and names left by one row out of the next; a lookup by
    // object name, for example, can only find what its own row made.
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(420, 300);
}

void tst_InheritedMembers::cleanup()
{
    // Deleting the form also deletes its child widgets, which is why the tests create controls
    // with new and never delete them.
    delete m_form;
    m_form = nullptr;
}

void tst_InheritedMembers::everyDeclaredMemberRunsOnTheFormsObject_data()
{
    QTest::addColumn<QByteArray>("cls");
    // A row carries a function instead of an object because the rows are built before init() has
    // made the form that the object needs as parent.
    QTest::addColumn<MakeObject>("make");
    const MakeObject navigator = [](QWidget *f) { return new TSeSkinNavigator(f); };
    const MakeObject panel = [](QWidget *f) { return new TSeSkinPanel(f); };
    const MakeObject speed = [](QWidget *f) { return new TSeSkinSpeedButton(f); };
    // The sheet is built inside a page control, since its members include ones that refer to the
    // control it lies on. The form owns the control, which in turn owns the sheet.
    const MakeObject sheet = [](QWidget *f) {
        auto *pages = new TPageControles(f);
        return new TTabSheetes(pages);
    };
    // One sheet is added so that indexed properties, which are read at index 0, have an entry to
    // reach.
    const MakeObject pages = [](QWidget *f) {
        auto *control = new TPageControles(f);
        new TTabSheetes(control);
        return control;
    };
    // The class named in a row is the one O is declared as in the script and the function gives
    // the real object, so one navigator is checked once through each of its ancestors and once as
    // itself.
    QTest::newRow("panel members on a navigator") << QByteArray("TKsCustomPanel") << navigator;
    QTest::newRow("control members on a navigator") << QByteArray("TKsCustomControl") << navigator;
    QTest::newRow("navigator's own") << QByteArray("TSeSkinNavigator") << navigator;
    QTest::newRow("panel members on a skinned panel") << QByteArray("TKsCustomPanel") << panel;
    QTest::newRow("graphic control members on a speed button") << QByteArray("TKsGraphicControl") << speed;
    QTest::newRow("speed button members on a speed button") << QByteArray("TKsCustomSpeedButton") << speed;
    QTest::newRow("sheet members on a gradient sheet") << QByteArray("TTabSheet") << sheet;
    QTest::newRow("gradient sheet's own") << QByteArray("TTabSheetes") << sheet;
    QTest::newRow("page control members on a gradient page control") << QByteArray("TPageControl") << pages;
    QTest::newRow("tab control members on a gradient page control") << QByteArray("TCustomTabControl") << pages;
    QTest::newRow("gradient page control's own") << QByteArray("TPageControles") << pages;
}

void tst_InheritedMembers::everyDeclaredMemberRunsOnTheFormsObject()
{
    QFETCH(QByteArray, cls);
    QFETCH(MakeObject, make);
    QObject *object = make(m_form);
    // The empty list means that no property is excused from loading.
    const QStringList failed = failures(m_form, cls, object, {});
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
}

// The data-aware skinned controls are made from the data-aware controls, not from the skinned ones
// the class tree puts above them: every member the skinned control's own object has, they have.
void tst_InheritedMembers::dataAwareSkinnedControlsHaveTheSkinnedMembers_data()
{
    QTest::addColumn<QByteArray>("cls");
    // "own" makes the skinned control that serves as the reference, and "make" the data-aware one
    // measured against it; both are bound to the script under the same class name.
    QTest::addColumn<MakeObject>("own");
    QTest::addColumn<MakeObject>("make");
    const MakeObject edit = [](QWidget *f) { return new TSeSkinEdit(f); };
    const MakeObject combo = [](QWidget *f) { return new TSeSkinComboBox(f); };
    const MakeObject check = [](QWidget *f) { return new TSeSkinCheckBox(f); };
    const MakeObject list = [](QWidget *f) { return new TSeSkinListBox(f); };
    const MakeObject dbEdit = [](QWidget *f) { return new TSeSkinDBEdit(f); };
    const MakeObject dbCombo = [](QWidget *f) { return new TSeSkinDBComboBox(f); };
    const MakeObject dbCheck = [](QWidget *f) { return new TSeSkinDBCheckBox(f); };
    const MakeObject dbList = [](QWidget *f) { return new TSeSkinDBListBox(f); };
    QTest::newRow("skinned edit's on a data edit") << QByteArray("TSeSkinEdit") << edit << dbEdit;
    QTest::newRow("edit's on a data edit") << QByteArray("TKsCustomEdit") << edit << dbEdit;
    QTest::newRow("skinned combo's on a data combo") << QByteArray("TSeSkinComboBox") << combo << dbCombo;
    QTest::newRow("combo's on a data combo") << QByteArray("TKsCustomComboBox") << combo << dbCombo;
    QTest::newRow("skinned check box's on a data check box") << QByteArray("TSeSkinCheckBox") << check << dbCheck;
    QTest::newRow("skinned list's on a data list") << QByteArray("TSeSkinListBox") << list << dbList;
    QTest::newRow("list's on a data list") << QByteArray("TKsCustomListBox") << list << dbList;
}

void tst_InheritedMembers::dataAwareSkinnedControlsHaveTheSkinnedMembers()
{
    QFETCH(QByteArray, cls);
    QFETCH(MakeObject, own);
    QFETCH(MakeObject, make);
    // What the class declares for the compiler only fails to load on its own object too.
    QStringList compileOnly;
    // The first pass expects nothing to be compile-only, so each property that can't load even on
    // the reference object turns up as a failure line, and those lines become the list for the
    // second pass.
    for (const QString &line : failures(m_form, cls, own(m_form), {})) {
        // Only plain load failures may enter the list. Any other line, such as a wrong object,
        // means the reference object itself misbehaves and ends the test here.
        QVERIFY2(line.contains(QLatin1String(": Cannot Import")) && !line.contains(QStringLiteral("：")), qPrintable(line));
        // Cuts the member name out of the line: "TSeSkinEdit.Foo: Cannot Import" loses everything
        // up to the first dot and then everything from the next colon, leaving "Foo".
        compileOnly << line.section(QLatin1Char('.'), 1).section(QLatin1Char(':'), 0, 0);
    }
    // The data-aware object has to match the reference exactly: a listed property that suddenly
    // loads here is reported just like one that no longer does.
    const QStringList failed = failures(m_form, cls, make(m_form), compileOnly);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
}

void tst_InheritedMembers::dataAwareSkinnedControlsTakeWhatScriptsGive()
{
    auto *edit = new TSeSkinDBEdit(m_form);
    auto *combo = new TSeSkinDBComboBox(m_form);
    // The first WriteLn comes before any assignment, so it checks the colour a new edit starts
    // with. The later ones read back what the script has set.
    const ScriptOutcome r = runWithObjects(
        QStringLiteral("begin\n"
                       "  WriteLn(E.Color = clWindow); E.Text := '甲乙'; E.PasswordChar := '*'; E.Color := clRed; E.Font.Size := 15;\n"
                       "  WriteLn(E.Text, ' ', E.PasswordChar, ' ', E.Color = clRed, ' ', E.Font.Size);\n"
                       "  C.Items.Add('一'); C.Items.Add('二'); C.ItemIndex := 1; C.DropDownCount := 4;\n"
                       "  WriteLn(C.ItemIndex, ' ', C.Text, ' ', C.DropDownCount);\n"
                       "end."),
        {{"E", "TSeSkinDBEdit", edit}, {"C", "TSeSkinDBComboBox", combo}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n甲乙 * TRUE 15\n1 二 4\n"));
    QCOMPARE(edit->text(), QStringLiteral("甲乙"));
    // Setting a password character has to switch the native edit to password display, while Text
    // still gives scripts the real characters.
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->font().pointSize(), 15);
    // The script's Color is the background of the field, which Qt keeps in the palette's Base
    // role.
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::red));
    // ItemIndex counts from 0, so 1 picks the second item added and Text reads as that item.
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->maxVisibleItems(), 4);
}

void tst_InheritedMembers::constructorMakesAnObjectOfItsClass_data()
{
    QTest::addColumn<QString>("cls");
    QTest::newRow("up-down") << QStringLiteral("TCustomUpDown");
    QTest::newRow("tab control") << QStringLiteral("TCustomTabControl");
}

// What a class's constructor makes is of that class to is and as.
void tst_InheritedMembers::constructorMakesAnObjectOfItsClass()
{
    QFETCH(QString, cls);
    // O is declared as plain TObject, so the answers to "is" must come from the object made and
    // not from the variable's type. A refused "as" would raise an error, leaving r.ran false.
    const ScriptOutcome r = runWithObjects(QStringLiteral("var O: TObject; C: %1;\n"
                                                          "begin O := %1.Create(Form); WriteLn(O is %1, ' ', O is TWinControl); C := O as %1; end.")
                                               .arg(cls),
                                           {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\n"));
}

void tst_InheritedMembers::everyDeclaredMemberRunsOnWhatTheConstructorMakes_data()
{
    QTest::addColumn<QByteArray>("cls");
    QTest::addColumn<QStringList>("compileOnly");
    // The class name doubles as the row name, and each row's compile-only list is empty, so every
    // property these classes declare has to load.
    for (const char *cls : {"TCustomTabControl", "TCustomListView", "TCustomTreeView", "TCustomRichEdit", "TKsCustomControl",
                            "TKsCustomGroupBox", "TKsCustomButton", "TKsCustomCheckBox", "TKsCustomRadioButton",
                            "TKsCustomListBox", "TKsCustomSpeedButton", "TKsGraphicControl", "TKsCustomGrid", "TKsCustomDrawGrid",
                            "TKsCustomStringGrid", "TKsCustomTabControl", "TKsCustomPanel", "TKsCustomForm", "TKsHookComponent",
                            "TKsCustomMenuBar", "TKsCustomPopupMenu", "TKSCUSTOMMESSAGE", "TKsCustomTabSheet",
                            "TKsCustomEdit", "TKsCustomComboBox"})
        QTest::newRow(cls) << QByteArray(cls) << QStringList();
}

void tst_InheritedMembers::everyDeclaredMemberRunsOnWhatTheConstructorMakes()
{
    QFETCH(QByteArray, cls);
    QFETCH(QStringList, compileOnly);
    // A null object makes each script construct its own O through the class's constructor, so no
    // member sees changes another one made.
    const QStringList failed = failures(m_form, cls, nullptr, compileOnly);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
}

void tst_InheritedMembers::baseClassConstructorMakesAWorkingObject_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("output");
    // Both places of %1 are filled with the class name when a row is added, so the body is
    // complete before it goes into the script. Left 5 and Width 30 must read back unchanged,
    // giving "5 30 TRUE TRUE".
    const QString place = QStringLiteral("O.Left := 5; O.Width := 30; WriteLn(O.Left, ' ', O.Width, ' ', O is %1, ' ', O.Owner = Form);");
    for (const char *cls : {"TControl", "TWinControl", "TGraphicControl", "TCustomControl", "TScrollingWinControl", "TCustomForm",
                            "TCustomGroupBox", "TCustomLabel", "TButtonControl", "TCustomCheckBox", "TCustomStaticText",
                            "TCommonCalendar"})
        QTest::newRow(cls) << QString::fromLatin1(cls) << place.arg(QString::fromLatin1(cls)) << QStringLiteral("5 30 TRUE TRUE\n");
    // A class can have further rows under a different row name. A newly made control holds no
    // children, hence the count of 0.
    QTest::newRow("TWinControl's own") << QStringLiteral("TWinControl")
                                       << QStringLiteral("O.TabStop := True; WriteLn(O.TabStop, ' ', O.ControlCount);")
                                       << QStringLiteral("TRUE 0\n");
    // Selecting all of 'ab' gives a selection length of 2, which shows that the text and the
    // selection act on the same native edit.
    QTest::newRow("TCustomEdit") << QStringLiteral("TCustomEdit")
                                 << QStringLiteral("O.Text := 'ab'; O.SelectAll; WriteLn(O.Text, ' ', O.SelLength, ' ', O is TCustomEdit);")
                                 << QStringLiteral("ab 2 TRUE\n");
    QTest::newRow("TCustomLabel's canvas") << QStringLiteral("TCustomLabel") << QStringLiteral("WriteLn(O.Canvas <> nil);")
                                           << QStringLiteral("TRUE\n");
    // A data set has no position or size to set, so its name, its closed state and its owner are
    // checked instead.
    QTest::newRow("TCustomADODataSet") << QStringLiteral("TCustomADODataSet")
                                       << QStringLiteral("O.Name := 'DS'; WriteLn(O.Name, ' ', O.Active, ' ', O is TCustomADODataSet, ' ', O.Owner = Form);")
                                       << QStringLiteral("DS FALSE TRUE TRUE\n");
}

// A class scripts name only as a base still makes an object its own members work on.
void tst_InheritedMembers::baseClassConstructorMakesAWorkingObject()
{
    QFETCH(QString, cls);
    QFETCH(QString, body);
    QFETCH(QString, output);
    // Both values go in with a single arg() call, so text inside the body is never searched for
    // place markers.
    const ScriptOutcome r = runWithObjects(QStringLiteral("var O: %1;\nbegin O := %1.Create(Form); %2 end.").arg(cls, body),
                                           {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output);
}

// The skinned speed button's glyph is a bitmap to scripts: its size and canvas are the glyph's,
// and a bitmap written to it becomes the glyph.
void tst_InheritedMembers::speedButtonGlyphIsABitmap()
{
    auto *button = new TSeSkinSpeedButton(m_form);
    // B refers to the button's own glyph and is no copy: sizing and drawing through B must show up
    // when S.Glyph is read again.
    ScriptOutcome r = runWithObjects(QStringLiteral("var B: TBitmap;\n"
                                                    "begin B := S.Glyph; B.Width := 12; B.Height := 10; B.Canvas.Pixels[1, 1] := clRed;\n"
                                                    "  WriteLn(S.Glyph.Width, ' ', S.Glyph.Height); end."),
                                     {{"S", "TSeSkinSpeedButton", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("12 10\n"));
    QCOMPARE(button->Glyph()->image().size(), QSize(12, 10));
    // Changing the glyph must also reach the icon Qt draws on the button, not just the stored
    // image.
    QVERIFY(!button->icon().isNull());
    // N is freed straight after the assignment, yet the glyph must still measure 7 by 5, so the
    // button has to keep its own copy of the picture.
    r = runWithObjects(QStringLiteral("var N: TBitmap;\n"
                                      "begin N := TBitmap.Create; N.Width := 7; N.Height := 5; S.Glyph := N; N.Free;\n"
                                      "  WriteLn(S.Glyph.Width, ' ', S.Glyph.Height); end."),
                       {{"S", "TSeSkinSpeedButton", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("7 5\n"));
    QCOMPARE(button->Glyph()->image().size(), QSize(7, 5));
}

// The navigator is the skinned panel the class tree makes it: the panel's caption bar, its
// events and its bevel serve it, and its buttons still lie along it.
void tst_InheritedMembers::navigatorIsASkinnedPanel()
{
    auto *navigator = new TSeSkinNavigator(m_form);
    // The form is shown first so that the later hide() is a real change from visible to hidden.
    m_form->show();
    // The handler is called after the main block has ended, so the script must stay alive for the
    // rest of the test; runWithObjects gives back only an outcome.
    LiveScript script;
    // The assignment P := N needs no cast, so it compiles only while the script's class tree
    // places the navigator below TKsCustomPanel.
    const ScriptOutcome r = script.run(QStringLiteral("procedure Hidden(Sender: TObject); begin WriteLn('隐藏'); end;\n"
                                                      "var P: TKsCustomPanel;\n"
                                                      "begin\n"
                                                      "  N.CaptionHeight := 30; P := N; P.BevelWidth := 3; P.ShowBevel := True;\n"
                                                      "  P.OnHide := @Hidden; WriteLn(N.CaptionHeight, ' ', P.BevelWidth, ' ', P.ShowBevel);\n"
                                                      "end."),
                                       {{"N", "TSeSkinNavigator", navigator}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("30 3 TRUE\n"));
    QCOMPARE(navigator->CaptionHeight(), 30);
    // ShowBevel has no direct counterpart checked here; its effect is seen as a raised outer bevel
    // on the native panel.
    QCOMPARE(navigator->BevelOuter(), TPanel::bvRaised);
    navigator->hide();
    // What the main block printed was already returned in r.output, so output() holds just the
    // handler's line.
    QCOMPARE(script.output(), QStringLiteral("隐藏\n"));
}

void tst_InheritedMembers::skinnedPanelCaptionHeight()
{
    auto *panel = new TSeSkinPanel(m_form);
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin P.CaptionHeight := 24; P.ShowCaption := True; WriteLn(P.CaptionHeight); end."),
                                           {{"P", "TSeSkinPanel", panel}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("24\n"));
    // The height must arrive at the caption bar widget itself, not merely be remembered and read
    // back by the property.
    QCOMPARE(panel->captionBar()->height(), 24);
}

void tst_InheritedMembers::speedButtonBlends()
{
    auto *button = new TSeSkinSpeedButton(m_form);
    const ScriptOutcome r = runWithObjects(
        QStringLiteral("begin S.Blend := True; S.BlendValue := 120; S.Transparent := True;\n"
                       "  WriteLn(S.Blend, ' ', S.BlendValue, ' ', S.Transparent); end."),
        {{"S", "TSeSkinSpeedButton", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 120 TRUE\n"));
    QCOMPARE(button->blendValue(), 120);
}

void tst_InheritedMembers::tabControlConstructorMakesATabControl()
{
    // The control is given a name because the C++ side has no pointer to it and finds it among the
    // form's children by that name.
    const ScriptOutcome r = runWithObjects(QStringLiteral("var T: TCustomTabControl;\n"
                                                          "begin T := TCustomTabControl.Create(Form); T.Name := 'Tabs';\n"
                                                          "  WriteLn(T.RowCount, ' ', T.IndexOfTabAt(1, 1)); end."),
                                           {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    auto *tabs = m_form->findChild<TTabControl *>(QStringLiteral("Tabs"));
    QVERIFY(tabs);
    // A control without tabs has 0 rows, and no tab lies at point 1, 1, which is answered with -1.
    QCOMPARE(r.output, QStringLiteral("0 -1\n"));
}

// A sheet made by a script goes onto the form's gradient page control through the page control
// members every page control has.
void tst_InheritedMembers::scriptPutsSheetsOnAGradientPageControl()
{
    auto *pages = new TPageControles(m_form);
    // Building a sheet with the page control as parent already makes it a page, so the script's
    // sheet becomes the second one, at index 1.
    auto *first = new TTabSheetes(pages);
    first->SetCaption(QStringLiteral("基本"));
    m_form->show();
    // The sheet starts out owned by the form and on no page control. Its caption and colour are
    // set before PageControl is assigned, so joining the control has to carry them along;
    // ActivePage comes afterwards because only then is the sheet one of its pages. Two pages with
    // the new one active print "2 1 1 TRUE TRUE".
    const ScriptOutcome r = runWithObjects(
        QStringLiteral("var S: TTabSheetes;\n"
                       "begin\n"
                       "  S := TTabSheetes.Create(Form); S.SetTextBuf('附加'); S.TabColor := clRed; S.PageControl := PC;\n"
                       "  PC.ActivePage := S; PC.TabFillGradient := True;\n"
                       "  WriteLn(PC.PageCount, ' ', PC.ActivePageIndex, ' ', S.PageIndex, ' ', PC.Pages[1] = S, ' ', S.PageControl = PC);\n"
                       "end."),
        {{"PC", "TPageControles", pages}, {"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 1 1 TRUE TRUE\n"));
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabBar()->tabText(1), QStringLiteral("附加"));
    QCOMPARE(pages->currentIndex(), 1);
    // The cast fails unless the script's constructor built a real gradient sheet and not some
    // plainer widget.
    auto *made = qobject_cast<TTabSheetes *>(pages->widget(1));
    QVERIFY(made);
    // Script colours keep red in the lowest byte, so clRed is 0x0000FF, the reverse of the usual
    // RGB order.
    QCOMPARE(made->TabColor(), 0x0000FF);
}

// Supplies main() with an application object for the widgets. The .moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_InheritedMembers)
#include "tst_InheritedMembers.moc"
