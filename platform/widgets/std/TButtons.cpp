/*
 * Gives Qt's push and tool buttons a strip bitmap as picture, a kind with its caption and modal
 * result, and group behaviour. The bitmap can change without telling the button, so its picture is
 * compared and refreshed right before each paint. A click on a grouped speed button goes through
 * SetDown, which keeps the down state and lets the rest of the group up.
 */
#include "platform/widgets/std/TButtons.h"

#include "platform/ui/DialogMessageService.h"
#include "platform/ui/MessageService.h"

#include "platform/widgets/std/ButtonGroup.h"
#include "platform/widgets/vcl/TBitmap.h"

#include <QtCore/QEvent>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

namespace qiv::controls {

ButtonGlyph::ButtonGlyph(QAbstractButton *button) : m_button(button), m_bitmap(new TBitmap(button)) {}

namespace {
class GlyphPaintHook : public QObject
{
public:
    // The button owns the hook, but the glyph is a bare pointer and must last as long as the
    // button can paint.
    GlyphPaintHook(QAbstractButton *button, ButtonGlyph *glyph) : QObject(button), m_glyph(glyph) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_glyph->sync();
        return QObject::eventFilter(watched, event);
    }

private:
    ButtonGlyph *m_glyph;
};
} // namespace

void ButtonGlyph::followPaints() { m_button->installEventFilter(new GlyphPaintHook(m_button, this)); }

void ButtonGlyph::sync()
{
    const QImage &image = m_bitmap->image();
    // The key mixes the image's identity with the strip count, so a new NumGlyphs alone also
    // refreshes; 0 stands for no picture. Without it every paint would set the icon, which asks
    // for another paint.
    const qint64 key = image.isNull() ? 0 : image.cacheKey() ^ (qint64(numGlyphs) << 56);
    if (key == m_shown)
        return;
    m_shown = key;
    if (image.isNull()) {
        m_button->setIcon(QIcon());
        return;
    }
    // A 32 by 16 bitmap with two glyphs shows its left 16 by 16 pixels.
    const int width = std::max(1, image.width() / std::max(1, numGlyphs));
    const QImage first = image.copy(0, 0, width, image.height());
    m_button->setIcon(QIcon(QPixmap::fromImage(first)));
    m_button->setIconSize(first.size());
}

} // namespace qiv::controls

// TBitBtn

TBitBtn::TBitBtn(QWidget *parent) : QPushButton(parent)
{
    resize(75, 25);
}

namespace {

// The modal result of each kind, in the order of TBitBtnKind (0: none).
int kindResult(TBitBtn::TBitBtnKind kind)
{
    using namespace qiv::ui;
    // Indexed by the enum value, so a new kind needs its entry at the same place.
    static const int results[] = {0, IDOK, IDCANCEL, 0, IDYES, IDNO, 0, IDABORT, IDRETRY, IDIGNORE, IDALL};
    return results[kind];
}

QString kindCaption(TBitBtn::TBitBtnKind kind)
{
    switch (kind) {
    case TBitBtn::bkCustom: return {};
    case TBitBtn::bkHelp: return QStringLiteral("帮助");
    case TBitBtn::bkClose: return QStringLiteral("关闭");
    default: return qiv::ui::DialogMessageService::buttonText(kindResult(kind));
    }
}

} // namespace

void TBitBtn::SetKind(TBitBtnKind value)
{
    if (value == m_kind)
        return;
    const TBitBtnKind previous = m_kind;
    m_kind = value;
    // Turning custom keeps the caption, modal result, default and cancel settings of the kind
    // before.
    if (value == bkCustom)
        return;
    // A caption of the user's own (a loaded form's "保存") stays; an empty one, the name or the
    // previous kind's caption gives way to the kind's.
    if (text().isEmpty() || text() == objectName() || text() == kindCaption(previous))
        setText(kindCaption(value));
    m_modalResult = kindResult(value);
    setDefault(value == bkOK || value == bkYes);
    m_cancel = value == bkCancel || value == bkNo;
}

void TBitBtn::SetLayout(int value)
{
    m_glyph.layout = value;
    // A push button shows its picture beside the caption: right of it by turning the row round.
    setLayoutDirection(value == 1 ? Qt::RightToLeft : Qt::LeftToRight);
}

void TBitBtn::SetNumGlyphs(int value)
{
    m_glyph.numGlyphs = std::clamp(value, 1, 4);
    update();
}

void TBitBtn::paintEvent(QPaintEvent *event)
{
    m_glyph.sync();
    QPushButton::paintEvent(event);
}

// TSpeedButton

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    resize(23, 22);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Qt's own toggling is off through the empty nextCheckState, so the group state changes
        // here: a down button goes up only with AllowAllUp.
        if (m_groupIndex != 0)
            SetDown(m_allowAllUp ? !m_down : true);
        afterClick();
    });
}

void TSpeedButton::SetLayout(int value)
{
    m_glyph.layout = value;
    setToolButtonStyle(value >= 2 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    setLayoutDirection(value == 1 ? Qt::RightToLeft : Qt::LeftToRight);
}

void TSpeedButton::SetNumGlyphs(int value)
{
    m_glyph.numGlyphs = std::clamp(value, 1, 4);
    update();
}

void TSpeedButton::paintEvent(QPaintEvent *event)
{
    m_glyph.sync();
    QToolButton::paintEvent(event);
}

void TSpeedButton::SetDown(bool value)
{
    // Outside a group a button never stays down.
    if (m_groupIndex == 0)
        value = false;
    m_down = value;
    setDown(value);
    if (value)
        qiv::controls::letGroupUp(this);
}

void TSpeedButton::Click()
{
    click();
}

