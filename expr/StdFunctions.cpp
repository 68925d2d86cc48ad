#include "expr/StdFunctions.h"

#include "expr/Conversions.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/text/Codec.h"

#include <QtCore/QStringView>

#include <array>

namespace qiv::expr {

namespace {

std::array<StdFunctionBody, size_t(StdBody::Count)> &bodies()
{
    static std::array<StdFunctionBody, size_t(StdBody::Count)> table;
    return table;
}

QVariant runBody(StdBody body, TVLIFunction &call)
{
    const StdFunctionBody &function = bodies()[size_t(body)];
    if (!function)
        VLStdError(QStringLiteral("函数 %1 尚未提供"), call.name());
    return function(call);
}

} // namespace

StdLibraryState &stdLibraryState()
{
    static StdLibraryState state;
    return state;
}

void setStdFunctionBody(StdBody body, StdFunctionBody function)
{
    bodies()[size_t(body)] = std::move(function);
}

} // namespace qiv::expr

void RegisterStdFunctions()
{
#define QIV_STD_REGISTER(name, signature, Class) \
    RegisterFunction(QStringView(name).toString(), QStringView(signature).toString(), &createFunction<Class>);
    QIV_STD_FUNCTIONS(QIV_STD_REGISTER)
#undef QIV_STD_REGISTER
}

// The deferred classes hand the call to their body and read its value in their own type.
#define QIV_STD_DEFER_String(Class) \
    QByteArray Class::GetAsString() { return qiv::expr::variantToText(qiv::expr::runBody(qiv::expr::StdBody::Class, *this)); }
#define QIV_STD_DEFER_Numeric(Class) \
    double Class::GetAsFloat() { return qiv::expr::variantToFloat(qiv::expr::runBody(qiv::expr::StdBody::Class, *this)); }
#define QIV_STD_DEFER_Boolean(Class) \
    bool Class::GetAsBoolean() { return qiv::expr::variantToBoolean(qiv::expr::runBody(qiv::expr::StdBody::Class, *this)); }
#define QIV_STD_DEFER_Unknown(Class) \
    QVariant Class::GetAsVariant() { return qiv::expr::runBody(qiv::expr::StdBody::Class, *this); }
#define QIV_STD_DEFER_NoReturn(Class) \
    void Class::Execute() { qiv::expr::runBody(qiv::expr::StdBody::Class, *this); }
#define QIV_STD_DEFER(Class, Kind) QIV_STD_DEFER_##Kind(Class)
QIV_STD_DEFERRED_CLASSES(QIV_STD_DEFER)
#undef QIV_STD_DEFER
