#pragma once

#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/VclControl.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <functional>
#include <memory>

Q_MOC_INCLUDE("platform/widgets/vcl/TBitmap.h")
Q_MOC_INCLUDE("platform/widgets/vcl/TBitmapHolder.h")

class TBitmap;
class TBitmapHolder;
class TLinkChange;
class TPageControles;

namespace qiv::controls {
// The background of a gradient page control or page: its own bitmap when it has one, else its
// holder's when that has one, else none; and the bevels around it.
struct PageBackground
{
    explicit PageBackground(QWidget *owner);
    ~PageBackground();
    PageBackground(const PageBackground &) = delete;
    PageBackground &operator=(const PageBackground &) = delete;
    TBitmap *bitmap; // owned by the owner widget, so streams write it as the owner's
    QPointer<TBitmapHolder> holder;
    std::unique_ptr<TLinkChange> link; // leaves its holder when it goes
    TPanel::TBevelCut inner = TPanel::bvNone;
    TPanel::TBevelCut outer = TPanel::bvNone;
    int bevelWidth = 1;
    // The picture painted: empty for none.
    QImage image() const;
    // Copies the given bitmap; while a holder is set, a bitmap leaves the holder's list and nil
    // joins it again.
    void setBitmap(const TBitmap *value);
    void setHolder(TBitmapHolder *value);
    // Tiles the picture over the rectangle, or fills it with the colour; then the outer bevel, a
    // frame of borderWidth in the colour and the inner bevel.
    void paint(QPainter &p, const QRect &rect, const QColor &color, int borderWidth) const;

private:
    QWidget *m_owner;
};
} // namespace qiv::controls

// A page of a gradient page control, and so a page of a page control: made with the control as
// parent it is its last page (so streams read pages back as pages). Its caption and tab colours make
// its tab; showing it makes it the current page. Its background: its own Bitmap, else its holder's,
// else its Color, with bevels.
class TTabSheetes : public TTabSheet
{
    Q_OBJECT
    Q_PROPERTY(int TabColor READ TabColor WRITE SetTabColor)
    Q_PROPERTY(int TabEndColor READ TabEndColor WRITE SetTabEndColor)
    Q_PROPERTY(int TabFontColor READ TabFontColor WRITE SetTabFontColor)
    Q_PROPERTY(TPanel::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(TPanel::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(TBitmap *Bitmap READ Bitmap)
    Q_PROPERTY(TBitmapHolder *BitmapHolder READ BitmapHolder WRITE SetBitmapHolder)

public:
    Q_INVOKABLE explicit TTabSheetes(QWidget *parent = nullptr);

    // The gradient page control the sheet is a page of, if it is one.
    TPageControles *pageControl() const;
    int TabColor() const { return m_tabColor; }
    void SetTabColor(int value);
    int TabEndColor() const { return m_tabEndColor; }
    void SetTabEndColor(int value);
    int TabFontColor() const { return m_tabFontColor; }
    void SetTabFontColor(int value);
    int BorderWidth() const { return contentsMargins().left(); }
    void SetBorderWidth(int value);
    TPanel::TBevelCut BevelInner() const { return m_background.inner; }
    void SetBevelInner(TPanel::TBevelCut value);
    TPanel::TBevelCut BevelOuter() const { return m_background.outer; }
    void SetBevelOuter(TPanel::TBevelCut value);
    int BevelWidth() const { return m_background.bevelWidth; }
    void SetBevelWidth(int value);
    bool ParentColor() const { return !autoFillBackground(); }
    void SetParentColor(bool value);
    TBitmap *Bitmap() const { return m_background.bitmap; }
    void SetBitmap(const TBitmap *value) { m_background.setBitmap(value); }
    TBitmapHolder *BitmapHolder() const;
    void SetBitmapHolder(TBitmapHolder *value) { m_background.setHolder(value); }
    // The colour the background is filled with when there is no bitmap.
    int shownColor() const;
    // Makes this sheet the current page.
    void activate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tabChanged();

    int m_tabColor = int(0x80000000u | 15);
    int m_tabEndColor = 0; // black, where a gradient tab ends
    int m_tabFontColor = int(0x80000000u | 18);
    qiv::controls::PageBackground m_background{this};
};

// The gradient page control: a page control whose pages are TTabSheetes. A sheet whose Parent is
// set to the control becomes its last page. Behind the tabs and pages it shows its own Bitmap,
// else its holder's, else its Color, with bevels; TabBitmap is kept but the tabs do not use it.
class TPageControles : public TPageControl
{
    Q_OBJECT
    Q_PROPERTY(bool TabFillGradient READ TabFillGradient WRITE SetTabFillGradient)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(TTabPosition TabPosition READ TabPosition WRITE SetTabPosition)
    Q_PROPERTY(TBitmap *Bitmap READ Bitmap)
    Q_PROPERTY(TBitmap *TabBitmap READ TabBitmap)
    Q_PROPERTY(TBitmapHolder *BitmapHolder READ BitmapHolder WRITE SetBitmapHolder)
    Q_PROPERTY(TPanel::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(TPanel::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(bool BorderInvisible READ BorderInvisible WRITE SetBorderInvisible)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)

public:
    enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
    Q_ENUM(TTabPosition)

    Q_INVOKABLE explicit TPageControles(QWidget *parent = nullptr);

    bool TabFillGradient() const { return m_tabFillGradient; }
    void SetTabFillGradient(bool value);
    // The tab under the pointer is lit; hot-tracked tabs are drawn flat, never as gradients.
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value);
    // The images the tabs show, each its page's ImageIndex, left of (or above) the caption.
    TImageList *Images() const { return m_images; }
    void SetImages(TImageList *value);
    TTabPosition TabPosition() const;
    void SetTabPosition(TTabPosition value);
    // After a change of what a tab shows besides its caption.
    void relayoutTabs();
    bool BorderInvisible() const { return documentMode(); }
    void SetBorderInvisible(bool value);
    TPanel::TBevelCut BevelInner() const { return m_background.inner; }
    void SetBevelInner(TPanel::TBevelCut value);
    TPanel::TBevelCut BevelOuter() const { return m_background.outer; }
    void SetBevelOuter(TPanel::TBevelCut value);
    int BevelWidth() const { return m_background.bevelWidth; }
    void SetBevelWidth(int value);
    TBitmap *Bitmap() const { return m_background.bitmap; }
    void SetBitmap(const TBitmap *value) { m_background.setBitmap(value); }
    TBitmap *TabBitmap() const { return m_tabBitmap; }
    void SetTabBitmap(const TBitmap *value);
    TBitmapHolder *BitmapHolder() const;
    void SetBitmapHolder(TBitmapHolder *value) { m_background.setHolder(value); }
    void sheetChanged(TTabSheet *sheet) override;
    // Makes the sheet the control's last page.
    void addSheet(TTabSheetes *sheet);
    // What streams write inside the control: its pages in tab order, then its other children.
    Q_INVOKABLE QList<QObject *> GetChildren() const;

    // Asked before another tab is chosen with the mouse or the keyboard: the tab's index, and a
    // permission the handler may clear to keep the current page.
    std::function<void(QObject *Sender, int NewTab, bool &AllowChange)> OnChangingToTab;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_tabFillGradient = false;
    bool m_hotTrack = false;
    QPointer<TImageList> m_images;
    qiv::controls::PageBackground m_background{this};
    TBitmap *m_tabBitmap;
};
