#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class TDataSet;
class TDataSource;
class TField;

// How a control or a grid follows a dataset through a data source: it is told when the dataset
// opens or closes (ActiveChanged), when records change or the cursor moves (DataSetChanged,
// DataSetScrolled, RecordChanged), when editing starts or ends (EditingChanged) and when it must
// write its pending edit into the fields (UpdateData). Subclass it and override what you need.
// A grid sets BufferCount to the rows it shows; the link then keeps a window of that many records
// around the current one, and ActiveRecord selects which of them the fields present while the
// grid paints a row (set it back afterwards).
// Lifetime: the owner of the link destroys it; a link never owns its data source.
class TDataLink
{
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool Active() const { return m_active; }
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool DataSourceFixed() const { return m_dataSourceFixed; }
    void SetDataSourceFixed(bool value) { m_dataSourceFixed = value; }

    int BufferCount() const { return m_bufferCount; }
    void SetBufferCount(int value);
    // Records in the window (at most BufferCount).
    int RecordCount() const;
    // Index in the window of the record the fields present.
    int ActiveRecord() const;
    void SetActiveRecord(int value);

    // Starts editing through the data source (AutoEdit permitting); whether the link is now editing.
    bool Edit();
    // Makes the link write its pending edit (UpdateData) without being told about it again.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int Distance);
    virtual void EditingChanged() {}
    // Field points at the field to focus; a link that focuses its control sets *Field to nullptr.
    virtual void FocusControl(TField **Field) { Q_UNUSED(Field); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField *Field) { Q_UNUSED(Field); }
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    friend class TDataSet;

    void dataEvent(TDataEvent event, qintptr info);
    void setActive(bool value);
    void updateEditing();
    // Moves the window so that the current record is inside it; returns how far it moved.
    int syncWindow();

    TDataSource *m_dataSource = nullptr;
    int m_bufferCount = 1;
    int m_first = 0; // display row of the window's first record
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
    bool m_dataSourceFixed = false;
};

// The link through which a detail dataset follows its master: its fields are the master fields,
// and every move or change of them calls OnMasterChange; closing the master calls OnMasterDisable.
class TMasterDataLink : public TDataLink
{
public:
    explicit TMasterDataLink(TDataSet *DataSet);

    TDataSet *DetailDataSet() const { return m_detail; }
    QString FieldNames() const { return m_fieldNames; }
    void SetFieldNames(const QString &names);
    // The master fields, resolved while the master is open.
    const QList<TField *> &Fields() const { return m_fields; }

    std::function<void()> OnMasterChange;
    std::function<void()> OnMasterDisable;

protected:
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void LayoutChanged() override;
    void RecordChanged(TField *Field) override;

private:
    void resolveFields();

    TDataSet *m_detail;
    QString m_fieldNames;
    QList<TField *> m_fields;
};
