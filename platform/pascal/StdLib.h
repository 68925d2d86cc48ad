#pragma once

#include "platform/pascal/ScriptApi.h"

#include <QtCore/QString>

class TIFPSRuntimeClassImporter;

namespace qiv::pascal {

// The engine's own standard routines, types and constants: declared before any import, so a
// library routine of the same name declared later is never called.
class StdLib
{
public:
    static const ScriptApi &api();
    // The run side of the engine's own classes (TObject, Exception).
    static const TIFPSRuntimeClassImporter &importer();
    static bool ownsClass(const ClassDecl *cls);
    // VarArrayOf(const Values: array of Variant): Variant, for the library that declares it.
    static NativeFn variantArrayOf();
    // The standard API once it is built, null while it is being built.
    static const ScriptApi *built();
    static QString floatToStr(double v);
};

} // namespace qiv::pascal
