#pragma once

#include <QtWidgets/QWidget>

// The hint window of the long-text hint: borderless, info colours, the text on one line and a
// one-pixel shadow-coloured outline. It never takes the focus nor the pointer: the pointer stays
// with the edit beneath it (its parent). Where the window system still gives the pointer to the
// window, the window hands what the pointer does on to the edit, and its leaving to the edit
// when the pointer is no longer over the edit.
class TPaintLineHintWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TPaintLineHintWindow(QWidget *AOwner = nullptr);

    // Shows the window over rect (screen coordinates) with text.
    void ActivateHint(const QRect &rect, const QString &text);
    // Hides the window; while a press on it is being passed on, only after its release, which
    // the window holds until then.
    void ReleaseHandle();
    QString text() const { return m_text; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void endPress();

    QString m_text;
    bool m_passingPress = false;
    bool m_hideAfterRelease = false;
};
