#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/TDataLink.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QString>
#include <QtWidgets/QToolButton>

#include <functional>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TDBNavToolBtn;

// The link of one navigator tool button: passes activity, dataset and editing changes on to it.
class TMyNavDataLink : public TDataLink
{
public:
    explicit TMyNavDataLink(TDBNavToolBtn *button) : m_button(button) {}
    // The button being destroyed stops the notices.
    void dropButton() { m_button = nullptr; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;

private:
    TDBNavToolBtn *m_button;
};

// A speed button that performs one navigator function on its data source and is enabled exactly
// when that function makes sense for the dataset's position and state.
class TDBNavToolBtn : public QToolButton, public qiv::controls::VclGeometry<TDBNavToolBtn>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_SOURCE_PROPERTY
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)
    Q_PROPERTY(TNavigateBtn BtnFunction READ BtnFunction WRITE SetBtnFunction)
    Q_PROPERTY(QString Caption READ text WRITE setText)

public:
    enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    Q_ENUM(TNavigateBtn)

    // Operate starts true; a handler that clears it stops the function (AfterAction still runs).
    using TDBNavClickBtn = std::function<void(bool &Operate, QObject *Sender)>;

    Q_INVOKABLE explicit TDBNavToolBtn(QWidget *parent = nullptr);
    ~TDBNavToolBtn() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value);
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool value) { m_confirmDelete = value; }
    TNavigateBtn BtnFunction() const { return m_function; }
    void SetBtnFunction(TNavigateBtn value);
    // The name of the glyph bitmap of the function.
    QString glyphName() const { return m_glyphName; }

    // OnClick, BeforeAction, the function (when allowed and the link is active), AfterAction.
    // Dataset errors pass to the caller.
    void Click();

    TNotifyEvent OnClick;
    TDBNavClickBtn BeforeAction;
    TNotifyEvent AfterAction;

    // The hint and glyph name of each function.
    static QString functionHint(TNavigateBtn function);
    static QString functionGlyph(TNavigateBtn function);

private:
    friend class TMyNavDataLink;

    void activeChanged();
    void dataChanged();
    void editingChanged();
    void perform();

    TMyNavDataLink m_link{this};
    TNavigateBtn m_function = nbFirst;
    QString m_glyphName;
    bool m_confirmDelete = true;
};
