#include "platform/widgets/vcl/TForm.h"

#include "platform/widgets/vcl/ControlScroller.h"
#include "platform/widgets/vcl/FormWindow.h"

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

int TForm::ShowModal()
{
    m_modalResult = 0;
    const int result = exec();
    return result == QDialog::Rejected && m_modalResult == 0 ? mrCancel : result;
}
