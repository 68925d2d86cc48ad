#include "scripting/ScriptAreas.h"

#include "scripting/bindings/ImportAdd.h"
#include "scripting/bindings/ImportDBMan.h"
#include "scripting/bindings/ImportDb.h"
#include "scripting/bindings/ImportNodeTrees.h"
#include "scripting/bindings/ImportType.h"

namespace qiv::scripting {

namespace {

const CompileSideEntry kCompileSide[] = {
    {"Add", CompImportAdd},
    {"Type", CompImportType},
    {"Std", nullptr},
    {"Classes", nullptr},
    {"Graphics", nullptr},
    {"Controls", nullptr},
    {"StdCtrls", nullptr},
    {"ExtCtrls", nullptr},
    {"Forms", nullptr},
    {"Dialogs", nullptr},
    {"CheckLst", nullptr},
    {"Db", CompImportDb},
    {"ADODB", nullptr},
    {"DBTables", nullptr},
    {"Menus", nullptr},
    {"DBCtrls", CompImportDBCtrls},
    {"Grids", nullptr},
    {"AppEvnts", nullptr},
    {"ComCtrls", nullptr},
    {"DBClient", nullptr},
    {"SkinCtrls", nullptr},
    {"ImgList", nullptr},
    {"Buttons", nullptr},
    {"OleCtnrs", nullptr},
    {"DBCtrlsAdd", nullptr},
    {"Pages", nullptr},
    {"IniFiles", nullptr},
    {"DBMan", CompImportDBMan},
};

const RunSideEntry kRunSide[] = {
    {"Std", nullptr},
    {"Classes", nullptr},
    {"Graphics", nullptr},
    {"Controls", nullptr},
    {"StdCtrls", nullptr},
    {"ExtCtrls", nullptr},
    {"Forms", nullptr},
    {"Dialogs", nullptr},
    {"CheckLst", nullptr},
    {"Db", ExecImportDb},
    {"ADODB", nullptr},
    {"DBTables", nullptr},
    {"Menus", nullptr},
    {"DBCtrls", ExecImportDBCtrls},
    {"Grids", nullptr},
    {"AppEvnts", nullptr},
    {"ComCtrls", nullptr},
    {"DBClient", nullptr},
    {"SkinCtrls", nullptr},
    {"ImgList", nullptr},
    {"Buttons", nullptr},
    {"DBCtrlsAdd", nullptr},
    {"Pages", nullptr},
    {"IniFiles", nullptr},
    {"OleCtnrs", nullptr},
    {"DBMan", ExecImportDBMan},
};

static_assert(std::size(kCompileSide) == 28 && std::size(kRunSide) == 26);

} // namespace

std::span<const CompileSideEntry> compileSideEntries() { return kCompileSide; }
std::span<const RunSideEntry> runSideEntries() { return kRunSide; }

} // namespace qiv::scripting
