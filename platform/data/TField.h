#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

Q_MOC_INCLUDE("platform/data/TDataSet.h")

// One column of a dataset as the controls, scripts and expressions see it: the value of the
// current record read and written through Value and the As... conversions, its display text, and
// the attributes a form lays it out by. A field reads whatever record its dataset presents (the
// current record, the record being edited, filtered or calculated).
// Ownership: the owner given at construction (the dataset for fields it makes itself, a form for
// persistent fields); the dataset only lists it. Destroying either side detaches the other.
class TLookupList;

class TField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Index READ Index WRITE SetIndex STORED false)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(Db::TFieldKind FieldKind READ FieldKind WRITE SetFieldKind)
    Q_PROPERTY(QString DefaultExpression READ DefaultExpression WRITE SetDefaultExpression)
    Q_PROPERTY(QString CustomConstraint READ CustomConstraint WRITE SetCustomConstraint)
    Q_PROPERTY(QString ConstraintErrorMessage READ ConstraintErrorMessage WRITE SetConstraintErrorMessage)
    Q_PROPERTY(QString ImportedConstraint READ ImportedConstraint WRITE SetImportedConstraint)
    Q_PROPERTY(QString Origin READ Origin WRITE SetOrigin)
    Q_PROPERTY(TDataSet *LookupDataSet READ LookupDataSet WRITE SetLookupDataSet)
    Q_PROPERTY(QString LookupKeyFields READ LookupKeyFields WRITE SetLookupKeyFields)
    Q_PROPERTY(QString LookupResultField READ LookupResultField WRITE SetLookupResultField)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)
    Q_PROPERTY(bool LookupCache READ LookupCache WRITE SetLookupCache)
    Q_PROPERTY(TProviderFlags ProviderFlags READ ProviderFlags WRITE SetProviderFlags)
    Q_PROPERTY(QString AttributeSet READ AttributeSet WRITE SetAttributeSet)

public:
    Q_INVOKABLE explicit TField(QObject *AOwner = nullptr);
    ~TField() override;

    TDataSet *DataSet() const;
    // Adds the field to the dataset's fields (removing it from its former dataset); refused while
    // either dataset is open.
    void SetDataSet(TDataSet *dataSet);

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString &label);
    QString DisplayName() const { return DisplayLabel(); }
    QString FullName() const { return m_fieldName; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    int Size() const { return m_size; }
    void SetSize(int size);
    int Index() const;
    void SetIndex(int index);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask) { m_editMask = mask; }
    TFieldKind FieldKind() const { return m_fieldKind; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return m_fieldKind == fkCalculated; }
    void SetCalculated(bool calculated) { SetFieldKind(calculated ? fkCalculated : fkData); }
    bool Lookup() const { return m_fieldKind == fkLookup; }
    void SetLookup(bool lookup) { SetFieldKind(lookup ? fkLookup : fkData); }
    QString DefaultExpression() const { return m_defaultExpression; }
    void SetDefaultExpression(const QString &text) { m_defaultExpression = text; }
    QString CustomConstraint() const { return m_customConstraint; }
    void SetCustomConstraint(const QString &text) { m_customConstraint = text; }
    QString ConstraintErrorMessage() const { return m_constraintErrorMessage; }
    void SetConstraintErrorMessage(const QString &text) { m_constraintErrorMessage = text; }
    QString ImportedConstraint() const { return m_importedConstraint; }
    void SetImportedConstraint(const QString &text) { m_importedConstraint = text; }
    bool HasConstraints() const { return !m_customConstraint.isEmpty() || !m_importedConstraint.isEmpty(); }
    QString Origin() const { return m_origin; }
    void SetOrigin(const QString &text) { m_origin = text; }
    TDataSet *LookupDataSet() const;
    void SetLookupDataSet(TDataSet *dataSet);
    QString LookupKeyFields() const { return m_lookupKeyFields; }
    void SetLookupKeyFields(const QString &names) { m_lookupKeyFields = names; }
    QString LookupResultField() const { return m_lookupResultField; }
    void SetLookupResultField(const QString &name) { m_lookupResultField = name; }
    QString KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString &names) { m_keyFields = names; }
    bool LookupCache() const { return m_lookupCache; }
    // Turning the cache on while the dataset is open fills it at once.
    void SetLookupCache(bool cache);
    // The cache of a lookup field with LookupCache: each record of the lookup dataset's key values
    // (a list for several key fields) with its result value, filled when the dataset opens and by
    // RefreshLookupList; the field's value then comes from it instead of a search of the lookup
    // dataset. Owned by the field.
    TLookupList *LookupList() const;
    // Fills LookupList again from the lookup dataset (empty while that is closed or the lookup
    // is not set up), which is left at the record it was at.
    void RefreshLookupList();
    // The name of the set of display attributes the field was set up from; kept with the field.
    QString AttributeSet() const { return m_attributeSet; }
    void SetAttributeSet(const QString &name) { m_attributeSet = name; }
    TProviderFlags ProviderFlags() const { return m_providerFlags; }
    void SetProviderFlags(TProviderFlags flags) { m_providerFlags = flags; }

    TFieldType DataType() const { return m_dataType; }
    // 1-based position of the field's column in the dataset's records; 0 for fields that have
    // no column (calculated and lookup fields, or before the dataset is opened).
    int FieldNo() const { return m_fieldNo; }
    int DataSize() const;
    bool CanModify() const;
    bool IsIndexField() const;
    virtual bool IsBlob() const { return false; }
    // A character an edit of the field accepts: one of ValidChars when they are set, else what the
    // field's type takes (digits and signs for numbers, anything for text).
    virtual bool IsValidChar(QChar c) const;
    QString ValidChars() const { return m_validChars; }
    // An empty text gives the choice back to the field's type.
    void SetValidChars(const QString &chars) { m_validChars = chars; }

    // The value of the record the dataset presents; a null when the field is empty.
    QVariant Value() const { return GetAsVariant(); }
    void SetValue(const QVariant &value) { SetAsVariant(value); }
    QVariant AsVariant() const { return GetAsVariant(); }
    // The value Value() gives, where the record keeps it, without a copy: readers of every record
    // (filters, sums) look at its type and number in place. nullptr when the field has no such
    // value (no record presented, no column); Value() then gives a null. Valid until the dataset
    // moves or the value changes.
    const QVariant *valueInPlace() const;
    void SetAsVariant(const QVariant &value) { SetVarValue(value); }
    QString AsString() const { return GetAsString(); }
    void SetAsString(const QString &value) { SetAsStringValue(value); }
    int AsInteger() const { return GetAsInteger(); }
    void SetAsInteger(int value) { SetAsIntegerValue(value); }
    double AsFloat() const { return GetAsFloat(); }
    void SetAsFloat(double value) { SetAsFloatValue(value); }
    double AsCurrency() const { return GetAsFloat(); }
    void SetAsCurrency(double value) { SetAsFloatValue(value); }
    QDateTime AsDateTime() const { return GetAsDateTime(); }
    void SetAsDateTime(const QDateTime &value) { SetAsDateTimeValue(value); }
    bool AsBoolean() const { return GetAsBoolean(); }
    void SetAsBoolean(bool value) { SetAsBooleanValue(value); }
    QByteArray AsBytes() const;
    bool IsNull() const;
    void Clear() { SetVarValue(QVariant()); }

    // The value before the record was edited (the current value while browsing).
    QVariant OldValue() const;
    QVariant NewValue() const { return GetAsVariant(); }
    void SetNewValue(const QVariant &value) { SetAsVariant(value); }
    QVariant CurValue() const { return OldValue(); }

    // The text shown in a grid or label (OnGetText, else the display format) and the text an edit
    // control starts from (OnGetText, else the edit format); SetText goes through OnSetText.
    QString DisplayText() const { return GetText(true); }
    QString Text() const { return GetText(false); }
    void SetText(const QString &text);

    // Copies the value of another field (or nothing for nullptr).
    void Assign(TField *Source);
    void AssignValue(const QVariant &value) { SetAsVariant(value); }
    // Asks the controls to move the focus to the control of this field.
    void FocusControl();
    virtual void SetFieldType(TFieldType type);

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // Runs OnValidate with the field presenting value (a null: an invalid variant) in place of its
    // record's for the time of the call; afterwards, also when the handler raises, it reads its
    // record again.
    void Validate(const QVariant &value);

protected:
    // The typed access every field class shares, converted by the field's data type; a class
    // overrides what it shows or accepts differently.
    virtual QVariant GetAsVariant() const;
    virtual QString GetAsString() const;
    virtual int GetAsInteger() const;
    virtual double GetAsFloat() const;
    virtual QDateTime GetAsDateTime() const;
    virtual bool GetAsBoolean() const;
    virtual void SetVarValue(const QVariant &value);
    virtual void SetAsStringValue(const QString &value);
    virtual void SetAsIntegerValue(int value) { SetVarValue(value); }
    virtual void SetAsFloatValue(double value) { SetVarValue(value); }
    virtual void SetAsDateTimeValue(const QDateTime &value) { SetVarValue(value); }
    virtual void SetAsBooleanValue(bool value) { SetVarValue(value); }
    // The display text (display) or edit text (!display) without the OnGetText handler.
    virtual QString FormatText(bool display) const;
    QString GetText(bool display) const;
    // The value converted to this field's type; raises EDatabaseError naming the field when the
    // value does not fit.
    QVariant ConvertForWrite(const QVariant &value) const;
    void SetDataTypeInternal(TFieldType type) { m_dataType = type; }
    // What kind of value a conversion error names ("整数值", "日期值", ...).
    virtual QString ValueKindName() const;

private:
    friend class TDataSet;
    friend class TFields;

    QPointer<TDataSet> m_dataSet;
    QString m_fieldName;
    QString m_displayLabel;
    QString m_editMask;
    QString m_defaultExpression;
    QString m_customConstraint;
    QString m_constraintErrorMessage;
    QString m_importedConstraint;
    QString m_origin;
    QString m_attributeSet;
    QString m_validChars;
    mutable TLookupList *m_lookupList = nullptr;
    QPointer<TDataSet> m_lookupDataSet;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    QString m_keyFields;
    TFieldType m_dataType = ftUnknown;
    TFieldKind m_fieldKind = fkData;
    TProviderFlags m_providerFlags{pfInUpdate, pfInWhere};
    int m_size = 0;
    int m_displayWidth = -1; // -1: derived from the size
    int m_tag = 0;
    int m_fieldNo = 0;
    int m_column = -1;    // position in the dataset's records; set while the dataset is open
    int m_calcSlot = -1;  // position among calculated and lookup values
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_lookupCache = false;
    bool m_defaultField = false; // made by the dataset from its field definitions
    std::optional<QVariant> m_presented; // the value Validate presents while its handler runs
};
