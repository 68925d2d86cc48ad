#include "mediaplayback/QtMediaPlayback.h"

#include "platform/text/RegularFile.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QMediaMetaData>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimediaWidgets/QVideoWidget>

#include <unistd.h>

QtMediaPlayback::QtMediaPlayback(QObject *parent, QWidget *videoParent) : MediaPlayback(parent)
{
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(m_player);
    m_player->setAudioOutput(m_audio);
    m_video = new QVideoWidget(videoParent);
    m_video->hide();
    m_player->setVideoOutput(m_video);
    connect(m_player, &QMediaPlayer::hasVideoChanged, this, &MediaPlayback::videoChanged);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit ended();
    });
}

QtMediaPlayback::~QtMediaPlayback()
{
    closeMedium();
}

void QtMediaPlayback::closeMedium()
{
    if (m_medium < 0)
        return;
    m_player->setSource(QUrl());
    ::close(m_medium);
    m_medium = -1;
}

QString QtMediaPlayback::open(const QString &path)
{
    // The medium is the file opened here and asked what it is: a FIFO, a device or a folder named
    // as a medium is refused, never waited on nor read without end. The player reads the very file
    // opened, through its descriptor, which stays open as long as the player has the medium (it
    // opens it again when it plays once more after stopping): a name that meanwhile stands for
    // another file gives it nothing else.
    qiv::text::RegularFile file(path);
    if (!file.isOpen())
        return file.errorString();
    closeMedium();
    m_medium = file.release();
    m_player->setSource(QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(m_medium)));
    // Loading runs in the background; the file is open once the medium is known to play.
    if (m_player->mediaStatus() == QMediaPlayer::LoadingMedia && m_player->error() == QMediaPlayer::NoError) {
        QEventLoop loading;
        QTimer::singleShot(15000, &loading, &QEventLoop::quit);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, &loading, [&loading](QMediaPlayer::MediaStatus status) {
            if (status != QMediaPlayer::LoadingMedia)
                loading.quit();
        });
        connect(m_player, &QMediaPlayer::errorOccurred, &loading, &QEventLoop::quit);
        qiv::ui::refuseEventLoop(QStringLiteral("等待"));
        loading.exec();
    }
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    if (m_player->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia
        || status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia)
        return m_player->errorString().isEmpty() ? QStringLiteral("不是可以播放的媒体文件") : m_player->errorString();
    return {};
}

void QtMediaPlayback::play() { m_player->play(); }

void QtMediaPlayback::pause() { m_player->pause(); }

void QtMediaPlayback::release()
{
    m_player->stop();
    m_player->setVideoOutput(nullptr);
    delete m_video;
    closeMedium();
}

bool QtMediaPlayback::isPlaying() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }

bool QtMediaPlayback::isPaused() const { return m_player->playbackState() == QMediaPlayer::PausedState; }

bool QtMediaPlayback::atEnd() const { return m_player->mediaStatus() == QMediaPlayer::EndOfMedia; }

qint64 QtMediaPlayback::position() const { return m_player->position(); }

qint64 QtMediaPlayback::duration() const { return m_player->duration(); }

void QtMediaPlayback::setPosition(qint64 ms) { m_player->setPosition(ms); }

bool QtMediaPlayback::hasVideo() const { return m_player->hasVideo(); }

double QtMediaPlayback::frameRate() const
{
    return m_player->metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
}

QWidget *QtMediaPlayback::videoWidget() const { return m_video; }

MediaPlayback *qivCreateMediaPlayback(QObject *parent, QWidget *videoParent)
{
    return new QtMediaPlayback(parent, videoParent);
}
