/*
 * Lets Pascal scripts work with image lists and with the change links that listen to them. The
 * declarations go to the compile side and the bindings to the run side, and at run time a bound
 * name leads to a TImageList member, a field template or one of the adapters here. The adapters
 * turn script bitmaps, icons and colours into QImage and QColor before they call the list.
 * Operations that the list does not offer in one step, such as inserting or replacing with a mask,
 * are built from adding, reading back, moving and deleting, so the order of those calls matters.
 */
#include "scripting/bindings/ImportImgList.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/TGraphic.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/vcl/EListError.h"

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

TImageList *list(NativeCall &c) { return self<TImageList>(c); }
QImage imageOf(NativeCall &c, int i)
{
    // A nil bitmap becomes a null QImage, so the callers can pass images and masks on without a
    // test of their own.
    const auto *bitmap = take<TBitmap *>(c, c.arg(i));
    return bitmap ? bitmap->image() : QImage();
}
// clNone (and clDefault) mask nothing.
QColor maskColor(NativeCall &c, int i)
{
    // The two special colours are compared in 64 bits, before the cast to int. Both give a
    // default-constructed QColor, which Qt counts as invalid.
    const qint64 color = c.arg(i).i;
    return color == 0x1FFFFFFF || color == 0x20000000 ? QColor() : controls::colorFromTColor(int(color));
}

// The plain settings of the list, read and written straight.
template <class T, T TImageList::*M>
void fieldRead(NativeCall &c)
{
    // M is a member pointer fixed at compile time, so one template serves fields of different
    // types, and put is chosen by the type of the field.
    put(c, c.result(), list(c)->*M);
}
// The value lands straight in the field and no setter runs. HEIGHT and WIDTH are therefore bound
// through SetHeight and SetWidth instead of this template.
template <class T, T TImageList::*M>
void fieldWrite(NativeCall &c)
{
    list(c)->*M = take<T>(c, c.arg(1));
}
// The parentheses around fieldRead and fieldWrite are needed: without them the comma between the
// template arguments would split one macro argument into two.
#define QIV_LIST_FIELD(name, T, member)                                                              \
    QIV_HELPERS(name, (fieldRead<T, &TImageList::member>), (fieldWrite<T, &TImageList::member>))

void listCreateSize(NativeCall &c)
{
    // The receiver is not read, since the object is only now being made. putObject gets true as
    // its third argument for this new list, while linkSender, which returns an object that already
    // exists, leaves that argument out.
    auto *made = new TImageList;
    made->SetWidth(int(c.arg(1).i));
    made->SetHeight(int(c.arg(2).i));
    putObject(c.result(), made, true);
}
void listAdd(NativeCall &c) { c.result().i = list(c)->Add(imageOf(c, 1), imageOf(c, 2)); }
void listAddImages(NativeCall &c) { list(c)->AddImages(take<TImageList *>(c, c.arg(1))); }
void listAddMasked(NativeCall &c) { c.result().i = list(c)->AddMasked(imageOf(c, 1), maskColor(c, 2)); }
void listAssign(NativeCall &c) { list(c)->Assign(take<TImageList *>(c, c.arg(1))); }
void listDrawOverlay(NativeCall &c)
{
    TImageList *l = list(c);
    auto *canvas = take<TCanvas *>(c, c.arg(1));
    // Without a canvas there is nothing to draw on, and the call ends before any picture is
    // fetched.
    if (!canvas)
        return;
    const int x = int(c.arg(2).i);
    const int y = int(c.arg(3).i);
    // The base picture goes first and the overlay second, at the same point, so the overlay lies
    // on top. In the other order the base could cover it.
    const TBitmap base(l->image(int(c.arg(4).i)));
    canvas->Draw(x, y, &base);
    // The overlay number is not an image index: overlayImage looks up the index it stands for, and
    // image then fetches that picture from the same list.
    const TBitmap over(l->image(l->overlayImage(int(c.arg(5).i))));
    canvas->Draw(x, y, &over);
}
// Only bitmap files load (ResType rtBitmap); a name that is no readable picture gives False.
void listFileLoad(NativeCall &c)
{
    // The && stops at a resource type other than 0, so the name and colour are not read and the
    // result is 0.
    c.result().i = c.arg(1).i == 0 && list(c)->FileLoad(toQString(c.arg(2)), maskColor(c, 3));
}
void listGetBitmap(NativeCall &c)
{
    const QImage image = list(c)->image(int(c.arg(1).i));
    if (auto *bitmap = take<TBitmap *>(c, c.arg(2))) {
        // The target takes the size of the picture first, so that its own image exists in a pixel
        // format the conversion below can ask for and keep.
        bitmap->SetWidth(image.width());
        bitmap->SetHeight(image.height());
        // For a null image the target has been set to 0 by 0, and there are no pixels to copy.
        if (!image.isNull())
            bitmap->image() = image.convertToFormat(bitmap->image().format());
    }
}
void listHandleAllocated(NativeCall &c)
{
    // The list itself is not used; the call stays so that whatever self does with the receiver
    // happens here as in the other methods.
    list(c);
    c.result().i = 1; // the images are always there
}
void listInsertMasked(NativeCall &c)
{
    TImageList *l = list(c);
    const int at = int(c.arg(1).i);
    // The image is appended and then moved into place. With three images and at = 1, it is added
    // as number 3 and Move(3, 1) follows; at = 9 is clamped to 3 and the image stays last. Unlike
    // listInsert, an index outside the range raises no error here.
    const int added = l->AddMasked(imageOf(c, 2), maskColor(c, 3));
    l->Move(added, std::clamp(at, 0, added));
}
void listReplace(NativeCall &c)
{
    TImageList *l = list(c);
    const int at = int(c.arg(1).i);
    // Replace is given one finished picture, so the list itself is used to join image and mask:
    // the pair is added as an extra entry, read back as a single QImage and removed again. In a
    // list of four the extra entry is number 4, and as it is the last, deleting it shifts no other
    // index.
    const int added = l->Add(imageOf(c, 2), imageOf(c, 3));
    // The picture has to be read before Delete takes its entry away.
    const QImage masked = l->image(added);
    l->Delete(added);
    l->Replace(at, masked);
}
void listReplaceMasked(NativeCall &c)
{
    TImageList *l = list(c);
    const int at = int(c.arg(1).i);
    // The same detour as in listReplace, with a transparent colour in place of the mask bitmap.
    const int added = l->AddMasked(imageOf(c, 2), maskColor(c, 3));
    const QImage masked = l->image(added);
    l->Delete(added);
    l->Replace(at, masked);
}
// Icons go in and out as their pictures, transparency kept.
QImage iconOf(NativeCall &c, int i)
{
    const auto *icon = take<TIcon *>(c, c.arg(i));
    return icon ? icon->toImage() : QImage();
}
int existingIndex(NativeCall &c, int i)
{
    const qint64 index = c.arg(i).i;
    // The range is tested on the 64-bit value, before it is narrowed. A value of 4294967296 would
    // become 0 as an int and pass for the first image; here it raises EListError.
    if (index < 0 || index >= list(c)->Count())
        throw EListError(QStringLiteral("Image index out of range (%1)").arg(index));
    return int(index);
}
// No icon (nil or empty) adds nothing: AddIcon gives -1.
void listAddIcon(NativeCall &c)
{
    const QImage icon = iconOf(c, 1);
    c.result().i = icon.isNull() ? -1 : list(c)->Add(icon);
}
void listInsertIcon(NativeCall &c)
{
    // With a nil or empty icon the call does nothing, and the index is not looked at either.
    if (const QImage icon = iconOf(c, 2); !icon.isNull())
        list(c)->Insert(int(c.arg(1).i), icon);
}
void listReplaceIcon(NativeCall &c)
{
    if (const QImage icon = iconOf(c, 2); !icon.isNull())
        list(c)->Replace(int(c.arg(1).i), icon);
}
void listGetIcon(NativeCall &c)
{
    // The index is checked before the icon, so a bad index raises EListError even when the icon is
    // nil.
    const int index = existingIndex(c, 1);
    if (auto *icon = take<TIcon *>(c, c.arg(2)))
        icon->setImage(list(c)->image(index));
}
// Insert takes the image with its mask as Add does, then moves it to its place.
void listInsert(NativeCall &c)
{
    TImageList *l = list(c);
    const int at = int(c.arg(1).i);
    // An index equal to Count is allowed and means the end: with three images, 0 to 3 pass. The
    // check comes before Add, so a refused call leaves the list as it was.
    if (at < 0 || at > l->Count())
        throw EListError(QStringLiteral("Image index out of range (%1)").arg(at));
    const int added = l->Add(imageOf(c, 2), imageOf(c, 3));
    l->Move(added, at);
}
// The program links in no picture resources for scripts to name: every resource load finds
// nothing and says so by its result.
void listNoResource(NativeCall &c)
{
    // GETRESOURCE, GETINSTRES, RESOURCELOAD and RESINSTLOAD share this function, which reads none
    // of their arguments.
    list(c);
    c.result().i = 0;
}
void listImageBitmap(NativeCall &c) { c.result().i = list(c)->ImageBitmap(); }
void listMaskBitmap(NativeCall &c) { c.result().i = list(c)->MaskBitmap(); }

void listRegister(NativeCall &c) { list(c)->RegisterChanges(take<TChangeLink *>(c, c.arg(1))); }
void listUnregister(NativeCall &c) { list(c)->UnRegisterChanges(take<TChangeLink *>(c, c.arg(1))); }
void linkSender(NativeCall &c) { putObject(c.result(), self<TChangeLink>(c)->Sender()); }
void linkSetSender(NativeCall &c) { self<TChangeLink>(c)->SetSender(take<TImageList *>(c, c.arg(1))); }

const ClassDecls kDeclarations[] = {
    {"TChangeLink", {{"OnChange", "TNotifyEvent"}, {"Sender", "TCustomImageList"}}, {"procedure Change"}},
    {"TCustomImageList",
     {{"Count", "Integer", 1}, {"ALLOCBY", "Integer"}, {"BKCOLOR", "TColor"}, {"BLENDCOLOR", "TColor"},
      {"DRAWINGSTYLE", "TDrawingStyle"}, {"HANDLE", "HImageList"}, {"HEIGHT", "Integer"}, {"IMAGETYPE", "TImageType"},
      {"MASKED", "Boolean"}, {"SHAREIMAGES", "Boolean"}, {"WIDTH", "Integer"}, {"OnChange", "TNotifyEvent"}},
     {"constructor CREATE(AOwner: TComponent)", "constructor CreateSize(AWidth, AHeight: Integer)", "procedure Clear",
      "function Add(Image, Mask: TBitmap): Integer", "function AddIcon(Image: TIcon): Integer",
      "procedure AddImages(Value: TCustomImageList)", "function AddMasked(Image: TBitmap; MaskColor: TColor): Integer",
      "procedure Assign(Source: TPersistent)", "procedure Delete(Index: Integer)",
      "procedure DrawOverlay(Canvas: TCanvas; X, Y: Integer; ImageIndex: Integer; Overlay: TOverlay)",
      "function FileLoad(ResType: TResType; Name: string; MaskColor: TColor):Boolean",
      "procedure GetBitmap(Index: Integer; Image: TBitmap)", "procedure GetIcon(Index: Integer; Image: TIcon)",
      "function GetImageBitmap: HBITMAP",
      "function GetInstRes(Instance:THandle; ResType: TResType; Name: string; Width: Integer; LoadFlags: TLoadResources; MaskColor: TColor): Boolean",
      "function GetMaskBitmap: HBITMAP",
      "function GetResource(ResType: TResType; Name: string; Width: Integer; LoadFlags: TLoadResources; MaskColor: TColor): Boolean",
      "function HandleAllocated: Boolean", "procedure Insert(Index: Integer; Image, Mask: TBitmap)",
      "procedure InsertIcon(Index: Integer; Image: TIcon)",
      "procedure InsertMasked(Index: Integer; Image: TBitmap; MaskColor: TColor)",
      "procedure Move(CurIndex, NewIndex: Integer)", "function Overlay(ImageIndex: Integer; Overlay: TOverlay): Boolean",
      "procedure RegisterChanges(Value: TChangeLink)", "procedure Replace(Index: Integer; Image, Mask: TBitmap)",
      "procedure ReplaceIcon(Index: Integer; Image: TIcon)",
      "procedure ReplaceMasked(Index: Integer; NewImage: TBitmap; MaskColor:TColor)",
      "function ResourceLoad(ResType: TResType; Name: string; MaskColor: TColor): Boolean",
      "procedure UnRegisterChanges(Value: TChangeLink)"}},
};

// The script's TCustomImageList is served by the native TImageList. Members whose arguments fit
// are bound by member pointer; those that take pictures, colours or other objects go through an
// adapter above.
const ClassBindings kBindings[] = {
    {"TChangeLink",
     &TChangeLink::staticMetaObject,
     {QIV_EVENT_OF("ONCHANGE", &TChangeLink::OnChange), QIV_HELPERS("SENDER", linkSender, linkSetSender),
      QIV_METHOD("CHANGE", &TChangeLink::Change)}},
    {"TCustomImageList",
     &TImageList::staticMetaObject,
     {QIV_READ("COUNT", &TImageList::Count), QIV_LIST_FIELD("ALLOCBY", int, AllocBy),
      QIV_LIST_FIELD("BKCOLOR", int, BkColor), QIV_LIST_FIELD("BLENDCOLOR", int, BlendColor),
      QIV_LIST_FIELD("DRAWINGSTYLE", int, DrawingStyle), QIV_PROP("HEIGHT", &TImageList::Height, &TImageList::SetHeight),
      QIV_LIST_FIELD("IMAGETYPE", int, ImageType), QIV_LIST_FIELD("MASKED", bool, Masked),
      QIV_LIST_FIELD("SHAREIMAGES", bool, ShareImages), QIV_PROP("WIDTH", &TImageList::Width, &TImageList::SetWidth),
      QIV_EVENT_OF("ONCHANGE", &TImageList::OnChange), QIV_BIND(Constructor, "CREATE", component::createOr<TImageList>),
      QIV_BIND(Constructor, "CREATESIZE", listCreateSize), QIV_METHOD("CLEAR", &TImageList::Clear),
      QIV_BIND(Method, "ADD", listAdd), QIV_BIND(Method, "ADDIMAGES", listAddImages),
      QIV_BIND(Method, "ADDMASKED", listAddMasked), QIV_BIND(Method, "ASSIGN", listAssign),
      QIV_METHOD("DELETE", &TImageList::Delete), QIV_BIND(Method, "DRAWOVERLAY", listDrawOverlay),
      QIV_BIND(Method, "FILELOAD", listFileLoad), QIV_BIND(Method, "GETBITMAP", listGetBitmap),
      QIV_BIND(Method, "HANDLEALLOCATED", listHandleAllocated), QIV_BIND(Method, "INSERTMASKED", listInsertMasked),
      QIV_METHOD("MOVE", &TImageList::Move), QIV_METHOD("OVERLAY", &TImageList::Overlay),
      QIV_BIND(Method, "REGISTERCHANGES", listRegister), QIV_BIND(Method, "REPLACE", listReplace),
      QIV_BIND(Method, "REPLACEMASKED", listReplaceMasked), QIV_BIND(Method, "UNREGISTERCHANGES", listUnregister),
      QIV_BIND(Method, "ADDICON", listAddIcon), QIV_BIND(Method, "INSERTICON", listInsertIcon),
      QIV_BIND(Method, "REPLACEICON", listReplaceIcon), QIV_BIND(Method, "GETICON", listGetIcon),
      QIV_BIND(Method, "INSERT", listInsert), QIV_BIND(Method, "GETIMAGEBITMAP", listImageBitmap),
      QIV_BIND(Method, "GETMASKBITMAP", listMaskBitmap), QIV_PROP("HANDLE", &TImageList::Handle, &TImageList::SetHandle),
      QIV_BIND(Method, "GETRESOURCE", listNoResource), QIV_BIND(Method, "GETINSTRES", listNoResource),
      QIV_BIND(Method, "RESOURCELOAD", listNoResource), QIV_BIND(Method, "RESINSTLOAD", listNoResource)}},
};

} // namespace

std::span<const ClassDecls> imgListDeclarations() { return kDeclarations; }
std::span<const ClassBindings> imgListBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportImgList(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::imgListDeclarations()); }

void ExecImportImgList(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::imgListBindings()); }
