#pragma once

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/Value.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The natives behind the run-time library's registrations (RtlFunctions.cpp), one per routine;
// the families live in RtlText.cpp, RtlFormat.cpp, RtlDates.cpp, RtlFiles.cpp and RtlSystem.cpp.
namespace qiv::scripting::rtl {

using pascal::NativeCall;
using pascal::Slot;

// Script strings are GB18030 byte strings; a PChar is one too, read up to its first zero byte.
QByteArray str(const Slot &s);
QByteArray pchar(const Slot &s);
QString text(const Slot &s);
void setStr(Slot &dst, QByteArrayView bytes);
void setText(Slot &dst, const QString &text);
// Writes text and its zero into the PChar buffer of the first argument and returns that buffer; a
// text that does not fit, or a constant text as the buffer, is a script error naming the routine.
void writeBuffer(NativeCall &c, const char *routine, const QByteArray &text);
// Writes bytes and a zero into a PChar buffer the script handed in, under the same checks.
void fillBuffer(NativeCall &c, const Slot &dest, const char *routine, QByteArrayView bytes);
// A count that reaches past a buffer the script handed in: a script error, never an overrun.
[[noreturn]] void outOfBuffer(const char *routine);

// Format's text for a format string and an array of const, as the script's Format gives it.
QString formatted(const Slot &format, const Slot &args);

// The message dialog of MessageDlg: the text, a TMsgDlgType and a TMsgDlgButtons set; the answer
// is the modal result of the button chosen.
int askMessageDlg(const QString &msg, int64_t type, const Slot &buttons);
void MessageDlg(NativeCall &c);
void ShowMessage(NativeCall &c);
void VarArrayOf(NativeCall &c);
void FreeMem(NativeCall &c);
void AllocMem(NativeCall &c);
void AppendStr(NativeCall &c);
void UpperCase(NativeCall &c);
void LowerCase(NativeCall &c);
void CompareStr(NativeCall &c);
void CompareText(NativeCall &c);
void CompareMem(NativeCall &c);
void SameText(NativeCall &c);
void AnsiUpperCase(NativeCall &c);
void AnsiLowerCase(NativeCall &c);
void AnsiCompareStr(NativeCall &c);
void AnsiSameStr(NativeCall &c);
void AnsiCompareText(NativeCall &c);
void AnsiSameText(NativeCall &c);
void AnsiStrComp(NativeCall &c);
void AnsiStrIComp(NativeCall &c);
void AnsiStrLComp(NativeCall &c);
void AnsiStrLIComp(NativeCall &c);
void AnsiStrLower(NativeCall &c);
void AnsiStrUpper(NativeCall &c);
void AnsiLastChar(NativeCall &c);
void AnsiStrLastChar(NativeCall &c);
void Trim(NativeCall &c);
void TrimLeft(NativeCall &c);
void TrimRight(NativeCall &c);
void QuotedStr(NativeCall &c);
void AnsiQuotedStr(NativeCall &c);
void AnsiExtractQuotedStr(NativeCall &c);
void AdjustLineBreaks(NativeCall &c);
void IsValidIdent(NativeCall &c);
void IntToStr(NativeCall &c);
void IntToHex(NativeCall &c);
void IntToHex64(NativeCall &c);
void StrToInt(NativeCall &c);
void StrToInt64(NativeCall &c);
void StrToIntDef(NativeCall &c);
void StrToInt64Def(NativeCall &c);
void LoadStr(NativeCall &c);
void FmtLoadStr(NativeCall &c);
void FileOpen(NativeCall &c);
void FileCreate(NativeCall &c);
void FileRead(NativeCall &c);
void FileWrite(NativeCall &c);
void FileSeek(NativeCall &c);
void FileClose(NativeCall &c);
void FileAge(NativeCall &c);
void FileExists(NativeCall &c);
void FindFirst(NativeCall &c);
void FindNext(NativeCall &c);
void FindClose(NativeCall &c);
void FileGetDate(NativeCall &c);
void FileSetDate(NativeCall &c);
void FileGetAttr(NativeCall &c);
void FileSetAttr(NativeCall &c);
void DeleteFile(NativeCall &c);
void RenameFile(NativeCall &c);
void ChangeFileExt(NativeCall &c);
void ExtractFilePath(NativeCall &c);
void ExtractFileDir(NativeCall &c);
void ExtractFileDrive(NativeCall &c);
void ExtractFileName(NativeCall &c);
void ExtractFileExt(NativeCall &c);
void ExpandFileName(NativeCall &c);
void ExpandUNCFileName(NativeCall &c);
void ExtractRelativePath(NativeCall &c);
void ExtractShortPathName(NativeCall &c);
void FileSearch(NativeCall &c);
void DiskFree(NativeCall &c);
void DiskSize(NativeCall &c);
void FileDateToDateTime(NativeCall &c);
void DateTimeToFileDate(NativeCall &c);
void GetCurrentDir(NativeCall &c);
void SetCurrentDir(NativeCall &c);
void CreateDir(NativeCall &c);
void RemoveDir(NativeCall &c);
void StrLen(NativeCall &c);
void StrEnd(NativeCall &c);
void StrMove(NativeCall &c);
void StrCopy(NativeCall &c);
void StrECopy(NativeCall &c);
void StrLCopy(NativeCall &c);
void StrPCopy(NativeCall &c);
void StrPLCopy(NativeCall &c);
void StrCat(NativeCall &c);
void StrLCat(NativeCall &c);
void StrComp(NativeCall &c);
void StrIComp(NativeCall &c);
void StrLComp(NativeCall &c);
void StrLIComp(NativeCall &c);
void StrScan(NativeCall &c);
void StrRScan(NativeCall &c);
void StrPos(NativeCall &c);
void StrUpper(NativeCall &c);
void StrLower(NativeCall &c);
void StrPas(NativeCall &c);
void StrAlloc(NativeCall &c);
void StrBufSize(NativeCall &c);
void StrNew(NativeCall &c);
void StrDispose(NativeCall &c);
void Format(NativeCall &c);
void FmtStr(NativeCall &c);
void StrFmt(NativeCall &c);
void StrLFmt(NativeCall &c);
void FloatToStr(NativeCall &c);
void CurrToStr(NativeCall &c);
void FloatToStrF(NativeCall &c);
void CurrToStrF(NativeCall &c);
void FormatFloat(NativeCall &c);
void FormatCurr(NativeCall &c);
void StrToFloat(NativeCall &c);
void StrToCurr(NativeCall &c);
void DateTimeToTimeStamp(NativeCall &c);
void TimeStampToDateTime(NativeCall &c);
void MSecsToTimeStamp(NativeCall &c);
void TimeStampToMSecs(NativeCall &c);
void EncodeDate(NativeCall &c);
void EncodeTime(NativeCall &c);
void DecodeDate(NativeCall &c);
void DecodeTime(NativeCall &c);
void DateTimeToSystemTime(NativeCall &c);
void SystemTimeToDateTime(NativeCall &c);
void DayOfWeek(NativeCall &c);
void Date(NativeCall &c);
void Time(NativeCall &c);
void Now(NativeCall &c);
void IncMonth(NativeCall &c);
void ReplaceTime(NativeCall &c);
void ReplaceDate(NativeCall &c);
void IsLeapYear(NativeCall &c);
void DateToStr(NativeCall &c);
void TimeToStr(NativeCall &c);
void DateTimeToStr(NativeCall &c);
void StrToDate(NativeCall &c);
void StrToTime(NativeCall &c);
void StrToDateTime(NativeCall &c);
void FormatDateTime(NativeCall &c);
void DateTimeToString(NativeCall &c);
void SysErrorMessage(NativeCall &c);
void GetLocaleStr(NativeCall &c);
void GetLocaleChar(NativeCall &c);
void GetFormatSettings(NativeCall &c);
void ExceptObject(NativeCall &c);
void ExceptAddr(NativeCall &c);
void ExceptionErrorMessage(NativeCall &c);
void ShowException(NativeCall &c);
void Abort(NativeCall &c);
void Beep(NativeCall &c);
void ByteType(NativeCall &c);
void StrByteType(NativeCall &c);
void ByteToCharLen(NativeCall &c);
void CharToByteLen(NativeCall &c);
void ByteToCharIndex(NativeCall &c);
void CharToByteIndex(NativeCall &c);
void IsPathDelimiter(NativeCall &c);
void IsDelimiter(NativeCall &c);
void IncludeTrailingBackslash(NativeCall &c);
void ExcludeTrailingBackslash(NativeCall &c);
void LastDelimiter(NativeCall &c);
void AnsiCompareFileName(NativeCall &c);
void AnsiLowerCaseFileName(NativeCall &c);
void AnsiUpperCaseFileName(NativeCall &c);
void AnsiPos(NativeCall &c);
void Pos(NativeCall &c);
void Copy(NativeCall &c);
void Delete(NativeCall &c);
void AnsiStrPos(NativeCall &c);
void AnsiStrRScan(NativeCall &c);
void AnsiStrScan(NativeCall &c);
void StringReplace(NativeCall &c);
void WrapText(NativeCall &c);
void WrapTextCol(NativeCall &c);
void FindCmdLineSwitch(NativeCall &c);

} // namespace qiv::scripting::rtl
