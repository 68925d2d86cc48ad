#include "controls/TPageControles.h"

#include "controls/Grafxes.h"
#include "controls/VclColor.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QTabBar>

namespace {

// The tabs of a gradient page control, drawn in the colours of their pages: flat in TabColor, or
// with TabFillGradient a gradient from TabColor to TabEndColor (the chosen tab the other way
// round); the caption in TabFontColor, turned for tabs on the left or right.
class GradientTabBar : public QTabBar
{
public:
    explicit GradientTabBar(TPageControles *pages) : QTabBar(pages), m_pages(pages) {}

    // The tab last pressed with the mouse, which a change asks the page control about.
    int pressedTab = -1;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            pressedTab = tabAt(event->position().toPoint());
        QTabBar::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool vertical = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest
                              || shape() == TriangularEast;
        const bool left = shape() == RoundedWest || shape() == TriangularWest;
        const bool bottom = shape() == RoundedSouth || shape() == TriangularSouth;
        for (int i = 0; i < count(); ++i) {
            const auto *sheet = qobject_cast<const TTabSheetes *>(m_pages->widget(i));
            const int tabColor = sheet ? sheet->TabColor() : int(0x80000000u | 15);
            const int endColor = sheet ? sheet->TabEndColor() : tabColor;
            const int fontColor = sheet ? sheet->TabFontColor() : int(0x80000000u | 18);
            const bool active = i == currentIndex();
            const QRect r = tabRect(i);
            const int style = vertical ? qiv::controls::gsVertical : qiv::controls::gsHorizontal;
            if (!m_pages->TabFillGradient()) {
                p.fillRect(r, qiv::controls::colorFromTColor(tabColor));
            } else if (active) {
                qiv::controls::GradientFill(p, r.adjusted(1, 0, -1, 0), endColor, style, tabColor);
            } else if (vertical) {
                const int shift = left ? 1 : -1;
                qiv::controls::GradientFill(p, r.adjusted(-1, 0, 1, 0).translated(shift, 0), tabColor, style, endColor);
            } else {
                const int shift = bottom ? -1 : 1;
                qiv::controls::GradientFill(p, r.adjusted(1, -1, -1, 1).translated(0, shift), tabColor, style, endColor);
            }
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(qiv::controls::colorFromTColor(fontColor));
            const QString text = tabText(i);
            if (!vertical) {
                // Chosen tabs stand out: the others' captions sit 2 pixels towards the page.
                const int dy = active ? 0 : (bottom ? -2 : 2);
                p.drawText(r.translated(0, dy), Qt::AlignCenter, text);
                continue;
            }
            // Left tabs read bottom-up, right tabs top-down.
            p.save();
            p.translate(r.center());
            p.rotate(left ? -90 : 90);
            const QRect turned(-r.height() / 2, -r.width() / 2, r.height(), r.width());
            p.drawText(turned, Qt::AlignCenter, text);
            p.restore();
        }
    }

    QSize tabSizeHint(int index) const override
    {
        // Room for the caption in the tab's own font, with a margin of one character each side.
        const QSize base = QTabBar::tabSizeHint(index);
        const int need = fontMetrics().horizontalAdvance(tabText(index)) + 2 * fontMetrics().averageCharWidth();
        const bool vertical = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest
                              || shape() == TriangularEast;
        return vertical ? QSize(base.width(), qMax(base.height(), need)) : QSize(qMax(base.width(), need), base.height());
    }

private:
    TPageControles *m_pages;
};

} // namespace

TTabSheetes::TTabSheetes(QWidget *parent) : QWidget(parent) {}

TPageControles *TTabSheetes::pageControl() const
{
    // Inside a tab widget a page's parent is the widget's stack, whose parent is the control.
    for (QObject *up = parent(); up; up = up->parent())
        if (auto *pages = qobject_cast<TPageControles *>(up))
            return pages;
    return nullptr;
}

void TTabSheetes::SetCaption(const QString &value)
{
    m_caption = value;
    if (TPageControles *pages = pageControl())
        pages->sheetChanged(this);
}

void TTabSheetes::SetTabColor(int value)
{
    m_tabColor = value;
    if (TPageControles *pages = pageControl())
        pages->sheetChanged(this);
}

void TTabSheetes::SetTabEndColor(int value)
{
    m_tabEndColor = value;
    if (TPageControles *pages = pageControl())
        pages->sheetChanged(this);
}

void TTabSheetes::SetTabFontColor(int value)
{
    m_tabFontColor = value;
    if (TPageControles *pages = pageControl())
        pages->sheetChanged(this);
}

void TTabSheetes::activate()
{
    if (TPageControles *pages = pageControl())
        pages->setCurrentWidget(this);
}

TPageControles::TPageControles(QWidget *parent) : QTabWidget(parent)
{
    auto *bar = new GradientTabBar(this);
    setTabBar(bar);
    // A change is asked about first: OnChangingToTab may keep the current page. A change made
    // from the keyboard reports the tab last pressed with the mouse.
    bar->installEventFilter(this);
}

bool TPageControles::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabBar() && OnChangingToTab
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        auto *bar = static_cast<GradientTabBar *>(tabBar());
        int wanted = -1;
        if (event->type() == QEvent::MouseButtonPress) {
            auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() != Qt::LeftButton)
                return QTabWidget::eventFilter(watched, event);
            wanted = bar->tabAt(press->position().toPoint());
            bar->pressedTab = wanted;
        } else {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
                return QTabWidget::eventFilter(watched, event);
            wanted = bar->pressedTab;
        }
        if (wanted >= 0 && wanted != currentIndex()) {
            bool allow = true;
            OnChangingToTab(this, wanted, allow);
            if (!allow)
                return true;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void TPageControles::SetTabFillGradient(bool value)
{
    m_tabFillGradient = value;
    tabBar()->update();
    for (int i = 0; i < count(); ++i)
        if (auto *sheet = qobject_cast<TTabSheetes *>(widget(i)))
            sheetChanged(sheet);
}

void TPageControles::sheetChanged(TTabSheetes *sheet)
{
    const int i = indexOf(sheet);
    if (i < 0)
        return;
    setTabText(i, sheet->Caption());
    tabBar()->setTabTextColor(i, qiv::controls::colorFromTColor(sheet->TabFontColor()));
    tabBar()->update();
}

void TPageControles::addSheet(TTabSheetes *sheet)
{
    if (sheet && indexOf(sheet) < 0)
        addTab(sheet, sheet->Caption());
    sheetChanged(sheet);
}
