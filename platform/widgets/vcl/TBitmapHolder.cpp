/*
 * Shares one bitmap among registered links, tells them when it changes, and draws it plain, tiled
 * or stretched. The bitmap's changed signal leads to Changed, which calls each link's OnChange, so
 * the setters here only alter the bitmap. A link and its holder refer to each other: registering
 * keeps the list and the link's sender in step, and whichever is destroyed first clears the
 * other's side. The drawing methods exist once for a QPainter and once for a TCanvas.
 */
#include "platform/widgets/vcl/TBitmapHolder.h"

#include "platform/ui/Guarded.h"
#include "platform/widgets/std/Grafxes.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TCanvas.h"

#include <QtGui/QPainter>

TLinkChange::~TLinkChange()
{
    if (m_sender)
        m_sender->UnRegisterChanges(this);
}

void TLinkChange::Change()
{
    if (OnChange)
        OnChange(m_sender);
}

TBitmapHolder::TBitmapHolder(QObject *AOwner) : QObject(AOwner), m_bitmap(new TBitmap(this))
{
    // A link's handler that fails ends there: the bitmap that changed goes on.
    connect(m_bitmap, &TGraphic::changed, this, [this] { qiv::ui::guarded(nullptr, [this] { Changed(); }); });
}

TBitmapHolder::~TBitmapHolder()
{
    // Last registered first, each left without a holder.
    while (!m_links.isEmpty()) {
        TLinkChange *link = m_links.takeLast();
        link->m_sender = nullptr;
    }
}

void TBitmapHolder::SetBitmap(const TBitmap *value)
{
    if (value)
        m_bitmap->Assign(value); // tells the links through the bitmap's change
    else
        setImage(QImage());
}

void TBitmapHolder::setImage(const QImage &image)
{
    m_bitmap->setImage(image);
}

const QImage &TBitmapHolder::image() const
{
    return m_bitmap->image();
}

void TBitmapHolder::Changed()
{
    // A link may go while it is told: walk a copy.
    const QList<TLinkChange *> links = m_links;
    // The contains test compares addresses only: a link destroyed by an earlier handler has
    // already left m_links and is skipped without being touched.
    for (TLinkChange *link : links)
        if (m_links.contains(link))
            link->Change();
}

void TBitmapHolder::RegisterChanges(TLinkChange *Value)
{
    if (!Value)
        return;
    // A link sits on one holder's list at a time, so it leaves the old one first. Registering
    // again with the same holder does not add it twice.
    if (Value->m_sender && Value->m_sender != this)
        Value->m_sender->UnRegisterChanges(Value);
    Value->m_sender = this;
    if (!m_links.contains(Value))
        m_links.append(Value);
}

void TBitmapHolder::UnRegisterChanges(TLinkChange *Value)
{
    if (!Value || !m_links.removeOne(Value))
        return;
    Value->m_sender = nullptr;
}

bool TBitmapHolder::IsEmpty() const
{
    return m_bitmap->Empty() || image().isNull();
}

void TBitmapHolder::DrawOn(QPainter &Canevas, const QRect &Dest, int Xsrc, int Ysrc) const
{
    if (IsEmpty())
        return;
    // With corners (10, 20) and (100, 50) in Dest, a piece 100 wide and 50 high lands at (10, 20).
    Canevas.drawImage(QPoint(Dest.left(), Dest.top()), image(), QRect(Xsrc, Ysrc, Dest.right(), Dest.bottom()));
}

void TBitmapHolder::TiledOn(QPainter &Canevas, const QRect &Dest) const
{
    if (!IsEmpty())
        qiv::controls::TileBitmap(Canevas, Dest, image());
}

void TBitmapHolder::StretchOn(QPainter &Canevas, const QRect &Dest) const
{
    if (IsEmpty())
        return;
    Canevas.drawImage(QRect(Dest.left(), Dest.top(), Dest.right(), Dest.bottom()), image(),
                      QRect(0, 0, image().width() - 1, image().height() - 1));
}

void TBitmapHolder::DrawOn(const QRect &Dest, TCanvas *Canevas, int Xsrc, int Ysrc) const
{
    if (IsEmpty() || !Canevas)
        return;
    const TBitmap piece(image().copy(Xsrc, Ysrc, Dest.right(), Dest.bottom()));
    Canevas->Draw(Dest.left(), Dest.top(), &piece);
}

void TBitmapHolder::TiledOn(const QRect &Dest, TCanvas *Canevas) const
{
    if (IsEmpty() || !Canevas)
        return;
    const int w = image().width();
    const int h = image().height();
    // Dest's right and bottom are its edges here; each tile is cut at them.
    for (int y = Dest.top(); y < Dest.bottom(); y += h) {
        // With Left 0, Right 100 and a picture 40 wide, tiles start at 0, 40 and 80, the last cut
        // to 20. The IsEmpty test above also keeps w and h from being 0, which would stop the
        // loops from advancing.
        for (int x = Dest.left(); x < Dest.right(); x += w) {
            const TBitmap tile(image().copy(0, 0, qMin(w, Dest.right() - x), qMin(h, Dest.bottom() - y)));
            Canevas->Draw(x, y, &tile);
        }
    }
}

void TBitmapHolder::StretchOn(const QRect &Dest, TCanvas *Canevas) const
{
    if (IsEmpty() || !Canevas)
        return;
    const TBitmap source(image().copy(0, 0, image().width() - 1, image().height() - 1));
    Canevas->StretchDraw(QRect(Dest.left(), Dest.top(), Dest.right(), Dest.bottom()), &source);
}
