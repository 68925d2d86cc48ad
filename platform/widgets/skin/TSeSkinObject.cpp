/*
 * Keeps a tree of skin parts that can be laid out, searched, copied, recoloured and painted into a
 * bitmap. Add and Remove change m_objects and m_parentObject together; this tie is separate from
 * QObject ownership, so adding a part does not make the holder delete it. State, hue and charset
 * changes run down the tree by recursion. Bounds count from the parent part's corner, so Aligning
 * or AfterLoad must run before aligned parts are drawn in place.
 */
#include "platform/widgets/skin/TSeSkinObject.h"

#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/skin/TKsBitmap.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/EListError.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

TSeSkinObject::TSeSkinObject(QObject *AOwner) : QObject(AOwner), m_font(new TFont(static_cast<QObject *>(this))) {}

// Both ends of the tie are cut, because the parts in the list may have another owner and outlive
// this one, and the part above must not keep a dangling pointer.
TSeSkinObject::~TSeSkinObject()
{
    if (m_parentObject)
        m_parentObject->m_objects.removeOne(this);
    for (TSeSkinObject *o : std::as_const(m_objects))
        o->m_parentObject = nullptr;
}

void TSeSkinObject::SetState(int value)
{
    m_state = value;
    for (TSeSkinObject *o : std::as_const(m_objects))
        o->SetState(value);
    Invalidate();
}

TSeSkinObject *TSeSkinObject::Objects(int Index) const
{
    if (Index < 0 || Index >= m_objects.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_objects.at(Index);
}

void TSeSkinObject::AfterLoad()
{
    Aligning();
    // Aligning descends only into visible, aligned parts; this pass also reaches hidden and
    // unaligned ones, whose own parts need placing too.
    for (TSeSkinObject *o : std::as_const(m_objects))
        o->AfterLoad();
}

void TSeSkinObject::Assign(const TSeSkinObject *Source)
{
    if (!Source || Source == this)
        return;
    setObjectName(Source->objectName());
    m_bitmaps = Source->m_bitmaps;
    m_parentControl = Source->m_parentControl;
    m_font->Assign(Source->m_font);
    m_text = Source->m_text;
    m_rightText = Source->m_rightText;
    m_bounds = Source->m_bounds;
    std::copy(std::begin(Source->m_margins), std::end(Source->m_margins), m_margins);
    std::copy(std::begin(Source->m_textMargins), std::end(Source->m_textMargins), m_textMargins);
    m_biDiMode = Source->m_biDiMode;
    m_align = Source->m_align;
    m_color = Source->m_color;
    m_kind = Source->m_kind;
    m_textAlign = Source->m_textAlign;
    m_textEffect = Source->m_textEffect;
    m_state = Source->m_state;
    m_drawIfOwner = Source->m_drawIfOwner;
    m_visible = Source->m_visible;
    m_enabled = Source->m_enabled;
}

// The copy serves as owner for the copies of its parts, which rebuilds the tree in the same order.
// With a null AOwner the caller must delete the result.
TSeSkinObject *TSeSkinObject::CreateCopy(TSeSkinObject *AOwner) const
{
    auto *copy = new TSeSkinObject(AOwner);
    copy->Assign(this);
    if (AOwner)
        AOwner->Add(copy);
    for (const TSeSkinObject *o : m_objects)
        o->CreateCopy(copy);
    return copy;
}

void TSeSkinObject::Aligning()
{
    // The room is in this part's own coordinates. QRect corners are inclusive, hence the -1: a
    // width of 100 with side margins 5 and 10 gives left 5 and right 89, which is 85 pixels.
    QRect room(QPoint(m_margins[0], m_margins[1]),
               QPoint(m_bounds.width() - m_margins[2] - 1, m_bounds.height() - m_margins[3] - 1));
    for (int side : {seaTop, seaBottom, seaLeft, seaRight, seaClient})
        for (TSeSkinObject *o : std::as_const(m_objects)) {
            if (o->m_align != side || !o->m_visible)
                continue;
            QRect &b = o->m_bounds;
            switch (side) {
            case seaTop:
                b = QRect(room.left(), room.top(), room.width(), b.height());
                room.setTop(room.top() + b.height());
                break;
            case seaBottom:
                // With room.bottom() at 99 and a height of 20, the part starts at 80 and the room
                // then ends at 79.
                b = QRect(room.left(), room.bottom() + 1 - b.height(), room.width(), b.height());
                room.setBottom(room.bottom() - b.height());
                break;
            case seaLeft:
                b = QRect(room.left(), room.top(), b.width(), room.height());
                room.setLeft(room.left() + b.width());
                break;
            case seaRight:
                b = QRect(room.right() + 1 - b.width(), room.top(), b.width(), room.height());
                room.setRight(room.right() - b.width());
                break;
            // Client parts do not shrink the room, so several of them cover one another.
            default: b = room; break;
            }
            o->Aligning();
        }
}

void TSeSkinObject::Invalidate()
{
    if (m_parentControl)
        m_parentControl->update();
}

void TSeSkinObject::drawAt(TKsBitmap *Buffer, const QPoint &origin) const
{
    if (!Buffer || !m_visible)
        return;
    const QRect r = m_bounds.translated(origin);
    // The colour is a TColor (0x00BBGGRR); the bitmap takes 0xAARRGGBB.
    const quint32 argb = 0xFF000000u | quint32((m_color & 0xFF) << 16) | quint32(m_color & 0xFF00) | quint32((m_color >> 16) & 0xFF);
    // An m_color of 0x00FF8000 arrives here as 0xFF0080FF: red and blue change places and alpha is
    // opaque.
    Buffer->FillRect(r, argb);
    if (!m_text.isEmpty()) {
        Buffer->Font()->Assign(m_font);
        Buffer->DrawText(m_text, r.left() + m_textMargins[0], r.top() + m_textMargins[2]);
    }
    drawChildrenAt(Buffer, r.topLeft());
}

void TSeSkinObject::drawChildrenAt(TKsBitmap *Buffer, const QPoint &origin) const
{
    for (const TSeSkinObject *o : m_objects)
        o->drawAt(Buffer, origin);
}

void TSeSkinObject::DrawChild(TKsBitmap *Buffer) const { drawChildrenAt(Buffer, m_bounds.topLeft()); }

void TSeSkinObject::ChangeHue(int DeltaHue)
{
    // The colour is a TColor (0x00BBGGRR); its hue turns, greys stay.
    QColor c(m_color & 0xFF, (m_color >> 8) & 0xFF, (m_color >> 16) & 0xFF);
    if (c.hsvHue() >= 0) {
        // The remainder keeps its sign in C++, so 360 is added before the second one: hue 30
        // turned by -400 gives 30 - 40 + 360 = 350.
        c.setHsv((c.hsvHue() + DeltaHue % 360 + 360) % 360, c.hsvSaturation(), c.value());
        m_color = c.red() | (c.green() << 8) | (c.blue() << 16);
    }
    for (TSeSkinObject *o : std::as_const(m_objects))
        o->ChangeHue(DeltaHue);
}

void TSeSkinObject::MouseDown(int, int, int)
{
    if (m_enabled)
        SetState(ssPressed);
}

void TSeSkinObject::MouseMove(int, int X, int Y)
{
    // A pressed part ignores movement and stays pressed until MouseUp settles it. X and Y count
    // from the part's own corner.
    if (m_enabled && m_state != ssPressed)
        SetState(QRect(QPoint(), m_bounds.size()).contains(X, Y) ? ssHot : ssNormal);
}

void TSeSkinObject::MouseUp(int, int X, int Y)
{
    if (m_enabled)
        SetState(QRect(QPoint(), m_bounds.size()).contains(X, Y) ? ssHot : ssNormal);
}

void TSeSkinObject::Add(TSeSkinObject *SkinObject)
{
    if (!SkinObject)
        return;
    // The walk starts at this part itself, so one loop catches both cases. A ring in the tree
    // would make the recursive methods run without end.
    for (const TSeSkinObject *up = this; up; up = up->m_parentObject)
        if (up == SkinObject)
            throw EListError(QStringLiteral("A skin object cannot hold itself"));
    // This also runs when the part is already held here, which moves it to the end of the list.
    if (SkinObject->m_parentObject)
        SkinObject->m_parentObject->m_objects.removeOne(SkinObject);
    m_objects << SkinObject;
    SkinObject->m_parentObject = this;
}

void TSeSkinObject::Remove(TSeSkinObject *SkinObject)
{
    if (SkinObject && m_objects.removeOne(SkinObject))
        SkinObject->m_parentObject = nullptr;
}

TSeSkinObject *TSeSkinObject::FindObjectByKind(int AKind) const
{
    // Depth first: everything inside one part is tried before its next sibling. The part the
    // search starts from is not tested.
    for (TSeSkinObject *o : m_objects) {
        if (o->m_kind == AKind)
            return o;
        if (TSeSkinObject *found = o->FindObjectByKind(AKind))
            return found;
    }
    return nullptr;
}

TSeSkinObject *TSeSkinObject::FindObjectByName(const QString &AName) const
{
    for (TSeSkinObject *o : m_objects) {
        if (o->objectName().compare(AName, Qt::CaseInsensitive) == 0)
            return o;
        if (TSeSkinObject *found = o->FindObjectByName(AName))
            return found;
    }
    return nullptr;
}

void TSeSkinObject::SetCharset(int CharSet)
{
    m_font->SetCharset(CharSet);
    for (TSeSkinObject *o : std::as_const(m_objects))
        o->SetCharset(CharSet);
}

namespace qiv::controls {

QList<TSeSkinObject *> skinObjectsOf(const TSeSkinSource *source)
{
    QList<TSeSkinObject *> list;
    for (QObject *o : source->objects())
        if (auto *part = qobject_cast<TSeSkinObject *>(o))
            list << part;
    return list;
}

TKsBitmapList *skinBitmapsOf(TSeSkinSource *source)
{
    if (auto *list = source->findChild<TKsBitmapList *>(QString(), Qt::FindDirectChildrenOnly))
        return list;
    return new TKsBitmapList(source);
}

} // namespace qiv::controls
