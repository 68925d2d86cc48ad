#include "ScriptTest_helper.h"

#include "scripting/AreaTable.h"
#include "scripting/FullScriptApi.h"
#include "scripting/bindings/ImportADODB.h"
#include "scripting/bindings/ImportAppEvnts.h"
#include "scripting/bindings/ImportButtons.h"
#include "scripting/bindings/ImportCheckLst.h"
#include "scripting/bindings/ImportClasses.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportDBCtrls.h"
#include "scripting/bindings/ImportDBClient.h"
#include "scripting/bindings/ImportDBCtrlsAdd.h"
#include "scripting/bindings/ImportDBTables.h"
#include "scripting/bindings/ImportDialogs.h"
#include "scripting/bindings/ImportForms.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportGrids.h"
#include "scripting/bindings/ImportImgList.h"
#include "scripting/bindings/ImportIniFiles.h"
#include "scripting/bindings/ImportMenus.h"
#include "scripting/bindings/ImportNodeTrees.h"
#include "scripting/bindings/ImportOleCtnrs.h"
#include "scripting/bindings/ImportPages.h"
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
        {"Classes", classesDeclarations(),
         names({"TStrings.CAPACITY", "TFiler.DEFINEPROPERTY", "TFiler.DEFINEBINARYPROPERTY", "TFiler.FLUSHBUFFER"}),
         {},
         // Collections have no script objects to read into; writers look for no ancestors.
         names({"TReader.READCOLLECTION", "TWriter.WRITECOLLECTION", "TWriter.ONFINDANCESTOR"})},
        {"Graphics", graphicsDeclarations(), names({"TBrush.BITMAP"}),
         {}, {}},
        {"Controls", controlsDeclarations(), names({"TControl.DragKind", "TDragObject.Cancelling"}),
         {}, {}},
        {"StdCtrls", stdCtrlsDeclarations(),
         names({"TCustomComboBox.CHARCASE", "TStaticText.WORDWRAP", "TStaticText.TRANSPARENT"}),
         {}, names({"TBUTTON.DRAGCURSOR", "TBUTTON.DRAGMODE", "TBUTTON.ONDRAGDROP", "TBUTTON.ONDRAGOVER", "TBUTTON.ONENDDOCK", "TBUTTON.ONENDDRAG", "TBUTTON.ONSTARTDRAG", "TBUTTON.PARENTFONT", "TBUTTON.PARENTSHOWHINT", "TCHECKBOX.CTL3D", "TCHECKBOX.DRAGCURSOR", "TCHECKBOX.DRAGMODE", "TCHECKBOX.ONDRAGDROP", "TCHECKBOX.ONDRAGOVER", "TCHECKBOX.ONENDDRAG", "TCHECKBOX.ONSTARTDRAG", "TCHECKBOX.PARENTCOLOR", "TCHECKBOX.PARENTCTL3D", "TCHECKBOX.PARENTFONT", "TCHECKBOX.PARENTSHOWHINT", "TCOMBOBOX.CTL3D", "TCOMBOBOX.DRAGCURSOR", "TCOMBOBOX.DRAGMODE", "TCOMBOBOX.ITEMHEIGHT", "TCOMBOBOX.MAXLENGTH", "TCOMBOBOX.ONDRAGDROP", "TCOMBOBOX.ONDRAGOVER", "TCOMBOBOX.ONDRAWITEM", "TCOMBOBOX.ONDROPDOWN", "TCOMBOBOX.ONENDDRAG", "TCOMBOBOX.ONMEASUREITEM", "TCOMBOBOX.ONSTARTDRAG", "TCOMBOBOX.PARENTCOLOR", "TCOMBOBOX.PARENTCTL3D", "TCOMBOBOX.PARENTFONT", "TCOMBOBOX.PARENTSHOWHINT", "TCOMBOBOX.SORTED", "TCUSTOMLISTBOX.ITEMRECT", "TEDIT.AUTOSELECT", "TEDIT.AUTOSIZE", "TEDIT.BORDERSTYLE", "TEDIT.CHARCASE", "TEDIT.CTL3D", "TEDIT.DRAGCURSOR", "TEDIT.DRAGMODE", "TEDIT.HIDESELECTION", "TEDIT.OEMCONVERT", "TEDIT.ONDRAGDROP", "TEDIT.ONDRAGOVER", "TEDIT.ONENDDRAG", "TEDIT.ONSTARTDRAG", "TEDIT.PARENTCOLOR", "TEDIT.PARENTCTL3D", "TEDIT.PARENTFONT", "TEDIT.PARENTSHOWHINT", "TGROUPBOX.CTL3D", "TGROUPBOX.DRAGCURSOR", "TGROUPBOX.DRAGMODE", "TGROUPBOX.ONDRAGDROP", "TGROUPBOX.ONDRAGOVER", "TGROUPBOX.ONENDDRAG", "TGROUPBOX.ONSTARTDRAG", "TGROUPBOX.PARENTCOLOR", "TGROUPBOX.PARENTCTL3D", "TGROUPBOX.PARENTFONT", "TGROUPBOX.PARENTSHOWHINT", "TLABEL.DRAGCURSOR", "TLABEL.DRAGMODE", "TLABEL.FOCUSCONTROL", "TLABEL.LAYOUT", "TLABEL.ONDRAGDROP", "TLABEL.ONDRAGOVER", "TLABEL.ONENDDOCK", "TLABEL.ONENDDRAG", "TLABEL.ONSTARTDRAG", "TLABEL.PARENTCOLOR", "TLABEL.PARENTFONT", "TLABEL.PARENTSHOWHINT", "TLABEL.SHOWACCELCHAR", "TLISTBOX.BORDERSTYLE", "TLISTBOX.COLUMNS", "TLISTBOX.CTL3D", "TLISTBOX.DRAGCURSOR", "TLISTBOX.DRAGMODE", "TLISTBOX.EXTENDEDSELECT", "TLISTBOX.INTEGRALHEIGHT", "TLISTBOX.ITEMHEIGHT", "TLISTBOX.ONDRAGDROP", "TLISTBOX.ONDRAGOVER", "TLISTBOX.ONDRAWITEM", "TLISTBOX.ONENDDRAG", "TLISTBOX.ONMEASUREITEM", "TLISTBOX.ONSTARTDRAG", "TLISTBOX.PARENTCOLOR", "TLISTBOX.PARENTCTL3D", "TLISTBOX.PARENTFONT", "TLISTBOX.PARENTSHOWHINT", "TLISTBOX.STYLE", "TLISTBOX.TABWIDTH", "TMEMO.BORDERSTYLE", "TMEMO.CTL3D", "TMEMO.DRAGCURSOR", "TMEMO.DRAGMODE", "TMEMO.HIDESELECTION", "TMEMO.MAXLENGTH", "TMEMO.OEMCONVERT", "TMEMO.ONDRAGDROP", "TMEMO.ONDRAGOVER", "TMEMO.ONENDDRAG", "TMEMO.ONSTARTDRAG", "TMEMO.PARENTCOLOR", "TMEMO.PARENTCTL3D", "TMEMO.PARENTFONT", "TMEMO.PARENTSHOWHINT", "TMEMO.SCROLLBARS", "TMEMO.WANTRETURNS", "TMEMO.WANTTABS", "TRADIOBUTTON.CTL3D", "TRADIOBUTTON.DRAGCURSOR", "TRADIOBUTTON.DRAGMODE", "TRADIOBUTTON.ONDRAGDROP", "TRADIOBUTTON.ONDRAGOVER", "TRADIOBUTTON.ONENDDRAG", "TRADIOBUTTON.ONSTARTDRAG", "TRADIOBUTTON.PARENTCOLOR", "TRADIOBUTTON.PARENTCTL3D", "TRADIOBUTTON.PARENTFONT", "TRADIOBUTTON.PARENTSHOWHINT", "TSCROLLBAR.CTL3D", "TSCROLLBAR.DRAGCURSOR", "TSCROLLBAR.DRAGMODE", "TSCROLLBAR.ONDRAGDROP", "TSCROLLBAR.ONDRAGOVER", "TSCROLLBAR.ONENDDRAG", "TSCROLLBAR.ONSTARTDRAG", "TSCROLLBAR.PARENTCTL3D", "TSCROLLBAR.PARENTSHOWHINT", "TSTATICTEXT.DRAGCURSOR", "TSTATICTEXT.DRAGMODE", "TSTATICTEXT.FOCUSCONTROL", "TSTATICTEXT.ONDRAGDROP", "TSTATICTEXT.ONDRAGOVER", "TSTATICTEXT.ONENDDOCK", "TSTATICTEXT.ONENDDRAG", "TSTATICTEXT.ONSTARTDRAG", "TSTATICTEXT.PARENTCOLOR", "TSTATICTEXT.PARENTFONT", "TSTATICTEXT.PARENTSHOWHINT", "TSTATICTEXT.SHOWACCELCHAR"})},
        {"Forms", formsDeclarations(),
         names({"TApplication.SHOWHINT", "TApplication.ICON", "TApplication.ONACTIONEXECUTE",
                "TApplication.ONACTIONUPDATE", "TCustomForm.CloseQuery", "TCustomForm.KEYPREVIEW", "TMonitor.Handle",
                "TMonitor.MonitorNum", "TMonitor.Left", "TMonitor.Height", "TMonitor.Top", "TMonitor.Width"}),
         {}, names({"TCUSTOMFORM.ACTIVEOLECONTROL", "TCUSTOMFORM.BORDERSTYLE", "TCUSTOMFORM.DOCK", "TCUSTOMFORM.DROPTARGET", "TCUSTOMFORM.HELPFILE", "TCUSTOMFORM.ISSHORTCUT", "TCUSTOMFORM.MENU", "TCUSTOMFORM.MONITOR", "TCUSTOMFORM.PRINT", "TFORM.ACTIVEOLECONTROL", "TFORM.AUTOSCROLL", "TFORM.AUTOSIZE", "TFORM.BORDERICONS", "TFORM.BORDERSTYLE", "TFORM.CTL3D", "TFORM.DROPTARGET", "TFORM.FORMSTYLE", "TFORM.ICON", "TFORM.MENU", "TFORM.OBJECTMENUITEM", "TFORM.ONCREATE", "TFORM.ONDESTROY", "TFORM.ONDRAGDROP", "TFORM.ONDRAGOVER", "TFORM.PIXELSPERINCH", "TFORM.POSITION", "TFORM.PRINT", "TFORM.PRINTSCALE", "TFORM.SCALED", "TFORM.TILEMODE", "TFORM.WINDOWMENU", "TSCROLLBOX.CTL3D", "TSCROLLBOX.DRAGCURSOR", "TSCROLLBOX.DRAGMODE", "TSCROLLBOX.ONDRAGDROP", "TSCROLLBOX.ONDRAGOVER", "TSCROLLBOX.ONENDDRAG", "TSCROLLBOX.PARENTCOLOR", "TSCROLLBOX.PARENTCTL3D", "TSCROLLBOX.PARENTFONT", "TSCROLLBOX.PARENTSHOWHINT"})},
        {"ADODB", adodbDeclarations(), {},
         names({"TRDSConnection"}), names({"TADODATASET.DATASETFIELD", "TADODATASET.INDEXDEFS", "TADODATASET.RDSCONNECTION", "TADOTABLE.INDEXDEFS", "TCUSTOMADODATASET.CLONE", "TCUSTOMADODATASET.CREATEBLOBSTREAM", "TCUSTOMADODATASET.EXECUTEOPTIONS", "TCUSTOMADODATASET.GETBLOBFIELDDATA", "TCUSTOMADODATASET.GETDETAILLINKFIELDS", "TCUSTOMADODATASET.GETFIELDDATA", "TCUSTOMADODATASET.INDEXFIELDCOUNT", "TCUSTOMADODATASET.INDEXFIELDS", "TCUSTOMADODATASET.LOADFROMFILE", "TCUSTOMADODATASET.SUPPORTS"})},
        {"OleCtnrs", oleCtnrsDeclarations(),
         names({"TMediaPlayer.TRACKLENGTH", "TMediaPlayer.TRACKPOSITION", "TMediaPlayer.CAPABILITIES", "TMediaPlayer.ERROR",
                "TMediaPlayer.ERRORMESSAGE", "TMediaPlayer.START", "TMediaPlayer.LENGTH", "TMediaPlayer.TRACKS",
                "TMediaPlayer.FRAMES", "TMediaPlayer.MODE", "TMediaPlayer.POSITION", "TMediaPlayer.WAIT", "TMediaPlayer.NOTIFY",
                "TMediaPlayer.NOTIFYVALUE", "TMediaPlayer.STARTPOS", "TMediaPlayer.ENDPOS", "TMediaPlayer.DEVICEID",
                "TMediaPlayer.TIMEFORMAT", "TMediaPlayer.DISPLAYRECT"}),
         {},
         // Dragging, pop-up menus and the inherited look flags are not built for these controls, and
         // without a media device no player event ever happens.
         names({"TMEDIAPLAYER.ONCLICK", "TMEDIAPLAYER.ONNOTIFY", "TMEDIAPLAYER.ONPOSTCLICK", "TMEDIAPLAYER.PARENTSHOWHINT",
                "TOLECONTAINER.CTL3D", "TOLECONTAINER.DRAGCURSOR", "TOLECONTAINER.DRAGMODE",
                "TOLECONTAINER.ONDRAGDROP", "TOLECONTAINER.ONDRAGOVER", "TOLECONTAINER.ONENDDRAG", "TOLECONTAINER.ONSTARTDRAG",
                "TOLECONTAINER.PARENTCTL3D", "TOLECONTAINER.PARENTSHOWHINT"})},
        {"DBCtrls", dbCtrlsDeclarations(),
         names({"TDBGridEh.CANVAS", "TDBGridEh.GRIDHEIGHT", "TDBGridEh.ROWCOUNT", "TCustomDBGridEh.AUTOFITCOLWIDTHS"}),
         names({"TDBLookupComboBox", "TDBLookupControl", "TDBLookupListBox", "TDBRadioGroup",
                "TDBRichEdit", "TDataSourceLink", "TListSourceLink", "TNavDataLink", "TPaintControl",
                "TDBGridEh", "TCustomDBGridEh"}),
         names({"TAtdbedit.GLYPH", "TDBEditBtn.GLYPH", "TDBImage.AUTODISPLAY", "TDBImage.BORDERSTYLE", "TDBImage.CENTER",
                "TDBImage.CUTTOCLIPBOARD", "TDBImage.LOADPICTURE", "TDBImage.PASTEFROMCLIPBOARD", "TDBImage.PICTURE",
                "TDBImage.QUICKDRAW", "TDBImage.STRETCH", "TDBMemo.AUTODISPLAY", "TDBMemo.LOADMEMO", "TDBText.AUTOSIZE"})},
        // The tree's menus, pictures, items and dragging need the Menus and ComCtrls classes.
        {"DBCtrls node tree", sqlTreeDeclarations(), {}, {},
         names({"TSQLDBTREEVIEW.ALIGN", "TSQLDBTREEVIEW.IMAGES", "TSQLDBTREEVIEW.ITEMS", "TSQLDBTREEVIEW.ONDRAGDROP",
                "TSQLDBTREEVIEW.ONDRAGOVER", "TSQLDBTREEVIEW.STATEIMAGES"})},
        {"DBCtrls tail", dbCtrlsDeclarationsTail(),
         names({"TBookmarkListEh.CURRENTROWSELECTED", "TBookmarkListEh.ITEMS", "TBookmarkListEh.COUNT"}),
         names({"TDBGridColumnsEh", "TColumnEh", "TDBGridEhScrollBar", "THeadTreeNode", "TColumnDefValuesEh",
                "TBookmarkListEh", "TDBGridEhSumList", "TDBSumListProducer", "TColumnFooterEh", "TColumnFootersEh",
                "TColCellParamsEh", "TColumnTitleDefValuesEh"}),
         // The grid draws its own cells; a script has no canvas to draw one on.
         names({"TCustomDBGrid.DEFAULTDRAWCOLUMNCELL", "TCustomDBGrid.DEFAULTDRAWDATACELL"})},
        {"Grids", gridsDeclarations(), {}, {},
         // Columns and rows are not moved by the user here, and cells are drawn by the grid itself.
         names({"TDRAWGRID.ONCOLUMNMOVED", "TDRAWGRID.ONROWMOVED", "TDRAWGRID.ONDRAWCELL", "TDRAWGRID.ONGETEDITMASK"})},
        {"DBCtrlsAdd", dbCtrlsAddDeclarations(), {}, names({"TDBCtrlGrid"}),
         names({"TDBNAVTOOLBTN.AFTERACTION", "TDBNAVTOOLBTN.BEFOREACTION"})},
        {"Pages", pagesDeclarations(), names({"TLinkChange.CHANGE"}),
         names({"TBitmapHolder", "TLinkChange"}), names({"TCUSTOMPAGECONTROLES.ONCHANGINGTOTAB", "TPAGECONTROLES.BITMAP", "TPAGECONTROLES.BITMAPHOLDER", "TPAGECONTROLES.TABBITMAP", "TTABSHEETES.BITMAP", "TTABSHEETES.BITMAPHOLDER"})},
        {"IniFiles", iniFilesDeclarations(), {}, {}, {}},
        // Raw record buffers of the engine's datasets do not exist here, nor a binary statement form.
        {"DBTables", dbTablesDeclarations(), {}, {},
         names({"TQuery.SQLBINARY", "TBDEDataset.GETBLOBFIELDDATA", "TBDEDataset.GETCURRENTRECORD",
                "TBDEDataset.GETFIELDDATA", "TBDEDataset.TRANSLATE"})},
        // Nor those of the client dataset, or a data packet to load.
        {"DBClient", dbClientDeclarations(), {}, {},
         names({"TClientDataSet.GETCURRENTRECORD", "TClientDataSet.GETFIELDDATA", "TClientDataSet.SETALTRECBUFFERS",
                "TClientDataSet.LOADFROMSTREAM"})},
        // No OLE object merges its menus into a form here.
        {"Menus", menusDeclarations(), names({"TMainMenu.HANDLE"}), {},
         names({"TMainMenu.GETOLE2ACCELERATORTABLE", "TMainMenu.POPULATEOLE2MENU", "TMainMenu.SETOLE2MENUHANDLE"})},
        {"Dialogs", dialogsDeclarations(), names({"TCommonDialog.HANDLE", "TOpenDialog.HANDLE"}), {}, {}},
        {"CheckLst", checkLstDeclarations(), {}, {}, {}},
        {"AppEvnts", appEvntsDeclarations(),
         names({"TApplicationEvents.DESIGNINFO", "TApplicationEvents.COMPONENTCOUNT", "TApplicationEvents.COMPONENTINDEX",
                "TApplicationEvents.OWNER", "TCustomApplicationEvents.DESIGNINFO",
                "TCustomApplicationEvents.COMPONENTCOUNT", "TCustomApplicationEvents.COMPONENTINDEX",
                "TCustomApplicationEvents.OWNER"}),
         {}, {}},
        // Icons, Windows handles and module resources do not exist here.
        {"ImgList", imgListDeclarations(), names({"TCustomImageList.INSERT"}), {},
         names({"TCustomImageList.HANDLE", "TCustomImageList.ADDICON", "TCustomImageList.GETICON",
                "TCustomImageList.INSERTICON", "TCustomImageList.REPLACEICON", "TCustomImageList.GETIMAGEBITMAP",
                "TCustomImageList.GETMASKBITMAP", "TCustomImageList.GETINSTRES", "TCustomImageList.GETRESOURCE",
                "TCustomImageList.RESOURCELOAD"})},
        {"Buttons", buttonsDeclarations(), {}, {},
         names({"TSPEEDBUTTON.PARENTFONT", "TSPEEDBUTTON.PARENTSHOWHINT", "TBITBTN.PARENTSHOWHINT"})},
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
            if (!found)
                missing << QStringLiteral("%1: %2").arg(QString::fromLatin1(c.className), QString::fromLatin1(heading));
        }
        for (const PropertyDecl &p : c.properties) {
            const QByteArray key = QByteArray(p.name).toUpper();
            const bool found = std::any_of(cls->members.begin(), cls->members.end(), [&](const MemberDecl &m) {
                return m.kind == MemberKind::Property && m.key == key && m.access == p.access;
            });
            if (!found)
                missing << QStringLiteral("%1.%2").arg(QString::fromLatin1(c.className), QString::fromLatin1(p.name));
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
