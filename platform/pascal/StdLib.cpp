/*
 * Supplies the standard routines of the script language and its built-in classes TObject and
 * Exception. The natives take their arguments from the call's slots and write to the result slot
 * or a var argument; failures are raised as script errors or thrown as EConvertError. kRoutines
 * pairs natives with Pascal headings, which build() parses into the ScriptApi used for compiling,
 * while buildImporter() binds the class members for run time. Both results are made on first use
 * and kept for the life of the process. String positions count from 1, in bytes except in nWCopy.
 */
#include "platform/pascal/StdLib.h"

#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/Parser.h"
#include "platform/pascal/ScriptException.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/VmHelpers.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/HeldPart.h"
#include "platform/text/NumberFormat.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace qiv::pascal {

namespace {

void setStr(Slot &dst, QByteArrayView bytes) { assignStr(dst, bytes); }
void setWStr(Slot &dst, const QString &text) { assignWStr(dst, text); }
// A view into the slot's own bytes, valid only while the slot keeps its string; natives that
// change a string in place copy it first.
QByteArrayView bytesOf(const Slot &s) { return QByteArrayView(strData(s), strLen(s)); }

[[noreturn]] void convertError(const QString &text) { throw EConvertError(text); }

// Accepts surrounding blanks and a leading $ for hexadecimal: ' $1F ' is trimmed, loses the $ and
// gives 31. On failure the value is 0, and only ok tells it from a real zero.
int64_t parseInt(const Slot &s, bool *ok)
{
    QByteArray t = bytesOf(s).toByteArray().trimmed();
    bool good = false;
    qlonglong v;
    if (t.startsWith('$'))
        v = t.mid(1).toLongLong(&good, 16);
    else
        v = t.toLongLong(&good, 10);
    *ok = good;
    return v;
}

void nWrite(NativeCall &c)
{
    if (c.exec->OnWrite)
        c.exec->OnWrite(bytesOf(c.arg(0)).toByteArray());
}
void nInt64ToStr(NativeCall &c) { setStr(c.result(), QByteArray::number(qlonglong(c.arg(0).i))); }
void nFloatToStr(NativeCall &c) { setStr(c.result(), text::toAnsi(StdLib::floatToStr(c.arg(0).d))); }
void nBoolToStr(NativeCall &c) { setStr(c.result(), c.arg(0).i ? "TRUE" : "FALSE"); }
void nAbsI(NativeCall &c)
{
    const int64_t v = c.arg(0).i;
    // The lowest Int64 has no positive counterpart, so negating it would overflow.
    if (v == INT64_MIN)
        TIFPSExec::raise(TIFError::erMathError, QStringLiteral("Integer overflow"));
    c.result().i = v < 0 ? -v : v;
}
void nAbsF(NativeCall &c) { c.result().d = std::fabs(c.arg(0).d); }
void nStrToInt(NativeCall &c)
{
    bool ok;
    const int64_t v = parseInt(c.arg(0), &ok);
    // parseInt works in 64 bits, so 2147483648 parses well and has to be refused here for the
    // 32-bit result.
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        convertError(QStringLiteral("'%1' is not a valid integer value").arg(ansiToQString(c.arg(0))));
    c.result().i = v;
}
void nStrToIntDef(NativeCall &c)
{
    bool ok;
    const int64_t v = parseInt(c.arg(0), &ok);
    c.result().i = (ok && v >= INT32_MIN && v <= INT32_MAX) ? v : c.arg(1).i;
}
void nStrToInt64(NativeCall &c)
{
    bool ok;
    const int64_t v = parseInt(c.arg(0), &ok);
    if (!ok)
        convertError(QStringLiteral("'%1' is not a valid integer value").arg(ansiToQString(c.arg(0))));
    c.result().i = v;
}
// An index below 1 counts as 1 without shortening count; an index past the end or a count of 0 or
// less gives an empty string.
void nCopy(NativeCall &c)
{
    const int len = strLen(c.arg(0));
    int64_t index = c.arg(1).i, count = c.arg(2).i;
    if (index < 1)
        index = 1;
    if (index > len || count <= 0) {
        clearRep(c.result());
        return;
    }
    // Cuts count to what is left: in a string of 6 bytes, index 5 and count 10 leave 6 - 5 + 1 =
    // 2.
    count = std::min<int64_t>(count, len - index + 1);
    setStr(c.result(), QByteArrayView(strData(c.arg(0)) + index - 1, count));
}
void nWCopy(NativeCall &c)
{
    // Widened first, so index and count are in UTF-16 units here, where nCopy counts bytes.
    const QString s = toWide(c.arg(0));
    int64_t index = c.arg(1).i, count = c.arg(2).i;
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0) {
        clearRep(c.result());
        return;
    }
    setWStr(c.result(), s.mid(index - 1, std::min<int64_t>(count, s.size() - index + 1)));
}
void nPos(NativeCall &c)
{
    const QByteArrayView sub = bytesOf(c.arg(0)), s = bytesOf(c.arg(1));
    // indexOf gives -1 when nothing is found, which the + 1 turns into 0. An empty SubStr would be
    // found at 0 and give 1, so it is handled apart.
    c.result().i = sub.isEmpty() ? 0 : s.indexOf(sub) + 1;
}
void nDelete(NativeCall &c)
{
    Slot &s = c.varArg(0);
    const int len = strLen(s);
    const int64_t index = c.arg(1).i;
    int64_t count = c.arg(2).i;
    // Unlike in nCopy, an index below 1 is not moved to 1 but leaves the string untouched.
    if (index < 1 || index > len || count <= 0)
        return;
    count = std::min<int64_t>(count, len - index + 1);
    QByteArray b(bytesOf(s).toByteArray());
    b.remove(index - 1, count);
    setStr(s, b);
}
void nInsert(NativeCall &c)
{
    Slot &s = c.varArg(1);
    QByteArray b(bytesOf(s).toByteArray());
    int64_t index = c.arg(2).i;
    if (index < 1)
        index = 1;
    // One past the end is the highest place, so inserting into 'abc' at 10 becomes 4 and appends.
    if (index > b.size() + 1)
        index = b.size() + 1;
    // Checked before the insert, so that no memory is taken for a result that is too long.
    checkStringLength(int64_t(b.size()) + strLen(c.arg(0)));
    b.insert(index - 1, bytesOf(c.arg(0)));
    setStr(s, b);
}
void nUpper(NativeCall &c) { setStr(c.result(), text::ansiUpper(bytesOf(c.arg(0)))); }
void nLower(NativeCall &c) { setStr(c.result(), text::ansiLower(bytesOf(c.arg(0)))); }
// Strips bytes up to the space from both ends, control characters included. The cast to uint8_t
// matters where char is signed: bytes from 0x80 up, as in multi-byte text, would compare as
// negative and be stripped too.
void nTrim(NativeCall &c)
{
    QByteArrayView s = bytesOf(c.arg(0));
    qsizetype a = 0, b = s.size();
    while (a < b && uint8_t(s[a]) <= ' ')
        ++a;
    while (b > a && uint8_t(s[b - 1]) <= ' ')
        --b;
    setStr(c.result(), s.sliced(a, b - a));
}
void nSin(NativeCall &c) { c.result().d = std::sin(c.arg(0).d); }
void nCos(NativeCall &c) { c.result().d = std::cos(c.arg(0).d); }
void nSqrt(NativeCall &c)
{
    if (c.arg(0).d < 0)
        TIFPSExec::raise(TIFError::erMathError, QStringLiteral("Invalid floating point operation"));
    c.result().d = std::sqrt(c.arg(0).d);
}
void nPi(NativeCall &c) { c.result().d = M_PI; }
// Guards the cast to int64_t, which is undefined outside its range. The bound is 2 to the 63rd,
// the first double too large, while its negative still fits; hence >= on one side and < on the
// other.
void checkIntRange(double v)
{
    if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
        TIFPSExec::raise(TIFError::erMathError, QStringLiteral("Invalid floating point operation"));
}
void nRound(NativeCall &c)
{
    // Banker's rounding, as the dialect's Round: 2.5 gives 2.
    const double v = std::nearbyint(c.arg(0).d);
    checkIntRange(v);
    c.result().i = int64_t(v);
}
void nTrunc(NativeCall &c)
{
    const double v = std::trunc(c.arg(0).d);
    checkIntRange(v);
    c.result().i = int64_t(v);
}
// The result stays floating point, so unlike nTrunc this needs no range check: -2.7 gives -2.
void nInt(NativeCall &c) { c.result().d = std::trunc(c.arg(0).d); }
void nStrToFloat(NativeCall &c)
{
    bool ok = false;
    const double v = bytesOf(c.arg(0)).toByteArray().trimmed().toDouble(&ok);
    if (!ok)
        convertError(QStringLiteral("'%1' is not a valid floating point value").arg(ansiToQString(c.arg(0))));
    c.result().d = v;
}
// The second argument is the length of the whole, not the number of fill characters: '42' padded
// on the left to 5 with '0' gets 5 - 2 = 3 of them, 00042. A string already that long is returned
// uncut.
void pad(NativeCall &c, char fill, bool left)
{
    QByteArray s(bytesOf(c.arg(0)).toByteArray());
    const int64_t n = c.arg(1).i;
    if (n > s.size()) {
        checkStringLength(n);
        const QByteArray p(qsizetype(n - s.size()), fill);
        s = left ? p + s : s + p;
    }
    setStr(c.result(), s);
}
void nPadl(NativeCall &c) { pad(c, ' ', true); }
void nPadr(NativeCall &c) { pad(c, ' ', false); }
void nPadz(NativeCall &c) { pad(c, '0', true); }
void nReplicate(NativeCall &c)
{
    const int64_t n = c.arg(1).i;
    if (n <= 0) {
        clearRep(c.result());
        return;
    }
    checkStringLength(n);
    setStr(c.result(), QByteArray(qsizetype(n), char(c.arg(0).i)));
}
void nVarGetType(NativeCall &c)
{
    const Slot &v = c.arg(0);
    int code = 0;
    switch (varType(v)) {
    case VarType::Empty: code = 0; break;
    case VarType::Null: code = 1; break;
    case VarType::Integer: {
        const int64_t x = static_cast<VarRep *>(v.r)->v.i;
        // Integers of both sizes share one variant type, so the value picks the code: 2147483647
        // reports varInteger, 2147483648 varInt64.
        code = (x >= INT32_MIN && x <= INT32_MAX) ? 3 : 20;
        break;
    }
    case VarType::Float: code = 5; break;
    case VarType::Boolean: code = 11; break;
    case VarType::String: code = 256; break;
    case VarType::WideString: code = 8; break;
    case VarType::Object: code = 9; break;
    // varArray plus varVariant: 0x2000 + 12.
    case VarType::Array: code = 0x200C; break;
    }
    c.result().i = code;
}
void nNull(NativeCall &c)
{
    // The slot may still hold an earlier value, whose reference has to be dropped before the
    // pointer is overwritten.
    release(c.result().r);
    c.result().r = newVar(VarType::Null, Slot{});
}
void nRaiseException(NativeCall &c)
{
    TIFPSExec::raise(TIFError(c.arg(0).i), ansiToQString(c.arg(1)));
}
void nRaiseLast(NativeCall &c)
{
    if (c.exec->CurrentExceptionCode() != TIFError::erNoError)
        TIFPSExec::raise(c.exec->CurrentExceptionCode(), c.exec->CurrentExceptionParam());
}
void nExceptionType(NativeCall &c) { c.result().i = int64_t(c.exec->CurrentExceptionCode()); }
void nExceptionParam(NativeCall &c) { setStr(c.result(), text::toAnsi(c.exec->CurrentExceptionParam())); }
// Cardinal has no sign, so a value of -1 would reach the script as 4294967295.
void nExceptionProc(NativeCall &c) { c.result().i = uint32_t(c.exec->CurrentExceptionProc()); }
void nExceptionPos(NativeCall &c) { c.result().i = uint32_t(c.exec->CurrentExceptionPos()); }
void nExceptionToString(NativeCall &c)
{
    setStr(c.result(), text::toAnsi(TIFPSExec::ErrorToString(TIFError(c.arg(0).i), ansiToQString(c.arg(1)))));
}

// Bounds is the pair low, high: [1, 5] makes an array indexed from 1 to 5. Any other number of
// bounds is refused.
void nVarArrayCreate(NativeCall &c)
{
    const Slot &bounds = c.arg(0);
    if (blockCount(bounds) != 2)
        TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("Variant arrays have one dimension"));
    // The block holds two slots, allocated past its declared one.
    const Slot *bound = static_cast<BlockRep *>(bounds.r)->s;
    vm::makeVarArray(c.result(), bound[0].i, bound[1].i, int(c.arg(1).i));
}
// Makes an array indexed from 0 with element code 12 (varVariant), then writes the elements in by
// index. For an empty list the high bound is -1.
void nVarArrayOf(NativeCall &c)
{
    const int n = blockCount(c.arg(0));
    vm::makeVarArray(c.result(), 0, n - 1, 12);
    for (int i = 0; i < n; ++i)
        vm::varIndexWrite(c.result(), i, static_cast<BlockRep *>(c.arg(0).r)->s[i]);
}
// Raises for a null pointer as well as for a variant of another type, so callers may use low and
// the block without a test.
const VarRep *varArrayOf(const Slot &v)
{
    const auto *r = static_cast<const VarRep *>(v.r);
    if (!r || r->vt != VarType::Array)
        TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Variant is not an array"));
    return r;
}
void checkDim(const Slot &dim)
{
    if (dim.i != 1)
        TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("Variant arrays have one dimension"));
}
void nVarArrayLowBound(NativeCall &c)
{
    checkDim(c.arg(1));
    c.result().i = varArrayOf(c.arg(0))->low;
}
void nVarArrayHighBound(NativeCall &c)
{
    checkDim(c.arg(1));
    const VarRep *v = varArrayOf(c.arg(0));
    // A low bound of 5 with 3 elements gives 7. Without elements the result is low - 1, so a
    // script loop from low to high runs zero times.
    c.result().i = int64_t(v->low) + blockCount(v->v) - 1;
}
void nVarIsArray(NativeCall &c) { c.result().i = varType(c.arg(0)) == VarType::Array; }
void nVarArrayDimCount(NativeCall &c) { c.result().i = varType(c.arg(0)) == VarType::Array ? 1 : 0; }

// The engine's own classes, used where the script API declares none: scripts can create, raise
// and free exceptions without any binding.
void nObjectCreate(NativeCall &c)
{
    // Argument 0 of a constructor carries the class as a ClassDecl pointer in an integer. Even a
    // plain TObject becomes a ScriptException, with an empty message, which is what exceptionOf()
    // relies on.
    const auto *cls = reinterpret_cast<const ClassDecl *>(intptr_t(c.arg(0).i));
    release(c.result().r);
    c.result().r = newObj(new ScriptException(cls->key, {}), true);
}
void nExceptionCreate(NativeCall &c)
{
    const auto *cls = reinterpret_cast<const ClassDecl *>(intptr_t(c.arg(0).i));
    release(c.result().r);
    c.result().r = newObj(new ScriptException(cls->key, ansiToQString(c.arg(1))), true);
}
// An object the program lends a handler for its call (the exception an error event reports) is
// the program's to free.
void nObjectFree(NativeCall &c)
{
    auto *o = static_cast<ObjRep *>(c.arg(0).r);
    if (!o || !o->isQObject)
        return;
    QObject *object = o->qobj.data();
    // A held part without a parent is refused with a script error that names it by its object name
    // or, if that is empty, by its class.
    if (object && text::isHeldPart(object) && !object->parent())
        TIFPSExec::raise(TIFError::erCustomError,
                         text::heldPartRefusal(object->objectName().isEmpty()
                                                   ? QString::fromLatin1(object->metaObject()->className())
                                                   : object->objectName()));
    ObjectLife::free(object);
}

// Message and HelpContext of the engine's exceptions, bound so that they never depend on the
// published properties the program installs. Every exception object is a ScriptException.
ScriptException *exceptionOf(NativeCall &c)
{
    // qobject_cast gives null for an object of another class as well as for a null pointer, and
    // both become a script error here.
    auto *e = qobject_cast<ScriptException *>(c.selfObject());
    if (!e)
        TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Invalid class typecast"));
    return e;
}
void nMessageRead(NativeCall &c) { setStr(c.result(), text::toAnsi(exceptionOf(c)->message())); }
void nMessageWrite(NativeCall &c) { exceptionOf(c)->setMessage(ansiToQString(c.arg(1))); }
void nHelpContextRead(NativeCall &c) { c.result().i = exceptionOf(c)->helpContext(); }
void nHelpContextWrite(NativeCall &c) { exceptionOf(c)->setHelpContext(int(c.arg(1).i)); }

struct Entry {
    const char *heading;
    NativeFnPtr fn;
};

// The order matters: build() treats the rows from Write on as internal and prefixes their names
// with "!", so a routine meant for scripts has to stand above Write.
const Entry kRoutines[] = {
    {"function IntToStr(i: Int64): string;", nInt64ToStr},
    {"function StrToInt(s: string): Integer;", nStrToInt},
    {"function StrToIntDef(s: string; def: Integer): Integer;", nStrToIntDef},
    {"function Pos(SubStr, S: string): Integer;", nPos},
    {"procedure Delete(var S: string; Index, Count: Integer);", nDelete},
    {"procedure Insert(Source: string; var S: string; Index: Integer);", nInsert},
    {"function AnsiUppercase(s: string): string;", nUpper},
    {"function AnsiLowercase(s: string): string;", nLower},
    {"function Uppercase(s: string): string;", nUpper},
    {"function Lowercase(s: string): string;", nLower},
    {"function Trim(s: string): string;", nTrim},
    {"function Sin(e: Extended): Extended;", nSin},
    {"function Cos(e: Extended): Extended;", nCos},
    {"function Sqrt(e: Extended): Extended;", nSqrt},
    {"function Round(e: Extended): Int64;", nRound},
    {"function Trunc(e: Extended): Int64;", nTrunc},
    {"function Int(e: Extended): Extended;", nInt},
    {"function Pi: Extended;", nPi},
    {"function StrToFloat(s: string): Extended;", nStrToFloat},
    {"function FloatToStr(e: Extended): string;", nFloatToStr},
    {"function Padl(s: string; I: Longint): string;", nPadl},
    {"function Padr(s: string; I: Longint): string;", nPadr},
    {"function Padz(s: string; I: Longint): string;", nPadz},
    {"function Replicate(c: Char; I: Longint): string;", nReplicate},
    {"function StringOfChar(c: Char; I: Longint): string;", nReplicate},
    {"function VarGetType(x: Variant): Word;", nVarGetType},
    {"function Null: Variant;", nNull},
    {"procedure RaiseLastException;", nRaiseLast},
    {"procedure RaiseException(Ex: TIFException; Param: string);", nRaiseException},
    {"function ExceptionType: TIFException;", nExceptionType},
    {"function ExceptionParam: string;", nExceptionParam},
    {"function ExceptionProc: Cardinal;", nExceptionProc},
    {"function ExceptionPos: Cardinal;", nExceptionPos},
    {"function ExceptionToString(er: TIFException; Param: string): string;", nExceptionToString},
    {"function StrToInt64(s: string): Int64;", nStrToInt64},
    {"function Int64ToStr(i: Int64): string;", nInt64ToStr},
    {"function VarArrayCreate(Bounds: array of Integer; VarType: Integer): Variant;", nVarArrayCreate},
    {"function VarArrayLowBound(A: Variant; Dim: Integer): Integer;", nVarArrayLowBound},
    {"function VarArrayHighBound(A: Variant; Dim: Integer): Integer;", nVarArrayHighBound},
    {"function VarArrayDimCount(A: Variant): Integer;", nVarArrayDimCount},
    {"function VarIsArray(A: Variant): Boolean;", nVarIsArray},
    // Internal helpers of the compiler; their names cannot be written in a script.
    {"procedure Write(s: string);", nWrite},
    {"function FloatToStr(e: Extended): string;", nFloatToStr},
    {"function BoolToStr(b: Boolean): string;", nBoolToStr},
    {"function AbsI(i: Int64): Int64;", nAbsI},
    {"function AbsF(e: Extended): Extended;", nAbsF},
    {"function Copy(S: string; Index, Count: Integer): string;", nCopy},
    {"function WCopy(S: WideString; Index, Count: Integer): WideString;", nWCopy},
};
const char *const kInternal[] = {"WRITE", "BOOLTOSTR", "ABSI", "ABSF", "COPY", "WCOPY"};

// The steps depend on their order: the enumeration comes first because some headings name
// TIFException, and TObject comes before Exception, which descends from it.
ScriptApi *build()
{
    auto *api = new ScriptApi;
    // The parser and the builder take a shared pointer, but the object is returned raw and
    // outlives them; the empty deleter keeps them from destroying it.
    auto overlay = std::shared_ptr<ScriptApi>(api, [](ScriptApi *) {});
    Parser parser({}, nullptr, overlay, {});
    parser.parseTypeText("TIFException",
                         "(erNoError, erCannotImport, erInvalidType, erInternalError, erInvalidHeader, "
                         "erInvalidOpcode, erInvalidOpcodeParameter, erNoMainProc, erOutOfGlobalVarsRange, "
                         "erOutOfProcRange, erOutOfRange, erOutOfStackRange, erTypeMismatch, erUnexpectedEof, "
                         "erVersionError, erDivideByZero, erMathError, erCouldNotCallProc, erOutofRecordRange, "
                         "erOutOfMemory, erException, erNullPointerException, erNullVariantError, erCustomError)",
                         *api);
    // The constants of the enumeration carry its type, so it is taken from erNoError. This has to
    // follow parseTypeText, which declares that constant; before it findConst would give null.
    api->addType("TIFException", api->findConst("ERNOERROR")->value.type);
    int internalFrom = 0;
    // Counts the rows above Write by exact comparison of the heading. If its text were changed in
    // the table alone, nothing would match and all names would stay without the prefix.
    for (const Entry &e : kRoutines) {
        if (std::strcmp(e.heading, "procedure Write(s: string);") == 0)
            break;
        ++internalFrom;
    }
    int n = 0;
    for (const Entry &e : kRoutines) {
        MemberKind kind;
        QByteArray name;
        auto sig = parser.parseHeading(e.heading, &kind, &name);
        Q_ASSERT(sig);
        FuncDecl f;
        // AbsI becomes !ABSI, for example. The prefix also keeps the second FloatToStr apart from
        // the first; under the same name addFunc would refuse it, as both have one parameter.
        f.name = n >= internalFrom ? "!" + name.toUpper() : name;
        f.decl = e.heading;
        f.sig = sig;
        f.fn = {e.fn, nullptr};
        api->addFunc(std::move(f));
        ++n;
    }
    (void)kInternal;
    ApiBuilder b(nullptr, overlay);
    // The codes VarGetType returns and VarArrayCreate takes.
    const std::pair<const char *, int> varTypes[] = {
        {"varEmpty", 0}, {"varNull", 1}, {"varSmallint", 2}, {"varInteger", 3}, {"varSingle", 4},
        {"varDouble", 5}, {"varCurrency", 6}, {"varDate", 7}, {"varOleStr", 8}, {"varDispatch", 9},
        {"varBoolean", 11}, {"varVariant", 12}, {"varByte", 17}, {"varInt64", 20}, {"varString", 256},
        {"varArray", 0x2000},
    };
    for (const auto &[name, code] : varTypes)
        b.DeclareConstant(name, "Integer", code);
    const ClassDecl *object = b.DeclareClass(nullptr, "TObject");
    b.DeclareMethod(object, "constructor Create");
    b.DeclareMethod(object, "procedure Free");
    const ClassDecl *exception = b.DeclareClass(object, "Exception");
    b.DeclareMethod(exception, "constructor Create(const Msg: string)");
    b.DeclareProperty(exception, "Message", "string", 0);
    b.DeclareProperty(exception, "HelpContext", "Integer", 0);
    return api;
}

// The run-time side of the classes declared in build(), bound under the same names. A property
// gets two natives, a reader and a writer.
TIFPSRuntimeClassImporter *buildImporter()
{
    auto *x = new TIFPSRuntimeClassImporter;
    TIFPSRuntimeClass *object = x->AddRuntimeClass("TObject", &QObject::staticMetaObject);
    object->BindConstructor({nObjectCreate, nullptr}, "Create");
    object->BindMethod({nObjectFree, nullptr}, "Free");
    TIFPSRuntimeClass *exception = x->AddRuntimeClass("Exception", &ScriptException::staticMetaObject);
    exception->BindConstructor({nExceptionCreate, nullptr}, "Create");
    exception->BindPropertyHelpers({nMessageRead, nullptr}, {nMessageWrite, nullptr}, "Message");
    exception->BindPropertyHelpers({nHelpContextRead, nullptr}, {nHelpContextWrite, nullptr}, "HelpContext");
    return x;
}
} // namespace

namespace {
std::atomic<const ScriptApi *> g_built{nullptr};
}

// The static is initialized once even when several threads call at the same time. It is a pointer
// that is not deleted, so the reference stays valid until the process ends.
const ScriptApi &StdLib::api()
{
    static const ScriptApi *api = [] {
        const ScriptApi *a = build();
        g_built = a;
        return a;
    }();
    return *api;
}

// Null until the first call of api(); asking here does not cause the API to be built.
const ScriptApi *StdLib::built() { return g_built.load(); }

const TIFPSRuntimeClassImporter &StdLib::importer()
{
    static const TIFPSRuntimeClassImporter *x = buildImporter();
    return *x;
}

// Compares the declaration itself and not just its name: a class of the same name from another
// ScriptApi is not owned.
bool StdLib::ownsClass(const ClassDecl *cls)
{
    return cls && api().findClass(cls->key) == cls;
}

// nVarArrayOf has no row in kRoutines; this is how it is handed out.
NativeFn StdLib::variantArrayOf() { return {nVarArrayOf, nullptr}; }

QString StdLib::floatToStr(double v)
{
    return text::floatToText(v, text::FloatFormat::General, 15, 0);
}

} // namespace qiv::pascal
