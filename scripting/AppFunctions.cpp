#include "scripting/AppFunctions.h"

#include "scripting/RtlNatives_p.h"

#include "users/TfrmChoiceUser.h"

#include "platform/pascal/ApiBuilder.h"

namespace {

using qiv::pascal::NativeCall;

// The skin engine only carries a skin name that draws nothing, so the picker needs none.
void GetSendUser(NativeCall &c)
{
    qiv::scripting::rtl::setText(c.result(), ChooseUsers(nullptr, qiv::scripting::rtl::text(c.arg(1))));
}

struct AppRegistration
{
    const char *heading;
    qiv::pascal::NativeFnPtr fn;
};

const AppRegistration kApp[] = {
    {"function GetSendUser(ASkinEngine: TSeSkinEngine; UStr: String): String;", GetSendUser},
};

} // namespace

void RegisterAppFunctions(qiv::pascal::ApiBuilder &x)
{
    for (const AppRegistration &r : kApp)
        x.DeclareFunction({r.fn, nullptr}, r.heading);
}
