/*
 * Sets the control's initial size and turns a named operation into an EInvalidOperation with a
 * message.
 */
#include "controls/TMediaPlayer.h"

#include "controls/EInvalidOperation.h"

TMediaPlayer::TMediaPlayer(QWidget *parent) : QWidget(parent) { resize(253, 30); }

void TMediaPlayer::noDevice(const char *operation)
{
    throw EInvalidOperation(
        QStringLiteral("本系统没有安装多媒体组件，媒体播放器不能执行 %1").arg(QString::fromLatin1(operation)));
}
