/*
 * Exposes fonts, pens, brushes and canvases to scripts. One table declares the classes in Pascal
 * syntax, a second ties their names to native code, and the two functions at the end hand these
 * tables over, one for compiling and one for running. Where a native method cannot be bound
 * directly, a small adapter fetches the receiver, converts the numbered arguments, calls the
 * native object and stores any answer in the result. The adapters keep no state of their own, so
 * what a script sets lives in the native object. A member renamed in one table has to be renamed
 * in the other.
 */
#include "scripting/bindings/ImportGraphics.h"

#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/TGraphicsObject.h"

#include <QtWidgets/QWidget>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// The cast gives the null a type, so that the constructor taking a QObject pointer is chosen. The
// constructors here pass true to putObject; the getters that hand out a bitmap or a control's
// canvas leave it off.
void fontCreate(NativeCall &c) { putObject(c.result(), new TFont(static_cast<QObject *>(nullptr)), true); }
// Scripts see a parameter of type TPersistent, but the source is taken as a TFont. The pen and
// brush versions do the same, each with its own class.
void fontAssign(NativeCall &c) { self<TFont>(c)->Assign(take<TFont *>(c, c.arg(1))); }
// A Pascal set travels as a bit mask: the flags become an integer here, and fontSetStyle turns the
// mask back into flags. Both directions rely on script and native styles using the same bit for
// the same member.
void fontStyle(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TFont>(c)->Style().toInt())); }
void fontSetStyle(NativeCall &c) { self<TFont>(c)->SetStyle(TFont::TFontStyles::fromInt(int(toSetBits(c.arg(1))))); }
// A font here has no system handle: the number stays 0 and setting one changes nothing.
void fontHandle(NativeCall &c)
{
    // The receiver is fetched although nothing is read from it, so this call goes through self
    // like the other adapters.
    self<TFont>(c);
    c.result().i = 0;
}
void fontSetHandle(NativeCall &c) { self<TFont>(c); }
void fontPixelsPerInch(NativeCall &c) { c.result().i = self<TFont>(c)->PixelsPerInch(); }
// The assigned value is dropped, so a later read still gives the font's own figure.
void fontSetPixelsPerInch(NativeCall &c) { self<TFont>(c); }

// TPen, TBrush: made by scripts without an owner; no system handles here.
void penCreate(NativeCall &c) { putObject(c.result(), new TPen, true); }
void brushCreate(NativeCall &c) { putObject(c.result(), new TBrush, true); }
void penAssign(NativeCall &c) { self<TPen>(c)->Assign(take<TPen *>(c, c.arg(1))); }
void brushAssign(NativeCall &c) { self<TBrush>(c)->Assign(take<TBrush *>(c, c.arg(1))); }
void penHandle(NativeCall &c)
{
    self<TPen>(c);
    c.result().i = 0;
}
void penSetHandle(NativeCall &c) { self<TPen>(c); }

void brushBitmap(NativeCall &c) { putObject(c.result(), self<TBrush>(c)->Bitmap()); }
void brushSetBitmap(NativeCall &c) { self<TBrush>(c)->SetBitmap(take<TBitmap *>(c, c.arg(1))); }

// TCanvas. A canvas made by a script has nothing to draw on.
TCanvas *canvas(NativeCall &c) { return self<TCanvas>(c); }
// A coordinate, held as every geometry a script gives is.
int argInt(NativeCall &c, int i) { return toPixels(c.arg(i).i); }
void canvasCreate(NativeCall &c) { putObject(c.result(), new TCanvas, true); }
// Arc, Chord and Pie take the same eight coordinates, so one adapter serves all three. The method
// is a template argument, which makes each instance a plain function that fits the binding table.
template <void (TCanvas::*Fn)(int, int, int, int, int, int, int, int)>
void canvasArc(NativeCall &c)
{
    (canvas(c)->*Fn)(argInt(c, 1), argInt(c, 2), argInt(c, 3), argInt(c, 4), argInt(c, 5), argInt(c, 6), argInt(c, 7),
                     argInt(c, 8));
}
// Serves the shapes given as one TRect. The parameter type of Fn also picks the QRect overload
// where the canvas has several, as with Ellipse and Rectangle.
template <void (TCanvas::*Fn)(const QRect &)>
void canvasRect(NativeCall &c)
{
    (canvas(c)->*Fn)(toRect(c.arg(1)));
}
// The same shape given by its corners (X1, Y1, X2, Y2), the right and bottom one outside it.
template <void (TCanvas::*Fn)(const QRect &)>
void canvasCorners(NativeCall &c)
{
    (canvas(c)->*Fn)(QRect(QPoint(argInt(c, 1), argInt(c, 2)), QPoint(argInt(c, 3) - 1, argInt(c, 4) - 1)));
}
// The script signature says TGraphic, but the argument is taken as a TBitmap, as in StretchDraw.
void canvasDraw(NativeCall &c) { canvas(c)->Draw(argInt(c, 1), argInt(c, 2), take<TBitmap *>(c, c.arg(3))); }
void canvasStretchDraw(NativeCall &c) { canvas(c)->StretchDraw(toRect(c.arg(1)), take<TBitmap *>(c, c.arg(2))); }
void canvasBrushCopy(NativeCall &c)
{
    canvas(c)->BrushCopy(toRect(c.arg(1)), take<TBitmap *>(c, c.arg(2)), toRect(c.arg(3)), argInt(c, 4));
}
void canvasCopyRect(NativeCall &c) { canvas(c)->CopyRect(toRect(c.arg(1)), take<TCanvas *>(c, c.arg(2)), toRect(c.arg(3))); }
void canvasTextRect(NativeCall &c)
{
    canvas(c)->TextRect(toRect(c.arg(1)), argInt(c, 2), argInt(c, 3), toQString(c.arg(4)));
}
// The handle names the canvas for PaintTo; a canvas cannot take another's device.
void canvasHandle(NativeCall &c) { c.result().i = canvas(c)->Handle(); }
void canvasSetHandle(NativeCall &c) { canvas(c); }
void canvasPixels(NativeCall &c) { c.result().i = canvas(c)->Pixels(argInt(c, 1), argInt(c, 2)); }
// On a write the new value comes first and the indexes follow, whereas a read has the indexes at 1
// and 2. Pixels[5, 7] := V arrives as V, 5, 7 and becomes SetPixels(5, 7, V).
void canvasSetPixels(NativeCall &c) { canvas(c)->SetPixels(argInt(c, 2), argInt(c, 3), argInt(c, 1)); }

// The change event of the drawing objects: the font is one to scripts, though its native class
// keeps its own.
void graphicsOnChange(NativeCall &c)
{
    // The font has to be told apart first, because its event is a different member. A pen or brush
    // fails the cast and takes the second branch.
    if (qobject_cast<TFont *>(selfOf(c)))
        readEvent<&TFont::scriptOnChange>(c);
    else
        readEvent<&TGraphicsObject::OnChange>(c);
}
void graphicsSetOnChange(NativeCall &c)
{
    // This must make the same choice as the getter, or a handler would be stored in one event and
    // read back from another.
    if (qobject_cast<TFont *>(selfOf(c)))
        writeEvent<&TFont::scriptOnChange>(c);
    else
        writeEvent<&TGraphicsObject::OnChange>(c);
}

// Ellipse and Rectangle are each declared twice, first with four corners and later with a TRect;
// the binding table has a separate key for each form. PIXELS lists three types because it has two
// indexes besides its value. Types such as TRect and TFontStyles are used but not declared here,
// so they have to come from elsewhere.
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

// Keys are in upper case, whatever the case in the declarations. For the two overloaded shapes the
// plain key is the TRect form and the key ending in #0 is the corner form. With corners 10, 10,
// 20, 20 the latter builds a QRect whose last column and row are 19, since QRect counts its corner
// points as inside, giving a width and height of 10. ONCHANGE of fonts, pens and brushes is bound
// once, under TGraphicsObject.
const ClassBindings kBindings[] = {
    {"TGraphicsObject",
     &TGraphicsObject::staticMetaObject,
     {QIV_HELPERS("ONCHANGE", graphicsOnChange, graphicsSetOnChange)}},
    {"TFont",
     &TFont::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", fontCreate), QIV_BIND(Method, "ASSIGN", fontAssign),
      QIV_HELPERS("HANDLE", fontHandle, fontSetHandle), QIV_HELPERS("PIXELSPERINCH", fontPixelsPerInch, fontSetPixelsPerInch),
      QIV_HELPERS("STYLE", fontStyle, fontSetStyle)}},
    {"TCanvas",
     &TCanvas::staticMetaObject,
     {QIV_BIND(Method, "ARC", canvasArc<&TCanvas::Arc>), QIV_BIND(Method, "CHORD", canvasArc<&TCanvas::Chord>),
      QIV_BIND(Method, "DRAW", canvasDraw), QIV_BIND(Method, "ELLIPSE", canvasRect<&TCanvas::Ellipse>),
      QIV_BIND(Method, "ELLIPSE#0", canvasCorners<&TCanvas::Ellipse>),
      QIV_METHOD("FLOODFILL", &TCanvas::FloodFill), QIV_METHOD("LINETO", &TCanvas::LineTo),
      QIV_METHOD("MOVETO", &TCanvas::MoveTo), QIV_BIND(Method, "PIE", canvasArc<&TCanvas::Pie>),
      QIV_BIND(Method, "RECTANGLE", canvasRect<&TCanvas::Rectangle>),
      QIV_BIND(Method, "RECTANGLE#0", canvasCorners<&TCanvas::Rectangle>), QIV_METHOD("REFRESH", &TCanvas::Refresh),
      QIV_METHOD("ROUNDRECT", &TCanvas::RoundRect), QIV_METHOD("TEXTHEIGHT", &TCanvas::TextHeight),
      QIV_METHOD("TEXTOUT", &TCanvas::TextOut), QIV_METHOD("TEXTWIDTH", &TCanvas::TextWidth),
      QIV_BIND(Constructor, "CREATE", canvasCreate), QIV_BIND(Method, "BRUSHCOPY", canvasBrushCopy),
      QIV_BIND(Method, "COPYRECT", canvasCopyRect), QIV_BIND(Method, "DRAWFOCUSRECT", canvasRect<&TCanvas::DrawFocusRect>),
      QIV_BIND(Method, "FILLRECT", canvasRect<&TCanvas::FillRect>),
      QIV_BIND(Method, "FRAMERECT", canvasRect<&TCanvas::FrameRect>), QIV_METHOD("LOCK", &TCanvas::Lock),
      QIV_BIND(Method, "STRETCHDRAW", canvasStretchDraw), QIV_BIND(Method, "TEXTRECT", canvasTextRect),
      QIV_METHOD("TRYLOCK", &TCanvas::TryLock), QIV_METHOD("UNLOCK", &TCanvas::Unlock),
      QIV_HELPERS("HANDLE", canvasHandle, canvasSetHandle), QIV_HELPERS("PIXELS", canvasPixels, canvasSetPixels),
      QIV_READ("LOCKCOUNT", &TCanvas::LockCount), QIV_PROP("TEXTFLAGS", &TCanvas::TextFlags, &TCanvas::SetTextFlags),
      QIV_HELPERS("ONCHANGE", readEvent<&TCanvas::OnChange>, writeEvent<&TCanvas::OnChange>),
      QIV_HELPERS("ONCHANGING", readEvent<&TCanvas::OnChanging>, writeEvent<&TCanvas::OnChanging>)}},
    {"TPen",
     &TPen::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", penCreate), QIV_BIND(Method, "ASSIGN", penAssign),
      QIV_HELPERS("HANDLE", penHandle, penSetHandle)}},
    {"TBrush",
     &TBrush::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", brushCreate), QIV_BIND(Method, "ASSIGN", brushAssign),
      QIV_HELPERS("BITMAP", brushBitmap, brushSetBitmap)}},
};

} // namespace

// The receiver is the widget, not a canvas, and TCanvas::of finds the canvas for it. It stands
// outside the unnamed namespace so that other binding tables can use it.
void readControlCanvas(pascal::NativeCall &c) { putObject(c.result(), TCanvas::of(self<QWidget>(c))); }

// The spans only view the constant tables above, which last as long as the program, so callers may
// keep them.
std::span<const ClassDecls> graphicsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> graphicsBindings() { return kBindings; }

} // namespace qiv::scripting

// The empty second argument means that this area brings no types of its own, only classes.
void CompImportGraphics(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::graphicsDeclarations()); }

void ExecImportGraphics(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::graphicsBindings()); }
