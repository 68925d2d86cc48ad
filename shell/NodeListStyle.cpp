/*
 * Applies a view style through the header, the second column and the icon size, and keeps the
 * style as a dynamic property of the list itself, so each list remembers its own.
 */
#include "shell/NodeListStyle.h"

#include "shell/NodeKindImages.h"

#include "core/TCustomAdvDBListView.h"

#include <QtCore/QVariant>
#include <QtWidgets/QHeaderView>

namespace qiv::shell {

namespace {
const char *const kStyleProperty = "qivViewStyle";
} // namespace

void setNodeListViewStyle(TCustomAdvDBListView &list, TViewStyle style)
{
    const bool report = style == vsReport;
    list.setHeaderHidden(!report);
    list.setColumnHidden(1, !report);
    const int size = style == vsIcon ? largeImageSize(list.font()) : smallImageSize(list.font());
    list.setIconSize(QSize(size, size));
    list.setProperty(kStyleProperty, int(style));
}

TViewStyle nodeListViewStyle(const TCustomAdvDBListView &list)
{
    // An invalid value means no style was set yet. Converting it blindly would give 0, which is
    // vsIcon, not the report view.
    const QVariant style = list.property(kStyleProperty);
    return style.isValid() ? TViewStyle(style.toInt()) : vsReport;
}

} // namespace qiv::shell
