/*
 * Paints small rounded tiles with one white character on a coloured ground and hands them out as
 * icons for node types and rights states. Each icon table is a function-local static filled on the
 * first call, so the GUI application must exist by then, and a later font change does not resize
 * the tiles.
 */
#include "users/UserImages.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

namespace qiv::users {

namespace {

QIcon tile(const QString &glyph, const QColor &colour)
{
    const QFont font = QGuiApplication::font();
    const int side = QFontMetrics(font).height();
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), 3, 3);
    QFont small = font;
    // A side of 20 gives a 15 pixel character; below a side of 11 the floor of 8 applies.
    small.setPixelSize(qMax(8, side * 3 / 4));
    p.setFont(small);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    p.end();
    return QIcon(pixmap);
}

} // namespace

QIcon userTypeIcon(int type)
{
    static const QIcon icons[] = {
        tile(QStringLiteral("域"), QColor(0x2e, 0x6d, 0xb4)),
        tile(QStringLiteral("组"), QColor(0x3a, 0x8f, 0x4b)),
        tile(QStringLiteral("职"), QColor(0xb0, 0x6b, 0x1c)),
        tile(QStringLiteral("人"), QColor(0x6a, 0x4c, 0x9c)),
    };
    // A type outside 0 to 3 gets the person tile, the same fallback as in userNodeWhat.
    return type >= 0 && type < 4 ? icons[type] : icons[3];
}

QIcon rightsStateIcon(int state)
{
    static const QIcon icons[] = {
        tile(QStringLiteral("禁"), QColor(0xc0, 0x39, 0x2b)),
        tile(QStringLiteral("全"), QColor(0x27, 0xae, 0x60)),
        tile(QStringLiteral("阅"), QColor(0xd4, 0x8a, 0x00)),
    };
    return state >= 0 && state < 3 ? icons[state] : icons[1];
}

} // namespace qiv::users
