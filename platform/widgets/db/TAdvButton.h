#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtWidgets/QLabel>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The link-like button of generated entry forms that opens the BLOB viewer on its field, in the
// mode the field's actual type calls for (memo, picture or stored object); other types do nothing.
class TAdvButton : public QLabel, public qiv::controls::VclGeometry<TAdvButton>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    QIV_DATA_SOURCE_PROPERTY
    Q_PROPERTY(QString Datafield READ Datafield WRITE SetDatafield)
    Q_PROPERTY(bool UnderLine READ UnderLine WRITE SetUnderLine)

public:
    Q_INVOKABLE explicit TAdvButton(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString Datafield() const { return m_link.FieldName(); }
    void SetDatafield(const QString &value) { m_link.SetFieldName(value); }
    bool UnderLine() const { return m_underLine; }
    void SetUnderLine(bool value);
    // The field type the button was made for (graphic, memo), or ftUnknown.
    TFieldType recordedFieldType() const { return m_fieldType; }

    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void setRecordedFieldType(TFieldType type) { m_fieldType = type; }

private:
    void applyLook();

    TFieldDataLink m_link;
    bool m_underLine = true;
    TFieldType m_fieldType = ftUnknown;
};

class TAdvGraphicButton : public TAdvButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAdvGraphicButton(QWidget *parent = nullptr);
};

class TAdvmemoButton : public TAdvButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAdvmemoButton(QWidget *parent = nullptr);
};
