#pragma once

#include "controls/TAdvDBComboBox.h"
#include "controls/TDBCheckBox.h"
#include "controls/TDBEdit.h"
#include "controls/TExtCtrls.h"
#include "controls/TStdCtrls.h"

// The skinned buttons, check boxes, panels, combo boxes and edits of designed forms. There is no
// skin engine here: each is its standard control in the program's one skinned look, and keeps
// the name of the skin object it would take its pictures from.

namespace qiv::controls {
// The look every skinned control shares.
void applySkinLook(QWidget *control);
} // namespace qiv::controls

#define QIV_SKIN_OBJECT_PROPERTY Q_PROPERTY(QString SkinObject READ SkinObject WRITE SetSkinObject)
#define QIV_SKIN_OBJECT_MEMBERS                                                                      \
public:                                                                                              \
    QString SkinObject() const { return m_skinObject; }                                              \
    void SetSkinObject(const QString &value) { m_skinObject = value; }                               \
                                                                                                     \
private:                                                                                             \
    QString m_skinObject;

class TSeSkinButton : public TButton
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinButton(QWidget *parent = nullptr);
};

class TSeSkinCheckBox : public TCheckBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinCheckBox(QWidget *parent = nullptr);

    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { m_spacing = value; }

private:
    int m_spacing = 4;
};

class TSeSkinPanel : public TPanel
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinPanel(QWidget *parent = nullptr);
};

class TSeSkinComboBox : public TComboBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinComboBox(QWidget *parent = nullptr);
};

class TSeSkinEdit : public TEdit
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinEdit(QWidget *parent = nullptr);
};

class TSeSkinDBEdit : public TDBEdit
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBEdit(QWidget *parent = nullptr);
};

class TSeSkinDBCheckBox : public TDBCheckBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBCheckBox(QWidget *parent = nullptr);

    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { m_spacing = value; }

private:
    int m_spacing = 4;
};

class TSeSkinDBComboBox : public TAdvDBComboBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBComboBox(QWidget *parent = nullptr);
};
