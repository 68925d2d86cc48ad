/*
 * Opens menus, menu items, popup menus and the popup list to Pascal scripts. Most members are
 * bound directly to the native classes through the two tables at the end, which serve the compile
 * side and the run side. The adapters before them cover what a member pointer cannot: object
 * results, menu handles that must be read as unsigned 32-bit numbers, and window message records
 * that arrive as blocks of slots. Calls about sharing a menu with an OLE object are declared so
 * that scripts compile, but they raise an exception when run.
 */
#include "scripting/bindings/ImportMenus.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/OwnerDrawHandlers.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"

#include <QtGui/QGuiApplication>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// TMenu
TMenu *menu(NativeCall &c) { return self<TMenu>(c); }
void menuItems(NativeCall &c) { putObject(c.result(), menu(c)->Items()); }
// Also the reader of TMainMenu's HANDLE, where mainMenuSetHandle is the writer. On TMenu itself
// the property has no writer.
void menuHandle(NativeCall &c) { c.result().i = menu(c)->Handle(); }
void menuImages(NativeCall &c) { putObject(c.result(), menu(c)->Images()); }
void menuSetImages(NativeCall &c) { menu(c)->SetImages(take<TImageList *>(c, c.arg(1))); }
// The handle is cut to 32 bits and read as unsigned before it is widened again. A script value of
// -1 becomes 4294967295 and does not reach DispatchPopup as a negative number.
void menuDispatchPopup(NativeCall &c) { c.result().i = menu(c)->DispatchPopup(qint64(quint32(c.arg(1).i))); }
// A TWMKey record: CharCode is the virtual key, KeyData's bit 29 the Alt key.
void menuIsShortCut(NativeCall &c)
{
    // The record is a var parameter, so it is reached through varArg. Its fields are the slots
    // s[0], s[1] and so on, in the order of declaration.
    const auto *b = static_cast<const pascal::BlockRep *>(c.varArg(1).r);
    // Slot 3 is read, so the block needs at least four fields. A missing or shorter record gives
    // False and the menu is not asked.
    c.result().i = b && b->count >= 4 && menu(c)->IsShortCut(TMenu::ShortCutOfKey(int(b->s[1].i), b->s[3].i));
}
// A TWMMenuChar record: the item of the submenu Menu (the menu's own items for 0) whose accelerator
// is the character User; Result says "execute item n" (2 in the high word), or 0 when none has it.
void menuProcessMenuChar(NativeCall &c)
{
    // Kept as a reference to the script's own slot, because the answer has to be stored in the
    // record the caller passed.
    pascal::Slot &msg = c.varArg(1);
    const auto *b = static_cast<const pascal::BlockRep *>(msg.r);
    // Slot 5 is the highest one used, so fewer than six fields means there is no place for the
    // result, and the record is left untouched.
    if (!b || b->count < 6)
        return;
    // Both sides of the comparison are put in upper case, so the accelerator matches whichever
    // case was typed.
    const QChar user = QChar(char(b->s[1].i)).toUpper();
    const int handle = int(b->s[4].i);
    // FindItem may know no such submenu. The holder is then null, the loop below does not start
    // and the result stays 0.
    TMenuItem *holder = handle ? menu(c)->FindItem(handle, 1) : menu(c)->Items();
    qint64 result = 0;
    for (int i = 0; holder && i < holder->Count(); ++i) {
        const QString caption = holder->Items(i)->Caption();
        // The accelerator is the character right after the first ampersand: in 'E&xit' the
        // ampersand is at 1 and the accelerator is x.
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        // The size test comes before at(), so a caption that ends in an ampersand is passed over
        // and nothing is read beyond its end.
        if (amp >= 0 && amp + 1 < caption.size() && caption.at(amp + 1).toUpper() == user) {
            // The position goes in the low word and the 2 in the high word. A match on the third
            // item has i = 2 and gives 131072 + 2 = 131074.
            result = (qint64(2) << 16) | i;
            // The first match wins; later items with the same accelerator are not reached.
            break;
        }
    }
    // The answer is written through the block that uniqueBlock returns for this slot and not
    // through b, which is a const view taken earlier. Type and count are read from b before the
    // call, while it is still the block of the slot.
    pascal::BlockRep *w = pascal::uniqueBlock(msg, b->type, b->count);
    // Written without a match too, so a value the script left in Result is replaced by 0.
    w->s[5].i = result;
}
// The declarations give ParentBiDiModeChanged twice, with and without AControl. Both bound names,
// the plain one and the one ending in #0, lead here, and the control is not looked at.
void menuParentBiDiModeChanged(NativeCall &c) { menu(c)->ParentBiDiModeChanged(); }

// TMainMenu: a menu shared with an OLE object active in place. No OLE object is ever active in
// place here, so there is no shared menu or accelerator table to build: the calls say so.
[[noreturn]] void noOleMenu() { throw EInvalidOperation(QStringLiteral("本程序没有就地激活的 OLE 对象，菜单不能与之共用")); }
void mainMenuNoOle(NativeCall &c)
{
    // The receiver is resolved first, as in a working method, and then noOleMenu throws. The
    // arguments, var ones included, are neither read nor set.
    self<TMainMenu>(c);
    noOleMenu();
}
// The handle a main menu shows is its own menu's number, as a menu's: another menu's (one shared
// with an OLE object) it cannot take, so it keeps its own, and 0 (nothing shared) leaves it as it is.
void mainMenuSetHandle(NativeCall &c)
{
    const qint64 value = qint64(quint32(c.arg(1).i));
    // If the menu's own handle is 5, writing 5 or 0 passes without effect and writing 7 raises the
    // exception. No case stores a new handle. The value was made unsigned above so that it
    // compares with Handle in the same form that menuDispatchPopup uses.
    if (value != 0 && value != self<TMainMenu>(c)->Handle())
        noOleMenu();
}

// TMenuItem
TMenuItem *item(NativeCall &c) { return self<TMenuItem>(c); }
// ITEMS is an indexed property, so the position in the submenu arrives as argument 1.
void itemItems(NativeCall &c) { putObject(c.result(), item(c)->Items(int(c.arg(1).i))); }
void itemParent(NativeCall &c) { putObject(c.result(), item(c)->Parent()); }
void itemHandle(NativeCall &c) { c.result().i = item(c)->Handle(); }
void itemImageList(NativeCall &c) { putObject(c.result(), item(c)->GetImageList()); }
void itemParentComponent(NativeCall &c) { putObject(c.result(), item(c)->GetParentComponent()); }
// The item's menu, as opposed to its parent item from itemParent and its parent component from
// itemParentComponent; the three are separate calls on the native item.
void itemParentMenu(NativeCall &c) { putObject(c.result(), item(c)->GetParentMenu()); }

// TPopupList
void popupListAdd(NativeCall &c) { self<TPopupList>(c)->Add(take<TPopupMenu *>(c, c.arg(1))); }
void popupListRemove(NativeCall &c) { self<TPopupList>(c)->Remove(take<TPopupMenu *>(c, c.arg(1))); }

// TPopupMenu
void popupComponent(NativeCall &c) { putObject(c.result(), self<TPopupMenu>(c)->PopupComponent()); }
// The value is taken as a plain QObject, with no cast to a narrower class, and popupComponent
// hands the component back through putObject.
void popupSetComponent(NativeCall &c) { self<TPopupMenu>(c)->SetPopupComponent(toQObject(c.arg(1))); }

// A trailing 1 marks properties without a writer, such as Handle, Items and Count; their rows in
// kBindings use QIV_READ or an empty second helper. TMainMenu declares HANDLE again without the 1,
// which is what makes it writable there. A virtual directive in a signature, as on Click and
// Popup, goes with a QIV_VIRTUAL row below.
const ClassDecls kDeclarations[] = {
    {"TMainMenu",
     {{"AUTOMERGE", "Boolean"}, {"HANDLE", "HMENU"}},
     {"procedure GETOLE2ACCELERATORTABLE(var AccelTable: HAccel; var AccelCount: Integer; Groups: array of Integer)",
      "procedure MERGE(Menu: TMainMenu)",
      "procedure POPULATEOLE2MENU(SharedMenu: HMenu; Groups: array of Integer; var Widths: array of Longint)",
      "procedure SETOLE2MENUHANDLE(Handle: HMENU)", "procedure UNMERGE(Menu: TMainMenu)"}},
    {"TMenu",
     {{"AUTOHOTKEYS", "TMenuAutoFlag"}, {"AUTOLINEREDUCTION", "TMenuAutoFlag"}, {"BIDIMODE", "TBiDiMode"},
      {"IMAGES", "TCustomImageList"}, {"OWNERDRAW", "Boolean"}, {"PARENTBIDIMODE", "Boolean"},
      {"WINDOWHANDLE", "HWnd"}, {"Handle", "HMENU", 1}, {"Items", "TMenuItem", 1}},
     {"constructor Create(AOwner: TComponent)", "function DispatchCommand(ACommand: Word): Boolean",
      "function DispatchPopup(AHandle: HMENU): Boolean", "function FindItem(Value: Word; Kind: TFindItemKind): TMenuItem",
      "function GetHelpContext(Value: Integer; ByCommand: Boolean): THelpContext", "function IsRightToLeft: Boolean",
      "function IsShortCut(var Message: TWMKey): Boolean", "procedure ProcessMenuChar(var Message: TWMMenuChar)",
      "procedure ParentBiDiModeChanged", "procedure ParentBiDiModeChanged(AControl: TObject)"}},
    {"TMenuItem",
     {{"ACTION", "TBasicAction"}, {"AUTOHOTKEYS", "TMenuAutoFlag"}, {"AUTOLINEREDUCTION", "TMenuAutoFlag"},
      {"BITMAP", "TBitmap"}, {"BREAK", "TMenuBreak"}, {"CAPTION", "String"}, {"CHECKED", "Boolean"},
      {"DEFAULT", "Boolean"}, {"ENABLED", "Boolean"}, {"GROUPINDEX", "Byte"}, {"HELPCONTEXT", "THelpContext"},
      {"HINT", "String"}, {"IMAGEINDEX", "TImageIndex"}, {"RADIOITEM", "Boolean"}, {"SHORTCUT", "TShortCut"},
      {"SUBMENUIMAGES", "TCustomImageList"}, {"VISIBLE", "Boolean"}, {"ONCLICK", "TNotifyEvent"},
      {"ONDRAWITEM", "TMenuDrawItemEvent"}, {"ONADVANCEDDRAWITEM", "TAdvancedMenuDrawItemEvent"},
      {"ONMEASUREITEM", "TMenuMeasureItemEvent"}, {"ITEMS", "TMenuItem Integer", 1}, {"MenuIndex", "Integer"},
      {"Command", "Word", 1}, {"Handle", "HMENU", 1}, {"Count", "Integer", 1}, {"Parent", "TMenuItem", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure Add(Item: TMenuItem)", "procedure Clear",
      "procedure Click;virtual", "procedure InitiateAction;virtual", "procedure Delete(Index: Integer)",
      "function Find(ACaption: string): TMenuItem", "function GetImageList: TCustomImageList",
      "function GetParentComponent: TComponent", "function GetParentMenu: TMenu", "function HasParent: Boolean",
      "function IndexOf(Item: TMenuItem): Integer", "procedure Insert(Index: Integer; Item: TMenuItem)",
      "function InsertNewLineAfter(AItem: TMenuItem): Integer", "function InsertNewLineBefore(AItem: TMenuItem): Integer",
      "function IsLine: Boolean", "function NewBottomLine: Integer", "function NewTopLine: Integer",
      "procedure Remove(Item: TMenuItem)", "function RethinkHotkeys: Boolean", "function RethinkLines: Boolean"}},
    {"TPopupList",
     {{"WINDOW", "HWND", 1}},
     {"procedure Add(Popup: TPopupMenu): Integer", "procedure Remove(Popup: TPopupMenu)"}},
    {"TPopupMenu",
     {{"ALIGNMENT", "TPopupAlignment"}, {"AutoPopup", "Boolean"}, {"HELPCONTEXT", "THelpContext"},
      {"MENUANIMATION", "TMenuAnimation"}, {"TRACKBUTTON", "TTrackButton"}, {"POPUPCOMPONENT", "TComponent"}},
     {"constructor Create(AOwner: TComponent)", "procedure Popup(X, Y: Integer);virtual"}},
};

// Settings such as CAPTION, CHECKED or ALIGNMENT are declared above but have no row here. The
// three owner-draw events of TMenuItem have different parameters, so each names its own handler
// type, while ONCLICK uses the general event form. TMainMenu has no CREATE row and declares no
// constructor of its own.
const ClassBindings kBindings[] = {
    {"TMainMenu",
     &TMainMenu::staticMetaObject,
     {QIV_HELPERS("HANDLE", menuHandle, mainMenuSetHandle), QIV_METHOD("MERGE", &TMainMenu::Merge),
      QIV_METHOD("UNMERGE", &TMainMenu::Unmerge),
      QIV_BIND(Method, "GETOLE2ACCELERATORTABLE", mainMenuNoOle), QIV_BIND(Method, "POPULATEOLE2MENU", mainMenuNoOle),
      QIV_BIND(Method, "SETOLE2MENUHANDLE", mainMenuNoOle)}},
    {"TMenu",
     &TMenu::staticMetaObject,
     {QIV_PROP("AUTOHOTKEYS", &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys),
      QIV_PROP("AUTOLINEREDUCTION", &TMenu::AutoLineReduction, &TMenu::SetAutoLineReduction),
      QIV_PROP("BIDIMODE", &TMenu::BiDiMode, &TMenu::SetBiDiMode), QIV_HELPERS("IMAGES", menuImages, menuSetImages),
      QIV_PROP("OWNERDRAW", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw),
      QIV_PROP("PARENTBIDIMODE", &TMenu::ParentBiDiMode, &TMenu::SetParentBiDiMode),
      QIV_PROP("WINDOWHANDLE", &TMenu::WindowHandle, &TMenu::SetWindowHandle), QIV_HELPERS("HANDLE", menuHandle, {}),
      QIV_HELPERS("ITEMS", menuItems, {}), QIV_BIND(Constructor, "CREATE", component::createOr<TMenu>),
      QIV_METHOD("DISPATCHCOMMAND", &TMenu::DispatchCommand), QIV_BIND(Method, "DISPATCHPOPUP", menuDispatchPopup),
      QIV_METHOD("FINDITEM", &TMenu::FindItem), QIV_METHOD("GETHELPCONTEXT", &TMenu::GetHelpContext),
      QIV_METHOD("ISRIGHTTOLEFT", &TMenu::IsRightToLeft), QIV_BIND(Method, "ISSHORTCUT", menuIsShortCut),
      QIV_BIND(Method, "PROCESSMENUCHAR", menuProcessMenuChar),
      QIV_BIND(Method, "PARENTBIDIMODECHANGED", menuParentBiDiModeChanged),
      QIV_BIND(Method, "PARENTBIDIMODECHANGED#0", menuParentBiDiModeChanged)}},
    {"TMenuItem",
     &TMenuItem::staticMetaObject,
     {QIV_EVENT_OF("ONCLICK", &TMenuItem::OnClick), QIV_TYPED_EVENT("ONDRAWITEM", MenuDrawItemHandler, &TMenuItem::OnDrawItem),
      QIV_TYPED_EVENT("ONADVANCEDDRAWITEM", AdvancedMenuDrawItemHandler, &TMenuItem::OnAdvancedDrawItem),
      QIV_TYPED_EVENT("ONMEASUREITEM", MenuMeasureItemHandler, &TMenuItem::OnMeasureItem), QIV_HELPERS("ITEMS", itemItems, {}),
      QIV_PROP("MENUINDEX", &TMenuItem::MenuIndex, &TMenuItem::SetMenuIndex), QIV_READ("COMMAND", &TMenuItem::Command),
      QIV_HELPERS("HANDLE", itemHandle, {}), QIV_READ("COUNT", &TMenuItem::Count), QIV_HELPERS("PARENT", itemParent, {}),
      QIV_BIND(Constructor, "CREATE", component::createOr<TMenuItem>), QIV_METHOD("ADD", &TMenuItem::Add),
      QIV_METHOD("CLEAR", &TMenuItem::Clear), QIV_VIRTUAL("CLICK", &TMenuItem::Click),
      QIV_VIRTUAL("INITIATEACTION", &TMenuItem::InitiateAction), QIV_METHOD("DELETE", &TMenuItem::Delete),
      QIV_METHOD("FIND", &TMenuItem::Find), QIV_BIND(Method, "GETIMAGELIST", itemImageList),
      QIV_BIND(Method, "GETPARENTCOMPONENT", itemParentComponent), QIV_BIND(Method, "GETPARENTMENU", itemParentMenu),
      QIV_METHOD("HASPARENT", &TMenuItem::HasParent), QIV_METHOD("INDEXOF", &TMenuItem::IndexOf),
      QIV_METHOD("INSERT", &TMenuItem::Insert), QIV_METHOD("INSERTNEWLINEAFTER", &TMenuItem::InsertNewLineAfter),
      QIV_METHOD("INSERTNEWLINEBEFORE", &TMenuItem::InsertNewLineBefore), QIV_METHOD("ISLINE", &TMenuItem::IsLine),
      QIV_METHOD("NEWBOTTOMLINE", &TMenuItem::NewBottomLine), QIV_METHOD("NEWTOPLINE", &TMenuItem::NewTopLine),
      QIV_METHOD("REMOVE", &TMenuItem::Remove), QIV_METHOD("RETHINKHOTKEYS", &TMenuItem::RethinkHotkeys),
      QIV_METHOD("RETHINKLINES", &TMenuItem::RethinkLines)}},
    {"TPopupList",
     &TPopupList::staticMetaObject,
     {QIV_READ("WINDOW", &TPopupList::Window), QIV_BIND(Method, "ADD", popupListAdd),
      QIV_BIND(Method, "REMOVE", popupListRemove)}},
    {"TPopupMenu",
     &TPopupMenu::staticMetaObject,
     {QIV_HELPERS("POPUPCOMPONENT", popupComponent, popupSetComponent),
      QIV_BIND(Constructor, "CREATE", component::createOr<TPopupMenu>), QIV_VIRTUAL("POPUP", &TPopupMenu::Popup)}},
};

} // namespace

// Hands out a view of the constant table above; the array has static storage, so the view stays
// valid after the call.
std::span<const ClassDecls> menusDeclarations() { return kDeclarations; }
std::span<const ClassBindings> menusBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportMenus(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::menusDeclarations()); }

// Names bound here are the ones CompImportMenus declares, so an entry added on one side needs its
// partner on the other.
void ExecImportMenus(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::menusBindings()); }
