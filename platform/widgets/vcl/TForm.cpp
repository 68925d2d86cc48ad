#include "platform/widgets/vcl/TForm.h"

#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/ControlScroller.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/vcl/FormWindow.h"
#include "platform/widgets/vcl/WindowShowing.h"
#include "platform/vcl/Component.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>

TForm::TForm(QWidget *parent) : QDialog(parent)
{
    // A form is its own window even when it has an owner, as VCL forms are.
    setWindowFlags(Qt::Window);
    m_scroller = new qiv::controls::ControlScroller(this);
}

bool TForm::AutoScroll() const { return m_scroller->autoScroll(); }

void TForm::SetAutoScroll(bool value) { m_scroller->setAutoScroll(value); }

TControlScrollBar *TForm::HorzScrollBar() const { return m_scroller->horz(); }

TControlScrollBar *TForm::VertScrollBar() const { return m_scroller->vert(); }

TForm::~TForm() { emit aboutToBeDestroyed(this); }

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    qiv::controls::FormWindow::place(this);
}

void TForm::SetModalResult(int value)
{
    m_modalResult = value;
    if (value != 0 && isModal() && isVisible())
        done(value);
}

// Qt's exec would wait for ever for a form its OnShow hid (the loop starts after the showing and
// misses the hide) and gives no way to end it from outside: the form runs a loop of its own that
// every hide, and CancelModal, ends.
int TForm::ShowModal()
{
    if (InModalLoop())
        return mrCancel;
    qiv::ui::refuseEventLoop(QStringLiteral("以模态显示窗体：%1").arg(qiv::vcl::componentLabel(this)));
    // Its own handlers run inside its showing (a close in its OnShow whose OnClose shows it
    // modally): the hide that would end the loop waits for that showing, which waits for the loop.
    if (m_hideAfterShowing.showing())
        throw EInvalidOperation(QStringLiteral("窗体正在显示，不能再以模态显示：%1").arg(qiv::vcl::componentLabel(this)));
    m_modalResult = 0;
    setResult(0);
    const QPointer<TForm> self(this);
    const bool wasShowModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    m_showingModal = true;
    show();
    if (!self)
        return mrCancel;
    m_showingModal = false;
    if (isVisible()) {
        QEventLoop loop;
        m_modalLoop = &loop;
        const qiv::controls::ModalLoopWatch watch(this, &loop);
        loop.exec(QEventLoop::DialogExec);
        if (!self)
            return mrCancel;
        m_modalLoop = nullptr;
        // The loop ended without a hide (the application quit): the form goes off the screen.
        if (isVisible())
            QDialog::setVisible(false);
    }
    setAttribute(Qt::WA_ShowModal, wasShowModal);
    const int result = this->result();
    return result == QDialog::Rejected && m_modalResult == 0 ? mrCancel : result;
}

void TForm::CancelModal()
{
    if (!InModalLoop())
        return;
    m_modalResult = 0;
    done(QDialog::Rejected);
}

void TForm::setVisible(bool visible)
{
    if (m_hideAfterShowing.keep(visible))
        return;
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        if (!visible && m_modalLoop)
            m_modalLoop->exit();
        return;
    }
    m_hideAfterShowing.show(this, [this] { QDialog::setVisible(true); }, [this] { setVisible(false); });
}
