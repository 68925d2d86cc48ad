/*
 * Lets Pascal scripts use the data-aware controls, the data links, masked edits and the database
 * grids with their parts. Tables of Pascal declarations and of native bindings, each split into a
 * main and a tail part, are joined by class and member name. The two entry functions at the end
 * register them in the same order, with the SQL tree classes between the parts. Helpers in the
 * middle bridge what a plain member call cannot: ownership of new objects, string lists, sets and
 * script events. An event is stored on the native object as a callable that wraps the script's
 * method, which lets the reader hand that method back.
 */
#include "scripting/bindings/ImportDBCtrls.h"

#include "scripting/bindings/GridEhBinding.h"
#include "scripting/bindings/ImportNodeTrees.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/ScriptDataLinks.h"
#include "scripting/bindings/ScriptFieldDataLink.h"

#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/db/TBiDiDBNavigator.h"
#include "controls/grid/TColumn.h"
#include "platform/widgets/db/TDBCheckBox.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBEditBtn.h"
#include "platform/widgets/db/TDBListBox.h"
#include "platform/widgets/db/TDBLookupControl.h"
#include "platform/widgets/db/TDBRadioGroup.h"
#include "controls/grid/TDBGrid.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "platform/widgets/db/TDBRichEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/std/TPaintControl.h"
#include "platform/widgets/vcl/TPicture.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/TStrings.h"

#include "platform/pascal/ScriptApi.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QLineEdit>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// A control made by a script belongs to the owner given when that is a control, else to the script.
// A descendant that inherits the constructor (TDrawDBMemo.Create reaches TDBMemo's) is made as
// the class the script named.
template <class T>
void constructWidget(NativeCall &c)
{
    // For a constructor call arg(0) holds the class the script named, as a ClassDecl pointer in
    // integer form. It may be null, and then T itself is made.
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    const auto *named = cls ? vcl::ClassRegistry::global().FindClass(QString::fromLatin1(cls->name)) : nullptr;
    // Three tests: the named class is registered, is not T, and descends from T. The second is
    // needed because QMetaObject::inherits counts a class as inheriting itself. So
    // TDrawDBMemo.Create goes to component::create, which makes the named class, while a name that
    // is unknown to the registry or unrelated to T falls through to a plain T.
    if (named && named->metaObject != &T::staticMetaObject && named->metaObject->inherits(&T::staticMetaObject))
        return component::create(c);
    // An owner that is nil or not a widget gives a null parent here.
    auto *parent = qobject_cast<QWidget *>(toQObject(c.arg(1)));
    // With a parent, Qt deletes the control along with it, so the script must not own it too.
    // Without one the script is the owner, otherwise the control would leak.
    putObject(c.result(), new T(parent), parent == nullptr);
}

void rightToLeft(NativeCall &c) { c.result().i = self<QWidget>(c)->layoutDirection() == Qt::RightToLeft; }

// SetBounds as the VCL takes it: left, top, width, height.
void setBounds(NativeCall &c)
{
    // Shared by the lookup combo box, the lookup list box and the navigator. The four numbers go
    // through controlGeometry, so any conversion of script coordinates stays in that one place.
    self<QWidget>(c)->setGeometry(controlGeometry(c.arg(1).i, c.arg(2).i, c.arg(3).i, c.arg(4).i));
}

// The field a control shows: its data source's dataset's field of the control's DataField.
void boundField(NativeCall &c)
{
    // The properties are read by name through Qt, so one helper serves control classes with no
    // common data-aware base. Renaming DataSource or DataField in a widget breaks this at run time
    // and not at compile time.
    QObject *control = selfOf(c);
    auto *source = control->property("DataSource").value<TDataSource *>();
    // Each step may be missing: a control without a source, or a source without a dataset, gives
    // nil and no error.
    TDataSet *data = source ? source->DataSet() : nullptr;
    putObject(c.result(), data ? data->FindField(control->property("DataField").toString()) : nullptr);
}

// A string list over a published list property of the control's own (Items, Hints).
template <const char *Name>
void readLinesProperty(NativeCall &c)
{
    QObject *w = selfOf(c);
    // The script may keep the string list longer than the control lives. QPointer becomes null
    // when the control is deleted, so the two callbacks can tell.
    QPointer<QObject> guard(w);
    // The proxy stores no lines of its own here: it is given one function that reads the property
    // and one that writes it back, so changing a line in a script reaches the control. After the
    // control is gone, reading gives an empty list.
    putObject(c.result(), TStringsProxy::of(
                              w, Name, [guard] { return guard ? guard->property(Name).toStringList() : QStringList(); },
                              [guard](const QStringList &lines) {
                                  // A write to a deleted control is dropped without an error.
                                  if (guard)
                                      guard->setProperty(Name, lines);
                              }));
}
template <const char *Name>
void writeLinesProperty(NativeCall &c)
{
    // Assigning a list copies its lines into the property, and the script keeps its list. Nil
    // empties the property, unlike the setters for aggregates and parameters, where nil changes
    // nothing.
    auto *from = take<TStrings *>(c, c.arg(1));
    selfOf(c)->setProperty(Name, from ? from->toStringList() : QStringList());
}
// Named arrays, because a string literal cannot be a template argument in C++ while the address of
// a static array can. The text must be the exact name of the Qt property.
constexpr char kItems[] = "Items";
constexpr char kHints[] = "Hints";
constexpr char kValues[] = "Values";
// The first argument is the name scripts use and the second the array that holds the Qt property
// name. Reader and writer get the same key, so they cannot drift apart.
#define QIV_LINES_PROPERTY(name, key) QIV_HELPERS(name, readLinesProperty<key>, writeLinesProperty<key>)

// TDBComboBox: the drop-down styles, an editable list or a fixed one.
enum ComboStyle { csDropDown, csSimple, csDropDownList };
// The widget knows just editable or not, so a style does not always survive the trip: a script
// that writes csSimple (1) gets an editable box and reads back csDropDown (0). csDropDownList (2)
// reads back unchanged.
void comboStyle(NativeCall &c) { c.result().i = self<QComboBox>(c)->isEditable() ? csDropDown : csDropDownList; }
// Any value but csDropDownList makes the box editable, numbers outside the enum included.
void setComboStyle(NativeCall &c) { self<QComboBox>(c)->setEditable(c.arg(1).i != csDropDownList); }

// TDBImage: its picture as an object scripts change in place.
void imagePicture(NativeCall &c) { putObject(c.result(), self<TNewDBImage>(c)->Picture()); }
// Takes any object as a plain QObject and leaves it to SetPicture to decide what it can use.
void setImagePicture(NativeCall &c) { self<TNewDBImage>(c)->SetPicture(toQObject(c.arg(1))); }
// LoadMemo reaches a descendant's own.
void memoLoad(NativeCall &c) { self<TNewDBMemo>(c)->LoadMemo(); }
// TDBRichEdit needs its own helper, as self has to name the class whose LoadMemo is called. Both
// are bound as virtual methods.
void richLoad(NativeCall &c) { self<TDBRichEdit>(c)->LoadMemo(); }

// TDBNavigator: the navigator's button events carry the button.
struct NavClickHandler {
    // Kept as the bare script method so that readNavEvent can give the script back exactly what it
    // assigned.
    pascal::ScriptMethod method;
    void operator()(QObject *sender, TDBNavigator::TNavigateBtn button) const
    {
        // The order must match the parameters of the script's ENavClick procedure: the sender,
        // then the button as its ordinal number.
        QVariantList values{QVariant::fromValue(sender), int(button)};
        ScriptHandler{method}.run(values);
    }
};
// The event is chosen by a member pointer at compile time, so BeforeAction and OnClick share one
// reader and one writer.
template <TDBNavigator::ENavClick TDBNavigator::*Event>
void readNavEvent(NativeCall &c)
{
    pascal::ScriptMethod m;
    // target gives a pointer only if the slot holds exactly a NavClickHandler. An empty slot, or
    // one filled by native code with another callable, therefore reads as an unassigned method.
    if (const auto *h = (self<TDBNavigator>(c)->*Event).template target<NavClickHandler>())
        m = h->method;
    c.setMethodResult(m);
}
template <TDBNavigator::ENavClick TDBNavigator::*Event>
void writeNavEvent(NativeCall &c)
{
    // The method is argument 1, as the value is in the other property setters, but a method has
    // its own accessor.
    const pascal::ScriptMethod m = c.methodArg(1);
    auto &slot = self<TDBNavigator>(c)->*Event;
    // Assigning nil has to empty the slot: a handler that wraps an unassigned method would make
    // the navigator believe that the event is in use. This also removes a handler set by native
    // code.
    if (m.isAssigned())
        slot = NavClickHandler{m};
    else
        slot = nullptr;
}
// The visible buttons: a set of TNavigateBtn, bit by bit the navigator's flags.
void navVisibleButtons(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TDBNavigator>(c)->VisibleButtons().toInt())); }
void setNavVisibleButtons(NativeCall &c)
{
    // The mask keeps bits 0 to 9 and drops higher ones before the flags are built: a set value of
    // 0x401 is stored as 0x001.
    self<TDBNavigator>(c)->SetVisibleButtons(DBNav::TButtonSet::fromInt(int(toSetBits(c.arg(1)) & 0x3FF)));
}
void navBtnClick(NativeCall &c)
{
    const auto index = c.arg(1).i;
    // Checked on the wide script integer, before the cast to the enum. Both ends, nbFirst and
    // nbRefresh, are allowed; anything outside raises an error that names the index, and no button
    // is clicked.
    if (index < TDBNavigator::nbFirst || index > TDBNavigator::nbRefresh)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    self<TDBNavigator>(c)->BtnClick(TDBNavigator::TNavigateBtn(index));
}

// TDBLookupComboBox: CloseUp and DropDown reach a descendant's own.
void lookupCloseUp(NativeCall &c) { self<TDBLookupComboBox>(c)->CloseUp(c.arg(1).i != 0); }
// Like CloseUp above, bound as a virtual method; it takes no arguments.
void lookupDropDown(NativeCall &c) { self<TDBLookupComboBox>(c)->DropDown(); }

// TDBEditBtn
void editButton(NativeCall &c) { putObject(c.result(), self<TDBEditBtn>(c)->Button()); }

// TFieldDataLink: the link a script made.
TFieldDataLink &scriptLink(NativeCall &c) { return self<TScriptFieldDataLink>(c)->link(); }
// The script holds a TScriptFieldDataLink object that wraps the actual TFieldDataLink, and the
// helpers below reach the inner link through scriptLink. The constructor takes no owner, so the
// script always owns the wrapper.
void linkCreate(NativeCall &c) { putObject(c.result(), new TScriptFieldDataLink, true); }
void linkControl(NativeCall &c) { putObject(c.result(), scriptLink(c).Control()); }
// Any object is accepted as the control, in line with the declared type TComponent.
void setLinkControl(NativeCall &c) { scriptLink(c).SetControl(toQObject(c.arg(1))); }
void linkFieldName(NativeCall &c) { putString(c.result(), scriptLink(c).FieldName()); }
void setLinkFieldName(NativeCall &c) { scriptLink(c).SetFieldName(toQString(c.arg(1))); }
// CanModify, Editing and Field have no setter: they are declared read-only and bound with an empty
// writer.
void linkCanModify(NativeCall &c) { c.result().i = scriptLink(c).CanModify(); }
void linkEditing(NativeCall &c) { c.result().i = scriptLink(c).Editing(); }
void linkField(NativeCall &c) { putObject(c.result(), scriptLink(c).Field()); }
// Edit is a function in the script, so its Boolean goes back as 0 or 1. Modified and Reset below
// are procedures and leave the result alone.
void linkEdit(NativeCall &c) { c.result().i = scriptLink(c).Edit(); }
void linkModified(NativeCall &c) { scriptLink(c).Modified(); }
void linkReset(NativeCall &c) { scriptLink(c).Reset(); }
// The link's counterpart of readNavEvent. These events carry just the sender, so the general
// ScriptHandler does and no special callable is needed.
template <TNotifyEvent TFieldDataLink::*Event>
void readLinkEvent(NativeCall &c)
{
    pascal::ScriptMethod m;
    // Finds a method only where the slot holds a ScriptHandler; in other cases the script reads
    // nil.
    if (const auto *h = (scriptLink(c).*Event).template target<ScriptHandler>())
        m = h->method;
    c.setMethodResult(m);
}
template <TNotifyEvent TFieldDataLink::*Event>
void writeLinkEvent(NativeCall &c)
{
    const pascal::ScriptMethod m = c.methodArg(1);
    // The handler gets the wrapper object along with the method, since the wrapper, and not the
    // TFieldDataLink inside it, is the object the script knows.
    if (m.isAssigned())
        scriptLink(c).*Event = ScriptHandler{m, selfOf(c)};
    else
        scriptLink(c).*Event = nullptr;
}
// Builds a whole binding row from one member name, so the reader and the writer of an event always
// address the same slot.
#define QIV_LINK_EVENT(name, member)                                                                 \
    {BindKind::EventProperty, name, {readLinkEvent<&TFieldDataLink::member>, nullptr},              \
     {writeLinkEvent<&TFieldDataLink::member>, nullptr}}

// The lookup and navigator links a script makes belong to the script.
void dataSourceLinkCreate(NativeCall &c) { putObject(c.result(), new TScriptDataSourceLink, true); }
// No constructor argument and no other owner, so the script is made the owner, as with linkCreate.
void listSourceLinkCreate(NativeCall &c) { putObject(c.result(), new TScriptListSourceLink, true); }
void navDataLinkCreate(NativeCall &c)
{
    // Nil, or an object that is not a navigator, reaches the link as a null navigator. The link
    // belongs to the script even when a navigator is given.
    putObject(c.result(), new TScriptNavDataLink(qobject_cast<TDBNavigator *>(toQObject(c.arg(1)))), true);
}

// TPaintControl: made for a control and a window class name; it belongs to the script.
void paintControlCreate(NativeCall &c)
{
    // The first parameter is called AOwner in the declaration, but it does not take ownership: the
    // script owns the object whatever control is passed. An object that is not a widget arrives as
    // null.
    putObject(c.result(), new TPaintControl(qobject_cast<QWidget *>(toQObject(c.arg(1))), toQString(c.arg(2))), true);
}
void paintControlHandle(NativeCall &c) { c.result().i = self<TPaintControl>(c)->Handle(); }

// TCustomMaskEdit: the edits with an input mask are line edits.
void maskEditText(NativeCall &c) { putString(c.result(), self<QLineEdit>(c)->displayText()); }
// Text and EditText differ in a masked edit that is partly filled. With the mask 00-00;_ and 12
// typed, displayText() gives 12-__ while text() drops the blanks and gives 12-.
void maskText(NativeCall &c) { putString(c.result(), self<QLineEdit>(c)->text()); }
// Serves both EditText and Text, so writing either has the same effect and a mask is applied by
// the line edit itself.
void setMaskText(NativeCall &c) { self<QLineEdit>(c)->setText(toQString(c.arg(1))); }
// Masked means that a mask is set, whether or not anything has been typed.
void maskIsMasked(NativeCall &c) { c.result().i = !self<QLineEdit>(c)->inputMask().isEmpty(); }
void maskClear(NativeCall &c) { self<QLineEdit>(c)->clear(); }
// Counts bytes of the ANSI text and not characters, as Pascal code with byte strings expects. In a
// double-byte code page a Chinese character followed by the letter a gives 3, not 2.
void maskTextLen(NativeCall &c) { c.result().i = text::toAnsi(self<QLineEdit>(c)->text()).size(); }
void maskValidate(NativeCall &c)
{
    QLineEdit *edit = self<QLineEdit>(c);
    // An edit without a mask always passes, even if a validator would reject its text. With a
    // mask, unfilled required positions make hasAcceptableInput() false and the script gets an
    // EConvertError; the text is left as it is.
    if (!edit->inputMask().isEmpty() && !edit->hasAcceptableInput())
        throw EConvertError(QStringLiteral("输入的值不完整或无效。按 Esc 键可放弃修改。"));
}

// TCustomDBGrid: the grid's fields are those its columns show, in column order.
QList<TField *> gridFieldList(TDBGrid *grid)
{
    // Built anew at each call, so it follows changes to the columns. Columns without a field are
    // left out, which makes field positions differ from column positions: with columns A, unbound,
    // C the list is A, C, and Fields[1] is the field of column 2. A field shown by two columns is
    // listed twice.
    QList<TField *> fields;
    const TDBGridColumns *columns = grid->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        if (TField *field = columns->Items(i)->Field())
            fields << field;
    return fields;
}
// Counts fields shown by the grid, not the fields of the dataset, so it can be smaller than the
// dataset's count.
void gridFieldCount(NativeCall &c) { c.result().i = gridFieldList(self<TDBGrid>(c)).size(); }
void gridFields(NativeCall &c)
{
    const QList<TField *> fields = gridFieldList(self<TDBGrid>(c));
    // Held in 64 bits until it has been checked; narrowing first could turn a huge index into a
    // valid one.
    const qint64 index = c.arg(1).i;
    // The valid range is 0 to FieldCount - 1. An empty grid has no valid index, so there even
    // Fields[0] raises.
    if (index < 0 || index >= fields.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    putObject(c.result(), fields.at(int(index)));
}
void gridValidFieldIndex(NativeCall &c)
{
    const qint64 i = c.arg(1).i;
    // Applies the same bounds as gridFields, so a script can test an index here and then read
    // Fields without an error while the columns stay the same. A negative index is answered
    // without building the list.
    c.result().i = i >= 0 && i < gridFieldList(self<TDBGrid>(c)).size();
}
// Choosing a field chooses the first column that shows it; a field no column shows changes nothing.
void gridSetSelectedField(NativeCall &c)
{
    TDBGrid *grid = self<TDBGrid>(c);
    auto *field = take<TField *>(c, c.arg(1));
    const TDBGridColumns *columns = grid->Columns();
    // Testing field in the loop condition makes nil do nothing. Without it, nil would equal the
    // null field of an unbound column and select that column.
    for (int i = 0; field && i < columns->Count(); ++i)
        if (columns->Items(i)->Field() == field)
            return grid->SetSelectedIndex(i);
}

// Declaration text shared by controls that have all four methods. Classes lacking one, such as
// TDBMemo without UseRightToLeftAlignment, write out their list instead.
#define QIV_FOUR_METHODS                                                                             \
    "constructor Create(AOwner: TComponent)", "function ExecuteAction(Action: TBasicAction): Boolean",  \
        "function UpdateAction(Action: TBasicAction): Boolean", "function UseRightToLeftAlignment: Boolean"
// Expands to several property entries separated by commas, so it can only stand inside a property
// list.
#define QIV_DATA_PROPS {"DataField", "string"}, {"DataSource", "TDataSource"}, {"ReadOnly", "Boolean"}
// The 1 marks the property as read-only; its binding, QIV_FIELD_HELPER, has no writer to match.
#define QIV_FIELD_PROP {"Field", "TField", 1}
// Shared by TDBGridEh and TCustomDBGridEh, which are declared as separate classes but bound to the
// same native one. An event added here appears in both and needs a binding that serves both.
#define QIV_GRID_EVENTS                                                                                                   \
    {"OnCheckButton", "TCheckTitleEhBtnEvent"}, {"OnColWidthsChanged", "TNotifyEvent"},                                   \
        {"OnDrawFooterCell", "TDrawFooterCellEvent"}, {"OnGetBtnParams", "TGetBtnEhParamsEvent"},                         \
        {"OnGetCellParams", "TGetCellEhParamsEvent"}, {"OnSortMarkingChanged", "TNotifyEvent"},                           \
        {"OnSumListRecalcAll", "TNotifyEvent"}, {"OnTitleBtnClick", "TTitleEhClickEvent"}
// The settings the same two grid classes have in common. Properties that differ between them, such
// as SelectedIndex, stay in the class entries below.
#define QIV_GRID_SETTINGS                                                                                                 \
    {"AllowedOperations", "TDBGridEhAllowedOperations"}, {"ColumnDefValues", "TColumnDefValuesEh"},                       \
        {"Columns", "TDBGridColumnsEh"}, {"DrawMemoText", "Boolean"}, {"EditActions", "TDBGridEhEditActions"},            \
        {"Flat", "Boolean"}, {"FooterRowCount", "Integer"}, {"FrozenCols", "Integer"},                                    \
        {"HorzScrollBar", "TDBGridEhScrollBar"}, {"MinAutoFitWidth", "Integer"}, {"OptionsEh", "TDBGridEhOptions"},       \
        {"RowHeight", "Integer"}, {"RowLines", "Integer"}, {"RowSizingAllowed", "Boolean"},                               \
        {"SumList", "TDBGridEhSumList"}, {"TitleFont", "TFont"}, {"TitleHeight", "Integer"},                              \
        {"TitleImages", "TCustomImageList"}, {"TitleLines", "Integer"}, {"UseMultiTitle", "Boolean"},                     \
        {"VertScrollBar", "TDBGridEhScrollBar"}

// The first group of classes scripts compile against, registered before the SQL tree classes. The
// names are those scripts use and need not be the native ones: TDBComboBox is served by
// TAdvDBComboBox and TDBMemo by TNewDBMemo. A property's second type is its index type, as in
// Fields, "TField Integer". A member added here also needs a way to be served at run time, through
// a row in kBindings or a Qt property of the native class.
const ClassDecls kDeclarations[] = {
    {"TDBCheckBox",
     {QIV_DATA_PROPS, {"ValueChecked", "string"}, {"ValueUnchecked", "string"}, QIV_FIELD_PROP},
     {QIV_FOUR_METHODS}},
    {"TDBComboBox", {QIV_DATA_PROPS, {"Style", "TComboBoxStyle"}, QIV_FIELD_PROP}, {QIV_FOUR_METHODS}},
    {"TDBEdit", {QIV_DATA_PROPS, QIV_FIELD_PROP}, {QIV_FOUR_METHODS}},
    {"TDBImage",
     {{"DataField", "string"}, {"DataSource", "TDataSource"}, {"AutoDisplay", "Boolean"}, {"BorderStyle", "TFormBorderStyle"},
      {"Center", "Boolean"}, {"QuickDraw", "Boolean"}, {"ReadOnly", "Boolean"}, {"Stretch", "Boolean"},
      {"Picture", "TPicture"}, QIV_FIELD_PROP},
     {"constructor Create(AOwner: TComponent)", "procedure CopyToClipboard", "procedure CutToClipboard",
      "function ExecuteAction(Action: TBasicAction): Boolean", "procedure LoadPicture", "procedure PasteFromClipboard",
      "function UpdateAction(Action: TBasicAction): Boolean"}},
    {"TDBListBox", {QIV_DATA_PROPS, QIV_FIELD_PROP}, {QIV_FOUR_METHODS}},
    {"TDBLookupComboBox",
     {{"DropDownAlign", "TDropDownAlign"}, {"DropDownRows", "Integer"}, {"DropDownWidth", "Integer"}, {"OnCloseUp", "TNotifyEvent"}, {"OnDropDown", "TNotifyEvent"},
      {"ListVisible", "Boolean", 1}, {"Text", "String", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure CloseUp(Accept: Boolean);virtual", "procedure DropDown;virtual",
      "function ExecuteAction(Action: TBasicAction): Boolean", "function UpdateAction(Action: TBasicAction): Boolean",
      "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", "function UseRightToLeftAlignment: Boolean"}},
    {"TDBLookupControl",
     {QIV_FIELD_PROP},
     {"constructor Create(AOwner: TComponent)", "function ExecuteAction(Action: TBasicAction): Boolean",
      "function UpdateAction(Action: TBasicAction): Boolean"}},
    {"TDBLookupListBox",
     {{"BorderStyle", "TFormBorderStyle"}, {"RowCount", "Integer"}, {"SelectedItem", "string", 1}},
     {"constructor Create(AOwner: TComponent)", "function ExecuteAction(Action: TBasicAction): Boolean",
      "function UpdateAction(Action: TBasicAction): Boolean", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)",
      "function UseRightToLeftAlignment: Boolean"}},
    {"TDBMemo",
     {QIV_DATA_PROPS, {"AutoDisplay", "Boolean"}, QIV_FIELD_PROP},
     {"constructor Create(AOwner: TComponent)", "procedure LoadMemo; virtual",
      "function ExecuteAction(Action: TBasicAction): Boolean", "function UpdateAction(Action: TBasicAction): Boolean"}},
    {"TDBNavigator",
     {{"ConfirmDelete", "Boolean"}, {"DataSource", "TDataSource"}, {"Flat", "Boolean"}, {"Hints", "TStrings"},
      {"VisibleButtons", "TButtonSet"}, {"BeforeAction", "ENavClick"}, {"OnClick", "ENavClick"}},
     {"constructor Create(AOwner: TComponent)", "procedure BtnClick(Index: TNavigateBtn);virtual",
      "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"}},
    {"TDBRadioGroup",
     {QIV_DATA_PROPS, {"Values", "TStrings"}, {"OnChange", "TNotifyEvent"}, {"Value", "String"}, QIV_FIELD_PROP},
     {"constructor Create(AOwner: TComponent)", "function ExecuteAction(Action: TBasicAction): Boolean",
      "function UseRightToLeftAlignment: Boolean", "function UpdateAction(Action: TBasicAction): Boolean"}},
    {"TDBRichEdit",
     {QIV_DATA_PROPS, {"AutoDisplay", "Boolean"}, QIV_FIELD_PROP},
     {"constructor Create(AOwner: TComponent)", "function ExecuteAction(Action: TBasicAction): Boolean",
      "function UpdateAction(Action: TBasicAction): Boolean", "procedure LoadMemo;virtual",
      "function UseRightToLeftAlignment: Boolean"}},
    {"TDBText", {{"DataField", "string"}, {"DataSource", "TDataSource"}, {"AutoSize", "Boolean"}, QIV_FIELD_PROP}, {QIV_FOUR_METHODS}},
    {"TDataSourceLink", {}, {"constructor CREATE"}},
    {"TFieldDataLink",
     {{"Control", "TComponent"}, {"FieldName", "String"}, {"CanModify", "Boolean", 1}, {"Editing", "Boolean", 1},
      {"Field", "TField", 1}, {"OnDataChange", "TNotifyEvent"}, {"OnEditingChange", "TNotifyEvent"},
      {"OnUpdateData", "TNotifyEvent"}, {"OnActiveChange", "TNotifyEvent"}},
     {"constructor CREATE", "function Edit: Boolean", "procedure Modified", "procedure Reset"}},
    {"TListSourceLink", {}, {"constructor CREATE"}},
    {"TNavDataLink", {}, {"constructor Create(ANav: TDBNavigator)"}},
    {"TPaintControl",
     {{"Ctl3DButton", "Boolean"}, {"Handle", "HWnd", 1}},
     {"constructor Create(AOwner: TWinControl; const ClassName: string)", "procedure DestroyHandle"}},
    {"TAtdbedit",
     {{"EditorEnabled", "Boolean"}, {"EditorVisible", "Boolean"}, {"EditorCaption", "String"}, {"EditorColor", "TColor"},
      {"Glyph", "TBitmap"}, {"NumGlyphs", "Integer"}, {"InColor", "TColor"}, {"OutColor", "TColor"},
      {"OnEditorClick", "TNotifyEvent"}, {"Items", "TStrings"}, {"ItemIndex", "Integer"}, {"UnderLine", "Boolean"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TBiDiDBNavigator",
     {{"GlyphFirst", "TBitmap"}, {"GlyphPrior", "TBitmap"}, {"GlyphNext", "TBitmap"}, {"GlyphLast", "TBitmap"},
      {"GlyphInsert", "TBitmap"}, {"GlyphDelete", "TBitmap"}, {"GlyphEdit", "TBitmap"}, {"GlyphPost", "TBitmap"},
      {"GlyphCancel", "TBitmap"}, {"GlyphRefresh", "TBitmap"}},
     {}},
    {"TDBGridEh",
     {QIV_GRID_SETTINGS, {"AutoFitColWidths", "Boolean"}, {"ReadOnly", "Boolean"}, {"Visible", "Boolean"},
      {"SelectedColor", "TColor"}, {"SelectedFontColor", "TColor"}, {"OnCellClick", "TDBGridEhClickEvent"},
      {"OnColEnter", "TNotifyEvent"}, {"OnColExit", "TNotifyEvent"}, {"OnColumnMoved", "TMovedEvent"},
      {"OnTitleClick", "TDBGridEhClickEvent"}, QIV_GRID_EVENTS, {"Canvas", "TCanvas"},
      {"GridHeight", "Integer", 1}, {"RowCount", "Longint"}},
     {}},
    {"TCustomDBGridEh",
     {QIV_GRID_SETTINGS, {"DataSource", "TDataSource"}, {"SelectedField", "TField"}, {"VTitleMargin", "Integer"},
      {"DefDrawMemo", "Boolean"}, {"DefDrawGraphic", "Boolean"}, {"DefDrawBool", "Boolean"}, {"CheckField", "String"},
      {"SQL", "TStrings"}, {"DrawStyle", "String"}, {"SelectedIndex", "Integer", 1}, {"FieldCount", "Integer", 1},
      {"Fields", "TField Integer", 1}, {"HeadTree", "THeadTreeNode", 1}, {"IndicatorOffset", "Byte", 1},
      {"SelectedRows", "TBookmarkListEh", 1}, QIV_GRID_EVENTS, {"AUTOFITCOLWIDTHS", "Boolean"}},
     {"constructor Create(AOwner: TComponent)", "function CellRect(ACol, ARow: Longint): TRect",
      "function CheckCopyAction:Boolean", "function CheckCutAction:Boolean", "function CheckDeleteAction:Boolean",
      "function CheckPasteAction:Boolean", "function CheckSelectAllAction:Boolean", "function DataRect:TRect",
      "function DataRowCount:Integer", "function ExecuteAction(Action: TBasicAction): Boolean",
      "function GetFooterValue(Row: Integer; Column: TColumnEh): String; virtual",
      "function UpdateAction(Action: TBasicAction): Boolean", "function ValidFieldIndex(FieldIndex: Integer): Boolean",
      "procedure DefaultDrawColumnCell(const Rect: TRect; DataCol: Integer;Column: TColumnEh; State: TGridDrawState)",
      "procedure DefaultDrawDataCell(const Rect: TRect; Field: TField; State: TGridDrawState)",
      "procedure DefaultDrawFooterCell(const Rect: TRect; DataCol, Row: Integer;Column: TColumnEh; State: TGridDrawState)",
      "procedure InvalidateFooter", "procedure RestoreBookmark", "procedure SaveBookmark",
      "procedure SaveColumnsLayout(ACustIni: TCustomIniFile; Section:String)",
      "procedure SaveColumnsLayoutIni(IniFileName: String; Section: String; DeleteSection: Boolean)",
      "procedure SaveGridLayout(ACustIni: TCustomIniFile; Section:String)",
      "procedure SaveGridLayoutIni(IniFileName: String; Section: String; DeleteSection: Boolean)",
      "procedure SetSortMarkedColumns"}},
    {"TDBEditBtn",
     {{"EditorEnabled", "Boolean"}, {"EditorVisible", "Boolean"}, {"EditorCaption", "String"}, {"Glyph", "TBitmap"},
      {"NumGlyphs", "Integer"}, {"OnBtnClick", "TNotifyEvent"}, {"Button", "TSpeedButton", 1}},
     {"constructor Create(AOwner: TComponent)"}},
};

// The second group: the masked edit, the parts of the Eh grid and the plain grid. It is a table of
// its own because CompImportDBCtrls declares the SQL tree classes between the two. TDBGrid has an
// empty entry, which makes the name known to scripts without adding members; those of the plain
// grid are in TCustomDBGrid. A class placed here belongs in kBindingsTail on the run side.
const ClassDecls kDeclarationsTail[] = {
    {"TCustomMaskEdit",
     {{"EditText", "string"}, {"Text", "string"}, {"IsMasked", "Boolean", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure ValidateEdit; virtual", "procedure Clear",
      "function GetTextLen: Integer"}},
    {"TDBGridColumnsEh",
     {{"Items", "TColumnEh Integer"}, {"State", "TDBGridColumnsState"}, {"Grid", "TCustomDBGridEh", 1}},
     {"function Add: TColumnEh", "function ExistFooterValueType(AFooterValueType:TFooterValueType):Boolean",
      "procedure LoadFromFile(const Filename: string)", "procedure LoadFromStream(S: TStream)", "procedure RebuildColumns",
      "procedure RestoreDefaults", "procedure SaveToFile(const Filename: string)", "procedure SaveToStream(S: TStream)"}},
    {"TColumnEh",
     {{"AssignedValues", "TColumnEhValues", 1}, {"CheckboxState", "TCheckBoxState"}, {"Field", "TField"},
      {"Grid", "TCustomDBGridEh", 1}, {"AlwaysShowEditButton", "Boolean"}, {"AutoDropDown", "Boolean"},
      {"AutoFitColWidth", "Boolean"}, {"ButtonStyle", "TColumnButtonStyleEh"}, {"Checkboxes", "Boolean"},
      {"Color", "TColor"}, {"DblClickNextVal", "Boolean"}, {"DropDownRows", "Cardinal"}, {"DropDownShowTitles", "Boolean"},
      {"DropDownSizing", "Boolean"}, {"DropDownWidth", "Integer"}, {"EndEllipsis", "Boolean"}, {"FieldName", "String"},
      {"Font", "TFont"}, {"Footer", "TColumnFooterEh"}, {"Footers", "TColumnFootersEh"}, {"ImageList", "TCustomImageList"},
      {"ImeMode", "TImeMode"}, {"ImeName", "TImeName"}, {"KeyList", "TStrings"}, {"LookupDisplayFields", "String"},
      {"MaxWidth", "Integer"}, {"MinWidth", "Integer"}, {"NotInKeyListIndex", "Integer"}, {"PickList", "TStrings"},
      {"PopupMenu", "TPopupMenu"}, {"ReadOnly", "Boolean"}, {"Tag", "Longint"}, {"ToolTips", "Boolean"},
      {"Visible", "Boolean"}, {"Width", "Integer"}, {"WordWrap", "Boolean"},
      {"OnEditButtonClick", "TButtonClickEventEh"}, {"OnEditButtonDown", "TButtonDownEventEh"},
      {"OnGetCellParams", "TGetColCellParamsEventEh"}, {"OnNotInList", "TNotInListEventEh"},
      {"OnUpdateData", "TColCellUpdateDataEventEh"}},
     {"constructor Create(Collection: TCollection)", "function CanModify(TryEdit:Boolean):Boolean",
      "function DefaultColor: TColor", "function DefaultFont: TFont", "function DefaultImeMode: TImeMode",
      "function DefaultImeName: TImeName", "function DefaultReadOnly: Boolean", "function DefaultWidth: Integer",
      "function DisplayText: String", "function GetColumnType: TColumnEhType", "function GetImageIndex: Integer",
      "function UsedFooter(Index: Integer): TColumnFooterEh", "procedure Assign(Source: TPersistent)",
      "procedure DropDown", "procedure FillColCellParams(ColCellParamsEh: TColCellParamsEh)",
      "procedure GetColCellParams(EditMode: Boolean; ColCellParamsEh: TColCellParamsEh); virtual",
      "procedure RestoreDefaults; virtual"}},
    {"TDBGridEhScrollBar",
     {{"Tracking", "Boolean"}, {"Visible", "Boolean"}, {"Kind", "TScrollBarKind", 1}},
     {"constructor Create(AGrid: TCustomDBGridEh; AKind: TScrollBarKind)", "function IsScrollBarVisible: Boolean",
      "procedure Assign(Source: TPersistent)"}},
    {"THeadTreeNode",
     {},
     {"constructor Create", "constructor CreateText(AText:String;AHeight,AWidth:Integer)",
      "function Add(AAfter:THeadTreeNode;AText:String;AHeight,AWidth:Integer):THeadTreeNode",
      "function AddChild(ANode:THeadTreeNode;AText:String;AHeight,AWidth:Integer):THeadTreeNode",
      "function Find(ANode:THeadTreeNode):Boolean", "procedure CreateFieldTree(AGrid:TCustomDBGridEh)",
      "procedure FreeAllChild", "procedure Union(AFrom,ATo :THeadTreeNode; AText:String;AHeight:Integer)"}},
    {"TColumnDefValuesEh",
     {{"AlwaysShowEditButton", "Boolean"}, {"AutoDropDown", "Boolean"}, {"DblClickNextVal", "Boolean"},
      {"DropDownShowTitles", "Boolean"}, {"DropDownSizing", "Boolean"}, {"EndEllipsis", "Boolean"},
      {"Title", "TColumnTitleDefValuesEh"}, {"ToolTips", "Boolean"}},
     {"procedure Assign(Source: TPersistent)", "constructor Create(Grid: TCustomDBGridEh)"}},
    {"TBookmarkListEh",
     {{"CURRENTROWSELECTED", "Boolean"}, {"ITEMS", "TBookmarkStr Integer"}, {"COUNT", "Integer", 1}},
     {"constructor Create(AGrid: TCustomDBGridEh)", "function  Find(const Item: TBookmarkStr; var Index: Integer): Boolean",
      "function  IndexOf(const Item: TBookmarkStr): Integer", "function  Refresh: Boolean", "procedure Clear",
      "procedure Delete", "procedure SelectAll"}},
    {"TDBGridEhSumList",
     {{"Active", "Boolean"}},
     {"constructor Create(AOwner:TComponent)", "procedure SetDataSetEvents"}},
    {"TDBSumListProducer",
     {{"Active", "Boolean"}, {"DataSet", "TDataSet"}, {"ExternalRecalc", "Boolean"}, {"RecNo", "Integer"},
      {"VirtualRecords", "Boolean"}, {"SumListChanged", "TNotifyEvent"}, {"OnRecalcAll", "TNotifyEvent"}},
     {"constructor Create(AOwner:TComponent)", "function IsSequenced: Boolean", "function RecordCount : Integer",
      "procedure Activate(ARecalcAll: Boolean)", "procedure Assign(Source: TPersistent)",
      "procedure ClearSumValues; virtual", "procedure Deactivate(AClearSumValues: Boolean)", "procedure RecalcAll; virtual",
      "procedure SetDataSetEvents; virtual"}},
    {"TColumnFooterEh",
     {{"AssignedValues", "TColumnFooterValues", 1}, {"Column", "TColumnEh", 1}, {"Color", "TColor"},
      {"EndEllipsis", "Boolean"}, {"FieldName", "String"}, {"Font", "TFont"}, {"Value", "String"},
      {"ValueType", "TFooterValueType"}, {"WordWrap", "Boolean"}},
     {"constructor Create(Collection: TCollection)", "constructor CreateApart(Column: TColumnEh)",
      "function DefaultColor: TColor", "function DefaultFont: TFont", "procedure Assign(Source: TPersistent)",
      "procedure EnsureSumValue", "procedure RestoreDefaults; virtual"}},
    {"TColumnFootersEh",
     {{"Items", "TColumnFooterEh Integer"}, {"Column", "TColumnEh", 1}},
     {"function Add: TColumnFooterEh"}},
    {"TColCellParamsEh",
     {{"Background", "TColor"}, {"CheckboxState", "TCheckBoxState"}, {"ImageIndex", "Integer"}, {"ReadOnly", "Boolean"},
      {"Text", "String"}, {"Col", "Longint", 1}, {"Row", "Longint", 1}, {"Font", "TFont", 1}, {"State", "TGridDrawState", 1}},
     {}},
    {"TColumnTitleDefValuesEh",
     {{"AssignedValues", "TColumnTitleDefValuesEhValues", 1}, {"Color", "TColor"}, {"EndEllipsis", "Boolean"},
      {"Orientation", "TTextOrientationEh"}, {"TitleButton", "Boolean"}, {"ToolTips", "Boolean"}},
     {"constructor Create(ColumnDefValues: TColumnDefValuesEh)", "procedure Assign(Source: TPersistent)"}},
    {"TDBGrid", {}, {}},
    {"TCustomDBGrid",
     {{"FieldCount", "Integer", 1}, {"Fields", "TField Integer", 1}, {"SelectedField", "TField"},
      {"SelectedIndex", "Integer"}, {"DataSource", "TDataSource"}},
     {"constructor Create(AOwner: TComponent)",
      "procedure DefaultDrawDataCell(const Rect: TRect; Field: TField;State: TGridDrawState)",
      "procedure DefaultDrawColumnCell(const Rect: TRect; DataCol: Integer;Column: TColumn; State: TGridDrawState)",
      "function ExecuteAction(Action: TBasicAction): Boolean", "function UpdateAction(Action: TBasicAction): Boolean",
      "function ValidFieldIndex(FieldIndex: Integer): Boolean"}},
};

// The empty braces stand for no writer, which fits the read-only Field in the declarations.
#define QIV_FIELD_HELPER QIV_HELPERS("Field", boundField, {})
// For the classes that declare UseRightToLeftAlignment. The answer comes from the widget's Qt
// layout direction, which may be inherited from its parent.
#define QIV_RTL QIV_BIND(Method, "UseRightToLeftAlignment", rightToLeft)
// Both action methods go to the same helper, so a script calling either on these controls gets the
// same treatment. This macro expands to two rows.
#define QIV_NO_ACTIONS QIV_BIND(Method, "ExecuteAction", component::noAction), QIV_BIND(Method, "UpdateAction", component::noAction)

// The standard data-aware controls are served by the program's own where it has one with their
// behaviour (the edit, the combo box, the picture, the memo, the text and the navigator), else by
// their own (the check box, the list box, the radio group, the rich edit and the lookup controls
// with their links); the browse-grid family (the program's grid is TQivDBGrid) has none.
const ClassBindings kBindings[] = {
    {"TDBCheckBox",
     &TDBCheckBox::staticMetaObject,
     {QIV_FIELD_HELPER, QIV_BIND(Constructor, "Create", constructWidget<TDBCheckBox>), QIV_NO_ACTIONS, QIV_RTL}},
    {"TDBComboBox",
     &TAdvDBComboBox::staticMetaObject,
     {QIV_FIELD_HELPER, QIV_HELPERS("Style", comboStyle, setComboStyle), QIV_BIND(Constructor, "Create", constructWidget<TAdvDBComboBox>),
      QIV_NO_ACTIONS, QIV_RTL}},
    {"TDBEdit",
     &TDBEdit::staticMetaObject,
     {QIV_FIELD_HELPER, QIV_BIND(Constructor, "Create", constructWidget<TDBEdit>), QIV_NO_ACTIONS, QIV_RTL}},
    {"TDBImage",
     &TNewDBImage::staticMetaObject,
     {QIV_HELPERS("Picture", imagePicture, setImagePicture), QIV_FIELD_HELPER,
      QIV_BIND(Constructor, "Create", constructWidget<TNewDBImage>),
      QIV_METHOD("CopyToClipboard", &TNewDBImage::CopyToClipboard),
      QIV_METHOD("CutToClipboard", &TNewDBImage::CutToClipboard), QIV_METHOD("LoadPicture", &TNewDBImage::LoadPicture),
      QIV_METHOD("PasteFromClipboard", &TNewDBImage::PasteFromClipboard), QIV_NO_ACTIONS}},
    {"TDBListBox",
     &TDBListBox::staticMetaObject,
     {QIV_FIELD_HELPER, QIV_BIND(Constructor, "Create", constructWidget<TDBListBox>), QIV_NO_ACTIONS, QIV_RTL}},
    {"TDBLookupComboBox",
     &TDBLookupComboBox::staticMetaObject,
     {QIV_EVENT_OF("OnCloseUp", &TDBLookupComboBox::OnCloseUp), QIV_EVENT_OF("OnDropDown", &TDBLookupComboBox::OnDropDown),
      QIV_READ("ListVisible", &TDBLookupComboBox::ListVisible), QIV_READ("Text", &TDBLookupComboBox::Text),
      QIV_BIND(Constructor, "Create", constructWidget<TDBLookupComboBox>), QIV_BIND(VirtualMethod, "CloseUp", lookupCloseUp),
      QIV_BIND(VirtualMethod, "DropDown", lookupDropDown), QIV_NO_ACTIONS, QIV_BIND(Method, "SetBounds", setBounds),
      QIV_RTL}},
    {"TDBLookupControl",
     &TDBLookupControl::staticMetaObject,
     {QIV_FIELD_HELPER, QIV_BIND(Constructor, "Create", constructWidget<TDBLookupControl>), QIV_NO_ACTIONS}},
    {"TDBLookupListBox",
     &TDBLookupListBox::staticMetaObject,
     {QIV_READ("SelectedItem", &TDBLookupListBox::SelectedItem),
      QIV_BIND(Constructor, "Create", constructWidget<TDBLookupListBox>), QIV_NO_ACTIONS,
      QIV_BIND(Method, "SetBounds", setBounds), QIV_RTL}},
    {"TDBMemo",
     &TNewDBMemo::staticMetaObject,
     {QIV_FIELD_HELPER, QIV_BIND(Constructor, "Create", constructWidget<TNewDBMemo>),
      QIV_BIND(VirtualMethod, "LoadMemo", memoLoad), QIV_NO_ACTIONS}},
    {"TDBNavigator",
     &TDBNavigator::staticMetaObject,
     {QIV_LINES_PROPERTY("Hints", kHints), QIV_HELPERS("VisibleButtons", navVisibleButtons, setNavVisibleButtons),
      {BindKind::EventProperty, "BeforeAction", {readNavEvent<&TDBNavigator::BeforeAction>, nullptr},
       {writeNavEvent<&TDBNavigator::BeforeAction>, nullptr}},
      {BindKind::EventProperty, "OnClick", {readNavEvent<&TDBNavigator::OnClick>, nullptr},
       {writeNavEvent<&TDBNavigator::OnClick>, nullptr}},
      QIV_BIND(Constructor, "Create", constructWidget<TDBNavigator>), QIV_BIND(VirtualMethod, "BtnClick", navBtnClick),
      QIV_BIND(Method, "SetBounds", setBounds)}},
    {"TDBRadioGroup",
     &TDBRadioGroup::staticMetaObject,
     {QIV_LINES_PROPERTY("Values", kValues), QIV_EVENT_OF("OnChange", &TDBRadioGroup::OnChange),
      QIV_PROP("Value", &TDBRadioGroup::Value, &TDBRadioGroup::SetValue), QIV_FIELD_HELPER,
      QIV_BIND(Constructor, "Create", constructWidget<TDBRadioGroup>), QIV_NO_ACTIONS, QIV_RTL}},
    {"TDBRichEdit",
     &TDBRichEdit::staticMetaObject,
     {QIV_FIELD_HELPER, QIV_BIND(Constructor, "Create", constructWidget<TDBRichEdit>), QIV_NO_ACTIONS,
      QIV_BIND(VirtualMethod, "LoadMemo", richLoad), QIV_RTL}},
    {"TDBText",
     &TAdvDBText::staticMetaObject,
     {QIV_FIELD_HELPER, QIV_BIND(Constructor, "Create", constructWidget<TAdvDBText>), QIV_NO_ACTIONS, QIV_RTL}},
    {"TDataSourceLink", &TScriptDataSourceLink::staticMetaObject, {QIV_BIND(Constructor, "CREATE", dataSourceLinkCreate)}},
    {"TFieldDataLink",
     &TScriptFieldDataLink::staticMetaObject,
     {QIV_HELPERS("Control", linkControl, setLinkControl), QIV_HELPERS("FieldName", linkFieldName, setLinkFieldName),
      QIV_HELPERS("CanModify", linkCanModify, {}), QIV_HELPERS("Editing", linkEditing, {}),
      QIV_HELPERS("Field", linkField, {}), QIV_LINK_EVENT("OnDataChange", OnDataChange),
      QIV_LINK_EVENT("OnEditingChange", OnEditingChange), QIV_LINK_EVENT("OnUpdateData", OnUpdateData),
      QIV_LINK_EVENT("OnActiveChange", OnActiveChange), QIV_BIND(Constructor, "CREATE", linkCreate),
      QIV_BIND(Method, "Edit", linkEdit), QIV_BIND(Method, "Modified", linkModified), QIV_BIND(Method, "Reset", linkReset)}},
    {"TListSourceLink", &TScriptListSourceLink::staticMetaObject, {QIV_BIND(Constructor, "CREATE", listSourceLinkCreate)}},
    {"TNavDataLink", &TScriptNavDataLink::staticMetaObject, {QIV_BIND(Constructor, "Create", navDataLinkCreate)}},
    {"TPaintControl",
     &TPaintControl::staticMetaObject,
     {QIV_PROP("Ctl3DButton", &TPaintControl::Ctl3DButton, &TPaintControl::SetCtl3DButton),
      QIV_HELPERS("Handle", paintControlHandle, {}), QIV_BIND(Constructor, "Create", paintControlCreate),
      QIV_METHOD("DestroyHandle", &TPaintControl::DestroyHandle)}},
    {"TAtdbedit",
     &TAtdbedit::staticMetaObject,
     {QIV_LINES_PROPERTY("Items", kItems),
      {BindKind::EventProperty, "OnEditorClick", {readEvent<&TAtdbedit::OnEditorClick>, nullptr},
       {writeEvent<&TAtdbedit::OnEditorClick>, nullptr}},
      QIV_BIND(Constructor, "Create", constructWidget<TAtdbedit>)}},
    {"TBiDiDBNavigator", &TBiDiDBNavigator::staticMetaObject, {}},
    {"TDBGridEh", &TDBGridEh::staticMetaObject, {QIV_DBGRIDEH_ROWS, QIV_GRIDEH_COLUMN_ROWS}},
    {"TCustomDBGridEh", &TDBGridEh::staticMetaObject, {QIV_CUSTOMDBGRIDEH_ROWS, QIV_GRIDEH_COLUMN_ROWS}},
    {"TDBEditBtn",
     &TDBEditBtn::staticMetaObject,
     {QIV_HELPERS("Button", editButton, {}),
      {BindKind::EventProperty, "OnBtnClick", {readEvent<&TDBEditBtn::OnBtnClick>, nullptr},
       {writeEvent<&TDBEditBtn::OnBtnClick>, nullptr}},
      QIV_BIND(Constructor, "Create", constructWidget<TDBEditBtn>)}},
};

// Run-side partner of kDeclarationsTail. TCustomMaskEdit is bound to QLineEdit, so its members
// work on any line edit, while its constructor makes a TDBEdit. TDBGrid and TCustomDBGrid share
// one native class, and the rows sit with the latter. SelectedField is spelled out because it
// reads through a direct member call but writes through gridSetSelectedField, which has to search
// the columns. The Eh grid parts take their rows from macros, so a change there is made in the
// macro.
const ClassBindings kBindingsTail[] = {
    {"TCustomMaskEdit",
     &QLineEdit::staticMetaObject,
     {QIV_HELPERS("EditText", maskEditText, setMaskText), QIV_HELPERS("Text", maskText, setMaskText),
      QIV_HELPERS("IsMasked", maskIsMasked, {}), QIV_BIND(Constructor, "Create", constructWidget<TDBEdit>),
      QIV_BIND(Method, "ValidateEdit", maskValidate), QIV_BIND(Method, "Clear", maskClear),
      QIV_BIND(Method, "GetTextLen", maskTextLen)}},
    {"TDBGridColumnsEh", &TDBGridColumns::staticMetaObject, {QIV_COLUMNSEH_ROWS}},
    {"TColumnEh", &TQivColumn::staticMetaObject, {QIV_COLUMNEH_ROWS}},
    {"TDBGridEhScrollBar", &TDBGridEhScrollBar::staticMetaObject, {QIV_SCROLLBAREH_ROWS}},
    {"THeadTreeNode", &THeadTreeNode::staticMetaObject, {QIV_HEADTREENODE_ROWS}},
    {"TColumnDefValuesEh", &TColumnDefValuesEh::staticMetaObject, {QIV_COLUMNDEFVALUESEH_ROWS}},
    {"TBookmarkListEh", &TBookmarkListEh::staticMetaObject, {QIV_BOOKMARKLISTEH_ROWS}},
    {"TDBGridEhSumList", &TDBGridEhSumList::staticMetaObject, {QIV_SUMLISTEH_ROWS}},
    {"TDBSumListProducer", &TDBSumListProducer::staticMetaObject, {QIV_SUMPRODUCER_ROWS}},
    {"TColumnFooterEh", &TColumnFooterEh::staticMetaObject, {QIV_COLUMNFOOTEREH_ROWS}},
    {"TColumnFootersEh", &TColumnFootersEh::staticMetaObject, {QIV_COLUMNFOOTERSEH_ROWS}},
    {"TColCellParamsEh", &TColCellParamsEh::staticMetaObject, {QIV_COLCELLPARAMSEH_ROWS}},
    {"TColumnTitleDefValuesEh", &TColumnTitleDefValuesEh::staticMetaObject, {QIV_COLUMNTITLEDEFVALUESEH_ROWS}},
    {"TDBGrid", &TDBGrid::staticMetaObject, {}},
    {"TCustomDBGrid",
     &TDBGrid::staticMetaObject,
     {QIV_HELPERS("FieldCount", gridFieldCount, {}), QIV_HELPERS("Fields", gridFields, {}),
      {BindKind::Property, "SelectedField", {call<&TDBGrid::SelectedField>, nullptr}, {gridSetSelectedField, nullptr}},
      QIV_PROP("SelectedIndex", &TDBGrid::SelectedIndex, &TDBGrid::SetSelectedIndex),
      QIV_PROP("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource),
      QIV_BIND(Constructor, "Create", constructWidget<TDBGrid>), QIV_NO_ACTIONS,
      QIV_BIND(Method, "ValidFieldIndex", gridValidFieldIndex),
      QIV_BIND(Method, "DefaultDrawDataCell", defaultDrawDataCell),
      QIV_BIND(Method, "DefaultDrawColumnCell", defaultDrawColumnCell)}},
};

} // namespace

// The four accessors expose tables that are private to this file. The arrays are constant and live
// as long as the program, so the spans stay valid.
std::span<const ClassDecls> dbCtrlsDeclarations() { return kDeclarations; }
std::span<const ClassDecls> dbCtrlsDeclarationsTail() { return kDeclarationsTail; }
// Has to be used together with the tail accessor below: this table alone leaves out the classes of
// the second group.
std::span<const ClassBindings> dbCtrlsBindings() { return kBindings; }
std::span<const ClassBindings> dbCtrlsBindingsTail() { return kBindingsTail; }

} // namespace qiv::scripting

// Registers the declarations in three steps: the main classes, the SQL tree classes, then the
// tail.
void CompImportDBCtrls(qiv::pascal::ApiBuilder &x)
{
    using namespace qiv::scripting;
    // The area's types go in with the first group, so they are there for the later ones too; the
    // two calls that follow pass an empty type list and do not declare them again.
    declareArea(x, dbCtrlsTypes(), dbCtrlsDeclarations());
    declareArea(x, {}, sqlTreeDeclarations());
    declareArea(x, {}, dbCtrlsDeclarationsTail());
}

// Binds the same three groups in the same order as the compile side. A group declared there but
// not bound here would let a script compile whose classes have no native code behind them.
void ExecImportDBCtrls(TIFPSRuntimeClassImporter &x)
{
    using namespace qiv::scripting;
    bindArea(x, dbCtrlsBindings());
    bindArea(x, sqlTreeBindings());
    bindArea(x, dbCtrlsBindingsTail());
}
