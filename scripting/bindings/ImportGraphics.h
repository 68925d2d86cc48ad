#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
struct NativeCall;
}

// The Graphics area: the drawing objects (font, pen, brush, canvas).
namespace qiv::scripting {

std::span<const ClassDecls> graphicsDeclarations();
std::span<const ClassBindings> graphicsBindings();

// The read helper of a control's CANVAS: the canvas it draws on while it paints.
void readControlCanvas(pascal::NativeCall &c);

} // namespace qiv::scripting

// The fifth compile-side entry and the third run-side entry.
void CompImportGraphics(qiv::pascal::ApiBuilder &x);
void ExecImportGraphics(TIFPSRuntimeClassImporter &x);
