/*
 * Keeps a check box and a database field in step through m_link. The link calls dataChange() to
 * load the field into the box and updateData() to store the box in the field. Toggle() asks for
 * edit mode first and marks the link modified afterwards. Losing the focus calls UpdateRecord(),
 * and when that fails the focus is taken back.
 */
#include "platform/widgets/db/TAdvDBCheckBox.h"

#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

TAdvDBCheckBox::TAdvDBCheckBox(QWidget *parent) : TCustomAdvCheckBox(parent)
{
    SetAutoSize(false);
    resize(120, 20);
    m_link.SetControl(this);
    m_link.OnDataChange = [this](QObject *) { dataChange(); };
    m_link.OnUpdateData = [this](QObject *) { updateData(); };
    m_link.focusControl = [this] {
        setFocus(Qt::OtherFocusReason);
        return hasFocus();
    };
}

TAdvDBCheckBox::~TAdvDBCheckBox()
{
    // The link lets go of the box before the members and the base class are destroyed.
    m_link.SetControl(nullptr);
}

void TAdvDBCheckBox::SetUnderLine(bool value)
{
    m_underLine = value;
    update();
}

void TAdvDBCheckBox::SetValueChecked(const QString &value)
{
    m_valueChecked = value;
    dataChange();
}

void TAdvDBCheckBox::SetValueUnchecked(const QString &value)
{
    m_valueUnchecked = value;
    dataChange();
}

namespace {

// Flag columns of one letter ("T"/"F", "Y"/"N") are text fields; the box reads and writes them by
// that letter, as the dictionary tables keep their flags.
bool isTextField(const TField *field)
{
    const TFieldType type = field->DataType();
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

} // namespace

void TAdvDBCheckBox::dataChange()
{
    TField *field = m_link.Field();
    bool checked = false;
    if (field && isTextField(field)) {
        // "Yes" and "true" check the box; "F", "1" and an empty text leave it unchecked, as does a
        // missing field.
        const QString text = field->AsString();
        checked = !text.isEmpty() && QStringLiteral("TtYy").contains(text.at(0));
    } else if (field) {
        checked = field->AsBoolean();
    }
    SetState(checked ? cbChecked : cbUnchecked);
}

void TAdvDBCheckBox::updateData()
{
    TField *field = m_link.Field();
    if (!field)
        return;
    if (isTextField(field))
        field->SetAsString(Checked() ? QStringLiteral("T") : QStringLiteral("F"));
    else
        field->SetAsBoolean(Checked());
}

void TAdvDBCheckBox::Toggle()
{
    // Edit() comes before the flip: if it is refused, the box keeps the state it had.
    if (!m_link.Edit())
        return;
    TCustomAdvCheckBox::Toggle();
    m_link.Modified();
}

void TAdvDBCheckBox::keyPressEvent(QKeyEvent *event)
{
    qiv::ui::guarded(this, [&] {
        TCustomAdvCheckBox::keyPressEvent(event);
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Space:
            m_link.Edit();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Accepting after the base handler keeps Enter, and Escape below, from passing on to
            // the parent, where a dialog would press its default button or close.
            event->accept();
            break;
        case Qt::Key_Escape:
            m_link.Reset();
            event->accept();
            break;
        default:
            break;
        }
    });
}

void TAdvDBCheckBox::focusInEvent(QFocusEvent *event)
{
    TCustomAdvCheckBox::focusInEvent(event);
    update();
}

void TAdvDBCheckBox::focusOutEvent(QFocusEvent *event)
{
    TCustomAdvCheckBox::focusOutEvent(event);
    // A record that cannot take the box keeps the focus here, so the user sees what failed.
    if (!qiv::ui::guarded(this, [&] { m_link.UpdateRecord(); }))
        setFocus(Qt::OtherFocusReason);
}

void TAdvDBCheckBox::paintOver(QPainter &painter)
{
    if (!m_underLine) {
        painter.setPen(palette().color(QPalette::Shadow));
        // A one-pixel pen draws one pixel beyond the rectangle's size, so a 120 by 20 box needs
        // 119 by 19 to keep its right and lower edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

TNewAdvDBCheckBox::TNewAdvDBCheckBox(QWidget *parent) : TAdvDBCheckBox(parent)
{
    SetReadOnly(true);
}
