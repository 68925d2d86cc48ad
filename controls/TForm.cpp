#include "controls/TForm.h"

#include "controls/FormWindow.h"

TForm::TForm(QWidget *parent) : QDialog(parent)
{
    // A form is its own window even when it has an owner, as VCL forms are.
    setWindowFlags(Qt::Window);
}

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
