/*
 * Drives one media file from a bar of nine buttons. A click goes through ClickButton to the same
 * Play, Stop or Step methods that other code can call directly. Open creates a MediaPlayback and
 * takes its picture widget; Close drops both, and Open also calls it before starting afresh and
 * after a failure. The operations check m_open through requireOpen before they touch m_player.
 * Signals of the playback lead to placeVideo and mediaEnded. The button sets are bit masks, bit i
 * standing for the button of enum value i, and updateButtons redraws the bar from them.
 */
#include "platform/widgets/std/TMediaPlayer.h"

#include "platform/widgets/std/MediaPlayback.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QToolButton>

#include <algorithm>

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
    // Read by enum value, so the order has to follow TMPBtnType; kOperations depends on the same
    // order.
    static const QColor colors[TMediaPlayer::ButtonCount] = {Qt::darkGreen, Qt::darkYellow, Qt::darkYellow,
                                                             Qt::darkBlue,  Qt::darkBlue,   Qt::darkBlue,
                                                             Qt::darkBlue,  Qt::darkRed,    Qt::darkBlue};
    p.setBrush(colored ? colors[button] : QColor(Qt::black));
    // A fifth of the size stays clear on each side: at size 20, m is 4, r is 12 wide and a bar
    // 2.4.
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
        // i is captured by value because the loop is over by the time of a click. ClickButton may
        // throw, and Qt does not support exceptions leaving a slot, so the call goes through
        // guarded.
        connect(b, &QToolButton::clicked, this,
                [this, i] { qiv::ui::guarded(this, [&] { ClickButton(TMPBtnType(i)); }); });
        m_buttons[std::size_t(i)] = b;
    }
    resize(253, 30);
    // A hidden widget gets its resize event only when it is about to show, so the first layout is
    // done here, once m_buttons is filled.
    updateButtons();
}

// A picture window of its own is no child of the player.
TMediaPlayer::~TMediaPlayer()
{
    Close();
}

void TMediaPlayer::unsupported(const char *operation)
{
    throw EInvalidOperation(QStringLiteral("媒体播放器只能播放媒体文件，不能执行 %1").arg(QString::fromLatin1(operation)));
}

// Passing this check also means that m_player is not null: Open sets m_open only after creating
// the playback, and Close clears both. The operations therefore use m_player without testing it.
void TMediaPlayer::requireOpen(const char *operation) const
{
    if (!m_open)
        throw EInvalidOperation(
            QStringLiteral("媒体播放器还没有打开媒体文件，不能执行 %1").arg(QString::fromLatin1(operation)));
}

void TMediaPlayer::Open()
{
    const QString name = m_fileName.trimmed();
    if (name.isEmpty())
        throw EInvalidOperation(QStringLiteral("媒体播放器没有指定要打开的文件（FileName）"));
    // What the name stands for is asked of the file the playback opens: a FIFO or a device is
    // refused there with its reason.
    const QFileInfo file(name);
    if (!file.exists())
        throw EInvalidOperation(QStringLiteral("找不到媒体文件“%1”").arg(name));
    // The name is checked before this, so an empty or missing one raises while the current medium
    // stays open. From here on the old medium is gone, even if the new one fails.
    Close();
    m_player = qiv::widgets::createMediaPlayback(this, m_display);
    m_video = m_player->videoWidget();
    connect(m_player, &MediaPlayback::videoChanged, this, [this] { placeVideo(); });
    connect(m_player, &MediaPlayback::ended, this, [this] { qiv::ui::guarded(this, [this] { mediaEnded(); }); });
    const QString reason = m_player->open(file.absoluteFilePath());
    // A failure comes back as a non-empty reason. Close removes the new playback and its picture
    // widget before the throw, so the player is left closed.
    if (!reason.isEmpty()) {
        Close();
        throw EInvalidOperation(QStringLiteral("无法打开媒体文件“%1”：%2").arg(name, reason));
    }
    m_open = true;
    placeVideo();
}

void TMediaPlayer::Close()
{
    m_open = false;
    if (m_player) {
        m_player->release();
        // The playback lives on until the event loop deletes it; without its connections, late
        // signals no longer reach this player.
        m_player->disconnect(this);
        // Closing may come from OnNotify, inside a signal of the player itself.
        m_player->deleteLater();
        m_player = nullptr;
    }
    // m_video is a QPointer: it is already null if a parent destroyed the widget, and it turns
    // null after this delete, so a second Close does nothing.
    delete m_video;
}

// Pictures fill the Display control, or without one show in a window of their own.
void TMediaPlayer::placeVideo()
{
    if (!m_video || !m_player)
        return;
    if (!m_player->hasVideo()) {
        m_video->hide();
        return;
    }
    if (m_display) {
        m_video->setGeometry(m_displayRect.isEmpty() ? m_display->rect() : m_displayRect);
    } else {
        m_video->setWindowTitle(QFileInfo(m_fileName).fileName());
        m_video->resize(320, 240);
    }
    m_video->show();
}

void TMediaPlayer::SetDisplay(QWidget *value)
{
    if (m_display == value)
        return;
    m_display = value;
    if (m_video) {
        // setParent hides the widget, and a null value makes it a top-level window, so placeVideo
        // has to place and show it again.
        m_video->setParent(value);
        placeVideo();
    }
}

void TMediaPlayer::mediaEnded()
{
    if (OnNotify)
        OnNotify(this);
}

qint64 TMediaPlayer::PositionMs() const { return m_player ? m_player->position() : 0; }

qint64 TMediaPlayer::LengthMs() const { return m_player ? m_player->duration() : 0; }

bool TMediaPlayer::IsPlaying() const
{
    return m_player && m_player->isPlaying();
}

bool TMediaPlayer::IsPaused() const { return m_player && m_player->isPaused(); }

bool TMediaPlayer::HasVideo() const { return m_open && m_player && m_player->hasVideo(); }

void TMediaPlayer::SetPositionMs(qint64 ms)
{
    requireOpen("POSITION");
    // Values outside the medium are pulled in: with a duration of 5000, 9000 becomes 5000 and -20
    // becomes 0.
    m_player->setPosition(std::clamp<qint64>(ms, 0, m_player->duration()));
}

QRect TMediaPlayer::DisplayRect() const
{
    if (!m_displayRect.isEmpty() || !m_display)
        return m_displayRect;
    return m_display->rect();
}

void TMediaPlayer::SetDisplayRect(const QRect &rect)
{
    m_displayRect = rect;
    placeVideo();
}

void TMediaPlayer::Play()
{
    requireOpen("PLAY");
    // The duration counts only when above 0. Otherwise a length of 0 would make position 0 the
    // end, and with AutoRewind off Play would only call OnNotify.
    const bool atEnd = m_player->atEnd()
                       || (m_player->duration() > 0 && m_player->position() >= m_player->duration());
    if (atEnd) {
        if (!m_autoRewind) {
            // Nothing is left to play: playing is over at once.
            mediaEnded();
            return;
        }
        m_player->setPosition(0);
    }
    m_player->play();
}

void TMediaPlayer::Stop()
{
    requireOpen("STOP");
    if (IsPlaying())
        m_player->pause();
}

void TMediaPlayer::Pause()
{
    requireOpen("PAUSE");
    if (IsPlaying())
        m_player->pause();
    else if (m_player->isPaused())
        m_player->play();
}

void TMediaPlayer::PauseOnly()
{
    requireOpen("PAUSEONLY");
    if (IsPlaying())
        m_player->pause();
}

void TMediaPlayer::Resume()
{
    requireOpen("RESUME");
    if (m_player->isPaused())
        m_player->play();
}

void TMediaPlayer::Rewind()
{
    requireOpen("REWIND");
    m_player->setPosition(0);
}

void TMediaPlayer::Previous()
{
    requireOpen("PREVIOUS");
    m_player->setPosition(0);
}

void TMediaPlayer::Next()
{
    requireOpen("NEXT");
    m_player->setPosition(m_player->duration());
}

// A frame of a picture (at its frame rate, 25 a second when the medium does not say), a second
// of sound.
qint64 TMediaPlayer::stepMs() const
{
    if (!m_player->hasVideo())
        return 1000;
    const double rate = m_player->frameRate();
    // The fraction is cut off: 25 frames a second give 40 ms, 30 give 33. The lower bound of 1
    // keeps rates above 1000 from giving a step of 0.
    return rate > 0 ? std::max<qint64>(1, qint64(1000.0 / rate)) : 40;
}

void TMediaPlayer::Step()
{
    requireOpen("STEP");
    m_player->setPosition(std::min(m_player->duration(), m_player->position() + stepMs() * m_frames));
}

void TMediaPlayer::Back()
{
    requireOpen("BACK");
    m_player->setPosition(std::max<qint64>(0, m_player->position() - stepMs() * m_frames));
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

// OnClick can clear doDefault through its reference. An operation that throws leaves at once, so
// OnPostClick follows a finished or suppressed operation but not a failed one; a record or eject
// click reaches it only when suppressed.
void TMediaPlayer::ClickButton(TMPBtnType Button)
{
    bool doDefault = true;
    if (OnClick)
        OnClick(this, Button, doDefault);
    if (doDefault) {
        switch (Button) {
        case btPlay: Play(); break;
        case btPause: Pause(); break;
        case btStop: Stop(); break;
        case btNext: Next(); break;
        case btPrev: Previous(); break;
        case btStep: Step(); break;
        case btBack: Back(); break;
        case btRecord:
        case btEject: unsupported(kOperations[Button]);
        }
    }
    if (OnPostClick)
        OnPostClick(this, Button);
}

void TMediaPlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateButtons();
}

// The file opens when the player first shows on its form.
void TMediaPlayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_autoOpen && !m_autoOpened && !m_open && !m_fileName.trimmed().isEmpty()) {
        // Set before opening, so a file that fails is not tried again at each later show, nor is
        // one reopened after an explicit Close.
        m_autoOpened = true;
        qiv::ui::guarded(this, [this] { Open(); });
    }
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
    // Three fifths of the smaller of the bar's height and a button's width: at 253 by 30 with nine
    // buttons, 253 / 9 is 28 and the side 16. With no visible button the minimum of 8 still gives
    // glyph a pixmap it can draw on.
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
        // Each edge is taken from the full width, so rounding does not pile up: for nine buttons
        // in 253 the edges are 28, 56, 84 and so on, and the last is exactly 253. visible cannot
        // be 0 here, since a shown button was counted above.
        const int right = width() * placed / visible;
        b->setGeometry(x, 0, right - x, height());
        x = right;
    }
}
