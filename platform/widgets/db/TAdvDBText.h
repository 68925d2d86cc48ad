#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtWidgets/QWidget>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// A read-only text of a field for query results: a flat sunken box with the text in black on one
// line, vertically centred. With AutoSize the box takes the width and height of its text.
class TAdvDBText : public QWidget, public qiv::controls::VclGeometry<TAdvDBText>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    Q_INVOKABLE explicit TAdvDBText(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    QString text() const { return m_text; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TFieldDataLink m_link;
    void fitText();

    QString m_text;
    bool m_autoSize = false;
};
