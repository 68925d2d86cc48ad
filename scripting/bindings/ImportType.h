#pragma once

#include <QtCore/QtGlobal>

#include <span>

namespace qiv::pascal {
class ApiBuilder;
}

namespace qiv::scripting {

struct ConstantDecl {
    const char *name;
    const char *type;
    qint64 value; // kept to the width of its type when declared
};

struct TypeDecl {
    enum Kind { Text, Copy };
    const char *name;
    const char *text; // the type text, or for a copy the name of the type copied
    Kind kind = Text;
};

// The 104 constants, then the 419 type declarations (386 names; a later declaration of a name
// is inert), in their order of declaration.
std::span<const ConstantDecl> apiConstants();
std::span<const TypeDecl> apiTypes();

} // namespace qiv::scripting

// The second compile-side entry: the constants and types every later area names.
void CompImportType(qiv::pascal::ApiBuilder &x);
