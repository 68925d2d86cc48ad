/*
 * Ties sheets to the tabs of a QTabWidget and turns tab changes into handler calls. A sheet joins
 * through insertSheet and leaves through removeSheet, whether it is constructed, reparented or
 * destroyed, and these two keep m_pages and the sheet's m_tabControl in step. Tabs without a sheet
 * can stand after the sheets. A change of the current tab arrives in tabChosen, which can turn it
 * back. With owner drawing, an event filter on the tab bar lets a handler paint over the tabs.
 */
#include "platform/widgets/skin/TSeSkinTabControl.h"

#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/ui/Guarded.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QTabBar>

// ---- TKsCustomTabSheet

TKsCustomTabSheet::TKsCustomTabSheet(QWidget *parent) : QWidget(parent)
{
    if (auto *control = qobject_cast<TSeSkinTabControl *>(parent))
        control->insertSheet(this);
}

TKsCustomTabSheet::~TKsCustomTabSheet()
{
    if (m_tabControl)
        m_tabControl->removeSheet(this);
}

void TKsCustomTabSheet::SetCaption(const QString &value)
{
    m_caption = value;
    if (m_tabControl) {
        const int at = m_tabControl->indexOf(this);
        if (at >= 0)
            m_tabControl->setTabText(at, value);
    }
}

int TKsCustomTabSheet::TabIndex() const { return m_tabControl ? m_tabControl->indexOf(const_cast<TKsCustomTabSheet *>(this)) : -1; }

bool TKsCustomTabSheet::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        QWidget *p = parentWidget();
        // insertSheet moves the sheet into the control's page stack, which raises this event
        // again; the parent is then the stack, and neither branch acts.
        if (auto *control = qobject_cast<TSeSkinTabControl *>(p)) {
            if (control != m_tabControl)
                control->insertSheet(this);
        } else if (m_tabControl && !(p && p->parentWidget() == m_tabControl.data())) {
            // Taken away from its tab control (not into the control's own page stack).
            m_tabControl->removeSheet(this);
        }
    }
    return QWidget::event(event);
}

// ---- TSeSkinTabControl

TSeSkinTabControl::TSeSkinTabControl(QWidget *parent) : QTabWidget(parent)
{
    qiv::controls::applySkinLook(this);
    resize(289, 193);
    tabBar()->setExpanding(true);
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, &TSeSkinTabControl::tabChosen);
}

bool TSeSkinTabControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != tabBar() || event->type() != QEvent::Paint || !m_ownerDraw || !OnDrawTab)
        return QTabWidget::eventFilter(watched, event);
    // The tab bar draws the tabs' frames; the handler draws their faces over them.
    QTabBar *bar = tabBar();
    // The filter steps aside so that the resent event reaches the bar's own painting instead of
    // coming back here without end. drawTabs can open a painter on the bar because its paint event
    // is still being delivered.
    bar->removeEventFilter(this);
    QCoreApplication::sendEvent(bar, event);
    bar->installEventFilter(this);
    drawTabs();
    return true;
}

void TSeSkinTabControl::SetOwnerDraw(bool value)
{
    m_ownerDraw = value;
    tabBar()->update();
}

void TSeSkinTabControl::drawTabs()
{
    QTabBar *bar = tabBar();
    QPainter painter(bar);
    // The handler works in the control's coordinates.
    painter.translate(-bar->pos());
    TCanvas *canvas = TCanvas::of(this);
    const QColor face = bar->palette().color(QPalette::Button);
    for (int i = 0; i < bar->count(); ++i) {
        // With the bar at x 4, a tab at x 10 inside it is passed as 14, and the painter's shift of
        // -4 brings it back to 10.
        const QRect rect = bar->tabRect(i).translated(bar->pos());
        painter.save();
        painter.setClipRect(rect);
        // The face starts clear of the tab's own caption, in the tab's colour.
        painter.fillRect(rect.adjusted(2, 2, -2, -2), face);
        // Set anew for each tab, since the handler may have changed the brush or font for the one
        // before.
        canvas->Brush()->SetColor(qiv::controls::tColorFromColor(face));
        canvas->Font()->SetColor(qiv::controls::tColorFromColor(bar->palette().color(QPalette::ButtonText)));
        {
            const TCanvas::PaintScope scope(canvas, &painter);
            qiv::ui::guarded(this, [&] { OnDrawTab(this, i, rect, i == bar->currentIndex()); });
        }
        painter.restore();
    }
}

TSeSkinTabControl::~TSeSkinTabControl()
{
    // The base class is torn down after this body, and a tab change there must not reach tabChosen
    // once this class's members are gone.
    disconnect(this, &QTabWidget::currentChanged, this, &TSeSkinTabControl::tabChosen);
    for (const QPointer<TKsCustomTabSheet> &sheet : std::as_const(m_pages))
        if (sheet)
            sheet->m_tabControl = nullptr;
}

void TSeSkinTabControl::insertSheet(TKsCustomTabSheet *sheet)
{
    if (!sheet || m_pages.contains(sheet))
        return;
    if (sheet->m_tabControl && sheet->m_tabControl != this)
        sheet->m_tabControl->removeSheet(sheet);
    // Both links are set before insertTab, which reparents the sheet and may select its tab at
    // once, so the code run by those events already finds the sheet here. With two sheets and one
    // plain tab, the new sheet gets index 2 and the plain tab moves to 3.
    sheet->m_tabControl = this;
    m_pages << sheet;
    // The sheet's tab goes after the other sheets' tabs, before the tabs that have no sheet.
    insertTab(int(m_pages.size()) - 1, sheet, sheet->Caption());
}

void TSeSkinTabControl::removeSheet(TKsCustomTabSheet *sheet)
{
    if (!m_pages.removeOne(sheet))
        return;
    const int at = indexOf(sheet);
    if (at >= 0)
        removeTab(at);
    sheet->m_tabControl = nullptr;
}

void TSeSkinTabControl::SetHotTrack(bool value)
{
    m_hotTrack = value;
    tabBar()->setAttribute(Qt::WA_Hover, value);
}

void TSeSkinTabControl::SetMultiLine(bool value)
{
    m_multiLine = value;
    setUsesScrollButtons(!value);
    tabBar()->setElideMode(value ? Qt::ElideNone : Qt::ElideRight);
}

void TSeSkinTabControl::SetRaggedRight(bool value)
{
    m_raggedRight = value;
    tabBar()->setExpanding(!value);
}

void TSeSkinTabControl::SetTabHeight(int value)
{
    // Zero, which negative values also become, means no fixed height: applyTabSize leaves that
    // rule out.
    m_tabHeight = std::max(0, value);
    applyTabSize();
}

void TSeSkinTabControl::SetTabWidth(int value)
{
    m_tabWidth = std::max(0, value);
    applyTabSize();
}

void TSeSkinTabControl::applyTabSize()
{
    QString sheet;
    if (m_tabHeight > 0)
        sheet += QStringLiteral("height: %1px;").arg(m_tabHeight);
    if (m_tabWidth > 0)
        sheet += QStringLiteral("width: %1px;").arg(m_tabWidth);
    // A height of 24 without a width gives "QTabBar::tab { height: 24px; }"; with neither set, the
    // style sheet is cleared.
    tabBar()->setStyleSheet(sheet.isEmpty() ? QString() : QStringLiteral("QTabBar::tab { %1 }").arg(sheet));
}

void TSeSkinTabControl::SetTabIndex(int value)
{
    if (value >= 0 && value < count())
        setCurrentIndex(value);
}

TSeSkinTabControl::TTabPosition TSeSkinTabControl::TabPosition() const
{
    switch (tabPosition()) {
    case South: return tpBottom;
    case West: return tpLeft;
    case East: return tpRight;
    default: return tpTop;
    }
}

void TSeSkinTabControl::SetTabPosition(TTabPosition value)
{
    // Indexed by the enum's value, so the order must agree with TTabPosition and with
    // TabPosition(). A value above 3 is held to 3, East.
    static constexpr QTabWidget::TabPosition kPositions[] = {North, South, West, East};
    setTabPosition(kPositions[std::clamp(int(value), 0, 3)]);
}

QStringList TSeSkinTabControl::Tabs() const
{
    QStringList tabs;
    for (int i = 0; i < count(); ++i)
        tabs << tabText(i);
    return tabs;
}

void TSeSkinTabControl::SetTabs(const QStringList &value)
{
    // Tabs without a sheet stand on an empty page of their own, made and dropped here.
    for (int i = count() - 1; i >= 0; --i)
        if (!qobject_cast<TKsCustomTabSheet *>(widget(i)) && i >= value.size()) {
            // The loop runs from the end, so a removal does not shift the tabs still to be
            // visited. removeTab leaves the page alive, hence the delete.
            QWidget *page = widget(i);
            removeTab(i);
            delete page;
        }
    // With two sheets and two plain tabs, a list of one caption has dropped both plain tabs by now
    // and renames the first sheet; the second keeps its tab and text.
    for (int i = 0; i < value.size(); ++i) {
        if (i < count()) {
            if (auto *sheet = qobject_cast<TKsCustomTabSheet *>(widget(i)))
                sheet->m_caption = value.at(i);
            setTabText(i, value.at(i));
        } else {
            addTab(new QWidget, value.at(i));
        }
    }
}

TKsCustomTabSheet *TSeSkinTabControl::Pages(int index) const
{
    if (index < 0 || index >= m_pages.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_pages.at(index).data();
}

int TSeSkinTabControl::ActivePageIndex() const
{
    // A current tab without a sheet, or no tab at all, gives -1.
    auto *sheet = qobject_cast<TKsCustomTabSheet *>(currentWidget());
    return sheet ? int(m_pages.indexOf(sheet)) : -1;
}

void TSeSkinTabControl::tabChosen(int index)
{
    if (m_reverting)
        return;
    // The signal comes after QTabWidget has switched, so a refusal means switching back. Going
    // from 0 to 2, it selects 0 again, m_reverting drops the signal this raises, and m_shown stays
    // 0.
    if (OnChanging && m_shown >= 0 && m_shown < count() && index != m_shown) {
        bool allow = true;
        // A handler that fails keeps the page that was shown.
        if (!qiv::ui::guarded(this, [&] { OnChanging(this, allow); }))
            allow = false;
        if (!allow) {
            m_reverting = true;
            setCurrentIndex(m_shown);
            m_reverting = false;
            return;
        }
    }
    auto *before = qobject_cast<TKsCustomTabSheet *>(m_shown >= 0 ? widget(m_shown) : nullptr);
    // Stored before the handlers run, so that a handler which changes the tab itself is measured
    // against the new one.
    m_shown = index;
    auto *now = qobject_cast<TKsCustomTabSheet *>(widget(index));
    // One guard spans all three handlers, so a failure in one skips those after it.
    qiv::ui::guarded(this, [&] {
        if (before && before != now && before->OnHide)
            before->OnHide(before);
        if (now && now != before && now->OnShow)
            now->OnShow(now);
        if (OnChange)
            OnChange(this);
    });
}
