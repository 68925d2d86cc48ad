#pragma once

#include "platform/widgets/skin/TKsBitmap.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

Q_MOC_INCLUDE("platform/widgets/vcl/TFont.h")

class TFont;
class TSeSkinSource;

// One part of a skin (a form's caption, a button, a scroll bar's thumb ...): where it stands in its
// parent part, its colour, font, texts and margins, and the parts inside it. Skins do not draw the
// program's forms here; the parts are kept, laid out and looked up as a skin would use them, follow
// the mouse in their State, and draw themselves into a bitmap in plain colours when asked.
class TSeSkinObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int BiDiMode READ BiDiMode WRITE SetBiDiMode)
    Q_PROPERTY(TKsBitmapList *Bitmaps READ Bitmaps WRITE SetBitmaps)
    Q_PROPERTY(QWidget *ParentControl READ ParentControl WRITE SetParentControl)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString RightText READ RightText WRITE SetRightText)
    Q_PROPERTY(int Align READ Align WRITE SetAlign)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool DrawIfOwner READ DrawIfOwner WRITE SetDrawIfOwner)
    Q_PROPERTY(TFont *Font READ Font)
    Q_PROPERTY(int Kind READ Kind WRITE SetKind)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(int TextAlign READ TextAlign WRITE SetTextAlign)
    Q_PROPERTY(int TextEffect READ TextEffect WRITE SetTextEffect)
    Q_PROPERTY(int TextMarginLeft READ TextMarginLeft WRITE SetTextMarginLeft)
    Q_PROPERTY(int TextMarginRight READ TextMarginRight WRITE SetTextMarginRight)
    Q_PROPERTY(int TextMarginTop READ TextMarginTop WRITE SetTextMarginTop)

public:
    // TSeState, TSeAlign and TSeKind as scripts number them.
    enum State { ssNormal, ssDesign, ssMaximized, ssMinimized, ssRollup, ssHot, ssPressed, ssFocused, ssDisabled };
    enum Alignment { seaNone, seaTop, seaBottom, seaLeft, seaRight, seaClient };

    Q_INVOKABLE explicit TSeSkinObject(QObject *AOwner = nullptr);
    ~TSeSkinObject() override;

    int BiDiMode() const { return m_biDiMode; }
    void SetBiDiMode(int value) { m_biDiMode = value; }
    TKsBitmapList *Bitmaps() const { return m_bitmaps.data(); }
    void SetBitmaps(TKsBitmapList *value) { m_bitmaps = value; }
    QWidget *ParentControl() const { return m_parentControl.data(); }
    void SetParentControl(QWidget *value) { m_parentControl = value; }
    QString Text() const { return m_text; }
    void SetText(const QString &value) { m_text = value; }
    QString RightText() const { return m_rightText; }
    void SetRightText(const QString &value) { m_rightText = value; }
    int Align() const { return m_align; }
    void SetAlign(int value) { m_align = value; }
    int Color() const { return m_color; }
    void SetColor(int value) { m_color = value; }
    bool DrawIfOwner() const { return m_drawIfOwner; }
    void SetDrawIfOwner(bool value) { m_drawIfOwner = value; }
    TFont *Font() const { return m_font; }
    int Kind() const { return m_kind; }
    void SetKind(int value) { m_kind = value; }
    int Left() const { return m_bounds.left(); }
    void SetLeft(int value) { m_bounds.moveLeft(value); }
    int Top() const { return m_bounds.top(); }
    void SetTop(int value) { m_bounds.moveTop(value); }
    int Width() const { return m_bounds.width(); }
    void SetWidth(int value) { m_bounds.setWidth(std::max(0, value)); }
    int Height() const { return m_bounds.height(); }
    void SetHeight(int value) { m_bounds.setHeight(std::max(0, value)); }
    QRect BoundsRect() const { return m_bounds; }
    int MarginLeft() const { return m_margins[0]; }
    void SetMarginLeft(int value) { m_margins[0] = value; }
    int MarginTop() const { return m_margins[1]; }
    void SetMarginTop(int value) { m_margins[1] = value; }
    int MarginRight() const { return m_margins[2]; }
    void SetMarginRight(int value) { m_margins[2] = value; }
    int MarginBottom() const { return m_margins[3]; }
    void SetMarginBottom(int value) { m_margins[3] = value; }
    int TextAlign() const { return m_textAlign; }
    void SetTextAlign(int value) { m_textAlign = value; }
    int TextEffect() const { return m_textEffect; }
    void SetTextEffect(int value) { m_textEffect = value; }
    int TextMarginLeft() const { return m_textMargins[0]; }
    void SetTextMarginLeft(int value) { m_textMargins[0] = value; }
    int TextMarginRight() const { return m_textMargins[1]; }
    void SetTextMarginRight(int value) { m_textMargins[1] = value; }
    int TextMarginTop() const { return m_textMargins[2]; }
    void SetTextMarginTop(int value) { m_textMargins[2] = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    int state() const { return m_state; }
    // The part and the parts inside it show the state; the control it belongs to is repainted.
    virtual void SetState(int value);

    int count() const { return int(m_objects.size()); }
    // Raises EListError for an index outside the parts.
    TSeSkinObject *Objects(int Index) const;
    TSeSkinObject *parentObject() const { return m_parentObject.data(); }

    // Lays the parts out once the skin is read.
    virtual void AfterLoad();
    // Takes Source's place, look, texts and font (not its parts).
    void Assign(const TSeSkinObject *Source);
    // A copy with copies of its parts, owned by AOwner (nil: by nobody).
    TSeSkinObject *CreateCopy(TSeSkinObject *AOwner) const;
    // Places the aligned parts inside this one's bounds less its margins: top, bottom, left and
    // right parts against those sides in turn, client parts over what is left.
    void Aligning();
    void Invalidate();
    // Draws the part into the buffer as plain colours: its bounds in its Color with its Text, then
    // its visible parts inside it (DrawChild draws those alone).
    virtual void Draw(TKsBitmap *Buffer) { drawAt(Buffer, QPoint()); }
    void DrawChild(TKsBitmap *Buffer) const;
    virtual void ChangeHue(int DeltaHue);
    virtual void MouseHover() { SetState(ssHot); }
    virtual void MouseLeave() { SetState(ssNormal); }
    virtual void MouseDown(int Button, int X, int Y);
    virtual void MouseMove(int Shift, int X, int Y);
    virtual void MouseUp(int Button, int X, int Y);
    virtual void MouseDouble(int Button, int X, int Y) { MouseDown(Button, X, Y); }
    // Adding a part that is in another part moves it; a part cannot hold itself or a part above
    // it (EListError).
    void Add(TSeSkinObject *SkinObject);
    void Remove(TSeSkinObject *SkinObject);
    // Among the parts inside, at any depth, in order; nil when none.
    TSeSkinObject *FindObjectByKind(int AKind) const;
    TSeSkinObject *FindObjectByName(const QString &AName) const;
    virtual void SetCharset(int CharSet);

private:
    void drawAt(TKsBitmap *Buffer, const QPoint &origin) const;
    void drawChildrenAt(TKsBitmap *Buffer, const QPoint &origin) const;

    QList<TSeSkinObject *> m_objects;
    QPointer<TSeSkinObject> m_parentObject;
    QPointer<TKsBitmapList> m_bitmaps;
    QPointer<QWidget> m_parentControl;
    TFont *m_font;
    QString m_text;
    QString m_rightText;
    QRect m_bounds;
    int m_margins[4] = {0, 0, 0, 0};
    int m_textMargins[3] = {0, 0, 0};
    int m_biDiMode = 0;
    int m_align = seaNone;
    int m_color = 0xFFFFFF;
    int m_kind = 0;
    int m_textAlign = 0;
    int m_textEffect = 0;
    int m_state = ssNormal;
    bool m_drawIfOwner = false;
    bool m_visible = true;
    bool m_enabled = true;
};

namespace qiv::controls {
// The parts a skin source holds, as scripts add them, and the source's bitmaps (made on first
// use, owned by the source).
QList<TSeSkinObject *> skinObjectsOf(const TSeSkinSource *source);
TKsBitmapList *skinBitmapsOf(TSeSkinSource *source);
} // namespace qiv::controls
