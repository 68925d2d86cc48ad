#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/db/FieldEditBinding.h"
#include "platform/widgets/vcl/VclGeometry.h"

#include <QtWidgets/QLineEdit>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The plain data-aware edit: shows one field of a data source and writes the typed text back when
// the record is updated (on leaving the edit or before the record is posted or moved).
class TDBEdit : public QLineEdit, public qiv::controls::VclGeometry<TDBEdit>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)

public:
    Q_INVOKABLE explicit TDBEdit(QWidget *AOwner = nullptr);
    ~TDBEdit() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *value);
    QString DataField() const { return m_binding.link().FieldName(); }
    void SetDataField(const QString &value);
    // The link's read-only switch: the edit never changes the field.
    bool ReadOnly() const { return m_binding.link().ReadOnly(); }
    void SetReadOnly(bool value);
    // 0: no limit.
    int MaxLength() const { return maxLength() >= 32767 ? 0 : maxLength(); }
    void SetMaxLength(int value) { setMaxLength(value <= 0 ? 32767 : value); }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }

    TField *Field() const { return m_binding.field(); }
    TFieldDataLink *dataLink() { return &m_binding.link(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    qiv::controls::FieldEditBinding m_binding{this};
    bool m_autoSelect = true;
};
