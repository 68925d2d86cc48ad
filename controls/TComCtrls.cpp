#include "controls/TComCtrls.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

// TAnimate

TAnimate::TAnimate(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    resize(100, 80);
}

// TTreeView

TTreeView::TTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setIndentation(19);
    resize(121, 97);
}

// TListView

TListView::TListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    SetViewStyle(vsIcon);
    resize(250, 150);
}

void TListView::SetViewStyle(TViewStyle value)
{
    m_viewStyle = value;
    setHeaderHidden(value != vsReport);
}

// TToolBar

TToolBar::TToolBar(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    resize(150, 29);
}

// TStatusBar

TStatusBar::TStatusBar(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    resize(150, 19);
}

void TStatusBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!m_simplePanel || m_simpleText.isEmpty())
        return;
    QPainter p(this);
    p.drawText(contentsRect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, m_simpleText);
}

// TTabSheet

TTabSheet::TTabSheet(QWidget *parent) : QWidget(parent) {}
