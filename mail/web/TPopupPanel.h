#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include <functional>

class TPopup;

// A hidden container whose children are shown in a pop-up window under a button. The pop-up
// closes when the user clicks elsewhere or presses Esc; OnClose then fires with the panel.
class TPopupPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TPopupPanel(QWidget *parent = nullptr);
    ~TPopupPanel() override;

    // Alignment 0 lines the left edges up, 1 the right edges, otherwise the centres.
    void Popup(QWidget *Button, int Alignment);
    void ClosePopup();
    bool hasPopup() const { return m_popup != nullptr; }
    bool isPoppedUp() const;
    QWidget *button() const { return m_button; }
    TPopup *popupWindow() const { return m_popup; }

    std::function<void(QObject *Sender)> OnClose;

private:
    QPointer<TPopup> m_popup;
    QPointer<QWidget> m_button;
};

// The top-level window a TPopupPanel shows its children in.
class TPopup : public QFrame
{
    Q_OBJECT

public:
    explicit TPopup(TPopupPanel *panel);

    void showUnder(QWidget *button, int alignment);
    std::function<void(QObject *Sender)> OnClose;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<TPopupPanel> m_panel;
    QPointer<QWidget> m_button;
};
