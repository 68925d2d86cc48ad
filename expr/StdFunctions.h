/*
 * Declares the classes behind the formula functions from two macro tables that meet in the class
 * name. QIV_STD_CLASSES gives a class its kind, which picks the base class and the methods to
 * override; QIV_STD_FUNCTIONS ties a visible name to a class, and RegisterStdFunctions expands it
 * into registrations. A new class needs one row in the class table and at least one in the
 * function table to be callable: without the first, createFunction names an undeclared class, and
 * a repeated class row is a redefinition. The signature is plain text, so the kind alone decides
 * what a class declares.
 */
#pragma once

#include "expr/ESyntaxError.h"
#include "expr/StdLibraryState.h"
#include "expr/TVLIFunction.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The standard function library: the one registration table (name, signature text exactly as
// shown to users, class, what it does besides computing: qiv::expr::FunctionEffect) in
// registration order, and the function classes behind it. A class may
// serve several names (RunMenuItem and RunNodeItem). Functions read their arguments through the
// argument's root element; arguments beyond those a function reads are ignored, and a call
// without an argument it reads raises "最少需要 %d 个参数".
#define QIV_STD_FUNCTIONS(X) \
    X(u"Result", u"(s: 字符串)", TFuncResult, Changes) \
    X(u"Count", u"(无参数): Integer", TFuncCount, Reads) \
    X(u"Sum", u"(无参数): Integer", TFuncSum, Reads) \
    X(u"Filter", u"(无参数): String", TFuncFilter, Reads) \
    X(u"RMB", u"(I: integer or real or Currency): String", TFuncRMB, Reads) \
    X(u"Copy", u"(s: 字符串, iStart, iCount: 整数): 字符串", TFuncCopy, Reads) \
    X(u"Lower", u"(s: 字符串): 字符串", TFuncLower, Reads) \
    X(u"Upper", u"(s: 字符串): 字符串", TFuncUpper, Reads) \
    X(u"Date", u"(无参数): 日期时间", TFuncDate, Reads) \
    X(u"Time", u"(无参数): 日期时间", TFuncTime, Reads) \
    X(u"Now", u"(无参数): 日期时间", TFuncNow, Reads) \
    X(u"Year", u"([t: 日期时间]): 整数", TFuncYear, Reads) \
    X(u"Month", u"([t: 日期时间]): 整数", TFuncMonth, Reads) \
    X(u"Day", u"([t: 日期时间]): 整数", TFuncDay, Reads) \
    X(u"Week", u"([t: 日期时间]): 整数", TFuncWeek, Reads) \
    X(u"WeekStr", u"([t: 日期时间]): 字符串", TFuncWeekStr, Reads) \
    X(u"Str", u"(X: 任意类型): 字符串", TFuncStr, Reads) \
    X(u"Chr", u"(i: 整数 [,...]): 字符串", TFuncChr, Reads) \
    X(u"Min", u"(X1, X2 [,...]: 任意类型): 任意类型", TFuncMin, Reads) \
    X(u"Max", u"(X1, X2 [,...]: 任意类型): 任意类型", TFuncMax, Reads) \
    X(u"Avg", u"(X1, X2 [,...]: 任意类型): 任意类型", TFuncAvg, Reads) \
    X(u"iif", u"(B: 逻辑; X1, X2: 任意类型): 任意类型", TFunciif, Reads) \
    X(u"Message", u"(s: 字符串)", TFuncMessage, Asks) \
    X(u"LF", u"(无参数)", TFuncLF, Reads) \
    X(u"IsNull", u"(f: 字段): 逻辑", TFuncIsNull, Reads) \
    X(u"StrToDateTime", u"(s: 字符串): 日期时间", TFuncStrToDateTime, Reads) \
    X(u"Abs", u"(x: 数字)", TFuncAbs, Reads) \
    X(u"Power", u"(x, y: 数字)", TFuncPower, Reads) \
    X(u"IntPower", u"(x, y: 数字)", TFuncIntPower, Reads) \
    X(u"SetRange", u"(f:字段, min, max: 数字)", TFuncSetRange, Changes) \
    X(u"FormatNumeric", u"(format: 字符串; x: 数字): 字符串", TFuncFormatNumeric, Reads) \
    X(u"IntToStr", u"(x: 整数): 字符串", TFuncIntToStr, Reads) \
    X(u"FloatToStr", u"(x: 数字): 字符串", TFuncFloatToStr, Reads) \
    X(u"FormatDateTime", u"(d: 日期时间): 字符串", TFuncFormatDateTime, Reads) \
    X(u"继承数据", u"(f: 字段 [,...])", TInheriteData, Changes) \
    X(u"数据错误", u"(s: 字符串)", TDataError, Asks) \
    X(u"错误", u"(s: 字符串)", TError, Asks) \
    X(u"确认", u"(s: 字符串): 逻辑", TConfirmation, Asks) \
    X(u"SetMask", u"(f: 字段, mask: 字符串)", TFuncSetMask, Changes) \
    X(u"ExecSQL", u"(sql: 字符串)", TFuncExecSQL, RunsSql) \
    X(u"GetSQLResult", u"(sql: 字符串): 任意类型", TFuncGetSQLResult, RunsSql) \
    X(u"PadFormat", u"(s: 字符串, awidth: 整数, apadchar: 字符): 字符串", TFuncPadFormat, Reads) \
    X(u"YearOf", u"(adate: 日期): 整数", TFuncYearOf, Reads) \
    X(u"MonthOf", u"(adate: 日期): 整数", TFuncMonthOf, Reads) \
    X(u"DayOf", u"(adate: 日期): 整数", TFuncDayOf, Reads) \
    X(u"HourOf", u"(adate: 时间): 整数", TFuncHourOf, Reads) \
    X(u"MinuteOf", u"(adate: 时间): 整数", TFuncMinuteOf, Reads) \
    X(u"SecondOf", u"(adate: 时间): 整数", TFuncSecondOf, Reads) \
    X(u"MSecondOf", u"(adate: 时间): 整数", TFuncMSecondOf, Reads) \
    X(u"StrToNumeric", u"(s: 字符串): 数字", TFuncStrToNumeric, Reads) \
    X(u"SetFieldProp", u"(f: 字段; propname: 字符串; value: 任意值", TFuncSetFieldProp, Changes) \
    X(u"ReadIniString", u"(ininame: 字符串; section: 字符串; valuename: 字符串; default: 字符串): 字符串", TFuncReadIniString, Files) \
    X(u"WriteIniString", u"(ininame: 字符串; section: 字符串; valuename: 字符串; value: 字符串)", TFuncWriteIniString, Files) \
    X(u"ShellExec", u"(exename: 字符串; parameters: 字符串)", TFuncExec, RunsProgram) \
    X(u"当前科室", u"(无参数): 字符串", Tcurks, Reads) \
    X(u"DeleteFile", u"(filename: 字符串)", TDeleteExec, Files) \
    X(u"ForTo", u"(f:任意字段, star: 字符串, end: 字符串, Code: 字符串)", TFuncForTo, Changes) \
    X(u"ShowParam", u"(无参数)：无返回值", TFuncShowParam, Changes) \
    X(u"当前用户组", u"(CurUID: 整数): 字符串", TFuncCurUserGroup, Reads) \
    X(u"RunMenuItem", u"(MenuItemName: 字符串; FieldName: 字符串; 数据只读：布尔值): 任意值", TFuncRunMenuItem, RunsNodes) \
    X(u"RunMenuItemWithoutReturn", u"(MenuItemName: 字符串; 数据只读：布尔值; 显示窗体: 布尔值): 无返回值", TFuncRunMenuItemWithoutReturn, RunsNodes) \
    X(u"RunNodeItem", u"(NodeID: 整数; FieldName: 字符串; 数据只读：布尔值): 任意值", TFuncRunMenuItem, RunsNodes) \
    X(u"RunNodeItemWithoutReturn", u"(NodeID: 整数; 数据只读：布尔值; 显示窗体: 布尔值): 无返回值", TFuncRunMenuItemWithoutReturn, RunsNodes) \
    X(u"Insert", u"(AFieldName: 字符串): 无返回值", TFunAutoInsertRecord, Changes) \
    X(u"RunQueryForm", u"(SQL: 字符串; 字段名：字符串): 任意类型", TFunRunQueryForm, RunsNodes) \
    X(u"Pos", u"(SubStr: 字符串; S: 字符串): 整数", TFuncPos, Reads) \
    X(u"Delete", u"(S: 字符串; Index, Count: 整数): 字符串", TFuncDelete, Reads) \
    X(u"Length", u"(S: 字符串): 整数", TFuncLength, Reads) \
    X(u"GetDelimiterCount", u"(Delimiter: 字符串; S: 字符串): 整数", TFuncGetDelimiterCount, Reads) \
    X(u"GetNumberOfDays", u"(StartData1: 日期; EndData2: 日期): 整数", TFuncGetNumberOfDays, Reads) \
    X(u"RefreshDataSet", u"(f:任意字段): 无返回值", TFuncRefreshDataSet, Changes) \
    X(u"RecordLocate", u"(f:任意字段): 无返回值", TFuncRecordLocate, Changes) \
    X(u"GetCellID", u"(无参数): 整数", TFuncGetCellID, Reads) \
    X(u"GetFlowName", u"(无参数): 字符串", TFuncGetFlowName, Reads) \
    X(u"GetLinkName", u"(无参数): 字符串", TFuncGetLinkName, Reads) \
    X(u"GetInitialFlowName", u"(CellID: 整数): 字符串", TFuncGetInitialFlowName, Changes) \
    X(u"GetNextFlowLink", u"(无参数): 整数", TFuncGetNextFlowLink, Changes) \
    X(u"GetNextFlowLinkName", u"(无参数): 字符串", TFuncGetNextFlowLinkName, Reads) \
    X(u"GetCurLinkID", u"(无参数): 整数", TFuncGetCurLinkID, Reads) \
    X(u"GetInitialLinkID", u"(CellID: 整数): 整数", TFuncGetInitialLinkID, Changes) \
    X(u"EnUseFlow", u"(CellID: 整数): 布尔值", TFuncEnUseFlow, Reads) \
    X(u"GetUserID", u"(无参数): 整数", TFuncGetCurUID, Reads) \
    X(u"GetUserName", u"(无参数): 整数", TFuncGetCurUName, Reads) \
    X(u"GetGroupUID", u"(无参数): 整数", TFuncGetCurGroupUID, Reads) \
    X(u"FilterTable", u"(f: 任意字段; FilterStr: 字符串): 无返回值", TFuncFilterTbl, Changes) \
    X(u"GetMaxID", u"(字段名: 字符串; 表名: 字符串): 整数", TFuncGetMaxID, RunsSql) \
    X(u"IsAdditUser", u"(CellID: 整数): 布尔值", TFuncIsAdditUser, Reads) \
    X(u"GetDutyName", u"(无参数): 字符串", TFuncGetDutyName, Reads) \
    X(u"GetDutyGID", u"(无参数): 整数", TFuncGetDutyGID, Reads) \
    X(u"DatasetCancel", u"(f: 任意字段): 无返回值", TFuncDataSetCancel, Changes) \
    X(u"GetUOffice", u"(无参数): 字符串", TFuncGetUOffice, Reads) \
    X(u"GetUDuty", u"(无参数): 字符串", TFuncGetUDuty, Reads) \
    X(u"IsLocalUse", u"(无参数): 布尔值", TFuncIsLocalUse, Reads) \
    X(u"GetNSRSBH", u"(无参数): 字符串", TFuncGetNSRSBH, Reads) \
    X(u"For", u"", TFuncFor, Changes) \
    X(u"IncStr", u"", TFuncIncStr, Changes) \
    X(u"Last", u"", TFuncLast, Changes)

// The function classes, each with the kind of reading it offers.
#define QIV_STD_CLASSES(X) \
    X(TFuncResult, NoReturn) \
    X(TFuncCount, Numeric) \
    X(TFuncSum, Numeric) \
    X(TFuncRMB, String) \
    X(TFuncCopy, String) \
    X(TFuncLower, String) \
    X(TFuncUpper, String) \
    X(TFuncDate, DateTimeText) \
    X(TFuncTime, DateTimeText) \
    X(TFuncNow, DateTimeText) \
    X(TFuncYear, Numeric) \
    X(TFuncMonth, Numeric) \
    X(TFuncDay, Numeric) \
    X(TFuncWeek, Numeric) \
    X(TFuncWeekStr, String) \
    X(TFuncStr, String) \
    X(TFuncChr, String) \
    X(TFuncMin, Unknown) \
    X(TFuncMax, Unknown) \
    X(TFuncAvg, Numeric) \
    X(TFunciif, Unknown) \
    X(TFuncMessage, NoReturn) \
    X(TFuncLF, String) \
    X(TFuncIsNull, Boolean) \
    X(TFuncStrToDateTime, DateTime) \
    X(TFuncAbs, Numeric) \
    X(TFuncPower, Numeric) \
    X(TFuncIntPower, Numeric) \
    X(TFuncSetRange, NoReturn) \
    X(TFuncFormatNumeric, String) \
    X(TFuncIntToStr, String) \
    X(TFuncFloatToStr, String) \
    X(TFuncFormatDateTime, String) \
    X(TDataError, NoReturn) \
    X(TError, NoReturn) \
    X(TConfirmation, Boolean) \
    X(TFuncSetMask, NoReturn) \
    X(TFuncPadFormat, String) \
    X(TFuncYearOf, Numeric) \
    X(TFuncMonthOf, Numeric) \
    X(TFuncDayOf, Numeric) \
    X(TFuncHourOf, Numeric) \
    X(TFuncMinuteOf, Numeric) \
    X(TFuncSecondOf, Numeric) \
    X(TFuncMSecondOf, Numeric) \
    X(TFuncStrToNumeric, Numeric) \
    X(TFuncSetFieldProp, NoReturn) \
    X(TFuncReadIniString, String) \
    X(TFuncWriteIniString, NoReturn) \
    X(TFuncExec, NoReturn) \
    X(TDeleteExec, NoReturn) \
    X(TFuncForTo, NoReturn) \
    X(TFunAutoInsertRecord, NoReturn) \
    X(TFuncPos, Numeric) \
    X(TFuncDelete, String) \
    X(TFuncLength, Numeric) \
    X(TFuncGetDelimiterCount, Numeric) \
    X(TFuncGetNumberOfDays, Numeric) \
    X(TFuncGetCurUID, Numeric) \
    X(TFuncGetCurGroupUID, Numeric) \
    X(TFuncFilterTbl, NoReturn) \
    X(TFuncDataSetCancel, NoReturn) \
    X(TFuncIsLocalUse, Boolean) \
    X(TFuncGetNSRSBH, String) \
    X(TFuncFor, NoReturn) \
    X(TFuncIncStr, String) \
    X(TFuncLast, NoReturn) \
    X(TFuncFilter, String) \
    X(TInheriteData, NoReturn) \
    X(TFuncExecSQL, NoReturn) \
    X(TFuncGetSQLResult, Unknown) \
    X(Tcurks, String) \
    X(TFuncShowParam, NoReturn) \
    X(TFuncCurUserGroup, String) \
    X(TFuncRunMenuItem, Unknown) \
    X(TFuncRunMenuItemWithoutReturn, NoReturn) \
    X(TFunRunQueryForm, Unknown) \
    X(TFuncRefreshDataSet, NoReturn) \
    X(TFuncRecordLocate, NoReturn) \
    X(TFuncGetCellID, Numeric) \
    X(TFuncGetFlowName, String) \
    X(TFuncGetLinkName, String) \
    X(TFuncGetInitialFlowName, String) \
    X(TFuncGetNextFlowLink, Numeric) \
    X(TFuncGetNextFlowLinkName, String) \
    X(TFuncGetCurLinkID, Numeric) \
    X(TFuncGetInitialLinkID, Numeric) \
    X(TFuncEnUseFlow, Boolean) \
    X(TFuncGetCurUName, String) \
    X(TFuncGetMaxID, Numeric) \
    X(TFuncIsAdditUser, Boolean) \
    X(TFuncGetDutyName, String) \
    X(TFuncGetDutyGID, Numeric) \
    X(TFuncGetUOffice, String) \
    X(TFuncGetUDuty, String)

// A row such as X(TFuncCopy, String) becomes class TFuncCopy, derived from TVLIStringFunction,
// with GetAsString as the one method to write. The macro only declares it, so a new row also needs
// a body in a source file or the program does not link. textArg decodes an argument's GetAsString
// bytes with fromAnsi, so text returned here has to be in the encoding that fromAnsi expects;
// UTF-8 bytes cannot simply be assumed to survive that reading. The closing semicolon belongs to
// the macro, which is why table rows have no separator.
#define QIV_STD_DECLARE_String(Class)                                      \
    class Class : public TVLIStringFunction                                \
    {                                                                      \
    public:                                                                \
        QByteArray GetAsString() override;                                 \
    };
// Whole-number results travel as double too: a length of 3 is returned as 3.0. A double holds
// integers exactly up to 9007199254740992 (2 to the power 53), far beyond a 32-bit id, but a
// larger 64-bit value could be rounded on the way. Functions whose signature shows 整数 therefore
// share this kind with those that give fractions.
#define QIV_STD_DECLARE_Numeric(Class)                                     \
    class Class : public TVLINumericFunction                               \
    {                                                                      \
    public:                                                                \
        double GetAsFloat() override;                                      \
    };
// Overrides the date reading alone and leaves the text reading to the base class. StrToDateTime is
// the one row of this kind; a function that must control its own text belongs under DateTimeText
// instead.
#define QIV_STD_DECLARE_DateTime(Class)                                    \
    class Class : public TVLIDateTimeFunction                              \
    {                                                                      \
    public:                                                                \
        TDateTime GetAsDateTime() override;                                \
    };
// Date, Time and Now have this kind because they write their text themselves as well as their
// value. The two overrides are separate entry points: textArg reads GetAsString and does not pass
// through GetAsDateTime here, so a change to one body has to be checked against the other. If
// either reads the clock afresh, the text and the value of one call can differ by the time between
// the two readings.
#define QIV_STD_DECLARE_DateTimeText(Class)                                \
    class Class : public TVLIDateTimeFunction                              \
    {                                                                      \
    public:                                                                \
        TDateTime GetAsDateTime() override;                                \
        QByteArray GetAsString() override;                                 \
    };
// For functions that answer yes or no, whether they compute it, as IsNull does, or ask the user,
// as 确认 does. The kind says nothing about side effects; those are stated by the effect column of
// the function table, where these two rows differ as Reads and Asks.
#define QIV_STD_DECLARE_Boolean(Class)                                     \
    class Class : public TVLIBooleanFunction                               \
    {                                                                      \
    public:                                                                \
        bool GetAsBoolean() override;                                      \
    };
// For results whose type is known only when the call runs: iif hands on one of two values of
// arbitrary type, and GetSQLResult depends on the SQL. The variant can also be without a value, as
// the host's runNode gives when no node answers, so a body or caller that converts it has to allow
// for that case. The base class is spelled TVLIUnkownFunction while the kind is spelled Unknown;
// both spellings must stay as they are for the names to resolve.
#define QIV_STD_DECLARE_Unknown(Class)                                     \
    class Class : public TVLIUnkownFunction                                \
    {                                                                      \
    public:                                                                \
        QVariant GetAsVariant() override;                                  \
    };
// These functions work through Execute, which returns nothing, so a body can report failure only
// by raising an error or through state outside the call. Since the override gives no value, a
// function that should be usable inside a larger expression needs one of the other kinds.
// RunMenuItem and RunMenuItemWithoutReturn show the split: the first is Unknown and gives a
// variant, the second is NoReturn, and each has its own class.
#define QIV_STD_DECLARE_NoReturn(Class)                                    \
    class Class : public TVLINoReturnFunction                              \
    {                                                                      \
    public:                                                                \
        void Execute() override;                                           \
    };
// Picks the macro by pasting the kind onto its name: QIV_STD_DECLARE(TFuncAbs, Numeric) becomes
// QIV_STD_DECLARE_Numeric(TFuncAbs). An operand of ## is not macro-expanded first, so a row must
// spell the kind literally, with the same upper and lower case as the suffix. A new kind needs its
// own QIV_STD_DECLARE_ macro; without one the pasted name stays unexpanded and the build stops at
// the expansion below.
#define QIV_STD_DECLARE(Class, Kind) QIV_STD_DECLARE_##Kind(Class)
// All the class declarations come out of this one line, so compiler messages about a wrong row may
// point here as well as at the table. They land in the global namespace, not in qiv::expr. Only
// the QIV_STD_DECLARE helper is undefined afterwards: QIV_STD_FUNCTIONS has to stay defined,
// because RegisterStdFunctions expands it in its own source file.
QIV_STD_CLASSES(QIV_STD_DECLARE)
#undef QIV_STD_DECLARE

// Registers every entry of the table in its order; a second call fails at the first name with
// "函数已经存在 %s".
void RegisterStdFunctions();

// The library's own error: as VLError.
template <typename... Args>
[[noreturn]] void VLStdError(const QString &format, const Args &...args)
{
    // VLError must not return: leaving a [[noreturn]] function normally is undefined behaviour.
    // Callers build on this, as fieldArg does when it returns its pointer straight after the null
    // check with no else branch. Placeholders in the format are written as %1, as in dataSetArg,
    // which passes the field name for it.
    VLError(format, args...);
}

