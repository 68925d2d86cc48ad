#pragma once

#include "controls/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtWidgets/QLabel>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TDataSource;

// Data-aware picture of a field; a double-click opens the BLOB viewer on it, and Page Up/Down
// (with Ctrl: first/last) move through the records.
class TNewDBImage : public QLabel, public qiv::controls::VclGeometry<TNewDBImage>
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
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
