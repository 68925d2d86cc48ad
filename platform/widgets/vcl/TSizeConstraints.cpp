/*
 * Keeps a control's size limits and pushes them to the widget's minimum and maximum size, then
 * fires OnChange. of hands out one shared object per widget from a static table.
 */
#include "platform/widgets/vcl/TSizeConstraints.h"

#include "platform/text/BuildSize.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

TSizeConstraints::TSizeConstraints(QWidget *Control) : QObject(nullptr), m_control(Control) {}

TSizeConstraints *TSizeConstraints::of(QWidget *control)
{
    static QHash<QWidget *, QPointer<TSizeConstraints>> all;
    QPointer<TSizeConstraints> &c = all[control];
    if (!c) {
        c = new TSizeConstraints(control);
        // Removing the entry keeps a later widget at the same address from finding the old limits.
        QObject::connect(control, &QObject::destroyed, c, [control, made = c.data()] {
            all.remove(control);
            made->deleteLater();
        });
    }
    return c;
}

void TSizeConstraints::set(int &field, int value)
{
    // Negative values count as 0, so -5 over a stored 0 changes nothing and fires nothing.
    value = std::max(0, value);
    if (field == value)
        return;
    field = value;
    apply();
    if (OnChange)
        OnChange(this);
}

void TSizeConstraints::SetMinHeight(int value)
{
    qiv::text::checkControlExtent(value, "最小高度");
    set(m_minHeight, value);
}

void TSizeConstraints::SetMinWidth(int value)
{
    qiv::text::checkControlExtent(value, "最小宽度");
    set(m_minWidth, value);
}

void TSizeConstraints::Assign(const TSizeConstraints *Source)
{
    if (!Source || Source == this)
        return;
    // The fields are copied directly so that the widget is updated and OnChange fires once, not
    // per limit.
    m_maxHeight = Source->m_maxHeight;
    m_maxWidth = Source->m_maxWidth;
    m_minHeight = Source->m_minHeight;
    m_minWidth = Source->m_minWidth;
    apply();
    if (OnChange)
        OnChange(this);
}

void TSizeConstraints::apply()
{
    if (!m_control)
        return;
    m_control->setMinimumSize(m_minWidth, m_minHeight);
    // A maximum of 0 means no limit: 0 by 300 becomes QWIDGETSIZE_MAX by 300.
    m_control->setMaximumSize(m_maxWidth > 0 ? m_maxWidth : QWIDGETSIZE_MAX, m_maxHeight > 0 ? m_maxHeight : QWIDGETSIZE_MAX);
}
