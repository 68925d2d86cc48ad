/*
 * Lists the binding areas from which the script API is built, pairing each area's name with its
 * compile-side or run-side function. The build in FullScriptApi.cpp walks the compile-side span
 * first, passing one ApiBuilder to each function, then adds the function libraries, and after that
 * walks the run-side span with one importer. Both walks go from the first row to the last, so the
 * place of a row decides when its area is registered. The tables are constant and hold no state of
 * the build.
 */
#include "scripting/api/ScriptAreas.h"

#include "scripting/bindings/ImportAdd.h"
#include "scripting/bindings/ImportADODB.h"
#include "scripting/bindings/ImportAppEvnts.h"
#include "scripting/bindings/ImportButtons.h"
#include "scripting/bindings/ImportCheckLst.h"
#include "scripting/bindings/ImportClasses.h"
#include "scripting/bindings/ImportComCtrls.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportDb.h"
#include "scripting/bindings/ImportDBClient.h"
#include "scripting/bindings/ImportDBCtrls.h"
#include "scripting/bindings/ImportDBCtrlsAdd.h"
#include "scripting/bindings/ImportDBMan.h"
#include "scripting/bindings/ImportDBTables.h"
#include "scripting/bindings/ImportDialogs.h"
#include "scripting/bindings/ImportExtCtrls.h"
#include "scripting/bindings/ImportForms.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportGrids.h"
#include "scripting/bindings/ImportImgList.h"
#include "scripting/bindings/ImportIniFiles.h"
#include "scripting/bindings/ImportMenus.h"
#include "scripting/bindings/ImportOleCtnrs.h"
#include "scripting/bindings/ImportPages.h"
#include "scripting/bindings/ImportSkinCtrls.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/ImportStdCtrls.h"
#include "scripting/bindings/ImportType.h"

namespace qiv::scripting {

namespace {

// Every row has a function here, so the null test in the build skips none of them. A new area
// belongs after the areas whose declarations it relies on, since its function runs when the walk
// reaches its row.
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
    {"Dialogs", CompImportDialogs},
    {"CheckLst", CompImportCheckLst},
    {"Db", CompImportDb},
    {"ADODB", CompImportADODB},
    {"DBTables", CompImportDBTables},
    {"Menus", CompImportMenus},
    {"DBCtrls", CompImportDBCtrls},
    {"Grids", CompImportGrids},
    {"AppEvnts", CompImportAppEvnts},
    {"ComCtrls", CompImportComCtrls},
    {"DBClient", CompImportDBClient},
    {"SkinCtrls", CompImportSkinCtrls},
    {"ImgList", CompImportImgList},
    {"Buttons", CompImportButtons},
    {"OleCtnrs", CompImportOleCtnrs},
    {"DBCtrlsAdd", CompImportDBCtrlsAdd},
    {"Pages", CompImportPages},
    {"IniFiles", CompImportIniFiles},
    {"DBMan", CompImportDBMan},
};

// Add and Type have no row because they take part in the compile side only, which leaves 26 of the
// 28 areas. OleCtnrs stands between IniFiles and DBMan here but between Buttons and DBCtrlsAdd
// above, so the same index can mean different areas in the two tables.
const RunSideEntry kRunSide[] = {
    {"Std", ExecImportStd},
    {"Classes", ExecImportClasses},
    {"Graphics", ExecImportGraphics},
    {"Controls", ExecImportControls},
    {"StdCtrls", ExecImportStdCtrls},
    {"ExtCtrls", ExecImportExtCtrls},
    {"Forms", ExecImportForms},
    {"Dialogs", ExecImportDialogs},
    {"CheckLst", ExecImportCheckLst},
    {"Db", ExecImportDb},
    {"ADODB", ExecImportADODB},
    {"DBTables", ExecImportDBTables},
    {"Menus", ExecImportMenus},
    {"DBCtrls", ExecImportDBCtrls},
    {"Grids", ExecImportGrids},
    {"AppEvnts", ExecImportAppEvnts},
    {"ComCtrls", ExecImportComCtrls},
    {"DBClient", ExecImportDBClient},
    {"SkinCtrls", ExecImportSkinCtrls},
    {"ImgList", ExecImportImgList},
    {"Buttons", ExecImportButtons},
    {"DBCtrlsAdd", ExecImportDBCtrlsAdd},
    {"Pages", ExecImportPages},
    {"IniFiles", ExecImportIniFiles},
    {"OleCtnrs", ExecImportOleCtnrs},
    {"DBMan", ExecImportDBMan},
};

// Catches a row added to or lost from either table at compile time. It does not see a wrong order
// or a name paired with another area's function.
static_assert(std::size(kCompileSide) == 28 && std::size(kRunSide) == 26);

} // namespace

// The spans point into the static tables above, so they stay valid for callers to keep and copy
// nothing.
std::span<const CompileSideEntry> compileSideEntries() { return kCompileSide; }
std::span<const RunSideEntry> runSideEntries() { return kRunSide; }

} // namespace qiv::scripting
