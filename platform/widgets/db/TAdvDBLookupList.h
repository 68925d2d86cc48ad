#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"
#include "platform/text/Exception.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTableWidget>

#include <memory>
#include <optional>

// A grid over the records of a lookup data set, bound to one field of another data source: the
// lookup record whose key field matches the field's value is highlighted, and choosing a record
// (Enter, a click) writes its key into the field; Escape puts the previous value back.
class TAdvDBLookupList : public QTableWidget, public qiv::controls::VclGeometry<TAdvDBLookupList>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(TDataSet *LookupDataset READ LookupDataset WRITE SetLookupDataset)
    Q_PROPERTY(QString LookupField READ LookupField WRITE SetLookupField)
    Q_PROPERTY(QString LookupDisplay READ LookupDisplay WRITE SetLookupDisplay)
    Q_PROPERTY(int DisplayIndex READ DisplayIndex WRITE SetDisplayIndex)
    Q_PROPERTY(TAdvDBLookupListOptions Options READ Options WRITE SetOptions)

public:
    enum TAdvDBLookupListOption { loColLines = 0x1, loRowLines = 0x2, loTitles = 0x4 };
    Q_DECLARE_FLAGS(TAdvDBLookupListOptions, TAdvDBLookupListOption)
    Q_FLAG(TAdvDBLookupListOptions)

    Q_INVOKABLE explicit TAdvDBLookupList(QWidget *AOwner = nullptr);
    ~TAdvDBLookupList() override;

    TDataSource *DataSource() const { return m_fieldLink->DataSource(); }
    // Raises EInvalidOperation when the source is (or shows the data set of) the lookup source.
    void SetDataSource(TDataSource *value);
    QString DataField() const { return m_fieldLink->FieldName(); }
    void SetDataField(const QString &value);
    TDataSet *LookupDataset() const { return m_lookupSource->DataSet(); }
    void SetLookupDataset(TDataSet *value);
    QString LookupField() const { return m_lookupField; }
    void SetLookupField(const QString &value);
    QString LookupDisplay() const { return m_lookupDisplay; }
    void SetLookupDisplay(const QString &value);
    int DisplayIndex() const { return m_displayIndex; }
    void SetDisplayIndex(int value);
    TAdvDBLookupListOptions Options() const { return m_options; }
    void SetOptions(TAdvDBLookupListOptions value);

    TDataSource *LookupSource() const { return m_lookupSource; }
    TField *keyField() const { return m_keyField; }
    bool found() const { return m_found; }
    QString value() const { return m_value; }
    int titleOffset() const { return m_options.testFlag(loTitles) ? 1 : 0; }
    bool lookupActive() const;
    // The records of the lookup data set as rows, the key field's text per row.
    int defaultRowHeight() const;

    virtual bool EditField();
    virtual bool ListHasFocus() const { return hasFocus(); }
    // Raises EInvalidOperation "Field '<LookupField>' not found" when asked to.
    virtual void InitFields(bool ShowError);
    virtual void UpdateValue();
    virtual void SetValue(const QString &text);
    virtual void SelectValue(const QString &text);
    virtual QString GetFieldValue() const;
    void DoLookup(const QString &text);
    void discardSavedValue() { m_savedValue.reset(); }
    // The list's keys; a combo hands its keys here while the list is dropped down.
    void handleKey(QKeyEvent *event);

    // Set while any list puts its field link into edit mode; data changes are ignored meanwhile.
    static bool lookupEditing();

protected:
    // A popup list shares its combo's field link instead of its own.
    void useFieldLink(TFieldDataLink *link);
    TFieldDataLink *fieldLink() const { return m_fieldLink; }
    virtual void fieldDataChange();
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class GridLink;
    friend class GridLink;

    void reinitialise();
    void refill();
    // The last column takes the rest of the client width unless the others nearly fill it.
    void fitLastColumn();
    int columnDefaultWidth(int column) const;
    void syncCurrentRow();
    void setFound(bool found, bool moveFirst);
    void paintHighlight();
    QStringList displayNames() const;

    std::unique_ptr<TFieldDataLink> m_ownLink;
    TFieldDataLink *m_fieldLink = nullptr;
    TDataSource *m_lookupSource;
    std::unique_ptr<GridLink> m_gridLink;
    QPointer<TField> m_keyField;
    QList<QPointer<TField>> m_columns;
    QString m_lookupField;
    QString m_lookupDisplay;
    QString m_value;
    std::optional<QString> m_savedValue;
    TAdvDBLookupListOptions m_options;
    int m_displayIndex = 0;
    bool m_found = false;
    bool m_filling = false;
    bool m_syncing = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TAdvDBLookupList::TAdvDBLookupListOptions)

// The lookup list as a floating window under a control: hidden until shown, never takes the
// focus (the control keeps it and hands its keys over), no scroll bars.
class TPopupDBLookupList : public TAdvDBLookupList
{
    Q_OBJECT

public:
    explicit TPopupDBLookupList(QWidget *AOwner = nullptr);

    bool ListHasFocus() const override;
};
