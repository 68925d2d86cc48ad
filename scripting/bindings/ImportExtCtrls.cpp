/*
 * Offers shapes, images, panels, timers, graphics, explorer buttons and the design stage to
 * scripts, through tables of declarations for compiling and of bindings for running.
 * CompImportExtCtrls and ExecImportExtCtrls hand these to declareArea and bindArea. The functions
 * ahead of the tables serve members that cannot be bound directly: streams, clipboard formats,
 * string lists, selections and some events. They read a NativeCall's object and arguments and fill
 * its result or var parameters. The one state that changes here is the map of clipboard handles,
 * which saving a graphic updates; loading goes by the handle the script passes or by the system
 * clipboard.
 */
#include "scripting/bindings/ImportExtCtrls.h"

#include "scripting/rtl/MemoryBlocks.h"
#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/TList.h"

#include "designer/stage/TDsnStage.h"
#include "designer/stage/TRubberband.h"
#include "designer/stage/TSelectedComponents.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/std/TExplorerButton.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TGraphic.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/widgets/vcl/TTimer.h"

#include "platform/pascal/ScriptApi.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <memory>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// Objects without an owner (bitmaps, pictures): the script's until something takes them.
template <class T>
void createFree(NativeCall &c)
{
    // The true hands the new object to the script. Reads of objects that belong to something else,
    // such as imagePicture, leave it out. T needs a constructor without arguments.
    putObject(c.result(), new T, true);
}

// Gives the device behind the stream in argument i, where 1 is the first script parameter. The nil
// check sits here so that the stream functions below can use the reference without testing it. The
// device still belongs to the stream.
QIODevice &deviceArg(NativeCall &c, int i)
{
    auto *stream = take<TStream *>(c, c.arg(i));
    if (!stream)
        throw EStreamError(QStringLiteral("Stream is nil"));
    // Graphics read and write a QIODevice, not a TStream, so the device is what gets passed on.
    return *stream->device();
}
// Nothing here rewinds the stream. A script that saves a graphic and then loads it from the same
// stream has to set the position back itself.
template <class T>
void loadFromStream(NativeCall &c)
{
    self<T>(c)->LoadFromStream(deviceArg(c, 1));
}
// Used for the concrete graphic classes and for TGraphic, where it is bound as a virtual method.
template <class T>
void saveToStream(NativeCall &c)
{
    self<T>(c)->SaveToStream(deviceArg(c, 1));
}
// The source goes on as a plain QObject, so which classes are accepted is up to the Assign of T.
template <class T>
void assignFrom(NativeCall &c)
{
    self<T>(c)->Assign(toQObject(c.arg(1)));
}

// Clipboard formats. A graphic goes to the clipboard as its own stream's bytes under the format's
// number (CF_BITMAP for bitmaps and icons, whose bytes any image reader takes, CF_ENHMETAFILE for
// metafiles), with its image beside them for other programs. The data handle a script gets is a
// memory block holding those bytes, owned by the clipboard as a Windows clipboard owns its data:
// the next picture saved in that format frees it. Loading takes the bytes of a live handle, or
// with a zero handle what the clipboard holds in that format.
constexpr int kCfBitmap = 2;
constexpr int kCfEnhMetafile = 14;
// Saving and loading both build the name here, so the two cannot drift apart: format 2 gives
// application/x-qiv-clipboard-format-2.
QString clipboardMime(qint64 format) { return QStringLiteral("application/x-qiv-clipboard-format-%1").arg(format); }
// The data handle the clipboard holds for each format.
QHash<int, int64_t> &clipboardHandles()
{
    // Made at the first call and kept until the program ends. All instances of saveClipboard share
    // it, so a bitmap and an icon compete for the same entry, 2, while a metafile uses 14. It has
    // no lock, which fits the clipboard's own limit to the GUI thread.
    static QHash<int, int64_t> handles;
    // Returned by reference, since saveClipboard inserts into it.
    return handles;
}
// The format is fixed at compile time from T: TMetafile gives 14, TBitmap and TIcon give 2. A
// plain TGraphic would also give 2, whatever it really held, which is why graphicClipboard casts
// to the concrete class first.
template <class T>
constexpr int kClipboardFormat = std::is_same_v<T, TMetafile> ? kCfEnhMetafile : kCfBitmap;

// Puts the graphic on the system clipboard, then replaces the memory block kept for that format
// and reports it through the var parameters. Script code thus gets a handle to the same bytes that
// the clipboard carries.
template <class T>
void saveClipboard(NativeCall &c, T *graphic)
{
    // The graphic writes its own stream format into memory, so what a later load reads is what
    // SaveToStream produced, not a picture encoded anew.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    graphic->SaveToStream(buffer);
    const QByteArray bytes = buffer.data();
    // The clipboard takes ownership of the mime data in setMimeData, so it is not deleted here.
    auto *mime = new QMimeData;
    mime->setData(clipboardMime(kClipboardFormat<T>), bytes);
    const QImage image = graphic->toImage();
    // A graphic without pixels gives a null image. It is then left out, so other programs are not
    // offered an empty picture.
    if (!image.isNull())
        mime->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(mime);
    // For a format not saved before, value() gives 0, which means there is no block to free.
    const int64_t old = clipboardHandles().value(kClipboardFormat<T>);
    // The script also has the handle and may have freed the block already, so it is released only
    // if it is still a live block.
    if (old && MemoryBlocks::isBlock(old))
        MemoryBlocks::release(old, "SaveToClipboardFormat");
    // The block is made as large as the data and then filled by assigning the whole byte array, so
    // its size and its content agree.
    const int64_t block = MemoryBlocks::allocate(bytes.size());
    MemoryBlocks::block(block, "SaveToClipboardFormat") = bytes;
    // Replaces the entry for the format. With two possible formats, the map holds at most two
    // handles.
    clipboardHandles().insert(kClipboardFormat<T>, block);
    // The positions follow the declared var parameters: format, data, palette. A saved bitmap
    // gives 2, the new block's handle and 0.
    c.varArg(1).i = kClipboardFormat<T>;
    c.varArg(2).i = block;
    c.varArg(3).i = 0; // no palette: colours are true colours here
}
template <class T>
void saveToClipboardFormat(NativeCall &c)
{
    saveClipboard(c, self<T>(c));
}
// Finds the bytes in one of three places, in this order: the block of a given handle, this
// program's own clipboard format, or an image from another program. Then it lets the graphic read
// them as a stream. The palette in argument 3 is not looked at.
template <class T>
void loadClipboard(NativeCall &c, T *graphic)
{
    const qint64 format = c.arg(1).i;
    // The number must be the one belonging to T: a bitmap asked to load format 14 raises an
    // exception before any data is fetched.
    if (format != kClipboardFormat<T>)
        throw EInvalidGraphic(QStringLiteral("不支持的剪贴板格式 %1").arg(format));
    QByteArray bytes;
    // A handle other than zero decides the source alone; the system clipboard is not tried as
    // well. The bytes are copied out, and the block is not released here.
    if (c.arg(2).i != 0) {
        bytes = MemoryBlocks::block(c.arg(2).i, "LoadFromClipboardFormat");
    } else if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData()) {
        // data() gives an empty array for a format the clipboard does not hold, and that is what
        // lets the next step try a plain image.
        bytes = mime->data(clipboardMime(format));
        // Other programs do not write this program's private format but may offer an image. It is
        // encoded as PNG so that it can take the same path through LoadFromStream. Metafiles have
        // no such fallback, because the test is for format 2.
        if (bytes.isEmpty() && format == kCfBitmap && mime->hasImage()) {
            // This buffer writes straight into bytes and goes out of scope before the reading
            // buffer below is opened on the same array.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            qvariant_cast<QImage>(mime->imageData()).save(&buffer, "PNG");
        }
    }
    // One check covers an empty block, a clipboard without mime data, a missing format and an
    // image that gave no PNG bytes. The graphic has not been touched at this point.
    if (bytes.isEmpty())
        throw EInvalidGraphic(QStringLiteral("剪贴板上没有格式 %1 的数据").arg(format));
    // The buffer works on the array itself, not on a copy, so bytes has to stay alive and
    // unchanged while the graphic reads.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    graphic->LoadFromStream(buffer);
}
template <class T>
void loadFromClipboardFormat(NativeCall &c)
{
    loadClipboard(c, self<T>(c));
}
// The abstract graphic's clipboard methods run as its own class's.
template <bool Load>
void graphicClipboard(NativeCall &c, TGraphic *graphic)
{
    // The generic lambda is compiled once for each class it is called with, so each call picks the
    // right kClipboardFormat. Load is a template argument and is the same for all of them.
    auto run = [&](auto *g) { Load ? loadClipboard(c, g) : saveClipboard(c, g); };
    // The casts find the real class at run time. A TGraphic variable that holds a metafile
    // therefore uses format 14, and one that holds an icon uses 2.
    if (auto *m = qobject_cast<TMetafile *>(graphic))
        return run(m);
    if (auto *i = qobject_cast<TIcon *>(graphic))
        return run(i);
    if (auto *b = qobject_cast<TBitmap *>(graphic))
        return run(b);
    // A graphic of another class has no clipboard format here, so both loading and saving refuse
    // it and name its class.
    throw EInvalidGraphic(QStringLiteral("%1 不能经剪贴板读写").arg(QString::fromLatin1(graphic->metaObject()->className())));
}
template <bool Load>
void graphicClipboardFormat(NativeCall &c)
{
    // The same call is passed on, so the inner functions see the script's arguments and write to
    // its var parameters.
    graphicClipboard<Load>(c, self<TGraphic>(c));
}
// A picture loads a new graphic of the format's class (a metafile for CF_ENHMETAFILE, else a
// bitmap) and saves the graphic it holds; an empty picture saves nothing.
void pictureLoadClipboard(NativeCall &c)
{
    TPicture *picture = self<TPicture>(c);
    // The new graphic is owned here and deleted when the function ends, also when loading throws.
    // SetGraphic therefore must not keep the pointer it is given.
    std::unique_ptr<TGraphic> graphic;
    // This only picks a class and does not validate the number: format 3 makes a bitmap, and
    // loadClipboard then rejects it because 3 is not 2.
    if (c.arg(1).i == kCfEnhMetafile)
        graphic = std::make_unique<TMetafile>();
    else
        graphic = std::make_unique<TBitmap>();
    // Loading comes before SetGraphic, so a wrong format or missing data leaves the picture with
    // the graphic it had.
    graphicClipboard<true>(c, graphic.get());
    picture->SetGraphic(graphic.get());
}
void pictureSaveClipboard(NativeCall &c)
{
    // The inner function fills in the three var parameters, so there is nothing left to do after
    // it returns.
    if (TGraphic *graphic = self<TPicture>(c)->Graphic())
        return graphicClipboard<false>(c, graphic);
    // The var parameters are set to zero so that the script does not go on with old values. The
    // clipboard and its handles stay as they were. Passing these zeros to LoadFromClipboardFormat
    // ends in an exception, since format 0 is not 2.
    c.varArg(1).i = 0;
    c.varArg(2).i = 0;
    c.varArg(3).i = 0;
}
// For the concrete classes TBitmap, TIcon and TMetafile, whose format is known at compile time.
// TGraphic and TPicture bind their own functions, because they must first look at the object they
// hold or are about to make.
#define QIV_CLIPBOARD_FORMATS(T)                                                                   \
    QIV_BIND(Method, "LOADFROMCLIPBOARDFORMAT", loadFromClipboardFormat<T>),                        \
        QIV_BIND(Method, "SAVETOCLIPBOARDFORMAT", saveToClipboardFormat<T>)

// Pictures here are true colour: no palette is held, so a palette reads as none and one written is
// not kept.
void noPalette(NativeCall &c)
{
    // The object is looked up although its value is not needed, as the other members do. The
    // result 0 stands for no palette; ReleasePalette of a bitmap uses this function too.
    self<TGraphic>(c);
    c.result().i = 0;
}
void ignorePalette(NativeCall &c) { self<TGraphic>(c); }
// The program links in no picture resources for scripts to name.
void loadFromResourceName(NativeCall &c)
{
    self<TBitmap>(c);
    // Argument 2 is the name; the instance handle in argument 1 plays no part. The exception lets
    // a script handle this as it would a missing resource.
    throw EReadError(QStringLiteral("Resource %1 not found").arg(toQString(c.arg(2))));
}
void loadFromResourceId(NativeCall &c)
{
    self<TBitmap>(c);
    // The same answer as for a name, but here argument 2 is a number and is read as an integer.
    throw EReadError(QStringLiteral("Resource %1 not found").arg(c.arg(2).i));
}

// The designer's selection as a pointer list of its components, made at each read: changing the
// list leaves the selection as it is, and a component freed meanwhile is left out.
void selectionList(NativeCall &c)
{
    // Takes the list of pointers once, so the loop does not depend on the selection staying the
    // same.
    const QList<QObject *> selected = self<TSelectedComponents>(c)->List();
    auto *list = new TList;
    for (QObject *o : selected) {
        if (!o)
            continue;
        // The slot only carries the object into the list: putObject fills it, Add passes it on,
        // and release gives up the slot's own hold. Without the release, each read of List would
        // leave one hold behind for every component. The components are not marked as the
        // script's, unlike the list itself.
        pascal::Slot item{};
        putObject(item, o);
        list->Add(item);
        pascal::release(item.r);
    }
    // The list was made for this read alone, so the script becomes its owner.
    putObject(c.result(), list, true);
}

// String lists a control keeps as lines (pages, sections, items), read and changed through a
// view that hands every change back to the control.
template <class T, QStringList (T::*Get)() const, void (T::*Set)(const QStringList &)>
void linesOf(NativeCall &c)
{
    // Only the address matters, not the value. Each combination of T, Get and Set has its own
    // static, so two different lists get different keys, while repeated reads of one list use the
    // same key.
    static const char key = 0; // one view per list of a control
    T *control = self<T>(c);
    // Get and Set deal in whole lists: after a change to one line, the control receives all lines
    // again, not just the changed one.
    putObject(c.result(), TStringsProxy::of(
                              control, &key, [control] { return (control->*Get)(); },
                              [control](const QStringList &lines) { (control->*Set)(lines); }));
}
template <class T, void (T::*Set)(const QStringList &)>
void setLines(NativeCall &c)
{
    // Assigning copies the lines into the control and does not tie it to the script's list. A null
    // list leaves the control with no lines.
    auto *from = take<TStrings *>(c, c.arg(1));
    (self<T>(c)->*Set)(from ? from->toStringList() : QStringList());
}

// OnProgress holds a procedure of the TProgressEvent kind.
using ProgressHandler = EventHandler<QObject *, TGraphic::TProgressStage, int, bool, QRect, QString>;
using SectionHandler = EventHandler<QObject *, int, int>;

// An image's OnProgress is its picture's.
void imageProgress(NativeCall &c)
{
    pascal::ScriptMethod m;
    // target() gives null if the event is empty or holds something other than a ProgressHandler,
    // such as a native function. In both cases m stays unassigned, and the script reads the
    // property as nil.
    if (const auto *h = self<TImage>(c)->Picture()->OnProgress.target<ProgressHandler>())
        m = h->handler.method;
    c.setMethodResult(m);
}
void setImageProgress(NativeCall &c)
{
    const pascal::ScriptMethod m = c.methodArg(1);
    // A reference to the picture's event, so the assignment below changes the picture and not a
    // copy.
    auto &slot = self<TImage>(c)->Picture()->OnProgress;
    // The handler is built with the image, the object whose property the script set, although the
    // picture stores it. Assigning nil clears the event, so the picture has nothing to call.
    slot = m.isAssigned() ? TGraphic::TProgressEvent(ProgressHandler{ScriptHandler{m, selfOf(c)}}) : nullptr;
}
// The picture remains the image's own, so it is returned without giving it to the script.
void imagePicture(NativeCall &c) { putObject(c.result(), self<TImage>(c)->Picture()); }
// The source is assigned into the existing picture, so the image does not take over the script's
// object, and a picture read earlier is still the one in use.
void setImagePicture(NativeCall &c) { self<TImage>(c)->Picture()->Assign(toQObject(c.arg(1))); }

// The timer's handler goes through its setter, which starts or stops the count.
void timerOnTimer(NativeCall &c)
{
    pascal::ScriptMethod m;
    // The timer stores the ScriptHandler directly, without the adapter that OnProgress needs, so
    // the method is one level nearer. A handler of another type reads as nil.
    if (const auto *h = self<TTimer>(c)->OnTimer().target<ScriptHandler>())
        m = h->method;
    c.setMethodResult(m);
}
void setTimerOnTimer(NativeCall &c)
{
    const pascal::ScriptMethod m = c.methodArg(1);
    // Nil is passed on as an empty event and not skipped, because the setter has to hear of it to
    // stop the count.
    self<TTimer>(c)->SetOnTimer(m.isAssigned() ? TNotifyEvent(ScriptHandler{m, selfOf(c)}) : TNotifyEvent());
}

// The radio buttons of a group follow its bidirectional mode, not FlipChildren, as in the VCL.
void radioGroupFlipChildren(NativeCall &c) { selfOf(c); }

// The objects of a script's pointer list join the selection; other pointers are left out.
void selectionAssignList(NativeCall &c)
{
    // The objects keep the order of the script's list. With a null list the loop is skipped and
    // AssignList receives an empty list.
    QList<QObject *> objects;
    if (auto *list = take<TList *>(c, c.arg(1)))
        for (int i = 0; i < list->Count(); ++i)
            if (QObject *o = toQObject(list->Items(i)))
                objects << o;
    self<TSelectedComponents>(c)->AssignList(objects);
}

// The script declares the parameter as TControl, but here it is taken as a QWidget, so the popup
// is not tied to explorer buttons.
void openPopup(NativeCall &c) { self<TExplorerPopup>(c)->Open(take<QWidget *>(c, c.arg(1))); }

// TDsnStage: streams and files of its layout, the clipboard and the selection.
void stageSaveToStream(NativeCall &c) { self<TDsnStage>(c)->SaveToStream(deviceArg(c, 1)); }
void stageLoadFromStream(NativeCall &c) { self<TDsnStage>(c)->LoadFromStream(deviceArg(c, 1)); }

// The drag properties below are declared with this type, so it goes to declareArea together with
// the classes.
const AreaTypeDecl kTypes[] = {
    {"TStartDragEvent", "procedure(Sender: TObject;var DragObject: TDragObject) of object"},
};

// Shared by the classes whose drag properties stand together. TRadioGroup writes them out itself,
// since OnEnter and OnExit come between OnEndDrag and OnStartDrag there; a change to this macro
// does not reach it.
#define QIV_DRAG_PROPS                                                                                   \
    {"DragCursor", "Longint"}, {"DragMode", "TDragMode"}, {"OnDragDrop", "TDragDropEvent"},              \
        {"OnDragOver", "TDragOverEvent"}, {"OnEndDrag", "TEndDragEvent"}, {"OnStartDrag", "TStartDragEvent"}
// Goes with QIV_MOUSE_BINDINGS: a class that declares these three events also needs that macro in
// its binding row.
#define QIV_MOUSE_PROPS {"OnMouseDown", "TMouseEvent"}, {"OnMouseMove", "TMouseMoveEvent"}, {"OnMouseUp", "TMouseEvent"}

// A property is a name, a type and, on those bound without a setter, a 1. Two words in the type
// mean an indexed property, value type first: Items of TSelectedComponents is declared as
// TComponent Integer, so an Integer index gives a TComponent. Names are in mixed case here and in
// upper case in the bindings, which suits Pascal's indifference to case. TPanel and TRadioGroup
// declare no constructor and rely on the one of TCustomPanel and TCustomRadioGroup.
const ClassDecls kDeclarations[] = {
    {"TShape",
     {{"Brush", "TBrush"}, {"Pen", "TPen"}, {"Shape", "TShapeType"}, {"ParentShowHint", "Boolean"}, QIV_DRAG_PROPS,
      QIV_MOUSE_PROPS},
     {"procedure StyleChanged(Sender: TObject)", "constructor Create(AOwner: TComponent)"}},
    {"TPaintBox",
     {{"Canvas", "TCanvas", 1}, {"Color", "Longint"}, {"Font", "TFont"}, {"OnClick", "TNotifyEvent"},
      {"OnDblClick", "TNotifyEvent"}, {"OnPaint", "TNotifyEvent"}, {"ParentColor", "Boolean"}, {"ParentFont", "Boolean"},
      {"ParentShowHint", "Boolean"}, {"PopupMenu", "TPopupMenu"}, QIV_DRAG_PROPS, QIV_MOUSE_PROPS},
     {"constructor Create(AOwner: TComponent)"}},
    {"TImage",
     {{"Canvas", "TCanvas", 1}, {"AutoSize", "Boolean"}, {"Center", "Boolean"}, {"Picture", "TPicture"},
      {"Stretch", "Boolean"}, {"OnClick", "TNotifyEvent"}, {"OnDblClick", "TNotifyEvent"}, {"ParentShowHint", "Boolean"},
      {"PopupMenu", "TPopupMenu"}, QIV_DRAG_PROPS, QIV_MOUSE_PROPS, {"IncrementalDisplay", "Boolean"},
      {"Transparent", "Boolean"}, {"OnProgress", "TProgressEvent"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TBevel",
     {{"Shape", "TBevelShape"}, {"Style", "TBevelStyle"}, {"ParentShowHint", "Boolean"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TTimer",
     {{"Enabled", "Boolean"}, {"Interval", "Cardinal"}, {"OnTimer", "TNotifyEvent"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TCustomPanel", {}, {"constructor Create(AOwner: TComponent)"}},
    {"TPanel",
     {{"Caption", "String"}, {"Color", "Longint"}, {"Font", "TFont"}, {"OnClick", "TNotifyEvent"},
      {"OnDblClick", "TNotifyEvent"}, {"Ctl3D", "Boolean"}, {"ParentColor", "Boolean"}, {"ParentCtl3D", "Boolean"},
      {"ParentFont", "Boolean"}, {"ParentShowHint", "Boolean"}, {"PopupMenu", "TPopupMenu"}, QIV_DRAG_PROPS,
      {"OnEnter", "TNotifyEvent"}, {"OnExit", "TNotifyEvent"}, QIV_MOUSE_PROPS, {"OnResize", "TNotifyEvent"}},
     {}},
    {"TPage", {{"Caption", "String"}}, {"constructor Create(AOwner: TComponent)"}},
    {"TNotebook",
     {{"ActivePage", "string"}, {"Color", "TColor"}, {"Font", "TFont"}, {"PageIndex", "Integer"}, {"Pages", "TStrings"},
      {"OnClick", "TNotifyEvent"}, {"OnDblClick", "TNotifyEvent"}, {"OnPageChanged", "TNotifyEvent"},
      {"Ctl3D", "Boolean"}, {"ParentColor", "Boolean"}, {"ParentCtl3D", "Boolean"}, {"ParentFont", "Boolean"},
      {"ParentShowHint", "Boolean"}, {"PopupMenu", "TPopupMenu"}, QIV_DRAG_PROPS, {"OnEnter", "TNotifyEvent"},
      {"OnExit", "TNotifyEvent"}, QIV_MOUSE_PROPS},
     {"constructor Create(AOwner: TComponent)"}},
    {"THeader",
     {{"SectionWidth", "Integer Integer"}, {"AllowResize", "Boolean"}, {"BorderStyle", "TFormBorderStyle"},
      {"Font", "TFont"}, {"Sections", "TStrings"}, {"OnSizing", "TSectionEvent"}, {"OnSized", "TSectionEvent"},
      {"ParentFont", "Boolean"}, {"ParentShowHint", "Boolean"}, {"PopupMenu", "TPopupMenu"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TCustomRadioGroup",
     {},
     {"constructor Create(AOwner: TComponent)", "procedure FlipChildren(AllLevels: Boolean)"}},
    {"TRadioGroup",
     {{"Caption", "String"}, {"Color", "TColor"}, {"Columns", "Integer"}, {"Font", "TFont"}, {"ItemIndex", "Integer"},
      {"Items", "TStrings"}, {"OnClick", "TNotifyEvent"}, {"Ctl3D", "Boolean"}, {"ParentColor", "Boolean"},
      {"ParentCtl3D", "Boolean"}, {"ParentFont", "Boolean"}, {"ParentShowHint", "Boolean"}, {"PopupMenu", "TPopupMenu"},
      {"DragCursor", "Longint"}, {"DragMode", "TDragMode"}, {"OnDragDrop", "TDragDropEvent"},
      {"OnDragOver", "TDragOverEvent"}, {"OnEndDrag", "TEndDragEvent"}, {"OnEnter", "TNotifyEvent"},
      {"OnExit", "TNotifyEvent"}, {"OnStartDrag", "TStartDragEvent"}},
     {}},
    {"TBitmap",
     {{"Canvas", "TCanvas", 1}, {"Handle", "HBITMAP"}, {"HandleType", "TBitmapHandleType"},
      {"IgnorePalette", "Boolean"}, {"MaskHandle", "HBITMAP"}, {"Monochrome", "Boolean"},
      {"PixelFormat", "TPixelFormat"}, {"TransparentColor", "TColor"}, {"TransparentMode", "TTransparentMode"}},
     {"constructor Create", "procedure Assign(Source: TPersistent)", "procedure Dormant", "procedure FreeImage",
      "procedure LoadFromClipboardFormat(AFormat: Word; AData: THandle;APalette: HPALETTE)",
      "procedure LoadFromStream(Stream: TStream)", "procedure LoadFromResourceName(Instance: THandle; const ResName: String)",
      "procedure LoadFromResourceID(Instance: THandle; ResID: Integer)", "procedure Mask(TransparentColor: TColor)",
      "function ReleaseHandle: HBITMAP", "function ReleaseMaskHandle: HBITMAP", "function ReleasePalette: HPALETTE",
      "procedure SaveToClipboardFormat(var Format: Word; var Data: THandle;var APalette: HPALETTE)",
      "procedure SaveToStream(Stream: TStream)"}},
    {"TGraphic",
     {{"Empty", "Boolean", 1}, {"Height", "Integer"}, {"Modified", "Boolean"}, {"Palette", "HPALETTE"},
      {"PaletteModified", "Boolean"}, {"Transparent", "Boolean"}, {"Width", "Integer"}, {"OnChange", "TNotifyEvent"},
      {"OnProgress", "TProgressEvent"}},
     {"procedure LoadFromFile(const Filename: string); virtual", "procedure SaveToFile(const Filename: string); virtual",
      "procedure LoadFromStream(Stream: TStream); virtual;abstract",
      "procedure SaveToStream(Stream: TStream); virtual;abstract",
      "procedure LoadFromClipboardFormat(AFormat: Word; AData: THandle;APalette: HPALETTE); virtual;abstract",
      "procedure SaveToClipboardFormat(var AFormat: Word; var AData: THandle;var APalette: HPALETTE); virtual;abstract"}},
    {"TPicture",
     {{"Bitmap", "TBitmap"}, {"Graphic", "TGraphic"}, {"Height", "Integer", 1}, {"Icon", "TIcon"},
      {"Metafile", "TMetafile"}, {"Width", "Integer", 1}, {"OnChange", "TNotifyEvent"}, {"OnProgress", "TProgressEvent"}},
     {"constructor Create", "procedure LoadFromFile(const Filename: string)", "procedure SaveToFile(const Filename: string)",
      "procedure LoadFromClipboardFormat(AFormat: Word; AData: THandle;APalette: HPALETTE)",
      "procedure SaveToClipboardFormat(var AFormat: Word; var AData: THandle;var APalette: HPALETTE)",
      "procedure Assign(Source: TPersistent)"}},
    {"TIcon",
     {{"Handle", "HICON"}},
     {"constructor Create", "procedure Assign(Source: TPersistent)",
      "procedure LoadFromClipboardFormat(AFormat: Word; AData: THandle;APalette: HPALETTE)",
      "procedure LoadFromStream(Stream: TStream)", "function ReleaseHandle: HICON",
      "procedure SaveToClipboardFormat(var Format: Word; var Data: THandle;var APalette: HPALETTE)",
      "procedure SaveToStream(Stream: TStream)"}},
    {"TRubberband",
     {{"Color", "TColor"}, {"PenWidth", "Integer"}, {"MoveWidth", "Integer"}, {"MoveHeight", "Integer"}},
     {}},
    {"TMetafile",
     {{"CreatedBy", "String", 1}, {"Description", "String", 1}, {"Enhanced", "Boolean"}, {"Handle", "HENHMETAFILE"},
      {"MMWidth", "Integer"}, {"MMHeight", "Integer"}, {"Inch", "Word"}},
     {"constructor Create", "procedure Clear", "procedure LoadFromStream(Stream: TStream)",
      "procedure SaveToFile(const Filename: String)", "procedure SaveToStream(Stream: TStream)",
      "procedure LoadFromClipboardFormat(AFormat: Word; AData: THandle;APalette: HPALETTE)",
      "procedure SaveToClipboardFormat(var AFormat: Word; var AData: THandle;var APalette: HPALETTE)",
      "procedure Assign(Source: TPersistent)", "function ReleaseHandle: HENHMETAFILE"}},
    {"TSelectedComponents",
     {{"Items", "TComponent Integer", 1}, {"List", "TList", 1}},
     {"constructor Create", "procedure AssignList(Targets:TList)", "function Count:Integer"}},
    {"TControlBar", {}, {}},
    {"TExplorerPopup",
     {{"Undockable", "Boolean"}, {"UndockThreshold", "Integer"}, {"Undocked", "Boolean"}, {"HideInactive", "Boolean"},
      {"Redockable", "Boolean"}, {"OnUndock", "TNotifyEvent"}, {"OnClose", "TNotifyEvent"}, {"OnOpen", "TNotifyEvent"},
      {"Caption", "String"}},
     {"constructor Create(AOwner: TComponent)", "procedure Open(btn: TControl)", "procedure Close",
      "procedure CloseIfDocked"}},
    {"TExplorerButton",
     {{"AllowAllUp", "Boolean"}, {"GroupIndex", "Integer"}, {"Down", "Boolean"}, {"Caption", "String"}, {"Font", "TFont"},
      {"Layout", "TExplorerButtonLayout"}, {"BevelStyle", "TBevelStyle"}, {"NoFocusBitmap", "TBitmap"},
      {"DownBitmap", "TBitmap"}, {"Bitmap", "TBitmap"}, {"DisabledBitmap", "TBitmap"}, {"DropDownMenu", "TPopupMenu"},
      {"DropDownStyle", "TExplorerButtonDropDownStyle"}, {"Enabled", "Boolean"}, {"OnClick", "TNotifyEvent"},
      {"OnDblClick", "TNotifyEvent"}, QIV_MOUSE_PROPS, {"ExplorerPopup", "TExplorerPopup"},
      {"Options", "TExplorerButtonOptions"}, {"ShadingType", "TExplorerButtonShadingType"},
      {"UnselectedFontColor", "TColor"}, {"OnEnter", "TNotifyEvent"}, {"OnExit", "TNotifyEvent"},
      {"OnDropDownClick", "TNotifyEvent"}, {"SmallWidth", "Integer"}, {"SmallHeight", "Integer"},
      {"LargeWidth", "Integer"}, {"LargeHeight", "Integer"}, {"CustomWidth", "Integer"}, {"CustomHeight", "Integer"},
      {"ButtonSize", "TExplorerButtonButtonSize"}, {"Visible", "Boolean"}, {"ShowHint", "Boolean"},
      {"ParentFont", "Boolean"}, {"PopupMenu", "TPopupMenu"}, {"HelpContext", "THelpContext"}},
     {"constructor Create(AOwner: TComponent)", "procedure Click", "procedure Regenerate"}},
};

// For components that are made with an owner. TBitmap, TPicture, TIcon, TMetafile and
// TSelectedComponents use createFree instead, and the two custom classes use createControlOr with
// the concrete class to make, as TCustomPanel and TCustomRadioGroup are bound to the meta-objects
// of TPanel and TRadioGroup.
#define QIV_CREATES QIV_BIND(Constructor, "CREATE", component::create)
// The binding half of QIV_MOUSE_PROPS. The handlers go through the general control events, not
// through members of the single classes.
#define QIV_MOUSE_BINDINGS QIV_CONTROL_EVENT("ONMOUSEDOWN"), QIV_CONTROL_EVENT("ONMOUSEMOVE"), QIV_CONTROL_EVENT("ONMOUSEUP")
// Serves TGraphic and TPicture, which both have OnChange and OnProgress members. The template
// names with commas in them stand in parentheses, because the preprocessor would otherwise split
// them into separate macro arguments; the linesOf and setLines entries in the table below need the
// same. TImage does not use this macro, since its OnProgress belongs to its picture.
#define QIV_GRAPHIC_EVENTS(T)                                                                                     \
    QIV_HELPERS("ONCHANGE", readEvent<&T::OnChange>, writeEvent<&T::OnChange>),                                  \
        QIV_HELPERS("ONPROGRESS", (readAdaptedEvent<ProgressHandler, &T::OnProgress>),                          \
                    (writeAdaptedEvent<ProgressHandler, &T::OnProgress>))

// Run side, in the order of the compile side, with the design stage between TGraphic and TPicture.
const ClassBindings kBindings[] = {
    {"TShape",
     &TShape::staticMetaObject,
     {QIV_PROP("BRUSH", &TShape::Brush, &TShape::SetBrush), QIV_PROP("PEN", &TShape::Pen, &TShape::SetPen),
      QIV_METHOD("STYLECHANGED", &TShape::StyleChanged), QIV_CREATES, QIV_MOUSE_BINDINGS, QIV_DRAG_EVENTS,
      QIV_PARENT_LOOK_HELPERS}},
    {"TPaintBox",
     &TPaintBox::staticMetaObject,
     {QIV_BIND(Property, "CANVAS", readControlCanvas), QIV_CREATES, QIV_CLICK_EVENTS, QIV_CONTROL_EVENT("ONPAINT"),
      QIV_MOUSE_BINDINGS, QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS}},
    {"TImage",
     &TImage::staticMetaObject,
     {QIV_READ("CANVAS", &TImage::Canvas), QIV_HELPERS("PICTURE", imagePicture, setImagePicture),
      QIV_HELPERS("ONPROGRESS", imageProgress, setImageProgress), QIV_CREATES, QIV_CLICK_EVENTS, QIV_MOUSE_BINDINGS,
      QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS}},
    {"TBevel", &TBevel::staticMetaObject, {QIV_CREATES, QIV_PARENT_LOOK_HELPERS}},
    {"TTimer",
     &TTimer::staticMetaObject,
     {{BindKind::EventProperty, "ONTIMER", {timerOnTimer, nullptr}, {setTimerOnTimer, nullptr}}, QIV_CREATES}},
    {"TCustomPanel", &TPanel::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TPanel>)}},
    {"TPanel",
     &TPanel::staticMetaObject,
     {QIV_CLICK_EVENTS, QIV_FOCUS_EVENTS, QIV_MOUSE_BINDINGS, QIV_CONTROL_EVENT("ONRESIZE"), QIV_DRAG_EVENTS,
      QIV_PARENT_LOOK_HELPERS}},
    {"TPage", &TPage::staticMetaObject, {QIV_CREATES}},
    {"TNotebook",
     &TNotebook::staticMetaObject,
     {QIV_HELPERS("PAGES", (linesOf<TNotebook, &TNotebook::Pages, &TNotebook::SetPages>),
                  (setLines<TNotebook, &TNotebook::SetPages>)),
      QIV_PROP("ACTIVEPAGE", &TNotebook::ActivePage, &TNotebook::SetActivePage),
      QIV_EVENT_OF("ONPAGECHANGED", &TNotebook::OnPageChanged), QIV_CREATES, QIV_CLICK_EVENTS, QIV_FOCUS_EVENTS,
      QIV_MOUSE_BINDINGS, QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS}},
    {"THeader",
     &THeader::staticMetaObject,
     {{BindKind::Property, "SECTIONWIDTH", {call<&THeader::SectionWidth>, nullptr},
       {callIndexFirst<&THeader::SetSectionWidth>, nullptr}},
      QIV_HELPERS("SECTIONS", (linesOf<THeader, &THeader::Sections, &THeader::SetSections>),
                  (setLines<THeader, &THeader::SetSections>)),
      QIV_TYPED_EVENT("ONSIZING", SectionHandler, &THeader::OnSizing),
      QIV_TYPED_EVENT("ONSIZED", SectionHandler, &THeader::OnSized), QIV_CREATES, QIV_PARENT_LOOK_HELPERS}},
    {"TCustomRadioGroup",
     &TRadioGroup::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::createControlOr<TRadioGroup>),
      QIV_BIND(Method, "FLIPCHILDREN", radioGroupFlipChildren)}},
    {"TRadioGroup",
     &TRadioGroup::staticMetaObject,
     {QIV_HELPERS("ITEMS", (linesOf<TRadioGroup, &TRadioGroup::Items, &TRadioGroup::SetItems>),
                  (setLines<TRadioGroup, &TRadioGroup::SetItems>)),
      QIV_CONTROL_EVENT("ONCLICK"), QIV_FOCUS_EVENTS, QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS}},
    {"TBitmap",
     &TBitmap::staticMetaObject,
     {QIV_READ("CANVAS", &TBitmap::Canvas), QIV_BIND(Constructor, "CREATE", createFree<TBitmap>),
      QIV_BIND(Method, "ASSIGN", assignFrom<TBitmap>), QIV_METHOD("DORMANT", &TBitmap::Dormant),
      QIV_METHOD("FREEIMAGE", &TBitmap::FreeImage), QIV_BIND(Method, "LOADFROMSTREAM", loadFromStream<TBitmap>),
      QIV_METHOD("MASK", &TBitmap::Mask), QIV_BIND(Method, "SAVETOSTREAM", saveToStream<TBitmap>),
      QIV_PROP("HANDLE", &TBitmap::Handle, &TBitmap::SetHandle),
      QIV_PROP("MASKHANDLE", &TBitmap::MaskHandle, &TBitmap::SetMaskHandle),
      QIV_METHOD("RELEASEHANDLE", &TBitmap::ReleaseHandle), QIV_METHOD("RELEASEMASKHANDLE", &TBitmap::ReleaseMaskHandle),
      QIV_BIND(Method, "RELEASEPALETTE", noPalette), QIV_BIND(Method, "LOADFROMRESOURCENAME", loadFromResourceName),
      QIV_BIND(Method, "LOADFROMRESOURCEID", loadFromResourceId), QIV_CLIPBOARD_FORMATS(TBitmap)}},
    {"TGraphic",
     &TGraphic::staticMetaObject,
     {QIV_READ("EMPTY", &TGraphic::Empty), QIV_GRAPHIC_EVENTS(TGraphic), QIV_HELPERS("PALETTE", noPalette, ignorePalette),
      QIV_VIRTUAL("LOADFROMFILE", &TGraphic::LoadFromFile),
      QIV_VIRTUAL("SAVETOFILE", &TGraphic::SaveToFile),
      QIV_BIND(VirtualMethod, "LOADFROMSTREAM", loadFromStream<TGraphic>),
      QIV_BIND(VirtualMethod, "SAVETOSTREAM", saveToStream<TGraphic>),
      QIV_BIND(VirtualMethod, "LOADFROMCLIPBOARDFORMAT", graphicClipboardFormat<true>),
      QIV_BIND(VirtualMethod, "SAVETOCLIPBOARDFORMAT", graphicClipboardFormat<false>)}},
    // The stage's own operations; the compile side declares none of them, so only scripts of the
    // program's own (which declare them) reach them.
    {"TDsnStage",
     &TDsnStage::staticMetaObject,
     {QIV_READ("DESIGNING", &TDsnStage::Designing), QIV_READ("CANPASTE", &TDsnStage::CanPaste),
      QIV_READ("CANCOPY", &TDsnStage::CanCopy), QIV_READ("TARGETS", &TDsnStage::Targets), QIV_CREATES,
      QIV_METHOD("SAVETOFILE", &TDsnStage::SaveToFile), QIV_BIND(Method, "SAVETOSTREAM", stageSaveToStream),
      QIV_METHOD("LOADFROMFILE", &TDsnStage::LoadFromFile), QIV_BIND(Method, "LOADFROMSTREAM", stageLoadFromStream),
      QIV_METHOD("CUT", &TDsnStage::Cut), QIV_METHOD("COPY", &TDsnStage::Copy), QIV_METHOD("PASTE", &TDsnStage::Paste),
      QIV_METHOD("UPDATECONTROL", &TDsnStage::UpdateControl), QIV_METHOD("TARGETSCOUNT", &TDsnStage::TargetsCount),
      QIV_METHOD("DELETE", &TDsnStage::Delete)}},
    {"TPicture",
     &TPicture::staticMetaObject,
     {QIV_PROP("BITMAP", &TPicture::Bitmap, &TPicture::SetBitmap),
      QIV_HELPERS("GRAPHIC", call<&TPicture::Graphic>, call<&TPicture::SetGraphic>),
      QIV_PROP("ICON", &TPicture::Icon, &TPicture::SetIcon), QIV_PROP("METAFILE", &TPicture::Metafile, &TPicture::SetMetafile),
      QIV_READ("WIDTH", &TPicture::Width), QIV_READ("HEIGHT", &TPicture::Height), QIV_GRAPHIC_EVENTS(TPicture),
      QIV_BIND(Constructor, "CREATE", createFree<TPicture>),
      QIV_METHOD("LOADFROMFILE", &TPicture::LoadFromFile), QIV_METHOD("SAVETOFILE", &TPicture::SaveToFile),
      QIV_BIND(Method, "ASSIGN", assignFrom<TPicture>), QIV_BIND(Method, "LOADFROMCLIPBOARDFORMAT", pictureLoadClipboard),
      QIV_BIND(Method, "SAVETOCLIPBOARDFORMAT", pictureSaveClipboard)}},
    {"TIcon",
     &TIcon::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", createFree<TIcon>), QIV_BIND(Method, "ASSIGN", assignFrom<TIcon>),
      QIV_BIND(Method, "LOADFROMSTREAM", loadFromStream<TIcon>), QIV_BIND(Method, "SAVETOSTREAM", saveToStream<TIcon>),
      QIV_PROP("HANDLE", &TIcon::Handle, &TIcon::SetHandle), QIV_METHOD("RELEASEHANDLE", &TIcon::ReleaseHandle),
      QIV_CLIPBOARD_FORMATS(TIcon)}},
    {"TRubberband", &TRubberband::staticMetaObject, {}},
    {"TMetafile",
     &TMetafile::staticMetaObject,
     {QIV_READ("CREATEDBY", &TMetafile::CreatedBy), QIV_READ("DESCRIPTION", &TMetafile::Description),
      QIV_BIND(Constructor, "CREATE", createFree<TMetafile>), QIV_METHOD("CLEAR", &TMetafile::Clear),
      QIV_BIND(Method, "LOADFROMSTREAM", loadFromStream<TMetafile>), QIV_METHOD("SAVETOFILE", &TMetafile::SaveToFile),
      QIV_BIND(Method, "SAVETOSTREAM", saveToStream<TMetafile>), QIV_BIND(Method, "ASSIGN", assignFrom<TMetafile>),
      QIV_PROP("HANDLE", &TMetafile::Handle, &TMetafile::SetHandle), QIV_METHOD("RELEASEHANDLE", &TMetafile::ReleaseHandle),
      QIV_CLIPBOARD_FORMATS(TMetafile)}},
    {"TSelectedComponents",
     &TSelectedComponents::staticMetaObject,
     {QIV_READ("ITEMS", &TSelectedComponents::Items), QIV_BIND(Constructor, "CREATE", createFree<TSelectedComponents>),
      QIV_BIND(Method, "ASSIGNLIST", selectionAssignList), QIV_METHOD("COUNT", &TSelectedComponents::Count),
      QIV_HELPERS("LIST", selectionList, {})}},
    {"TControlBar", &TControlBar::staticMetaObject, {}},
    {"TExplorerPopup",
     &TExplorerPopup::staticMetaObject,
     {QIV_CREATES, QIV_BIND(Method, "OPEN", openPopup), QIV_METHOD("CLOSE", &TExplorerPopup::Close),
      QIV_METHOD("CLOSEIFDOCKED", &TExplorerPopup::CloseIfDocked), QIV_EVENT_OF("ONUNDOCK", &TExplorerPopup::OnUndock),
      QIV_EVENT_OF("ONCLOSE", &TExplorerPopup::OnClose), QIV_EVENT_OF("ONOPEN", &TExplorerPopup::OnOpen)}},
    {"TExplorerButton",
     &TExplorerButton::staticMetaObject,
     {QIV_CREATES, QIV_METHOD("CLICK", &TExplorerButton::Click), QIV_METHOD("REGENERATE", &TExplorerButton::Regenerate),
      QIV_CLICK_EVENTS, QIV_MOUSE_BINDINGS, QIV_FOCUS_EVENTS, QIV_EVENT_OF("ONDROPDOWNCLICK", &TExplorerButton::OnDropDownClick),
      QIV_PARENT_LOOK_HELPERS}},
};

} // namespace

// The three spans refer to constant arrays in static storage, so they stay valid for the whole run
// and cost nothing to pass around.
std::span<const AreaTypeDecl> extCtrlsTypes() { return kTypes; }
std::span<const ClassDecls> extCtrlsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> extCtrlsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportExtCtrls(qiv::pascal::ApiBuilder &x)
{
    // The types travel with the declarations, because OnStartDrag is declared with
    // TStartDragEvent.
    qiv::scripting::declareArea(x, qiv::scripting::extCtrlsTypes(), qiv::scripting::extCtrlsDeclarations());
}

// Only the bindings are needed at run time. They include TDsnStage, which has no row among the
// declarations above, so the two tables need not list the same classes.
void ExecImportExtCtrls(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::extCtrlsBindings()); }
