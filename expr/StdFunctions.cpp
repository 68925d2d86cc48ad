/*
 * Expands the function table into one RegisterFunction call per row, joining a name and signature
 * to its class's creator.
 */
#include "expr/StdFunctions.h"

#include "expr/TVLIFunctionLibrary.h"

#include <QtCore/QStringView>

void RegisterStdFunctions()
{
#define QIV_STD_REGISTER(name, signature, Class, Effect) \
    RegisterFunction(QStringView(name).toString(), QStringView(signature).toString(), &createFunction<Class>, \
                     qiv::expr::FunctionEffect::Effect);
    QIV_STD_FUNCTIONS(QIV_STD_REGISTER)
#undef QIV_STD_REGISTER
}
