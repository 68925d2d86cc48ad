#pragma once

#include "platform/widgets/skin/SkinLook.h"
#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/VclControl.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QToolButton>

#include <functional>
#include <memory>

class QString;

// The picture of a speed button. Streams carry it as its Data: a 4-byte little-endian size, then
// the picture file (a bitmap when we write it; any picture format is read). Data that holds no
// readable picture leaves the glyph empty rather than failing the stream. Scripts reach it as a
// bitmap: what they change on that bitmap (its size, its canvas, a picture loaded) is the glyph's.
class TSpeedButtonGlyph : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)

public:
    Q_INVOKABLE explicit TSpeedButtonGlyph(QObject *parent = nullptr);

    QByteArray Data() const;
    void SetData(const QByteArray &data);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // The glyph as a bitmap, which lives as long as the glyph.
    TBitmap *bitmap() const { return m_bitmap.get(); }
    // Takes the picture of another glyph or of a graphic (a bitmap); nil empties the glyph.
    Q_INVOKABLE void Assign(const QObject *Source);
    // False, the glyph unchanged, when the file holds no picture.
    bool LoadFromFile(const QString &fileName);

signals:
    void changed();

private:
    QImage m_image;
    std::unique_ptr<TBitmap> m_bitmap;
    // While the glyph passes its picture on to the bitmap, the bitmap's change is no new picture
    // (the bitmap keeps no transparency).
    bool m_showingOnBitmap = false;
};

// The flat tool button of the main window's bars: a caption beside its glyph, a hint, and, for a
// quick button, the id of the node it opens as its Tag. Down is the state of a toggle button.
// With ShowChevron the button carries a chevron at its side: a press on it runs OnChevronClick and
// pops the ChevronMenu up beside the button (MenuPosition kcpRight) or below it (kcpBottom).
// Like every skinned control it keeps what a skin would need (its engine, its blending).
class TSeSkinSpeedButton : public QToolButton, public qiv::controls::VclControl<TSeSkinSpeedButton>,
                                  public qiv::controls::ActionControl<TSeSkinSpeedButton>,
                                  public qiv::controls::SkinLook
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    QIV_VCL_ACTION_PROPERTY
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Flat READ autoRaise WRITE setAutoRaise)
    Q_PROPERTY(TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(TSpeedButtonGlyph *Glyph READ Glyph)
    Q_PROPERTY(bool Down READ isChecked WRITE setChecked STORED false)

public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)
    enum TKsChevronPos { kcpRight, kcpBottom };
    Q_ENUM(TKsChevronPos)

    Q_INVOKABLE explicit TSeSkinSpeedButton(QWidget *parent = nullptr);

    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    TSpeedButtonGlyph *Glyph() const { return m_glyph; }

    bool ShowChevron() const { return popupMode() == QToolButton::MenuButtonPopup; }
    void SetShowChevron(bool value);
    // A TPopupMenu, or nullptr.
    QObject *ChevronMenu() const { return m_chevronMenu; }
    void SetChevronMenu(QObject *value) { m_chevronMenu = value; }
    TKsChevronPos MenuPosition() const { return m_menuPosition; }
    void SetMenuPosition(TKsChevronPos value) { m_menuPosition = value; }
    // The chevron's width as the style draws it; 0 without a chevron.
    int ChevronWidth() const;
    // The chevron's place on the button (empty without one).
    QRect chevronRect() const;
    void ChevronClick();

    std::function<void(QObject *Sender)> OnChevronClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showGlyph();

    TSpeedButtonGlyph *m_glyph = nullptr;
    TButtonLayout m_layout = blGlyphLeft;
    QPointer<QObject> m_chevronMenu;
    TKsChevronPos m_menuPosition = kcpRight;
};
