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
    // Twice the program's font, whichever unit that font is given in (the program's is in pixels).
    QFont f = font();
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 2);
    else
        f.setPointSizeF(f.pointSizeF() * 2);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Qiv信息平台"));
}
