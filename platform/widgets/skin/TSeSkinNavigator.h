#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/db/NavigatorCore.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/data/TDataLink.h"
#include "platform/ui/TSeSkinEngine.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TSeSkinNavigator;

// The link through which the navigator follows its dataset's position, state and activity.
class TSeSkinNavDataLink : public TDataLink
{
public:
    explicit TSeSkinNavDataLink(TSeSkinNavigator *navigator) : m_navigator(navigator) {}
    void dropNavigator() { m_navigator = nullptr; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;

private:
    TSeSkinNavigator *m_navigator;
};

// One button of the navigator; prior and next repeat while held (after 400 ms, then every 100 ms).
class TSeSkinNavButton : public QToolButton
{
    Q_OBJECT
public:
    TSeSkinNavButton(TSeSkinNavigator *navigator, int index);
    int Index() const { return m_index; }
    bool allowsRepeat() const { return m_repeat; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TSeSkinNavigator *m_navigator;
    int m_index;
    bool m_repeat;
};

// A row of ten record buttons (first ... refresh) on a skinned panel, for a data source: the
// navigator is that panel, without a bevel of its own, and takes no controls. The buttons are made
// by the navigator and never streamed; their enabled states follow the dataset.
class TSeSkinNavigator : public TSeSkinPanel
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "false")
    QIV_DATA_SOURCE_PROPERTY
    Q_PROPERTY(DBNav::TButtonSet VisibleButtons READ VisibleButtons WRITE SetVisibleButtons)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(QStringList Hints READ Hints WRITE SetHints)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(TSeSkinEngine *SkinEngine READ SkinEngine WRITE SetSkinEngine)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    enum TSeSkinNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    Q_ENUM(TSeSkinNavigateBtn)
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)

    using ESeSkinNavClick = std::function<void(QObject *Sender, TSeSkinNavigateBtn Button)>;
    static constexpr int ButtonCount = qiv::controls::kNavButtonCount;

    Q_INVOKABLE explicit TSeSkinNavigator(QWidget *parent = nullptr);
    ~TSeSkinNavigator() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value);
    DBNav::TButtonSet VisibleButtons() const { return m_visible; }
    void SetVisibleButtons(DBNav::TButtonSet value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    QStringList Hints() const { return m_hints; }
    // A list equal to the default hints clears the custom hints; empty entries keep the default.
    void SetHints(const QStringList &value);
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool value) { m_confirmDelete = value; }
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);
    TSeSkinEngine *SkinEngine() const { return const_cast<TSeSkinNavigator *>(this)->skin().skinEngine(); }
    void SetSkinEngine(TSeSkinEngine *value) { skin().setSkinEngine(value); }
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    // Performs the button's action on the dataset (BeforeAction first, then the action) when the
    // data source is active, then raises OnClick. A dataset error passes to the caller and then
    // OnClick is not raised.
    virtual void BtnClick(TSeSkinNavigateBtn Index);
    // Sets the bounds, raised to the minimum and, when not aligned, to whole button widths.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    TSeSkinNavButton *button(TSeSkinNavigateBtn index) const;
    TSeSkinNavigateBtn FocusedButton() const { return m_focused; }
    static QStringList defaultHints();

    ESeSkinNavClick BeforeAction;
    ESeSkinNavClick OnClick;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class TSeSkinNavDataLink;
    friend class TSeSkinNavButton;

    void buttonPressed(TSeSkinNavButton *button);
    void buttonClicked(TSeSkinNavButton *button);
    void updateButtons();
    void applyHints();
    QSize adjustedSize(QSize size) const;
    void layoutButtons();
    void moveFocus(int step);

    TSeSkinNavDataLink m_link{this};
    qiv::controls::NavButtons m_buttons{};
    DBNav::TButtonSet m_visible = qiv::controls::kAllNavButtons;
    QStringList m_hints;
    TSeSkinNavigateBtn m_focused = nbFirst;
    TAlign m_align = alNone;
    bool m_flat = false;
    bool m_confirmDelete = true;
    bool m_resizing = false;
};
