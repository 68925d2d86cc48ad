/*
 * Makes the speed button and the bitmap button usable from Pascal scripts. The declarations go to
 * the compile side through CompImportButtons and the bindings to the run side through
 * ExecImportButtons, so a change to a member usually touches both tables. Both classes share the
 * inherited component constructor binding and one pair of templates for their picture.
 */
#include "scripting/bindings/ImportButtons.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/vcl/TBitmap.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// Glyph is the button's own picture: assigning a bitmap copies it in (nil empties it), as the
// picture's Assign does.
template <class T>
void glyphRead(NativeCall &c) { putObject(c.result(), self<T>(c)->Glyph()); }
// One template serves both button classes, which need only have a Glyph() of their own. The
// button's picture object stays in place and takes on new content, so it is never swapped for the
// script's bitmap.
template <class T>
void glyphWrite(NativeCall &c)
{
    QObject *source = toQObject(c.arg(1));
    self<T>(c)->Glyph()->Assign(source);
}

// The area declares no types of its own; names such as TButtonLayout and TBitBtnKind must already
// be known to the script compiler.
const ClassDecls kDeclarations[] = {
    {"TSpeedButton",
     {{"ALLOWALLUP", "Boolean"}, {"GROUPINDEX", "Integer"}, {"DOWN", "Boolean"}, {"GLYPH", "TBitmap"},
      {"LAYOUT", "TButtonLayout"}, {"MARGIN", "Integer"}, {"NUMGLYPHS", "BYTE"}, {"PARENTFONT", "Boolean"},
      {"PARENTSHOWHINT", "Boolean"}, {"SPACING", "Integer"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"},
      {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"},
      {"FLAT", "Boolean"}, {"TRANSPARENT", "Boolean"}, {"CAPTION", "String"}, {"FONT", "TFont"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Click"}},
    {"TBitBtn",
     {{"GLYPH", "TBitmap"}, {"KIND", "TBitBtnKind"}, {"LAYOUT", "TButtonLayout"}, {"MARGIN", "Integer"},
      {"NUMGLYPHS", "TNumGlyphs"}, {"PARENTSHOWHINT", "Boolean"}, {"STYLE", "TButtonStyle"}, {"SPACING", "Integer"},
      {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}},
     {"constructor CREATE(AOwner: TComponent)", "procedure Click"}},
};

// Properties such as LAYOUT and MARGIN are declared above but not named in a row here; beside its
// rows, each entry hands over the class's Qt meta-object.
const ClassBindings kBindings[] = {
    {"TSpeedButton",
     &TSpeedButton::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_METHOD("CLICK", &TSpeedButton::Click), QIV_CLICK_EVENTS,
      QIV_MOUSE_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_HELPERS("GLYPH", glyphRead<TSpeedButton>, glyphWrite<TSpeedButton>)}},
    {"TBitBtn",
     &TBitBtn::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_METHOD("CLICK", &TBitBtn::Click), QIV_FOCUS_EVENTS,
      QIV_PARENT_LOOK_HELPERS, QIV_HELPERS("GLYPH", glyphRead<TBitBtn>, glyphWrite<TBitBtn>)}},
};

} // namespace

std::span<const ClassDecls> buttonsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> buttonsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportButtons(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::buttonsDeclarations()); }

void ExecImportButtons(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::buttonsBindings()); }
