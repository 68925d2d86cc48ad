/*
 * Declares a field-bound text widget that keeps its data source and field name in the data link
 * and the text to show in m_text.
 */
#pragma once

#include "controls/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtWidgets/QWidget>

// TDataSource is only forward-declared here, but the code moc generates for the DataSource
// property needs the full type.
Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TDataSource;

// A read-only text of a field for query results: a flat sunken box with the text in black on one
// line, vertically centred.
class TAdvDBText : public QWidget, public qiv::controls::VclGeometry<TAdvDBText>
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)

public:
    // Q_INVOKABLE lets the meta-object system create the control.
    Q_INVOKABLE explicit TAdvDBText(QWidget *parent = nullptr);


    // The binding properties forward to the link, so no second copy can disagree with it.
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TFieldDataLink m_link;
    QString m_text;
};
