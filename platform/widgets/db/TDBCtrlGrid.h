#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/vcl/VclControl.h"
#include "platform/data/TDataLink.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TDBCtrlGrid;
class TDataSet;

// The control grid's link: a window of one record per panel around the current record.
class TDBCtrlGridLink : public TDataLink
{
public:
    explicit TDBCtrlGridLink(TDBCtrlGrid *grid) : m_grid(grid) {}
    void dropGrid() { m_grid = nullptr; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int Distance) override;
    void EditingChanged() override;
    void RecordChanged(TField *Field) override;

private:
    TDBCtrlGrid *m_grid;
};

// A grid of panels, one per record of its data source: the controls placed on the first panel
// are the live controls of the current record's panel, and every other visible panel repeats them
// with its own record's values. Clicking a panel, the arrow and page keys and DoKey move the
// dataset; the current panel is drawn in SelectedColor and, with ShowFocus, with a focus frame
// while the grid has the focus. The panels are PanelWidth x PanelHeight, ColCount across and
// RowCount down; in goVertical order the records run across each row, then down.
class TDBCtrlGrid : public QWidget, public qiv::controls::VclControl<TDBCtrlGrid>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    // Before the geometry: a stream read back sizes the panels first, then the stored bounds win
    // (panels that do not divide the bounds evenly would otherwise shrink the grid).
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int PanelWidth READ PanelWidth WRITE SetPanelWidth)
    Q_PROPERTY(int PanelHeight READ PanelHeight WRITE SetPanelHeight)
    QIV_VCL_CONTROL_PROPERTIES
    QIV_DATA_SOURCE_PROPERTY
    Q_PROPERTY(TDBCtrlGridOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(TDBCtrlGridBorder PanelBorder READ PanelBorder WRITE SetPanelBorder)
    Q_PROPERTY(int SelectedColor READ SelectedColor WRITE SetSelectedColor)
    Q_PROPERTY(bool ShowFocus READ ShowFocus WRITE SetShowFocus)
    Q_PROPERTY(bool AllowInsert READ AllowInsert WRITE SetAllowInsert)
    Q_PROPERTY(bool AllowDelete READ AllowDelete WRITE SetAllowDelete)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    // The place among the focusable siblings, which the stream keeps by their order.
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder STORED false)

public:
    enum TDBCtrlGridOrientation { goVertical, goHorizontal };
    Q_ENUM(TDBCtrlGridOrientation)
    enum TDBCtrlGridBorder { gbNone, gbRaised };
    Q_ENUM(TDBCtrlGridBorder)
    enum TDBCtrlGridKey {
        gkNull, gkEditMode, gkPriorTab, gkNextTab, gkLeft, gkRight, gkUp, gkDown, gkScrollUp, gkScrollDown,
        gkPageUp, gkPageDown, gkHome, gkEnd, gkInsert, gkAppend, gkDelete, gkCancel
    };
    Q_ENUM(TDBCtrlGridKey)
    // Runs after each panel is drawn, with the panel's index.
    using TPaintPanelEvent = std::function<void(TDBCtrlGrid *DBCtrlGrid, int Index)>;

    Q_INVOKABLE explicit TDBCtrlGrid(QWidget *parent = nullptr);
    ~TDBCtrlGrid() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value);
    int ColCount() const { return m_colCount; }
    void SetColCount(int value);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value);
    int PanelWidth() const { return m_panelWidth; }
    void SetPanelWidth(int value);
    int PanelHeight() const { return m_panelHeight; }
    void SetPanelHeight(int value);
    TDBCtrlGridOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TDBCtrlGridOrientation value);
    TDBCtrlGridBorder PanelBorder() const { return m_panelBorder; }
    void SetPanelBorder(TDBCtrlGridBorder value);
    int SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(int value);
    bool ShowFocus() const { return m_showFocus; }
    void SetShowFocus(bool value);
    bool AllowInsert() const { return m_allowInsert; }
    void SetAllowInsert(bool value) { m_allowInsert = value; }
    bool AllowDelete() const { return m_allowDelete; }
    void SetAllowDelete(bool value) { m_allowDelete = value; }
    bool TabStop() const { return (focusPolicy() & Qt::TabFocus) != 0; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }
    // The grid's place among its parent's focusable controls (-1 without a parent).
    int TabOrder() const;
    void SetTabOrder(int value);

    int PanelCount() const { return m_colCount * m_rowCount; }
    // The current record's panel (0 while the dataset is closed); setting it moves the dataset.
    int PanelIndex() const;
    void SetPanelIndex(int value);
    // Whether the current record is being edited; switching it on edits, off posts.
    bool EditMode() const;
    void SetEditMode(bool value);
    void DoKey(TDBCtrlGridKey Key);
    // A key as the grid takes it (virtual-key codes); Key becomes 0 when the grid used it.
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift);

    // Where panel index lies in the grid.
    QRect panelRect(int index) const;
    // The panel under a point, or -1.
    int panelAt(const QPoint &point) const;
    // What a control of the first panel shows on a panel: the display text of its field for that
    // panel's record (its caption when it has no field); empty for a panel without a record.
    QString panelText(int index, QWidget *control);

    TPaintPanelEvent OnPaintPanel;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TDBCtrlGridLink;

    TDataSet *dataSet() const;
    void dataChanged();
    // Moves the live controls onto the current record's panel.
    void placeControls();
    void fitToPanels();
    QList<QWidget *> panelControls() const;

    TDBCtrlGridLink m_link{this};
    int m_colCount = 1;
    int m_rowCount = 3;
    int m_panelWidth = 200;
    int m_panelHeight = 72;
    TDBCtrlGridOrientation m_orientation = goVertical;
    TDBCtrlGridBorder m_panelBorder = gbRaised;
    int m_selectedColor = 0;
    bool m_selectedColorSet = false;
    bool m_showFocus = true;
    bool m_allowInsert = true;
    bool m_allowDelete = true;
    // The origin of the panel the controls sit on: a control's place within its panel is its
    // position less this, so a control moved by its form or a script keeps where it was put.
    QPoint m_placedAt;
    bool m_fitting = false;
};
