#pragma once

#include "controls/TDBEdit.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtWidgets/QToolButton>

// A data-aware edit with an ellipsis button inside its right edge, shown while the edit has the
// focus. A read-only edit beeps at a click on the button instead of raising OnBtnClick.
class TDBEditBtn : public TDBEdit
{
    Q_OBJECT
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(bool EditorVisible READ EditorVisible WRITE SetEditorVisible)
    Q_PROPERTY(QString EditorCaption READ EditorCaption WRITE SetEditorCaption)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)

public:
    Q_INVOKABLE explicit TDBEditBtn(QWidget *AOwner = nullptr);

    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool value) { m_editorEnabled = value; }
    bool EditorVisible() const { return m_editorVisible; }
    void SetEditorVisible(bool value) { m_editorVisible = value; }
    QString EditorCaption() const { return m_button->text(); }
    void SetEditorCaption(const QString &value) { m_button->setText(value); }
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int value) { m_numGlyphs = value; }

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
    bool m_editorEnabled = true;
    bool m_editorVisible = true;
    int m_numGlyphs = 1;
};
