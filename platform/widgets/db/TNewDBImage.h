#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtGui/QImage>
#include <QtWidgets/QLabel>

Q_MOC_INCLUDE("platform/data/TDataSource.h")
Q_MOC_INCLUDE("platform/widgets/vcl/TPicture.h")

class TPicture;

// Data-aware picture of a field; a double-click opens the BLOB viewer on it, and Page Up/Down
// (with Ctrl: first/last) move through the records. While AutoDisplay is off the field's label
// shows until LoadPicture (or a double-click, or Enter) loads the picture. Changing Picture, a
// cut or a paste edits the record, and the picture is written into the field as PNG.
// Stretch fills the control (smoothly unless QuickDraw), Center centres an unstretched picture.
class TNewDBImage : public QLabel, public qiv::controls::VclGeometry<TNewDBImage>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool AutoDisplay READ AutoDisplay WRITE SetAutoDisplay)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool QuickDraw READ QuickDraw WRITE SetQuickDraw)
    Q_PROPERTY(TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    Q_ENUM(TFormBorderStyle)

    Q_INVOKABLE explicit TNewDBImage(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value) { m_link.SetReadOnly(value); }
    TField *Field() const { return m_link.Field(); }
    bool AutoDisplay() const { return m_autoDisplay; }
    void SetAutoDisplay(bool value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    bool Center() const { return m_center; }
    void SetCenter(bool value);
    bool QuickDraw() const { return m_quickDraw; }
    void SetQuickDraw(bool value);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TPicture *Picture() const { return m_picture; }
    // Assigning edits the record; a record that cannot be edited keeps its picture.
    void SetPicture(const QObject *value);
    bool pictureLoaded() const { return m_loaded; }

    void LoadPicture();
    void CopyToClipboard() const;
    void CutToClipboard();
    void PasteFromClipboard();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showField();
    void pictureChanged();
    void refreshShown();

    TFieldDataLink m_link;
    TPicture *m_picture;
    QImage m_stretched; // the picture shown stretched, scaled as it is painted
    TFormBorderStyle m_borderStyle = bsSingle;
    bool m_autoDisplay = true;
    bool m_stretch = false;
    bool m_center = true;
    bool m_quickDraw = true;
    bool m_loaded = false;
    bool m_showing = false;
    bool m_starting = false;
};

// The read-only picture of generated entry forms.
class TNewAdvDBImage : public TNewDBImage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TNewAdvDBImage(QWidget *parent = nullptr);
};
