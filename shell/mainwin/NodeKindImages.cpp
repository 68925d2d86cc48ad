#include "shell/mainwin/NodeKindImages.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include <array>

namespace qiv::shell {

namespace {

struct KindLook
{
    QChar glyph; // drawn on the tile; the folder has none and is drawn as a folder
    QColor colour;
};

// One row per node kind, 0 to 10.
const std::array<KindLook, 11> kLooks{{
    {QChar(), QColor(0xE8, 0xB8, 0x3A)},
    {QChar(0x5F55), QColor(0x2E, 0x7D, 0x32)}, // 录
    {QChar(0x67E5), QColor(0x15, 0x65, 0xC0)}, // 查
    {QChar(0x62A5), QColor(0x6A, 0x1B, 0x9A)}, // 报
    {QChar(0x56FE), QColor(0xC6, 0x28, 0x28)}, // 图
    {QChar(0x5916), QColor(0x54, 0x6E, 0x7A)}, // 外
    {QChar(0x7F51), QColor(0x00, 0x83, 0x8F)}, // 网
    {QChar(0x5BFC), QColor(0xEF, 0x6C, 0x00)}, // 导
    {QChar(0x5B9A), QColor(0x5D, 0x40, 0x37)}, // 定
    {QChar(0x90AE), QColor(0xAD, 0x14, 0x57)}, // 邮
    {QChar(0x8BE2), QColor(0x28, 0x35, 0x93)}, // 询
}};

QPixmap drawKind(int kind, int size, const QFont &font)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const KindLook &look = kLooks.at(std::size_t(kind));
    const qreal unit = size / 16.0;
    if (look.glyph.isNull()) {
        // A folder: a tab on the left and the body below it.
        QPainterPath folder;
        folder.moveTo(1 * unit, 3 * unit);
        folder.lineTo(6 * unit, 3 * unit);
        folder.lineTo(7.5 * unit, 4.5 * unit);
        folder.lineTo(15 * unit, 4.5 * unit);
        folder.lineTo(15 * unit, 14 * unit);
        folder.lineTo(1 * unit, 14 * unit);
        folder.closeSubpath();
        painter.setPen(QPen(look.colour.darker(140), qMax(1.0, unit * 0.8)));
        painter.setBrush(look.colour);
        painter.drawPath(folder);
        painter.setPen(QPen(look.colour.lighter(130), qMax(1.0, unit * 0.8)));
        painter.drawLine(QPointF(2 * unit, 6.5 * unit), QPointF(14 * unit, 6.5 * unit));
        return picture;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.colour);
    painter.drawRoundedRect(QRectF(0.5 * unit, 0.5 * unit, 15 * unit, 15 * unit), 3 * unit, 3 * unit);
    // The character fills most of the tile whatever the font's own size.
    QFont glyphFont = font;
    glyphFont.setPixelSize(qMax(6, int(size * 0.72)));
    glyphFont.setBold(true);
    painter.setFont(glyphFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(look.glyph));
    return picture;
}

QIcon kindIcon(int kind, const QFont &font)
{
    QIcon icon;
    icon.addPixmap(drawKind(kind, smallImageSize(font), font));
    icon.addPixmap(drawKind(kind, largeImageSize(font), font));
    return icon;
}

} // namespace

int smallImageSize(const QFont &font)
{
    // A character's height, so a picture sits in a line of text.
    return qMax(12, QFontMetrics(font).height());
}

int largeImageSize(const QFont &font)
{
    return smallImageSize(font) * 2 + smallImageSize(font) / 2;
}

QList<QIcon> treeNodeImages(const QFont &font)
{
    QList<QIcon> images;
    for (int kind = 0; kind <= 10; ++kind)
        images << kindIcon(kind, font);
    // A selected node shows the picture numbered its kind + 9: a selected folder asks for 9 and a
    // selected data-entry node for 10, the numbers of the e-mail and query-entry kinds. A selected
    // item is drawn in the icon's selected mode, which carries the selected node's picture.
    const int small = smallImageSize(font);
    const int large = largeImageSize(font);
    for (int number : {9, 10}) {
        const int selectedKind = number - 9;
        images[number].addPixmap(drawKind(selectedKind, small, font), QIcon::Selected);
        images[number].addPixmap(drawKind(selectedKind, large, font), QIcon::Selected);
    }
    for (int kind = 2; kind <= 10; ++kind)
        images << kindIcon(kind, font);
    return images;
}

QList<QIcon> listNodeImages(const QFont &font)
{
    QList<QIcon> images;
    for (int kind = 0; kind <= 10; ++kind)
        images << kindIcon(kind, font);
    return images;
}

QIcon largeNodeImage(int kind, const QFont &font)
{
    if (kind < 0 || kind > 10)
        kind = 0;
    QIcon icon;
    icon.addPixmap(drawKind(kind, largeImageSize(font), font));
    return icon;
}

QString nodeTypeCaption(int imageIndex)
{
    static const std::array<const char16_t *, 11> captions{
        u"类型: 文件夹节点", u"类型: 录入节点", u"类型: 查询节点",  u"类型: 报表节点", u"类型: 图表节点",
        u"类型: 外部程序节点", u"类型: 浏览器节点", u"类型: 导航节点", u"类型: 定制节点", u"类型: 邮件节点",
        u"类型: 录入查询节点"};
    if (imageIndex < 0 || imageIndex >= int(captions.size()))
        return QString();
    return QString::fromUtf16(captions.at(std::size_t(imageIndex)));
}

} // namespace qiv::shell
