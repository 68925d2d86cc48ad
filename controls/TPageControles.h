#pragma once

#include "controls/VclControl.h"

#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <functional>

class TPageControles;

// A page of a gradient page control: its caption is its tab's text; the tab colours fill its
// tab from TabColor to TabEndColor when the control fills tabs with a gradient. Showing a sheet
// (Show, BringToFront, Visible) makes it the control's current page, as a click on its tab does.
class TTabSheetes : public QWidget, public qiv::controls::VclControl<TTabSheetes>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int TabColor READ TabColor WRITE SetTabColor)
    Q_PROPERTY(int TabEndColor READ TabEndColor WRITE SetTabEndColor)
    Q_PROPERTY(int TabFontColor READ TabFontColor WRITE SetTabFontColor)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)

public:
    Q_INVOKABLE explicit TTabSheetes(QWidget *parent = nullptr);

    TPageControles *pageControl() const;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    int TabColor() const { return m_tabColor; }
    void SetTabColor(int value);
    int TabEndColor() const { return m_tabEndColor; }
    void SetTabEndColor(int value);
    int TabFontColor() const { return m_tabFontColor; }
    void SetTabFontColor(int value);
    int BorderWidth() const { return contentsMargins().left(); }
    void SetBorderWidth(int value) { setContentsMargins(value, value, value, value); }
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value) { m_bevelWidth = std::max(1, value); }
    bool ParentColor() const { return !autoFillBackground(); }
    void SetParentColor(bool value) { setAutoFillBackground(!value); }
    // Makes this sheet the current page.
    void activate();

private:
    QString m_caption;
    int m_tabColor = int(0x80000000u | 15);
    int m_tabEndColor = int(0x80000000u | 15);
    int m_tabFontColor = int(0x80000000u | 18);
    int m_bevelWidth = 1;
};

// The gradient page control: a tab widget whose pages are TTabSheetes. A sheet whose Parent is
// set to the control becomes its last page.
class TPageControles : public QTabWidget, public qiv::controls::VclControl<TPageControles>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool TabFillGradient READ TabFillGradient WRITE SetTabFillGradient)
    Q_PROPERTY(bool BorderInvisible READ BorderInvisible WRITE SetBorderInvisible)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int ActivePageIndex READ currentIndex WRITE setCurrentIndex)

public:
    Q_INVOKABLE explicit TPageControles(QWidget *parent = nullptr);

    bool TabFillGradient() const { return m_tabFillGradient; }
    void SetTabFillGradient(bool value);
    bool BorderInvisible() const { return documentMode(); }
    void SetBorderInvisible(bool value) { setDocumentMode(value); }
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value) { m_bevelWidth = std::max(1, value); }
    void sheetChanged(TTabSheetes *sheet);
    void addSheet(TTabSheetes *sheet);

    // Asked before another tab is chosen with the mouse or the keyboard: the tab's index, and a
    // permission the handler may clear to keep the current page.
    std::function<void(QObject *Sender, int NewTab, bool &AllowChange)> OnChangingToTab;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_tabFillGradient = false;
    int m_bevelWidth = 1;
};
