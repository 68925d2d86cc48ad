/*
 * Turns the tables of a binding area into calls on the script compiler's ApiBuilder and on the
 * run-time class importer, and counts what the same tables hold. Declaring and binding are
 * separate passes over separate tables, and nothing here compares the two. The counts read the
 * tables alone, so they need neither a builder nor an importer.
 */
#include "scripting/api/AreaTable.h"

#include "platform/pascal/TIFPSRuntimeClassImporter.h"

namespace qiv::scripting {

void declareArea(pascal::ApiBuilder &x, std::span<const AreaTypeDecl> types, std::span<const ClassDecls> classes)
{
    // Types go first so that the property types and method headings below can name them.
    for (const AreaTypeDecl &t : types)
        x.DeclareType(t.name, t.text);
    for (const ClassDecls &c : classes) {
        const pascal::ClassDecl *cls = x.LookupClass(c.className);
        if (!cls)
            continue;
        for (const PropertyDecl &p : c.properties)
            x.DeclareProperty(cls, p.name, p.typeList, p.access);
        for (const char *heading : c.headings)
            x.DeclareMethod(cls, heading);
    }
}

void bindArea(TIFPSRuntimeClassImporter &x, std::span<const ClassBindings> classes)
{
    for (const ClassBindings &c : classes) {
        TIFPSRuntimeClass *rc = x.AddRuntimeClass(c.className, c.meta);
        for (const Binding &b : c.bindings) {
            switch (b.kind) {
            case BindKind::Constructor:
                // A row with its own datum is bound unchanged. Otherwise the function is paired
                // with the class's meta-object; VirtualConstructor rows get no such default.
                rc->BindConstructor(b.fn.data ? b.fn : pascal::NativeFn{b.fn.fn, c.meta}, b.name);
                break;
            case BindKind::Method: rc->BindMethod(b.fn, b.name); break;
            case BindKind::VirtualMethod: rc->BindVirtualMethod(b.fn, b.name); break;
            case BindKind::AbstractMethod: rc->BindAbstractMethod(b.implementingClass, b.fn, b.name); break;
            case BindKind::VirtualConstructor: rc->BindVirtualConstructor(b.fn, b.name); break;
            // A read-only property passes the empty NativeFn that write defaults to.
            case BindKind::Property: rc->BindPropertyHelpers(b.fn, b.write, b.name); break;
            case BindKind::EventProperty: rc->BindEventPropertyHelpers(b.fn, b.write, b.name); break;
            }
        }
    }
}

// Counts rows, not successful declarations: a class that declareArea skips because LookupClass
// finds nothing still adds its headings and properties here.
CompileSideCount countDeclarations(std::span<const ClassDecls> classes)
{
    CompileSideCount n;
    for (const ClassDecls &c : classes) {
        ++n.classes;
        n.headings += int(c.headings.size());
        n.properties += int(c.properties.size());
    }
    return n;
}

RunSideCount countBindings(std::span<const ClassBindings> classes)
{
    RunSideCount n;
    for (const ClassBindings &c : classes) {
        ++n.classes;
        for (const Binding &b : c.bindings) {
            // The switch has no default, like the one in bindArea, so a new BindKind needs a case
            // in both or its rows are neither bound nor counted. One Constructor, two Method and
            // one EventProperty row give constructors 1, staticMethods 2 and other 1.
            switch (b.kind) {
            case BindKind::Constructor: ++n.constructors; break;
            case BindKind::Method: ++n.staticMethods; break;
            case BindKind::VirtualMethod: ++n.virtualMethods; break;
            case BindKind::Property: ++n.propertyHelpers; break;
            case BindKind::AbstractMethod:
            case BindKind::VirtualConstructor:
            case BindKind::EventProperty: ++n.other; break;
            }
        }
    }
    return n;
}

} // namespace qiv::scripting
