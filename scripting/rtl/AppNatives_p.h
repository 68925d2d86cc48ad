#pragma once

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/Value.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

class TDataSet;

// The natives behind the application library's registrations (AppFunctions.cpp), one per
// routine; the families live in AppNodeFunctions.cpp, AppSqlFunctions.cpp, AppFlowFunctions.cpp,
// AppSharedValues.cpp and AppTextFunctions.cpp.
namespace qiv::scripting::app {

using pascal::NativeCall;
using pascal::Slot;

// The elements of an open array of variants, as the data layer takes values.
QVariantList variantElements(NativeCall &c, const Slot &array);
// A one-byte text as a variant holding a script string (a lone byte is no character of its own).
void putAnsiVariant(Slot &dst, const QByteArray &bytes);
// The dataset argument i, or nullptr for nil or an object of another class.
TDataSet *dataSetArg(NativeCall &c, int i);

// Nodes, queries and reports (AppNodeFunctions.cpp)
void RunNode(NativeCall &c);
void RunNodeNR(NativeCall &c);
void RunNodeF(NativeCall &c);
void RunReport(NativeCall &c);
void RunQuery(NativeCall &c);
void GetQueryResult(NativeCall &c);
void IsReadOnly(NativeCall &c);
void ShellExecute(NativeCall &c);
void PaintForm(NativeCall &c);
void ExcelDataSetClear(NativeCall &c);
void ExcelDataSetAdd(NativeCall &c);
void DoExcelReport(NativeCall &c);
void ExcelSetPage(NativeCall &c);

// SQL statements, fields and errors (AppSqlFunctions.cpp)
void GetSQLResult(NativeCall &c);
void ExecSQL(NativeCall &c);
void GetMaxBH(NativeCall &c);
void GetMaxID(NativeCall &c);
void GetSerialsNo(NativeCall &c);
void CheckRecord(NativeCall &c);
void CheckNull(NativeCall &c);
void DeleteRecord(NativeCall &c);
void CanDeleteMail(NativeCall &c);
void InheriteData(NativeCall &c);
void GetField(NativeCall &c);
void SetField(NativeCall &c);
void GetFieldValue(NativeCall &c);
void raiseError(NativeCall &c);
void SetFRaise(NativeCall &c);
void GetFRaise(NativeCall &c);

// Workflow and users (AppFlowFunctions.cpp)
void GetCellID(NativeCall &c);
void SetCellID(NativeCall &c);
void GetFlowName(NativeCall &c);
void GetLinkName(NativeCall &c);
void GetInitialFlowName(NativeCall &c);
void GetNextFlowLink(NativeCall &c);
void GetNextFlowLinkName(NativeCall &c);
void GetCurLinkID(NativeCall &c);
void GetInitialLinkID(NativeCall &c);
void EnUseFlow(NativeCall &c);
void IsAdditUser(NativeCall &c);
void GetNextLinkMan(NativeCall &c);
void GetLinkCellID(NativeCall &c);
void GetCurUID(NativeCall &c);
void GetCurGroupUID(NativeCall &c);
void GetDutyName(NativeCall &c);
void GetDutyGID(NativeCall &c);
void GetUName(NativeCall &c);
void GetUOffice(NativeCall &c);
void GetUDuty(NativeCall &c);
void GetUNamePY(NativeCall &c);
void GetSendUser(NativeCall &c);

// Shared values, mail information, INI files and the main window's menus (AppSharedValues.cpp)
void ClearMailInfo(NativeCall &c);
void SetMailInfo(NativeCall &c);
void GetMailInfo(NativeCall &c);
void WriteIniString(NativeCall &c);
void ReadIniString(NativeCall &c);
void getvar(NativeCall &c);
void setvar(NativeCall &c);
void setStaText(NativeCall &c);
void setPyText(NativeCall &c);
void getPyText(NativeCall &c);
void Key(NativeCall &c);
void SetKey(NativeCall &c);
void IsAdmin(NativeCall &c);
void GetChangMain(NativeCall &c);
void SetMainMenu(NativeCall &c);
void SetChildrenMenu(NativeCall &c);
void ModuleAlias(NativeCall &c);
void msClientPath(NativeCall &c);
void sendPath(NativeCall &c);
void GetSkinEngine(NativeCall &c);
void ICValue(NativeCall &c);
void IsHelp(NativeCall &c);
void SetIsHelp(NativeCall &c);
void getNSRSBH(NativeCall &c);
void setNSRSBH(NativeCall &c);
void getNSRSMC(NativeCall &c);
void setNSRSMC(NativeCall &c);
void getNSRTable(NativeCall &c);
void setNSRTable(NativeCall &c);
void getIsLocalUse(NativeCall &c);
void setIsLocalUse(NativeCall &c);
void getIsBank(NativeCall &c);
void getIsUseIC(NativeCall &c);
void setIsUseIC(NativeCall &c);

// Text and number helpers (AppTextFunctions.cpp)
void FillPYStr(NativeCall &c);
void FillJPPYStr(NativeCall &c);
void ValueExistInDevStr(NativeCall &c);
void AnalyzeList(NativeCall &c);
void GetDelimiterCount(NativeCall &c);
void LF(NativeCall &c);
void IntPower(NativeCall &c);
void Power(NativeCall &c);
void Min(NativeCall &c);
void Max(NativeCall &c);
void Avg(NativeCall &c);
void Char(NativeCall &c);
void IsInteger(NativeCall &c);

} // namespace qiv::scripting::app
