#pragma once

#include "platform/pascal/NativeCall.h"

// What a control takes from its parent and how it is dragged, for scripts: Color with
// ParentColor, ParentFont, ShowHint with ParentShowHint, Ctl3D with ParentCtl3D, DragMode and
// DragCursor (and DragKind, kept: nothing docks here). A switch a script never set follows what the control shows: a control whose colour
// or font was set (by its form or a script) has its own; the others follow their parent. While a
// switch is on the parent's changes reach the control.
namespace qiv::scripting::look {

void color(pascal::NativeCall &c);
void setColor(pascal::NativeCall &c);
void parentColor(pascal::NativeCall &c);
void setParentColor(pascal::NativeCall &c);
void parentFont(pascal::NativeCall &c);
void setParentFont(pascal::NativeCall &c);
void showHint(pascal::NativeCall &c);
void setShowHint(pascal::NativeCall &c);
void parentShowHint(pascal::NativeCall &c);
void setParentShowHint(pascal::NativeCall &c);
void ctl3D(pascal::NativeCall &c);
void setCtl3D(pascal::NativeCall &c);
void parentCtl3D(pascal::NativeCall &c);
void setParentCtl3D(pascal::NativeCall &c);
void dragMode(pascal::NativeCall &c);
void setDragMode(pascal::NativeCall &c);
void dragCursor(pascal::NativeCall &c);
void setDragCursor(pascal::NativeCall &c);

} // namespace qiv::scripting::look

// The rows of a control class's table that serve these members.
#define QIV_PARENT_LOOK_HELPERS QIV_LOOK_HELPERS_BUT_PARENTCTL3D, QIV_PARENTCTL3D_HELPERS
#define QIV_PARENTCTL3D_HELPERS \
    QIV_HELPERS("PARENTCTL3D", ::qiv::scripting::look::parentCtl3D, ::qiv::scripting::look::setParentCtl3D)
// For the controls whose ParentCtl3D the script API leaves without effect.
#define QIV_LOOK_HELPERS_BUT_PARENTCTL3D                                                             \
    QIV_HELPERS("COLOR", ::qiv::scripting::look::color, ::qiv::scripting::look::setColor),          \
        QIV_HELPERS("PARENTCOLOR", ::qiv::scripting::look::parentColor, ::qiv::scripting::look::setParentColor), \
        QIV_HELPERS("PARENTFONT", ::qiv::scripting::look::parentFont, ::qiv::scripting::look::setParentFont), \
        QIV_HELPERS("SHOWHINT", ::qiv::scripting::look::showHint, ::qiv::scripting::look::setShowHint), \
        QIV_HELPERS("PARENTSHOWHINT", ::qiv::scripting::look::parentShowHint,                       \
                    ::qiv::scripting::look::setParentShowHint),                                      \
        QIV_HELPERS("CTL3D", ::qiv::scripting::look::ctl3D, ::qiv::scripting::look::setCtl3D),       \
        QIV_HELPERS("DRAGMODE", ::qiv::scripting::look::dragMode, ::qiv::scripting::look::setDragMode), \
        QIV_HELPERS("DRAGCURSOR", ::qiv::scripting::look::dragCursor, ::qiv::scripting::look::setDragCursor), \
        QIV_KEPT("DRAGKIND")
