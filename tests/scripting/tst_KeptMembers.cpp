#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>

// Members that mean nothing here still load and run: a setting that changes nothing is kept and
// read back as given, the handler of an event that is never raised is kept, and a call with
// nothing to do returns. A script that names one runs on past it.
class tst_KeptMembers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scriptsRunPastThem_data();
    void scriptsRunPastThem();
};

void tst_KeptMembers::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_KeptMembers::scriptsRunPastThem_data()
{
    QTest::addColumn<QString>("statements");
    QTest::addColumn<QString>("output");
    // Standard controls: text has no OEM code page, and nothing docks.
    QTest::newRow("edit OEMConvert") << "E := TEdit.Create(F); Write(E.OEMConvert); E.OEMConvert := True; WriteLn(E.OEMConvert)"
                                     << "FALSETRUE";
    QTest::newRow("memo OEMConvert") << "M := TMemo.Create(F); M.OEMConvert := True; WriteLn(M.OEMConvert)" << "TRUE";
    QTest::newRow("label OnEndDock")
        << "L := TLabel.Create(F); L.OnEndDock := @Ended; Write(Assigned(L.OnEndDock)); L.OnEndDock := nil; WriteLn(Assigned(L.OnEndDock))"
        << "TRUEFALSE";
    QTest::newRow("button OnEndDock") << "B := TButton.Create(F); B.OnEndDock := @Ended; WriteLn(Assigned(B.OnEndDock))" << "TRUE";
    QTest::newRow("static text OnEndDock") << "S := TStaticText.Create(F); S.OnEndDock := @Ended; WriteLn(Assigned(S.OnEndDock))"
                                           << "TRUE";
    // Common controls.
    QTest::newRow("list view DragKind")
        << "LV := TListView.Create(F); Write(LV.DragKind = dkDrag); LV.DragKind := dkDock; WriteLn(LV.DragKind = dkDock)"
        << "TRUETRUE";
    QTest::newRow("list view OnEndDock") << "LV := TListView.Create(F); LV.OnEndDock := @Ended; WriteLn(Assigned(LV.OnEndDock))"
                                         << "TRUE";
    QTest::newRow("tree view DragKind") << "TV := TTreeView.Create(F); TV.DragKind := dkDock; WriteLn(TV.DragKind = dkDock)" << "TRUE";
    QTest::newRow("tree view OnEndDock") << "TV := TTreeView.Create(F); TV.OnEndDock := @Ended; WriteLn(Assigned(TV.OnEndDock))"
                                         << "TRUE";
    // Data access: the drivers give no nested tables.
    QTest::newRow("ADO dataset DataSetField")
        << "D := TADODataSet.Create(nil); D.DataSetField := nil; WriteLn(D.DataSetField = nil); D.Free" << "TRUE";
    // Streams: writers look for no ancestors.
    QTest::newRow("writer OnFindAncestor")
        << "MS := TMemoryStream.Create; W := TWriter.Create(MS, 4096); W.OnFindAncestor := @FindAncestor;\n"
           "  W.WriteString('x'); WriteLn(Assigned(W.OnFindAncestor)); W.Free; MS.Free"
        << "TRUE";
    // Skinned forms and menus: no form holds MDI children, and Qt runs the menus' loop.
    QTest::newRow("skinned form Tile and Cascade") << "SF := TSeSkinForm.Create(F); SF.Tile; SF.Cascade; WriteLn('arranged')"
                                                   << "arranged";
    QTest::newRow("menu bar MDI items")
        << "MB := TSeSkinMenuBar.Create(F); MB.ShowMDIItems(F); MB.HideMDIItems; WriteLn('shown')" << "shown";
    QTest::newRow("item view MessageLoop")
        << "V := TKsItemView.CreateView(nil, False, voVertical); WriteLn(V.MessageLoop); V.Free" << "FALSE";
}

void tst_KeptMembers::scriptsRunPastThem()
{
    QFETCH(QString, statements);
    QFETCH(QString, output);
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TForm; E: TEdit; M: TMemo; L: TLabel; B: TButton; S: TStaticText; LV: TListView; TV: TTreeView;\n"
        "  D: TADODataSet; MS: TMemoryStream; W: TWriter; SF: TSeSkinForm; MB: TSeSkinMenuBar; V: TKsItemView;\n"
        "procedure Ended(Sender, Target: TObject; X, Y: Integer); begin WriteLn('ended'); end;\n"
        "procedure FindAncestor(Writer: TWriter; Component: TComponent; const Name: string; var Ancestor, RootAncestor: TComponent);\n"
        "begin WriteLn('found'); end;\n"
        "begin\n"
        "  F := TForm.Create(nil);\n"
        "  %1;\n"
        "  F.Free;\n"
        "  WriteLn('done');\n"
        "end.").arg(statements));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output + QStringLiteral("\ndone\n"));
}

QTEST_MAIN(tst_KeptMembers)
#include "tst_KeptMembers.moc"
