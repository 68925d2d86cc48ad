#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/widgets/db/NavigatorCore.h"
#include "platform/data/TDataLink.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include <functional>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TDBNavigator;

// One button of a data navigator; its glyph holds the normal and the disabled image side by side.
class TNavButton : public QToolButton
{
    Q_OBJECT
public:
    TNavButton(TDBNavigator *navigator, int index);
    int Index() const { return m_index; }
    QImage Glyph() const { return m_glyph; }
    void SetGlyph(const QImage &glyph);

private:
    int m_index;
    QImage m_glyph;
};

// The data navigator: ten buttons (first ... refresh) that move through and change the records
// of a data source, each enabled when its action makes sense for the dataset.
// The navigator's link: whenever its dataset opens, closes, changes or starts or ends editing,
// the navigator enables the buttons that can act now. A navigator that is gone is no longer told.
class TNavDataLink : public TDataLink
{
public:
    explicit TNavDataLink(TDBNavigator *ANav);
    TDBNavigator *navigator() const { return m_navigator; }
    void drop() { m_navigator = nullptr; }

protected:
    void ActiveChanged() override { notify(); }
    void DataSetChanged() override { notify(); }
    void EditingChanged() override { notify(); }

private:
    void notify();
    QPointer<TDBNavigator> m_navigator;
};

class TDBNavigator : public QWidget, public qiv::controls::VclGeometry<TDBNavigator>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_SOURCE_PROPERTY
    Q_PROPERTY(DBNav::TButtonSet VisibleButtons READ VisibleButtons WRITE SetVisibleButtons)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(QStringList Hints READ Hints WRITE SetHints)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    Q_ENUM(TNavigateBtn)
    using ENavClick = std::function<void(QObject *Sender, TNavigateBtn Button)>;

    Q_INVOKABLE explicit TDBNavigator(QWidget *parent = nullptr);
    ~TDBNavigator() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value);
    DBNav::TButtonSet VisibleButtons() const { return m_visible; }
    void SetVisibleButtons(DBNav::TButtonSet value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    QStringList Hints() const { return m_hints; }
    void SetHints(const QStringList &value);
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool value) { m_confirmDelete = value; }

    // BeforeAction and the action when the data source is active, then OnClick; dataset errors
    // pass to the caller.
    virtual void BtnClick(TNavigateBtn Index);
    TNavButton *button(TNavigateBtn index) const { return m_buttons[index]; }
    static QStringList defaultHints();

    ENavClick BeforeAction;
    ENavClick OnClick;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Lays the buttons out for the current size; subclasses rearrange them afterwards.
    virtual void layoutButtons();

private:
    friend class TNavDataLink;

    void updateButtons();
    void applyHints();
    qiv::controls::NavButtons allButtons() const;

    TNavDataLink m_link{this};
    std::array<TNavButton *, qiv::controls::kNavButtonCount> m_buttons{};
    DBNav::TButtonSet m_visible = qiv::controls::kAllNavButtons;
    QStringList m_hints;
    bool m_flat = false;
    bool m_confirmDelete = true;
    bool m_resizing = false;
};
