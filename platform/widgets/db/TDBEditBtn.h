#pragma once

#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtWidgets/QToolButton>

Q_MOC_INCLUDE("platform/widgets/vcl/TBitmap.h")

// A data-aware edit with an ellipsis button inside its right edge, shown while the edit has the
// focus. A read-only edit beeps at a click on the button instead of raising OnBtnClick.
class TDBEditBtn : public TDBEdit
{
    Q_OBJECT
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(bool EditorVisible READ EditorVisible WRITE SetEditorVisible)
    Q_PROPERTY(QString EditorCaption READ EditorCaption WRITE SetEditorCaption)
    Q_PROPERTY(TBitmap *Glyph READ Glyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)

public:
    Q_INVOKABLE explicit TDBEditBtn(QWidget *AOwner = nullptr);

    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool value) { m_editorEnabled = value; }
    bool EditorVisible() const { return m_editorVisible; }
    void SetEditorVisible(bool value) { m_editorVisible = value; }
    QString EditorCaption() const { return m_button->text(); }
    void SetEditorCaption(const QString &value) { m_button->setText(value); }
    // The editor button's picture: NumGlyphs pictures side by side, the first one shown.
    TBitmap *Glyph() const { return m_glyph.bitmap(); }
    int NumGlyphs() const { return m_glyph.numGlyphs; }
    void SetNumGlyphs(int value);

    // The script API's Button.
    QToolButton *Button() const { return m_button; }
    virtual bool IsValidChar(QChar Key) { Q_UNUSED(Key); return true; }
    virtual void BtnClick();

    TNotifyEvent OnBtnClick;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QToolButton *m_button;
    qiv::controls::ButtonGlyph m_glyph{m_button};
    bool m_editorEnabled = true;
    bool m_editorVisible = true;
};
