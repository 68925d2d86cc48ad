/*
 * Offers the common dialogs to scripts through constant tables: one says which types, properties
 * and methods a script may name, the other ties upper-case names to C++ members or to the small
 * functions defined ahead of it. CompImportDialogs hands the declarations to declareArea, and
 * ExecImportDialogs hands the bindings to bindArea. At run time a bound function takes the dialog
 * and its arguments from a NativeCall and puts any answer in the call's result. Events go the
 * other way: a handler object stored in the dialog packs the native arguments for the script
 * procedure and, where needed, reads a var parameter back.
 */
#include "scripting/bindings/ImportDialogs.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TDialogs.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// The dialog's own constructor without an owner: the class the script named (a save dialog when
// called on TSaveDialog).
void dialogCreate(NativeCall &c) { component::make(c, false); }
// Files: the names chosen; HistoryList: read as a live list, written by copying the lines in.
void dialogFiles(NativeCall &c)
{
    // The view can outlive the dialog, so its lambda holds a QPointer, which turns null when the
    // dialog is destroyed. Reading Files after that gives an empty list instead of touching freed
    // memory.
    QPointer<TOpenDialog> guard(self<TOpenDialog>(c));
    // The second argument is a key that tells apart the lists of one dialog: this address differs
    // from the one dialogHistory passes, so Files and HistoryList do not share a view. The empty
    // writer drops changes, in step with FILES having no setter in the bindings.
    putObject(c.result(), TStringsProxy::of(
                              guard.data(), &TOpenDialog::staticMetaObject,
                              [guard] { return guard ? guard->Files() : QStringList(); }, [](const QStringList &) {}));
}
void dialogHistory(NativeCall &c)
{
    QPointer<TOpenDialog> guard(self<TOpenDialog>(c));
    putObject(c.result(), TStringsProxy::of(
                              guard.data(), &TCommonDialog::staticMetaObject,
                              [guard] { return guard ? guard->HistoryList() : QStringList(); },
                              [guard](const QStringList &lines) {
                                  // Lines changed after the dialog is gone are dropped.
                                  if (guard)
                                      guard->SetHistoryList(lines);
                              }));
}
void dialogSetHistory(NativeCall &c)
{
    // A null list empties the history. Otherwise the lines are copied out once, so later changes
    // to the script's list do not reach the dialog.
    auto *from = take<TStrings *>(c, c.arg(1));
    self<TOpenDialog>(c)->SetHistoryList(from ? from->toStringList() : QStringList());
}
// OnIncludeItem: the file's full path, and whether the dialog lists it.
using IncludeItemHandler = EventHandler<QObject *, const QString &, bool &>;

// The dialog asks about each file by its path: the system's shell item the platform passes has no
// counterpart here.
const AreaTypeDecl kTypes[] = {
    {"TIncludeItemEvent", "procedure(Sender: TObject; const FileName: string; var Include: Boolean) of object"},
};

// Adapts a script procedure to an event with a bool passed by reference. The arguments travel in a
// QVariantList, so the answer has to be copied back by hand after the run.
struct CanCloseHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, bool &CanClose) const
    {
        // The order must follow the script's parameters, as slot 1 is read back below. If the
        // dialog passes true and the script sets CanClose to False, slot 1 holds false after the
        // run and the caller's bool becomes false.
        QVariantList values{QVariant::fromValue(Sender), CanClose};
        handler.run(values);
        CanClose = values.value(1).toBool();
    }
};
// Both arguments go in by value, so nothing is read back after the run.
struct ApplyHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, qint64 Wnd) const
    {
        QVariantList values{QVariant::fromValue(Sender), Wnd};
        handler.run(values);
    }
};
// The dialogs keep their options as an int of flags, while the script sees a set. Nothing here
// reorders the bits, so a flag's bit position has to match the place of its element in the
// script's set type.
void colorOptions(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TColorDialog>(c)->Options())); }
void colorSetOptions(NativeCall &c) { self<TColorDialog>(c)->SetOptions(int(toSetBits(c.arg(1)))); }
void fontOptions(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TFontDialog>(c)->Options())); }
void fontSetOptions(NativeCall &c) { self<TFontDialog>(c)->SetOptions(int(toSetBits(c.arg(1)))); }
// Font is the dialog's own: assigning a font copies it in, as TFont's Assign does.
void dialogFont(NativeCall &c) { putObject(c.result(), self<TFontDialog>(c)->Font()); }
// qobject_cast yields null for an object that is not a TFont, so Assign receives either a font or
// null. The dialog's font object itself stays the same one.
void dialogSetFont(NativeCall &c) { self<TFontDialog>(c)->Font()->Assign(qobject_cast<TFont *>(toQObject(c.arg(1)))); }

// Expands to two table entries joined by a comma, for use inside the binding lists of TOpenDialog
// and TCommonDialog.
#define QIV_DIALOG_EVENTS                                                                                        \
    QIV_EVENT_OF("ONSHOW", &TCommonDialog::OnShow), QIV_EVENT_OF("ONCLOSE", &TCommonDialog::OnClose)

// The trailing 1 stands on properties that have no setter in the bindings, such as FILES.
const ClassDecls kDeclarations[] = {
    {"TCommonDialog",
     {{"CTL3D", "Boolean"}, {"HELPCONTEXT", "THelpContext"}, {"ONCLOSE", "TNotifyEvent"}, {"ONSHOW", "TNotifyEvent"},
      {"Handle", "HWnd", 1}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TOpenDialog",
     {{"DEFAULTEXT", "String"}, {"FILENAME", "TFileName"}, {"Filter", "String"}, {"FILTER", "String"},
      {"FILTERINDEX", "Integer"}, {"INITIALDIR", "String"}, {"TITLE", "String"}, {"ONSHOW", "TNotifyEvent"},
      {"ONCLOSE", "TNotifyEvent"}, {"ONCANCLOSE", "TCloseQueryEvent"}, {"ONFOLDERCHANGE", "TNotifyEvent"},
      {"ONSELECTIONCHANGE", "TNotifyEvent"}, {"ONTYPECHANGE", "TNotifyEvent"}, {"ONINCLUDEITEM", "TIncludeItemEvent"}, {"FILEEDITSTYLE", "TFileEditStyle"},
      {"FILES", "TStrings", 1}, {"HISTORYLIST", "TStrings"}, {"HANDLE", "Integer"}},
     {"function Execute: Boolean", "constructor CREATE"}},
    {"TColorDialog",
     {{"COLOR", "TColor"}, {"OPTIONS", "TColorDialogOptions"}},
     {"function Execute: Boolean", "constructor Create(AOwner: TComponent)"}},
    {"TFontDialog",
     {{"DEVICE", "TFontDialogDevice"}, {"FONT", "TFont"}, {"MAXFONTSIZE", "Integer"}, {"MINFONTSIZE", "Integer"},
      {"OPTIONS", "TFontDialogOptions"}, {"ONAPPLY", "TFDApplyEvent"}},
     {"function Execute: Boolean", "constructor Create(AOwner: TComponent)", "procedure free"}},
    {"TSaveDialog", {}, {"function Execute: Boolean"}},
    {"TOpenPictureDialog", {}, {"function Execute: Boolean", "constructor Create(AOwner: TComponent)"}},
};

// These rows stand in another order than the declarations, so the two tables belong together by
// name, not by place. Names without an entry here, such as TITLE or COLOR, have just the class's
// Qt meta-object beside them. TSaveDialog lists no constructor, which leaves its creation to the
// one on TOpenDialog.
const ClassBindings kBindings[] = {
    {"TOpenDialog",
     &TOpenDialog::staticMetaObject,
     {QIV_DIALOG_EVENTS, QIV_READ("HANDLE", &TCommonDialog::Handle),
      QIV_TYPED_EVENT("ONCANCLOSE", CanCloseHandler, &TOpenDialog::OnCanClose),
      QIV_EVENT_OF("ONFOLDERCHANGE", &TOpenDialog::OnFolderChange),
      QIV_EVENT_OF("ONSELECTIONCHANGE", &TOpenDialog::OnSelectionChange),
      QIV_EVENT_OF("ONTYPECHANGE", &TOpenDialog::OnTypeChange),
      QIV_TYPED_EVENT("ONINCLUDEITEM", IncludeItemHandler, &TOpenDialog::OnIncludeItem),
      QIV_PROP("FILEEDITSTYLE", &TOpenDialog::FileEditStyle, &TOpenDialog::SetFileEditStyle),
      QIV_HELPERS("FILES", dialogFiles, {}), QIV_HELPERS("HISTORYLIST", dialogHistory, dialogSetHistory),
      QIV_VIRTUAL("EXECUTE", &TOpenDialog::Execute), QIV_BIND(Constructor, "CREATE", dialogCreate)}},
    {"TSaveDialog", &TSaveDialog::staticMetaObject, {QIV_VIRTUAL("EXECUTE", &TSaveDialog::Execute)}},
    {"TFontDialog",
     &TFontDialog::staticMetaObject,
     {QIV_TYPED_EVENT("ONAPPLY", ApplyHandler, &TFontDialog::OnApply), QIV_HELPERS("OPTIONS", fontOptions, fontSetOptions),
      QIV_HELPERS("FONT", dialogFont, dialogSetFont),
      QIV_VIRTUAL("EXECUTE", &TFontDialog::Execute), QIV_BIND(Constructor, "CREATE", component::create),
      QIV_BIND(Method, "FREE", component::freeObject)}},
    {"TColorDialog",
     &TColorDialog::staticMetaObject,
     {QIV_HELPERS("OPTIONS", colorOptions, colorSetOptions), QIV_VIRTUAL("EXECUTE", &TColorDialog::Execute),
      QIV_BIND(Constructor, "CREATE", component::create)}},
    {"TCommonDialog",
     &TCommonDialog::staticMetaObject,
     {QIV_DIALOG_EVENTS, QIV_BIND(Constructor, "CREATE", component::create),
      QIV_READ("HANDLE", &TCommonDialog::Handle)}},
    {"TOpenPictureDialog",
     &TOpenPictureDialog::staticMetaObject,
     {QIV_VIRTUAL("EXECUTE", &TOpenPictureDialog::Execute), QIV_BIND(Constructor, "CREATE", component::create)}},
};

} // namespace

// The spans point at constant arrays that live as long as the program, so callers may keep them.
std::span<const AreaTypeDecl> dialogsTypes() { return kTypes; }
std::span<const ClassDecls> dialogsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> dialogsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportDialogs(qiv::pascal::ApiBuilder &x)
{
    // The types come along with the classes because ONINCLUDEITEM is declared with
    // TIncludeItemEvent.
    qiv::scripting::declareArea(x, qiv::scripting::dialogsTypes(), qiv::scripting::dialogsDeclarations());
}

void ExecImportDialogs(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::dialogsBindings()); }
