/*
 * Gives the script engine what it needs to use the DBMan area's widgets, in two constant tables
 * that are handed out as spans. The first lists, for each class, the properties and method
 * headings a script may write. The second ties the same class names to a Qt meta-object and to
 * native handlers. Most handlers are member pointers wrapped by the binding macros. The few
 * functions above the tables cover calls that need a cast, a conversion or another class, taking
 * the receiver and arguments from the NativeCall and putting any result back there. A class needs
 * a row in both tables, under the same name.
 */
#include "scripting/bindings/ImportDBManControls.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/std/TAdvDateTimeEdit.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/std/TCustomAdvButtonEdit.h"
#include "platform/widgets/std/TCustomAdvDateTimeEdit.h"
#include "controls/TDBManLookupCombo.h"
#include "platform/widgets/db/TNewAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TNewAdvDBText.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/db/TOleDBEdit.h"
#include "controls/TWoxDBComboBox.h"

#include "platform/data/TDataSet.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtGui/QIcon>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// Paint draws the control at once, as the VCL's Paint does on its canvas.
void paintNow(NativeCall &c)
{
    // The cast gives null both for a missing receiver and for an object that is not a widget, so
    // one test covers both. The code below relies on badTypecast not returning.
    auto *control = qobject_cast<QWidget *>(selfOf(c));
    if (!control)
        badTypecast();
    // repaint paints before it returns, where update would only queue a paint event for later. A
    // script's next statement therefore already finds the control drawn. Qt does nothing here
    // while the widget is hidden, and a call from within the control's own paint event would
    // recurse.
    control->repaint();
}

// The window of a check box exists with the widget; creating it again changes nothing.
void checkBoxCreateWnd(NativeCall &c) { self<TCustomAdvCheckBox>(c); }

// The editor button's picture: a script gets a copy as a bitmap and sets one from a bitmap.
void editorGlyph(NativeCall &c)
{
    const QIcon icon = self<TNewDBEdit>(c)->EditorGlyph();
    // An icon can hold several sizes but a bitmap holds one, so only the first listed size is
    // read. With 16x16 listed before 32x32, the script gets the 16x16 picture.
    const QList<QSize> sizes = icon.availableSizes();
    // An icon without a picture lists no sizes, and first() must not be called on an empty list. A
    // null image takes its place, so the script still receives a bitmap object and not nil.
    const QImage image = sizes.isEmpty() ? QImage() : icon.pixmap(sizes.first()).toImage();
    // Each read makes a new TBitmap, so two reads give two objects. Changes a script makes to one
    // show on the button only after it is assigned back to the property.
    putObject(c.result(), new TBitmap(image), true);
}
// The setter finds the new value in argument 1, while the editor itself comes through self.
void setEditorGlyph(NativeCall &c)
{
    const auto *bitmap = take<TBitmap *>(c, c.arg(1));
    // Nil and an empty bitmap both clear the picture by setting an icon without sizes, which
    // editorGlyph then reads back as an empty bitmap. Otherwise the pixels go into a pixmap of
    // their own, so later drawing on the script's bitmap leaves the button as it is.
    self<TNewDBEdit>(c)->SetEditorGlyph(bitmap && !bitmap->Empty() ? QIcon(QPixmap::fromImage(bitmap->image())) : QIcon());
}

// The base of the date editors has no native of its own to make: the plain date editor stands in.
void createDateTimeEdit(NativeCall &c)
{
    // For a constructor call there is no instance yet: argument 0 carries the address of the class
    // declaration as an integer. The step through intptr_t brings it to pointer width before the
    // cast.
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    if (cls && vcl::ClassRegistry::global().FindClass(QString::fromLatin1(cls->name))) {
        component::create(c);
        return;
    }
    // Argument 1 is AOwner, the first parameter the script writes.
    QObject *owner = toQObject(c.arg(1));
    // Owner and parent are treated apart. An owner that is not a widget makes the cast null, so
    // the editor starts without a parent widget, yet putMade still receives that owner.
    component::putMade(c, new TAdvDateTimeEdit(qobject_cast<QWidget *>(owner)), owner);
}

// Argument 1 is the ADataset parameter of the declared heading, which take converts to the native
// dataset type. The heading spells it TDataset, which Pascal, ignoring case, treats as the same
// name.
void lookupRefresh(NativeCall &c) { self<TDBManLookupCombo>(c)->RefreshLookupDataset(take<TDataSet *>(c, c.arg(1))); }

// Shorthand for the usual constructor entry. One function serves all these classes, so it has to
// learn from the call which one to make. TCustomAdvDateTimeEdit binds createDateTimeEdit instead,
// and rows whose declaration has no constructor, such as TOleDBEdit, leave the entry out.
#define QIV_CREATES QIV_BIND(Constructor, "Create", component::create)

// In the area's order, without the node-model classes that come between them (ImportDBMan).
const ClassDecls kDeclarations[] = {
    {"TAdvLabel", {}, {"procedure Paint", "constructor Create(AOwner: TComponent)"}},
    {"TNewAdvDBImage", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TAdvButton",
     {{"DATASOURCE", "TDataSource"}, {"DATAFIELD", "String"}, {"UNDERLINE", "Boolean"}},
     {"constructor Create(AOwner: TComponent)", "destructor Destroy"}},
    {"TAdvDBText", {}, {"procedure Paint"}},
    {"TAdvGraphicButton", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TNewAdvDBCheckBox", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TAdvmemoButton", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TOleDBEdit", {}, {}},
    {"TDrawDBMemo", {}, {}},
    {"TDBManLookupCombo",
     {},
     {"constructor Create(AOwner: TComponent)", "procedure RefreshLookupDataset(ADataset: TDataset)"}},
    {"TNewAdvDBMemo", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TNewDBMemo", {{"INCOLOR", "TColor"}}, {"constructor Create(AOwner: TComponent)"}},
    {"TNewDBImage", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TNewDBEdit",
     {{"INCOLOR", "TColor"}, {"ONEDITORCLICK", "TNotifyEvent"}, {"EDITORVISIBLE", "Boolean"},
      {"EDITORCAPTION", "String"}, {"EDITORGLYPH", "TBitmap"}, {"UNDERLINE", "Boolean"}},
     {"constructor Create(AOwner: TComponent)", "destructor Destroy"}},
    {"TNewAdvDBText", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TAdvDBLookupCombo",
     {{"DATAFIELD", "String"}, {"DATASOURCE", "TDataSource"}, {"DISPLAYINDEX", "Integer"}, {"DROPDOWNCOUNT", "Integer"},
      {"DROPDOWNWIDTH", "Integer"}, {"LOOKUPDATASET", "TDataset"}, {"LOOKUPDISPLAY", "String"},
      {"LOOKUPFIELD", "String"}, {"ALWAYSREFRESH", "Boolean"}, {"OPTIONS", "TAdvDBLookupListOptions"},
      {"UNDERLINE", "Boolean"}, {"HINTTEXT", "Boolean"}, {"ONDROPDOWN", "TNotifyEvent"}, {"ONCLOSEUP", "TCloseupEvent"},
      {"VALUE", "String"}},
     {"constructor Create(AOwner: TComponent)", "destructor Destroy", "procedure CloseUp(Accept: Boolean)",
      "procedure DropDown", "procedure DefaultHandler(var message)"}},
    {"TAdvDBCheckBox",
     {{"DATAFIELD", "String"}, {"DATASOURCE", "TDataSource"}, {"READONLY", "Boolean"}, {"VALUECHECKED", "String"},
      {"VALUEUNCHECKED", "String"}, {"AUTOSIZE", "Boolean"}, {"STATE", "TCheckBoxState"}, {"CHECKED", "Boolean"},
      {"TEXTYOFFSET", "Integer"}, {"CAPTION", "STRING"}, {"Field", "TField", 1}},
     {"constructor Create(AOwner: TComponent)", "destructor Destroy"}},
    {"TNewAdvDBDateTimeEdit", {{"INCOLOR", "TColor"}}, {"constructor Create(AOwner: TComponent)"}},
    {"TAdvCheckBox", {{"STATE", "TCheckBoxState"}, {"CHECKED", "Boolean"}}, {}},
    {"TCustomAdvCheckBox",
     {{"AUTOSIZE", "Boolean"}, {"TEXTYOFFSET", "Integer"}},
     {"constructor Create(AOwner: TComponent)", "destructor Destroy", "procedure CreateParams(var Params: TCreateParams)",
      "procedure CreateWnd"}},
    {"TAdvDBComboBox", {{"UNDERLINE", "Boolean"}}, {"constructor Create(AOwner: TComponent)"}},
    {"TWoxDBComboBox", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TAdvDBDateTimeEdit",
     {{"DateOnly", "Boolean"}, {"DataSource", "TDataSource"}, {"DataField", "String"}, {"ReadOnly", "Boolean"}},
     {"constructor Create(AOwner: TComponent)", "destructor Destroy"}},
    {"TCustomAdvDateTimeEdit",
     {{"DateValue", "TDateTime"}, {"TimeValue", "TDateTime"}, {"DateTimeValue", "TDateTime"}},
     {"constructor Create(AOwner: TComponent)", "destructor Destroy", "procedure CloseUp(Accept: Boolean)",
      "procedure DropDown"}},
    {"TCustomAdvButtonEdit",
     {{"OnDropDown", "TNotifyEvent"}, {"OnCloseup", "TCloseupEvent"}},
     {"procedure Closeup(Accept: Boolean); virtual", "procedure DropDown; virtual"}},
};

// The check box's state and check mark go through its setters, which repaint and tell the field;
// the date editor's base gets a run-time class of its own, so that its values, drop-down and
// close-up reach the editor's own.
const ClassBindings kBindings[] = {
    {"TAdvLabel", &TAdvLabel::staticMetaObject, {QIV_BIND(Method, "Paint", paintNow), QIV_CREATES}},
    {"TNewAdvDBImage", &TNewAdvDBImage::staticMetaObject, {QIV_CREATES}},
    {"TAdvButton", &TAdvButton::staticMetaObject, {QIV_CREATES}},
    {"TAdvDBText", &TAdvDBText::staticMetaObject, {QIV_BIND(Method, "Paint", paintNow)}},
    {"TAdvGraphicButton", &TAdvGraphicButton::staticMetaObject, {QIV_CREATES}},
    {"TNewAdvDBCheckBox", &TNewAdvDBCheckBox::staticMetaObject, {QIV_CREATES}},
    {"TAdvmemoButton", &TAdvmemoButton::staticMetaObject, {QIV_CREATES}},
    {"TOleDBEdit", &TOleDBEdit::staticMetaObject, {}},
    {"TDrawDBMemo", &TDrawDBMemo::staticMetaObject, {}},
    {"TDBManLookupCombo",
     &TDBManLookupCombo::staticMetaObject,
     {QIV_CREATES, QIV_BIND(Method, "RefreshLookupDataset", lookupRefresh)}},
    {"TNewAdvDBMemo", &TNewAdvDBMemo::staticMetaObject, {QIV_CREATES}},
    {"TNewDBMemo", &TNewDBMemo::staticMetaObject, {QIV_CREATES}},
    {"TNewDBImage", &TNewDBImage::staticMetaObject, {QIV_CREATES}},
    {"TNewDBEdit",
     &TNewDBEdit::staticMetaObject,
     {QIV_EVENT_OF("ONEDITORCLICK", &TNewDBEdit::OnEditorClick), QIV_HELPERS("EDITORGLYPH", editorGlyph, setEditorGlyph),
      QIV_CREATES}},
    {"TNewAdvDBText", &TNewAdvDBText::staticMetaObject, {QIV_CREATES}},
    {"TAdvDBLookupCombo",
     &TAdvDBLookupCombo::staticMetaObject,
     {QIV_EVENT_OF("ONDROPDOWN", &TCustomAdvButtonEdit::OnDropDown),
      QIV_PROP("VALUE", &TAdvDBLookupCombo::Value, &TAdvDBLookupCombo::SetValue), QIV_CREATES,
      QIV_METHOD("CloseUp", &TAdvDBLookupCombo::CloseUp), QIV_METHOD("DropDown", &TAdvDBLookupCombo::DropDown)}},
    {"TAdvDBCheckBox",
     &TAdvDBCheckBox::staticMetaObject,
     {QIV_PROP("STATE", &TCustomAdvCheckBox::State, &TCustomAdvCheckBox::SetState),
      QIV_PROP("CHECKED", &TCustomAdvCheckBox::Checked, &TCustomAdvCheckBox::SetChecked),
      QIV_PROP("AUTOSIZE", &TCustomAdvCheckBox::AutoSize, &TCustomAdvCheckBox::SetAutoSize),
      QIV_READ("Field", &TAdvDBCheckBox::Field), QIV_CREATES}},
    {"TNewAdvDBDateTimeEdit", &TNewAdvDBDateTimeEdit::staticMetaObject, {QIV_CREATES}},
    {"TAdvCheckBox", &TAdvCheckBox::staticMetaObject, {}},
    {"TCustomAdvCheckBox",
     &TCustomAdvCheckBox::staticMetaObject,
     {QIV_PROP("AUTOSIZE", &TCustomAdvCheckBox::AutoSize, &TCustomAdvCheckBox::SetAutoSize), QIV_CREATES,
      QIV_BIND(Method, "CreateWnd", checkBoxCreateWnd)}},
    {"TAdvDBComboBox", &TAdvDBComboBox::staticMetaObject, {QIV_CREATES}},
    {"TWoxDBComboBox", &TWoxDBComboBox::staticMetaObject, {QIV_CREATES}},
    {"TAdvDBDateTimeEdit", &TAdvDBDateTimeEdit::staticMetaObject, {QIV_CREATES}},
    {"TCustomAdvDateTimeEdit",
     &TCustomAdvDateTimeEdit::staticMetaObject,
     {QIV_PROP("DateValue", &TCustomAdvDateTimeEdit::DateValue, &TCustomAdvDateTimeEdit::SetDateValue),
      QIV_PROP("TimeValue", &TCustomAdvDateTimeEdit::TimeValue, &TCustomAdvDateTimeEdit::SetTimeValue),
      QIV_PROP("DateTimeValue", &TCustomAdvDateTimeEdit::DateTimeValue, &TCustomAdvDateTimeEdit::SetDateTimeValue),
      QIV_BIND(Constructor, "Create", createDateTimeEdit),
      QIV_VIRTUAL("CloseUp", &TCustomAdvButtonEdit::CloseUp), QIV_VIRTUAL("DropDown", &TCustomAdvButtonEdit::DropDown)}},
    {"TCustomAdvButtonEdit",
     &TCustomAdvButtonEdit::staticMetaObject,
     {QIV_EVENT_OF("OnDropDown", &TCustomAdvButtonEdit::OnDropDown),
      QIV_VIRTUAL("Closeup", &TCustomAdvButtonEdit::CloseUp), QIV_VIRTUAL("DropDown", &TCustomAdvButtonEdit::DropDown)}},
};

} // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it
// without copying.
std::span<const ClassDecls> dbManControlDeclarations() { return kDeclarations; }
// Rows stand in the same order as the declarations. A declared member need not have an entry here:
// INCOLOR of TNewDBMemo has none, and its row holds just the meta-object and Create. Some entries
// point at a base class member, as the lookup combo's ONDROPDOWN does with the event of
// TCustomAdvButtonEdit, so a change to that base reaches several rows.
std::span<const ClassBindings> dbManControlBindings() { return kBindings; }

} // namespace qiv::scripting
