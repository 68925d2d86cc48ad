/*
 * Gives the skinned controls their shared colours and finds the skin record that each of them
 * carries. Every constructor here lets its standard base build itself and then calls
 * applySkinLook, which changes the palette and nothing else. skinOf goes the other way, from a
 * plain QObject to the SkinLook inside it, by trying one class after another.
 */
#include "controls/TSeSkinControls.h"

#include "controls/TSeSkinMenus.h"
#include "controls/TSeSkinTabControl.h"

namespace qiv::controls {

// Works on a copy of the control's current palette, so roles not named here keep their colours.
// Each colour is set for the active, inactive and disabled states alike.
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

// The result points into the control and lives only as long as it does. Null gives nullptr, since
// qobject_cast passes null through.
SkinLook *skinOf(QObject *control)
{
    // Every skinned class keeps its skin through QIV_SKIN_OBJECT_MEMBERS; the list is the classes
    // of this file, the navigator's panel, the menu bar and the tab control.
#define QIV_SKIN_OF(T)                                                                               \
    if (auto *c = qobject_cast<T *>(control))                                                        \
        return &c->skin();
    // A cast also matches derived classes, so TSeSkinDBRadioGroup is found as a TSeSkinRadioGroup
    // and needs no entry. A class that takes the skin macros without a listed base must be added
    // here, or its skin cannot be reached.
    QIV_SKIN_OF(TSeSkinButton)
    QIV_SKIN_OF(TSeSkinCheckBox)
    QIV_SKIN_OF(TSeSkinPanel)
    QIV_SKIN_OF(TSeSkinDBComboBox)
    QIV_SKIN_OF(TSeSkinComboBox)
    QIV_SKIN_OF(TSeSkinDBEdit)
    QIV_SKIN_OF(TSeSkinEdit)
    QIV_SKIN_OF(TSeSkinDBCheckBox)
    QIV_SKIN_OF(TSeSkinRadioGroup)
    QIV_SKIN_OF(TSeSkinGroupBox)
    QIV_SKIN_OF(TSeSkinRadioButton)
    QIV_SKIN_OF(TSeSkinDBListBox)
    QIV_SKIN_OF(TSeSkinListBox)
    QIV_SKIN_OF(TSeSkinProgressBar)
    QIV_SKIN_OF(TSeSkinStringGrid)
    QIV_SKIN_OF(TSeSkinDrawGrid)
    QIV_SKIN_OF(TSeSkinMenuBar)
    QIV_SKIN_OF(TSeSkinTabControl)
#undef QIV_SKIN_OF
    return nullptr;
}

} // namespace qiv::controls

// The look goes on in the constructor body, after the base is complete, so it builds on the
// palette the base left.
TSeSkinButton::TSeSkinButton(QWidget *parent) : TButton(parent) { qiv::controls::applySkinLook(this); }
TSeSkinCheckBox::TSeSkinCheckBox(QWidget *parent) : TCheckBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinPanel::TSeSkinPanel(QWidget *parent) : TPanel(parent) { qiv::controls::applySkinLook(this); }
TSeSkinComboBox::TSeSkinComboBox(QWidget *parent) : TComboBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinEdit::TSeSkinEdit(QWidget *parent) : TEdit(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBEdit::TSeSkinDBEdit(QWidget *parent) : TDBEdit(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBCheckBox::TSeSkinDBCheckBox(QWidget *parent) : TDBCheckBox(parent) { qiv::controls::applySkinLook(this); }
// Its base is TAdvDBComboBox and not TSeSkinComboBox, which is why skinOf lists both.
TSeSkinDBComboBox::TSeSkinDBComboBox(QWidget *parent) : TAdvDBComboBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinGroupBox::TSeSkinGroupBox(QWidget *parent) : TGroupBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinRadioGroup::TSeSkinRadioGroup(QWidget *parent) : TRadioGroup(parent) { qiv::controls::applySkinLook(this); }
TSeSkinRadioButton::TSeSkinRadioButton(QWidget *parent) : TRadioButton(parent) { qiv::controls::applySkinLook(this); }
TSeSkinListBox::TSeSkinListBox(QWidget *parent) : TListBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBListBox::TSeSkinDBListBox(QWidget *parent) : TDBListBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinProgressBar::TSeSkinProgressBar(QWidget *parent) : TProgressBar(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDrawGrid::TSeSkinDrawGrid(QWidget *parent) : TDrawGrid(parent) { qiv::controls::applySkinLook(this); }
TSeSkinStringGrid::TSeSkinStringGrid(QWidget *parent) : TStringGrid(parent) { qiv::controls::applySkinLook(this); }
