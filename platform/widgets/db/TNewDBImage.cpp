/*
 * Keeps a field and a TPicture in step, in both directions. A data change reaches showField, which
 * decodes the field's bytes into m_picture; a change of the picture reaches pictureChanged, which
 * starts editing and marks the link modified, and OnUpdateData then writes the PNG. m_showing and
 * m_starting stop one direction from setting off the other. m_loaded tells whether the picture
 * stands for the field's content or the label is shown instead, and refreshShown does nothing
 * without it.
 */
#include "platform/widgets/db/TNewDBImage.h"

#include "platform/widgets/db/EntryFormLook.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/widgets/std/UnderLineLook.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

TNewDBImage::TNewDBImage(QWidget *parent) : QLabel(parent), m_picture(new TPicture(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    m_link.SetControl(this);
    m_link.OnDataChange = [this](QObject *) { showField(); };
    m_link.OnUpdateData = [this](QObject *) {
        TField *field = m_link.Field();
        // A picture that was not loaded is empty, and writing it back would clear a field nobody
        // changed.
        if (!field || !m_loaded)
            return;
        const QImage image = m_picture->Graphic() ? m_picture->Graphic()->toImage() : QImage();
        if (image.isNull()) {
            field->Clear();
            return;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        field->SetValue(bytes);
    };
    m_picture->OnChange = [this](QObject *) { pictureChanged(); };
}

void TNewDBImage::showField()
{
    // Starting to edit the record shows nothing new, and must not drop the picture just changed.
    if (m_starting)
        return;
    // Filling m_picture below counts as showing, not as a user's change; without this flag
    // pictureChanged would put the record into edit mode just for displaying it.
    const QScopedValueRollback showing(m_showing, true);
    TField *field = m_link.Field();
    // Without a field there is nothing to wait for, so the empty control counts as loaded.
    m_loaded = m_autoDisplay || !field;
    if (!m_loaded) {
        m_picture->Assign(nullptr);
        // paintEvent draws this image over the label, so a leftover one would cover the text.
        m_stretched = QImage();
        setPixmap(QPixmap());
        setText(QLatin1Char('(') + field->DisplayLabel() + QLatin1Char(')'));
        return;
    }
    QImage image;
    if (field)
        image.loadFromData(field->AsBytes());
    // Empty bytes and bytes that do not decode both show as no picture; the field itself is left
    // as it is.
    if (image.isNull()) {
        m_picture->Assign(nullptr);
    } else {
        const TBitmap bitmap(image);
        m_picture->SetGraphic(&bitmap);
    }
    refreshShown();
}

void TNewDBImage::LoadPicture()
{
    if (m_loaded)
        return;
    // Switched on for this one call so that showField decodes. The picture then stays until the
    // next data change, which brings the label back.
    m_autoDisplay = true;
    showField();
    m_autoDisplay = false;
}

void TNewDBImage::SetAutoDisplay(bool value)
{
    if (value == m_autoDisplay)
        return;
    m_autoDisplay = value;
    // Switching off leaves the present picture standing until the field is next shown.
    if (value)
        showField();
}

void TNewDBImage::SetStretch(bool value)
{
    m_stretch = value;
    refreshShown();
}

void TNewDBImage::SetCenter(bool value)
{
    m_center = value;
    setAlignment(value ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

void TNewDBImage::SetQuickDraw(bool value)
{
    m_quickDraw = value;
    refreshShown();
}

void TNewDBImage::SetBorderStyle(TFormBorderStyle value)
{
    m_borderStyle = value;
    setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    refreshShown();
}

void TNewDBImage::SetPicture(const QObject *value) { m_picture->Assign(value); }

// A change of the picture that the record cannot take is undone by showing the field again.
void TNewDBImage::pictureChanged()
{
    if (m_showing)
        return;
    if (m_link.Field()) {
        bool editing = false;
        if (m_link.CanModify()) {
            const QScopedValueRollback starting(m_starting, true);
            editing = m_link.Edit();
        }
        if (!editing) {
            // The picture shown before comes back, loaded as it was.
            const bool autoDisplay = m_autoDisplay;
            // With AutoDisplay off and a picture loaded this gives true, so showField decodes the
            // field again; with none loaded it stays false and the label returns.
            m_autoDisplay = m_autoDisplay || m_loaded;
            showField();
            m_autoDisplay = autoDisplay;
            return;
        }
        // A picture pasted over the label counts as loaded from here on; otherwise OnUpdateData
        // would skip it and refreshShown would not show it.
        m_loaded = true;
        m_link.Modified();
    }
    refreshShown();
}

void TNewDBImage::refreshShown()
{
    if (!m_loaded)
        return;
    const QImage image = m_picture->Graphic() ? m_picture->Graphic()->toImage() : QImage();
    // Only one of the two holds the picture: stretched, paintEvent draws this image and the pixmap
    // is empty; otherwise this is null and QLabel draws the pixmap.
    m_stretched = m_stretch ? image : QImage();
    // Stretched, the picture is scaled into the part of the control that is painted: a scaled
    // copy of it for a control twenty thousand pixels square took more than a gigabyte.
    setPixmap(image.isNull() || m_stretch ? QPixmap() : QPixmap::fromImage(image));
    update();
}

void TNewDBImage::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_stretched.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_quickDraw);
    // Width and height scale separately, so a 100 by 50 picture in a 200 by 200 area is drawn
    // twice as wide and four times as high.
    painter.drawImage(QRectF(contentsRect()), m_stretched);
}

void TNewDBImage::CopyToClipboard() const
{
    const QImage image = m_picture->Graphic() ? m_picture->Graphic()->toImage() : QImage();
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

void TNewDBImage::CutToClipboard()
{
    CopyToClipboard();
    // Emptying the picture goes through pictureChanged, so on a record that cannot be edited the
    // picture comes back, though the copy is already made.
    m_picture->Assign(nullptr);
}

void TNewDBImage::PasteFromClipboard()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return;
    const TBitmap bitmap(image);
    m_picture->SetGraphic(&bitmap);
}

void TNewDBImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    TField *field = m_link.Field();
    if (DataField().isEmpty() || !field)
        return;
    // While the label shows, a double-click only loads the picture; it takes another to open the
    // viewer.
    if (!m_loaded)
        return LoadPicture();
    qiv::ui::guarded(this, [&] {
        TfrmGridAux::ExecuteForControl(this, field, DataSource(), ReadOnly(), TfrmGridAux::Mode::Image);
    });
}

void TNewDBImage::keyPressEvent(QKeyEvent *event)
{
    // Enter is used up only while there is a picture to load; afterwards it goes the normal way.
    if (!m_loaded && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        LoadPicture();
        return;
    }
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
