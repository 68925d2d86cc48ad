#pragma once

#include "platform/widgets/std/MediaPlayback.h"

#include <QtCore/QPointer>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

// The library's playback: a QMediaPlayer with the default audio output and a video widget, playing
// the plain file it opened.
class QtMediaPlayback : public MediaPlayback
{
    Q_OBJECT

public:
    QtMediaPlayback(QObject *parent, QWidget *videoParent);
    ~QtMediaPlayback() override;

    QString open(const QString &path) override;
    void play() override;
    void pause() override;
    void release() override;
    bool isPlaying() const override;
    bool isPaused() const override;
    bool atEnd() const override;
    qint64 position() const override;
    qint64 duration() const override;
    void setPosition(qint64 ms) override;
    bool hasVideo() const override;
    double frameRate() const override;
    QWidget *videoWidget() const override;

private:
    // Lets go of the medium and closes its file.
    void closeMedium();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QPointer<QVideoWidget> m_video;
    int m_medium = -1; // the descriptor of the medium's file
};

// The library's entry (qiv::widgets::MediaPlaybackEntry), found by name when it is loaded.
extern "C" Q_DECL_EXPORT MediaPlayback *qivCreateMediaPlayback(QObject *parent, QWidget *videoParent);
