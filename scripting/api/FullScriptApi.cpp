#include "scripting/api/FullScriptApi.h"

#include "scripting/rtl/AppFunctions.h"
#include "scripting/rtl/RtlFunctions.h"
#include "scripting/api/ScriptAreas.h"

#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/StdLib.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

namespace qiv::scripting {

namespace {

// A property whose run side reads but does not write is read only for the compiler, so that an
// assignment to it is refused where it is written instead of stopping the script when it loads.
void readOnlyWithoutWriter(pascal::ScriptApi &api, const TIFPSRuntimeClassImporter &importer)
{
    for (const pascal::ClassDecl &c : api.classes()) {
        pascal::ClassDecl *cls = api.mutableClass(c.key);
        for (pascal::MemberDecl &m : cls->members) {
            if (m.kind != pascal::MemberKind::Property || m.access != 0 || m.owner != cls)
                continue;
            pascal::MemberImport use{pascal::ImportKind::Read, cls, &m};
            if (!importer.resolve(use))
                continue;
            use.kind = pascal::ImportKind::Write;
            if (!importer.resolve(use))
                m.access = 1;
        }
    }
}

FullScriptApi build()
{
    auto api = std::make_shared<pascal::ScriptApi>();
    auto importer = std::make_shared<TIFPSRuntimeClassImporter>();
    // The engine's standard API below ours: the tree's TObject and Exception find the engine's
    // classes, and a library routine named like an engine routine stays unreachable.
    std::shared_ptr<const pascal::ScriptApi> engine(&pascal::StdLib::api(), [](const pascal::ScriptApi *) {});
    {
        pascal::ApiBuilder x(engine, api);
        for (const CompileSideEntry &e : compileSideEntries())
            if (e.entry)
                e.entry(x);
        // The function libraries come after every area: the run-time library first, then the
        // application library, so a name both declare reaches the run-time library's routine.
        RegisterRtlFunctions(x);
        RegisterAppFunctions(x);
    }
    for (const RunSideEntry &e : runSideEntries())
        if (e.entry)
            e.entry(*importer);
    readOnlyWithoutWriter(*api, *importer);
    return {std::move(api), std::move(importer)};
}

} // namespace

const FullScriptApi &fullScriptApi()
{
    static const FullScriptApi full = build();
    return full;
}

} // namespace qiv::scripting
