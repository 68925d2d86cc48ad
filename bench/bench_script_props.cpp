// Reading a control's published property from a script against reading it from C++ through the
// meta-object system: 1,000,000 reads of Edit1.Text each way in the same run. The script's read
// goes through the whole road a form's script takes (the TEdit declaration, the published
// property fallback, the conversion to the script's GB18030 string); it may take at most 3.1 times
// the C++ reads (measured 2.5 times: the bound sits a quarter above).

#include "PeerComparison.h"

#include "scripting/api/FullScriptApi.h"

#include "platform/widgets/std/TStdCtrls.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Codec.h"
#include "platform/vcl/PublishedProperties.h"

#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

constexpr int kReads = 1000000;
constexpr double kBound = 3.1;

void fail(const char *what)
{
    std::fprintf(stderr, "bench_script_props: %s\n", what);
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>();
    TEdit edit;
    edit.setText(QStringLiteral("商品编号"));

    const qiv::scripting::FullScriptApi &full = qiv::scripting::fullScriptApi();
    TIFPSPascalCompiler comp(full.api);
    comp.OnUses = [](TIFPSPascalCompiler &c) { c.DeclareVariable("Edit1", "TEdit"); };
    const QByteArray source = "var i, n: Integer; s: string;\n"
                              "begin\n"
                              "  for i := 1 to " + QByteArray::number(kReads) + " do begin s := Edit1.Text; n := n + Length(s); end;\n"
                              "end.";
    if (!comp.Compile(source))
        fail(qPrintable(comp.MsgToString(0)));
    TIFPSExec exec;
    if (!exec.LoadProgram(comp.GetOutput(), full.importer))
        fail(qPrintable(exec.ExceptionText()));
    exec.SetVarToInstance("EDIT1", &edit);

    qsizetype sink = 0;
    qiv::bench::PeerComparison comparison("C++ reads through the meta-object system", 5);
    comparison.add(
        "read_Edit1_Text_1000000", [&] {
            if (!exec.RunScript())
                fail(qPrintable(exec.ExceptionText()));
        },
        [&] {
            for (int i = 0; i < kReads; ++i)
                sink += edit.property("Text").toString().size();
        },
        kBound);
    const int rc = comparison.run(argc, argv);
    std::printf("(%lld characters read from C++)\n", static_cast<long long>(sink));
    return rc;
}
