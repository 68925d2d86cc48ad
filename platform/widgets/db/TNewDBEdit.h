#pragma once

#include "platform/widgets/std/LongTextHint.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtWidgets/QToolButton>

#include <functional>

using TMouseMoveEvent = std::function<void(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

// The edit of generated and designed entry forms: the underline look, a bold font under the
// mouse, a hint window with the whole text when it does not fit, an optional square editor
// button shown while focused (its click is the form's to answer) and Page Up/Down moving
// through the records.
class TNewDBEdit : public TDBEdit
{
    Q_OBJECT
    Q_PROPERTY(bool HintText READ HintText WRITE SetHintText)
    Q_PROPERTY(int InColor READ InColor WRITE SetInColor)
    Q_PROPERTY(bool EditorVisible READ EditorVisible WRITE SetEditorVisible)
    Q_PROPERTY(QString EditorCaption READ EditorCaption WRITE SetEditorCaption)
    Q_PROPERTY(bool UnderLine READ UnderLine WRITE SetUnderLine)

public:
    Q_INVOKABLE explicit TNewDBEdit(QWidget *AOwner = nullptr);

    bool HintText() const { return m_hint.HintText; }
    void SetHintText(bool value) { m_hint.HintText = value; }
    int InColor() const { return m_inColor; }
    void SetInColor(int value) { m_inColor = value; }
    bool EditorVisible() const { return m_editorVisible; }
    void SetEditorVisible(bool value) { m_editorVisible = value; }
    QString EditorCaption() const { return m_button->text(); }
    void SetEditorCaption(const QString &value) { m_button->setText(value); }
    QIcon EditorGlyph() const { return m_button->icon(); }
    void SetEditorGlyph(const QIcon &value) { m_button->setIcon(value); }
    bool UnderLine() const { return m_underLine; }
    void SetUnderLine(bool value);

    QToolButton *editorButton() const { return m_button; }
    const qiv::controls::LongTextHint &longTextHint() const { return m_hint; }
    virtual void EditorClick();

    TNotifyEvent OnEditorClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TMouseMoveEvent OnMouseMove;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeButton();
    void setBold(bool bold);

    qiv::controls::LongTextHint m_hint{this};
    QToolButton *m_button;
    int m_inColor = 0xFFFF00; // stored only
    int m_savedColor = 0;     // stored only
    bool m_editorVisible = false;
    bool m_underLine = true;
};
