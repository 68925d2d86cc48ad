#pragma once

#include "platform/widgets/db/TAdvDBDateTimeEdit.h"

// The date edit of generated entry forms: the underline look, a bold font and the field name as
// hint under the mouse, and Page Up/Down moving through the records.
class TNewAdvDBDateTimeEdit : public TAdvDBDateTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(int InColor READ InColor WRITE SetInColor)
    Q_PROPERTY(bool UnderLine READ UnderLine WRITE SetUnderLine)

public:
    Q_INVOKABLE explicit TNewAdvDBDateTimeEdit(QWidget *AOwner = nullptr);

    int InColor() const { return m_inColor; }
    void SetInColor(int value) { m_inColor = value; }
    bool UnderLine() const { return m_underLine; }
    void SetUnderLine(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_inColor = 0xFFFF00; // stored only
    int m_savedColor = 0;     // stored only
    bool m_underLine = true;
};
