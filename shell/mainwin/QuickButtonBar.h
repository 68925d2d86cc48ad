#pragma once

#include "core/DesignStore.h"
#include "core/DesignVersion.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class TImageList;
class TKsSpeedDivider;
class TMaskControl;
class TSeSkinSpeedButton;

namespace qiv::shell {

// An ordinary user's personal bar of quick buttons on a panel of the main window, each opening
// one node. The user builds it in an edit mode (the edit toggle down): makes buttons from the node
// list's selection, changes their picture, hint and caption, deletes them; leaving the edit mode
// stores the bar in the user's row of the user table (PrivateData), as the component records of
// its buttons and dividers one after another. The panel keeps two controls that are never stored:
// the edit toggle and the main window's mode button.
class QuickButtonBar : public QObject
{
    Q_OBJECT

public:
    // The node list's selection, for making a button.
    struct ListChoice
    {
        int nodeId = 0;
        int kind = 0; // 0 is a folder, which gets no button
        QString caption;
    };

    // What the bar needs of the main window. Unset functions mean: not embedded, nothing selected,
    // nothing to show.
    struct Host
    {
        std::function<bool()> embeddedMode;
        std::function<std::optional<ListChoice>()> selectedListItem;
        // Embedded mode: shows the first node of the tree with that id inside the window.
        std::function<void(int nodeId)> showNodeEmbedded;
        // Otherwise: runs the node in a window of its own, the hint as its caption.
        std::function<void(int nodeId, const QString &hint)> runNodeModal;
    };

    // The panel owns the buttons; the bar only arranges them. modeButton may be null.
    QuickButtonBar(QWidget *toolBar, TSeSkinSpeedButton *designToggle, TSeSkinSpeedButton *modeButton, Host host,
                   QObject *parent = nullptr);
    ~QuickButtonBar() override;

    QWidget *ToolBar() const { return m_toolBar; }
    TSeSkinSpeedButton *SpdBtnDesign() const;
    // "创建快捷键": the node list's popup item, enabled only in edit mode.
    QAction *CustomItem47() const { return m_createItem; }
    QMenu *ToolBarPopup() const { return m_popup; }
    QAction *miEditIco() const { return m_editIco; }
    QAction *miEditHint() const { return m_editHint; }
    QAction *miEditCaption() const { return m_editCaption; }
    QAction *miDelBtn() const { return m_delBtn; }
    QAction *miAddDivider() const { return m_addDivider; }
    QAction *miDelDivider() const { return m_delDivider; }
    // The default pictures of new buttons, by position on the bar.
    TImageList *DefaultIco() const { return m_defaultIco; }

    // Reads the current user's stored bar. A stored bar that cannot be read (a damaged record, a
    // class this program does not know) leaves the bar empty and says so: the window still opens.
    void LoadQuickButtons();
    // Stores the bar for the current user, only over the bar as it was read (DesignStore::storeRow:
    // another program's since is asked about, 重新载入 shows it); an emptied bar clears what was
    // stored. BackToEditor when the user chose to go on editing. atExit: the program ends with
    // this store, and another program's bar since is asked about with 覆盖 and 不保存 only.
    qiv::core::DesignStore::Outcome SaveQuickButtons(bool atExit = false);

    bool editMode() const;
    // The toggle's click: enters edit mode, or leaves it and stores the bar.
    void SpdBtnDesignClick();
    // Embedded mode ends edit mode without storing and disables the toggle until enabled again.
    void releaseEditToggle();
    void setEditToggleEnabled(bool enabled);
    // The main window closes: in edit mode the user is asked whether to store the changes.
    void mainWindowClosing();

    void CustomItem47Click();
    // Enables the popup's items for the control under pos (bar coordinates).
    void ToolBarPopupPopup(QPoint pos);
    // pictureFile: the picture chosen, asked of the user when empty.
    void miEditIcoClick(const QString &pictureFile = QString());
    void miEditHintClick();
    void miEditCaptionClick();
    void miDelBtnClick();
    void addDividerClick();
    // Selects the button under pos (bar coordinates) in edit mode.
    void ToolBarMouseDown(QPoint pos);
    void QuickButtonClick(TSeSkinSpeedButton *button);

    TSeSkinSpeedButton *selectedButton() const;
    TMaskControl *mask() const;
    QList<QWidget *> markers() const;
    // The stored controls in bar order: quick buttons and dividers.
    QList<QWidget *> storedControls() const;
    bool hadPrivateData() const { return m_hadPrivateData; }

    // The first maxBytes bytes of a caption as stored, cut before a character that would not fit whole.
    static QString shortCaption(const QString &caption, int maxBytes = 4);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class F>
    void guard(F &&f);
    QList<QWidget *> barControls() const;
    QWidget *controlAt(QPoint pos) const;
    int nextFreeLeft() const;
    void pack();
    void hideMarkers();
    void select(TSeSkinSpeedButton *button);
    void adopt(QWidget *control);
    void beginEditMode();
    void endEditMode();
    void clearStoredControls();

    QPointer<QWidget> m_toolBar;
    QPointer<TSeSkinSpeedButton> m_designToggle;
    QPointer<TSeSkinSpeedButton> m_modeButton;
    Host m_host;
    QAction *m_createItem = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_editIco = nullptr;
    QAction *m_editHint = nullptr;
    QAction *m_editCaption = nullptr;
    QAction *m_delBtn = nullptr;
    QAction *m_addDivider = nullptr;
    QAction *m_delDivider = nullptr;
    TImageList *m_defaultIco = nullptr;
    QPointer<TSeSkinSpeedButton> m_selected;
    QPointer<TMaskControl> m_mask;
    QList<QPointer<QWidget>> m_markers;
    bool m_hadPrivateData = false;
    // The stored bar as read when it was loaded, or last stored.
    qiv::core::DesignVersion m_read;
    // The person's row was there when the bar was read.
    bool m_rowRead = false;
};

} // namespace qiv::shell
