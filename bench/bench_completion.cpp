// The event editor's member list: the time from a "." typed after an object variable until the
// list is on the screen, in a 500-line script with Chinese comments that uses the whole script
// API, while the cell's form runs: the median of 50 keystrokes. Each keystroke compiles the whole
// script with every declaration of the API, as the list must reflect the script as it stands.
// The peer, in the same run, is the engine's ordinary compile and load of the same script (what
// starting an event costs): the ratio shows what the look-up adds to a compile. Bound: the ratio a
// quarter above what it measured. Exits non-zero when the bound is missed.
#include "bench/PeerComparison.h"
#include "core/ScriptHost.h"
#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"
#include "core/TEvent.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/PublishedProperties.h"
#include "scripting/editor/CompletionPopup.h"
#include "scripting/api/FullScriptApi.h"
#include "scripting/editor/TEventDesignForm.h"

#include <Qsci/qsciscintilla.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kRatioBound = 3.4; // measured 1.53-2.72
constexpr int kRuns = 50;

// The form a node runs: it does nothing, but while it lives the cell's form counts as running.
class BenchForm : public TDBTemplate
{
    Q_OBJECT
public:
    Q_INVOKABLE BenchForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell) {}
    void Execute() override {}
};

class BenchCell : public TCustomDBCell
{
public:
    BenchCell()
    {
        ONIMPORTUSERVAR = [](TIFPSPascalCompiler &c) {
            c.DeclareVariable("Form1", "TForm");
            c.DeclareVariable("Edit1", "TEdit");
            c.DeclareVariable("Memo1", "TMemo");
            c.DeclareVariable("Button1", "TButton");
        };
    }
    TDataSet *CreateDataset() override { return nullptr; }
    TDBTemplateClass GetFormClass() override { return TDBTemplateClass::of<BenchForm>(); }
};

// Routines that reach every corner of the API, each with a Chinese comment, then the main block
// whose line `Edit1` the "." is typed after. About 500 lines.
QString benchScript(int &dotLine)
{
    QStringList lines;
    lines << QStringLiteral("var") << QStringLiteral("  i, n: Integer;") << QStringLiteral("  s: string;")
          << QStringLiteral("  list: TStringList;") << QStringLiteral("  font: TFont;");
    for (int r = 0; r < 40; ++r) {
        lines << QStringLiteral("// 过程%1：设置编辑框、备注和按钮的属性，计算合计").arg(r)
              << QStringLiteral("procedure Step%1(k: Integer);").arg(r) << QStringLiteral("var")
              << QStringLiteral("  t: string;") << QStringLiteral("begin")
              << QStringLiteral("  t := IntToStr(k + %1); // 转成文字").arg(r)
              << QStringLiteral("  Edit1.Text := t + '号';") << QStringLiteral("  Memo1.Lines.Add('第' + t + '行');")
              << QStringLiteral("  Button1.Caption := UpperCase(t);") << QStringLiteral("  Form1.Caption := Copy(t, 1, 2);")
              << QStringLiteral("  if Length(t) > 3 then") << QStringLiteral("    Edit1.Left := Edit1.Left + 1;")
              << QStringLiteral("end;") << QString();
    }
    lines << QStringLiteral("begin") << QStringLiteral("  list := TStringList.Create;");
    for (int r = 0; r < 40; ++r)
        lines << QStringLiteral("  Step%1(i); // 调用第%1步").arg(r);
    lines << QStringLiteral("  { 中文注释：下面显示编辑框的属性 }");
    dotLine = int(lines.size());
    lines << QStringLiteral("  Edit1") << QStringLiteral("  list.Free;") << QStringLiteral("end.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>();
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    qiv::core::setScriptHost(host);

    int dotLine = 0;
    const QString script = benchScript(dotLine);
    BenchCell cell;
    {
        TEvent e(QStringLiteral("OnFormShow"));
        e.SetText(script);
        cell.UpdateEvent(e, QString());
    }
    std::unique_ptr<QWidget> runningForm(cell.RunForm(QStringLiteral("表单"), nullptr, false));
    std::unique_ptr<TEventDesignForm> form(
        qiv::scripting::CreateEventDesigner(&cell, nullptr, nullptr, QStringLiteral("OnFormShow")));
    form->resize(1000, 700);
    form->show();
    QTest::qWaitForWindowExposed(form.get());

    std::printf("script: %d lines\n", int(script.count(QLatin1Char('\n')) + 1));
    // The script as it compiles once the statement being typed is complete.
    QStringList finished = script.split(QLatin1Char('\n'));
    finished[dotLine] = QStringLiteral("  Edit1.Text := s;");
    const QString complete = finished.join(QLatin1Char('\n'));
    {
        TIFPS3CompExec check(host.api(), host.importer());
        check.OnCompile = [&](TIFPS3CompExec &, TIFPSPascalCompiler &c) { cell.ScriptCompile(c); };
        check.Script = QStringList{complete};
        if (!check.Compile()) {
            std::printf("the bench script does not compile: %s\n", qPrintable(check.CompilerErrorToStr(0)));
            return 2;
        }
    }
    if (!form->formRunning()) {
        std::printf("the cell's form does not run\n");
        return 2;
    }
    const int column = int(form->Editor->text(dotLine).trimmed().size()) + 2;
    std::vector<double> times;
    // The list waits a second after the "." by design; the work measured is what follows the wait.
    form->SynComTimer->setInterval(0);
    for (int run = 0; run < kRuns; ++run) {
        form->Editor->setText(script);
        form->Editor->setFocus();
        form->Editor->setCursorPosition(dotLine, column);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(form->Editor, Qt::Key_Period);
        while (!form->SynCom->isVisible())
            QApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        form->SynCom->hide();
    }
    std::sort(times.begin(), times.end());
    const double oursMs = times[times.size() / 2];
    if (form->SynCom->title().startsWith(QStringLiteral("无法"))) {
        std::printf("the member list did not resolve Edit1\n");
        return 2;
    }
    TIFPS3CompExec peer(host.api(), host.importer());
    peer.OnCompile = [&](TIFPS3CompExec &, TIFPSPascalCompiler &c) { cell.ScriptCompile(c); };
    peer.Script = QStringList{complete};
    const double peerMs = qiv::bench::medianWallMs(kRuns, [&] { peer.Compile(); });
    const double ratio = oursMs / std::max(peerMs, 1e-3);
    std::printf("\".\" to member list: median %.2f ms over %d\n", oursMs, kRuns);
    std::printf("peer, ordinary compile and load of the same script: median %.2f ms; ratio %.2f (bound %.2f)\n",
                peerMs, ratio, kRatioBound);
    form->close();
    return ratio <= kRatioBound ? 0 : 1;
}

#include "bench_completion.moc"
