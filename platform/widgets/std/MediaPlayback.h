#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QWidget;

// What plays the media player's file: Qt Multimedia (sound through the default audio output,
// pictures in a video widget), in a library of its own that the player loads when it first opens a
// file, so that a start that plays nothing maps neither Qt Multimedia nor the sound system's
// libraries. The start-up names the library's file (setMediaPlaybackModule).
class MediaPlayback : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Sets the file and waits until it is loaded: empty when it plays, else why not.
    virtual QString open(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and lets go of the video widget, before the playback is deleted.
    virtual void release() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;
    // Playing reached the end of the medium.
    virtual bool atEnd() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual bool hasVideo() const = 0;
    // Frames a second as the medium says, 0 when it does not.
    virtual double frameRate() const = 0;
    // The widget that shows the pictures (made hidden, under the parent given at creation).
    virtual QWidget *videoWidget() const = 0;

signals:
    void videoChanged();
    void ended();
};

namespace qiv::widgets {

// A playback from the library, its video widget under videoParent; a library that cannot be loaded
// raises EInvalidOperation with a Chinese message that names its file and the reason.
MediaPlayback *createMediaPlayback(QObject *parent, QWidget *videoParent);

// The file name of the library, which the build puts beside the program.
inline constexpr char MediaPlaybackModuleName[] = "libqiv_mediaplayback.so";
// The function of the library that makes a playback (extern "C").
inline constexpr char MediaPlaybackEntry[] = "qivCreateMediaPlayback";
using MediaPlaybackFunction = MediaPlayback *(*)(QObject *parent, QWidget *videoParent);

// Where the library is; the start-up names the file beside the program.
void setMediaPlaybackModule(const QString &path);
// Whether the library has been loaded into this process.
bool mediaPlaybackLoaded();

} // namespace qiv::widgets
