#include "platform/widgets/std/TMediaPlayer.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QToolButton>

namespace {

// The operation of each button, under the name scripts call it by.
constexpr const char *kOperations[TMediaPlayer::ButtonCount] = {"PLAY", "PAUSE", "STOP", "NEXT", "PREVIOUS",
                                                                "STEP", "BACK", "STARTRECORDING", "EJECT"};

// The button's picture, drawn at the size given: coloured buttons in the colours of a tape
// recorder's keys, the others in black.
QIcon glyph(TMediaPlayer::TMPBtnType button, bool colored, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    static const QColor colors[TMediaPlayer::ButtonCount] = {Qt::darkGreen, Qt::darkYellow, Qt::darkYellow,
                                                             Qt::darkBlue,  Qt::darkBlue,   Qt::darkBlue,
                                                             Qt::darkBlue,  Qt::darkRed,    Qt::darkBlue};
    p.setBrush(colored ? colors[button] : QColor(Qt::black));
    const qreal m = size * 0.2;
    const QRectF r(m, m, size - 2 * m, size - 2 * m);
    auto triangle = [&](qreal left, qreal right, bool pointsRight) {
        QPainterPath path;
        const qreal tip = pointsRight ? right : left;
        const qreal base = pointsRight ? left : right;
        path.moveTo(base, r.top());
        path.lineTo(tip, r.center().y());
        path.lineTo(base, r.bottom());
        path.closeSubpath();
        p.drawPath(path);
    };
    const qreal bar = r.width() / 5;
    switch (button) {
    case TMediaPlayer::btPlay: triangle(r.left(), r.right(), true); break;
    case TMediaPlayer::btPause:
        p.drawRect(QRectF(r.left() + bar, r.top(), bar, r.height()));
        p.drawRect(QRectF(r.right() - 2 * bar, r.top(), bar, r.height()));
        break;
    case TMediaPlayer::btStop: p.drawRect(r); break;
    case TMediaPlayer::btNext:
        triangle(r.left(), r.right() - bar, true);
        p.drawRect(QRectF(r.right() - bar, r.top(), bar, r.height()));
        break;
    case TMediaPlayer::btPrev:
        p.drawRect(QRectF(r.left(), r.top(), bar, r.height()));
        triangle(r.left() + bar, r.right(), false);
        break;
    case TMediaPlayer::btStep:
        triangle(r.left(), r.center().x(), true);
        triangle(r.center().x(), r.right(), true);
        break;
    case TMediaPlayer::btBack:
        triangle(r.left(), r.center().x(), false);
        triangle(r.center().x(), r.right(), false);
        break;
    case TMediaPlayer::btRecord: p.drawEllipse(r); break;
    case TMediaPlayer::btEject: {
        QPainterPath path;
        path.moveTo(r.left(), r.center().y());
        path.lineTo(r.center().x(), r.top());
        path.lineTo(r.right(), r.center().y());
        path.closeSubpath();
        p.drawPath(path);
        p.drawRect(QRectF(r.left(), r.bottom() - bar, r.width(), bar));
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

TMediaPlayer::TMediaPlayer(QWidget *parent) : QWidget(parent)
{
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setObjectName(QString::fromLatin1(kOperations[i]).toLower());
        connect(b, &QToolButton::clicked, this,
                [this, i] { qiv::ui::guarded(this, [&] { ClickButton(TMPBtnType(i)); }); });
        m_buttons[std::size_t(i)] = b;
    }
    resize(253, 30);
    updateButtons();
}

void TMediaPlayer::noDevice(const char *operation)
{
    throw EInvalidOperation(
        QStringLiteral("本系统没有安装多媒体组件，媒体播放器不能执行 %1").arg(QString::fromLatin1(operation)));
}

void TMediaPlayer::SetColoredButtons(int value)
{
    m_coloredButtons = value;
    updateButtons();
}

void TMediaPlayer::SetEnabledButtons(int value)
{
    m_enabledButtons = value;
    updateButtons();
}

void TMediaPlayer::SetVisibleButtons(int value)
{
    m_visibleButtons = value;
    updateButtons();
}

void TMediaPlayer::ClickButton(TMPBtnType Button)
{
    bool doDefault = true;
    if (OnClick)
        OnClick(this, Button, doDefault);
    if (doDefault)
        noDevice(kOperations[Button]);
    if (OnPostClick)
        OnPostClick(this, Button);
}

void TMediaPlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateButtons();
}

void TMediaPlayer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateButtons();
}

// The visible buttons share the width, in their order.
void TMediaPlayer::updateButtons()
{
    int visible = 0;
    for (int i = 0; i < ButtonCount; ++i)
        visible += (m_visibleButtons >> i) & 1;
    int x = 0;
    int placed = 0;
    const int side = std::max(8, std::min(height(), visible > 0 ? width() / visible : 0) * 3 / 5);
    for (int i = 0; i < ButtonCount; ++i) {
        QToolButton *b = m_buttons[std::size_t(i)];
        const bool shown = (m_visibleButtons >> i) & 1;
        b->setVisible(shown);
        b->setEnabled(((m_enabledButtons >> i) & 1) != 0);
        b->setIcon(glyph(TMPBtnType(i), ((m_coloredButtons >> i) & 1) != 0, side));
        b->setIconSize(QSize(side, side));
        if (!shown)
            continue;
        ++placed;
        const int right = width() * placed / visible;
        b->setGeometry(x, 0, right - x, height());
        x = right;
    }
}
