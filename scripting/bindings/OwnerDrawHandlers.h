#pragma once

#include "scripting/bindings/GridBinding.h"
#include "scripting/bindings/NativeBinding.h"

#include <QtCore/QRect>
#include <QtCore/QVariantList>

// The adapters that run a script's owner-draw handlers: the control's canvas already draws on the
// item's painter when they run.
namespace qiv::scripting::binding {

// TDrawItemEvent and TMeasureItemEvent of the owner-drawn list and combo boxes: the item's
// rectangle goes as a TRect, and the height comes back from the var parameter.
struct DrawItemHandler {
    ScriptHandler handler;
    void operator()(QObject *Control, int Index, const QRect &Rect, int State) const
    {
        QVariantList values{QVariant::fromValue(Control), Index,
                            rectValue(Rect),
                            State};
        handler.run(values);
    }
};
struct MeasureItemHandler {
    ScriptHandler handler;
    void operator()(QObject *Control, int Index, int &Height) const
    {
        QVariantList values{QVariant::fromValue(Control), Index, Height};
        handler.run(values);
        Height = values.value(2).toInt();
    }
};

} // namespace qiv::scripting::binding

#define QIV_OWNER_DRAW_EVENTS(Control)                                                               \
    QIV_TYPED_EVENT("ONDRAWITEM", ::qiv::scripting::binding::DrawItemHandler, &Control::OnDrawItem),                           \
        QIV_TYPED_EVENT("ONMEASUREITEM", ::qiv::scripting::binding::MeasureItemHandler, &Control::OnMeasureItem)

namespace qiv::scripting::binding {

// TDrawCellEvent of the grids: the cell, its rectangle as a TRect and its TGridDrawState.
struct DrawCellHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, int ACol, int ARow, const QRect &Rect, int State) const
    {
        QVariantList values{QVariant::fromValue(Sender), ACol, ARow,
                            rectValue(Rect),
                            State};
        handler.run(values);
    }
};

// TDrawTabEvent of the skinned tab control: the tab, its rectangle and whether it is the chosen one.
struct DrawTabHandler {
    ScriptHandler handler;
    void operator()(QObject *Control, int TabIndex, const QRect &Rect, bool Active) const
    {
        QVariantList values{QVariant::fromValue(Control), TabIndex,
                            rectValue(Rect),
                            Active};
        handler.run(values);
    }
};

} // namespace qiv::scripting::binding

namespace qiv::scripting::binding {

// TDrawPanelEvent of the status bar: the bar, the owner-drawn panel and its rectangle as a TRect.
struct DrawPanelHandler {
    ScriptHandler handler;
    void operator()(QObject *StatusBar, QObject *Panel, const QRect &Rect) const
    {
        QVariantList values{QVariant::fromValue(StatusBar), QVariant::fromValue(Panel), rectValue(Rect)};
        handler.run(values);
    }
};

} // namespace qiv::scripting::binding

namespace qiv::scripting::binding {

// The menu items' TMenuDrawItemEvent, TAdvancedMenuDrawItemEvent and TMenuMeasureItemEvent: the
// item, the menu's canvas, and the item's rectangle with whether it is chosen or its
// TOwnerDrawState; measuring takes back the width and height from the var parameters.
struct MenuDrawItemHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, QObject *ACanvas, const QRect &ARect, bool Selected) const
    {
        QVariantList values{QVariant::fromValue(Sender), QVariant::fromValue(ACanvas), rectValue(ARect), Selected};
        handler.run(values);
    }
};
struct AdvancedMenuDrawItemHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, QObject *ACanvas, const QRect &ARect, int State) const
    {
        QVariantList values{QVariant::fromValue(Sender), QVariant::fromValue(ACanvas), rectValue(ARect), State};
        handler.run(values);
    }
};
struct MenuMeasureItemHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, QObject *ACanvas, int &Width, int &Height) const
    {
        QVariantList values{QVariant::fromValue(Sender), QVariant::fromValue(ACanvas), Width, Height};
        handler.run(values);
        Width = values.value(2).toInt();
        Height = values.value(3).toInt();
    }
};

} // namespace qiv::scripting::binding
