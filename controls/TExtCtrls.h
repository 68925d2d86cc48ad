#pragma once

#include <functional>

#include "controls/VclControl.h"

#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

class QButtonGroup;

// The panel, shape, image, paint box, radio group and check list box that designed forms place,
// each over the Qt widget of its kind with the VCL's published names.

class TPanel : public QFrame, public qiv::controls::VclControl<TPanel>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)

public:
    enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
    Q_ENUM(TBevelCut)

    Q_INVOKABLE explicit TPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    TBevelCut BevelInner() const { return m_inner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return m_outer; }
    void SetBevelOuter(TBevelCut value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value) { m_borderWidth = qMax(0, value); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyBevel();

    QString m_caption;
    TBevelCut m_inner = bvNone;
    TBevelCut m_outer = bvRaised;
    int m_borderWidth = 0;
};

class TShape : public QWidget, public qiv::controls::VclControl<TShape>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(TShapeType Shape READ Shape WRITE SetShape)
    Q_PROPERTY(int BrushColor READ BrushColor WRITE SetBrushColor)
    Q_PROPERTY(int PenColor READ PenColor WRITE SetPenColor)
    Q_PROPERTY(int PenWidth READ PenWidth WRITE SetPenWidth)

public:
    enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    Q_ENUM(TShapeType)

    Q_INVOKABLE explicit TShape(QWidget *parent = nullptr);

    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType value) { m_shape = value; update(); }
    int BrushColor() const { return m_brushColor; }
    void SetBrushColor(int value) { m_brushColor = value; update(); }
    int PenColor() const { return m_penColor; }
    void SetPenColor(int value) { m_penColor = value; update(); }
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int value) { m_penWidth = qMax(0, value); update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TShapeType m_shape = stRectangle;
    int m_brushColor = 0xFFFFFF; // clWhite
    int m_penColor = 0;          // clBlack
    int m_penWidth = 1;
};

// A picture from a file; drawn scaled, centred or at the top left.
class TImage : public QWidget, public qiv::controls::VclControl<TImage>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QByteArray Picture READ Picture WRITE SetPicture)

public:
    Q_INVOKABLE explicit TImage(QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return m_center; }
    void SetCenter(bool value) { m_center = value; update(); }
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value) { m_stretch = value; update(); }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value) { m_transparent = value; update(); }
    // The picture's file bytes (any format Qt reads); empty for none.
    QByteArray Picture() const { return m_picture; }
    void SetPicture(const QByteArray &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QByteArray m_picture;
    QPixmap m_pixmap;
    bool m_autoSize = false;
    bool m_center = false;
    bool m_stretch = false;
    bool m_transparent = false;
};

// A surface that scripts paint on; it paints nothing itself.
class TPaintBox : public QWidget, public qiv::controls::VclControl<TPaintBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES

public:
    Q_INVOKABLE explicit TPaintBox(QWidget *parent = nullptr);
};

class TRadioGroup : public QGroupBox, public qiv::controls::VclControl<TRadioGroup>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)

public:
    Q_INVOKABLE explicit TRadioGroup(QWidget *parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &value);
    // -1 while no button is chosen.
    int ItemIndex() const;
    void SetItemIndex(int value);
    int Columns() const { return m_columns; }
    void SetColumns(int value);

private:
    void rebuild();

    QStringList m_items;
    QButtonGroup *m_group = nullptr;
    int m_columns = 1;
};

class TCheckListBox : public QListWidget, public qiv::controls::VclControl<TCheckListBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ currentRow WRITE setCurrentRow)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)

public:
    // The states of a line's check box, as TCheckBoxState numbers them.
    enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

    Q_INVOKABLE explicit TCheckListBox(QWidget *parent = nullptr);

    QStringList Items() const;
    // The check marks of lines that stay are kept.
    void SetItems(const QStringList &value);
    // The line accessors raise EListError for a line that does not exist.
    bool Checked(int Index) const;
    void SetChecked(int Index, bool Value);
    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState Value);
    // A disabled line cannot be selected or checked by the user.
    bool ItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool Value);
    // A click on a line's box then also passes through the grayed state.
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value) { m_flat = value; }

    // Runs when the user changes a line's check box (not when a program does).
    std::function<void(QObject *Sender)> OnClickCheck;

private:
    QListWidgetItem *line(int Index) const;

    bool m_allowGrayed = false;
    bool m_flat = true;
    bool m_programmatic = false;
};
