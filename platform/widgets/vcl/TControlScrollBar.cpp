/*
 * Puts VCL-style properties over a QScrollBar: position, tracking and step go to the bar itself,
 * while range and visibility are only stored and announced through changed(). The bar is held
 * weakly, so once it is gone its reads give 0 or false.
 */
#include "platform/widgets/vcl/TControlScrollBar.h"

TControlScrollBar::TControlScrollBar(QScrollBar *bar, TScrollBarKind kind, QObject *parent)
    : QObject(parent), m_bar(bar), m_kind(kind)
{
    bar->setSingleStep(m_increment);
}

void TControlScrollBar::SetIncrement(int value)
{
    m_increment = std::max(1, value);
    if (m_bar)
        m_bar->setSingleStep(m_increment);
}

int TControlScrollBar::Position() const { return m_bar ? m_bar->value() : 0; }

void TControlScrollBar::SetPosition(int value)
{
    // QScrollBar clamps this to its current limits, so Position() may read back another value.
    if (m_bar)
        m_bar->setValue(value);
}

void TControlScrollBar::SetRange(int value)
{
    m_range = std::max(0, value);
    emit changed();
}

bool TControlScrollBar::Tracking() const { return m_bar && m_bar->hasTracking(); }

void TControlScrollBar::SetTracking(bool value)
{
    if (m_bar)
        m_bar->setTracking(value);
}

void TControlScrollBar::SetVisible(bool value)
{
    m_visible = value;
    emit changed();
}

bool TControlScrollBar::IsScrollBarVisible() const { return m_bar && !m_bar->isHidden(); }

void TControlScrollBar::Assign(const TControlScrollBar *Source)
{
    if (!Source)
        return;
    m_buttonSize = Source->m_buttonSize;
    m_color = Source->m_color;
    m_margin = Source->m_margin;
    m_parentColor = Source->m_parentColor;
    m_smooth = Source->m_smooth;
    m_size = Source->m_size;
    m_style = Source->m_style;
    m_thumbSize = Source->m_thumbSize;
    SetIncrement(Source->m_increment);
    // Stored directly, as SetRange below emits changed() for both.
    m_visible = Source->m_visible;
    SetRange(Source->m_range);
    // Comes last so that directly connected listeners of changed() can adjust the bar's limits
    // before the value is clamped to them.
    SetPosition(Source->Position());
}
