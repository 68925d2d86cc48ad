#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

// A standard control of a named class (COMBOBOX, BUTTON, LISTBOX; any other name an edit) kept out
// of sight for its owner to paint in its cells, as grids draw a drop-down in a cell. Handle makes
// the control on first use and gives its window's id; DestroyHandle lets it go until the next use.
// Ctl3DButton draws a button raised, otherwise flat.
class TPaintControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Ctl3DButton READ Ctl3DButton WRITE SetCtl3DButton)

public:
    TPaintControl(QWidget *AOwner, const QString &ClassName);
    ~TPaintControl() override;

    bool Ctl3DButton() const { return m_ctl3DButton; }
    void SetCtl3DButton(bool value);
    qint64 Handle();
    void DestroyHandle();

    QString className() const { return m_className; }
    QWidget *owner() const { return m_owner; }
    // The control, none until Handle made it.
    QWidget *control() const { return m_control.get(); }

private:
    QPointer<QWidget> m_owner;
    QString m_className;
    std::unique_ptr<QWidget> m_control;
    bool m_ctl3DButton = true;
};
