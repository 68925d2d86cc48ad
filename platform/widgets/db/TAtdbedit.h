#pragma once

#include "platform/widgets/std/LongTextHint.h"
#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/std/TPopupListbox.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtWidgets/QToolButton>

Q_MOC_INCLUDE("platform/widgets/vcl/TBitmap.h")

// The pick-list edit of generated entry forms: an underlined edit with an arrow button that drops
// the system's pick list right under it; choosing a line writes it into the field. Once a key
// has been pressed without changing the text, typing is refused and only the list changes the
// field.
class TAtdbedit : public TDBEdit
{
    Q_OBJECT
    // Entering the edit sets both; a stored layout leaves them out, so a form read back shows the
    // button only once the edit is entered, as a new one does.
    Q_CLASSINFO("StreamingDefault.EditorEnabled", "true")
    Q_CLASSINFO("StreamingDefault.EditorVisible", "true")
    Q_PROPERTY(int InColor READ InColor WRITE SetInColor)
    Q_PROPERTY(int OutColor READ OutColor WRITE SetOutColor)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(bool EditorVisible READ EditorVisible WRITE SetEditorVisible)
    Q_PROPERTY(QString EditorCaption READ EditorCaption WRITE SetEditorCaption)
    Q_PROPERTY(int EditorColor READ EditorColor WRITE SetEditorColor)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(TBitmap *Glyph READ Glyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool UnderLine READ UnderLine WRITE SetUnderLine)
    Q_PROPERTY(bool HintText READ HintText WRITE SetHintText)

public:
    Q_INVOKABLE explicit TAtdbedit(QWidget *AOwner = nullptr);
    ~TAtdbedit() override;

    int InColor() const { return m_inColor; }
    void SetInColor(int value) { m_inColor = value; }
    int OutColor() const { return m_outColor; }
    void SetOutColor(int value) { m_outColor = value; }
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool value);
    bool EditorVisible() const { return m_editorVisible; }
    void SetEditorVisible(bool value);
    QString EditorCaption() const { return m_editorCaption; }
    void SetEditorCaption(const QString &value) { m_editorCaption = value; }
    // Stored only: what the colour should paint is not settled.
    int EditorColor() const { return m_editorColor; }
    void SetEditorColor(int value) { m_editorColor = value; }
    QStringList Items() const { return m_list->Items(); }
    void SetItems(const QStringList &value) { m_list->SetItems(value); }
    // Inert: what the index should mean is not settled; it reads 0.
    int ItemIndex() const { return 0; }
    void SetItemIndex(int value) { Q_UNUSED(value); }
    // The editor button's picture: NumGlyphs pictures side by side, the first one shown.
    TBitmap *Glyph() const { return m_glyph.bitmap(); }
    int NumGlyphs() const { return m_glyph.numGlyphs; }
    void SetNumGlyphs(int value);
    bool UnderLine() const { return m_underLine; }
    void SetUnderLine(bool value);
    bool HintText() const { return m_hint.HintText; }
    void SetHintText(bool value) { m_hint.HintText = value; }

    QToolButton *button() const { return m_button; }
    TPopupListbox *pickList() const { return m_list; }
    const qiv::controls::LongTextHint &longTextHint() const { return m_hint; }

    virtual void EditorClick();
    virtual void ListPopup(QObject *Sender, int &CaretHeight, QPoint &Pos);
    virtual void ListCloseUp(QObject *Sender);

    TNotifyEvent OnEditorClick;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeButton();
    void setBold(bool bold);

    qiv::controls::LongTextHint m_hint{this};
    QToolButton *m_button;
    qiv::controls::ButtonGlyph m_glyph{m_button};
    TPopupListbox *m_list;
    QString m_editorCaption;
    int m_inColor = 0xFFFF00;  // stored only
    int m_outColor = 0xFFFFFF; // stored only
    int m_editorColor = 0;
    bool m_editorEnabled = false;
    bool m_editorVisible = false;
    bool m_underLine = true;
};
