/*
 * A label that acts as a button: a left click released inside it looks at the type of the bound
 * field and opens the viewer in the mode for that type. m_underLine chooses between two looks, set
 * up by applyLook() and finished by paintEvent(). The two subclasses change only the caption and
 * the recorded field type, which Click() does not consult.
 */
#include "platform/widgets/db/TAdvButton.h"

#include "platform/widgets/db/EntryFormLook.h"
#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

TAdvButton::TAdvButton(QWidget *parent) : QLabel(parent)
{
    m_link.SetControl(this);
    setText(QStringLiteral("查看详细数据"));
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, qiv::controls::entryLabelColor());
    setPalette(pal);
    applyLook();
}

void TAdvButton::SetUnderLine(bool value)
{
    m_underLine = value;
    applyLook();
}

void TAdvButton::applyLook()
{
    setFrameShape(m_underLine ? QFrame::NoFrame : QFrame::Box);
    setAutoFillBackground(!m_underLine);
    QPalette pal = palette();
    if (!m_underLine)
        pal.setColor(QPalette::Window, Qt::white);
    else if (parentWidget())
        pal.setColor(QPalette::Window, parentWidget()->palette().color(QPalette::Window));
    setPalette(pal);
    update();
}

// Does nothing without a field or a field name, or for a type that modeForFieldType() maps to
// None.
void TAdvButton::Click()
{
    TField *field = m_link.Field();
    if (!field || Datafield().isEmpty())
        return;
    const TfrmGridAux::Mode mode = TfrmGridAux::modeForFieldType(field->DataType());
    if (mode == TfrmGridAux::Mode::None)
        return;
    TfrmGridAux::ExecuteForControl(this, field, DataSource(), false, mode);
}

// Only a release inside the label counts, so a press dragged off the button and let go there is
// cancelled.
void TAdvButton::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        qiv::ui::guarded(this, [this] { Click(); });
}

void TAdvButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_underLine)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // In a label 100 wide and 20 high the line runs from (0, 15) to (98, 15).
    painter.drawLine(0, height() - 5, width() - 2, height() - 5);
}

TAdvGraphicButton::TAdvGraphicButton(QWidget *parent) : TAdvButton(parent)
{
    setText(QStringLiteral("查看图片"));
    setRecordedFieldType(ftGraphic);
}

TAdvmemoButton::TAdvmemoButton(QWidget *parent) : TAdvButton(parent)
{
    setText(QStringLiteral("查看备注"));
    setRecordedFieldType(ftMemo);
}
