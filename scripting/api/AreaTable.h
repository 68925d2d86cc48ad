#pragma once

#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/NativeCall.h"

#include <initializer_list>
#include <span>

class TIFPSRuntimeClassImporter;
struct QMetaObject;

// The one convention by which a binding area declares and binds its classes: each area is two
// tables, written in the order the area registers them. The compile side of a class (what its
// Declare<Class> does) is a list of properties and a list of method headings, texts exactly as
// the API gives them; the run side of a class (its Register<Class>) is a list of bindings. The
// counts a test checks are counted from these tables, so a table is also the area's inventory.
namespace qiv::scripting {

// access: 0 read and write, 1 read only (the run side has no write helper), 2 write only.
struct PropertyDecl {
    const char *name;
    const char *typeList; // value type, then one type per index, separated by blanks
    int access = 0;
};

// Declare<Class>: one LookupClass, then the properties, then the method headings.
struct ClassDecls {
    const char *className;
    std::initializer_list<PropertyDecl> properties;
    std::initializer_list<const char *> headings;
};

// A type an area declares before its classes ("TComponentClass" = "TComponent").
struct AreaTypeDecl {
    const char *name;
    const char *text;
};

enum class BindKind : uint8_t {
    Constructor,
    Method,
    VirtualMethod,
    AbstractMethod, // implementingClass names the class whose table holds the slot
    VirtualConstructor,
    Property,      // fn reads, write writes; either may be absent
    EventProperty, // likewise, for a method-pointer property
};

// A constructor whose row gives no datum gets the class's meta-object as its datum: the native
// class that serves the script class, which a constructor makes when no stream names the script
// class (a base class such as TKsCustomEdit), so that the object made works as that class.
struct Binding {
    BindKind kind;
    const char *name;
    pascal::NativeFn fn;          // the code, or the read helper of a property
    pascal::NativeFn write = {};  // the write helper of a property
    const char *implementingClass = nullptr;
};

// Register<Class>: one AddRuntimeClass (with the native class's meta-object, whose published
// properties serve the declared properties that no helper binds), then the bindings.
struct ClassBindings {
    const char *className;
    const QMetaObject *meta;
    std::initializer_list<Binding> bindings;
};

// Compile side of an area: its own types first, then Declare<Class> for each class in order.
// A class the tree does not declare is skipped whole (the tree declares every class an area
// names, so this only guards a mistyped table). Headings and properties the compiler does not
// accept are dropped without a message, as the API requires.
void declareArea(pascal::ApiBuilder &x, std::span<const AreaTypeDecl> types, std::span<const ClassDecls> classes);
// Run side of an area: Register<Class> for each class in order.
void bindArea(TIFPSRuntimeClassImporter &x, std::span<const ClassBindings> classes);

// What an area's tables hold, as the area inventories count them.
struct CompileSideCount {
    int classes = 0;
    int headings = 0;
    int properties = 0;
};
struct RunSideCount {
    int classes = 0;
    int constructors = 0;
    int staticMethods = 0;
    int virtualMethods = 0;
    int propertyHelpers = 0;
    int other = 0; // virtual constructors, abstract methods and event properties
};
CompileSideCount countDeclarations(std::span<const ClassDecls> classes);
RunSideCount countBindings(std::span<const ClassBindings> classes);

} // namespace qiv::scripting
