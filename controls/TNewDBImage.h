#pragma once

#include "controls/DataBindingProperties.h"
#include "controls/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtWidgets/QLabel>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// Data-aware picture of a field; a double-click opens the BLOB viewer on it, and Page Up/Down
// (with Ctrl: first/last) move through the records.
class TNewDBImage : public QLabel, public qiv::controls::VclGeometry<TNewDBImage>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    Q_INVOKABLE explicit TNewDBImage(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value) { m_link.SetReadOnly(value); }
    TField *Field() const { return m_link.Field(); }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showField();

    TFieldDataLink m_link;
};

// The read-only picture of generated entry forms.
class TNewAdvDBImage : public TNewDBImage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TNewAdvDBImage(QWidget *parent = nullptr);
};
