#include "scripting/bindings/ImportForms.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "controls/TForm.h"
#include "platform/vcl/EListError.h"
#include "platform/text/Exception.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

QWidget *form(NativeCall &c) { return self<QWidget>(c); }

// Any window of the program is a form to scripts: the node forms as well as the forms scripts make.
void formCreateNew(NativeCall &c)
{
    QObject *owner = toQObject(c.arg(1));
    auto *parent = qobject_cast<QWidget *>(owner);
    putObject(c.result(), new TForm(parent), parent == nullptr);
}
void formClose(NativeCall &c) { form(c)->close(); }
void formHide(NativeCall &c) { form(c)->hide(); }
void formShow(NativeCall &c)
{
    QWidget *w = form(c);
    w->show();
    w->raise();
}
void formShowModal(NativeCall &c)
{
    auto *f = qobject_cast<TForm *>(form(c));
    if (!f)
        throw EConvertError(QStringLiteral("Cannot make a visible window modal"));
    c.result().i = f->ShowModal();
}
// Closed now, freed once the script and the event that runs it have returned.
void formRelease(NativeCall &c)
{
    QWidget *w = form(c);
    w->hide();
    w->deleteLater();
}
void formCloseQuery(NativeCall &c)
{
    QWidget *w = form(c);
    QVariantList args{QVariant::fromValue<QObject *>(w), true};
    const pascal::ScriptMethod m = ControlEvents::of(w)->handler("ONCLOSEQUERY");
    c.result().i = !(m.isAssigned() && m.call(args)) || args.value(1).toBool();
}
void formFocusControl(NativeCall &c)
{
    if (auto *control = take<QWidget *>(c, c.arg(1)))
        control->setFocus(Qt::OtherFocusReason);
}
void formSetFocusedControl(NativeCall &c)
{
    formFocusControl(c);
    c.result().i = 1;
}
void formDefocusControl(NativeCall &c)
{
    auto *control = take<QWidget *>(c, c.arg(1));
    if (control && (control->hasFocus() || control->isAncestorOf(QApplication::focusWidget())))
        form(c)->setFocus(Qt::OtherFocusReason);
}
// No form here is an MDI frame: these arrange and walk children that never exist.
void formNoChildren(NativeCall &c) { form(c); }
void formZero(NativeCall &c)
{
    form(c);
    c.result().i = 0;
}
void formMdiChildren(NativeCall &c)
{
    form(c);
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(c.arg(1).i));
}
void formNil(NativeCall &c)
{
    form(c);
    putObject(c.result(), nullptr);
}
void formActive(NativeCall &c) { c.result().i = form(c)->isActiveWindow(); }
void formModalResult(NativeCall &c) { c.result().i = form(c)->property("ModalResult").toInt(); }
void formSetModalResult(NativeCall &c) { form(c)->setProperty("ModalResult", int(c.arg(1).i)); }
void formCaption(NativeCall &c) { putString(c.result(), form(c)->windowTitle()); }
void formSetCaption(NativeCall &c) { form(c)->setWindowTitle(toQString(c.arg(1))); }
void formActiveControl(NativeCall &c)
{
    QWidget *w = form(c);
    QWidget *focus = w->focusWidget();
    putObject(c.result(), focus && w->isAncestorOf(focus) ? focus : nullptr);
}
void formSetActiveControl(NativeCall &c) { formFocusControl(c); }
// TWindowState: wsNormal, wsMinimized, wsMaximized.
void formWindowState(NativeCall &c)
{
    QWidget *w = form(c);
    c.result().i = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
}
void formSetWindowState(NativeCall &c)
{
    QWidget *w = form(c);
    w->setWindowState(c.arg(1).i == 1 ? Qt::WindowMinimized : c.arg(1).i == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}
void formState(NativeCall &c)
{
    form(c);
    putSetBits(c.result(), 0);
}
void formKeyPreview(NativeCall &c) { c.result().i = form(c)->property("KeyPreview").toBool(); }
void formSetKeyPreview(NativeCall &c) { form(c)->setProperty("KeyPreview", c.arg(1).i != 0); }

// TScrollingWinControl
void scrollInView(NativeCall &c)
{
    auto *control = take<QWidget *>(c, c.arg(1));
    if (auto *area = qobject_cast<QScrollArea *>(form(c)); area && control)
        area->ensureWidgetVisible(control);
}

const AreaTypeDecl kTypes[] = {{"TComponentClass", "TComponent"}};

const ClassDecls kDeclarations[] = {
    {"TControlScrollBar",
     {{"BUTTONSIZE", "Integer"}, {"COLOR", "TColor"}, {"INCREMENT", "TScrollBarInc"}, {"MARGIN", "Word"}, {"PARENTCOLOR", "Boolean"}, {"POSITION", "Integer"}, {"RANGE", "Integer"}, {"SMOOTH", "Boolean"}, {"SIZE", "Integer"}, {"STYLE", "TScrollBarStyle"}, {"THUMBSIZE", "Integer"}, {"TRACKING", "Boolean"}, {"VISIBLE", "Boolean"}, {"SCROLLPOS", "Integer", 1}, {"KIND", "TScrollBarKind", 1}},
     {"procedure Assign(Source: TPersistent)", "procedure ChangeBiDiPosition", "function IsScrollBarVisible: Boolean"}},
    {"TScrollingWinControl",
     {{"HORZSCROLLBAR", "TCONTROLSCROLLBAR"}, {"VERTSCROLLBAR", "TCONTROLSCROLLBAR"}},
     {"constructor Create(AOwner: TComponent)", "procedure DisableAutoRange", "procedure EnableAutoRange", "procedure SCROLLINVIEW(ACONTROL:TCONTROL)"}},
    {"TScrollBox",
     {{"BORDERSTYLE", "TFormBorderStyle"}, {"COLOR", "TCOLOR"}, {"FONT", "TFONT"}, {"AUTOSCROLL", "BOOLEAN"}, {"ONCLICK", "TNOTIFYEVENT"}, {"ONDBLCLICK", "TNOTIFYEVENT"}, {"ONRESIZE", "TNOTIFYEVENT"}, {"DRAGCURSOR", "TCURSOR"}, {"DRAGMODE", "TDRAGMODE"}, {"PARENTCOLOR", "BOOLEAN"}, {"PARENTFONT", "BOOLEAN"}, {"PARENTSHOWHINT", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"CTL3D", "BOOLEAN"}, {"PARENTCTL3D", "BOOLEAN"}, {"ONDRAGDROP", "TDRAGDROPEVENT"}, {"ONDRAGOVER", "TDRAGOVEREVENT"}, {"ONENDDRAG", "TENDDRAGEVENT"}, {"ONENTER", "TNOTIFYEVENT"}, {"ONEXIT", "TNOTIFYEVENT"}, {"ONMOUSEDOWN", "TMOUSEEVENT"}, {"ONMOUSEMOVE", "TMOUSEMOVEEVENT"}, {"ONMOUSEUP", "TMOUSEEVENT"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TForm",
     {{"ACTIVE", "BOOLEAN", 1}, {"Autosize", "BOOLEAN", 1}, {"ACTIVECONTROL", "TWINCONTROL"}, {"BORDERICONS", "Longint"}, {"BORDERSTYLE", "TFORMBORDERSTYLE"}, {"CAPTION", "STRING"}, {"AUTOSCROLL", "BOOLEAN"}, {"COLOR", "TCOLOR"}, {"FONT", "TFONT"}, {"FORMSTYLE", "TFORMSTYLE"}, {"KEYPREVIEW", "BOOLEAN"}, {"POSITION", "TPOSITION"}, {"ONACTIVATE", "TNOTIFYEVENT"}, {"ONCLICK", "TNOTIFYEVENT"}, {"ONDBLCLICK", "TNOTIFYEVENT"}, {"ONCLOSE", "TCLOSEEVENT"}, {"ONCLOSEQUERY", "TCLOSEQUERYEVENT"}, {"ONCREATE", "TNOTIFYEVENT"}, {"ONDESTROY", "TNOTIFYEVENT"}, {"ONDEACTIVATE", "TNOTIFYEVENT"}, {"ONHIDE", "TNOTIFYEVENT"}, {"ONKEYDOWN", "TKEYEVENT"}, {"ONKEYPRESS", "TKEYPRESSEVENT"}, {"ONKEYUP", "TKEYEVENT"}, {"ONRESIZE", "TNOTIFYEVENT"}, {"ONSHOW", "TNOTIFYEVENT"}, {"ACTIVEOLECONTROL", "TWINCONTROL"}, {"CLIENTHANDLE", "HWND", 1}, {"TILEMODE", "TTILEMODE"}, {"ACTIVEMDICHILD", "TFORM", 1}, {"CANVAS", "TCANVAS", 1}, {"DROPTARGET", "BOOLEAN"}, {"MODALRESULT", "Longint"}, {"MDICHILDCOUNT", "INTEGER", 1}, {"MDICHILDREN", "TFORM INTEGER", 1}, {"ICON", "TICON"}, {"MENU", "TMAINMENU"}, {"OBJECTMENUITEM", "TMENUITEM"}, {"PIXELSPERINCH", "INTEGER"}, {"PRINTSCALE", "TPRINTSCALE"}, {"SCALED", "BOOLEAN"}, {"WINDOWSTATE", "TWINDOWSTATE"}, {"WINDOWMENU", "TMENUITEM"}, {"CTL3D", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"ONDRAGDROP", "TDRAGDROPEVENT"}, {"ONDRAGOVER", "TDRAGOVEREVENT"}, {"ONMOUSEDOWN", "TMOUSEEVENT"}, {"ONMOUSEMOVE", "TMOUSEMOVEEVENT"}, {"ONMOUSEUP", "TMOUSEEVENT"}, {"ONPAINT", "TNOTIFYEVENT"}},
     {"constructor CREATENEW(AOWNER:TCOMPONENT; Dummy: Longint)", "procedure CLOSE", "procedure HIDE", "procedure SHOW", "function SHOWMODAL:INTEGER", "procedure RELEASE", "procedure ARRANGEICONS", "function GETFORMIMAGE:TBITMAP", "procedure PRINT", "procedure SENDCANCELMODE(SENDER:TCONTROL)", "procedure CASCADE", "function CLOSEQUERY:BOOLEAN", "procedure DEFOCUSCONTROL(CONTROL:TWINCONTROL;REMOVING:BOOLEAN)", "procedure FOCUSCONTROL(CONTROL:TWINCONTROL)", "procedure NEXT", "procedure PREVIOUS", "function SETFOCUSEDCONTROL(CONTROL:TWINCONTROL):BOOLEAN", "procedure TILE"}},
    {"TApplication",
     {{"ACTIVE", "BOOLEAN", 1}, {"EXENAME", "STRING", 1}, {"HANDLE", "HWND"}, {"UPDATEFORMATSETTINGS", "BOOLEAN"}, {"HINT", "STRING"}, {"MAINFORM", "TFORM", 1}, {"SHOWHINT", "BOOLEAN"}, {"SHOWMAINFORM", "BOOLEAN"}, {"TERMINATED", "BOOLEAN", 1}, {"TITLE", "STRING"}, {"ONACTIVATE", "TNOTIFYEVENT"}, {"ONDEACTIVATE", "TNOTIFYEVENT"}, {"ONIDLE", "TIDLEEVENT"}, {"ONHINT", "TNOTIFYEVENT"}, {"ONMINIMIZE", "TNOTIFYEVENT"}, {"ONRESTORE", "TNOTIFYEVENT"}, {"DIALOGHANDLE", "HWND"}, {"HELPFILE", "STRING"}, {"HINTCOLOR", "TCOLOR"}, {"HINTPAUSE", "INTEGER"}, {"HINTSHORTPAUSE", "INTEGER"}, {"HINTHIDEPAUSE", "INTEGER"}, {"ICON", "TICON"}, {"ONHELP", "THELPEVENT"}, {"ALLOWTESTING", "Boolean"}, {"DIALOGHANDLE", "HWnd"}, {"HINTSHORTCUTS", "Boolean"}, {"BIDIKEYBOARD", "string"}, {"NONBIDIKEYBOARD", "string"}, {"ONACTIONEXECUTE", "TActionEvent"}, {"ONACTIONUPDATE", "TActionEvent"}, {"ONEXCEPTION", "TExceptionEvent"}},
     {"procedure BRINGTOFRONT", "function MESSAGEBOX(TEXT,CAPTION:PCHAR;FLAGS:WORD):INTEGER", "procedure MINIMIZE", "procedure PROCESSMESSAGES", "procedure RESTORE", "procedure TERMINATE", "procedure CONTROLDESTROYED(CONTROL:TCONTROL)", "procedure CANCELHINT", "procedure HANDLEEXCEPTION(SENDER:TOBJECT)", "procedure HANDLEMESSAGE", "procedure HIDEHINT", "procedure INITIALIZE", "procedure NORMALIZETOPMOSTS", "procedure RESTORETOPMOSTS", "procedure RUN", "procedure SHOWEXCEPTION(E:EXCEPTION)", "function HELPCOMMAND(COMMAND:INTEGER;DATA:LONGINT):BOOLEAN", "function HELPCONTEXT(CONTEXT:THELPCONTEXT):BOOLEAN", "function HELPJUMP(JUMPID:STRING):BOOLEAN", "procedure CREATEHANDLE", "constructor Create(AOwner: TComponent)", "procedure ControlDestroyed(Control: TControl)", "function ExecuteAction(Action: TBasicAction): Boolean", "function IsRightToLeft: Boolean", "procedure NormalizeTopMosts", "function UpdateAction(Action: TBasicAction): Boolean", "function UseRightToLeftAlignment: Boolean", "function UseRightToLeftReading: Boolean", "function UseRightToLeftScrollBar: Boolean"}},
    {"TCustomForm",
     {{"ACTIVECONTROL", "TWinControl"}, {"ACTIVEOLECONTROL", "TWinControl"}, {"BORDERSTYLE", "TFormBorderStyle"}, {"DROPTARGET", "Boolean"}, {"HELPFILE", "string"}, {"MENU", "TMainMenu"}, {"MODALRESULT", "TModalResult"}, {"WINDOWSTATE", "TWindowState"}, {"KEYPREVIEW", "Boolean"}, {"Canvas", "TCanvas", 1}, {"FormState", "TFormState", 1}, {"Monitor", "TMonitor", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure AfterConstruction", "procedure BeforeDestruction", "procedure Close", "function CloseQuery: Boolean; virtual", "procedure DefocusControl(Control: TWinControl; Removing: Boolean)", "procedure Dock(NewDockSite: TWinControl; ARect: TRect)", "procedure FocusControl(Control: TWinControl)", "function GetFormImage: TBitmap", "procedure Hide", "function IsShortCut(var Message: TWMKey): Boolean", "procedure Print", "procedure Release", "procedure SendCancelMode(Sender: TControl)", "procedure SetFocus", "function SetFocusedControl(Control: TWinControl): Boolean; virtual", "procedure Show", "function ShowModal: Integer; virtual"}},
    {"TMonitor",
     {{"Handle", "HMONITOR", 1}, {"MonitorNum", "Integer", 1}, {"Left", "Integer", 1}, {"Height", "Integer", 1}, {"Top", "Integer", 1}, {"Width", "Integer", 1}},
     {}},
};

#define QIV_FORM_COMMON                                                                                   \
    QIV_BIND(Method, "CLOSE", formClose), QIV_BIND(Method, "HIDE", formHide), QIV_BIND(Method, "SHOW", formShow), \
        QIV_BIND(Method, "RELEASE", formRelease), QIV_BIND(Method, "FOCUSCONTROL", formFocusControl),      \
        QIV_BIND(Method, "DEFOCUSCONTROL", formDefocusControl),                                          \
        QIV_BIND(Method, "SENDCANCELMODE", formNoChildren),                                              \
        QIV_HELPERS("MODALRESULT", formModalResult, formSetModalResult)

const ClassBindings kBindings[] = {
    // The scroll bars of a scrolling control have no object of their own here.
    {"TControlScrollBar", nullptr, {}},
    {"TScrollBox", nullptr, {}},
    {"TScrollingWinControl",
     &QWidget::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_BIND(Method, "DISABLEAUTORANGE", formNoChildren),
      QIV_BIND(Method, "ENABLEAUTORANGE", formNoChildren), QIV_BIND(Method, "SCROLLINVIEW", scrollInView)}},
    {"TForm",
     &TForm::staticMetaObject,
     {QIV_BIND(VirtualConstructor, "CREATENEW", formCreateNew), QIV_FORM_COMMON,
      QIV_BIND(Method, "SHOWMODAL", formShowModal), QIV_BIND(Method, "ARRANGEICONS", formNoChildren),
      QIV_BIND(Method, "CASCADE", formNoChildren), QIV_BIND(Method, "CLOSEQUERY", formCloseQuery),
      QIV_BIND(Method, "NEXT", formNoChildren), QIV_BIND(Method, "PREVIOUS", formNoChildren),
      QIV_BIND(Method, "SETFOCUSEDCONTROL", formSetFocusedControl), QIV_BIND(Method, "TILE", formNoChildren),
      QIV_HELPERS("ACTIVE", formActive, {}), QIV_HELPERS("CLIENTHANDLE", formZero, {}),
      QIV_HELPERS("ACTIVEMDICHILD", formNil, {}), QIV_HELPERS("MDICHILDCOUNT", formZero, {}),
      QIV_HELPERS("MDICHILDREN", formMdiChildren, {}),
      // Every window of the program is served, the node forms included.
      QIV_HELPERS("CAPTION", formCaption, formSetCaption), QIV_HELPERS("KEYPREVIEW", formKeyPreview, formSetKeyPreview),
      QIV_HELPERS("ACTIVECONTROL", formActiveControl, formSetActiveControl),
      QIV_HELPERS("WINDOWSTATE", formWindowState, formSetWindowState), QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS,
      QIV_KEY_EVENTS, QIV_CONTROL_EVENT("ONACTIVATE"), QIV_CONTROL_EVENT("ONDEACTIVATE"), QIV_CONTROL_EVENT("ONCLOSE"),
      QIV_CONTROL_EVENT("ONCLOSEQUERY"), QIV_CONTROL_EVENT("ONHIDE"), QIV_CONTROL_EVENT("ONSHOW"),
      QIV_CONTROL_EVENT("ONRESIZE"), QIV_CONTROL_EVENT("ONPAINT")}},
    // The application object has no native of its own yet.
    {"TApplication", nullptr, {}},
    // Its own declarations are served by helpers alone: KEYPREVIEW and CloseQuery have no
    // counterpart here (a form reached as a TForm is served through TForm's).
    {"TCustomForm",
     &QWidget::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_BIND(Method, "AFTERCONSTRUCTION", component::nothing),
      QIV_BIND(Method, "BEFOREDESTRUCTION", component::nothing), QIV_FORM_COMMON,
      QIV_BIND(Method, "SETFOCUS", formShow), QIV_BIND(Method, "SETFOCUSEDCONTROL", formSetFocusedControl),
      QIV_BIND(Method, "SHOWMODAL", formShowModal), QIV_HELPERS("ACTIVECONTROL", formActiveControl, formSetActiveControl),
      QIV_HELPERS("WINDOWSTATE", formWindowState, formSetWindowState), QIV_HELPERS("FORMSTATE", formState, {})}},
};

} // namespace

std::span<const AreaTypeDecl> formsTypes() { return kTypes; }
std::span<const ClassDecls> formsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> formsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportForms(qiv::pascal::ApiBuilder &x)
{
    qiv::scripting::declareArea(x, qiv::scripting::formsTypes(), qiv::scripting::formsDeclarations());
}

void ExecImportForms(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::formsBindings()); }
