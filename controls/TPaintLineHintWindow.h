#pragma once

#include <QtWidgets/QWidget>

// The hint window of the long-text hint: borderless, info colours, the text on one line and a
// one-pixel shadow-coloured outline. It never takes the focus.
class TPaintLineHintWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TPaintLineHintWindow(QWidget *AOwner = nullptr);

    // Shows the window over rect (screen coordinates) with text.
    void ActivateHint(const QRect &rect, const QString &text);
    void ReleaseHandle() { hide(); }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
