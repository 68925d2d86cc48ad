#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QScrollArea;
class QTabWidget;
class TArrowButton;
class TDsnButton;
class TDsnPanel;
class TDsnRegister;
class TDsnStage;

namespace qiv::vcl {
class ClassRegistry;
}

// The component palette: three pages of palette buttons on a stage of their own (never in design
// mode), and the hidden panel "DsnDpstPanel" holding the prototypes the buttons place. The page
// shown is the palette of the bound controller. The inspector window carries one in its top bar;
// without an inspector the design mode of a form shows one in a tool window.
class ComponentPalette : public QWidget
{
    Q_OBJECT

public:
    // The prototypes are read with the registry (the process-wide one unless given).
    explicit ComponentPalette(QWidget *parent = nullptr, const qiv::vcl::ClassRegistry *registry = nullptr);

    // Binds the shown page to the controller (nullptr unbinds).
    void bindController(TDsnRegister *controller);
    TDsnRegister *controller() const;
    // The page became the shown one: with a controller, its panel and arrow become the
    // controller's palette and arrow; while design mode is on the page is active.
    void PageControl2Change(int index);

    TDsnStage *DsnStage1 = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *DsnDpstPanel = nullptr;
    QList<TDsnPanel *> panels() const { return m_panels; }
    QList<TArrowButton *> arrows() const { return m_arrows; }
    // The button whose GeneName is the prototype's name; nullptr when none.
    TDsnButton *buttonFor(const QString &prototype) const;
    // The prototype of that name; nullptr when none was made.
    QObject *prototype(const QString &name) const;

private:
    QScrollArea *m_scroll = nullptr;
    QList<TDsnPanel *> m_panels;
    QList<TArrowButton *> m_arrows;
    QPointer<TDsnRegister> m_controller;
};
