/*
 * Exposes the application-events component to Pascal scripts through two tables: one describes the
 * classes in Pascal terms for the compile side, the other names the native code behind each member
 * for the run side. CompImportAppEvnts hands the first to declareArea and ExecImportAppEvnts hands
 * the second to bindArea, so a member must carry the same name in both, letter case aside. The
 * constructor and the two methods sit on TCustomApplicationEvents, the events on
 * TApplicationEvents. Events with parameters go through typed handlers, which pass them to the
 * script and can copy back what it changed.
 */
#include "scripting/bindings/ImportAppEvnts.h"

#include "scripting/bindings/ApplicationHandlers.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TApplicationEvents.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// The key as a TWMKey record (Msg, CharCode, Unused, KeyData, Result), handed back changed.
struct ShortCutHandler {
    ScriptHandler handler;
    void operator()(int &CharCode, int &KeyData, bool &Handled) const
    {
        // The record is one nested list, so the script's procedure gets two arguments: the message
        // and Handled.
        QVariantList values{QVariant(QVariantList{0x0100, CharCode, 0, KeyData, 0}), Handled};
        handler.run(values);
        const QVariantList msg = values.value(0).toList();
        // Only fields 1 and 3 come back; changes to Msg, Unused or Result are dropped. The second
        // argument of value() keeps the old number if the list is too short. With CharCode 65 and
        // a script that sets it to 66, the caller sees 66.
        CharCode = msg.value(1, CharCode).toInt();
        KeyData = msg.value(3, KeyData).toInt();
        Handled = values.value(1).toBool();
    }
};
void activate(NativeCall &c) { self<TCustomApplicationEvents>(c)->Activate(); }
void cancelDispatch(NativeCall &c) { self<TCustomApplicationEvents>(c)->CancelDispatch(); }

// Rows that both classes below share. The empty braces in the writer's place leave a property
// read-only, and these are the same properties that carry a trailing 1 in the declarations.
#define QIV_APPEVENTS_COMPONENTS                                                                        \
    QIV_HELPERS("COMPONENTS", component::componentsRead, {}), QIV_HELPERS("OWNER", component::ownerRead, {}),    \
        QIV_HELPERS("COMPONENTCOUNT", component::componentCountRead, {}),                                   \
        QIV_HELPERS("COMPONENTINDEX", component::componentIndexRead, component::componentIndexWrite),       \
        QIV_HELPERS("DESIGNINFO", component::designInfoRead, component::designInfoWrite)

// A second word in a property's type is its index type: "TComponent Integer" is an array property
// of TComponent indexed by Integer.
const ClassDecls kDeclarations[] = {
    {"TApplicationEvents",
     {{"NAME", "TComponentName"}, {"TAG", "Longint"}, {"Components", "TComponent Integer", 1},
      {"DESIGNINFO", "Longint"}, {"COMPONENTCOUNT", "Integer", 1}, {"COMPONENTINDEX", "Integer"},
      {"OWNER", "TComponent", 1}, {"OnActionExecute", "TActionEvent"}, {"OnActionUpdate", "TActionEvent"},
      {"OnActivate", "TNotifyEvent"}, {"OnDeactivate", "TNotifyEvent"}, {"OnException", "TExceptionEvent"},
      {"OnIdle", "TIdleEvent"}, {"OnHelp", "THelpEvent"}, {"OnHint", "TNotifyEvent"}, {"OnMinimize", "TNotifyEvent"},
      {"OnRestore", "TNotifyEvent"}, {"OnShortCut", "TShortCutEvent"}},
     {}},
    {"TCustomApplicationEvents",
     {{"NAME", "TComponentName"}, {"TAG", "Longint"}, {"Components", "TComponent Integer", 1},
      {"DESIGNINFO", "Longint"}, {"COMPONENTCOUNT", "Integer", 1}, {"COMPONENTINDEX", "Integer"},
      {"OWNER", "TComponent", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Activate", "procedure CancelDispatch"}},
};

// Plain TNotifyEvent members use QIV_EVENT_OF; an event with other parameters needs the handler
// struct that matches its signature.
const ClassBindings kBindings[] = {
    {"TApplicationEvents",
     &TApplicationEvents::staticMetaObject,
     {QIV_APPEVENTS_COMPONENTS,
      QIV_TYPED_EVENT("ONACTIONEXECUTE", ActionHandler, &TCustomApplicationEvents::OnActionExecute),
      QIV_TYPED_EVENT("ONACTIONUPDATE", ActionHandler, &TCustomApplicationEvents::OnActionUpdate),
      QIV_EVENT_OF("ONACTIVATE", &TCustomApplicationEvents::OnActivate),
      QIV_EVENT_OF("ONDEACTIVATE", &TCustomApplicationEvents::OnDeactivate),
      QIV_TYPED_EVENT("ONEXCEPTION", ExceptionHandler, &TCustomApplicationEvents::OnException),
      QIV_TYPED_EVENT("ONIDLE", IdleHandler, &TCustomApplicationEvents::OnIdle),
      QIV_TYPED_EVENT("ONHELP", HelpHandler, &TCustomApplicationEvents::OnHelp),
      QIV_EVENT_OF("ONHINT", &TCustomApplicationEvents::OnHint),
      QIV_EVENT_OF("ONMINIMIZE", &TCustomApplicationEvents::OnMinimize),
      QIV_EVENT_OF("ONRESTORE", &TCustomApplicationEvents::OnRestore),
      QIV_TYPED_EVENT("ONSHORTCUT", ShortCutHandler, &TCustomApplicationEvents::OnShortCut)}},
    {"TCustomApplicationEvents",
     &TCustomApplicationEvents::staticMetaObject,
     {QIV_APPEVENTS_COMPONENTS, QIV_BIND(Constructor, "CREATE", component::create), QIV_BIND(Method, "ACTIVATE", activate),
      QIV_BIND(Method, "CANCELDISPATCH", cancelDispatch)}},
};

} // namespace

std::span<const ClassDecls> appEvntsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> appEvntsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportAppEvnts(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::appEvntsDeclarations()); }

void ExecImportAppEvnts(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::appEvntsBindings()); }
