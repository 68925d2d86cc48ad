/*
 * Shows the picture held in a field's bytes. The data link calls showField through OnDataChange,
 * which decodes the bytes into the label's pixmap. Double-clicks and key presses go the other way,
 * through the link to its field and data set.
 */
#include "controls/TNewDBImage.h"

#include "controls/EntryFormLook.h"
#include "controls/TfrmGridAux.h"
#include "controls/UnderLineLook.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>

TNewDBImage::TNewDBImage(QWidget *parent) : QLabel(parent)
{
    // A QLabel takes no focus by default, and key presses go to the focused widget.
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    m_link.SetControl(this);
    m_link.OnDataChange = [this](QObject *) { showField(); };
}

void TNewDBImage::showField()
{
    // Stays null without a field or when the bytes do not decode, so the previous record's picture
    // is cleared instead of left standing.
    QImage image;
    if (TField *field = m_link.Field())
        image.loadFromData(field->AsBytes());
    setPixmap(QPixmap::fromImage(image));
}

void TNewDBImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    TField *field = m_link.Field();
    if (DataField().isEmpty() || !field)
        return;
    qiv::ui::guarded(this, [&] {
        TfrmGridAux::ExecuteForControl(this, field, DataSource(), ReadOnly(), TfrmGridAux::Mode::Image);
    });
}

void TNewDBImage::keyPressEvent(QKeyEvent *event)
{
    QLabel::keyPressEvent(event);
    qiv::ui::guarded(this, [&] { qiv::controls::pageThroughRecords(m_link.DataSet(), event); });
}

void TNewDBImage::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    setToolTip(DataField());
}

void TNewDBImage::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    setToolTip(QString());
}

TNewAdvDBImage::TNewAdvDBImage(QWidget *parent) : TNewDBImage(parent)
{
    qiv::controls::setEntryFormReadOnlyLook(this);
    setAutoFillBackground(true);
    SetReadOnly(true);
}
