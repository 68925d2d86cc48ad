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
    // Declarations the area's tables keep as the API lists them though the compiler does not
    // accept them (a destructor, a class method, a type declared nowhere): heading texts and
    // "CLASS.PROPERTY" names.
    QSet<QByteArray> dropped = {};
};

QList<Area> areas()
{
    return {
        {"Std", stdDeclarations()},
        {"Db", dbDeclarations()},
        {"Classes", classesDeclarations()},
        {"Graphics", graphicsDeclarations()},
        {"Controls", controlsDeclarations()},
        {"StdCtrls", stdCtrlsDeclarations()},
        {"Forms", formsDeclarations()},
        {"ADODB", adodbDeclarations()},
        {"OleCtnrs", oleCtnrsDeclarations()},
        {"DBCtrls", dbCtrlsDeclarations()},
        {"DBCtrls node tree", sqlTreeDeclarations()},
        {"DBCtrls tail", dbCtrlsDeclarationsTail()},
        {"Grids", gridsDeclarations()},
        {"DBCtrlsAdd", dbCtrlsAddDeclarations()},
        {"Pages", pagesDeclarations()},
        {"IniFiles", iniFilesDeclarations()},
        {"ExtCtrls", extCtrlsDeclarations()},
        // The cells, events, field properties, run-form base and cell datasets, then the system's own
        // controls and the simple node tree.
        {"DBMan", dbManDeclarations(),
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
        {"DBMan controls", dbManControlDeclarations(),
         {"destructor Destroy", "procedure DefaultHandler(var message)", "procedure CreateParams(var Params: TCreateParams)",
          "TADVDBLOOKUPCOMBO.ONCLOSEUP", "TCUSTOMADVBUTTONEDIT.ONCLOSEUP"}},
        {"DBMan node tree", woxTreeDeclarations(),
         {"TWOXDBTREEVIEW.SELECTED", "TWOXDBTREEVIEW.COMPAREFUNC", "TCUSTOMWOXDBTREEVIEW.SELECTED",
          "TCUSTOMWOXDBTREEVIEW.COMPAREFUNC", "destructor Destroy",
          "function SearchNodeFrom(AFromNode: TAdvDBNode; Func: TCompareNodeFunc; Param: Pointer): TAdvDBNode; virtual",
          "function FindNode(ANodeID: Integer): TAdvDBNode", "procedure FindNode1(ANode: TAdvDBNode); virtual",
          "function SelectNode(ANodeID: Integer): TAdvDBNode",
          "function AddNode(ANode: TAdvDBNode; ACaption: string): TAdvDBNode"}},
        {"ComCtrls", comCtrlsDeclarations()},
        {"SkinCtrls", skinCtrlsDeclarations()},
        {"DBTables", dbTablesDeclarations()},
        {"DBClient", dbClientDeclarations()},
        {"Menus", menusDeclarations()},
        {"Dialogs", dialogsDeclarations()},
        {"CheckLst", checkLstDeclarations()},
        {"AppEvnts", appEvntsDeclarations()},
        {"ImgList", imgListDeclarations()},
        {"Buttons", buttonsDeclarations()},
    };
}

// The members a class's declarations introduce that a script can reach, with the imports a
// script's use of each makes. A later declaration of a property hides an earlier one; a method
// or constructor is called with each of its headings that differs from a later one in its
// parameters (a call takes the heading its arguments fit).
struct Use {
    const MemberDecl *member;
    ImportKind kind;
};
QByteArray signatureOf(const MemberDecl &m)
{
    QByteArray s = m.key + char('0' + int(m.kind));
    if (m.kind != MemberKind::Property)
        for (const qiv::pascal::Param &p : m.sig->params)
            s += '/' + QByteArray::number(reinterpret_cast<quintptr>(p.type)) + (p.mode == qiv::pascal::ParamMode::Var ? 'v' : 'c');
    return s;
}
// "CLASS.MEMBER", and "#n" after it for the n-th (from 0) of a name's several headings.
QByteArray useName(const qiv::pascal::MemberImport &imp)
{
    int ordinal = 0;
    int headings = 0;
    if (imp.member->kind != MemberKind::Property)
        for (const MemberDecl &m : imp.member->owner->members)
            if (m.kind == imp.member->kind && m.key == imp.member->key) {
                if (&m == imp.member)
                    ordinal = headings;
                ++headings;
            }
    return headings > 1 ? imp.name() + '#' + QByteArray::number(ordinal) : imp.name();
}
QList<Use> usesOf(const ClassDecl *cls)
{
    QList<Use> uses;
    QSet<QByteArray> seen;
    for (auto it = cls->members.rbegin(); it != cls->members.rend(); ++it) {
        const MemberDecl &m = *it;
        if (m.owner != cls || seen.contains(signatureOf(m)))
            continue;
        seen.insert(signatureOf(m));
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
    void everyMemberAScriptCanNameLoads_data();
    void everyMemberAScriptCanNameLoads();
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

void tst_AreaConsistency::everyMemberAScriptCanNameLoads_data() { everyDeclarationCompiles_data(); }

// What a script can reach of an area resolves at load time (a binding or a published property of
// the native class), so no script naming a declared member fails with "Cannot Import ". Those
// that fail are listed, each with the heading's number where a name has several.
void tst_AreaConsistency::everyMemberAScriptCanNameLoads()
{
    QFETCH(int, area);
    const Area a = areas().at(area);
    const FullScriptApi &full = fullScriptApi();
    QStringList failing;
    for (const ClassDecls &c : a.declarations) {
        const ClassDecl *cls = full.api->findClass(QByteArray(c.className).toUpper());
        QVERIFY2(cls, c.className);
        for (const Use &u : usesOf(cls)) {
            qiv::pascal::MemberImport imp;
            imp.kind = u.kind;
            imp.cls = cls;
            imp.member = u.member;
            if (!full.importer->resolve(imp))
                failing << QString::fromLatin1(useName(imp));
        }
    }
    failing.removeDuplicates();
    failing.sort();
    for (const QString &n : failing)
        qInfo("Cannot Import %s", qPrintable(n));
    QVERIFY2(failing.isEmpty(), qPrintable(QStringLiteral("Cannot Import ") + failing.join(QLatin1String(", "))));
}

QTEST_MAIN(tst_AreaConsistency)
#include "tst_AreaConsistency.moc"
