#include "shell/TfmSplash.h"

#include <QtGui/QPainter>

TfmSplash::TfmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TfmSplash::SetClientHeight(int height)
{
    resize(width(), height);
}

void TfmSplash::SetClientWidth(int width)
{
    resize(width, height());
}

void TfmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    QFont f = font();
    f.setPointSize(f.pointSize() * 2);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Qiv信息平台"));
}
