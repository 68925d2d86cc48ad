/*
 * Runs scripts against a control grid and a navigator button that share one data source. init()
 * builds the dataset, the source and the widgets anew for each test, and the tests then read the
 * result from the script's text, the widgets or the current record. Moving the grid's panel or
 * clicking the button moves the dataset's cursor, so the id field shows where an action ended.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "platform/widgets/db/TDBCtrlGrid.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBNavToolBtn.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"

#include <QtTest/QTest>

// Scripts drive the control grid and the navigator buttons of a form over an in-memory dataset
// of four records; what they set reaches the widgets, and what the widgets do runs the handlers.
class tst_DBCtrlGridScripts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installScriptWiring(); }
    void init();
    void cleanup();

    void scriptMovesEditsAndShapesTheGrid();
    void handlersRunForPanelsAndNavigatorActions();
    void readOnlyGridMembersRefuseAssignment();

private:
    // Qt parent of the dataset, the source, the grid and the button, so deleting it in cleanup()
    // frees them all.
    QWidget *m_form = nullptr;
    TClientDataSet *m_data = nullptr;
    TDBCtrlGrid *m_grid = nullptr;
    TDBNavToolBtn *m_nav = nullptr;
};

void tst_DBCtrlGridScripts::init()
{
    m_form = new QWidget;
    m_data = new TClientDataSet(m_form);
    // The field definitions have to exist before CreateDataSet(), which builds the empty dataset
    // from them.
    m_data->FieldDefs()->Add(QStringLiteral("id"), ftInteger, 0, true);
    m_data->FieldDefs()->Add(QStringLiteral("name"), ftString, 20);
    m_data->CreateDataSet();
    const char *names[] = {"梨", "苹果", "西瓜", "桃"};
    for (int i = 0; i < 4; ++i)
        m_data->AppendRecord({i + 1, QString::fromUtf8(names[i])});
    // Appending leaves the cursor on the last record, while the tests count from the first, at
    // PanelIndex 0.
    m_data->First();
    auto *source = new TDataSource(m_form);
    source->SetDataSet(m_data);
    m_grid = new TDBCtrlGrid(m_form);
    auto *edit = new TDBEdit(m_grid);
    edit->SetDataSource(source);
    edit->SetDataField(QStringLiteral("name"));
    m_grid->SetDataSource(source);
    m_nav = new TDBNavToolBtn(m_form);
    m_nav->SetDataSource(source);
    m_nav->SetBtnFunction(TDBNavToolBtn::nbNext);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void tst_DBCtrlGridScripts::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void tst_DBCtrlGridScripts::scriptMovesEditsAndShapesTheGrid()
{
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var K: Word;\n"
        "begin\n"
        "  WriteLn(Grid.PanelCount, Grid.PanelIndex, Grid.RowCount);\n"
        "  Grid.PanelIndex := 2; WriteLn(Grid.PanelIndex);\n"
        "  Grid.DoKey(gkHome); WriteLn(Grid.PanelIndex);\n"
        "  Grid.EditMode := True; WriteLn(Grid.EditMode); Grid.DoKey(gkCancel); WriteLn(Grid.EditMode);\n"
        "  K := 40; Grid.KeyDown(K, []); WriteLn(K, Grid.PanelIndex);\n"
        "  K := 65; Grid.KeyDown(K, []); WriteLn(K);\n"
        "  Grid.Orientation := goHorizontal; Grid.PanelBorder := gbNone; Grid.ShowFocus := False;\n"
        "  Grid.RowCount := 2; Grid.PanelHeight := 30; Grid.SelectedColor := clYellow;\n"
        "  WriteLn(Grid.PanelCount, Grid.Height);\n"
        "  Grid.SetBounds(5, 6, 300, 90); WriteLn(Grid.Left, Grid.PanelHeight);\n"
        "end."),
        {{"Grid", "TDBCtrlGrid", m_grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The values run together: 303 is three panels, index 0 and three rows. Key 40 is used up, so
    // K returns as 0 with the index at 1, while the unused 65 comes back unchanged. 260 is two
    // panels and a height of 2 * 30; 545 is Left 5 and a panel height of 90 / 2.
    QCOMPARE(r.output, QStringLiteral("303\n2\n0\nTRUE\nFALSE\n01\n65\n260\n545\n"));
    QCOMPARE(m_grid->Orientation(), TDBCtrlGrid::goHorizontal);
    QCOMPARE(m_grid->PanelBorder(), TDBCtrlGrid::gbNone);
    QVERIFY(!m_grid->ShowFocus());
    // Index 1 is the second record, and reshaping the grid has not moved the cursor.
    QCOMPARE(m_data->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
}

void tst_DBCtrlGridScripts::handlersRunForPanelsAndNavigatorActions()
{
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "var Stop: Boolean;\n"
        "procedure Painted(DBCtrlGrid: TDBCtrlGrid; Index: Integer);\n"
        "begin if Index = 1 then WriteLn('画', DBCtrlGrid.PanelCount); end;\n"
        "procedure Before(var Operate: Boolean; Sender: TObject);\n"
        "begin WriteLn('前'); Operate := not Stop; end;\n"
        "procedure After(Sender: TObject); begin WriteLn('后', Grid.PanelIndex); Stop := True; end;\n"
        "begin\n"
        "  Grid.OnPaintPanel := @Painted; Nav.BeforeAction := @Before; Nav.AfterAction := @After;\n"
        "end."),
        {{"Grid", "TDBCtrlGrid", m_grid}, {"Nav", "TDBNavToolBtn", m_nav}});
    QVERIFY2(r.ran, qPrintable(r.report));
    m_nav->Click();
    // Stop is True since the first After, so Before now refuses the move. After still runs, and
    // the record stays at id 2.
    m_nav->Click();
    QCOMPARE(m_data->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    // Paints at once, without waiting for the event loop, so the handler's line is there for the
    // check below. Of the three panels, only index 1 writes.
    m_grid->repaint();
    QCOMPARE(script.output(), QStringLiteral("前\n后1\n前\n后1\n画3\n"));
}

void tst_DBCtrlGridScripts::readOnlyGridMembersRefuseAssignment()
{
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin Grid.PanelCount := 2; end."),
                                           {{"Grid", "TDBCtrlGrid", m_grid}});
    // The assignment is refused while compiling, so the script never starts.
    QVERIFY(!r.compiled);
    QVERIFY2(r.report.contains(QLatin1String("Property 'PanelCount' is read only")), qPrintable(r.report));
}

QTEST_MAIN(tst_DBCtrlGridScripts)
#include "tst_DBCtrlGridScripts.moc"
