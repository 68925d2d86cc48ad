#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtCore/QString>
#include <QtWidgets/QCheckBox>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The standard data-aware check box: checked when a Boolean field is true, or when the field's
// text is one of ValueChecked's values (";" between them, any case); unchecked for ValueUnchecked's;
// any other value, and null, show grey when AllowGrayed is set, else unchecked. A click changes the
// box only when the record can be edited; the box is written on leaving it or before the record is
// posted: a Boolean as itself, any other field as the first of the values, grey as null.
class TDBCheckBox : public QCheckBox, public qiv::controls::VclGeometry<TDBCheckBox>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool AllowGrayed READ isTristate WRITE setTristate)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)

public:
    Q_INVOKABLE explicit TDBCheckBox(QWidget *parent = nullptr);
    ~TDBCheckBox() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value) { m_link.SetReadOnly(value); }
    QString ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const QString &value);
    QString ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const QString &value);
    TField *Field() const { return m_link.Field(); }

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dataChange();
    void updateData();

    TFieldDataLink m_link;
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};
