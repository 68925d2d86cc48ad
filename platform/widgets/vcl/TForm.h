#pragma once

#include "platform/widgets/vcl/TControlScrollBar.h"
#include "platform/widgets/vcl/VclControl.h"
#include "platform/widgets/vcl/WindowShowing.h"

#include <QtWidgets/QDialog>

class QEventLoop;

namespace qiv::controls {
class ControlScroller;
}

// A free form that scripts make (TForm.CreateNew) or that a layout holds: a top-level window that
// is shown modelessly with Show or modally with ShowModal. While it is modal, a ModalResult other
// than 0 closes it and ShowModal returns that value; closing it otherwise returns mrCancel (2).
// A form hidden while it is being shown (Close, Hide or a ModalResult in its OnShow) hides once it
// has shown, and ShowModal then returns without waiting.
// Controls placed beyond its client area scroll into view with its scroll bars (AutoScroll).
class TForm : public QDialog, public qiv::controls::VclControl<TForm>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE SetKeyPreview)
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(TControlScrollBar *HorzScrollBar READ HorzScrollBar)
    Q_PROPERTY(TControlScrollBar *VertScrollBar READ VertScrollBar)

public:
    static constexpr int mrCancel = 2;

    Q_INVOKABLE explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value);
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool value) { m_keyPreview = value; }
    int ShowModal();
    // Ends the ShowModal the form runs, which returns mrCancel (the form is going); nothing when
    // it runs none.
    void CancelModal();
    bool InModalLoop() const { return m_modalLoop != nullptr || m_showingModal; }
    void setVisible(bool visible) override;
    bool AutoScroll() const;
    void SetAutoScroll(bool value);
    TControlScrollBar *HorzScrollBar() const;
    TControlScrollBar *VertScrollBar() const;
    bool Active() const { return isActiveWindow(); }

signals:
    // While the form is still whole, before its controls go: OnDestroy runs here.
    void aboutToBeDestroyed(QObject *Sender);

protected:
    // The form takes its Position each time it shows.
    void showEvent(QShowEvent *event) override;

private:
    qiv::controls::ControlScroller *m_scroller;
    QEventLoop *m_modalLoop = nullptr;
    qiv::controls::HideAfterShowing m_hideAfterShowing;
    bool m_showingModal = false;
    int m_modalResult = 0;
    bool m_keyPreview = false;
};
