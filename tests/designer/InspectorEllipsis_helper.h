#pragma once

#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

namespace qiv::test {

// Presses the "..." of a property's row as the user does: a click on the row's value, then on the
// button it shows. False when the row shows none.
inline bool pressEllipsis(InspectorPropertyView *list, const QString &property)
{
    const QModelIndex row = list->rowModel()->indexOfProperty(property);
    if (!row.isValid())
        return false;
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QToolButton *button : list->findChildren<QToolButton *>(QStringLiteral("inspectorEllipsis"))) {
        if (button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

} // namespace qiv::test
