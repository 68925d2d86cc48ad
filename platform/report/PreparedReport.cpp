#include "platform/report/PreparedReport.h"

namespace qiv::report {

int qtAlignment(int alignCode)
{
    int flags = 0;
    switch (alignCode & 3) {
    case 0: flags |= Qt::AlignLeft; break;
    case AlignRight: flags |= Qt::AlignRight; break;
    case AlignHCenter: flags |= Qt::AlignHCenter; break;
    default: flags |= Qt::AlignJustify; break;
    }
    if (alignCode & AlignVCenter)
        flags |= Qt::AlignVCenter;
    else if (alignCode & AlignBottom)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    return flags;
}

PreparedItem preparedItemOf(const ReportObject &object)
{
    PreparedItem item;
    switch (object.kind) {
    case ObjectKind::Memo: item.kind = PreparedItem::Text; break;
    case ObjectKind::Line: item.kind = PreparedItem::Line; break;
    case ObjectKind::Rectangle: item.kind = PreparedItem::Rectangle; break;
    case ObjectKind::Picture: item.kind = PreparedItem::Picture; break;
    }
    item.rect = object.rect;
    if (object.kind == ObjectKind::Memo)
        item.text = object.text;
    item.font = QFont(object.fontName);
    item.font.setPointSize(object.fontSize);
    item.font.setBold(object.bold);
    item.font.setItalic(object.italic);
    item.font.setUnderline(object.underline);
    item.color = object.color;
    item.fill = object.fill;
    item.frame = object.frame;
    item.frameWidth = object.frameWidth;
    item.alignment = qtAlignment(object.align);
    item.wordWrap = object.wordWrap;
    return item;
}

} // namespace qiv::report
