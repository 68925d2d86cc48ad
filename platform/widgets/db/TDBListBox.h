#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The standard data-aware list box: the item equal to the field's text is the chosen one (none
// when no item is). Choosing another item with the mouse or the keys edits the record, when it can
// be edited; the chosen item's text is written on leaving the list or before the record is posted.
class TDBListBox : public TListBox
{
    Q_OBJECT
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    Q_INVOKABLE explicit TDBListBox(QWidget *parent = nullptr);
    ~TDBListBox() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value) { m_link.SetReadOnly(value); }
    TField *Field() const { return m_link.Field(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dataChange();
    void updateData();
    // Lets the user's choice through only while the record can take it.
    template <class Event, class Base>
    void choose(Event *event, Base base);

    TFieldDataLink m_link;
};
