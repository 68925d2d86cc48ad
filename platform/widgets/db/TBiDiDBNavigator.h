#pragma once

#include "platform/widgets/db/TDBNavigator.h"

// A data navigator with settable glyphs that, reading right to left, lays its visible buttons out
// from right to left (refresh at the left, first at the right) with the arrow glyphs exchanged.
class TBiDiDBNavigator : public TDBNavigator
{
    Q_OBJECT
    Q_PROPERTY(int color READ color WRITE setColor)
    Q_PROPERTY(TBiDiMode BiDiMode READ BiDiMode WRITE SetBiDiMode)
    Q_PROPERTY(bool ParentBiDiMode READ ParentBiDiMode WRITE SetParentBiDiMode)
    // Glyphs are pictures, which the component streams do not carry yet: kept at run time only.
    Q_PROPERTY(QImage GlyphFirst READ GlyphFirst WRITE SetGlyphFirst STORED false)
    Q_PROPERTY(QImage GlyphPrior READ GlyphPrior WRITE SetGlyphPrior STORED false)
    Q_PROPERTY(QImage GlyphNext READ GlyphNext WRITE SetGlyphNext STORED false)
    Q_PROPERTY(QImage GlyphLast READ GlyphLast WRITE SetGlyphLast STORED false)
    Q_PROPERTY(QImage GlyphInsert READ GlyphInsert WRITE SetGlyphInsert STORED false)
    Q_PROPERTY(QImage GlyphDelete READ GlyphDelete WRITE SetGlyphDelete STORED false)
    Q_PROPERTY(QImage GlyphEdit READ GlyphEdit WRITE SetGlyphEdit STORED false)
    Q_PROPERTY(QImage GlyphPost READ GlyphPost WRITE SetGlyphPost STORED false)
    Q_PROPERTY(QImage GlyphCancel READ GlyphCancel WRITE SetGlyphCancel STORED false)
    Q_PROPERTY(QImage GlyphRefresh READ GlyphRefresh WRITE SetGlyphRefresh STORED false)

public:
    enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
    Q_ENUM(TBiDiMode)

    Q_INVOKABLE explicit TBiDiDBNavigator(QWidget *parent = nullptr);

    // The control's colour as a Windows colour value (blue in the high byte).
    int color() const { return m_color; }
    void setColor(int value);
    TBiDiMode BiDiMode() const { return m_biDiMode; }
    void SetBiDiMode(TBiDiMode value);
    bool ParentBiDiMode() const { return m_parentBiDiMode; }
    void SetParentBiDiMode(bool value) { m_parentBiDiMode = value; }

    QImage GetGlyph(int Index) const { return button(TNavigateBtn(Index))->Glyph(); }
    void SetGlyph(int Index, const QImage &Value) { button(TNavigateBtn(Index))->SetGlyph(Value); }
    QImage GlyphFirst() const { return GetGlyph(nbFirst); }
    void SetGlyphFirst(const QImage &v) { SetGlyph(nbFirst, v); }
    QImage GlyphPrior() const { return GetGlyph(nbPrior); }
    void SetGlyphPrior(const QImage &v) { SetGlyph(nbPrior, v); }
    QImage GlyphNext() const { return GetGlyph(nbNext); }
    void SetGlyphNext(const QImage &v) { SetGlyph(nbNext, v); }
    QImage GlyphLast() const { return GetGlyph(nbLast); }
    void SetGlyphLast(const QImage &v) { SetGlyph(nbLast, v); }
    QImage GlyphInsert() const { return GetGlyph(nbInsert); }
    void SetGlyphInsert(const QImage &v) { SetGlyph(nbInsert, v); }
    QImage GlyphDelete() const { return GetGlyph(nbDelete); }
    void SetGlyphDelete(const QImage &v) { SetGlyph(nbDelete, v); }
    QImage GlyphEdit() const { return GetGlyph(nbEdit); }
    void SetGlyphEdit(const QImage &v) { SetGlyph(nbEdit, v); }
    QImage GlyphPost() const { return GetGlyph(nbPost); }
    void SetGlyphPost(const QImage &v) { SetGlyph(nbPost, v); }
    QImage GlyphCancel() const { return GetGlyph(nbCancel); }
    void SetGlyphCancel(const QImage &v) { SetGlyph(nbCancel, v); }
    QImage GlyphRefresh() const { return GetGlyph(nbRefresh); }
    void SetGlyphRefresh(const QImage &v) { SetGlyph(nbRefresh, v); }

    // Whether the last visible button lies left of the first visible one.
    bool mirrored() const;
    // Exchanges the left positions of the visible buttons, outermost pairs first.
    void mirror();

protected:
    void layoutButtons() override;

private:
    bool rightToLeftAlignment() const { return m_biDiMode == bdRightToLeft; }
    void swapGlyphs(TNavigateBtn a, TNavigateBtn b);

    int m_color = 0xFFFFFF;
    TBiDiMode m_biDiMode = bdLeftToRight;
    bool m_parentBiDiMode = true;
};
