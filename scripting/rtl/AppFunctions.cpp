/*
 * Binds each routine of the application library to the Pascal heading under which scripts call it.
 * A constant table pairs a heading with a native function, appRegistrations exposes that table as
 * a read-only view, and RegisterAppFunctions walks it and declares each row to the API builder. No
 * routine runs during registration; a native runs later, when a script calls its name, and takes
 * its arguments and result slot from the NativeCall it is given. The run-time library has to be
 * registered first, because the table repeats one of its names.
 */
#include "scripting/rtl/AppFunctions.h"

#include "scripting/rtl/AppNatives_p.h"
#include "scripting/rtl/RtlNatives_p.h"

#include "platform/pascal/ApiBuilder.h"

namespace qiv::scripting {

namespace {

using namespace app;

// Heading and native must agree by position, since a native reads its arguments by index and fills
// the result slot in the form of the declared type. RunNode(12, True, 'Code', 'Stock') arrives as
// arg(0) = 12, arg(1) non-zero, arg(2) the field name and arg(3) the caption, whereas RunNodeNR
// has no field name and takes its caption from arg(2). Reordering parameters in a heading
// therefore needs the same change in its native. The result type matters likewise: GetMailInfo,
// declared string, writes with setText, while ReadIniString, declared variant, writes with
// putVariant.
const AppRegistration kApp[] = {
    {"procedure PaintForm(AControl: TWinControl; ADataSet: TDataSet; MuliRecord: Boolean);", PaintForm},
    {"procedure ExcelDataSetClear;", ExcelDataSetClear},
    {"procedure ExcelDataSetAdd(ADataSet: TDataSet);", ExcelDataSetAdd},
    {"procedure DoExcelReport(const ID: integer; const Preview,Automatic: boolean);", DoExcelReport},
    {"procedure ExcelSetPage(ADataSet: TDataSet; ADataField: string);", ExcelSetPage},
    {"procedure setPyText(Value: string);", setPyText},
    {"Function getPyText: string;", getPyText},
    {"function ICValue: string;", ICValue},
    {"procedure SetIsHelp(Value: Boolean);", SetIsHelp},
    {"function IsHelp: Boolean;", IsHelp},
    {"procedure SetKey(Value: Char);", SetKey},
    {"function IsAdmin: Boolean;", IsAdmin},
    {"function Key: Char;", Key},
    {"function GetChangMain: Boolean;", GetChangMain},
    {"procedure SetChildrenMenu(SIndex,SChildren: integer; SEnabled: Boolean);", SetChildrenMenu},
    {"procedure SetMainMenu(SIndex: integer; SEnabled: Boolean);", SetMainMenu},
    {"function CheckRecord(TableName,FieldName: string; Value: variant): Boolean;", CheckRecord},
    {"function CheckNull(TableName: string): Boolean;", CheckNull},
    {"procedure DeleteRecord(TableName: string);", DeleteRecord},
    {"Function getNSRSBH: string;", getNSRSBH},
    {"procedure setNSRSBH(Value: string);", setNSRSBH},
    {"Function getNSRSMC: string;", getNSRSMC},
    {"procedure setNSRSMC(Value: string);", setNSRSMC},
    {"Function getIsLocalUse: Boolean;", getIsLocalUse},
    {"Function getNSRTable: string;", getNSRTable},
    {"procedure setNSRTable(Value: string);", setNSRTable},
    {"procedure setIsLocalUse(Value: Boolean);", setIsLocalUse},
    {"Function getIsBank: Boolean;", getIsBank},
    {"Function getIsUseIC: Boolean;", getIsUseIC},
    {"procedure setIsUseIC(Value: Boolean);", setIsUseIC},
    {"procedure setStaText(Value: string);", setStaText},
    {"function ModuleAlias: string;", ModuleAlias},
    {"procedure SetFRaise(s: string);", SetFRaise},
    {"function GetFRaise: Boolean;", GetFRaise},
    {"Function getvar(s: String):variant;", getvar},
    {"procedure setvar(s: String; s1: variant);", setvar},
    {"procedure ShellExecute(filename, parm: string);", ShellExecute},
    {"function LastDelimiter(const Delimiters, S: string): Integer;", rtl::LastDelimiter},
    {"function GetSendUser(ASkinEngine: TSeSkinEngine; UStr: String): String;", GetSendUser},
    {"function ValueExistInDevStr(S, SubStr, DevStr: String): Boolean;", ValueExistInDevStr},
    {"function AnalyzeList(Str, DevStr: String;var AList: TStringList):Boolean;", AnalyzeList},
    {"procedure ClearMailInfo;", ClearMailInfo},
    {"procedure SetMailInfo(s:array of variant);", SetMailInfo},
    {"function GetMailInfo: string;", GetMailInfo},
    {"function WriteIniString(AFileName, s1, s2, s3: String): Boolean;", WriteIniString},
    {"function ReadIniString(AFileName, s1, s2, s3: String):variant;", ReadIniString},
    {"function GetDelimiterCount(Ss, sDelimiter: string):integer;", GetDelimiterCount},
    {"function LF:variant;", LF},
    {"function IntPower(Base: Extended; Exponent: Integer): Extended;", IntPower},
    {"function Power(Base, Exponent: Extended): Extended;", Power},
    {"function Min(s:array of variant):variant;", Min},
    {"function Max(s:array of variant):variant;", Max},
    {"function Avg(s:array of variant):variant;", Avg},
    {"function Char(s: integer):variant;", Char},
    {"function CanDeleteMail(CellId: integer;AField: string; AFieldValue: variant):Boolean;", CanDeleteMail},
    {"function GetField(ADataSet: TDataSet;  AFieldName: String): TField;", GetField},
    {"procedure SetField(ADataSet: TDataSet; AFieldName: String; AFieldValue: variant);", SetField},
    {"function GetFieldValue(ADataSet: TDataSet; AFieldName: String): variant;", GetFieldValue},
    {"function GetCellID: integer;", GetCellID},
    {"procedure SetCellID(s: integer);", SetCellID},
    {"function GetFlowName: string;", GetFlowName},
    {"function GetLinkName: string;", GetLinkName},
    {"function GetInitialFlowName(CellID: Integer): string;", GetInitialFlowName},
    {"function GetNextFlowLink(ACurLinkID: Integer; var AResultList: TStrings): integer;", GetNextFlowLink},
    {"function GetNextFlowLinkName: string;", GetNextFlowLinkName},
    {"function GetCurLinkID: integer;", GetCurLinkID},
    {"function GetInitialLinkID(CellID: Integer): integer;", GetInitialLinkID},
    {"function EnUseFlow(CellID: Integer): Boolean;", EnUseFlow},
    {"function GetCurUID: integer;", GetCurUID},
    {"function GetCurGroupUID: integer;", GetCurGroupUID},
    {"function GetMaxID(FieldName, TblName: String): integer;", GetMaxID},
    {"function IsAdditUser(CellID: Integer): Boolean;", IsAdditUser},
    {"function GetDutyName: string;", GetDutyName},
    {"function GetDutyGID: integer;", GetDutyGID},
    {"function GetNextLinkMan(ALinkID: Integer; ALinkName: String): string;", GetNextLinkMan},
    {"function GetLinkCellID(ALinkId: Integer; ALinkName: String): integer;", GetLinkCellID},
    {"function RunNode(ANodeId: integer; IsReadOnly: Boolean; FieldName, AInfo: string): variant;", RunNode},
    {"procedure RunNodeNR(ANodeId: integer; IsReadOnly: Boolean; AInfo: string);", RunNodeNR},
    {"procedure RunNodeF(ANodeId: integer; AFieldName, AFieldValue, ACaption: string);", RunNodeF},
    {"procedure RunReport(ANodeId: integer; ASQL, ACaption: string);", RunReport},
    {"procedure RunQuery(ASQL, ACaption: string);", RunQuery},
    {"procedure InheriteData(s: array of TField);", InheriteData},
    {"procedure raise(s: string);", raiseError},
    {"function GetQueryResult(SQL,AReportFile,AFieldName: String): variant;", GetQueryResult},
    {"function GetSQLResult(SQL: String): variant;", GetSQLResult},
    {"procedure ExecSQL(SQLText: String);", ExecSQL},
    {"function GetMaxBH(SQL: String): Integer;", GetMaxBH},
    {"function GetSerialsNo(s: String): variant;", GetSerialsNo},
    {"function GetUNamePY(s: String): variant;", GetUNamePY},
    {"function GetUName: string;", GetUName},
    {"function GetUOffice: string;", GetUOffice},
    {"function GetUDuty: string;", GetUDuty},
    {"function msClientPath: string;", msClientPath},
    {"function sendPath: string;", sendPath},
    {"function GetSkinEngine: TSeSkinEngine;", GetSkinEngine},
    {"function FillPYStr(s: String): string;", FillPYStr},
    {"function FillJPPYStr(s: String): string;", FillJPPYStr},
    {"function IsInteger(s: String): Boolean;", IsInteger},
    {"function IsReadOnly(s: integer): Boolean;", IsReadOnly},
};

// Stops the build when a row is added or dropped without this number, and the count given in the
// header, being brought up to date. Only the count is checked: the natives share one signature, so
// two rows with their functions swapped would still compile, and a heading that doesn't fit its
// native shows up only when a script calls it.
static_assert(std::size(kApp) == 99);

} // namespace

// The span points into the static table and copies nothing, so it and the heading pointers in its
// rows stay valid until the program ends. Callers can't alter the rows, and outside this file the
// table is reachable only through here.
std::span<const AppRegistration> appRegistrations() { return kApp; }

} // namespace qiv::scripting

// Stands in the global namespace, as the header declares it, which is why the names inside are
// fully qualified. Call it after the run-time library has registered with the same builder: the
// first registration of a name wins, so the LastDelimiter row here then changes nothing. It keeps
// no state of its own, so each builder that is to offer these routines needs its own call.
void RegisterAppFunctions(qiv::pascal::ApiBuilder &x)
{
    // Rows are declared in table order, so if two rows ever shared a name, the upper one would be
    // kept. The second member beside the function is null for every row; a row supplies nothing
    // but its routine and its heading.
    for (const qiv::scripting::AppRegistration &r : qiv::scripting::appRegistrations())
        x.DeclareFunction({r.fn, nullptr}, r.heading);
}
