#include "platform/widgets/vcl/ControlTabOrder.h"

#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTabProperties.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qiv::controls {

namespace {

// The parent's controls in the order of the window's focus chain.
QList<QWidget *> tabOrderList(QWidget *parent)
{
    QList<QWidget *> siblings;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && !vcl::isQtClass(w->metaObject()))
            siblings << w;
    QList<QWidget *> ordered;
    ordered.reserve(siblings.size());
    // The chain is a ring over the whole window; a lap ends back at the parent.
    QWidget *at = parent->nextInFocusChain();
    for (qsizetype steps = 0; at && at != parent && steps < 100000; ++steps, at = at->nextInFocusChain())
        if (siblings.contains(at) && !ordered.contains(at))
            ordered << at;
    for (QWidget *w : siblings)
        if (!ordered.contains(w))
            ordered << w;
    return ordered;
}

} // namespace

int tabOrderOf(QWidget *control)
{
    QWidget *parent = control->parentWidget();
    return parent && !control->isWindow() ? int(tabOrderList(parent).indexOf(control)) : -1;
}

void setTabOrderOf(QWidget *control, int place)
{
    QWidget *parent = control->parentWidget();
    if (!parent || control->isWindow())
        return;
    QList<QWidget *> order = tabOrderList(parent);
    order.removeOne(control);
    order.insert(std::clamp(place, 0, int(order.size())), control);
    // Qt leaves a control that takes no focus where it is in the chain; so that the place holds
    // for such controls too (a label, or any control while a designer covers it), each takes
    // the focus for the move.
    QList<QPair<QWidget *, Qt::FocusPolicy>> unfocused;
    for (QWidget *w : order)
        if (w->focusPolicy() == Qt::NoFocus) {
            unfocused.append({w, Qt::NoFocus});
            w->setFocusPolicy(Qt::TabFocus);
        }
    const auto restore = qScopeGuard([&] {
        for (const auto &[w, policy] : unfocused)
            w->setFocusPolicy(policy);
    });
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget *before = order.at(i - 1);
        QWidget *next = order.at(i);
        QWidget::setTabOrder(before, next);
        // Qt leaves the chain as it was when the control to move comes first in its window's
        // chain and the one it is to follow comes last; moved past its successor first, it moves.
        const QList<QWidget *> now = tabOrderList(parent);
        const qsizetype at = now.indexOf(next);
        if (now.indexOf(before) + 1 != at && at + 1 < now.size() && now.at(at + 1) != before) {
            QWidget::setTabOrder(now.at(at + 1), next);
            QWidget::setTabOrder(before, next);
        }
    }
}

void installControlTabOrder()
{
    qiv::vcl::ControlTabOrderAccess access;
    access.read = [](const QObject *control) {
        auto *widget = qobject_cast<QWidget *>(const_cast<QObject *>(control));
        return widget ? tabOrderOf(widget) : -1;
    };
    access.write = [](QObject *control, int place) {
        if (auto *widget = qobject_cast<QWidget *>(control))
            setTabOrderOf(widget, place);
    };
    qiv::vcl::setControlTabOrderAccess(access);
}

} // namespace qiv::controls
