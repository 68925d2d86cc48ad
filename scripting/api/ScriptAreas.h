#pragma once

#include <span>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
}

// The binding areas of the script API in their fixed orders. The compile side runs Add (the
// class tree) first and Type second, because every later declaration names classes and types
// that must be known at that moment; on the run side only the order between two areas that bind
// the same name on the same class matters (the later one wins).
namespace qiv::scripting {

using CompImportFn = void (*)(pascal::ApiBuilder &);
using ExecImportFn = void (*)(TIFPSRuntimeClassImporter &);

// An area whose entry is null is not built yet: its place in the order is kept, and it declares
// or binds nothing. A new area fills its entry here and adds its file under bindings/.
struct CompileSideEntry {
    const char *area;
    CompImportFn entry;
};
struct RunSideEntry {
    const char *area;
    ExecImportFn entry;
};

std::span<const CompileSideEntry> compileSideEntries(); // the 28 CompImport<Area> entries
std::span<const RunSideEntry> runSideEntries();         // the 26 ExecImport<Area> entries

} // namespace qiv::scripting
