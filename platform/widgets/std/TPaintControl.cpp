/*
 * Builds an off-screen Qt widget, picked by class name, when its handle is first asked for, and
 * keeps it until DestroyHandle or destruction.
 */
#include "platform/widgets/std/TPaintControl.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

TPaintControl::TPaintControl(QWidget *AOwner, const QString &ClassName) : m_owner(AOwner), m_className(ClassName) {}

TPaintControl::~TPaintControl() = default;

void TPaintControl::SetCtl3DButton(bool value)
{
    // Remembered even before the widget exists; Handle applies it after creating a button.
    m_ctl3DButton = value;
    if (auto *button = qobject_cast<QPushButton *>(m_control.get()))
        button->setFlat(!value);
}

qint64 TPaintControl::Handle()
{
    if (!m_control) {
        // Upper case makes the match ignore case; an unknown name gives a line edit.
        const QString name = m_className.toUpper();
        if (name == QLatin1String("COMBOBOX"))
            m_control = std::make_unique<QComboBox>();
        else if (name == QLatin1String("BUTTON"))
            m_control = std::make_unique<QPushButton>();
        else if (name == QLatin1String("LISTBOX"))
            m_control = std::make_unique<QListWidget>();
        else
            m_control = std::make_unique<QLineEdit>();
        // Kept out of sight: it is painted where the owner wants it, never shown.
        m_control->setAttribute(Qt::WA_DontShowOnScreen);
        if (m_owner)
            m_control->setFont(m_owner->font());
        SetCtl3DButton(m_ctl3DButton);
    }
    // winId makes Qt create a native window if there is none yet.
    return qint64(m_control->winId());
}

// The old handle is invalid afterwards; the next Handle call builds a new widget.
void TPaintControl::DestroyHandle() { m_control.reset(); }
