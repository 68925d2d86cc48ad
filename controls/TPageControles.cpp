#include "controls/TPageControles.h"

#include <QtWidgets/QTabBar>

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

TPageControles::TPageControles(QWidget *parent) : QTabWidget(parent) {}

void TPageControles::SetTabFillGradient(bool value)
{
    m_tabFillGradient = value;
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
}

void TPageControles::addSheet(TTabSheetes *sheet)
{
    if (sheet && indexOf(sheet) < 0)
        addTab(sheet, sheet->Caption());
    sheetChanged(sheet);
}
