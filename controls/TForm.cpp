#include "controls/TForm.h"

TForm::TForm(QWidget *parent) : QDialog(parent)
{
    // A form is its own window even when it has an owner, as VCL forms are.
    setWindowFlags(Qt::Window);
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
