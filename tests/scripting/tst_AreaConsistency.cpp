#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/AreaTable.h"
#include "scripting/api/FullScriptApi.h"
#include "scripting/bindings/ImportADODB.h"
#include "scripting/bindings/ImportAppEvnts.h"
#include "scripting/bindings/ImportButtons.h"
#include "scripting/bindings/ImportCheckLst.h"
#include "scripting/bindings/ImportClasses.h"
#include "scripting/bindings/ImportComCtrls.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportDBCtrls.h"
#include "scripting/bindings/ImportDBClient.h"
#include "scripting/bindings/ImportDBCtrlsAdd.h"
#include "scripting/bindings/ImportDBMan.h"
#include "scripting/bindings/ImportDBManControls.h"
#include "scripting/bindings/ImportDBTables.h"
#include "scripting/bindings/ImportDb.h"
#include "scripting/bindings/ImportDialogs.h"
#include "scripting/bindings/ImportExtCtrls.h"
#include "scripting/bindings/ImportForms.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportGrids.h"
#include "scripting/bindings/ImportImgList.h"
#include "scripting/bindings/ImportIniFiles.h"
#include "scripting/bindings/ImportMenus.h"
#include "scripting/bindings/ImportNodeTrees.h"
#include "scripting/bindings/ImportOleCtnrs.h"
#include "scripting/bindings/ImportPages.h"
#include "scripting/bindings/ImportSkinCtrls.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/ImportStdCtrls.h"

#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include <QtCore/QSet>
#include <QtTest/QTest>

using namespace qiv::scripting;
using qiv::pascal::ClassDecl;
using qiv::pascal::ImportKind;
using qiv::pascal::MemberDecl;
using qiv::pascal::MemberKind;

namespace {


struct Area {
    const char *name;
    std::span<const ClassDecls> declarations;
    // "CLASS.MEMBER" of every declared member the area lists as having no run-time counterpart.
    QSet<QByteArray> noCounterpart;
    // What this program does not serve yet: classes without a native (every member of theirs) and
    // single members.
    QSet<QByteArray> classesNotBuilt;
    QSet<QByteArray> membersNotBuilt;
    // Declarations the area's tables keep as the API lists them though the compiler does not
    // accept them (a destructor, a class method, a type declared nowhere): heading texts and
    // "CLASS.PROPERTY" names.
    QSet<QByteArray> dropped = {};
};

QSet<QByteArray> names(std::initializer_list<const char *> list)
{
    QSet<QByteArray> set;
    for (const char *n : list)
        set.insert(QByteArray(n).toUpper());
    return set;
}

QList<Area> areas()
{
    return {
        {"Std", stdDeclarations(), {}, {}, {}},
        // SQLite and PostgreSQL give no object, array, nested-table or reference columns, so no
        // object field, child definition or nested dataset exists here; and messages come from no
        // module string resources.
        {"Db", dbDeclarations(),
         names({"EXCEPTION.CREATERES", "EXCEPTION.CREATERESFMT", "EXCEPTION.CREATERESFMTHELP",
                "EXCEPTION.CREATERESHELP", "TADTFIELD.CREATE", "TARRAYFIELD.CREATE", "TDATASET.DATASETFIELD",
                "TDATASET.OBJECTVIEW", "TDATASET.SPARSEARRAYS", "TDATASETFIELD.CREATE",
                "TDATASETFIELD.INCLUDEOBJECTFIELD", "TDATASETFIELD.NESTEDDATASET", "TFIELD.PARENTFIELD",
                "TFIELDDEF.ADDCHILD", "TFIELDDEF.CHILDDEFS", "TFIELDDEF.PARENTDEF", "TFIELDDEFS.PARENTDEF",
                "TOBJECTFIELD.CREATE", "TOBJECTFIELD.FIELDCOUNT", "TOBJECTFIELD.FIELDS", "TOBJECTFIELD.FIELDVALUES",
                "TOBJECTFIELD.OBJECTTYPE", "TOBJECTFIELD.UNNAMED", "TREFERENCEFIELD.ASSIGN",
                "TREFERENCEFIELD.CREATE", "TREFERENCEFIELD.REFERENCETABLENAME"}),
         {},
         {}},
        {"Classes", classesDeclarations(),
         names({"TFiler.DEFINEPROPERTY", "TFiler.DEFINEBINARYPROPERTY", "TFiler.FLUSHBUFFER"}),
         {}, {}},
        {"Graphics", graphicsDeclarations(), names({"TBrush.BITMAP"}),
         {}, {}},
        {"Controls", controlsDeclarations(), names({"TControl.DragKind", "TDragObject.Cancelling"}),
         {}, {}},
        {"StdCtrls", stdCtrlsDeclarations(),
         names({"TCustomComboBox.CHARCASE", "TStaticText.WORDWRAP", "TStaticText.TRANSPARENT"}),
         {}, {}},
        {"Forms", formsDeclarations(),
         names({"TApplication.SHOWHINT", "TApplication.ICON", "TApplication.ONACTIONEXECUTE",
                "TApplication.ONACTIONUPDATE", "TCustomForm.CloseQuery", "TCustomForm.KEYPREVIEW", "TMonitor.Handle",
                "TMonitor.MonitorNum", "TMonitor.Left", "TMonitor.Height", "TMonitor.Top", "TMonitor.Width"}),
         {}, {}},
        {"ADODB", adodbDeclarations(), {}, {}, {}},
        {"OleCtnrs", oleCtnrsDeclarations(),
         names({"TMediaPlayer.TRACKLENGTH", "TMediaPlayer.TRACKPOSITION", "TMediaPlayer.CAPABILITIES", "TMediaPlayer.ERROR",
                "TMediaPlayer.ERRORMESSAGE", "TMediaPlayer.START", "TMediaPlayer.LENGTH", "TMediaPlayer.TRACKS",
                "TMediaPlayer.FRAMES", "TMediaPlayer.MODE", "TMediaPlayer.POSITION", "TMediaPlayer.WAIT", "TMediaPlayer.NOTIFY",
                "TMediaPlayer.NOTIFYVALUE", "TMediaPlayer.STARTPOS", "TMediaPlayer.ENDPOS", "TMediaPlayer.DEVICEID",
                "TMediaPlayer.TIMEFORMAT", "TMediaPlayer.DISPLAYRECT"}),
         {}, {}},
        {"DBCtrls", dbCtrlsDeclarations(), {}, {}, {}},
        {"DBCtrls node tree", sqlTreeDeclarations(), {}, {}, {}},
        {"DBCtrls tail", dbCtrlsDeclarationsTail(), {}, {}, {}},
        {"Grids", gridsDeclarations(), {}, {}, {}},
        {"DBCtrlsAdd", dbCtrlsAddDeclarations(), {}, {}, {}},
        {"Pages", pagesDeclarations(), names({"TLinkChange.CHANGE"}), {}, {}},
        {"IniFiles", iniFilesDeclarations(), {}, {}, {}},
        // The abstract clipboard methods are reached through the concrete classes.
        {"ExtCtrls", extCtrlsDeclarations(),
         names({"TGraphic.LOADFROMCLIPBOARDFORMAT", "TGraphic.SAVETOCLIPBOARDFORMAT", "TPicture.LOADFROMCLIPBOARDFORMAT",
                "TPicture.SAVETOCLIPBOARDFORMAT"}),
         {}, {}},
        // The cells, events, field properties, run-form base and cell datasets, then the system's own
        // controls and the simple node tree. OpenDict of a query-entry cell and DoSetDefault and
        // DoCellDblClick of a cell query have no counterpart.
        {"DBMan", dbManDeclarations(),
         names({"TQueryTableCell.OPENDICT", "TCellQuery.DOSETDEFAULT", "TCellQuery.DOCELLDBLCLICK"}), {}, {},
         {"destructor Destroy", "destructor Destroy;",
          "class function CreateFormInstance(Owner: TComponent; ACell: TCustomDBCell): TDBTemplate; virtual",
          "class function CellLabel: String; virtual",
          "procedure GetSupportedEventNames(AList: TStrings;IncludeDBEvent: Boolean=True)",
          "TTABLECELL.IFPS3COMPEXEC", "TTABLECELL.IFPS3COMPEXEC1", "TTABLECELL.IFPS3COMPEXEC2",
          "TTABLECELL.IFPS3DLLPLUGIN", "TTABLECELL.IFPS3DLLPLUGIN1", "TTABLECELL.IFPS3DLLPLUGIN2",
          "TTABLECELL.ONIMPORTUSERVAR", "TTABLECELL.ONSETUSERVARTOINSTANCE",
          "TQUERYTABLECELL.IFPS3COMPEXEC", "TQUERYTABLECELL.IFPS3COMPEXEC1", "TQUERYTABLECELL.IFPS3COMPEXEC2",
          "TQUERYTABLECELL.IFPS3DLLPLUGIN", "TQUERYTABLECELL.IFPS3DLLPLUGIN1", "TQUERYTABLECELL.IFPS3DLLPLUGIN2",
          "TQUERYTABLECELL.ONIMPORTUSERVAR", "TQUERYTABLECELL.ONSETUSERVARTOINSTANCE"}},
        {"DBMan controls", dbManControlDeclarations(), {}, {}, {},
         {"destructor Destroy", "procedure DefaultHandler(var message)", "procedure CreateParams(var Params: TCreateParams)",
          "TADVDBLOOKUPCOMBO.ONCLOSEUP", "TCUSTOMADVBUTTONEDIT.ONCLOSEUP"}},
        {"DBMan node tree", woxTreeDeclarations(), {}, {}, {},
         {"TWOXDBTREEVIEW.SELECTED", "TWOXDBTREEVIEW.COMPAREFUNC", "TCUSTOMWOXDBTREEVIEW.SELECTED",
          "TCUSTOMWOXDBTREEVIEW.COMPAREFUNC", "destructor Destroy",
          "function SearchNodeFrom(AFromNode: TAdvDBNode; Func: TCompareNodeFunc; Param: Pointer): TAdvDBNode; virtual",
          "function FindNode(ANodeID: Integer): TAdvDBNode", "procedure FindNode1(ANode: TAdvDBNode); virtual",
          "function SelectNode(ANodeID: Integer): TAdvDBNode",
          "function AddNode(ANode: TAdvDBNode; ACaption: string): TAdvDBNode"}},
        {"ComCtrls", comCtrlsDeclarations(), names({"TLISTVIEW.PARENTCTL3D", "TTABCONTROL.CANVAS", "TTABCONTROL.DISPLAYRECT"}),
         {}, {}},
        {"SkinCtrls", skinCtrlsDeclarations(),
         // What the area declares for the compiler only.
         names({"TKSCUSTOMCOMBOBOX.BUTTONPRESSED", "TKSCUSTOMEDIT.SKINENGINE", "TKSCUSTOMEDIT.SKINOBJECT", "TKSCUSTOMEDIT.VERSION", "TKSCUSTOMITEM.SKINENGINE", "TKSCUSTOMITEM.SKINOBJECT", "TSESKINBUTTON.PARENTFONT", "TSESKINBUTTON.PARENTSHOWHINT", "TSESKINCHECKBOX.CTL3D", "TSESKINCHECKBOX.PARENTCOLOR", "TSESKINCHECKBOX.PARENTCTL3D", "TSESKINCHECKBOX.PARENTFONT", "TSESKINCHECKBOX.PARENTSHOWHINT", "TSESKINCOMBOBOX.CTL3D", "TSESKINCOMBOBOX.ONDROPDOWN", "TSESKINCOMBOBOX.PARENTCOLOR", "TSESKINCOMBOBOX.PARENTCTL3D", "TSESKINDBEDIT.LOADED", "TSESKINDRAWGRID.COL", "TSESKINDRAWGRID.EDITORMODE", "TSESKINDRAWGRID.GRIDHEIGHT", "TSESKINDRAWGRID.GRIDWIDTH", "TSESKINDRAWGRID.LEFTCOL", "TSESKINDRAWGRID.ROW", "TSESKINDRAWGRID.SELECTION", "TSESKINDRAWGRID.TOPROW", "TSESKINEDIT.CTL3D", "TSESKINEDIT.OEMCONVERT", "TSESKINEDIT.PARENTCOLOR", "TSESKINEDIT.PARENTCTL3D", "TSESKINENGINE.SKINENGINE", "TSESKINENGINE.SKINOBJECT", "TSESKINGROUPBOX.CTL3D", "TSESKINGROUPBOX.PARENTCOLOR", "TSESKINGROUPBOX.PARENTCTL3D", "TSESKINGROUPBOX.PARENTFONT", "TSESKINGROUPBOX.PARENTSHOWHINT", "TSESKINITEM.SKINOBJECT", "TSESKINLISTBOX.BORDERSTYLE", "TSESKINLISTBOX.CTL3D", "TSESKINLISTBOX.EXTENDEDSELECT", "TSESKINLISTBOX.INTEGRALHEIGHT", "TSESKINLISTBOX.PARENTCTL3D", "TSESKINLISTBOX.STYLE", "TSESKINLISTBOX.TABWIDTH", "TSESKINOBJECT.ACTIVE", "TSESKINOBJECT.COUNT", "TSESKINPANEL.BEVELINNER", "TSESKINPANEL.BEVELOUTER", "TSESKINPANEL.BEVELWIDTH", "TSESKINPANEL.BORDERSTYLE", "TSESKINPANEL.BORDERWIDTH", "TSESKINPANEL.CAPTION", "TSESKINPANEL.COLOR", "TSESKINPANEL.CREATE", "TSESKINPANEL.CTL3D", "TSESKINPANEL.DRAGCURSOR", "TSESKINPANEL.DRAGMODE", "TSESKINPANEL.FONT", "TSESKINPANEL.LOADED", "TSESKINPANEL.LOCKED", "TSESKINPANEL.ONCLICK", "TSESKINPANEL.ONDBLCLICK", "TSESKINPANEL.ONDRAGDROP", "TSESKINPANEL.ONDRAGOVER", "TSESKINPANEL.ONENDDRAG", "TSESKINPANEL.ONENTER", "TSESKINPANEL.ONEXIT", "TSESKINPANEL.ONMOUSEDOWN", "TSESKINPANEL.ONMOUSEMOVE", "TSESKINPANEL.ONMOUSEUP", "TSESKINPANEL.ONRESIZE", "TSESKINPANEL.ONSTARTDRAG", "TSESKINPANEL.PARENTCOLOR", "TSESKINPANEL.PARENTCTL3D", "TSESKINPANEL.PARENTFONT", "TSESKINPANEL.PARENTSHOWHINT", "TSESKINPANEL.POPUPMENU", "TSESKINPANEL.SKINENGINE", "TSESKINPANEL.SKINOBJECT", "TSESKINPANEL.VERSION", "TSESKINPOPUPMENU.SKINOBJECT", "TSESKINRADIOBUTTON.CTL3D", "TSESKINRADIOBUTTON.PARENTCOLOR", "TSESKINRADIOBUTTON.PARENTCTL3D", "TSESKINRADIOBUTTON.PARENTFONT", "TSESKINRADIOBUTTON.PARENTSHOWHINT", "TSESKINTABCONTROL.CANVAS", "TSESKINTABCONTROL.CREATE", "TSESKINTABCONTROL.DISPLAYRECT", "TSESKINTABCONTROL.HOTTRACK", "TSESKINTABCONTROL.IMAGES", "TSESKINTABCONTROL.LOADED", "TSESKINTABCONTROL.MULTILINE", "TSESKINTABCONTROL.MULTISELECT", "TSESKINTABCONTROL.OWNERDRAW", "TSESKINTABCONTROL.RAGGEDRIGHT", "TSESKINTABCONTROL.SCROLLOPPOSITE", "TSESKINTABCONTROL.SKINENGINE", "TSESKINTABCONTROL.SKINOBJECT", "TSESKINTABCONTROL.STYLE", "TSESKINTABCONTROL.TABHEIGHT", "TSESKINTABCONTROL.TABINDEX", "TSESKINTABCONTROL.TABPOSITION", "TSESKINTABCONTROL.TABS", "TSESKINTABCONTROL.TABWIDTH", "TSESKINTABCONTROL.USEPAGES"}),
         {},
         {}},
        {"DBTables", dbTablesDeclarations(), {}, {}, {}},
        {"DBClient", dbClientDeclarations(), {}, {}, {}},
        {"Menus", menusDeclarations(), {},
         {}, {}},
        {"Dialogs", dialogsDeclarations(), names({"TCommonDialog.HANDLE", "TOpenDialog.HANDLE"}), {}, {}},
        {"CheckLst", checkLstDeclarations(), {}, {}, {}},
        {"AppEvnts", appEvntsDeclarations(),
         names({"TApplicationEvents.DESIGNINFO", "TApplicationEvents.COMPONENTCOUNT", "TApplicationEvents.COMPONENTINDEX",
                "TApplicationEvents.OWNER", "TCustomApplicationEvents.DESIGNINFO",
                "TCustomApplicationEvents.COMPONENTCOUNT", "TCustomApplicationEvents.COMPONENTINDEX",
                "TCustomApplicationEvents.OWNER"}),
         {}, {}},
        {"ImgList", imgListDeclarations(), {}, {}, {}},
        {"Buttons", buttonsDeclarations(), {}, {}, {}},
    };
}

// The members a class's declarations introduce that a script can reach (a later declaration of
// a name hides an earlier one), with the imports a script's use of each makes.
struct Use {
    const MemberDecl *member;
    ImportKind kind;
};
QList<Use> usesOf(const ClassDecl *cls)
{
    QList<Use> uses;
    QSet<QByteArray> seen;
    for (auto it = cls->members.rbegin(); it != cls->members.rend(); ++it) {
        const MemberDecl &m = *it;
        if (m.owner != cls || seen.contains(m.key + char(m.kind == MemberKind::Property)))
            continue;
        seen.insert(m.key + char(m.kind == MemberKind::Property));
        switch (m.kind) {
        case MemberKind::Method: uses.push_back({&m, ImportKind::Call}); break;
        case MemberKind::Constructor: uses.push_back({&m, ImportKind::Construct}); break;
        case MemberKind::Property:
            if (m.access != 2)
                uses.push_back({&m, ImportKind::Read});
            if (m.access != 1)
                uses.push_back({&m, ImportKind::Write});
            break;
        }
    }
    return uses;
}

bool readsWithoutWriting(const ClassDecl *cls, const MemberDecl &m)
{
    const TIFPSRuntimeClassImporter &importer = *fullScriptApi().importer;
    qiv::pascal::MemberImport use{ImportKind::Read, cls, &m};
    if (!importer.resolve(use))
        return false;
    use.kind = ImportKind::Write;
    return !importer.resolve(use);
}

} // namespace

class tst_AreaConsistency : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installScriptWiring(); }
    void everyDeclarationCompiles_data();
    void everyDeclarationCompiles();
    void onlyMembersWithoutCounterpartFailToImport_data();
    void onlyMembersWithoutCounterpartFailToImport();
};

void tst_AreaConsistency::everyDeclarationCompiles_data()
{
    QTest::addColumn<int>("area");
    const QList<Area> all = areas();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

// Every heading and property of an area's tables is accepted: each is part of the API, in the
// class the table names, so none was dropped for a type the API lacks or a malformed text.
void tst_AreaConsistency::everyDeclarationCompiles()
{
    QFETCH(int, area);
    const Area a = areas().at(area);
    const qiv::pascal::ScriptApi &api = *fullScriptApi().api;
    QStringList missing;
    for (const ClassDecls &c : a.declarations) {
        const ClassDecl *cls = api.findClass(QByteArray(c.className).toUpper());
        QVERIFY2(cls, c.className);
        for (const char *heading : c.headings) {
            const bool found = std::any_of(cls->members.begin(), cls->members.end(),
                                           [&](const MemberDecl &m) { return m.decl == heading; });
            if (found == a.dropped.contains(heading))
                missing << QStringLiteral("%1: %2%3").arg(QString::fromLatin1(c.className), QString::fromLatin1(heading),
                                                          found ? QStringLiteral(" (listed as dropped)") : QString());
        }
        for (const PropertyDecl &p : c.properties) {
            const QByteArray key = QByteArray(p.name).toUpper();
            // A property the run side reads but does not write is read only, whatever its text says.
            const bool found = std::any_of(cls->members.begin(), cls->members.end(), [&](const MemberDecl &m) {
                return m.kind == MemberKind::Property && m.key == key
                    && (m.access == p.access || (p.access == 0 && m.access == 1 && readsWithoutWriting(cls, m)));
            });
            const QByteArray name = QByteArray(c.className).toUpper() + '.' + key;
            if (found == a.dropped.contains(name))
                missing << QString::fromLatin1(name) + (found ? QStringLiteral(" (listed as dropped)") : QString());
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String("; "))));
}

void tst_AreaConsistency::onlyMembersWithoutCounterpartFailToImport_data() { everyDeclarationCompiles_data(); }

// What a script can reach of an area either resolves at load time (a binding or a published
// property of the native class) or is one of the members listed as having no counterpart (or not
// built yet), which load with "Cannot Import ".
void tst_AreaConsistency::onlyMembersWithoutCounterpartFailToImport()
{
    QFETCH(int, area);
    const Area a = areas().at(area);
    const FullScriptApi &full = fullScriptApi();
    QSet<QByteArray> failing;
    for (const ClassDecls &c : a.declarations) {
        const ClassDecl *cls = full.api->findClass(QByteArray(c.className).toUpper());
        QVERIFY2(cls, c.className);
        for (const Use &u : usesOf(cls)) {
            qiv::pascal::MemberImport imp;
            imp.kind = u.kind;
            imp.cls = cls;
            imp.member = u.member;
            if (!full.importer->resolve(imp))
                failing.insert(imp.name());
        }
    }
    QStringList unexpected;
    for (const QByteArray &n : failing)
        if (!a.noCounterpart.contains(n) && !a.membersNotBuilt.contains(n)
            && !a.classesNotBuilt.contains(n.left(n.indexOf('.'))))
            unexpected << QString::fromLatin1(n);
    QStringList bound;
    for (const QByteArray &n : a.noCounterpart + a.membersNotBuilt)
        if (!failing.contains(n))
            bound << QString::fromLatin1(n);
    unexpected.sort();
    bound.sort();
    for (const QString &n : unexpected)
        qInfo("Cannot Import %s", qPrintable(n));
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("Cannot Import: ") + unexpected.join(QLatin1String(", "))));
    QVERIFY2(bound.isEmpty(), qPrintable(QStringLiteral("listed as unbound but bound: ") + bound.join(QLatin1String(", "))));
}

QTEST_MAIN(tst_AreaConsistency)
#include "tst_AreaConsistency.moc"
