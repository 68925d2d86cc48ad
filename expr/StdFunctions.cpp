#include "expr/StdFunctions.h"

#include "expr/TVLIFunctionLibrary.h"

#include <QtCore/QStringView>

void RegisterStdFunctions()
{
#define QIV_STD_REGISTER(name, signature, Class) \
    RegisterFunction(QStringView(name).toString(), QStringView(signature).toString(), &createFunction<Class>);
    QIV_STD_FUNCTIONS(QIV_STD_REGISTER)
#undef QIV_STD_REGISTER
}
