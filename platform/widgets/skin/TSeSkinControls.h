#pragma once

#include "platform/text/BuildSize.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TCustomGrid.h"
#include "platform/widgets/db/TDBCheckBox.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBListBox.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/widgets/skin/SkinLook.h"

#include <QtCore/QPointer>

#include <functional>

// The skinned buttons, check boxes, radio buttons, group boxes, list boxes, grids, panels, combo
// boxes, edits and progress bars of designed forms. Skins are not drawn here: each is its standard
// control in the program's one skinned look, and keeps what a skin would need (its engine, the name
// of its skin object, its blending), so that forms and scripts read back what they set.

namespace qiv::controls {
// The look every skinned control shares.
void applySkinLook(QWidget *control);
} // namespace qiv::controls

#define QIV_SKIN_OBJECT_PROPERTY Q_PROPERTY(QString SkinObject READ SkinObject WRITE SetSkinObject)
#define QIV_SKIN_OBJECT_MEMBERS                                                                      \
public:                                                                                              \
    qiv::controls::SkinLook &skin() { return m_skin; }                                               \
    QString SkinObject() const { return m_skinObject; }                                              \
    void SetSkinObject(const QString &value) { m_skinObject = value; }                               \
                                                                                                     \
private:                                                                                             \
    qiv::controls::SkinLook m_skin;                                                                  \
    QString m_skinObject;

// A skinned button shows its glyph (the first of NumGlyphs pictures side by side) beside its
// caption, either of which can be left out; a black-and-white glyph takes its colours only while
// the mouse is over the button. A Kind other than bkCustom gives the button its standard caption
// (when it has none) and modal result.
class TSeSkinButton : public TButton
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(TBitmap *Glyph READ Glyph)
    Q_PROPERTY(int Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int Kind READ Kind WRITE SetKind)
    Q_PROPERTY(bool BlackAndWhiteGlyph READ BlackAndWhiteGlyph WRITE SetBlackAndWhiteGlyph)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool ShowGlyph READ ShowGlyph WRITE SetShowGlyph)
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinButton(QWidget *parent = nullptr);

    TBitmap *Glyph() const { return m_glyph.bitmap(); }
    // blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom.
    int Layout() const { return m_glyph.layout; }
    void SetLayout(int value);
    int NumGlyphs() const { return m_glyph.numGlyphs; }
    void SetNumGlyphs(int value);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value);
    int Kind() const { return m_kind; }
    void SetKind(int value);
    bool BlackAndWhiteGlyph() const { return m_blackAndWhite; }
    void SetBlackAndWhiteGlyph(bool value);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool value);
    bool ShowGlyph() const { return m_showGlyph; }
    void SetShowGlyph(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qiv::controls::ButtonGlyph m_glyph{this};
    int m_spacing = 4;
    int m_kind = 0;
    bool m_blackAndWhite = false;
    bool m_showCaption = true;
    bool m_showGlyph = true;
};

class TSeSkinCheckBox : public TCheckBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinCheckBox(QWidget *parent = nullptr);

    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { m_spacing = value; }

private:
    int m_spacing = 4;
};

// A skinned panel can show a caption bar CaptionHeight high at its top, with the panel's caption
// and a button that rolls the panel up to its caption bar and down again (kpbRollup) or hides it
// (kpbClose). OnRollup runs when it rolls either way, OnButtonClick when the button is pressed and
// OnHide when the panel is hidden.
class TSeSkinPanel : public TPanel
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(bool Rolled READ Rolled WRITE SetRolled)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
    Q_PROPERTY(bool ShowBevel READ ShowBevel WRITE SetShowBevel)
    Q_PROPERTY(int ButtonKind READ ButtonKind WRITE SetButtonKind)
    Q_PROPERTY(int CaptionHeight READ CaptionHeight WRITE SetCaptionHeight)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    QIV_SKIN_OBJECT_MEMBERS

public:
    enum TKsPanelButtonKind { kpbNone, kpbRollup, kpbClose };

    Q_INVOKABLE explicit TSeSkinPanel(QWidget *parent = nullptr);

    bool Rolled() const { return m_rolled; }
    void SetRolled(bool value);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool value);
    bool ShowButton() const { return m_showButton; }
    void SetShowButton(bool value);
    // The frame round the panel (its outer bevel).
    bool ShowBevel() const { return BevelOuter() != bvNone; }
    void SetShowBevel(bool value) { SetBevelOuter(value ? bvRaised : bvNone); }
    int ButtonKind() const { return m_buttonKind; }
    void SetButtonKind(int value);
    // The caption bar's height; 0 until set, which is the height of a line of the panel's font.
    int CaptionHeight() const;
    void SetCaptionHeight(int value);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value);
    // What the caption bar's button does.
    void buttonClicked();
    QWidget *captionBar() const { return m_bar; }

    std::function<void(QObject *Sender)> OnRollup;
    std::function<void(QObject *Sender)> OnButtonClick;
    std::function<void(QObject *Sender)> OnHide;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBar();

    QWidget *m_bar = nullptr;
    class QLabel *m_title = nullptr;
    class QToolButton *m_button = nullptr;
    int m_captionHeight = 0;
    int m_unrolledHeight = 0;
    int m_bevelWidth = 1;
    int m_buttonKind = kpbRollup;
    bool m_rolled = false;
    bool m_showCaption = false;
    bool m_showButton = true;
};

class TSeSkinComboBox : public TComboBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinComboBox(QWidget *parent = nullptr);
};

class TSeSkinEdit : public TEdit
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinEdit(QWidget *parent = nullptr);
};

class TSeSkinDBEdit : public TDBEdit
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBEdit(QWidget *parent = nullptr);
};

class TSeSkinDBCheckBox : public TDBCheckBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBCheckBox(QWidget *parent = nullptr);

    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { m_spacing = value; }

private:
    int m_spacing = 4;
};

class TSeSkinDBComboBox : public TAdvDBComboBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBComboBox(QWidget *parent = nullptr);
};

class TSeSkinGroupBox : public TGroupBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinGroupBox(QWidget *parent = nullptr);
};

class TSeSkinRadioGroup : public TRadioGroup
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinRadioGroup(QWidget *parent = nullptr);
};

class TSeSkinRadioButton : public TRadioButton
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinRadioButton(QWidget *parent = nullptr);
};

class TSeSkinListBox : public TListBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinListBox(QWidget *parent = nullptr);
};

class TSeSkinDBListBox : public TDBListBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBListBox(QWidget *parent = nullptr);
};

class TSeSkinProgressBar : public TProgressBar
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(TProgressBarOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE SetShowBorder)
    QIV_SKIN_OBJECT_MEMBERS

public:
    enum TProgressBarOrientation { pbHorizontal, pbVertical };
    Q_ENUM(TProgressBarOrientation)

    Q_INVOKABLE explicit TSeSkinProgressBar(QWidget *parent = nullptr);

    TProgressBarOrientation Orientation() const { return orientation() == Qt::Vertical ? pbVertical : pbHorizontal; }
    void SetOrientation(TProgressBarOrientation value) { setOrientation(value == pbVertical ? Qt::Vertical : Qt::Horizontal); }
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value)
    {
        qiv::text::checkControlExtent(value, "边框宽度");
        m_borderWidth = std::max(0, value);
    }
    bool ShowBorder() const { return m_showBorder; }
    void SetShowBorder(bool value) { m_showBorder = value; }

private:
    int m_borderWidth = 0;
    bool m_showBorder = true;
};

class TSeSkinDrawGrid : public TDrawGrid
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDrawGrid(QWidget *parent = nullptr);
};

class TSeSkinStringGrid : public TStringGrid
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinStringGrid(QWidget *parent = nullptr);
};

