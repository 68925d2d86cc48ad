#include "controls/TSeSkinControls.h"

namespace qiv::controls {

void applySkinLook(QWidget *control)
{
    // A soft blue frame over the standard control; the widget's own font and metrics stay.
    QPalette p = control->palette();
    p.setColor(QPalette::Button, QColor(0xE8, 0xEE, 0xF8));
    p.setColor(QPalette::Light, QColor(0xF4, 0xF7, 0xFC));
    p.setColor(QPalette::Mid, QColor(0x7F, 0x9D, 0xB9));
    p.setColor(QPalette::Dark, QColor(0x5A, 0x7E, 0xA8));
    control->setPalette(p);
}

} // namespace qiv::controls

TSeSkinButton::TSeSkinButton(QWidget *parent) : TButton(parent) { qiv::controls::applySkinLook(this); }
TSeSkinCheckBox::TSeSkinCheckBox(QWidget *parent) : TCheckBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinPanel::TSeSkinPanel(QWidget *parent) : TPanel(parent) { qiv::controls::applySkinLook(this); }
TSeSkinComboBox::TSeSkinComboBox(QWidget *parent) : TComboBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinEdit::TSeSkinEdit(QWidget *parent) : TEdit(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBEdit::TSeSkinDBEdit(QWidget *parent) : TDBEdit(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBCheckBox::TSeSkinDBCheckBox(QWidget *parent) : TDBCheckBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBComboBox::TSeSkinDBComboBox(QWidget *parent) : TAdvDBComboBox(parent) { qiv::controls::applySkinLook(this); }
