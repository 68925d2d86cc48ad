#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionToolButton>

TSpeedButtonGlyph::TSpeedButtonGlyph(QObject *parent) : QObject(parent) {}

QByteArray TSpeedButtonGlyph::Data() const
{
    return TBitmap::dataOf(m_image);
}

void TSpeedButtonGlyph::SetData(const QByteArray &data)
{
    setImage(TBitmap::imageOfData(data));
}

void TSpeedButtonGlyph::setImage(const QImage &image)
{
    m_image = image;
    emit changed();
}

void TSpeedButtonGlyph::Assign(const QObject *Source)
{
    if (const auto *glyph = qobject_cast<const TSpeedButtonGlyph *>(Source))
        setImage(glyph->image());
    else if (const auto *graphic = qobject_cast<const TGraphic *>(Source))
        setImage(graphic->toImage());
    else if (!Source)
        setImage(QImage());
    else
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a TSpeedButtonGlyph")
                                .arg(QString::fromLatin1(Source->metaObject()->className())));
}

bool TSpeedButtonGlyph::LoadFromFile(const QString &fileName)
{
    QImage image;
    if (!image.load(fileName))
        return false;
    setImage(image);
    return true;
}

TSeSkinSpeedButton::TSeSkinSpeedButton(QWidget *parent) : QToolButton(parent)
{
    m_glyph = new TSpeedButtonGlyph(this);
    connect(m_glyph, &TSpeedButtonGlyph::changed, this, &TSeSkinSpeedButton::showGlyph);
    setFocusPolicy(Qt::NoFocus);
    SetLayout(blGlyphLeft);
}

void TSeSkinSpeedButton::SetLayout(TButtonLayout value)
{
    m_layout = value;
    const bool beside = value == blGlyphLeft || value == blGlyphRight;
    setToolButtonStyle(beside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    setLayoutDirection(value == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TSeSkinSpeedButton::showGlyph()
{
    const QImage image = m_glyph->image();
    setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    if (!image.isNull())
        setIconSize(image.size().boundedTo(QSize(32, 32)));
}

void TSeSkinSpeedButton::SetShowChevron(bool value)
{
    setPopupMode(value ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    updateGeometry();
    update();
}

QRect TSeSkinSpeedButton::chevronRect() const
{
    if (!ShowChevron())
        return QRect();
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

int TSeSkinSpeedButton::ChevronWidth() const { return chevronRect().width(); }

void TSeSkinSpeedButton::ChevronClick()
{
    if (OnChevronClick)
        qiv::ui::guarded(this, [&] { OnChevronClick(this); });
    if (auto *menu = qobject_cast<TPopupMenu *>(m_chevronMenu.data())) {
        const QPoint at = mapToGlobal(m_menuPosition == kcpBottom ? QPoint(0, height()) : QPoint(width(), 0));
        menu->Popup(at.x(), at.y());
    }
}

void TSeSkinSpeedButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && chevronRect().contains(event->position().toPoint())) {
        event->accept();
        ChevronClick();
        return;
    }
    QToolButton::mousePressEvent(event);
}
