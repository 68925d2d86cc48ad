/*
 * Turns one object of a report layout into the item that painting, preview and exports read.
 * preparedItemOf picks the kind and copies geometry and style across, calling qtAlignment for the
 * alignment code and isTrueText for the tick of a check box. The functions share no state, so they
 * may be called in any order.
 */
#include "platform/report/PreparedReport.h"

namespace qiv::report {

int qtAlignment(int alignCode)
{
    int flags = 0;
    // The two lowest bits hold the horizontal choice; the value left over after left, right and
    // centre means justified.
    switch (alignCode & 3) {
    case 0: flags |= Qt::AlignLeft; break;
    case AlignRight: flags |= Qt::AlignRight; break;
    case AlignHCenter: flags |= Qt::AlignHCenter; break;
    default: flags |= Qt::AlignJustify; break;
    }
    // The centre bit is tested first, so it wins over the bottom bit when a code carries both.
    if (alignCode & AlignVCenter)
        flags |= Qt::AlignVCenter;
    else if (alignCode & AlignBottom)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    return flags;
}

bool isTrueText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Numbers are settled before words: "0.00" is false and "-1" is true, while "no" fails to
    // parse and goes on to the word list.
    bool number = false;
    const double value = t.toDouble(&number);
    if (number)
        return value != 0;
    for (const char *word : {"false", "f", "no", "n"})
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    // Text that matches no false word counts as true, so "x" ticks the box.
    return t != QStringLiteral("否") && t != QStringLiteral("假");
}

PreparedItem preparedItemOf(const ReportObject &object)
{
    PreparedItem item;
    switch (object.kind) {
    case ObjectKind::Memo:
    case ObjectKind::CrossTab: item.kind = PreparedItem::Text; break;
    case ObjectKind::Line: item.kind = PreparedItem::Line; break;
    case ObjectKind::Rectangle: item.kind = PreparedItem::Rectangle; break;
    case ObjectKind::Picture: item.kind = PreparedItem::Picture; break;
    case ObjectKind::RichText: item.kind = PreparedItem::RichText; break;
    case ObjectKind::CheckBox: item.kind = PreparedItem::CheckBox; break;
    case ObjectKind::Shape: item.kind = PreparedItem::Shape; break;
    case ObjectKind::BarCode: item.kind = PreparedItem::BarCode; break;
    case ObjectKind::Chart: item.kind = PreparedItem::Chart; break;
    }
    item.rect = object.rect;
    item.shape = object.shape;
    item.barcode = object.barcode;
    // A picture object's text is not carried over, and no image is set here for any kind:
    // item.picture stays null until a caller fills it.
    if (object.kind != ObjectKind::Picture)
        item.text = object.text;
    if (object.kind == ObjectKind::CheckBox)
        item.checked = isTrueText(object.text);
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
