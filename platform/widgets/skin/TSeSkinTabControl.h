#pragma once

#include "platform/widgets/skin/TSeSkinControls.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QTabWidget>

#include <functional>

class TSeSkinTabControl;

// A page of a skinned tab control: a sheet that is given the tab control as its parent becomes
// its last page, and one taken away from it leaves it. OnShow runs when the sheet becomes the
// current page, OnHide when another one does.
class TKsCustomTabSheet : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    Q_INVOKABLE explicit TKsCustomTabSheet(QWidget *parent = nullptr);
    ~TKsCustomTabSheet() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    TSeSkinTabControl *TabControl() const { return m_tabControl.data(); }
    // The sheet's tab among its control's tabs, -1 when it is on none.
    int TabIndex() const;

    std::function<void(QObject *Sender)> OnShow;
    std::function<void(QObject *Sender)> OnHide;

protected:
    bool event(QEvent *event) override;

private:
    friend class TSeSkinTabControl;
    QPointer<TSeSkinTabControl> m_tabControl;
    QString m_caption;
};

// The skinned tab control: a row of tabs over the current page. With UsePages its tabs are its
// sheets; Tabs gives their captions and names the tabs, and a line beyond the sheets makes a tab
// of its own without a sheet. Choosing a tab asks OnChanging first (it may refuse) and runs
// OnChange after. With OwnerDraw on, OnDrawTab draws each tab's face (in the control's
// coordinates, on its canvas) after the tab's frame is drawn.
class TSeSkinTabControl : public QTabWidget
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_PROPERTY(bool RaggedRight READ RaggedRight WRITE SetRaggedRight)
    Q_PROPERTY(bool ScrollOpposite READ ScrollOpposite WRITE SetScrollOpposite)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
    Q_PROPERTY(TTabPosition TabPosition READ TabPosition WRITE SetTabPosition)
    Q_PROPERTY(bool UsePages READ UsePages WRITE SetUsePages)
    QIV_SKIN_OBJECT_MEMBERS

public:
    enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
    Q_ENUM(TTabPosition)

    Q_INVOKABLE explicit TSeSkinTabControl(QWidget *parent = nullptr);
    ~TSeSkinTabControl() override;

    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value);
    // One row of tabs scrolls when it is too long; several rows show every tab.
    bool MultiLine() const { return m_multiLine; }
    void SetMultiLine(bool value);
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool value);
    // Tabs keep their own widths instead of filling the row.
    bool RaggedRight() const { return m_raggedRight; }
    void SetRaggedRight(bool value);
    bool ScrollOpposite() const { return m_scrollOpposite; }
    void SetScrollOpposite(bool value) { m_scrollOpposite = value; }
    // 0 is the tab's own size.
    int TabHeight() const { return m_tabHeight; }
    void SetTabHeight(int value);
    int TabWidth() const { return m_tabWidth; }
    void SetTabWidth(int value);
    int TabIndex() const { return currentIndex(); }
    // -1 or an index outside the tabs leaves no tab chosen when there is none, else nothing.
    void SetTabIndex(int value);
    TTabPosition TabPosition() const;
    void SetTabPosition(TTabPosition value);
    bool UsePages() const { return m_usePages; }
    void SetUsePages(bool value) { m_usePages = value; }

    QStringList Tabs() const;
    void SetTabs(const QStringList &value);
    int PageCount() const { return int(m_pages.size()); }
    // Raises EListError for an index outside the pages.
    TKsCustomTabSheet *Pages(int index) const;
    // The current page's place among the pages, -1 when the current tab has no sheet.
    int ActivePageIndex() const;

    void insertSheet(TKsCustomTabSheet *sheet);
    void removeSheet(TKsCustomTabSheet *sheet);

    std::function<void(QObject *Sender)> OnChange;
    std::function<void(QObject *Sender, bool &AllowChange)> OnChanging;
    std::function<void(QObject *Control, int TabIndex, const QRect &Rect, bool Active)> OnDrawTab;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawTabs();
    void tabChosen(int index);
    void applyTabSize();

    QList<QPointer<TKsCustomTabSheet>> m_pages;
    int m_shown = -1;
    int m_tabHeight = 0;
    int m_tabWidth = 0;
    bool m_hotTrack = false;
    bool m_multiLine = false;
    bool m_ownerDraw = false;
    bool m_raggedRight = false;
    bool m_scrollOpposite = false;
    bool m_usePages = true;
    bool m_reverting = false;
};
