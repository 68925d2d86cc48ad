#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/FullScriptApi.h"
#include "scripting/editor/ScriptValueText.h"
#include "scripting/editor/Tdebugoutput.h"
#include "scripting/editor/Teditor.h"

#include "controls/ControlClasses.h"

#include "core/GlobalState.h"
#include "core/ScriptHost.h"
#include "core/TCustomDBCell.h"
#include "core/TEvent.h"

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/ui/ScriptedAnswers.h"

#include <Qsci/qsciscintilla.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

#include <functional>

namespace {

class DebugCell : public TCustomDBCell
{
public:
    TDataSet *CreateDataset() override { return nullptr; }
};

void setVar(qiv::pascal::NativeCall &c)
{
    SetVarItem(qiv::text::fromAnsi(qiv::pascal::toBytes(c.arg(0))), qiv::text::fromAnsi(qiv::pascal::toBytes(c.arg(1))));
}

void define(TCustomDBCell &cell, const QString &name, const QString &text, const QString &breakPoints = QString())
{
    TEvent e(name);
    e.SetText(text);
    e.SetBreakPoints(breakPoints);
    cell.UpdateEvent(e, QString());
}

// Runs f at the next pause of the debugger's script.
void whenPaused(std::function<void()> f)
{
    QTimer::singleShot(10, [f = std::move(f)] {
        TIFPS3DebugCompExec *engine = Teditor::instance()->engine();
        if (engine && engine->Paused())
            f();
        else
            whenPaused(f);
    });
}

const QString kSteps = QStringLiteral("var i: Integer;\n"   // 1
                                      "procedure Add2;\n"   // 2
                                      "begin\n"             // 3
                                      "  i := i + 2;\n"     // 4
                                      "end;\n"              // 5
                                      "begin\n"             // 6
                                      "  i := 40;\n"        // 7
                                      "  Add2;\n"           // 8
                                      "  SetVar('ran', 'yes');\n" // 9
                                      "end.");              // 10

} // namespace

class tst_Teditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pausesStepsAndShowsAGlobal();
    void runtimeErrorShowsItsLine();
    void closingWithoutRunningSkipsTheEvent();
    void valuesReadAsTheDebuggerShowsThem_data();
    void decompileListsTheByteCodeUntilTheWindowCloses();
    void objectPathsReachScriptOnlyProperties_data();
    void objectPathsReachScriptOnlyProperties();
    void newFileAsksBeforeDroppingChanges_data();
    void newFileAsksBeforeDroppingChanges();
    void savedFileLoadsBackWithChineseText();
    void valuesReadAsTheDebuggerShowsThem();

private:
    std::unique_ptr<DebugCell> m_cell;
};

void tst_Teditor::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    host.registerAppFunctions = [](TCustomDBCell &, TIFPSPascalCompiler &c) {
        c.DeclareFunction({setVar, nullptr}, "procedure SetVar(Name, Value: string);");
    };
    host.debugEvent = qiv::scripting::debugEventInWindow;
    qiv::core::setScriptHost(host);
}

void tst_Teditor::cleanupTestCase()
{
    delete Teditor::instance();
    qiv::core::setScriptHost({});
}

void tst_Teditor::init()
{
    appUser().IsAdmin = true;
    m_cell = std::make_unique<DebugCell>();
}

void tst_Teditor::cleanup()
{
    appUser().IsAdmin = false;
    m_cell.reset();
    FreeVarItems();
}

void tst_Teditor::pausesStepsAndShowsAGlobal()
{
    define(*m_cell, QStringLiteral("OnFormShow"), kSteps, QStringLiteral("|8"));
    QList<int> lines;
    QStringList watched;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        QVERIFY(w->isVisible());
        QCOMPARE(w->ed->text(), kSteps);
        w->watches->addItem(QStringLiteral("i"));
        w->watches->addItem(QStringLiteral("x:old"));
        whenPaused([&] {
            lines << w->executionLine();
            watched << w->watches->item(0)->text() << w->watches->item(1)->text();
            whenPaused([&] {
                lines << w->executionLine();
                whenPaused([&] {
                    lines << w->executionLine();
                    w->RefreshWatches();
                    watched << w->watches->item(0)->text();
                    w->Run();
                });
                w->StepOver();
            });
            w->StepInto();
        });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QVERIFY(!Teditor::instance()->isVisible());
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), 8);
    QCOMPARE(lines.at(1), 4);
    QVERIFY2(lines.at(2) == 5 || lines.at(2) == 9, qPrintable(QString::number(lines.at(2))));
    QCOMPARE(watched, (QStringList{QStringLiteral("i:40"), QStringLiteral("x:无效的值"), QStringLiteral("i:42")}));
    QCOMPARE(GetVarItem(QStringLiteral("ran")).toString(), QStringLiteral("yes"));
    QCOMPARE(Teditor::instance()->messages->item(Teditor::instance()->messages->count() - 1)->text(),
             QStringLiteral("Succesfully Execute"));
}

void tst_Teditor::runtimeErrorShowsItsLine()
{
    define(*m_cell, QStringLiteral("OnFormShow"),
           QStringLiteral("var a: Integer;\nbegin\n  a := 0;\n  a := 1 div a;\nend."), QStringLiteral("|3"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("debugger.runtimeError"), qiv::ui::IDOK);
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        whenPaused([w] { w->Run(); });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QTRY_VERIFY(!Teditor::instance()->isVisible());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.runtimeError")});
    const QString line = answers.asked().first().text;
    QVERIFY2(line.startsWith(QLatin1String("Runtime Error: ")), qPrintable(line));
    QVERIFY2(line.contains(QLatin1String(" at [4:")), qPrintable(line));
    QVERIFY(line.contains(QLatin1String("] bytecode pos:")));
}

void tst_Teditor::closingWithoutRunningSkipsTheEvent()
{
    define(*m_cell, QStringLiteral("OnFormShow"), QStringLiteral("begin\n  SetVar('ran', 'yes');\nend."),
           QStringLiteral("|2"));
    define(*m_cell, QStringLiteral("Other"), QStringLiteral("begin SetVar('other', 'yes'); end."));
    QTimer::singleShot(0, [&] {
        // While the event waits, no other event of its cell starts.
        m_cell->ExecuteEvent(QStringLiteral("Other"));
        Teditor::instance()->close();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QCOMPARE(GetVarItem(QStringLiteral("ran")).toString(), QString());
    QCOMPARE(GetVarItem(QStringLiteral("other")).toString(), QString());
    // Once the window is closed the cell runs its events again.
    m_cell->ExecuteEvent(QStringLiteral("Other"));
    QCOMPARE(GetVarItem(QStringLiteral("other")).toString(), QStringLiteral("yes"));
}

void tst_Teditor::valuesReadAsTheDebuggerShowsThem_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer") << "i: Integer" << "i := -42" << "-42";
    QTest::newRow("string with quote and line break") << "s: string" << "s := 'ab''' + #13#10" << "'ab'''#13#10";
    QTest::newRow("empty string") << "s: string" << "s := ''" << "''";
    QTest::newRow("Chinese string") << "s: string" << "s := '中文'" << "'中文'";
    QTest::newRow("real") << "r: Double" << "r := 1.5" << " 1.50000000000000E+0000";
    QTest::newRow("negative real") << "r: Double" << "r := -0.015" << "-1.50000000000000E-0002";
    QTest::newRow("nil object") << "o: TObject" << "o := nil" << "nil";
    QTest::newRow("character") << "c: Char" << "c := 'x'" << "'x'";
}

void tst_Teditor::valuesReadAsTheDebuggerShowsThem()
{
    QFETCH(QString, declaration);
    QFETCH(QString, assignment);
    QFETCH(QString, shown);
    TIFPS3DebugCompExec engine(qiv::scripting::fullScriptApi().api, qiv::scripting::fullScriptApi().importer);
    engine.Script = QStringList{QStringLiteral("var ") + declaration + QStringLiteral(";\nbegin\n  ") + assignment
                                + QStringLiteral(";\nend.")};
    QVERIFY(engine.Compile());
    QVERIFY(engine.Execute());
    const qiv::pascal::Slot *slot = engine.Exec().GlobalSlot(0);
    QVERIFY(slot);
    const QString text = qiv::scripting::FormatScriptValue(*slot, engine.Exec().GlobalType(0), QString());
    QCOMPARE(text, shown);
    QCOMPARE(text.size() == 23, declaration.startsWith(QLatin1Char('r')));
}


void tst_Teditor::decompileListsTheByteCodeUntilTheWindowCloses()
{
    define(*m_cell, QStringLiteral("OnFormShow"),
           QStringLiteral("var a: Integer;\nbegin\n  a := 41;\n  a := a + 1;\nend."), QStringLiteral("|3"));
    QString listing;
    bool onTop = false;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        w->Decompile();
        QVERIFY(w->debugOutput());
        QVERIFY(w->debugOutput()->isVisible());
        QCOMPARE(w->debugOutput()->windowTitle(), QStringLiteral("Debug Output"));
        onTop = w->debugOutput()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        listing = w->debugOutput()->output->toPlainText();
        // A script that does not compile leaves the last listing as it was.
        w->ed->setText(QStringLiteral("begin a := ; end."));
        w->Decompile();
        QCOMPARE(w->debugOutput()->output->toPlainText(), listing);
        w->close();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QVERIFY(onTop);
    // The listing shows the constant and the routine's instructions with their source lines.
    QVERIFY2(listing.contains(QLatin1String("41")), qPrintable(listing));
    QVERIFY2(listing.contains(QLatin1String("4:")), qPrintable(listing));
    QVERIFY(!Teditor::instance()->debugOutput());
}

void tst_Teditor::newFileAsksBeforeDroppingChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("written");
    QTest::newRow("cancel keeps the text") << int(qiv::ui::IDCANCEL) << false << false;
    QTest::newRow("no drops it") << int(qiv::ui::IDNO) << true << false;
    QTest::newRow("yes saves it first") << int(qiv::ui::IDYES) << true << true;
}

void tst_Teditor::newFileAsksBeforeDroppingChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ifps3"));
    Teditor w;
    {
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("debugger.openFailed"), qiv::ui::IDOK);
        w.ed->setText(QStringLiteral("begin end."));
        // Nothing there yet: said, and the text stays.
        QVERIFY(!w.LoadFile(file));
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.openFailed")});
        QCOMPARE(w.ed->text(), QStringLiteral("begin end."));
    }
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    QVERIFY(w.LoadFile(file));
    w.ed->setText(QStringLiteral("begin x; end."));
    w.ed->setModified(true);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("debugger.saveFirst"), answer);
    w.NewFile();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.saveFirst")});
    QCOMPARE(w.ed->text() == QStringLiteral("Program test;\nbegin\nend."), replaced);
    QCOMPARE(w.fileName().isEmpty(), replaced);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll() == QByteArray("begin x; end."), written);
    // An unmodified text is replaced without a question.
    if (replaced) {
        w.NewFile();
        QCOMPARE(answers.askedContexts().size(), 1);
    }
}

void tst_Teditor::savedFileLoadsBackWithChineseText()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("脚本.ifps3"));
    const QString text = QStringLiteral("begin\n  ShowMessage('保存成功');\nend.");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    Teditor w;
    QVERIFY(w.LoadFile(file));
    w.ed->setText(text);
    w.SaveFile();
    QVERIFY(!w.ed->isModified());
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Script files are written in the program's ANSI code page, as the other script tools read them.
    QCOMPARE(raw.readAll(), qiv::text::toAnsi(text));
    Teditor other;
    QVERIFY(other.LoadFile(file));
    QCOMPARE(other.ed->text(), text);
}

void tst_Teditor::objectPathsReachScriptOnlyProperties_data()
{
    QTest::addColumn<QString>("watch");
    QTest::addColumn<QString>("shown");
    QTest::newRow("published") << "e.Tag" << "7";
    QTest::newRow("script-only integer") << "p.ComponentCount" << "1";
    QTest::newRow("script-only object") << "e.Owner" << "TComboBox";
    QTest::newRow("through a script-only object") << "e.Owner.ComponentCount" << "1";
    QTest::newRow("script-only, any case") << "p.componentcount" << "1";
    QTest::newRow("unknown") << "p.NoSuchThing" << "无效的值";
}

void tst_Teditor::objectPathsReachScriptOnlyProperties()
{
    QFETCH(QString, watch);
    QFETCH(QString, shown);
    define(*m_cell, QStringLiteral("OnFormShow"),
           QStringLiteral("var p: TComboBox; e: TEdit;\nbegin\n  p := TComboBox.Create(nil);\n  e := TEdit.Create(p);\n"
                          "  e.Tag := 7;\n  p.Free;\nend."),
           QStringLiteral("|6"));
    QString withEngine;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        whenPaused([&, w] {
            withEngine = w->WatchValue(watch);
            w->Run();
        });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QCOMPARE(withEngine, shown);
}

QTEST_MAIN(tst_Teditor)
#include "tst_Teditor.moc"
