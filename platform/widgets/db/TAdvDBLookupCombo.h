#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/std/LongTextHint.h"
#include "platform/widgets/db/TAdvDBLookupList.h"
#include "platform/widgets/std/TCustomAdvButtonEdit.h"

class TAdvDBLookupCombo;

// The popup of one lookup combo: shares the combo's field link, shows the combo the chosen value
// and closes it after a choice.
class TPopupGrid : public TPopupDBLookupList
{
    Q_OBJECT

public:
    explicit TPopupGrid(TAdvDBLookupCombo *combo);

    void UpdateValue() override;
    void SelectValue(const QString &text) override;
    bool ListHasFocus() const override;

private:
    TAdvDBLookupCombo *m_combo;
};

// A drop-down edit that shows a field's value and drops a lookup list down as its popup: choosing
// a record writes the record's key into the field. besDropDownList makes it a pure chooser.
class TAdvDBLookupCombo : public TCustomAdvButtonEdit
{
    Q_OBJECT
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(int DisplayIndex READ DisplayIndex WRITE SetDisplayIndex)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)
    Q_PROPERTY(TDataSet *LookupDataset READ LookupDataset WRITE SetLookupDataset)
    Q_PROPERTY(QString LookupDisplay READ LookupDisplay WRITE SetLookupDisplay)
    Q_PROPERTY(QString LookupField READ LookupField WRITE SetLookupField)
    Q_PROPERTY(TAdvButtonEditStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool AlwaysRefresh READ AlwaysRefresh WRITE SetAlwaysRefresh)
    Q_PROPERTY(TAdvDBLookupList::TAdvDBLookupListOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool UnderLine READ UnderLine WRITE SetUnderLine)
    Q_PROPERTY(bool HintText READ HintText WRITE SetHintText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    Q_INVOKABLE explicit TAdvDBLookupCombo(QWidget *AOwner = nullptr);
    ~TAdvDBLookupCombo() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value);
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value);
    int DisplayIndex() const { return m_grid->DisplayIndex(); }
    void SetDisplayIndex(int value) { m_grid->SetDisplayIndex(value); }
    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int value) { m_dropDownCount = value; }
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int value) { m_dropDownWidth = value; }
    TDataSet *LookupDataset() const { return m_grid->LookupDataset(); }
    void SetLookupDataset(TDataSet *value);
    QString LookupDisplay() const { return m_grid->LookupDisplay(); }
    void SetLookupDisplay(const QString &value) { m_grid->SetLookupDisplay(value); }
    QString LookupField() const { return m_grid->LookupField(); }
    void SetLookupField(const QString &value);
    bool AlwaysRefresh() const { return m_alwaysRefresh; }
    void SetAlwaysRefresh(bool value) { m_alwaysRefresh = value; }
    TAdvDBLookupList::TAdvDBLookupListOptions Options() const { return m_grid->Options(); }
    void SetOptions(TAdvDBLookupList::TAdvDBLookupListOptions value) { m_grid->SetOptions(value); }
    bool UnderLine() const { return m_underLine; }
    void SetUnderLine(bool value);
    bool HintText() const { return m_hint.HintText; }
    void SetHintText(bool value) { m_hint.HintText = value; }
    // The script API's Value and LookupSource.
    QString Value() const { return m_grid->GetFieldValue(); }
    void SetValue(const QString &value) { m_grid->SelectValue(value); }
    TDataSource *LookupSource() const { return m_grid->LookupSource(); }

    TPopupGrid *grid() const { return m_grid; }
    TFieldDataLink *dataLink() { return &m_link; }

    bool CanDropDown() override;
    void DropDown() override;
    void CloseUp(bool Accept) override;
    virtual void RefreshLookup(TDataSet *DataSet);
    void dataChange();
    // The text of the combo while it does not have the focus, shown from its start.
    void showUnfocused(const QString &text);
    // The typed text, on leaving, chooses the lookup record whose key it starts; without one the
    // field's value is shown again.
    void takeTypedKey();

protected:
    void ReadOnlyClick(QMouseEvent *Message) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TFieldDataLink m_link;
    TPopupGrid *m_grid;
    qiv::controls::LongTextHint m_hint{this};
    int m_dropDownCount = 8;
    int m_dropDownWidth = 0;
    bool m_alwaysRefresh = false;
    bool m_underLine = true;
};
