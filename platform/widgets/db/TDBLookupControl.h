#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclControl.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QFrame>

#include <memory>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class QListWidget;
class QListWidgetItem;
class TDBLookupControl;

// The link through which a lookup control follows the record of its DataSource: a field link
// that serves the control (none for a link made on its own).
class TDataSourceLink : public TFieldDataLink
{
public:
    explicit TDataSourceLink(TDBLookupControl *control = nullptr);
};

// The link through which a lookup control reads the rows of its ListSource: any change of the list
// dataset, but a move of its cursor, reads them again. A link made on its own serves no control.
class TListSourceLink : public TDataLink
{
public:
    explicit TListSourceLink(TDBLookupControl *control = nullptr);
    TDBLookupControl *control() const { return m_control; }

protected:
    void ActiveChanged() override { refill(); }
    void LayoutChanged() override { refill(); }
    void EditingChanged() override { refill(); }
    void RecordChanged(TField *Field) override
    {
        Q_UNUSED(Field);
        refill();
    }
    void DataSetScrolled(int Distance) override { Q_UNUSED(Distance); }

private:
    void refill();
    QPointer<TDBLookupControl> m_control;
};

// The standard lookup controls' common part: the records of the list source's dataset give the
// rows (a KeyField value and a ListField text each), and KeyValue is the key of the chosen row.
// Bound to a DataField, KeyValue follows the record's field and choosing a row writes its key into
// the field (the record is put into edit mode; a record that cannot be edited keeps its value).
class TDBLookupControl : public QFrame, public qiv::controls::VclControl<TDBLookupControl>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(TDataSource *ListSource READ ListSource WRITE SetListSource)
    Q_PROPERTY(QString ListField READ ListField WRITE SetListField)
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QVariant KeyValue READ KeyValue WRITE SetKeyValue)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    Q_INVOKABLE explicit TDBLookupControl(QWidget *parent = nullptr);
    ~TDBLookupControl() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    TDataSource *ListSource() const;
    void SetListSource(TDataSource *value);
    QString ListField() const { return m_listField; }
    void SetListField(const QString &value);
    QString KeyField() const { return m_keyField; }
    void SetKeyField(const QString &value);
    QVariant KeyValue() const { return m_keyValue; }
    // Chooses the row of that key; bound to a field, the key is written into the record.
    void SetKeyValue(const QVariant &value);
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value) { m_link.SetReadOnly(value); }
    TField *Field() const { return m_link.Field(); }

    // The rows read from the list dataset, in its order.
    int rowCount() const { return int(m_keys.size()); }
    QString rowText(int row) const { return m_texts.value(row); }
    // The row of the current key, -1 when no row has it.
    int keyRow() const;
    // The chosen row's text, empty when no row has the key.
    QString displayText() const;

protected:
    // The user chose a row: its key becomes KeyValue, written into the field when bound.
    void chooseRow(int row);
    virtual void rowsChanged() {}
    virtual void keyValueChanged() {}

private:
    friend class TListSourceLink;

    void refill();
    void dataChange();
    void updateData();
    void setKey(const QVariant &value);

    TDataSourceLink m_link{this};
    std::unique_ptr<TListSourceLink> m_listLink;
    QString m_listField;
    QString m_keyField;
    QVariant m_keyValue;
    QList<QVariant> m_keys;
    QStringList m_texts;
    bool m_filling = false;
};

// The lookup combo box: shows the chosen row's text; DropDown opens the list of rows under it and
// CloseUp closes it, choosing the list's current row when accepted. A click on a row of the open
// list, or Enter, accepts it; Escape closes it unchanged. Alt+Down and F4 open it from the keys.
class TDBLookupComboBox : public TDBLookupControl
{
    Q_OBJECT
    Q_PROPERTY(TDropDownAlign DropDownAlign READ DropDownAlign WRITE SetDropDownAlign)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)

public:
    // Where a list wider (or narrower) than the control stands: its left edge, its right edge or
    // its middle on the control's.
    enum TDropDownAlign { daLeft, daRight, daCenter };
    Q_ENUM(TDropDownAlign)

    Q_INVOKABLE explicit TDBLookupComboBox(QWidget *parent = nullptr);

    TDropDownAlign DropDownAlign() const { return m_dropDownAlign; }
    void SetDropDownAlign(TDropDownAlign value) { m_dropDownAlign = value; }

    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int value) { m_dropDownRows = qMax(1, value); }
    // 0: as wide as the control.
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int value) { m_dropDownWidth = qMax(0, value); }
    bool ListVisible() const;
    QString Text() const { return displayText(); }
    QListWidget *dropDownList() const { return m_list; }

    virtual void DropDown();
    virtual void CloseUp(bool Accept);

    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyValueChanged() override { update(); }
    void rowsChanged() override { update(); }

private:
    QListWidget *m_list;
    TDropDownAlign m_dropDownAlign = daLeft;
    int m_dropDownRows = 7;
    int m_dropDownWidth = 0;
};

// The lookup list box: every row shows at once and the row of the key is the current one; choosing
// another row with the mouse or the keys writes its key. RowCount sets the height in rows.
class TDBLookupListBox : public TDBLookupControl
{
    Q_OBJECT
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    Q_ENUM(TFormBorderStyle)

    Q_INVOKABLE explicit TDBLookupListBox(QWidget *parent = nullptr);

    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    QString SelectedItem() const { return displayText(); }
    QListWidget *list() const { return m_list; }

protected:
    void keyValueChanged() override;
    void rowsChanged() override;

private:
    QListWidget *m_list;
    TFormBorderStyle m_borderStyle = bsSingle;
    int m_rowCount = 7;
    bool m_syncing = false;
};
