/*
 * Runs a component palette whose buttons and arrow share one group, so the chosen tool is the
 * button that is down. A click ends in afterClick, which hands the button's prototype, or null for
 * the arrow, to the panel's SelectPrototype. SetActive looks the prototypes up by name each time
 * it switches on, so the owner's components must exist by then. Buttons, palette and prototypes
 * are held through QPointer and read as null once destroyed.
 */
#include "designer/TDsnPanel.h"

#include "platform/vcl/Component.h"

// TDsnPanel

TDsnPanel::TDsnPanel(QWidget *parent) : TCustomCmpPlt(parent) {}

QObject *TDsnPanel::owner() const
{
    return m_owner ? m_owner.data() : static_cast<QObject *>(window());
}

QList<TDsnButton *> TDsnPanel::buttons() const
{
    QList<TDsnButton *> live;
    for (const QPointer<TDsnButton> &button : m_buttons) {
        if (button)
            live << button;
    }
    return live;
}

void TDsnPanel::addButton(TDsnButton *button)
{
    if (!button || m_buttons.contains(button))
        return;
    m_buttons << button;
    button->setPanel(this);
    button->SetGroupIndex(kPaletteGroupIndex);
    // A button that joins late takes the panel's present state, but its prototype is looked up at
    // the next SetActive(true).
    button->setEnabled(m_active);
}

void TDsnPanel::SetActive(bool Value)
{
    m_active = Value;
    if (m_arrow)
        m_arrow->setEnabled(Value);
    for (TDsnButton *button : buttons()) {
        if (Value)
            button->setPrototype(qiv::vcl::findOwnedComponent(owner(), button->GeneName()));
        button->setEnabled(Value);
    }
    if (Value)
        PressArrow();
}

void TDsnPanel::SelectPrototype(QObject *Prototype)
{
    if (Prototype && Prototype == static_cast<QObject *>(m_arrow.data()))
        Prototype = nullptr;
    m_selected = Prototype;
}

void TDsnPanel::SetArrowButton(QWidget *Button)
{
    if (auto *arrow = qobject_cast<TArrowButton *>(Button)) {
        m_arrow = arrow;
        arrow->SetGroupIndex(kPaletteGroupIndex);
        arrow->setEnabled(m_active);
    }
}

void TDsnPanel::PressArrow()
{
    if (m_arrow)
        m_arrow->SetDown(true);
}

// TDsnButton

TDsnButton::TDsnButton(QWidget *parent) : TSpeedButton(parent)
{
    SetGroupIndex(kPaletteGroupIndex);
    setEnabled(false);
    SetFlat(true);
    // A button read onto a palette joins it.
    if (auto *panel = qobject_cast<TDsnPanel *>(parent))
        panel->addButton(this);
}

void TDsnButton::afterClick()
{
    if (!Down() || !m_palette)
        return;
    // The prototype is null when its name matched nothing or the component has since been
    // destroyed.
    if (m_prototype)
        m_palette->SelectPrototype(m_prototype);
    else
        m_palette->PressArrow();
}

// TArrowButton

TArrowButton::TArrowButton(QWidget *parent) : TSpeedButton(parent)
{
    SetGroupIndex(kPaletteGroupIndex);
    // The group never goes all up.
    SetAllowAllUp(false);
    setEnabled(false);
    SetFlat(true);
}

void TArrowButton::SetPalette(TDsnPanel *palette)
{
    if (palette)
        m_palette = palette;
}

void TArrowButton::afterClick()
{
    if (Down() && m_palette)
        m_palette->SelectPrototype(nullptr);
}
