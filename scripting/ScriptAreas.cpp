/*
 * Lists the script API's binding areas in two fixed tables, one for the compile side and one for
 * the run side, and hands them out as read-only spans. A row pairs an area's name with the
 * function that declares or binds it, or with nullptr where the area is listed without one. Code
 * that walks a span must therefore test the entry before calling it. The order of the rows is the
 * order in which such a walk reaches the areas.
 */
#include "scripting/ScriptAreas.h"

#include "scripting/bindings/ImportAdd.h"
#include "scripting/bindings/ImportADODB.h"
#include "scripting/bindings/ImportClasses.h"
#include "scripting/bindings/ImportComCtrls.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportDb.h"
#include "scripting/bindings/ImportDBCtrls.h"
#include "scripting/bindings/ImportDBCtrlsAdd.h"
#include "scripting/bindings/ImportDBMan.h"
#include "scripting/bindings/ImportExtCtrls.h"
#include "scripting/bindings/ImportForms.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportGrids.h"
#include "scripting/bindings/ImportIniFiles.h"
#include "scripting/bindings/ImportOleCtnrs.h"
#include "scripting/bindings/ImportPages.h"
#include "scripting/bindings/ImportSkinCtrls.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/ImportStdCtrls.h"
#include "scripting/bindings/ImportType.h"

namespace qiv::scripting {

namespace {

// Eight of the 28 rows hold nullptr, so a walk that skips them calls 20 functions. The empty rows
// keep their area's name and place in the order, and they count towards the size asserted below.
const CompileSideEntry kCompileSide[] = {
    {"Add", CompImportAdd},
    {"Type", CompImportType},
    {"Std", CompImportStd},
    {"Classes", CompImportClasses},
    {"Graphics", CompImportGraphics},
    {"Controls", CompImportControls},
    {"StdCtrls", CompImportStdCtrls},
    {"ExtCtrls", CompImportExtCtrls},
    {"Forms", CompImportForms},
    {"Dialogs", nullptr},
    {"CheckLst", nullptr},
    {"Db", CompImportDb},
    {"ADODB", CompImportADODB},
    {"DBTables", nullptr},
    {"Menus", nullptr},
    {"DBCtrls", CompImportDBCtrls},
    {"Grids", CompImportGrids},
    {"AppEvnts", nullptr},
    {"ComCtrls", CompImportComCtrls},
    {"DBClient", nullptr},
    {"SkinCtrls", CompImportSkinCtrls},
    {"ImgList", nullptr},
    {"Buttons", nullptr},
    {"OleCtnrs", CompImportOleCtnrs},
    {"DBCtrlsAdd", CompImportDBCtrlsAdd},
    {"Pages", CompImportPages},
    {"IniFiles", CompImportIniFiles},
    {"DBMan", CompImportDBMan},
};

// Add and Type have rows on the compile side only, which is why this table has 26 rows and not 28.
// The order differs too: OleCtnrs comes after IniFiles here but before DBCtrlsAdd above, so rows
// must be matched by name and not by index.
const RunSideEntry kRunSide[] = {
    {"Std", ExecImportStd},
    {"Classes", ExecImportClasses},
    {"Graphics", ExecImportGraphics},
    {"Controls", ExecImportControls},
    {"StdCtrls", ExecImportStdCtrls},
    {"ExtCtrls", ExecImportExtCtrls},
    {"Forms", ExecImportForms},
    {"Dialogs", nullptr},
    {"CheckLst", nullptr},
    {"Db", ExecImportDb},
    {"ADODB", ExecImportADODB},
    {"DBTables", nullptr},
    {"Menus", nullptr},
    {"DBCtrls", ExecImportDBCtrls},
    {"Grids", ExecImportGrids},
    {"AppEvnts", nullptr},
    {"ComCtrls", ExecImportComCtrls},
    {"DBClient", nullptr},
    {"SkinCtrls", ExecImportSkinCtrls},
    {"ImgList", nullptr},
    {"Buttons", nullptr},
    {"DBCtrlsAdd", ExecImportDBCtrlsAdd},
    {"Pages", ExecImportPages},
    {"IniFiles", ExecImportIniFiles},
    {"OleCtnrs", ExecImportOleCtnrs},
    {"DBMan", ExecImportDBMan},
};

// Adding or removing a row stops the build until the number here is changed as well. Only the
// lengths are checked: a swapped row or a nullptr entry passes.
static_assert(std::size(kCompileSide) == 28 && std::size(kRunSide) == 26);

} // namespace

std::span<const CompileSideEntry> compileSideEntries() { return kCompileSide; }
std::span<const RunSideEntry> runSideEntries() { return kRunSide; }

} // namespace qiv::scripting
