// Parses any bytes as an expression and as a statement program of the expression language, with
// the standard functions and a few variables of each type to name. Nothing is evaluated: running
// would call functions that reach files and databases.
#include "fuzz/FuzzSupport.h"

#include "expr/StdFunctions.h"
#include "expr/TVLExpression.h"
#include "expr/TVLInterpreter.h"
#include "expr/TVLObject.h"
#include "expr/TVLVariableList.h"
#include "platform/text/Exception.h"

namespace {

TVLVariableList &variables()
{
    static TVLVariableList list;
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    RegisterStdFunctions();
    variables().AddVariable("a", dtNumeric, ntInteger);
    variables().AddVariable("x", dtNumeric, ntDouble);
    variables().AddVariable("s", dtString, ntNone);
    variables().AddVariable("T", dtBoolean, ntNone);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = qiv::fuzz::bytesOf(data, size);
    try {
        TVLExpression expression(nullptr, &variables());
        expression.SetExpressionBuf(text);
    } catch (const Exception &) {
    }
    try {
        TVLInterpreter program;
        program.CompileBuf(text);
    } catch (const Exception &) {
    }
    return 0;
}
