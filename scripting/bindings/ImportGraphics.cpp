#include "scripting/bindings/ImportGraphics.h"

#include "scripting/bindings/NativeBinding.h"

#include "controls/TFont.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

void fontCreate(NativeCall &c) { putObject(c.result(), new TFont(static_cast<QObject *>(nullptr)), true); }
void fontAssign(NativeCall &c) { self<TFont>(c)->Assign(take<TFont *>(c, c.arg(1))); }
void fontStyle(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TFont>(c)->Style().toInt())); }
void fontSetStyle(NativeCall &c) { self<TFont>(c)->SetStyle(TFont::TFontStyles::fromInt(int(toSetBits(c.arg(1))))); }
// A font here has no system handle: the number stays 0 and setting one changes nothing.
void fontHandle(NativeCall &c)
{
    self<TFont>(c);
    c.result().i = 0;
}
void fontSetHandle(NativeCall &c) { self<TFont>(c); }
void fontPixelsPerInch(NativeCall &c) { c.result().i = self<TFont>(c)->PixelsPerInch(); }
void fontSetPixelsPerInch(NativeCall &c) { self<TFont>(c); }

const ClassDecls kDeclarations[] = {
    {"TGraphicsObject",
     {{"ONCHANGE", "TNOTIFYEVENT"}},
     {}},
    {"TFont",
     {{"HANDLE", "Integer", 1}, {"PIXELSPERINCH", "Integer"}, {"COLOR", "Integer"}, {"HEIGHT", "Integer"}, {"NAME", "string"}, {"PITCH", "TFontPitch"}, {"SIZE", "Integer"}, {"HANDLE", "Integer"}, {"CHARSET", "TFontCharset"}, {"STYLE", "TFontStyles"}},
     {"constructor Create", "procedure Assign(Source: TPersistent)"}},
    {"TPen",
     {{"COLOR", "TCOLOR"}, {"MODE", "TPENMODE"}, {"STYLE", "TPENSTYLE"}, {"WIDTH", "INTEGER"}, {"HANDLE", "HPen"}},
     {"constructor CREATE", "procedure Assign(Source: TPersistent)"}},
    {"TBrush",
     {{"COLOR", "TCOLOR"}, {"STYLE", "TBRUSHSTYLE"}, {"BITMAP", "TBitmap"}},
     {"constructor CREATE", "procedure Assign(Source: TPersistent)"}},
    {"TCanvas",
     {{"Handle", "Integer"}, {"PIXELS", "Integer Integer Integer"}, {"BRUSH", "TBrush", 1}, {"COPYMODE", "Byte"}, {"FONT", "TFont", 1}, {"PEN", "TPen", 1}, {"LockCount", "Integer", 1}, {"TEXTFLAGS", "Longint", 1}, {"ONCHANGE", "TNotifyEvent", 1}, {"ONCHANGING", "TNotifyEvent", 1}},
     {"procedure Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);", "procedure Chord(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);", "procedure Draw(X, Y: Integer; Graphic: TGraphic);", "procedure Ellipse(X1, Y1, X2, Y2: Integer);", "procedure FloodFill(X, Y: Integer; Color: TColor; FillStyle: Byte);", "procedure LineTo(X, Y: Integer);", "procedure MoveTo(X, Y: Integer);", "procedure Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);", "procedure Rectangle(X1, Y1, X2, Y2: Integer);", "procedure Refresh;", "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer);", "function TextHeight(Text: string): Integer;", "procedure TextOut(X, Y: Integer; Text: string);", "function TextWidth(Text: string): Integer;", "constructor Create", "procedure BrushCopy(const Dest: TRect; Bitmap: TBitmap; const Source: TRect; Color: TColor)", "procedure CopyRect(const Dest: TRect; Canvas: TCanvas;const Source: TRect)", "procedure DrawFocusRect(const Rect: TRect)", "procedure Ellipse(const Rect: TRect)", "procedure FillRect(const Rect: TRect)", "procedure FrameRect(const Rect: TRect)", "procedure Lock", "procedure Rectangle(const Rect: TRect)", "procedure StretchDraw(const Rect: TRect; Graphic: TGraphic)", "procedure TextRect(Rect: TRect; X, Y: Integer; const Text: string)", "function TryLock: Boolean", "procedure Unlock"}},
};

const ClassBindings kBindings[] = {
    // The drawing objects apart from the font have no natives yet.
    {"TGraphicsObject", nullptr, {}},
    {"TFont",
     &TFont::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", fontCreate), QIV_BIND(Method, "ASSIGN", fontAssign),
      QIV_HELPERS("HANDLE", fontHandle, fontSetHandle), QIV_HELPERS("PIXELSPERINCH", fontPixelsPerInch, fontSetPixelsPerInch),
      QIV_HELPERS("STYLE", fontStyle, fontSetStyle)}},
    {"TCanvas", nullptr, {}},
    {"TPen", nullptr, {}},
    {"TBrush", nullptr, {}},
};

} // namespace

std::span<const ClassDecls> graphicsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> graphicsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportGraphics(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::graphicsDeclarations()); }

void ExecImportGraphics(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::graphicsBindings()); }
