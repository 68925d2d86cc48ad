// Opens the event editor over a cell whose form runs, on the display the session has, for looking
// at it and driving it by hand (not a test): scripting_eventeditor_look [debug]
// The cell's event "OnFormShow" holds a short script with Chinese comments; the caret stands after
// "Edit1" on its last statement line, so a "." typed there opens the member list. With "debug" the
// event runs instead, as an administrator's would: it waits in the debugger window (F9 runs it and
// pauses at its breakpoint on line 7).

#include "scripting/api/FullScriptApi.h"
#include "scripting/editor/TEventDesignForm.h"
#include "scripting/editor/Teditor.h"

#include "core/GlobalState.h"
#include "core/ScriptHost.h"
#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"
#include "core/TEvent.h"

#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/PublishedProperties.h"

#include <Qsci/qsciscintilla.h>

#include <QtWidgets/QApplication>

namespace {

class LookForm : public TDBTemplate
{
    Q_OBJECT
public:
    Q_INVOKABLE LookForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell) {}
    void Execute() override {}
};

class LookCell : public TCustomDBCell
{
public:
    LookCell()
    {
        ONIMPORTUSERVAR = [](TIFPSPascalCompiler &c) {
            c.DeclareVariable("Form1", "TForm");
            c.DeclareVariable("Edit1", "TEdit");
            c.DeclareVariable("Button1", "TButton");
        };
        ONGETEVENTNAMES = [](QStringList &names) {
            names << QStringLiteral("Button1.OnClick") << QStringLiteral("Edit1.OnChange")
                  << QStringLiteral("MainTable.BeforePost") << QStringLiteral("金额#OnEditorClick");
        };
    }
    TDataSet *CreateDataset() override { return nullptr; }
    TDBTemplateClass GetFormClass() override { return TDBTemplateClass::of<LookForm>(); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>();
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    host.debugEvent = qiv::scripting::debugEventInWindow;
    qiv::core::setScriptHost(host);
    const bool debug = argc > 1 && QByteArray(argv[1]) == "debug";

    LookCell cell;
    TEvent e(QStringLiteral("OnFormShow"));
    e.SetText(QStringLiteral("// 窗体显示时：设置标题和编辑框\n"
                             "var\n"
                             "  n: Integer;\n"
                             "begin\n"
                             "  n := 3; // 初始行数\n"
                             "  Form1.Caption := '客户资料录入';\n"
                             "  { 下面设置编辑框的属性 }\n"
                             "  Edit1.Text := IntToStr(n);\n"
                             "  Edit1\n"
                             "end."));
    e.SetBreakPoints(QStringLiteral("|5"));
    cell.UpdateEvent(e, QString());
    std::unique_ptr<QWidget> running(cell.RunForm(QStringLiteral("客户资料"), nullptr, false));
    if (debug) {
        appUser().IsAdmin = true;
        TEvent run(QStringLiteral("OnFormShow"));
        run.SetText(QStringLiteral("// 合计：从一加到十\n"
                                   "var\n"
                                   "  i, total: Integer;\n"
                                   "begin\n"
                                   "  total := 0; // 先清零\n"
                                   "  for i := 1 to 10 do\n"
                                   "    total := total + i;\n"
                                   "  Form1.Caption := '合计' + IntToStr(total);\n"
                                   "end."));
        run.SetBreakPoints(QStringLiteral("|7"));
        cell.UpdateEvent(run, QString());
        cell.ExecuteEvent(QStringLiteral("OnFormShow"));
        return 0;
    }
    std::unique_ptr<TEventDesignForm> form(
        qiv::scripting::CreateEventDesigner(&cell, nullptr, nullptr, QStringLiteral("OnFormShow")));
    form->resize(1000, 640);
    form->show();
    form->Editor->setFocus();
    form->Editor->setCursorPosition(8, 7);
    return QApplication::exec();
}

#include "main.moc"
