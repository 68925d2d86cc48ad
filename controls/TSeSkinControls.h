/*
 * Adds a skin record to the standard controls without changing how they work. Each class takes two
 * macros, one for the SkinObject property and one for the members behind it, and its constructor
 * applies the common look. Code that knows only a QObject reaches the record through skinOf and
 * changes it in place. The values are stored and read back; setting them repaints nothing.
 */
#pragma once

#include "controls/TAdvDBComboBox.h"
#include "controls/TButtons.h"
#include "controls/TComCtrls.h"
#include "controls/TCustomGrid.h"
#include "controls/TDBCheckBox.h"
#include "controls/TDBEdit.h"
#include "controls/TDBListBox.h"
#include "controls/TExtCtrls.h"
#include "controls/TStdCtrls.h"
#include "platform/ui/TSeSkinEngine.h"

#include <QtCore/QPointer>

// The skinned buttons, check boxes, radio buttons, group boxes, list boxes, grids, panels, combo
// boxes, edits and progress bars of designed forms. Skins are not drawn here: each is its standard
// control in the program's one skinned look, and keeps what a skin would need (its engine, the name
// of its skin object, its blending), so that forms and scripts read back what they set.

namespace qiv::controls {
// The look every skinned control shares.
void applySkinLook(QWidget *control);

// What every skinned control keeps of its skin.
class SkinLook
{
public:
    // Virtual, so a class derived from this one can be deleted through a SkinLook pointer; the
    // controls here hold theirs by value.
    virtual ~SkinLook() = default;

    // Null until an engine is set, and null again once that engine is destroyed, so callers must
    // test it.
    TSeSkinEngine *skinEngine() const { return m_skinEngine; }
    void setSkinEngine(TSeSkinEngine *engine) { m_skinEngine = engine; }
    QString skinVersion() const { return m_version; }
    void setSkinVersion(const QString &value) { m_version = value; }
    bool blend() const { return m_blend; }
    void setBlend(bool value) { m_blend = value; }
    int blendValue() const { return m_blendValue; }
    // Kept within 0 to 255: 300 is stored as 255 and -5 as 0.
    void setBlendValue(int value) { m_blendValue = std::clamp(value, 0, 255); }
    bool transparent() const { return m_transparent; }
    void setTransparent(bool value) { m_transparent = value; }

private:
    // A guarded pointer that does not own the engine; QPointer clears itself when the object goes.
    QPointer<TSeSkinEngine> m_skinEngine;
    QString m_version;
    // Independent of m_blend: switching blending on or off leaves this value as it is.
    int m_blendValue = 255;
    bool m_blend = false;
    bool m_transparent = false;
};
} // namespace qiv::controls

// Names the accessors that QIV_SKIN_OBJECT_MEMBERS declares, so a class needs both macros.
#define QIV_SKIN_OBJECT_PROPERTY Q_PROPERTY(QString SkinObject READ SkinObject WRITE SetSkinObject)
// Gives each class a skin and a skin object name of its own. skin() returns a reference, so
// changes through it or through skinOf land in the control itself. The name is kept beside
// SkinLook, not in it, and is reached through the property. The expansion ends in a private
// section, so a class must write public: again before its own public members.
#define QIV_SKIN_OBJECT_MEMBERS                                                                      \
public:                                                                                              \
    qiv::controls::SkinLook &skin() { return m_skin; }                                               \
    QString SkinObject() const { return m_skinObject; }                                              \
    void SetSkinObject(const QString &value) { m_skinObject = value; }                               \
                                                                                                     \
private:                                                                                             \
    qiv::controls::SkinLook m_skin;                                                                  \
    QString m_skinObject;

// Adds the skin and nothing else; clicking, Cancel and ModalResult are those of TButton.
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

    // Stored and handed back as it is, with no check and no new layout.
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

// Derives from TDBCheckBox and not from TSeSkinCheckBox, so it repeats Spacing, and a cast to
// TSeSkinCheckBox does not find it.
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

// Shares no skinned base with TSeSkinComboBox; code that handles both has to ask for both classes.
class TSeSkinDBComboBox : public TAdvDBComboBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBComboBox(QWidget *parent = nullptr);
};

class TSeSkinGroupBox : public TGroupBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinGroupBox(QWidget *parent = nullptr);
};

// Also the base of TSeSkinDBRadioGroup, which inherits this skin and must not take the macros a
// second time, or it would carry two records.
class TSeSkinRadioGroup : public TRadioGroup
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinRadioGroup(QWidget *parent = nullptr);
};

class TSeSkinRadioButton : public TRadioButton
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinRadioButton(QWidget *parent = nullptr);
};

class TSeSkinListBox : public TListBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinListBox(QWidget *parent = nullptr);
};

class TSeSkinDBListBox : public TDBListBox
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDBListBox(QWidget *parent = nullptr);
};

class TSeSkinProgressBar : public TProgressBar
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(TProgressBarOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE SetShowBorder)
    QIV_SKIN_OBJECT_MEMBERS

public:
    // Numbered from 0, unlike Qt::Orientation, which starts at 1, so values are translated by name
    // and not cast.
    enum TProgressBarOrientation { pbHorizontal, pbVertical };
    Q_ENUM(TProgressBarOrientation)

    Q_INVOKABLE explicit TSeSkinProgressBar(QWidget *parent = nullptr);

    // Read from the widget each time and not stored, so a direct setOrientation() shows here as
    // well.
    TProgressBarOrientation Orientation() const { return orientation() == Qt::Vertical ? pbVertical : pbHorizontal; }
    // Any value other than pbVertical gives a horizontal bar.
    void SetOrientation(TProgressBarOrientation value) { setOrientation(value == pbVertical ? Qt::Vertical : Qt::Horizontal); }
    int BorderWidth() const { return m_borderWidth; }
    // A negative width becomes 0, so -3 reads back as 0.
    void SetBorderWidth(int value) { m_borderWidth = std::max(0, value); }
    bool ShowBorder() const { return m_showBorder; }
    void SetShowBorder(bool value) { m_showBorder = value; }

private:
    // Width and m_showBorder do not affect each other: by default the border counts as shown, with
    // a width of 0.
    int m_borderWidth = 0;
    bool m_showBorder = true;
};

class TSeSkinDrawGrid : public TDrawGrid
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinDrawGrid(QWidget *parent = nullptr);
};

// Built on TStringGrid and not on TSeSkinDrawGrid, so skinOf has an entry for each grid.
class TSeSkinStringGrid : public TStringGrid
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_OBJECT_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinStringGrid(QWidget *parent = nullptr);
};

namespace qiv::controls {
// The skin a control keeps, or nullptr for a control that is not skinned.
SkinLook *skinOf(QObject *control);
} // namespace qiv::controls
